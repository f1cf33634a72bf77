/*
 * Stores calls to named component operations and looks each target up again at the moment of use.
 * addFromFields turns a widget's parallel content lists into entries. invoke and validate both go
 * through resolve, so validation reports a binding for the same reasons that a call would skip it.
 * Entries hold Ref handles rather than plain pointers, which is how a target destroyed after
 * binding is noticed.
 */
#include "platform/ui/operation_binding.h"

#include "platform/core/component_type.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace nl {

namespace {

// An operation fits when it can be called with what the binding carries: an
// argument needs the integer form, no argument the plain form.
bool fits(const ComponentType::Operation& op, bool hasArg) {
  // The two forms are not interchangeable: an operation with only a plain form does not accept a
  // binding that carries an argument.
  return hasArg ? static_cast<bool>(op.callInt) : static_cast<bool>(op.call);
}

}  // namespace

void OperationBindings::add(Component& target, std::string operation, std::optional<int> arg) {
  entries_.push_back({&target.gameObject(), &target, true, std::move(operation), arg});
}

void OperationBindings::add(GameObject& target, std::string operation, std::optional<int> arg) {
  entries_.push_back({&target, {}, false, std::move(operation), arg});
}

void OperationBindings::addFromFields(const GameObject& owner, std::string_view event,
                                      const std::vector<GameObject*>& targets,
                                      const std::vector<std::string>& operations,
                                      const std::vector<int>& args) {
  if (targets.size() != operations.size())
    log::error("'{}' {}: {} targets but {} operations; the extra entries are ignored",
               objectPath(owner), event, targets.size(), operations.size());
  const std::size_t n = std::min(targets.size(), operations.size());
  // With two targets, two operations and args {5}, the first binding carries 5 and the second
  // carries no argument, so it needs the plain form.
  for (std::size_t i = 0; i < n; ++i) {
    if (!targets[i]) {
      log::error("'{}' {}: binding {} has no target", objectPath(owner), event, i);
      continue;
    }
    std::optional<int> arg;
    if (i < args.size()) arg = args[i];
    add(*targets[i], operations[i], arg);
  }
}

Component* OperationBindings::resolve(const Entry& e) {
  // A binding made to one component looks nowhere else, even if a sibling component offers the
  // operation.
  if (e.boundToComponent) {
    Component* c = e.component.get();
    if (!c || !c->type()) return nullptr;
    const ComponentType::Operation* op = c->type()->findOperation(e.operation);
    return op && fits(*op, e.arg.has_value()) ? c : nullptr;
  }
  GameObject* o = e.object.get();
  if (!o) return nullptr;
  // The first fitting component in order wins; one that has the name but not the needed form is
  // passed over, so a later one can still take the call.
  for (const auto& c : o->components()) {
    if (!c->type()) continue;
    const ComponentType::Operation* op = c->type()->findOperation(e.operation);
    if (op && fits(*op, e.arg.has_value())) return c.get();
  }
  return nullptr;
}

void OperationBindings::invoke(const GameObject& owner, std::string_view event) const {
  // A handler may add or clear bindings of this very widget; work on a copy.
  const std::vector<Entry> entries = entries_;
  // Each entry is resolved just before its own call, so a target destroyed by an earlier handler
  // is logged and the remaining bindings still run.
  for (const Entry& e : entries) {
    Component* c = resolve(e);
    if (!c) {
      log::error("'{}' {}: no operation {}{} on '{}'", objectPath(owner), event, e.operation,
                 e.arg ? "(int)" : "()", e.object ? objectPath(*e.object.get()) : "(destroyed)");
      continue;
    }
    const ComponentType::Operation* op = c->type()->findOperation(e.operation);
    // resolve has already checked that the form chosen here is set.
    if (e.arg)
      op->callInt(*c, *e.arg);
    else
      op->call(*c);
  }
}

int OperationBindings::validate(const GameObject& owner, std::string_view event) const {
  int bad = 0;
  for (const Entry& e : entries_) {
    if (resolve(e)) continue;
    ++bad;
    log::error("'{}' {}: no operation {}{} on '{}'", objectPath(owner), event, e.operation,
               e.arg ? "(int)" : "()", e.object ? objectPath(*e.object.get()) : "(destroyed)");
  }
  return bad;
}

std::string objectPath(const GameObject& object) {
  std::string path = object.name();
  // Names are put in front on the way up: "Close", then "Options/Close", then
  // "Canvas/Options/Close".
  for (const Transform* t = object.transform().parent(); t; t = t->parent())
    path = t->gameObject().name() + "/" + path;
  return path;
}

void setFirstChildShown(GameObject& object, bool shown) {
  Transform* first = object.transform().child(0);
  if (!first) {
    log::warn("'{}' has no child to mark it", objectPath(object));
    return;
  }
  first->gameObject().setActive(shown);
}

bool firstChildShown(const GameObject& object) {
  const Transform* first =
      object.transform().childCount() > 0 ? object.transform().child(0) : nullptr;
  return first && first->gameObject().activeSelf();
}

}  // namespace nl
