#pragma once
// Calls of component operations by name, as content files wire them to
// widget events: "on click, call OpenOptionsWindow on the object Canvas", or
// "call LoadLevel(5) on MainMenu". The target is a component, or an object
// whose first component offering the operation is used. Targets are checked
// handles: a destroyed target is skipped with a log line, never called.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"

namespace nl {

class Component;
class GameObject;

class OperationBindings {
 public:
  void add(Component& target, std::string operation, std::optional<int> arg = std::nullopt);
  void add(GameObject& target, std::string operation, std::optional<int> arg = std::nullopt);
  /// Appends the bindings that a widget's content fields describe: parallel
  /// lists of targets, operation names and (optional, by position) integer
  /// arguments. Bad entries are logged with `owner`'s path and skipped.
  void addFromFields(const GameObject& owner, std::string_view event,
                     const std::vector<GameObject*>& targets,
                     const std::vector<std::string>& operations, const std::vector<int>& args);
  void clear() { entries_.clear(); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  /// Runs every binding in order. `owner` names the widget in log lines.
  void invoke(const GameObject& owner, std::string_view event) const;
  /// Logs each binding whose operation cannot be found; returns how many.
  int validate(const GameObject& owner, std::string_view event) const;

 private:
  struct Entry {
    Ref<GameObject> object;
    Ref<Component> component;  ///< Set when bound to one component.
    bool boundToComponent = false;
    std::string operation;
    std::optional<int> arg;
  };
  /// The component and whether the operation fits the argument; null if none.
  static Component* resolve(const Entry& e);

  std::vector<Entry> entries_;
};

/// "Canvas/Options/Close": the object's names from the root, for log lines.
std::string objectPath(const GameObject& object);

/// The convention of the menus: a button marks itself as the current choice,
/// or its level as available, by showing its first child object. Does nothing
/// (logged) when the object has no child.
void setFirstChildShown(GameObject& object, bool shown);
/// Whether the first child object exists and is shown (its own flag).
bool firstChildShown(const GameObject& object);

}  // namespace nl
