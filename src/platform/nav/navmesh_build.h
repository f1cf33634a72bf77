#pragma once
// Private to platform/nav: the Recast build of navmesh data, its input hash
// and the disk cache.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/nav/navigation.h"
#include "platform/nav/route_map.h"

namespace nl::detail {

/// Key of a build: the geometry, the settings and the data format.
std::uint64_t navInputHash(const NavGeometry& geometry, const NavBuildSettings& settings);

struct NavBuildResult {
  std::vector<unsigned char> data;  ///< Detour navmesh data.
  std::string error;                ///< Empty on success.
};
/// `volumes` (at most 62) each get an area of their own, 1 + their index,
/// so that their ground forms separate polygons.
NavBuildResult buildNavData(const NavGeometry& geometry, const NavBuildSettings& settings,
                            const std::vector<NavVolume>& volumes = {});

/// Reads a cache file made for `hash`. Returns the problem, empty on success;
/// a missing file is "missing".
std::string readNavCache(const std::string& path, std::uint64_t hash,
                         std::vector<unsigned char>& out);
/// Writes atomically (temporary file, then rename). Returns the problem, if any.
std::string writeNavCache(const std::string& path, std::uint64_t hash,
                          const std::vector<unsigned char>& data);

}  // namespace nl::detail
