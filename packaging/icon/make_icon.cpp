// Draws the game's icon: a brass lock plate with its keyhole lit by a lamp,
// a crescent moon and a few stars on a night-blue tile. One list of shapes
// gives both the SVG and the PNGs, so the two can never drift apart.
//
// Usage: make_icon OUT_DIR  -> OUT_DIR/nightlatch.svg, nightlatch-{64,128,256}.png

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

// The SVG text spells out 256 for its size, view box and masks, so a change here alone would alter
// only the PNG scale.
constexpr double kSize = 256;  // the drawing's own units; PNGs scale it

// Channels run from 0 to 1 and colour is not premultiplied by alpha.
struct Rgba {
  double r, g, b, a;
};

// Takes 0xRRGGBB: 0xffb347 gives r = 1, g = 179/255 and b = 71/255.
Rgba hex(unsigned v, double a = 1) {
  return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0, a};
}

// Eight bytes hold the hash, six digits and the terminator exactly, so channels must stay within 0
// to 1. Alpha is left out here; the callers write it as a separate opacity attribute.
std::string hexText(const Rgba& c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", static_cast<int>(std::lround(c.r * 255)),
                static_cast<int>(std::lround(c.g * 255)), static_cast<int>(std::lround(c.b * 255)));
  return buf;
}

Rgba mix(const Rgba& a, const Rgba& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

// A fill: plain, a vertical gradient (y0 -> y1), or a radial one (centre -> r).
struct Paint {
  enum Kind { Solid, Vertical, Radial } kind = Solid;
  Rgba from{}, to{};
  double x = 0, y0 = 0, y1 = 0, r = 0;  // radial: centre (x, y0), radius r
  // Shapes whose gradients share an id also share one SVG definition, so different gradients need
  // different ids.
  std::string id;                       // gradient id in the SVG

  // Clamping holds the end colours beyond the gradient's range, as SVG does by default, so both
  // outputs agree. For the sky, y = 128 gives (128 - 8) / 240 = 0.5, an even mix. The gradient's
  // length or radius must not be zero.
  Rgba at(double px, double py) const {
    switch (kind) {
      case Solid:
        return from;
      case Vertical:
        return mix(from, to, std::clamp((py - y0) / (y1 - y0), 0.0, 1.0));
      case Radial:
        return mix(from, to, std::clamp(std::hypot(px - x, py - y0) / r, 0.0, 1.0));
    }
    return from;
  }
};

struct Circle {
  double cx, cy, r;
  bool contains(double x, double y) const { return std::hypot(x - cx, y - cy) <= r; }
};

struct Shape {
  enum Kind { RoundRect, Disc, Polygon } kind = Disc;
  Paint paint;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0, radius = 0;  // round rect
  Circle disc{};                                      // disc
  std::vector<std::array<double, 2>> points{};        // polygon
  bool cut = false;                                   // disc with `hole` taken out
  Circle hole{};

  // Tells whether a point in drawing units is covered; rasterize asks this for each sample, so it
  // has to describe the same outline that elementOf writes.
  bool contains(double x, double y) const {
    switch (kind) {
      case RoundRect: {
        if (x < x0 || x > x1 || y < y0 || y > y1) return false;
        // The point is pulled to the nearest spot of the rectangle inset by the radius, and is
        // inside if that spot is within the radius. For the tile, (10, 10) goes to (56, 56), about
        // 65 away and over 48, so the corner is cut; (10, 128) goes to (56, 128), 46 away, and is
        // kept. The radius may not exceed half of either side.
        const double cx = std::clamp(x, x0 + radius, x1 - radius);
        const double cy = std::clamp(y, y0 + radius, y1 - radius);
        return std::hypot(x - cx, y - cy) <= radius;
      }
      case Disc:
        return disc.contains(x, y) && !(cut && hole.contains(x, y));
      case Polygon: {
        bool in = false;
        // Even-odd test: each edge crossed to the right of the point flips the answer. j starts at
        // the last point, which closes the outline; with no points the loop body never runs.
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
          const auto& a = points[i];
          const auto& b = points[j];
          // The first condition skips horizontal edges, so the division never has a zero divisor.
          // For (148, 170) in the keyhole's skirt, the right edge is crossed at about 165.5 and
          // counts, the left at about 130.5 and does not: one flip, inside.
          if ((a[1] > y) != (b[1] > y) && x < (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]) + a[0])
            in = !in;
        }
        return in;
      }
    }
    return false;
  }
};

Paint solid(unsigned rgb, double a = 1) {
  Paint p;
  p.from = hex(rgb, a);
  return p;
}

Shape roundRect(double x0, double y0, double x1, double y1, double r, Paint p) {
  Shape s{Shape::RoundRect, std::move(p)};
  s.x0 = x0, s.y0 = y0, s.x1 = x1, s.y1 = y1, s.radius = r;
  return s;
}

Shape disc(double cx, double cy, double r, Paint p) {
  Shape s{Shape::Disc, std::move(p)};
  s.disc = {cx, cy, r};
  return s;
}

Shape polygon(std::vector<std::array<double, 2>> pts, Paint p) {
  Shape s{Shape::Polygon, std::move(p)};
  s.points = std::move(pts);
  return s;
}

// The tile everything is clipped to, then the shapes painted over it in order.
struct Icon {
  Shape tile;
  std::vector<Shape> shapes;
};

Icon makeIcon() {
  Paint sky;
  sky.kind = Paint::Vertical, sky.id = "sky";
  sky.from = hex(0x1d2748), sky.to = hex(0x090c18), sky.y0 = 8, sky.y1 = 248;
  Paint glow;
  glow.kind = Paint::Radial, glow.id = "glow";
  // Both ends have the same colour and differ only in alpha, so the glow fades out without
  // shifting in hue.
  glow.from = hex(0xffb347, 0.45), glow.to = hex(0xffb347, 0), glow.x = 148, glow.y0 = 150,
  glow.r = 112;
  Paint brass;
  brass.kind = Paint::Vertical, brass.id = "brass";
  brass.from = hex(0xf2c46b), brass.to = hex(0xa8702a), brass.y0 = 68, brass.y1 = 228;

  Icon icon{roundRect(8, 8, 248, 248, 48, sky), {}};
  auto& s = icon.shapes;
  // The disc has the gradient's own centre and radius, so alpha reaches 0 just at its edge and no
  // outline shows. It goes in first so that the other shapes cover it.
  s.push_back(disc(148, 150, 112, glow));
  for (auto [x, y, r] : {std::array<double, 3>{40, 124, 3.5},
                         {66, 156, 2.5},
                         {44, 196, 3},
                         {120, 36, 2.5},
                         {214, 44, 3.5},
                         {224, 92, 2.5}})
    s.push_back(disc(x, y, r, solid(0xdfe6ff, 0.9)));
  Shape moon = disc(60, 64, 26, solid(0xf6e7b4));
  moon.cut = true;
  // The hole's centre lies 15 from the moon's. As 15 + 22 is more than 26, it breaks through the
  // rim and leaves a crescent, 26 - (22 - 15) = 19 thick at its widest.
  moon.hole = {72, 55, 22};
  s.push_back(std::move(moon));
  s.push_back(roundRect(96, 64, 200, 232, 22, solid(0x5a3a14)));  // the plate's dark rim
  // Inset by 6 on each side from the shape before it, which stays visible as a border; the order
  // of the two matters.
  s.push_back(roundRect(102, 70, 194, 226, 17, brass));
  s.push_back(disc(148, 128, 24, solid(0x0b0f1e)));
  // The top corners lie about 14 from the centre of the disc above, well within its radius of 24,
  // and the colour is the same, so the two merge into one keyhole.
  s.push_back(polygon({{136, 136}, {160, 136}, {170, 198}, {126, 198}}, solid(0x0b0f1e)));
  return icon;
}

std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// A gradient carries its alpha in its stops, so only a plain fill needs an opacity attribute.
std::string fillOf(const Shape& s) {
  const Paint& p = s.paint;
  if (p.kind != Paint::Solid) return "fill=\"url(#" + p.id + ")\"";
  std::string f = "fill=\"" + hexText(p.from) + "\"";
  if (p.from.a < 1) f += " fill-opacity=\"" + num(p.from.a) + "\"";
  return f;
}

// Coordinates are given in user space so that they mean the same as in Paint::at; SVG's default
// would measure them against each shape's bounding box.
std::string gradientOf(const Paint& p) {
  auto stop = [](double offset, const Rgba& c) {
    return "<stop offset=\"" + num(offset) + "\" stop-color=\"" + hexText(c) +
           "\" stop-opacity=\"" + num(c.a) + "\"/>";
  };
  const std::string stops = stop(0, p.from) + stop(1, p.to);
  if (p.kind == Paint::Vertical)
    return "<linearGradient id=\"" + p.id + "\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"" +
           num(p.y0) + "\" x2=\"0\" y2=\"" + num(p.y1) + "\">" + stops + "</linearGradient>";
  return "<radialGradient id=\"" + p.id + "\" gradientUnits=\"userSpaceOnUse\" cx=\"" + num(p.x) +
         "\" cy=\"" + num(p.y0) + "\" r=\"" + num(p.r) + "\">" + stops + "</radialGradient>";
}

// The index is the shape's place in the icon's list and names its mask, so it has to be the one
// svgOf used when defining that mask. The tile passes -1, which is harmless because it is not cut.
std::string elementOf(const Shape& s, int index) {
  switch (s.kind) {
    case Shape::RoundRect:
      return "<rect x=\"" + num(s.x0) + "\" y=\"" + num(s.y0) + "\" width=\"" + num(s.x1 - s.x0) +
             "\" height=\"" + num(s.y1 - s.y0) + "\" rx=\"" + num(s.radius) + "\" " + fillOf(s) +
             "/>";
    case Shape::Disc:
      return "<circle cx=\"" + num(s.disc.cx) + "\" cy=\"" + num(s.disc.cy) + "\" r=\"" +
             num(s.disc.r) + "\" " + fillOf(s) +
             (s.cut ? " mask=\"url(#cut" + std::to_string(index) + ")\"" : "") + "/>";
    case Shape::Polygon: {
      std::string pts;
      for (const auto& p : s.points) pts += (pts.empty() ? "" : " ") + num(p[0]) + "," + num(p[1]);
      return "<polygon points=\"" + pts + "\" " + fillOf(s) + "/>";
    }
  }
  return {};
}

std::string svgOf(const Icon& icon) {
  std::string defs = gradientOf(icon.tile.paint);
  std::string body;
  std::vector<std::string> seen{icon.tile.paint.id};
  for (size_t i = 0; i < icon.shapes.size(); ++i) {
    const Shape& s = icon.shapes[i];
    // Ids must be unique within an SVG document, so a gradient used by several shapes is defined
    // only once.
    if (s.paint.kind != Paint::Solid &&
        std::find(seen.begin(), seen.end(), s.paint.id) == seen.end()) {
      defs += "\n    " + gradientOf(s.paint);
      seen.push_back(s.paint.id);
    }
    // White parts of a mask show and black parts hide, so this takes the hole out of the disc as
    // Shape::contains does.
    if (s.cut)
      defs += "\n    <mask id=\"cut" + std::to_string(i) +
              "\"><rect width=\"256\" height=\"256\" fill=\"#fff\"/><circle cx=\"" +
              num(s.hole.cx) + "\" cy=\"" + num(s.hole.cy) + "\" r=\"" + num(s.hole.r) +
              "\" fill=\"#000\"/></mask>";
    body += "\n    " + elementOf(s, static_cast<int>(i));
  }
  const Shape& t = icon.tile;
  // The tile's outline is needed twice: here without a fill as the clip path, and through
  // elementOf as the painted background.
  const std::string tileRect = "<rect x=\"" + num(t.x0) + "\" y=\"" + num(t.y0) + "\" width=\"" +
                               num(t.x1 - t.x0) + "\" height=\"" + num(t.y1 - t.y0) + "\" rx=\"" +
                               num(t.radius) + "\"/>";
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
         "viewBox=\"0 0 256 256\">\n  <title>Nightlatch</title>\n  <defs>\n    " +
         defs + "\n    <clipPath id=\"tile\">" + tileRect + "</clipPath>\n  </defs>\n  " +
         elementOf(t, -1) + "\n  <g clip-path=\"url(#tile)\">" + body + "\n  </g>\n</svg>\n";
}

// Paints over a transparent pixel with "source over", supersampled n x n.
std::vector<unsigned char> rasterize(const Icon& icon, int px) {
  constexpr int n = 6;
  std::vector<unsigned char> out(static_cast<size_t>(px) * px * 4);
  const double scale = kSize / px;
  for (int y = 0; y < px; ++y) {
    for (int x = 0; x < px; ++x) {
      double r = 0, g = 0, b = 0, a = 0;  // premultiplied sum over the samples
      for (int sy = 0; sy < n; ++sy) {
        for (int sx = 0; sx < n; ++sx) {
          // Samples sit at the centres of a 6 x 6 grid in the pixel, converted to drawing units.
          // At 64 px the scale is 4, so the first sample is at 0.5 / 6 * 4, about 0.33.
          const double ux = (x + (sx + 0.5) / n) * scale;
          const double uy = (y + (sy + 0.5) / n) * scale;
          // Samples off the tile add neither colour nor coverage, which matches the clip path in
          // the SVG.
          if (!icon.tile.contains(ux, uy)) continue;
          Rgba c = icon.tile.paint.at(ux, uy);
          for (const Shape& s : icon.shapes) {
            if (!s.contains(ux, uy)) continue;
            const Rgba f = s.paint.at(ux, uy);
            // The result is opaque because the sky beneath is opaque. A star with alpha 0.9 gives
            // nine tenths of its own colour and one tenth of what lies below.
            c = {f.r * f.a + c.r * (1 - f.a), f.g * f.a + c.g * (1 - f.a),
                 f.b * f.a + c.b * (1 - f.a), 1};
          }
          r += c.r, g += c.g, b += c.b, a += 1;
        }
      }
      unsigned char* p = &out[(static_cast<size_t>(y) * px + x) * 4];
      const double alpha = a / (n * n);
      // PNG stores colour unmultiplied, so the sum is divided by the samples covered, not by all
      // 36. With 18 covered, the edge pixel keeps its full colour and gets alpha 128. A pixel with
      // none would divide by zero, hence the test.
      p[0] = static_cast<unsigned char>(std::lround(a > 0 ? r / a * 255 : 0));
      p[1] = static_cast<unsigned char>(std::lround(a > 0 ? g / a * 255 : 0));
      p[2] = static_cast<unsigned char>(std::lround(a > 0 ? b / a * 255 : 0));
      p[3] = static_cast<unsigned char>(std::lround(alpha * 255));
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icon OUT_DIR\n");
    return 1;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  // The error code is not examined here; if the directory is missing, opening the SVG fails and is
  // reported below.
  std::filesystem::create_directories(dir, ec);
  const Icon icon = makeIcon();
  {
    std::ofstream svg(dir / "nightlatch.svg");
    svg << svgOf(icon);
    // This also catches a failed open, since writing to such a stream leaves it in its failed
    // state.
    if (!svg) {
      std::fprintf(stderr, "make_icon: cannot write %s\n", (dir / "nightlatch.svg").c_str());
      return 1;
    }
  }
  for (int px : {64, 128, 256}) {
    const auto file = dir / ("nightlatch-" + std::to_string(px) + ".png");
    const auto pixels = rasterize(icon, px);
    // Rows are packed without padding, so the stride is four bytes times the width. The call
    // returns 0 on failure.
    if (!stbi_write_png(file.c_str(), px, px, 4, pixels.data(), px * 4)) {
      std::fprintf(stderr, "make_icon: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
