// The parts of rendering that need no GL: meshes, names, timings, text
// decoding, camera geometry, the occlusion buffer and the adaptive 3D scale.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/asset.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/frame_stats.h"
#include "platform/render/mesh.h"
#include "platform/render/occlusion_buffer.h"
#include "platform/render/render_scale_control.h"
#include "platform/render/render_texture.h"
#include "platform/render/ui_pass.h"

namespace nl {
namespace {

// Each case breaks one rule, and the error must contain the given text, so a mesh refused for
// another reason fails the test. An empty normal or colour stream counts as absent: the short
// colours are reported although that mesh has no normals either.
TEST(MeshTest, RejectsBrokenStreamsWithAReason) {
  struct Case {
    const char* what;
    MeshData data;
    const char* mentions;
  };
  const Vec3 p(0);
  // With three positions the last valid index is 2, so {0, 1, 3} is one past it. Without indices
  // the positions themselves are taken in threes, which is why four of them fail.
  const Case cases[] = {
      {"empty", {}, "no positions"},
      {"normals short", {{p, p, p}, {Vec3(0, 1, 0)}, {}, {}, {}}, "1 normals for 3"},
      {"colours short", {{p, p, p}, {}, {Color(1)}, {}, {}}, "1 colours for 3"},
      {"not triangles", {{p, p, p, p}, {}, {}, {}, {}}, "not a multiple of 3"},
      {"index past end", {{p, p, p}, {}, {}, {}, {0, 1, 3}}, "past the last"},
      {"index count", {{p, p, p}, {}, {}, {}, {0, 1}}, "not a multiple of 3"},
  };
  for (const Case& c : cases) {
    const Mesh::Result r = Mesh::create(c.data);
    EXPECT_EQ(r.mesh, nullptr) << c.what;
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << c.what << ": " << r.error;
  }
}

TEST(MeshTest, FlatNormalsFaceTheSeenSide) {
  // cross(b - a, c - a) = +Y: the triangle is seen from above.
  MeshData d;
  // b - a = (0, 0, 1) and c - a = (1, 0, 0), whose cross product is exactly (0, 1, 0), so the
  // normals can be compared without a tolerance. The fourth vertex is used by no index and must
  // not reach the mesh.
  d.positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {5, 5, 5}};
  d.indices = {0, 1, 2};
  // No normals are given, which is what asks for flat shading. Corner 1 is green, so a mix-up
  // while the corners are copied out would show.
  d.colors = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(1)};
  const Mesh::Result r = Mesh::create(d);
  ASSERT_TRUE(r.mesh) << r.error;
  ASSERT_EQ(r.mesh->positions().size(), 3u) << "unused vertices are dropped with flat shading";
  for (const Vec3& n : r.mesh->normals()) EXPECT_EQ(n, Vec3(0, 1, 0));
  EXPECT_EQ(r.mesh->colors()[1], Color(0, 1, 0, 1)) << "colours follow their corners";
}

TEST(MeshTest, PrimitivesAreClosedAndFaceOutwards) {
  struct Case {
    PrimitiveShape shape;
    Vec3 size;
  };
  const Case cases[] = {{PrimitiveShape::Box, {1, 1, 1}},
                        {PrimitiveShape::Sphere, {1, 1, 1}},
                        {PrimitiveShape::Capsule, {1, 2, 1}},
                        {PrimitiveShape::Cylinder, {1, 2, 1}}};
  for (const Case& c : cases) {
    const Mesh& m = *Mesh::primitive(c.shape);
    // Full extents, not half: the capsule and the cylinder are twice as tall as they are wide.
    const Vec3 size = m.boundsMax() - m.boundsMin();
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(size[k], c.size[k], 1e-4) << static_cast<int>(c.shape);
    // Every face of a convex shape about the origin points away from it, and
    // the faces' area-weighted normals cancel out when the shape is closed.
    Vec3 sum(0);
    for (std::size_t i = 0; i < m.indices().size(); i += 3) {
      const Vec3& a = m.positions()[m.indices()[i]];
      const Vec3& b = m.positions()[m.indices()[i + 1]];
      const Vec3& e = m.positions()[m.indices()[i + 2]];
      // Left unnormalised on purpose: its length is twice the triangle's area, the weight the
      // closing sum needs.
      const Vec3 n = glm::cross(b - a, e - a);
      // a + b + e is three times the face's centre. Only the sign matters, so the division is left
      // out.
      EXPECT_GT(glm::dot(n, a + b + e), 0) << "inward face on shape " << static_cast<int>(c.shape);
      sum += n;
    }
    EXPECT_NEAR(glm::length(sum), 0, 1e-3) << "open shape " << static_cast<int>(c.shape);
  }
  // Quad and plane are single open sheets and would fail the closed-shape sum above, so just the
  // side they face is checked.
  const Mesh& quad = *Mesh::primitive(PrimitiveShape::Quad);
  EXPECT_EQ(quad.normals()[0], Vec3(0, 0, -1)) << "a quad faces a camera looking along +Z";
  EXPECT_EQ(Mesh::primitive(PrimitiveShape::Plane)->normals()[0], Vec3(0, 1, 0));
}

TEST(MeshTest, AppendBoxBuildsFurnitureFromParts) {
  MeshData d;
  // appendBox takes a centre and a full size: this box spans y 0 to 1 and the next one y 1 to 2 at
  // half the width. Both go into the same MeshData, so the second box's indices must start after
  // the first one's vertices.
  appendBox(d, {0, 0.5f, 0}, {1, 1, 1}, Color(1, 0, 0, 1));
  appendBox(d, {0, 1.5f, 0}, {0.5f, 1, 0.5f}, Color(0, 0, 1, 1));
  const Mesh::Result r = Mesh::create(d);
  ASSERT_TRUE(r.mesh) << r.error;
  // Twelve triangles a box; the faces that touch at y = 1 are kept, not merged away.
  EXPECT_EQ(r.mesh->triangleCount(), 24u);
  EXPECT_EQ(r.mesh->boundsMin(), Vec3(-0.5f, 0, -0.5f));
  EXPECT_EQ(r.mesh->boundsMax(), Vec3(0.5f, 2, 0.5f));
}

TEST(RenderTextureTest, AssetNamesGiveSizes) {
  AssetLibrary assets;
  // Must come before the loads below, which ask the library for this kind by name.
  RenderTexture::registerAssetKind(assets);
  struct Case {
    const char* name;
    int w, h;  // 0: an error is expected
  };
  // A name may end in @WIDTHxHEIGHT, and without that part the size is 512 x 512. The bad ones
  // lack a height, have a zero width, ask for too large a width, or carry a stray letter after the
  // number.
  const Case cases[] = {{"minimap", 512, 512}, {"map@256x128", 256, 128}, {"bad@256", 0, 0},
                        {"bad@0x10", 0, 0},    {"bad@99999x4", 0, 0},     {"bad@12x4z", 0, 0}};
  for (const Case& c : cases) {
    const AssetResult r = assets.load(RenderTexture::kAssetKind, c.name);
    if (c.w == 0) {
      EXPECT_EQ(r.asset, nullptr) << c.name;
      EXPECT_NE(r.error.find(c.name), std::string::npos) << r.error;
      continue;
    }
    auto t = std::dynamic_pointer_cast<RenderTexture>(r.asset);
    ASSERT_TRUE(t) << c.name << ": " << r.error;
    EXPECT_EQ(t->width(), c.w);
    EXPECT_EQ(t->height(), c.h);
  }
  // Sharing by name is what lets a camera and an image that name the same texture meet on one
  // object.
  EXPECT_EQ(assets.load(RenderTexture::kAssetKind, "minimap").asset,
            assets.load(RenderTexture::kAssetKind, "minimap").asset)
      << "one name, one shared texture";
}

TEST(FrameStatsTest, PercentilesOverKeptSamplesAndTotalsOverAll) {
  // The capacity is 10 samples, yet the frame count and the mean go on over everything added since
  // the last reset.
  FrameStats s(10);
  for (int i = 1; i <= 20; ++i) s.add(i);  // keeps 11..20
  const FrameStats::Summary m = s.summary();
  EXPECT_EQ(m.frames, 20);
  // 210 / 20 = 10.5 over all the samples; the ten kept ones alone would give 15.5.
  EXPECT_DOUBLE_EQ(m.meanMs, 10.5);
  EXPECT_DOUBLE_EQ(m.maxMs, 20);
  // The percentiles are real samples, not values in between: of 11 to 20 the 5th is 15, and for
  // 95% the rank 9.5 rounds up to the 10th, 20.
  EXPECT_DOUBLE_EQ(m.p50Ms, 15);
  EXPECT_DOUBLE_EQ(m.p95Ms, 20);
  EXPECT_DOUBLE_EQ(m.lastMs, 20);
  s.reset();
  EXPECT_EQ(s.summary().frames, 0);
}

// Drawing starts at the last layer that hides the whole window; anything
// that lets a pixel of what is below show through is no cover.
// Feeds `frames` frames whose work follows `cost(scale, frame)`.
struct Drive {
  std::vector<int> changedAt;  ///< Frames at which the scale changed.
  double msToLastChange = 0;   ///< The frames' time up to the last change.
};
// Closes the loop between scale and load. The cost is asked at the current scale before the frame
// is added, so a change made by frame f is first felt in frame f + 1. The time of the frame that
// caused a change is included in msToLastChange.
template <class Cost>
Drive drive(RenderScaleControl& control, int frames, Cost cost) {
  Drive d;
  double ms = 0;
  for (int f = 0; f < frames; ++f) {
    const double work = cost(control.scale(), f);
    ms += work;
    if (control.addFrame(work)) {
      d.changedAt.push_back(f);
      d.msToLastChange = ms;
    }
  }
  return d;
}

TEST(RenderScaleControlTest, SettlesWithinTwoSecondsOnTheLargestScaleInBudget) {
  struct Case {
    const char* house;
    double fixedMs;   ///< Vertex stage, UI, swap.
    double pixelsMs;  ///< Shading the whole window at scale 1.
    float settlesAt;
  };
  // The control starts at 0.5. The heavy house costs 6 + 60 * 0.25 = 21 ms there, 16.6 ms at 0.42
  // and 13.35 ms at 0.35, where it comes to rest. The hopeless one still needs 24.9 ms at 0.35 but
  // has no lower scale to go to.
  const Case cases[] = {
      {"heavy: over budget even at half", 6, 60, 0.35f},
      {"a little over at half", 5, 48, 0.42f},
      {"in budget at half", 4, 36, 0.5f},
      {"light: climbs to full", 2, 7, 1.0f},
      {"hopeless: stays on the floor", 20, 40, 0.35f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.house);
    RenderScaleControl control;
    const Drive d =
        drive(control, 3000, [&](float s, int) { return c.fixedMs + c.pixelsMs * s * s; });
    EXPECT_FLOAT_EQ(control.scale(), c.settlesAt);
    // Simulated time, summed from the costs, so the speed of the machine running the test plays no
    // part.
    EXPECT_LE(d.msToLastChange, 2000.0);
    for (std::size_t i = 1; i < d.changedAt.size(); ++i)
      EXPECT_GE(d.changedAt[i] - d.changedAt[i - 1], 30) << "two changes within one window";
  }
}

TEST(RenderScaleControlTest, AStepUpThatRunsOverIsTriedEverMoreRarely) {
  // Far cheaper at 0.5 than at 0.6 (a cliff pixels alone would not make): each
  // step up goes over budget and comes back.
  RenderScaleControl control;
  const auto cost = [](float s, int) { return s > 0.55f ? 17.0 : 8.0; };
  // If the scale fell back at frame 100 and was tried again at 300, and fell back at 330, the next
  // try must come after frame 730: each wait is more than double the one before.
  const std::vector<int> changes = drive(control, 20000, cost).changedAt;
  ASSERT_GE(changes.size(), 4u);
  EXPECT_LE(changes.size(), 8u) << "it swings between two scales";
  // Even entries are steps up, odd ones the steps back down.
  for (std::size_t i = 4; i < changes.size(); i += 2)
    EXPECT_GT(changes[i] - changes[i - 1], 2 * (changes[i - 2] - changes[i - 3]))
        << "the wait before the next try must grow";
}

TEST(RenderScaleControlTest, LoadsStallsAndSpikesDoNotMoveIt) {
  RenderScaleControl control;
  // Under budget at half and too dear for a step up; every 10th frame a
  // 40 ms spike, every 100th a 300 ms stall (a load, a dragged window).
  const auto cost = [](float, int f) { return f % 100 == 0 ? 300.0 : f % 10 == 0 ? 40.0 : 12.0; };
  // A plain mean would be misled: 100 frames hold one of 300 ms, nine of 40 and ninety of 12, or
  // 17.4 ms on average. That is more than the 17 ms at half scale that brings the scale down in
  // the settling test.
  EXPECT_TRUE(drive(control, 2000, cost).changedAt.empty());
  EXPECT_FLOAT_EQ(control.scale(), 0.5f);
  // Nonsense times (a clock that stepped back) count for nothing either.
  for (int f = 0; f < 200; ++f) EXPECT_FALSE(control.addFrame(f % 2 ? -5.0 : std::nan("")));
  EXPECT_FLOAT_EQ(control.scale(), 0.5f);
}

TEST(RenderScaleControlTest, KeepsWithinItsBounds) {
  RenderScaleControl::Settings s;
  s.lowest = 0.42f;
  s.highest = 0.71f;
  s.start = 0.9f;  // snapped into the bounds
  RenderScaleControl control(s);
  EXPECT_FLOAT_EQ(control.scale(), 0.71f);
  // The cost ignores the scale, so nothing the control does helps and it must stop at its lower
  // bound; the 1 ms load below does the same for the upper one.
  drive(control, 2000, [](float, int) { return 50.0; });
  EXPECT_FLOAT_EQ(control.scale(), 0.42f);
  control.restart();
  drive(control, 2000, [](float, int) { return 1.0; });
  EXPECT_FLOAT_EQ(control.scale(), 0.71f);
}

// Each list holds a full opaque box at index 0, a text at 1 and the layer under test at 2. The
// answer is 2 when the layer covers and falls back to 0 when it does not, so a wrongly accepted
// layer would hide what lies below it.
TEST(UiCoverTest, OnlyAnOpaqueSquareUnclippedFullWindowLayerCovers) {
  const UiRect full{0, 0, 1280, 720};
  struct Case {
    const char* what;
    UiCommand layer;
    bool covers;
  };
  UiImage plain;
  // Right and bottom edges at 1296 and 736, past the window on all four sides.
  plain.rect = {-4, -4, 1300, 740};
  plain.color = Color(0, 0, 0, 1);
  UiImage faded;
  faded.rect = full;
  faded.fill = UiFillMethod::Horizontal;
  faded.fillAmount = 0.5f;
  // The fill is opaque, but the 2 pixel border at half alpha lets the edge show through.
  UiBox bordered{full, Color(0, 0, 0, 1), 0, 2, Color(1, 1, 1, 0.5f)};
  UiImage picture;  // a camera's picture (a menu's backdrop): opaque once drawn
  picture.rect = full;
  picture.texture = std::make_shared<RenderTexture>(64, 36);
  UiImage dimmedPicture = picture;
  dimmedPicture.color = Color(1, 1, 1, 0.8f);
  const Case cases[] = {
      {"camera picture", picture, true},
      {"see-through camera picture", dimmedPicture, false},
      {"opaque box", UiBox{full, Color(0.1f, 0.1f, 0.1f, 1)}, true},
      {"opaque image beyond the edges", plain, true},
      {"see-through", UiBox{full, Color(0, 0, 0, 0.92f)}, false},
      {"rounded corners", UiBox{full, Color(0, 0, 0, 1), 12}, false},
      {"a pixel short", UiBox{{0, 0, 1279, 720}, Color(0, 0, 0, 1)}, false},
      {"half filled", faded, false},
      {"see-through border", bordered, false},
  };
  for (const Case& c : cases) {
    UiDrawList list;
    list.box({0, 0, 1280, 720}, Color(0.2f, 0.2f, 0.2f, 1));  // a window further down
    list.text("under", 10, 10, 20, Color(1));
    if (const auto* b = std::get_if<UiBox>(&c.layer)) list.box(*b);
    if (const auto* i = std::get_if<UiImage>(&c.layer)) list.image(*i);
    EXPECT_EQ(list.lastOpaqueCover(1280, 720),
              c.covers ? std::optional<std::size_t>(2) : std::optional<std::size_t>(0))
        << c.what;
  }
  // No opaque box lies beneath this time, so the result is empty rather than an index. The clip is
  // popped before the question is asked: it must stay with the box drawn under it.
  UiDrawList clipped;
  clipped.pushClip({0, 0, 640, 720});
  clipped.box(full, Color(0, 0, 0, 1));
  clipped.popClip();
  EXPECT_FALSE(clipped.lastOpaqueCover(1280, 720)) << "a clipped layer shows only part";
}

// An eye at the origin looking along +Z; rectangles as two triangles.
class OcclusionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // begin() sets the view and has to come before any triangle. The matrix is left-handed, which
    // makes +Z the way ahead.
    buffer.begin(glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.05f, 60.0f),
                 16.0f / 9.0f);
  }
  // The corners go round the edge in order; both triangles share the diagonal from a to c, so a
  // crossed order would leave a gap.
  void addRect(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
    buffer.addTriangle(a, b, c);
    buffer.addTriangle(a, c, d);
  }
  // A wall across the view at z = 5 with a doorway from x -0.5 to 0.5.
  void addWallWithDoorway() {
    // At z = 5 the view reaches 5 * tan(30°) = 2.9 up and 5.1 sideways, so the wall's 20 units run
    // well past it and the doorway is the one opening.
    addRect({-20, -20, 5}, {-20, 20, 5}, {-0.5f, 20, 5}, {-0.5f, -20, 5});
    addRect({0.5f, -20, 5}, {0.5f, 20, 5}, {20, 20, 5}, {20, -20, 5});
  }
  OcclusionBuffer buffer;
};

TEST_F(OcclusionTest, HidesOnlyWhatIsWhollyBehindAFace) {
  addWallWithDoorway();
  struct Case {
    const char* what;
    Vec3 lo, hi;
    bool visible;
  };
  // Seen from the eye, the doorway's edge at x = 0.5, z = 5 falls on x = 0.8 at z = 8. A box from
  // 0.3 to 0.9 there is thus partly in sight and counts as visible. A box at the wall's own depth
  // is visible too, and so is one around the eye, which has no proper outline on the screen.
  const Case cases[] = {
      {"behind the wall", {3, 0, 8}, {4, 1, 9}, false},
      {"far behind, low", {-10, -3, 30}, {-6, -2, 31}, false},
      {"through the doorway", {-0.2f, 0, 8}, {0.2f, 1, 9}, true},
      {"half behind the doorway's edge", {0.3f, 0, 8}, {0.9f, 1, 9}, true},
      {"in front of the wall", {3, 0, 2}, {4, 1, 3}, true},
      {"through the wall's plane", {3, 0, 4.5f}, {4, 1, 5.5f}, true},
      {"lying on the wall", {3, 0, 5}, {4, 1, 5}, true},
      {"round the eye", {-1, -1, -1}, {1, 1, 1}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(buffer.boxVisible(c.lo, c.hi), c.visible) << c.what;
}

TEST_F(OcclusionTest, AFaceReachingBehindTheEyeStillHides) {
  // A side wall at x = 1 from behind the eye to far ahead.
  addRect({1, -20, -5}, {1, 20, -5}, {1, 20, 20}, {1, -20, 20});
  // Hidden by the wall on the right; the box below lies to the left, where nothing stands in the
  // way.
  EXPECT_FALSE(buffer.boxVisible({3, 0, 6}, {4, 1, 7}));
  EXPECT_TRUE(buffer.boxVisible({-4, 0, 6}, {-3, 1, 7}));
  EXPECT_GT(buffer.coveredCells(), 0);
}

TEST_F(OcclusionTest, NothingIsHiddenWhenDisabledOrEmpty) {
  // The same box that the wall hides in the case list above, asked for before there is any wall.
  EXPECT_TRUE(buffer.boxVisible({3, 0, 8}, {4, 1, 9}));
  addWallWithDoorway();
  buffer.disable();
  // Added after disable(), so it must be ignored: the covered count below stays at 0.
  buffer.addTriangle({-20, -20, 5}, {-20, 20, 5}, {20, 20, 5});
  EXPECT_TRUE(buffer.boxVisible({3, 0, 8}, {4, 1, 9}));
  EXPECT_EQ(buffer.coveredCells(), 0);
}

TEST(Utf8Test, DecodesEveryScriptAndReplacesBadBytes) {
  EXPECT_EQ(decodeUtf8("Aé Жλ€"), (std::u32string{U'A', 0xe9, U' ', 0x416, 0x3bb, 0x20ac}));
  // The literal is split because b is a hexadecimal digit and would otherwise be read as part of
  // the escape.
  EXPECT_EQ(decodeUtf8("a\xff"
                       "b"),
            (std::u32string{U'a', 0xfffd, U'b'}));
  EXPECT_EQ(decodeUtf8("\xd0"), (std::u32string{0xfffd})) << "cut off at the end";
  // The first two bytes of a three-byte character, then a plain letter: each stray byte gives one
  // replacement, and the z is not swallowed as the missing third.
  EXPECT_EQ(decodeUtf8("\xe2\x82z"), (std::u32string{0xfffd, 0xfffd, U'z'}));
}

struct CameraTest : ::testing::Test {
  Engine engine;
  Scene* scene = nullptr;
  void SetUp() override {
    // The engine owns the scene; the raw pointer is fetched afterwards and is good while that
    // scene stays active.
    engine.scenes().replaceActive(std::make_unique<Scene>("cams", -1, engine.services()));
    scene = engine.scenes().activeScene();
  }
  Camera& camera(const char* name, float depth) {
    auto& c = scene->createObject(name).addComponent<Camera>();
    c.depth = depth;
    return c;
  }
};

TEST_F(CameraTest, HighestDepthOnAShownObjectTakesTheMainView) {
  Camera& player = camera("Player", 0);
  Camera& hiding = camera("HidingCam", 5);
  hiding.gameObject().setActive(false);
  // Has the highest depth of the three on purpose: its target texture, not its depth, must keep it
  // out of the main view.
  Camera& minimap = camera("Minimap", 9);
  minimap.targetTexture = std::make_shared<RenderTexture>(64, 64);
  EXPECT_EQ(Camera::main(engine.scenes()), &player) << "a render-texture camera never takes over";
  hiding.gameObject().setActive(true);
  EXPECT_EQ(Camera::main(engine.scenes()), &hiding);
  // Switches off the component while its object stays shown, the second way a camera can drop out.
  hiding.setEnabled(false);
  EXPECT_EQ(Camera::main(engine.scenes()), &player);
}

TEST_F(CameraTest, ViewportRaysLeaveThroughTheLens) {
  Camera& c = camera("Eye", 0);
  c.transform().setPosition({1, 2, 3});
  c.transform().setEulerAngles({0, 90, 0});  // looking along +X
  const Camera::Ray centre = c.viewportPointToRay({0.5f, 0.5f}, 16.0f / 9.0f);
  EXPECT_NEAR(glm::distance(centre.direction, Vec3(1, 0, 0)), 0, 1e-4);
  // Rays start on the near plane rather than at the eye, hence the distance of nearClip.
  EXPECT_NEAR(glm::distance(centre.origin, Vec3(1, 2, 3)), c.nearClip, 1e-3);
  const Camera::Ray top = c.viewportPointToRay({0.5f, 1}, 16.0f / 9.0f);
  // The field of view is the vertical one, so the top edge of the view lies half of it from the
  // centre.
  EXPECT_NEAR(angleBetween(top.direction, centre.direction), c.fieldOfView / 2, 0.05);
  EXPECT_GT(top.direction.y, 0) << "viewport y grows upwards";
  const Camera::Ray right = c.viewportPointToRay({1, 0.5f}, 1);
  EXPECT_LT(right.direction.z, 0) << "+X forward: the right of the view is -Z";
}

}  // namespace
}  // namespace nl
