#pragma once
// The navigation service: a navmesh built from a scene's static geometry
// (cached on disk by a hash of that geometry and the settings), nearest-point
// queries, and the crowd that moves every NavMeshAgent.
//
// Building: call build(scene) once the scene has loaded, or put a
// NavMeshSurface on any object of the scene to build when the scene starts.
// Agents enabled before a mesh exists join the crowd once one is built.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace nl {

class Scene;
class NavMeshAgent;

/// Recast settings; any change gives a new cache key.
struct NavBuildSettings {
  float cellSize = 0.15f;       ///< Horizontal voxel size (m). [Limit: > 0]
  float cellHeight = 0.1f;      ///< Vertical voxel size (m). [Limit: > 0]
  float agentHeight = 1.8f;     ///< Clearance an agent needs (m).
  float agentRadius = 0.3f;     ///< Walls are kept this far from the mesh (m).
  float agentMaxClimb = 0.45f;  ///< Highest step walked up (m); stairs need their riser below it.
  float agentMaxSlope = 45.0f;  ///< Steepest walkable slope (degrees). [Limit: 0..89]
  float regionMinSize = 8;      ///< Smaller islands are dropped (cells, per side).
  float regionMergeSize = 20;   ///< Regions below this merge with neighbours (cells, per side).
  float edgeMaxLen = 12;        ///< Longest polygon edge (m).
  float edgeMaxError = 1.3f;    ///< Contour simplification (cells).
  float detailSampleDist = 6;   ///< Height detail sampling (cells).
  float detailSampleMaxError = 1;  ///< Height detail error (cells high).
};

/// Triangles in world space, the input of a build.
struct NavGeometry {
  std::vector<float> vertices;  ///< x, y, z per vertex (m).
  std::vector<int> triangles;   ///< 3 indices per triangle, counter-clockwise seen from outside.
};

class Navigation : public Subsystem {
 public:
  /// `cacheDir` empty: no disk cache. `doorLayer` names the layer left out.
  explicit Navigation(std::string cacheDir = {}, NavBuildSettings settings = {},
                      std::string doorLayer = "DoorLayer");
  ~Navigation() override;
  Navigation(const Navigation&) = delete;
  Navigation& operator=(const Navigation&) = delete;

  /// Builds (or loads from the cache) the navmesh of the scene's static,
  /// non-trigger box and mesh colliders, leaving out the door layer. Returns
  /// the error, empty on success; on failure there is no mesh.
  [[nodiscard]] std::string build(Scene& scene);
  [[nodiscard]] std::string buildFromGeometry(const NavGeometry& geometry);
  /// What build(scene) would use.
  NavGeometry collectGeometry(const Scene& scene) const;
  void clear();
  bool hasMesh() const;
  /// The last successful build came from the disk cache.
  bool lastBuildFromCache() const { return fromCache_; }
  const NavBuildSettings& settings() const { return settings_; }

  /// Nearest point of the mesh within `maxDistance` (m) of `point`, on a
  /// polygon whose area is in `areaMask` (bit 0: the walkable area).
  std::optional<Vec3> samplePosition(const Vec3& point, float maxDistance, int areaMask = -1) const;

  /// Crowd update and agent transforms (Subsystem).
  void afterLateUpdate(float dt) override;

  // Engine side, called by the agents.
  void addAgent(NavMeshAgent& a);
  void removeAgent(NavMeshAgent& a);
  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::string cacheDir_;
  NavBuildSettings settings_;
  std::string doorLayer_;
  std::unique_ptr<Impl> impl_;
  bool fromCache_ = false;
};

/// Builds the navmesh of its scene when the scene starts (its creation call).
class NavMeshSurface : public Component {
 public:
  static constexpr std::string_view kTypeName = "NavMeshSurface";
  static void describe(TypeBuilder<NavMeshSurface>&) {}
  void awake() override;
  /// The error of the build, empty when it worked.
  const std::string& error() const { return error_; }

 private:
  std::string error_;
};

}  // namespace nl
