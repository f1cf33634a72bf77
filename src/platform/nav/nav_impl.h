#pragma once
// Private to platform/nav: the Detour side of the navigation service.

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <vector>

#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/navigation.h"

namespace nl {

struct Navigation::Impl {
  struct FreeMesh {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
  };
  struct FreeQuery {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
  };
  struct FreeCrowd {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
  };

  static constexpr int kMaxAgents = 64;
  static constexpr float kMaxAgentRadius = 2.0f;

  /// Replaces the mesh; returns false when Detour refuses the data.
  bool setMesh(const std::vector<unsigned char>& data);
  void clear();
  /// Puts an agent into the crowd at the mesh point nearest its transform.
  void place(NavMeshAgent& a);
  dtCrowdAgentParams paramsOf(const NavMeshAgent& a) const;
  /// Nearest polygon and point within a box of half size `extents`.
  bool nearest(const Vec3& p, const Vec3& extents, const dtQueryFilter& f, dtPolyRef& ref,
               Vec3& out) const;
  const dtCrowdAgent* agentOf(const NavMeshAgent& a) const;
  dtCrowdAgent* editableAgentOf(const NavMeshAgent& a);

  std::unique_ptr<dtNavMesh, FreeMesh> mesh;
  std::unique_ptr<dtNavMeshQuery, FreeQuery> query;
  std::unique_ptr<dtCrowd, FreeCrowd> crowd;
  dtQueryFilter filter;
  std::vector<NavMeshAgent*> agents;
};

inline Vec3 fromDt(const float* v) {
  return {v[0], v[1], v[2]};
}

}  // namespace nl
