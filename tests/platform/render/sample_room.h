#pragma once
// A furnished room for render tests and benchmarks: wooden floor, papered
// walls, a table with chairs, a bed, a bookcase full of books, crates, a
// glass pane and warm lamps in the dark.

#include "platform/core/scene.h"

namespace nl::testing {

struct SampleRoom {
  int boxes = 0;  ///< Mesh renderers made.
  int lamps = 0;  ///< Point lights made.
  GameObject* camera = nullptr;
};

/// Builds the room into `scene`; `crates` adds that many small static boxes.
SampleRoom buildSampleRoom(Scene& scene, int crates = 60);

}  // namespace nl::testing
