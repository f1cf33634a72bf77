#pragma once
// Draws a mesh (a primitive shape, or one made in code) with a material at
// its object's transform. Static renderers are merged with others of the same
// look into a few large draws when the renderer first sees them.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace nl {

class MeshRenderer : public Component {
 public:
  static constexpr std::string_view kTypeName = "MeshRenderer";
  static void describe(TypeBuilder<MeshRenderer>& b);

  MeshRenderer();

  /// "box", "sphere", "capsule", "cylinder", "quad" or "plane"; ignored once
  /// setMesh gave a mesh.
  std::string shape = "box";
  Color color{0.8f, 0.8f, 0.8f, 1};  ///< Base colour (sRGB); alpha < 1 is see-through.
  Vec3 emissive{0};                  ///< Self-lit colour, added after lighting. [Limit: >= 0]
  /// "none", "wood", "tiles", "wallpaper", "fabric", "glass" or "metal".
  std::string pattern = "none";
  Color tint{0, 0, 0, 0};  ///< Second pattern colour; alpha 0: a darker `color`.
  float patternScale = 1;  ///< Pattern size factor. [Limit: > 0]
  bool doubleSided = false;
  /// Never moves or changes: merged into shared draws. Call markChanged()
  /// after changing a static renderer's look from code.
  bool isStatic = false;

  /// Uses a mesh built in code instead of `shape` (null returns to `shape`).
  void setMesh(std::shared_ptr<const Mesh> mesh);
  /// The mesh drawn: the one set from code, else the shape (a box if unknown).
  const std::shared_ptr<const Mesh>& mesh() const;

  /// The look as a Material (an unknown pattern reads as none).
  Material material() const;
  void setMaterial(const Material& m);

  /// Tells the renderer that a static renderer's mesh or look changed.
  void markChanged() { ++version_; }
  std::uint32_t version() const { return version_; }
  /// Unique per renderer for the life of the process (batch bookkeeping).
  std::uint64_t serial() const { return serial_; }

  void awake() override;

 private:
  std::shared_ptr<const Mesh> custom_;
  std::uint64_t serial_;
  std::uint32_t version_ = 0;
};

}  // namespace nl
