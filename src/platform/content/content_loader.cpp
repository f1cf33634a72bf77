/*
 * Turns TOML files into scenes and prefab instances in two passes. The first (createObjects and
 * createObject, recursing through children and prefabs) makes hidden objects with their
 * components, but only queues the field tables in a BuildState. The second (applyFields) fills the
 * fields in queue order, checks the components and then sets the wanted active flags, so a
 * reference may name an object that comes later in the file. The first error ends the work: build
 * drops its scene, makePrefab destroys the roots it gathered. Prefab files come through the asset
 * library, under the kind the constructor registers.
 */
#include "platform/content/content_loader.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include <fmt/format.h>

#include "platform/content/prefab_template.h"
#include "platform/content/toml_field_reader.h"
#include "platform/core/asset.h"
#include "platform/core/component_type.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"

namespace nl {

namespace fs = std::filesystem;

namespace {

// Objects nest through children and prefab instances; a file deeper than this
// is broken (or a prefab that contains itself), and building it would only
// run the stack out.
constexpr int kMaxNestingDepth = 64;
// What the transform of an object may be given.
constexpr double kMaxCoordinate = 1e5;  ///< Position (m) and rotation (degrees).
// Compared with the absolute value, so zero and negative scales pass.
constexpr double kMaxScale = 1e4;

/// Names of scenes and prefabs stay inside their folder.
bool isPlainName(const std::string& name) {
  // An empty name would leave just ".toml". A zero character could cut the path short at the
  // system call, so the file opened would not be the one named. ".." is refused anywhere, even in
  // "a..b".
  return !name.empty() && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name.find("..") == std::string::npos &&
         name.find('\0') == std::string::npos;
}

std::string placeOf(const std::string& file, const toml::node* n) {
  ContentError e = errorAt(file, n, "");
  return e.line > 0 ? fmt::format("{}:{}:{}", file, e.line, e.column) : file;
}

// Keys an object table may hold. createObject refuses others before it makes anything, so a
// misspelt "postion" is an error at that key instead of a silently missing pose.
const std::set<std::string> kObjectKeys = {"name",      "tag",      "layer", "active",
                                           "position",  "rotation", "scale", "prefab",
                                           "component", "children", "set"};

}  // namespace

/// The objects made from one file (a scene, or one prefab instance).
struct ContentLoader::Tree {
  // In file order. The first one is what "~" means in reference paths, and for a prefab instance
  // it is the object that the instance's own settings change.
  std::vector<GameObject*> roots;
  Scene* scene = nullptr;
  Transform* base = nullptr;  ///< Parent of the tree's roots.
};

// One table of field values waiting for applyFields. It comes from an [[object.component]] or an
// [[object.set]] entry, so a component can have several, and the later ones overwrite the earlier.
struct ContentLoader::PendingFields {
  Component* component;
  const ComponentType* type;
  // Points into a parsed document, which has to stay alive until applyFields is done.
  const toml::table* table;
  std::string file;
  // Shared, because the tree of a nested prefab is a local of createObject, yet its paths are
  // resolved only later. Null when queued; the code that started the tree fills it in.
  std::shared_ptr<Tree> tree;
  // Keys of the table that steer the loader ("type", "path") and are not fields of the component.
  std::set<std::string> ignored;
  std::string site;  ///< Where the prefab holding the table was used, if it was.
};

/// A component made from content, checked once every table has been applied.
struct ContentLoader::MadeComponent {
  Component* component;
  const ComponentType* type;
  std::string file;
  const toml::node* at;  ///< Its [[object.component]] table.
  std::string site;
};

struct ContentLoader::BuildState {
  // Order matters: a prefab's own tables come before the set tables of its instance, which is how
  // the instance wins.
  std::vector<PendingFields> fields;
  std::vector<std::pair<GameObject*, bool>> shown;  ///< Object and its wanted shown flag.
  // One entry per component created, none for set tables, so each component is checked once
  // however many tables changed it.
  std::vector<MadeComponent> made;
  /// The prefab instances being built, outermost first ("file:line:column").
  std::vector<std::string> sites;
  /// Where each field of a component was last set, for messages.
  std::map<std::pair<const Component*, std::string>, ContentError> setAt;

  /// Innermost use first; a long chain keeps its two inner ends and the scene's.
  std::string site() const {
    std::string out;
    // With six uses s0 (outermost) to s5, this gives "s5, s4, ..., s0": i = 0 and 1 print s5 and
    // s4, i = 2 adds the dots, s3 to s1 are skipped, and s0 is printed because at is 0. Up to four
    // uses are listed in full.
    const size_t n = sites.size();
    for (size_t i = 0; i < n; ++i) {
      const size_t at = n - 1 - i;
      if (n > 4 && i == 2) out += ", ...";
      if (n > 4 && i >= 2 && at != 0) continue;
      out += (out.empty() ? "" : ", ") + sites[at];
    }
    return out;
  }
};

namespace {

// Has to match the text withSite adds: " (in " followed by a site, which starts with "prefab '" as
// createObject writes it. If either wording changes alone, withSite no longer sees its own mark
// and adds the place again at each level.
constexpr std::string_view kSiteMark = " (in prefab ";

/// Adds where a prefab was used to a problem found inside it, once.
ContentError withSite(ContentError e, const std::string& site) {
  if (!site.empty() && e.message.find(kSiteMark) == std::string::npos)
    e.message += " (in " + site + ")";
  return e;
}

/// Reports the first required reference of `c` that the content left unset.
class RequiredFieldCheck : public FieldVisitor {
 public:
  // Set before each Field::visit; need() reads the required flag from it, as the visitor itself
  // gets just a name and a value.
  const ComponentType::Field* current = nullptr;
  std::optional<std::string> missing;  ///< Name of the first unset field.

  // Numbers, flags, vectors, curves and masks have no value that means "unset", so they are never
  // reported.
  void visit(std::string_view, bool&) override {}
  void visit(std::string_view, int&) override {}
  void visit(std::string_view, float&) override {}
  void visit(std::string_view n, std::string& v) override { need(n, !v.empty()); }
  void visit(std::string_view, Vec2&) override {}
  void visit(std::string_view, Vec3&) override {}
  void visit(std::string_view, Vec4&) override {}
  // Only emptiness counts here: a 0 in the list is an ordinary value, unlike a null or an empty
  // string in the lists that go through full().
  void visit(std::string_view n, std::vector<int>& v) override { need(n, !v.empty()); }
  void visit(std::string_view n, std::vector<float>& v) override { need(n, !v.empty()); }
  void visit(std::string_view n, std::vector<std::string>& v) override { need(n, full(v)); }
  void visit(std::string_view, Curve&) override {}
  void visit(std::string_view, LayerMask&) override {}
  void visit(std::string_view n, GameObject*& v) override { need(n, v != nullptr); }
  void visit(std::string_view n, Transform*& v) override { need(n, v != nullptr); }
  void visit(std::string_view n, std::vector<GameObject*>& v) override { need(n, full(v)); }
  void visit(std::string_view n, std::vector<Transform*>& v) override { need(n, full(v)); }
  void visitComponent(std::string_view n, Component*& v, const ComponentCheck&) override {
    need(n, v != nullptr);
  }
  void visitComponents(std::string_view n, std::vector<Component*>& v,
                       const ComponentCheck&) override {
    need(n, full(v));
  }
  void visitAsset(std::string_view n, std::shared_ptr<Asset>& v, const AssetCheck&) override {
    need(n, v != nullptr);
  }
  void visitAssets(std::string_view n, std::vector<std::shared_ptr<Asset>>& v,
                   const AssetCheck&) override {
    need(n, full(v));
  }

 private:
  template <class V>
  static bool full(const V& v) {
    // A list is full when it has entries and none equals the default of its type (null pointer,
    // empty string). So {"a", ""} counts as unset, and so does {}.
    if (v.empty()) return false;
    for (const auto& e : v)
      if (e == typename V::value_type{}) return false;
    return true;
  }
  void need(std::string_view n, bool set) {
    if (!set && current && current->required && !missing) missing = std::string(n);
  }
};

}  // namespace

ContentLoader::ContentLoader(std::string contentDir, ComponentRegistry& registry,
                             AssetLibrary& assets, const LayerTable& layers)
    : dir_(std::move(contentDir)), registry_(registry), assets_(assets), layers_(layers) {
  // The callback keeps `this`, and the templates it makes get a reference to the loader, so the
  // loader has to outlive their use. Failures are returned as text with a null asset, not thrown.
  assets_.registerKind("template", [this](std::string_view name) -> AssetResult {
    if (!isPlainName(std::string(name)))
      return {nullptr, "bad prefab name '" + std::string(name) +
                           "': a prefab is named by its file in prefabs/, without folders or '..'"};
    const std::string path = (fs::path(dir_) / "prefabs" / (std::string(name) + ".toml")).string();
    // The error_code overload does not throw; a path that cannot be examined simply counts as no
    // such file.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
      return {nullptr, "no prefab named '" + std::string(name) + "'"};
    toml::table doc;
    if (auto err = parseFile(path, doc)) return {nullptr, err->text()};
    return {std::make_shared<PrefabTemplate>(*this, path, std::move(doc)), {}};
  });
}

std::optional<ContentError> ContentLoader::parseFile(const std::string& path,
                                                     toml::table& out) const {
  // toml++ reports syntax errors by throwing here; they become a ContentError at the same
  // position, so callers deal with one kind of failure.
  try {
    out = toml::parse_file(path);
  } catch (const toml::parse_error& e) {
    return ContentError{path, static_cast<int>(e.source().begin.line),
                        static_cast<int>(e.source().begin.column), std::string(e.description())};
  }
  return std::nullopt;
}

std::optional<ContentError> ContentLoader::loadBuildList(std::vector<std::string>& out) const {
  const std::string path = (fs::path(dir_) / "scenes" / "build.toml").string();
  toml::table doc;
  if (auto err = parseFile(path, doc)) return err;
  const toml::array* scenes = doc.get_as<toml::array>("scenes");
  if (!scenes) return ContentError{path, 0, 0, "needs scenes = [\"name\", ...]"};
  // Cleared only once the list is known to exist. If a later entry is bad, `out` is left with the
  // names before it, so use it only when no error came back.
  out.clear();
  for (const toml::node& n : *scenes) {
    // value_exact does not convert, so a number in the list is an error, not a name.
    auto s = n.value_exact<std::string>();
    if (!s || s->empty()) return errorAt(path, &n, "a scene name must be a non-empty string");
    out.push_back(*s);
  }
  return std::nullopt;
}

SceneSource::Result ContentLoader::build(std::string_view name, int buildIndex,
                                         Services& services) {
  const std::string sceneName(name);
  // Scene names come from content and code, but keep them from walking out of the folder.
  if (!isPlainName(sceneName)) return {nullptr, "bad scene name '" + sceneName + "'"};
  const std::string path = (fs::path(dir_) / "scenes" / (sceneName + ".toml")).string();
  std::error_code ec;
  if (!fs::is_regular_file(path, ec))
    return {nullptr, path + ": no scene named '" + sceneName + "'"};
  toml::table doc;
  if (auto err = parseFile(path, doc)) return {nullptr, err->text()};
  // "object" is the one top-level key a scene may have. An [[object.children]] table is nested in
  // it by TOML and does not show up here.
  for (auto& [key, node] : doc)
    if (key.str() != "object")
      return {nullptr,
              errorAtKey(path, key, "unknown setting '" + std::string(key.str()) + "'").text()};

  // Owned locally until the last line, so each early return below destroys the scene with all
  // objects made so far.
  auto scene = std::make_unique<Scene>(sceneName, buildIndex, services);
  auto tree = std::make_shared<Tree>();
  tree->scene = scene.get();
  BuildState pending;
  // A scene file without objects is valid and gives an empty scene.
  if (const toml::node* objects = doc.get("object")) {
    if (auto err = createObjects(path, *objects, *scene, nullptr, *tree, pending, 0))
      return {nullptr, err->text()};
  }
  // Keep the tree alive for the resolvers.
  for (auto& p : pending.fields)
    if (!p.tree) p.tree = tree;
  if (auto err = applyFields(pending)) return {nullptr, err->text()};
  return {std::move(scene), {}};
}

std::optional<ContentError> ContentLoader::createObjects(const std::string& file,
                                                         const toml::node& objects, Scene& scene,
                                                         Transform* parent, Tree& tree,
                                                         BuildState& pending, int depth) {
  const toml::array* list = objects.as_array();
  if (!list) return errorAt(file, &objects, "objects must be a list of tables ([[object]])");
  for (const toml::node& n : *list) {
    const toml::table* t = n.as_table();
    if (!t) return errorAt(file, &n, "an object must be a table");
    if (auto err = createObject(file, *t, scene, parent, tree, pending, depth)) return err;
  }
  return std::nullopt;
}

static std::optional<ContentError> readVec3(const std::string& file, const toml::table& t,
                                            std::string_view key, double limit, Vec3& out) {
  // A missing key is no error and leaves `out` as it was. Callers put the present value in first,
  // so a prefab instance without "position" keeps the position its prefab gave.
  const toml::node* n = t.get(key);
  if (!n) return std::nullopt;
  const toml::array* a = n->as_array();
  if (!a || a->size() != 3) return errorAt(file, n, std::string(key) + " needs [x, y, z]");
  for (size_t i = 0; i < 3; ++i) {
    const toml::node& e = *a->get(i);
    // value<double> also takes integers, so [0, 1, 0] works as well as [0.0, 1.0, 0.0].
    auto d = e.value<double>();
    if (!d) return errorAt(file, &e, std::string(key) + " needs numbers");
    // TOML can spell nan and inf. The isfinite test is needed for nan, since comparing it with the
    // limit is false and would let it through.
    if (!std::isfinite(*d) || std::abs(*d) > limit)
      return errorAt(file, &e,
                     fmt::format("{} is {}; it must be within -{} to {}", key, *d, limit, limit));
    out[static_cast<int>(i)] = static_cast<float>(*d);
  }
  return std::nullopt;
}

// Makes one object, either fresh or from a prefab, then applies its pose and settings, queues its
// component and set tables and recurses into its children. Field values are not read here.
// `pending` and `tree` are shared by the whole recursion, and a prefab gets a tree of its own.
std::optional<ContentError> ContentLoader::createObject(const std::string& file,
                                                        const toml::table& t, Scene& scene,
                                                        Transform* parent, Tree& tree,
                                                        BuildState& pending, int depth) {
  for (auto& [key, node] : t)
    if (!kObjectKeys.count(std::string(key.str())))
      return errorAtKey(file, key, "unknown object setting '" + std::string(key.str()) + "'");

  // Children and prefab instances both add 1 to depth, so a prefab that contains itself ends here
  // too. Counting from 0, depth 63 is the last one accepted.
  if (depth >= kMaxNestingDepth)
    return errorAt(file, &t,
                   fmt::format("objects nest deeper than {} levels (children or prefabs; a "
                               "prefab inside itself?)",
                               kMaxNestingDepth));
  GameObject* obj = nullptr;
  std::shared_ptr<Tree> prefabTree;
  if (const toml::node* pn = t.get("prefab")) {
    auto name = pn->value_exact<std::string>();
    if (!name) return errorAt(file, pn, "prefab needs the name of a prefab");
    if (!isPlainName(*name))
      return errorAt(file, pn,
                     "bad prefab name '" + *name +
                         "': a prefab is named by its file in prefabs/, without folders or '..'");
    AssetResult r = assets_.load("template", *name);
    auto* prefab = dynamic_cast<PrefabTemplate*>(r.asset.get());
    if (!prefab) return errorAt(file, pn, r.error.empty() ? "no prefab '" + *name + "'" : r.error);
    // Its base is the parent of this instance, so the prefab's root, made under that parent, is
    // recognised as a root of this tree.
    prefabTree = std::make_shared<Tree>();
    prefabTree->scene = &scene;
    prefabTree->base = parent;
    const toml::node* objects = prefab->doc().get("object");
    const toml::array* arr = objects ? objects->as_array() : nullptr;
    // Exactly one, because the instance stands for a single object: name, pose, components and
    // children given here go to roots.front() below.
    if (!arr || arr->size() != 1)
      return errorAt(file, pn,
                     fmt::format("prefab '{}' ({}) needs exactly one root [[object]], it has {}",
                                 *name, prefab->file(), arr ? arr->size() : 0));
    // An index, not an iterator: the vector grows during the nested call.
    const size_t firstPending = pending.fields.size();
    // Pushed before the nested build, since the tables and components queued there store site().
    // It is popped only after withSite has used it; the outer levels call withSite again, which
    // then changes nothing.
    pending.sites.push_back("prefab '" + *name + "' used at " + placeOf(file, pn));
    auto err =
        createObjects(prefab->file(), *objects, scene, parent, *prefabTree, pending, depth + 1);
    if (err) err = withSite(*err, pending.site());
    pending.sites.pop_back();
    if (err) return err;
    // Tables from deeper prefabs already have their tree, as their own call got here first. The
    // null ones belong to this prefab.
    for (size_t i = firstPending; i < pending.fields.size(); ++i)
      if (!pending.fields[i].tree) pending.fields[i].tree = prefabTree;
    obj = prefabTree->roots.front();
    if (auto nm = t.get("name")) {
      auto s = nm->value_exact<std::string>();
      if (!s) return errorAt(file, nm, "name needs a string");
      obj->setName(*s);
    }
  } else {
    // A fresh object must have a non-empty name; a prefab instance may leave it out and keep the
    // prefab's.
    const toml::node* nm = t.get("name");
    auto s = nm ? nm->value_exact<std::string>() : std::optional<std::string>();
    if (!s || s->empty()) return errorAt(file, nm ? nm : &t, "an object needs a name");
    obj = &scene.createObject(*s, parent);
  }
  // Children have their own object as parent, so they never match. The root of a prefab instance
  // is added to the outer tree too, which lets outer paths start at it by name.
  if (parent == tree.base) tree.roots.push_back(obj);
  // Objects stay hidden while they are being built, so that no engine call
  // reaches a component before its fields are set; applyFields restores them.
  if (const toml::node* a = t.get("active"); a && !a->is_boolean())
    return errorAt(file, a, "active needs true or false");
  const bool wantActive = t.get("active") ? t.get("active")->value_or(true) : true;
  if (const toml::node* tg = t.get("tag")) {
    auto s = tg->value_exact<std::string>();
    if (!s) return errorAt(file, tg, "tag needs a string");
    obj->setTag(*s);
  }
  if (const toml::node* ln = t.get("layer")) {
    // Stays -1 when the value is neither a string nor an integer from 0 to 31, so layer = 32 ends
    // in the error below.
    int layer = -1;
    if (auto s = ln->value_exact<std::string>()) layer = layers_.layerOf(*s);
    if (auto i = ln->value_exact<int64_t>(); i && *i >= 0 && *i < 32) layer = static_cast<int>(*i);
    if (layer < 0) return errorAt(file, ln, "unknown layer");
    obj->setLayer(layer);
  }
  Vec3 v = obj->transform().localPosition();
  if (auto err = readVec3(file, t, "position", kMaxCoordinate, v)) return err;
  obj->transform().setLocalPosition(v);
  // Read only when given. Writing the zero default otherwise would wipe out the rotation a prefab
  // has.
  if (t.get("rotation")) {
    Vec3 r(0);
    if (auto err = readVec3(file, t, "rotation", kMaxCoordinate, r)) return err;
    obj->transform().setLocalEulerAngles(r);
  }
  v = obj->transform().localScale();
  if (auto err = readVec3(file, t, "scale", kMaxScale, v)) return err;
  obj->transform().setLocalScale(v);
  // The nested call already hid the prefab's root and listed it in `shown`. That entry is changed
  // in place, so the root keeps its spot ahead of its children.
  if (prefabTree) {
    // The prefab's own entry decides unless the instance says otherwise.
    for (auto& [o, shown] : pending.shown)
      if (o == obj && t.get("active")) shown = wantActive;
  } else {
    obj->setActive(false);
    pending.shown.emplace_back(obj, wantActive);
  }

  if (const toml::node* comps = t.get("component")) {
    const toml::array* arr = comps->as_array();
    if (!arr) return errorAt(file, comps, "components must be [[object.component]] tables");
    for (const toml::node& cn : *arr) {
      const toml::table* ct = cn.as_table();
      if (!ct) return errorAt(file, &cn, "a component must be a table");
      const toml::node* tn = ct->get("type");
      auto typeName = tn ? tn->value_exact<std::string>() : std::optional<std::string>();
      if (!typeName) return errorAt(file, &cn, "a component needs type = \"Name\"");
      const ComponentType* type = registry_.find(*typeName);
      if (!type) return errorAt(file, tn, "unknown component '" + *typeName + "'");
      if (!type->create)
        return errorAt(file, tn, "component '" + *typeName + "' cannot be made from content");
      Component& c = obj->addComponent(type->create(), type->wants, type);
      // The tree is left null for the caller that owns it to fill in once the objects of that tree
      // exist.
      pending.fields.push_back({&c, type, ct, file, nullptr, {"type"}, pending.site()});
      pending.made.push_back({&c, type, file, &cn, pending.site()});
    }
  }
  // Comes after the prefab has been built, so the targets exist and these tables are queued behind
  // the prefab's own.
  if (const toml::node* sets = t.get("set")) {
    if (!prefabTree) return errorAt(file, sets, "set is only for prefab instances");
    const toml::array* arr = sets->as_array();
    if (!arr) return errorAt(file, sets, "set needs [[object.set]] tables");
    for (const toml::node& sn : *arr) {
      const toml::table* st = sn.as_table();
      if (!st) return errorAt(file, &sn, "a set entry must be a table");
      std::string path;
      // No path, or an empty one, means the root of the instance.
      if (const toml::node* p = st->get("path")) path = p->value_or(std::string());
      Transform* target = path.empty() ? &obj->transform() : obj->transform().find(path);
      if (!target) return errorAt(file, &sn, "no object '" + path + "' in the prefab");
      const toml::node* tn = st->get("type");
      auto typeName = tn ? tn->value_exact<std::string>() : std::optional<std::string>();
      if (!typeName) return errorAt(file, &sn, "a set entry needs type = \"Name\"");
      Component* found = nullptr;
      // Components without a type record are passed over. If the object has several of the named
      // type, the last one is taken.
      for (auto& c : target->gameObject().components())
        if (c->type() && c->type()->name == *typeName) found = c.get();
      if (!found)
        return errorAt(file, tn,
                       "object '" + target->gameObject().name() + "' has no " + *typeName);
      // Queued after the loop that hands out prefabTree, so this table gets the surrounding tree:
      // a plain path or "~" here is looked up from where the instance is used, while "." is still
      // the changed component's object.
      pending.fields.push_back(
          {found, found->type(), st, file, nullptr, {"type", "path"}, pending.site()});
    }
  }
  // Passes the surrounding tree, so children added to a prefab instance resolve paths like the
  // rest of this file and not like the prefab's insides.
  if (const toml::node* children = t.get("children")) {
    if (auto err =
            createObjects(file, *children, scene, &obj->transform(), tree, pending, depth + 1))
      return err;
  }
  return std::nullopt;
}

// Expects each queued table to have its tree and all objects to exist. References are found by
// name, so running this during creation would miss objects further down the file.
std::optional<ContentError> ContentLoader::applyFields(BuildState& pending) {
  for (PendingFields& p : pending.fields) {
    GameObject& self = p.component->gameObject();
    Tree* tree = p.tree.get();
    ObjectResolver resolve = [&self, tree](std::string_view path) -> GameObject* {
      // The object that holds the component being filled, which for a set table is its target and
      // not the instance's root.
      if (path == ".") return &self;
      if (path.substr(0, 2) == "./") {
        Transform* t = self.transform().find(path.substr(2));
        return t ? &t->gameObject() : nullptr;
      }
      if (path == "~" || path.substr(0, 2) == "~/") {
        if (!tree || tree->roots.empty()) return nullptr;
        GameObject* root = tree->roots.front();
        if (path == "~") return root;
        Transform* t = root->transform().find(path.substr(2));
        return t ? &t->gameObject() : nullptr;
      }
      // For "Door/Handle", slash is 4, first is "Door", and "Handle" is searched below a root of
      // that name. Without a slash, first is the whole path and the root itself is the answer.
      const size_t slash = path.find('/');
      const std::string_view first = path.substr(0, slash);
      auto under = [&](GameObject* root) -> GameObject* {
        if (root->name() != first) return nullptr;
        if (slash == std::string_view::npos) return root;
        Transform* t = root->transform().find(path.substr(slash + 1));
        return t ? &t->gameObject() : nullptr;
      };
      // The own tree goes first, so two instances of one prefab each find their own parts although
      // the names are equal. A root that has the right name but lacks the rest of the path does
      // not end the search.
      if (tree)
        for (GameObject* r : tree->roots)
          if (GameObject* o = under(r)) return o;
      for (GameObject* r : self.scene().roots())
        if (GameObject* o = under(r)) return o;
      return nullptr;
    };
    TomlFieldReader reader(*p.table, p.file, resolve, assets_, layers_);
    if (auto err = reader.apply(*p.component, *p.type, p.ignored)) return withSite(*err, p.site);
    // Remembers the source of each field the table holds. A later table replaces the entry, so a
    // message points at the set line that gave the final value, not at the prefab's default.
    for (const ComponentType::Field& f : p.type->fields)
      if (const toml::node* n = reader.nodeOf(f.name))
        pending.setAt.insert_or_assign({p.component, f.name},
                                       withSite(errorAt(p.file, n, ""), p.site));
  }
  // Has to come before the flags are restored: objects whose components fail a check are still
  // hidden when the error returns.
  if (auto err = checkComponents(pending)) return err;
  // Show what was meant to be shown, parents before children.
  for (auto& [obj, shown] : pending.shown) obj->setActive(shown);
  return std::nullopt;
}

// Run-time form of makePrefab: there is no caller to hand an error to, so it is logged and the
// result is null.
GameObject* ContentLoader::instantiatePrefab(const std::string& file, const toml::table& doc,
                                             Scene& scene, Transform* parent) {
  std::string error;
  GameObject* o = makePrefab(file, doc, scene, parent, error);
  if (!error.empty()) log::error("{}", error);
  return o;
}

GameObject* ContentLoader::makePrefab(const std::string& file, const toml::table& doc, Scene& scene,
                                      Transform* parent, std::string& error) {
  // Filled by createObjects even when that fails partway, which is what gives the cleanup below
  // its list of roots.
  auto tree = std::make_shared<Tree>();
  tree->scene = &scene;
  tree->base = parent;
  BuildState pending;
  const toml::node* objects = doc.get("object");
  std::optional<ContentError> err;
  if (!objects)
    err = ContentError{file, 0, 0, "a prefab needs one root [[object]]"};
  else
    err = createObjects(file, *objects, scene, parent, *tree, pending, 1);
  for (auto& p : pending.fields)
    if (!p.tree) p.tree = tree;
  // Skipped after a failed creation, so no fields are set on a half-built tree and the first error
  // is kept.
  if (!err) err = applyFields(pending);
  if (err) {
    error = err->text();
    // The scene belongs to the caller and goes on living, so unlike in build the new objects must
    // be taken out one root at a time.
    for (GameObject* r : tree->roots) scene.destroy(*r);
    return nullptr;
  }
  return tree->roots.empty() ? nullptr : tree->roots.front();
}

std::string ContentLoader::keepPrefab(const std::string& name, SceneManager& scenes) {
  AssetResult r = assets_.load("template", name);
  const auto* prefab = dynamic_cast<const PrefabTemplate*>(r.asset.get());
  if (!prefab) return r.error.empty() ? "no prefab '" + name + "'" : r.error;
  std::string error;
  // Calls makePrefab directly so that the error is returned, not logged. A null object without an
  // error happens when the file has an empty object list, and that is turned into a message here.
  if (!makePrefab(prefab->file(), prefab->doc(), scenes.persistentScene(), nullptr, error) &&
      error.empty())
    error = "prefab '" + name + "' has no object";
  return error;
}

// Runs after all tables are applied, because a set table may supply a reference the prefab left
// open. For each component, required references are tested before the type's own rules, so a
// missing reference is reported first.
std::optional<ContentError> ContentLoader::checkComponents(BuildState& pending) {
  for (const MadeComponent& m : pending.made) {
    const std::string what = fmt::format("component '{}' of object '{}'", m.type->name,
                                         m.component->gameObject().name());
    // Point at the line that set the field when there is one, else at the component.
    auto at = [&](const std::string& field, std::string message) {
      auto it = pending.setAt.find({m.component, field});
      if (it == pending.setAt.end())
        return withSite(errorAt(m.file, m.at, std::move(message)), m.site);
      ContentError e = it->second;
      // The stored message is empty or just the " (in prefab ...)" part, so the new text goes in
      // front and the place stays at the end.
      e.message = std::move(message) + e.message;
      return e;
    };
    // A fresh one for each component; `current` moves along with the fields so need() judges each
    // by its own flag.
    RequiredFieldCheck required;
    for (const ComponentType::Field& f : m.type->fields) {
      if (!f.required) continue;
      required.current = &f;
      f.visit(*m.component, required);
      if (required.missing)
        return at(*required.missing, fmt::format("{} needs '{}': it is a required reference", what,
                                                 *required.missing));
    }
    for (const auto& rule : m.type->checks)
      if (std::optional<FieldProblem> problem = rule(*m.component))
        return at(problem->field, fmt::format("{}: {}", what, problem->message));
  }
  return std::nullopt;
}

std::optional<ContentError> ContentLoader::validateAll(Services& services) {
  std::vector<std::string> scenes;
  if (auto err = loadBuildList(scenes)) return err;
  for (const std::string& s : scenes) {
    // The scene is owned by the result and is destroyed at the end of each round, so the scenes
    // are built one after another and never held together.
    Result r = build(s, -1, services);
    if (!r.scene) return ContentError{"", 0, 0, r.error};
  }
  return std::nullopt;
}

}  // namespace nl
