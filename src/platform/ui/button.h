#pragma once
// A pressable widget. A click is a press and a release on the same button
// while it is shown and interactable; hold buttons (run, drop/throw) use the
// press and release events instead. Listeners come from code (add, remove
// all) and from content fields binding component operations by name.
// The button draws through the Image on its object, tinted by its state.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/ui/operation_binding.h"
#include "platform/ui/ui_types.h"

namespace nl {

class GameObject;

class Button : public Component, public PointerHandler {
 public:
  static constexpr std::string_view kTypeName = "Button";
  static void describe(TypeBuilder<Button>& b);

  using Listener = std::function<void()>;

  bool interactable = true;       ///< Off: the button shows disabledColor and ignores presses.
  Color normalColor{1, 1, 1, 1};  ///< Tint while idle.
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};      ///< Tint while held.
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};  ///< Tint while not interactable.

  // Content bindings: parallel lists (target object, operation name, and an
  // integer argument by position for operations that take one).
  std::vector<GameObject*> onClickTargets;
  std::vector<std::string> onClickOperations;
  std::vector<int> onClickArgs;
  std::vector<GameObject*> onPressTargets;
  std::vector<std::string> onPressOperations;
  std::vector<GameObject*> onReleaseTargets;
  std::vector<std::string> onReleaseOperations;

  // Code listeners. removeAll* leaves the content bindings in place.
  void addClickListener(Listener fn) { clickListeners_.push_back(std::move(fn)); }
  void removeAllClickListeners() { clickListeners_.clear(); }
  void addPressListener(Listener fn) { pressListeners_.push_back(std::move(fn)); }
  void addReleaseListener(Listener fn) { releaseListeners_.push_back(std::move(fn)); }
  void removeAllPressListeners() { pressListeners_.clear(); }
  void removeAllReleaseListeners() { releaseListeners_.clear(); }
  std::size_t clickListenerCount() const { return clickListeners_.size(); }

  /// Bindings made from the content fields at creation; code may add more.
  OperationBindings& clickBindings() { return clickBindings_; }
  OperationBindings& pressBindings() { return pressBindings_; }
  OperationBindings& releaseBindings() { return releaseBindings_; }

  void setInteractable(bool on);
  /// Interactable, enabled and shown in the hierarchy.
  bool isInteractable() const { return interactable && isActiveAndEnabled(); }
  bool isPressed() const { return pressed_; }
  /// Tint for the current state (disabled, pressed, normal).
  Color currentTint() const;

  /// Press as a finger would (shortcuts). Ignored unless interactable.
  void press();
  /// Ends a press: the release event, then the click when `click` is set and
  /// the button is still interactable. Ignored when not pressed.
  void release(bool click);
  /// Press and release at once.
  void click() {
    press();
    release(true);
  }

  void awake() override;
  void start() override;
  void onDisable() override;

  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void onPointerClick(const PointerEvent& e) override;

 private:
  void fire(const std::vector<Listener>& listeners, const OperationBindings& bindings,
            std::string_view event);

  std::vector<Listener> clickListeners_, pressListeners_, releaseListeners_;
  OperationBindings clickBindings_, pressBindings_, releaseBindings_;
  bool pressed_ = false;
  bool clickArmed_ = false;  ///< Released after an accepted press; a click may follow.
};

}  // namespace nl
