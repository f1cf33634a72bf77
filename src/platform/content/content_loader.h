#pragma once
// Builds scenes and prefab instances from TOML content files:
//
//   [[object]]
//   name = "Player"
//   tag = "Player"
//   layer = "PlayerLayer"
//   position = [0, 1, 0]
//   rotation = [0, 90, 0]          # Euler degrees
//   [[object.component]]
//   type = "FirstPersonController"
//   m_WalkSpeed = 5
//   m_EndingObject = "Ending"      # a path from the scene's roots
//   [[object.children]]
//   name = "Head"
//
// An object may instead be `prefab = "bed"` (content/prefabs/bed.toml) with
// its own name and pose, plus `[[object.set]]` tables (`path`, `type`, then
// fields) that change fields of the instance's components. Reference paths:
// "." is the object itself, "./A/B" is below it, "~" is the root of the
// prefab (or object tree) being built, anything else starts at a root object
// of that tree and then of the scene. Any error names file, line and column
// (and, inside a prefab, the scene line that used it), and nothing of a scene
// that fails is kept.
//
// Limits: objects nest at most 64 deep (children and prefab instances);
// position and rotation within +-1e5, scale within +-1e4; every field number
// finite and inside its declared range (component_type.h); a required
// reference must be set; scene and prefab names are plain file names.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <toml++/toml.h>

#include "platform/content/content_error.h"
#include "platform/core/scene_manager.h"

namespace nl {

class ComponentRegistry;
class AssetLibrary;
class LayerTable;

class ContentLoader : public SceneSource {
 public:
  /// Registers the "template" asset kind (prefabs) on `assets`.
  ContentLoader(std::string contentDir, ComponentRegistry& registry, AssetLibrary& assets,
                const LayerTable& layers);

  const std::string& contentDir() const { return dir_; }

  /// Reads content/scenes/build.toml: `scenes = ["Start", "MainMenu", ...]`.
  [[nodiscard]] std::optional<ContentError> loadBuildList(std::vector<std::string>& out) const;

  Result build(std::string_view name, int buildIndex, Services& services) override;

  /// Checks every scene of the build list and every prefab without keeping
  /// anything; returns the first problem.
  [[nodiscard]] std::optional<ContentError> validateAll(Services& services);

  /// Makes content/prefabs/NAME.toml into an object kept across every scene
  /// load (in the scene of kept objects). Returns the error, empty on success.
  [[nodiscard]] std::string keepPrefab(const std::string& name, SceneManager& scenes);

  // Used by prefab templates at run time.
  GameObject* instantiatePrefab(const std::string& file, const toml::table& doc, Scene& scene,
                                Transform* parent);

 private:
  struct Tree;
  struct PendingFields;
  struct MadeComponent;
  struct BuildState;

  /// Makes a prefab's objects; on failure nothing is kept and `error` says why.
  GameObject* makePrefab(const std::string& file, const toml::table& doc, Scene& scene,
                         Transform* parent, std::string& error);
  [[nodiscard]] std::optional<ContentError> parseFile(const std::string& path,
                                                      toml::table& out) const;
  [[nodiscard]] std::optional<ContentError> createObjects(const std::string& file,
                                                          const toml::node& objects, Scene& scene,
                                                          Transform* parent, Tree& tree,
                                                          BuildState& pending, int depth);
  [[nodiscard]] std::optional<ContentError> createObject(const std::string& file,
                                                         const toml::table& t, Scene& scene,
                                                         Transform* parent, Tree& tree,
                                                         BuildState& pending, int depth);
  [[nodiscard]] std::optional<ContentError> applyFields(BuildState& pending);
  /// Required references and the types' own rules, once every table is applied.
  [[nodiscard]] std::optional<ContentError> checkComponents(BuildState& pending);

  std::string dir_;
  ComponentRegistry& registry_;
  AssetLibrary& assets_;
  const LayerTable& layers_;
};

}  // namespace nl
