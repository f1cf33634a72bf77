#pragma once
// A curve of (time, value) keys, evaluated with smooth (Catmull-Rom) tangents.
// Used for the head bob and other shaped motions set in content files.

#include <vector>

#include "platform/core/math.h"

namespace nl {

struct Curve {
  std::vector<Vec2> keys;  ///< (time, value), sorted by time.
  bool loop = false;       ///< Time wraps over the key range instead of clamping.

  float evaluate(float t) const;
  /// Time of the last key (0 when empty).
  float endTime() const { return keys.empty() ? 0 : keys.back().x; }
};

}  // namespace nl
