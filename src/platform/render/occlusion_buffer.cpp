#include "platform/render/occlusion_buffer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace nl {

namespace {

constexpr float kOpen = std::numeric_limits<float>::infinity();
/// Faces are cut at this clip w (m in front of the eye): what is nearer does
/// not occlude, which only ever leaves more drawn.
constexpr float kNearW = 0.05f;

}  // namespace

void OcclusionBuffer::begin(const Mat4& viewProj, float aspect) {
  viewProj_ = viewProj;
  const float rows = aspect > 0 ? static_cast<float>(columns_) / aspect : 0;
  rows_ = std::clamp(static_cast<int>(std::lround(rows)), 1, 4 * columns_);
  depth_.assign(static_cast<std::size_t>(columns_ * rows_), kOpen);
}

OcclusionBuffer::ScreenVertex OcclusionBuffer::project(const Vec4& clip) const {
  const float inv = 1.0f / clip.w;
  return {(clip.x * inv * 0.5f + 0.5f) * static_cast<float>(columns_),
          (0.5f - clip.y * inv * 0.5f) * static_cast<float>(rows_), inv};
}

void OcclusionBuffer::addTriangle(const Vec3& a, const Vec3& b, const Vec3& c) {
  if (depth_.empty()) return;
  const std::array<Vec4, 3> in{viewProj_ * Vec4(a, 1), viewProj_ * Vec4(b, 1),
                               viewProj_ * Vec4(c, 1)};
  // The part in front of the near cut: a triangle or a quad.
  std::array<Vec4, 4> kept{};
  int n = 0;
  for (int i = 0; i < 3; ++i) {
    const Vec4& p = in[static_cast<std::size_t>(i)];
    const Vec4& q = in[static_cast<std::size_t>((i + 1) % 3)];
    const bool pIn = p.w >= kNearW, qIn = q.w >= kNearW;
    if (pIn) kept[static_cast<std::size_t>(n++)] = p;
    if (pIn != qIn)
      kept[static_cast<std::size_t>(n++)] = p + (q - p) * ((kNearW - p.w) / (q.w - p.w));
  }
  if (n < 3) return;
  const ScreenVertex s0 = project(kept[0]);
  for (int i = 1; i + 1 < n; ++i)
    rasterize(s0, project(kept[static_cast<std::size_t>(i)]),
              project(kept[static_cast<std::size_t>(i + 1)]));
}

void OcclusionBuffer::rasterize(const ScreenVertex& a, const ScreenVertex& b0,
                                const ScreenVertex& c0) {
  // Edge functions in double: a face just past the near cut projects far
  // outside the buffer, where float would misjudge the cells by its edges.
  ScreenVertex b = b0, c = c0;
  double area =
      (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
  if (area < 0) {
    std::swap(b, c);
    area = -area;
  }
  if (!(area > 1e-9)) return;
  // Cell corners (whole numbers) inside the triangle's bounds.
  const auto lo = [](float u, float v, float w) { return std::min(u, std::min(v, w)); };
  const auto hi = [](float u, float v, float w) { return std::max(u, std::max(v, w)); };
  const int x0 = std::max(0, static_cast<int>(std::ceil(lo(a.x, b.x, c.x))));
  const int x1 = std::min(columns_, static_cast<int>(std::floor(hi(a.x, b.x, c.x))));
  const int y0 = std::max(0, static_cast<int>(std::ceil(lo(a.y, b.y, c.y))));
  const int y1 = std::min(rows_, static_cast<int>(std::floor(hi(a.y, b.y, c.y))));
  if (x1 <= x0 || y1 <= y0) return;

  // E_uv(p) = (v - u) x (p - u): all three are >= 0 inside. Each is linear,
  // stepped along a row; 1/w is their weighted sum.
  struct Edge {
    double dx, dy, at;  ///< Change per column and per row; value at (x0, y0).
  };
  const auto edge = [&](const ScreenVertex& u, const ScreenVertex& v) {
    const double ex = double(v.x) - u.x, ey = double(v.y) - u.y;
    return Edge{-ey, ex, ex * (y0 - double(u.y)) - ey * (x0 - double(u.x))};
  };
  const Edge ea = edge(b, c), eb = edge(c, a), ec = edge(a, b);  // weights of a, b, c
  const int nx = x1 - x0 + 1;
  corners_[0].assign(static_cast<std::size_t>(nx), -1.0f);
  corners_[1].assign(static_cast<std::size_t>(nx), -1.0f);
  for (int j = 0; j <= y1 - y0; ++j) {
    // 1/w at each corner of this row, or -1 outside the triangle.
    std::vector<float>& row = corners_[static_cast<std::size_t>(j & 1)];
    const std::vector<float>& above = corners_[static_cast<std::size_t>((j & 1) ^ 1)];
    double wa = ea.at + ea.dy * j, wb = eb.at + eb.dy * j, wc = ec.at + ec.dy * j;
    for (int i = 0; i < nx; ++i, wa += ea.dx, wb += eb.dx, wc += ec.dx)
      row[static_cast<std::size_t>(i)] =
          wa >= 0 && wb >= 0 && wc >= 0
              ? static_cast<float>((wa * a.invW + wb * b.invW + wc * c.invW) / area)
              : -1.0f;
    if (j == 0) continue;
    float* cells = depth_.data() + static_cast<std::size_t>((y0 + j - 1) * columns_ + x0);
    for (int i = 0; i + 1 < nx; ++i) {
      const auto k = static_cast<std::size_t>(i);
      const float nearest =
          std::min(std::min(row[k], row[k + 1]), std::min(above[k], above[k + 1]));
      // All four corners inside: the face covers the cell, and 1/w is least
      // (the face farthest) at one of them.
      if (nearest > 0) cells[i] = std::min(cells[i], 1.0f / nearest);
    }
  }
}

bool OcclusionBuffer::boxVisible(const Vec3& lo, const Vec3& hi) const {
  if (depth_.empty()) return true;
  float minX = kOpen, minY = kOpen, maxX = -kOpen, maxY = -kOpen, nearest = kOpen;
  for (int k = 0; k < 8; ++k) {
    const Vec3 p((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z);
    const Vec4 clip = viewProj_ * Vec4(p, 1);
    if (clip.w < kNearW) return true;  // reaches the eye
    const ScreenVertex s = project(clip);
    minX = std::min(minX, s.x);
    maxX = std::max(maxX, s.x);
    minY = std::min(minY, s.y);
    maxY = std::max(maxY, s.y);
    nearest = std::min(nearest, clip.w);
  }
  const int x0 = std::max(0, static_cast<int>(std::floor(minX)));
  const int x1 = std::min(columns_, static_cast<int>(std::ceil(maxX)));
  const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
  const int y1 = std::min(rows_, static_cast<int>(std::ceil(maxY)));
  if (x1 <= x0 || y1 <= y0) return true;  // off screen: the frustum test decides
  // A hair of slack, so a face never hides the box it lies on.
  const float behind = nearest * (1.0f - 1e-4f);
  for (int y = y0; y < y1; ++y) {
    const float* cells = depth_.data() + static_cast<std::size_t>(y * columns_);
    for (int x = x0; x < x1; ++x)
      if (cells[x] >= behind) return true;
  }
  return false;
}

int OcclusionBuffer::coveredCells() const {
  return static_cast<int>(
      std::count_if(depth_.begin(), depth_.end(), [](float d) { return d != kOpen; }));
}

}  // namespace nl
