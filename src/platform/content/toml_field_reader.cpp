/*
 * Writes the values of a TOML table into a component's declared fields and leaves fields the table
 * doesn't mention as they were. apply drives the walk: each field calls back into the visit
 * overload for its type, which takes the node, checks it and stores the value. The first error is
 * kept and makes later lookups return null, so the walk runs on but changes nothing more through
 * them. Names found on the way are remembered, and apply uses them at the end to report keys that
 * no field claimed.
 */
#include "platform/content/toml_field_reader.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "platform/core/asset.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"

namespace nl {

// Everything but the resolver is held by reference, so the table, file name, asset library and
// layer table must outlive the reader.
TomlFieldReader::TomlFieldReader(const toml::table& table, const std::string& file,
                                 ObjectResolver resolve, AssetLibrary& assets,
                                 const LayerTable& layers)
    : table_(table), file_(file), resolve_(std::move(resolve)), assets_(assets), layers_(layers) {}

std::optional<ContentError> TomlFieldReader::apply(Component& c, const ComponentType& type,
                                                   const std::set<std::string>& ignored) {
  for (const ComponentType::Field& f : type.fields) {
    // Tells the value checks whose range and required flag apply. Visitors get just a name and a
    // value, so this is their one link to the field's declaration.
    current_ = &f;
    f.visit(c, *this);
  }
  current_ = nullptr;
  // Must come before the search for unknown keys: after an error take stops recording names, so
  // valid keys further on would look unknown.
  if (error_) return error_;
  for (auto& [key, node] : table_) {
    const std::string k(key.str());
    if (ignored.count(k) || used_.count(k)) continue;
    return errorAtKey(file_, key, "unknown field '" + k + "' of component '" + type.name + "'");
  }
  return std::nullopt;
}

// Null means either that the key is absent or that an error is already recorded; callers treat
// both alike and leave their value alone. A name counts as used even if its value is then refused.
const toml::node* TomlFieldReader::take(std::string_view name) {
  if (error_) return nullptr;
  const toml::node* n = table_.get(name);
  if (n) used_.insert(std::string(name));
  return n;
}

// Keeping the first message lets a helper report the precise cause. When inRange has refused a
// number, the caller's broader "needs a number" that follows is dropped.
void TomlFieldReader::fail(const toml::node* at, std::string message) {
  if (!error_) error_ = errorAt(file_, at, std::move(message));
}

// value_exact doesn't convert between types, so integers and floats are tried in turn and both 3
// and 3.0 are accepted. For nan, inf or another type this returns false without a message, which
// the caller supplies; a range error is reported by inRange itself.
bool TomlFieldReader::number(const toml::node& n, double& out) {
  if (auto i = n.value_exact<int64_t>()) {
    out = static_cast<double>(*i);
  } else if (auto d = n.value_exact<double>()) {
    out = *d;
    if (!std::isfinite(out)) return false;
  } else {
    return false;
  }
  return inRange(n, out);
}

// Both bounds are inclusive. A field that declares no range gets the default, so 1000000 passes
// and 1000001 fails.
bool TomlFieldReader::inRange(const toml::node& n, double v) {
  const NumberRange r = current_ && current_->range ? *current_->range : kDefaultNumberRange;
  if (r.contains(v)) return true;
  fail(&n, fmt::format("field '{}' is {}; it must be within {} to {}",
                       current_ ? current_->name : std::string(), v, r.min, r.max));
  return false;
}

// Consulted after take has found the key, so it judges values that are present but empty. A
// required field whose key is left out is not reported by this class.
bool TomlFieldReader::isRequired() const {
  return current_ && current_->required;
}

// out needs room for count consecutive floats. Slots past the array's length keep what the caller
// put there, which is how a default alpha survives. On a bad element the ones before it are
// already written.
bool TomlFieldReader::vector(const toml::node& n, float* out, int minCount, int count) {
  const toml::array* a = n.as_array();
  if (!a || static_cast<int>(a->size()) < minCount || static_cast<int>(a->size()) > count)
    return false;
  for (size_t i = 0; i < a->size(); ++i) {
    double d;
    if (!number(*a->get(i), d)) return false;
    out[i] = static_cast<float>(d);
  }
  return true;
}

void TomlFieldReader::visit(std::string_view name, bool& v) {
  if (const toml::node* n = take(name)) {
    if (auto b = n->value_exact<bool>())
      v = *b;
    else
      fail(n, "field '" + std::string(name) + "' needs true or false");
  }
}

void TomlFieldReader::visit(std::string_view name, int& v) {
  if (const toml::node* n = take(name)) {
    auto i = n->value_exact<int64_t>();
    // Checked apart from the field's range, because a declared range may be wider than an int.
    // Enum fields also arrive here, through the FieldVisitor template, so content gives them as
    // integers; 2.0 is refused.
    if (!i || *i < std::numeric_limits<int>::min() || *i > std::numeric_limits<int>::max())
      fail(n, "field '" + std::string(name) + "' needs a 32-bit integer");
    else if (inRange(*n, static_cast<double>(*i)))
      v = static_cast<int>(*i);
  }
}

void TomlFieldReader::visit(std::string_view name, float& v) {
  if (const toml::node* n = take(name)) {
    double d;
    if (number(*n, d))
      v = static_cast<float>(d);
    else
      fail(n, "field '" + std::string(name) + "' needs a number");
  }
}

void TomlFieldReader::visit(std::string_view name, std::string& v) {
  if (const toml::node* n = take(name)) {
    if (auto s = n->value_exact<std::string>()) {
      if (s->empty() && isRequired())
        fail(n, "field '" + std::string(name) + "' is required and may not be empty");
      v = *s;
    } else {
      fail(n, "field '" + std::string(name) + "' needs a string");
    }
  }
}

void TomlFieldReader::visit(std::string_view name, Vec2& v) {
  if (const toml::node* n = take(name))
    if (!vector(*n, &v.x, 2, 2)) fail(n, "field '" + std::string(name) + "' needs [x, y]");
}

void TomlFieldReader::visit(std::string_view name, Vec3& v) {
  if (const toml::node* n = take(name))
    if (!vector(*n, &v.x, 3, 3)) fail(n, "field '" + std::string(name) + "' needs [x, y, z]");
}

// Gives 0 to 15 for a hex digit in either case and -1 for any other character.
static int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void TomlFieldReader::visit(std::string_view name, Vec4& v) {
  const toml::node* n = take(name);
  if (!n) return;
  // Colours may be written "#rrggbb" / "#rrggbbaa" as well as [r, g, b(, a)].
  if (auto s = n->value_exact<std::string>()) {
    const std::string& h = *s;
    if ((h.size() == 7 || h.size() == 9) && h[0] == '#') {
      // Alpha starts at 1, so "#rrggbb" comes out opaque.
      float c[4] = {0, 0, 0, 1};
      bool ok = true;
      // Each pass turns two digits into one channel. "#ff8800" is read at i = 1, 3 and 5 and gives
      // 255/255 = 1, 136/255 = about 0.533, and 0.
      for (size_t i = 1, k = 0; i + 1 < h.size(); i += 2, ++k) {
        const int hi = hexDigit(h[i]), lo = hexDigit(h[i + 1]);
        // The loop runs on after a bad digit; the channel worked out from -1 is thrown away
        // because ok is false.
        if (hi < 0 || lo < 0) ok = false;
        c[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      if (ok) {
        v = Vec4(c[0], c[1], c[2], c[3]);
        return;
      }
    }
    fail(n, "field '" + std::string(name) + "' needs a colour like \"#ff8800\"");
    return;
  }
  // Three numbers are enough: the fourth then stays 1.
  float c[4] = {0, 0, 0, 1};
  if (vector(*n, c, 3, 4))
    v = Vec4(c[0], c[1], c[2], c[3]);
  else
    fail(n, "field '" + std::string(name) + "' needs [x, y, z, w] or a colour");
}

void TomlFieldReader::visit(std::string_view name, std::vector<int>& v) {
  const toml::node* n = take(name);
  if (!n) return;
  const toml::array* a = n->as_array();
  if (!a) return fail(n, "field '" + std::string(name) + "' needs a list of integers");
  // The content's list replaces the component's defaults rather than adding to them, so [] leaves
  // it empty.
  v.clear();
  for (const toml::node& e : *a) {
    auto i = e.value_exact<int64_t>();
    if (!i) return fail(&e, "field '" + std::string(name) + "' needs a list of integers");
    // inRange has already recorded the message, so there is nothing to add.
    if (!inRange(e, static_cast<double>(*i))) return;
    v.push_back(static_cast<int>(*i));
  }
}

void TomlFieldReader::visit(std::string_view name, std::vector<float>& v) {
  const toml::node* n = take(name);
  if (!n) return;
  const toml::array* a = n->as_array();
  if (!a) return fail(n, "field '" + std::string(name) + "' needs a list of numbers");
  v.clear();
  for (const toml::node& e : *a) {
    double d;
    if (!number(e, d)) return fail(&e, "field '" + std::string(name) + "' needs a list of numbers");
    v.push_back(static_cast<float>(d));
  }
}

void TomlFieldReader::visit(std::string_view name, std::vector<std::string>& v) {
  const toml::node* n = take(name);
  if (!n) return;
  const toml::array* a = n->as_array();
  if (!a) return fail(n, "field '" + std::string(name) + "' needs a list of strings");
  v.clear();
  for (const toml::node& e : *a) {
    auto s = e.value_exact<std::string>();
    if (!s) return fail(&e, "field '" + std::string(name) + "' needs a list of strings");
    v.push_back(*s);
  }
}

// Takes either a bare list of [time, value] pairs or a table with keys and an optional loop. The
// curve is built in a local and moved over at the end, so a bad one leaves the component's curve
// untouched.
void TomlFieldReader::visit(std::string_view name, Curve& v) {
  const toml::node* n = take(name);
  if (!n) return;
  const toml::table* t = n->as_table();
  const toml::array* keys = t ? t->get_as<toml::array>("keys") : n->as_array();
  if (!keys) return fail(n, "field '" + std::string(name) + "' needs { keys = [[t, v], ...] }");
  Curve c;
  for (const toml::node& k : *keys) {
    Vec2 key;
    // Each key goes through the ordinary number checks, so the field's range applies to times as
    // well as values.
    if (!vector(k, &key.x, 2, 2)) return fail(&k, "a curve key needs [time, value]");
    // Equal times are allowed: 0, 1, 1 passes, while 0, 2, 1 fails at the third key.
    if (!c.keys.empty() && key.x < c.keys.back().x)
      return fail(&k, "curve keys must be in time order");
    c.keys.push_back(key);
  }
  if (t) {
    for (auto& [key, node] : *t) {
      if (key.str() == "keys") continue;
      // A loop that isn't a boolean falls through to the unknown setting error below.
      if (key.str() == "loop" && node.is_boolean()) {
        c.loop = *node.value_exact<bool>();
        continue;
      }
      return fail(&node, "unknown curve setting '" + std::string(key.str()) + "'");
    }
  }
  v = std::move(c);
}

void TomlFieldReader::visit(std::string_view name, LayerMask& v) {
  const toml::node* n = take(name);
  if (!n) return;
  // An integer is taken as the raw bits, so 5 selects layers 0 and 2. The upper limit of
  // 4294967295 sets all 32.
  if (auto i = n->value_exact<int64_t>()) {
    if (*i < 0 || *i > std::numeric_limits<std::uint32_t>::max())
      return fail(n, "field '" + std::string(name) + "' needs a mask of 32 bits");
    v.bits = static_cast<std::uint32_t>(*i);
    return;
  }
  const toml::array* a = n->as_array();
  if (!a) return fail(n, "field '" + std::string(name) + "' needs a list of layer names");
  LayerMask m = LayerMask::none();
  for (const toml::node& e : *a) {
    auto s = e.value_exact<std::string>();
    // An entry that isn't a string gets -1 too, so it shares the unknown layer error, worded
    // without a name.
    const int layer = s ? layers_.layerOf(*s) : -1;
    if (layer < 0) return fail(&e, "unknown layer " + (s ? "'" + *s + "'" : std::string("name")));
    // Layer 3 adds the bit 8. Naming a layer twice changes nothing.
    m.bits |= 1u << layer;
  }
  v = m;
}

bool TomlFieldReader::requireEntries(const toml::node& n, const toml::array& a,
                                     std::string_view field) {
  if (!isRequired() || !a.empty()) return true;
  fail(&n, "field '" + std::string(field) + "' is required and may not be an empty list");
  return false;
}

// Answers for names that a visit has taken, so it is of use after apply. An ignored key that no
// field claimed gives null even though the table holds it.
const toml::node* TomlFieldReader::nodeOf(std::string_view field) const {
  return used_.count(field) ? table_.get(field) : nullptr;
}

// Null comes back with an error recorded, or without one when "" stands for no object. The
// resolver is called right away, so the objects a table refers to must be resolvable before apply
// runs.
GameObject* TomlFieldReader::object(const toml::node& n, std::string_view field, bool inList) {
  auto s = n.value_exact<std::string>();
  if (!s) {
    fail(&n, "field '" + std::string(field) + "' needs an object path");
    return nullptr;
  }
  if (s->empty()) {
    // A hole in a list is never meant: code walks lists without looking.
    if (inList)
      fail(&n, "field '" + std::string(field) + "': a list entry needs an object path, not \"\"");
    else if (isRequired())
      fail(&n, "field '" + std::string(field) + "' is required: it needs an object path, not \"\"");
    return nullptr;  // an explicit "no object"
  }
  GameObject* o = resolve_(*s);
  if (!o) fail(&n, "field '" + std::string(field) + "': no object at '" + *s + "'");
  return o;
}

void TomlFieldReader::visit(std::string_view name, GameObject*& v) {
  // A key that is present always assigns, so "" clears a reference the component already had,
  // while a missing key keeps it.
  if (const toml::node* n = take(name)) v = object(*n, name);
}

void TomlFieldReader::visit(std::string_view name, Transform*& v) {
  if (const toml::node* n = take(name)) {
    GameObject* o = object(*n, name);
    v = o ? &o->transform() : nullptr;
  }
}

void TomlFieldReader::visit(std::string_view name, std::vector<GameObject*>& v) {
  const toml::node* n = take(name);
  if (!n) return;
  const toml::array* a = n->as_array();
  if (!a) return fail(n, "field '" + std::string(name) + "' needs a list of object paths");
  if (!requireEntries(*n, *a, name)) return;
  v.clear();
  // A bad entry doesn't end the loop: null is added in its place, and the recorded error is what
  // makes apply fail.
  for (const toml::node& e : *a) v.push_back(object(e, name, true));
}

void TomlFieldReader::visit(std::string_view name, std::vector<Transform*>& v) {
  const toml::node* n = take(name);
  if (!n) return;
  const toml::array* a = n->as_array();
  if (!a) return fail(n, "field '" + std::string(name) + "' needs a list of object paths");
  if (!requireEntries(*n, *a, name)) return;
  v.clear();
  for (const toml::node& e : *a) {
    GameObject* o = object(e, name, true);
    v.push_back(o ? &o->transform() : nullptr);
  }
}

Component* TomlFieldReader::component(const toml::node& n, std::string_view field,
                                      const ComponentCheck& c, bool inList) {
  GameObject* o = object(n, field, inList);
  if (!o) return nullptr;
  // The first match in the object's component order wins, so a second one of the same type can't
  // be reached by path. The check is a dynamic_cast, so subclasses match as well.
  for (auto& comp : o->components())
    if (c.accepts(comp.get())) return comp.get();
  fail(&n, "field '" + std::string(field) + "': object '" + o->name() + "' has no " +
               std::string(c.typeName));
  return nullptr;
}

// Reached through the FieldVisitor template for typed pointers, which supplies the check and casts
// the result back to the field's own type.
void TomlFieldReader::visitComponent(std::string_view name, Component*& v,
                                     const ComponentCheck& c) {
  if (const toml::node* n = take(name)) v = component(*n, name, c);
}

void TomlFieldReader::visitComponents(std::string_view name, std::vector<Component*>& v,
                                      const ComponentCheck& c) {
  const toml::node* n = take(name);
  if (!n) return;
  const toml::array* a = n->as_array();
  if (!a) return fail(n, "field '" + std::string(name) + "' needs a list of object paths");
  if (!requireEntries(*n, *a, name)) return;
  v.clear();
  for (const toml::node& e : *a) v.push_back(component(e, name, c, true));
}

std::shared_ptr<Asset> TomlFieldReader::asset(const toml::node& n, std::string_view field,
                                              const AssetCheck& c, bool inList) {
  auto s = n.value_exact<std::string>();
  if (!s) {
    fail(&n, "field '" + std::string(field) + "' needs the name of a " + std::string(c.kind));
    return nullptr;
  }
  if (s->empty()) {
    // Leaving the name empty means "no asset", which is allowed just for a single field that isn't
    // required.
    if (isRequired() || inList)
      fail(&n, "field '" + std::string(field) + "' needs the name of a " + std::string(c.kind) +
                   ", not \"\"");
    return nullptr;
  }
  AssetResult r = assets_.load(c.kind, *s);
  if (!r.asset) {
    fail(&n, "field '" + std::string(field) + "': " + r.error);
    return nullptr;
  }
  // The kind picks a loader but doesn't prove the class of what it returns. Without this check the
  // cast back to the field's type in FieldVisitor would turn a mismatch into a null with no error.
  if (!c.accepts(r.asset.get())) {
    fail(&n, "field '" + std::string(field) + "': '" + *s + "' is not a " + std::string(c.kind));
    return nullptr;
  }
  return r.asset;
}

void TomlFieldReader::visitAsset(std::string_view name, std::shared_ptr<Asset>& v,
                                 const AssetCheck& c) {
  if (const toml::node* n = take(name)) v = asset(*n, name, c);
}

void TomlFieldReader::visitAssets(std::string_view name, std::vector<std::shared_ptr<Asset>>& v,
                                  const AssetCheck& c) {
  const toml::node* n = take(name);
  if (!n) return;
  const toml::array* a = n->as_array();
  if (!a) return fail(n, "field '" + std::string(name) + "' needs a list of names");
  // Runs before the clear, so a refused empty list leaves the component's own entries in place.
  if (!requireEntries(*n, *a, name)) return;
  v.clear();
  for (const toml::node& e : *a) v.push_back(asset(e, name, c, true));
}

}  // namespace nl
