#pragma once
// The one seeded random engine of a run (--seed) and the three draws the game uses.

#include <cstdint>
#include <random>

#include "platform/core/math.h"

namespace nl {

class Random {
 public:
  explicit Random(std::uint64_t seed = 5489u) : engine_(seed) {}
  void seed(std::uint64_t s) { engine_.seed(s); }

  /// Uniform float in [lo, hi], both ends included.
  float range(float lo, float hi);
  /// Uniform integer in [lo, hi), upper end excluded; lo when hi <= lo.
  int range(int lo, int hi);
  /// Uniform point inside the unit sphere.
  Vec3 insideUnitSphere();

 private:
  std::mt19937_64 engine_;
};

}  // namespace nl
