#pragma once
// What the engine knows about a component class: its name, how to make one,
// its scene-set fields (one list serves loading, saving and inspection) and
// its operations callable by name (scheduled calls, button bindings).
//
//   class Door : public Component {
//    public:
//     static constexpr std::string_view kTypeName = "Door";
//     static void describe(TypeBuilder<Door>& b) {
//       b.field("openAngle", &Door::openAngle).range(0, 180)
//           .field("hinge", &Door::hinge).required()
//           .op("Toggle", &Door::Toggle);
//     }
//   };
//
// Content limits: a number a content file gives must be finite and inside the
// field's declared range, or inside kDefaultNumberRange when none is declared.
// A reference field is optional (it may be left out or be "") unless declared
// required; a required one must be set, and a required list must be non-empty.
// A list never holds an empty entry. `check` adds a rule over several fields (min <= max).

#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/curve.h"
#include "platform/core/layers.h"
#include "platform/core/math.h"

namespace nl {

class GameObject;
class Transform;

/// Does a component satisfy a typed reference? Also names the type for messages.
struct ComponentCheck {
  std::string_view typeName;
  bool (*accepts)(const Component*);
};

/// Asset reference check: the kind to load and whether the loaded asset fits.
struct AssetCheck {
  std::string_view kind;
  bool (*accepts)(const Asset*);
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  virtual void visit(std::string_view name, bool& v) = 0;
  virtual void visit(std::string_view name, int& v) = 0;
  virtual void visit(std::string_view name, float& v) = 0;
  virtual void visit(std::string_view name, std::string& v) = 0;
  virtual void visit(std::string_view name, Vec2& v) = 0;
  virtual void visit(std::string_view name, Vec3& v) = 0;
  virtual void visit(std::string_view name, Vec4& v) = 0;
  virtual void visit(std::string_view name, std::vector<int>& v) = 0;
  virtual void visit(std::string_view name, std::vector<float>& v) = 0;
  virtual void visit(std::string_view name, std::vector<std::string>& v) = 0;
  virtual void visit(std::string_view name, Curve& v) = 0;
  virtual void visit(std::string_view name, LayerMask& v) = 0;
  virtual void visit(std::string_view name, GameObject*& v) = 0;
  virtual void visit(std::string_view name, Transform*& v) = 0;
  virtual void visit(std::string_view name, std::vector<GameObject*>& v) = 0;
  virtual void visit(std::string_view name, std::vector<Transform*>& v) = 0;
  virtual void visitComponent(std::string_view name, Component*& v, const ComponentCheck& c) = 0;
  virtual void visitComponents(std::string_view name, std::vector<Component*>& v,
                               const ComponentCheck& c) = 0;
  virtual void visitAsset(std::string_view name, std::shared_ptr<Asset>& v,
                          const AssetCheck& c) = 0;
  virtual void visitAssets(std::string_view name, std::vector<std::shared_ptr<Asset>>& v,
                           const AssetCheck& c) = 0;

  template <class E>
  requires std::is_enum_v<E>
  void visit(std::string_view name, E& v) {
    int i = static_cast<int>(v);
    visit(name, i);
    v = static_cast<E>(i);
  }
  template <class T>
  requires std::derived_from<T, Component>
  void visit(std::string_view name, T*& v) {
    Component* c = v;
    visitComponent(name, c, checkOf<T>());
    v = dynamic_cast<T*>(c);
  }
  template <class T>
  requires std::derived_from<T, Component>
  void visit(std::string_view name, std::vector<T*>& v) {
    std::vector<Component*> cs(v.begin(), v.end());
    visitComponents(name, cs, checkOf<T>());
    v.clear();
    for (Component* c : cs) v.push_back(dynamic_cast<T*>(c));
  }
  template <class T>
  requires std::derived_from<T, Asset>
  void visit(std::string_view name, std::shared_ptr<T>& v) {
    std::shared_ptr<Asset> a = v;
    visitAsset(name, a, assetCheckOf<T>());
    v = std::dynamic_pointer_cast<T>(a);
  }
  template <class T>
  requires std::derived_from<T, Asset>
  void visit(std::string_view name, std::vector<std::shared_ptr<T>>& v) {
    std::vector<std::shared_ptr<Asset>> as(v.begin(), v.end());
    visitAssets(name, as, assetCheckOf<T>());
    v.clear();
    for (auto& a : as) v.push_back(std::dynamic_pointer_cast<T>(a));
  }

 private:
  template <class T>
  static ComponentCheck checkOf() {
    std::string_view n = "component";
    if constexpr (requires { T::kTypeName; }) n = T::kTypeName;
    return {n, [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; }};
  }
  template <class T>
  static AssetCheck assetCheckOf() {
    return {T::kAssetKind, [](const Asset* a) { return dynamic_cast<const T*>(a) != nullptr; }};
  }
};

/// Inclusive bounds for the numbers a content file gives a field.
struct NumberRange {
  double min;
  double max;
  bool contains(double v) const { return v >= min && v <= max; }
};
/// The range of every number whose field declares none: positions, angles,
/// colours and tuning values all sit far inside it.
inline constexpr NumberRange kDefaultNumberRange{-1e6, 1e6};

/// A rule over a whole component broken by its content: the field to point
/// at and what is wrong.
struct FieldProblem {
  std::string field;
  std::string message;
};

struct ComponentType {
  struct Field {
    std::string name;
    std::function<void(Component&, FieldVisitor&)> visit;
    /// The content must set it (references: to an object; lists: non-empty;
    /// strings: non-empty).
    bool required = false;
    std::optional<NumberRange> range;
  };
  struct Operation {
    std::function<void(Component&)> call;          ///< Set for operations without arguments.
    std::function<void(Component&, int)> callInt;  ///< Set for operations taking an integer.
  };

  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  std::uint8_t wants = 0;
  std::vector<Field> fields;
  std::map<std::string, Operation, std::less<>> operations;
  /// Rules over several fields, run once the content has set them all.
  std::vector<std::function<std::optional<FieldProblem>(const Component&)>> checks;

  const Field* findField(std::string_view n) const {
    for (const Field& f : fields)
      if (f.name == n) return &f;
    return nullptr;
  }
  const Operation* findOperation(std::string_view op) const {
    auto it = operations.find(op);
    return it == operations.end() ? nullptr : &it->second;
  }
  /// Visits every field of `c` (which must be of this type).
  void visitFields(Component& c, FieldVisitor& v) const {
    for (const Field& f : fields) f.visit(c, v);
  }
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& t) : t_(t) {}

  template <class M>
  TypeBuilder& field(std::string name, M member) {
    auto visit = [member, n = name](Component& c, FieldVisitor& v) {
      v.visit(n, static_cast<T&>(c).*member);
    };
    t_.fields.push_back({std::move(name), std::move(visit), false, std::nullopt});
    return *this;
  }
  /// A field of a plain settings object held by the component (a look or bob
  /// object): `b.field("smooth", &Player::look, &Look::smooth)`.
  template <class Outer, class Inner, class Owner>
  TypeBuilder& field(std::string name, Outer Owner::*outer, Inner Outer::*inner) {
    auto visit = [outer, inner, n = name](Component& c, FieldVisitor& v) {
      v.visit(n, (static_cast<T&>(c).*outer).*inner);
    };
    t_.fields.push_back({std::move(name), std::move(visit), false, std::nullopt});
    return *this;
  }
  /// The field just added must be set by the content (see the top of this file).
  TypeBuilder& required() {
    t_.fields.back().required = true;
    return *this;
  }
  /// The field just added may be left unset: the component copes with null.
  TypeBuilder& optional() {
    t_.fields.back().required = false;
    return *this;
  }
  /// Numbers the content gives the field just added must lie in [min, max].
  TypeBuilder& range(double min, double max) {
    t_.fields.back().range = NumberRange{min, max};
    return *this;
  }
  /// A rule over the loaded component; returns the problem, if any.
  template <class F>
  TypeBuilder& check(F rule) {
    t_.checks.push_back([rule](const Component& c) -> std::optional<FieldProblem> {
      return rule(static_cast<const T&>(c));
    });
    return *this;
  }
  template <class Base>
  TypeBuilder& op(std::string name, void (Base::*fn)()) {
    t_.operations[std::move(name)].call = [fn](Component& c) { (static_cast<T&>(c).*fn)(); };
    return *this;
  }
  template <class Base>
  TypeBuilder& op(std::string name, void (Base::*fn)(int)) {
    t_.operations[std::move(name)].callInt = [fn](Component& c, int i) {
      (static_cast<T&>(c).*fn)(i);
    };
    return *this;
  }

 private:
  ComponentType& t_;
};

template <class T>
concept HasDescription = requires {
  T::kTypeName;
};

/// The type information of a described class, built once.
template <class T>
requires HasDescription<T>
const ComponentType& componentType() {
  static const ComponentType type = [] {
    ComponentType t;
    t.name = std::string(T::kTypeName);
    if constexpr (std::is_default_constructible_v<T>)
      t.create = [] { return std::make_unique<T>(); };
    t.wants = wantsOf<T>();
    if constexpr (requires(TypeBuilder<T> & b) { T::describe(b); }) {
      TypeBuilder<T> b(t);
      T::describe(b);
    }
    return t;
  }();
  return type;
}

/// Component classes by name, for the content loader.
class ComponentRegistry {
 public:
  template <class T>
  void add() {
    const ComponentType& t = componentType<T>();
    types_[t.name] = &t;
  }
  const ComponentType* find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (auto& [n, t] : types_) out.push_back(n);
    return out;
  }

 private:
  std::map<std::string, const ComponentType*, std::less<>> types_;
};

}  // namespace nl
