#pragma once
// A view into the scene. The enabled camera on a shown object with the
// highest depth draws the main view, so a camera that is shown later with a
// higher depth (the hiding camera) takes over until it is hidden again. A
// camera with a target texture draws into it instead (the minimap).

#include <memory>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/layers.h"
#include "platform/core/math.h"
#include "platform/render/render_texture.h"

namespace nl {

class SceneManager;
class Scene;

class Camera : public Component {
 public:
  static constexpr std::string_view kTypeName = "Camera";
  static void describe(TypeBuilder<Camera>& b);

  float fieldOfView = 60;                    ///< Vertical field of view (degrees). [Limit: 1..179]
  float nearClip = 0.05f;                    ///< Nearest distance drawn (m). [Limit: > 0]
  float farClip = 60;                        ///< Farthest distance drawn (m). [Limit: > nearClip]
  float depth = 0;                           ///< Higher depth wins the main view.
  Color clearColor{0.02f, 0.02f, 0.03f, 1};  ///< Background where nothing is drawn (sRGB).
  bool orthographic = false;                 ///< Parallel projection (a top-down map).
  float orthographicSize = 5;  ///< Half the view height when orthographic (m). [Limit: > 0]
  LayerMask cullingMask;       ///< Layers this camera draws.
  /// Applies the scene's fog. A map camera far above the house turns it off,
  /// or its marks fade to the fog colour.
  bool fog = true;
  /// Draw into this texture instead of the screen.
  std::shared_ptr<RenderTexture> targetTexture;
  /// With a target texture: draw into it on the first frame the camera is
  /// shown, then keep that picture (a menu's backdrop costs one frame).
  bool drawOnce = false;

  /// Whether a drawOnce camera has drawn its picture.
  bool hasDrawn() const { return drawn_; }
  void markDrawn() { drawn_ = true; }

  /// World to camera space; the camera looks along its object's +Z.
  Mat4 viewMatrix() const;
  /// Camera space to clip space for a view of the given width / height.
  Mat4 projectionMatrix(float aspect) const;

  struct Ray {
    Vec3 origin;
    Vec3 direction;  ///< Unit length.
  };
  /// The ray through a viewport point ((0, 0) bottom left, (1, 1) top right).
  Ray viewportPointToRay(const Vec2& viewport, float aspect) const;

  /// The camera that draws the main view: the enabled one on a shown object
  /// with the highest depth and no target texture, in the active scene or
  /// among the objects kept across loads. Null if there is none.
  static Camera* main(SceneManager& scenes);
  /// The same choice among the given scenes (null entries are skipped).
  static Camera* main(const Scene* const* scenes, int count);

  void awake() override;

 private:
  bool drawn_ = false;
};

}  // namespace nl
