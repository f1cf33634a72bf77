#pragma once
// A filled shape: plain or rounded rectangle, circle, or a named sprite, with
// an optional partial fill (progress bars, meters).

#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/graphic.h"

namespace nl {

class RenderTexture;

class Image : public Graphic {
 public:
  static constexpr std::string_view kTypeName = "Image";
  static void describe(TypeBuilder<Image>& b);

  std::string sprite;      ///< "" plain rectangle, "circle", or a sprite name.
  float cornerRadius = 0;  ///< Rounded corners (canvas units). [Limit: >= 0]
  FillMethod fillMethod = FillMethod::None;
  int fillOrigin = 0;  ///< See FillMethod. [0, 1]
  /// Shows what a camera draws into this texture (the minimap); null: the colour alone.
  std::shared_ptr<RenderTexture> texture;

  /// Part of the image shown when fillMethod is not None. [0, 1]
  float fillAmount() const { return fillAmount_; }
  /// Kept within [0, 1]; NaN is refused (logged) and the amount stays.
  void setFillAmount(float amount);

  void awake() override;
  void appendDraw(std::vector<DrawItem>& out, const Rect& rect, float scale,
                  const Color& tint) const override;

 private:
  float fillAmount_ = 1;
};

}  // namespace nl
