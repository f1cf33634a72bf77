#include "platform/content/content_loader.h"

#include <filesystem>
#include <set>

#include "platform/content/prefab_template.h"
#include "platform/content/toml_field_reader.h"
#include "platform/core/asset.h"
#include "platform/core/component_type.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"

namespace nl {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxPrefabDepth = 16;  // deeper nesting is a prefab that contains itself

const std::set<std::string> kObjectKeys = {"name",      "tag",      "layer", "active",
                                           "position",  "rotation", "scale", "prefab",
                                           "component", "children", "set"};

}  // namespace

/// The objects made from one file (a scene, or one prefab instance).
struct ContentLoader::Tree {
  std::vector<GameObject*> roots;
  Scene* scene = nullptr;
  Transform* base = nullptr;  ///< Parent of the tree's roots.
};

struct ContentLoader::PendingFields {
  Component* component;
  const ComponentType* type;
  const toml::table* table;
  std::string file;
  std::shared_ptr<Tree> tree;
  std::set<std::string> ignored;
};

struct ContentLoader::BuildState {
  std::vector<PendingFields> fields;
  std::vector<std::pair<GameObject*, bool>> shown;  ///< Object and its wanted shown flag.
};

ContentLoader::ContentLoader(std::string contentDir, ComponentRegistry& registry,
                             AssetLibrary& assets, const LayerTable& layers)
    : dir_(std::move(contentDir)), registry_(registry), assets_(assets), layers_(layers) {
  assets_.registerKind("template", [this](std::string_view name) -> AssetResult {
    const std::string path = (fs::path(dir_) / "prefabs" / (std::string(name) + ".toml")).string();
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
  out.clear();
  for (const toml::node& n : *scenes) {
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
  if (sceneName.empty() || sceneName.find('/') != std::string::npos ||
      sceneName.find("..") != std::string::npos)
    return {nullptr, "bad scene name '" + sceneName + "'"};
  const std::string path = (fs::path(dir_) / "scenes" / (sceneName + ".toml")).string();
  std::error_code ec;
  if (!fs::is_regular_file(path, ec))
    return {nullptr, path + ": no scene named '" + sceneName + "'"};
  toml::table doc;
  if (auto err = parseFile(path, doc)) return {nullptr, err->text()};
  for (auto& [key, node] : doc)
    if (key.str() != "object")
      return {nullptr,
              errorAtKey(path, key, "unknown setting '" + std::string(key.str()) + "'").text()};

  auto scene = std::make_unique<Scene>(sceneName, buildIndex, services);
  auto tree = std::make_shared<Tree>();
  tree->scene = scene.get();
  BuildState pending;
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
                                            std::string_view key, Vec3& out) {
  const toml::node* n = t.get(key);
  if (!n) return std::nullopt;
  const toml::array* a = n->as_array();
  if (!a || a->size() != 3) return errorAt(file, n, std::string(key) + " needs [x, y, z]");
  for (size_t i = 0; i < 3; ++i) {
    const toml::node& e = *a->get(i);
    if (auto d = e.value<double>())
      out[static_cast<int>(i)] = static_cast<float>(*d);
    else
      return errorAt(file, &e, std::string(key) + " needs numbers");
  }
  return std::nullopt;
}

std::optional<ContentError> ContentLoader::createObject(const std::string& file,
                                                        const toml::table& t, Scene& scene,
                                                        Transform* parent, Tree& tree,
                                                        BuildState& pending, int depth) {
  for (auto& [key, node] : t)
    if (!kObjectKeys.count(std::string(key.str())))
      return errorAtKey(file, key, "unknown object setting '" + std::string(key.str()) + "'");

  GameObject* obj = nullptr;
  std::shared_ptr<Tree> prefabTree;
  if (const toml::node* pn = t.get("prefab")) {
    auto name = pn->value_exact<std::string>();
    if (!name) return errorAt(file, pn, "prefab needs the name of a prefab");
    if (depth >= kMaxPrefabDepth)
      return errorAt(file, pn, "prefabs nest too deep (a prefab inside itself?)");
    AssetResult r = assets_.load("template", *name);
    auto* prefab = dynamic_cast<PrefabTemplate*>(r.asset.get());
    if (!prefab) return errorAt(file, pn, r.error.empty() ? "no prefab '" + *name + "'" : r.error);
    prefabTree = std::make_shared<Tree>();
    prefabTree->scene = &scene;
    prefabTree->base = parent;
    const toml::node* objects = prefab->doc().get("object");
    const toml::array* arr = objects ? objects->as_array() : nullptr;
    if (!arr || arr->size() != 1)
      return ContentError{prefab->file(), 0, 0, "a prefab needs exactly one root [[object]]"};
    const size_t firstPending = pending.fields.size();
    if (auto err =
            createObjects(prefab->file(), *objects, scene, parent, *prefabTree, pending, depth + 1))
      return err;
    for (size_t i = firstPending; i < pending.fields.size(); ++i)
      if (!pending.fields[i].tree) pending.fields[i].tree = prefabTree;
    obj = prefabTree->roots.front();
    if (auto nm = t.get("name")) {
      auto s = nm->value_exact<std::string>();
      if (!s) return errorAt(file, nm, "name needs a string");
      obj->setName(*s);
    }
  } else {
    const toml::node* nm = t.get("name");
    auto s = nm ? nm->value_exact<std::string>() : std::optional<std::string>();
    if (!s || s->empty()) return errorAt(file, nm ? nm : &t, "an object needs a name");
    obj = &scene.createObject(*s, parent);
  }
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
    int layer = -1;
    if (auto s = ln->value_exact<std::string>()) layer = layers_.layerOf(*s);
    if (auto i = ln->value_exact<int64_t>(); i && *i >= 0 && *i < 32) layer = static_cast<int>(*i);
    if (layer < 0) return errorAt(file, ln, "unknown layer");
    obj->setLayer(layer);
  }
  Vec3 v = obj->transform().localPosition();
  if (auto err = readVec3(file, t, "position", v)) return err;
  obj->transform().setLocalPosition(v);
  if (t.get("rotation")) {
    Vec3 r(0);
    if (auto err = readVec3(file, t, "rotation", r)) return err;
    obj->transform().setLocalEulerAngles(r);
  }
  v = obj->transform().localScale();
  if (auto err = readVec3(file, t, "scale", v)) return err;
  obj->transform().setLocalScale(v);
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
      pending.fields.push_back({&c, type, ct, file, nullptr, {"type"}});
    }
  }
  if (const toml::node* sets = t.get("set")) {
    if (!prefabTree) return errorAt(file, sets, "set is only for prefab instances");
    const toml::array* arr = sets->as_array();
    if (!arr) return errorAt(file, sets, "set needs [[object.set]] tables");
    for (const toml::node& sn : *arr) {
      const toml::table* st = sn.as_table();
      if (!st) return errorAt(file, &sn, "a set entry must be a table");
      std::string path;
      if (const toml::node* p = st->get("path")) path = p->value_or(std::string());
      Transform* target = path.empty() ? &obj->transform() : obj->transform().find(path);
      if (!target) return errorAt(file, &sn, "no object '" + path + "' in the prefab");
      const toml::node* tn = st->get("type");
      auto typeName = tn ? tn->value_exact<std::string>() : std::optional<std::string>();
      if (!typeName) return errorAt(file, &sn, "a set entry needs type = \"Name\"");
      Component* found = nullptr;
      for (auto& c : target->gameObject().components())
        if (c->type() && c->type()->name == *typeName) found = c.get();
      if (!found)
        return errorAt(file, tn,
                       "object '" + target->gameObject().name() + "' has no " + *typeName);
      pending.fields.push_back({found, found->type(), st, file, nullptr, {"type", "path"}});
    }
  }
  if (const toml::node* children = t.get("children")) {
    if (auto err = createObjects(file, *children, scene, &obj->transform(), tree, pending, depth))
      return err;
  }
  return std::nullopt;
}

std::optional<ContentError> ContentLoader::applyFields(BuildState& pending) {
  for (PendingFields& p : pending.fields) {
    GameObject& self = p.component->gameObject();
    Tree* tree = p.tree.get();
    ObjectResolver resolve = [&self, tree](std::string_view path) -> GameObject* {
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
      const size_t slash = path.find('/');
      const std::string_view first = path.substr(0, slash);
      auto under = [&](GameObject* root) -> GameObject* {
        if (root->name() != first) return nullptr;
        if (slash == std::string_view::npos) return root;
        Transform* t = root->transform().find(path.substr(slash + 1));
        return t ? &t->gameObject() : nullptr;
      };
      if (tree)
        for (GameObject* r : tree->roots)
          if (GameObject* o = under(r)) return o;
      for (GameObject* r : self.scene().roots())
        if (GameObject* o = under(r)) return o;
      return nullptr;
    };
    TomlFieldReader reader(*p.table, p.file, resolve, assets_, layers_);
    if (auto err = reader.apply(*p.component, *p.type, p.ignored)) return err;
  }
  // Show what was meant to be shown, parents before children.
  for (auto& [obj, shown] : pending.shown) obj->setActive(shown);
  return std::nullopt;
}

GameObject* ContentLoader::instantiatePrefab(const std::string& file, const toml::table& doc,
                                             Scene& scene, Transform* parent) {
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
  if (!err) err = applyFields(pending);
  if (err) {
    log::error("{}", err->text());
    for (GameObject* r : tree->roots) scene.destroy(*r);
    return nullptr;
  }
  return tree->roots.empty() ? nullptr : tree->roots.front();
}

std::string ContentLoader::keepPrefab(const std::string& name, SceneManager& scenes) {
  AssetResult r = assets_.load("template", name);
  const auto* prefab = dynamic_cast<const PrefabTemplate*>(r.asset.get());
  if (!prefab) return r.error.empty() ? "no prefab '" + name + "'" : r.error;
  GameObject* o = scenes.persistentScene().instantiate(*prefab);
  if (!o) return "prefab '" + name + "' could not be made (see the log)";
  return {};
}

std::optional<ContentError> ContentLoader::validateAll(Services& services) {
  std::vector<std::string> scenes;
  if (auto err = loadBuildList(scenes)) return err;
  for (const std::string& s : scenes) {
    Result r = build(s, -1, services);
    if (!r.scene) return ContentError{"", 0, 0, r.error};
  }
  return std::nullopt;
}

}  // namespace nl
