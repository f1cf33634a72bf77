#pragma once
// A value between a minimum and a maximum, shown as a track with a fill and
// an optional handle; dragging along it sets the value when interactable.
// The value never leaves [min, max]: every setter clamps, and moving a bound
// past the value drags the value along.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/graphic.h"
#include "platform/ui/operation_binding.h"

namespace nl {

class Slider : public Graphic, public PointerHandler {
 public:
  static constexpr std::string_view kTypeName = "Slider";
  static void describe(TypeBuilder<Slider>& b);

  using Listener = std::function<void(float)>;

  bool interactable = true;  ///< Off: a display only (stamina bar, throw meter).
  SliderDirection direction = SliderDirection::LeftToRight;
  Color fillColor{1, 1, 1, 1};
  Color handleColor{1, 1, 1, 1};
  bool showHandle = true;
  float handleSize = 40;  ///< Handle width along the track (canvas units). [Limit: >= 0]
  /// Drawn track across its length (canvas units); 0 draws the whole rect. A
  /// thumb-sized slider takes touches over its whole rect, with its label
  /// above a thinner track. [Limit: >= 0]
  float trackThickness = 0;
  /// Where the drawn track's middle lies across the rect: 0 its top (left)
  /// edge, 1 its bottom (right) edge. [0, 1]
  float trackAt = 0.5f;
  /// Content bindings called (without argument) after each change of value.
  std::vector<GameObject*> onValueChangedTargets;
  std::vector<std::string> onValueChangedOperations;

  float value() const { return value_; }
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool wholeNumbers() const { return wholeNumbers_; }
  /// (value - min) / (max - min), 0 when the range is empty. [0, 1]
  float normalizedValue() const;

  /// Clamped (and rounded with wholeNumbers); listeners hear a real change.
  /// NaN is refused (logged) and the value stays.
  void setValue(float v);
  void setValueWithoutNotify(float v);
  void setNormalizedValue(float t);
  /// A bound that crosses the other pushes it along, so min <= max holds.
  void setMinValue(float v);
  void setMaxValue(float v);
  void setWholeNumbers(bool on);

  void addValueChangedListener(Listener fn) { listeners_.push_back(std::move(fn)); }
  void removeAllValueChangedListeners() { listeners_.clear(); }

  bool isInteractable() const { return interactable && isActiveAndEnabled(); }

  void awake() override;
  void appendDraw(std::vector<DrawItem>& out, const Rect& rect, float scale,
                  const Color& tint) const override;
  void onPointerDown(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  /// The drawn track inside the slider's rect (px) at `scale` pixels per unit.
  Rect trackRect(const Rect& rect, float scale) const;

 private:
  float constrain(float v) const;
  void set(float v, bool notify);
  void setFromPointer(const PointerEvent& e);

  float min_ = 0;
  float max_ = 1;
  float value_ = 0;
  bool wholeNumbers_ = false;
  std::vector<Listener> listeners_;
  OperationBindings bindings_;
};

}  // namespace nl
