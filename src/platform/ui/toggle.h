#pragma once
// An on/off switch drawn as a box with a check mark; a click flips it when
// interactable.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/graphic.h"
#include "platform/ui/operation_binding.h"

namespace nl {

class Toggle : public Graphic, public PointerHandler {
 public:
  static constexpr std::string_view kTypeName = "Toggle";
  static void describe(TypeBuilder<Toggle>& b);

  using Listener = std::function<void(bool)>;

  bool interactable = true;
  Color checkColor{1, 1, 1, 1};  ///< Check mark colour.
  /// Content bindings called (without argument) after each change.
  std::vector<GameObject*> onValueChangedTargets;
  std::vector<std::string> onValueChangedOperations;

  bool isOn() const { return isOn_; }
  /// Listeners hear a real change only.
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on) { isOn_ = on; }
  void addValueChangedListener(Listener fn) { listeners_.push_back(std::move(fn)); }
  void removeAllValueChangedListeners() { listeners_.clear(); }
  bool isInteractable() const { return interactable && isActiveAndEnabled(); }

  void awake() override;
  void appendDraw(std::vector<DrawItem>& out, const Rect& rect, float scale,
                  const Color& tint) const override;
  void onPointerClick(const PointerEvent& e) override;

 private:
  bool isOn_ = false;
  std::vector<Listener> listeners_;
  OperationBindings bindings_;
};

}  // namespace nl
