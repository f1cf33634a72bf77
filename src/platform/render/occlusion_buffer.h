#pragma once
// Private to the renderer: a small depth buffer on the CPU, filled each frame
// with the large static faces (walls, floors, ceilings) seen from the camera,
// against which merged cells and objects are tested before they are drawn.
// On a software rasteriser a room behind a wall costs its whole vertex stage
// and triangle setup even when none of its pixels show.
//
// It never hides what could show: a cell of the buffer counts as covered
// only when a face covers all of it, and then holds the farthest depth of
// that face over the cell; a doorway's edge leaves its cells open.

#include <array>
#include <vector>

#include "platform/core/math.h"

namespace nl {

class OcclusionBuffer {
 public:
  /// Cells across the buffer; the rows follow the view's aspect.
  static constexpr int kColumns = 160;

  /// Starts a frame for a perspective view (points in front have clip w > 0)
  /// of aspect `aspect` (width / height). Everything is open.
  void begin(const Mat4& viewProj, float aspect);
  /// Nothing is hidden until the next begin (views it does not serve).
  void disable() { depth_.clear(); }
  /// Adds an opaque triangle (world space). The caller leaves out faces that
  /// are not drawn from this side (culled back faces).
  void addTriangle(const Vec3& a, const Vec3& b, const Vec3& c);
  /// False only when every cell the box's outline touches is covered by a
  /// face nearer than the box's nearest point.
  bool boxVisible(const Vec3& lo, const Vec3& hi) const;
  /// Cells covered (for tests and counters).
  int coveredCells() const;

 private:
  struct ScreenVertex {
    float x, y;  ///< In cells, y down from the top.
    float invW;  ///< 1 / clip w, linear across the screen.
  };
  void rasterize(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c);
  ScreenVertex project(const Vec4& clip) const;

  Mat4 viewProj_{1};
  int columns_ = kColumns;
  int rows_ = 0;
  /// Clip w of the nearest face covering each cell whole (the farthest point
  /// of that face over the cell); infinity where open.
  std::vector<float> depth_;
  std::array<std::vector<float>, 2> corners_;  ///< Two rows of cell corners while rasterizing.
};

}  // namespace nl
