/*
 * Fills a scene with a fixed, furnished room and reports how many mesh boxes and lamps it made.
 * Every mesh goes through one helper that creates the object, sets its look and counts it;
 * furniture methods call that helper with offsets from a base point, so a piece moves as a whole.
 * Sizes and colours that vary come from one pseudo-random sequence restarted for each build, so
 * the order of the draws is part of the result. The camera is added last and its pointer returned
 * with the counts.
 */
#include "sample_room.h"

#include <cstdint>
#include <string>

#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"

namespace nl::testing {

namespace {

struct Builder {
  Scene& scene;
  SampleRoom room;
  std::uint32_t seed = 12345;

  // Steps a 32-bit generator whose unsigned overflow wraps by design, then keeps the top 24 bits,
  // which a float holds exactly, so the result is at least 0 and below 1. The first call gives
  // 342300 / 16777216, about 0.02. An added or removed call shifts all later values, changing
  // books and crates.
  float random() {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  }

  // `pos` is the centre, not the base: the floor at y -0.05 with height 0.1 has its top at 0.
  MeshRenderer& box(const std::string& name, Vec3 pos, Vec3 size, Color color,
                    const char* pattern = "none", bool isStatic = true, const char* shape = "box") {
    GameObject& o = scene.createObject(name);
    o.transform().setPosition(pos);
    o.transform().setLocalScale(size);
    auto& r = o.addComponent<MeshRenderer>();
    r.shape = shape;
    r.color = color;
    r.pattern = pattern;
    r.isStatic = isStatic;
    ++room.boxes;
    return r;
  }

  void lamp(Vec3 base, float height, Color shade, float intensity) {
    const Color metal{0.55f, 0.52f, 0.48f, 1};
    box("LampPole", base + Vec3(0, height * 0.5f, 0), Vec3(0.04f, height, 0.04f), metal, "metal");
    box("LampFoot", base + Vec3(0, 0.02f, 0), Vec3(0.3f, 0.04f, 0.3f), metal, "metal");
    auto& s = box("LampShade", base + Vec3(0, height, 0), Vec3(0.36f, 0.14f, 0.36f), shade,
                  "fabric", true, "cylinder");
    // The glow follows the shade's colour, without its alpha; the light itself is a separate
    // object just below the shade's centre.
    s.emissive = Vec3(shade) * 0.9f;
    GameObject& l = scene.createObject("Lamp");
    l.transform().setPosition(base + Vec3(0, height - 0.05f, 0));
    auto& light = l.addComponent<Light>();
    light.intensity = intensity;
    light.range = 5.5f;
    ++room.lamps;
  }

  void table(Vec3 at) {
    const Color wood{0.36f, 0.22f, 0.12f, 1};
    box("TableTop", at + Vec3(0, 0.75f, 0), Vec3(1.4f, 0.06f, 0.8f), wood, "wood");
    // Legs 0.72 tall centred at 0.36 run from the floor to the underside of the top (0.75 - 0.03).
    for (float x : {-0.62f, 0.62f})
      for (float z : {-0.32f, 0.32f})
        box("TableLeg", at + Vec3(x, 0.36f, z), Vec3(0.06f, 0.72f, 0.06f), wood, "wood");
    for (float x : {-0.4f, 0.4f})
      for (float side : {-1.0f, 1.0f}) chair(at + Vec3(x, 0, side * 0.6f), side);
  }

  void chair(Vec3 at, float facing) {
    const Color wood{0.42f, 0.27f, 0.15f, 1};
    box("ChairSeat", at + Vec3(0, 0.45f, 0), Vec3(0.42f, 0.05f, 0.42f), wood, "wood");
    // `facing` is the side of the table the chair is on, so its back is always turned away from
    // the table.
    box("ChairBack", at + Vec3(0, 0.72f, 0.19f * facing), Vec3(0.42f, 0.5f, 0.04f), wood, "wood");
    for (float x : {-0.18f, 0.18f})
      for (float z : {-0.18f, 0.18f})
        box("ChairLeg", at + Vec3(x, 0.22f, z), Vec3(0.04f, 0.44f, 0.04f), wood);
  }

  void bookcase(Vec3 at) {
    const Color wood{0.30f, 0.19f, 0.11f, 1};
    box("CaseBack", at + Vec3(0, 1, 0.14f), Vec3(1.6f, 2, 0.03f), wood, "wood");
    for (float x : {-0.79f, 0.79f}) box("CaseSide", at + Vec3(x, 1, 0), Vec3(0.03f, 2, 0.3f), wood);
    for (int shelf = 0; shelf < 5; ++shelf) {
      const float y = 0.05f + 0.45f * static_cast<float>(shelf);
      box("Shelf", at + Vec3(0, y, 0), Vec3(1.56f, 0.03f, 0.28f), wood, "wood");
      // The fifth board, at y 1.85, closes the case and carries no books.
      if (shelf == 4) break;
      float x = -0.74f;
      // A book starts below 0.7 and is under 0.06 wide, so the last one ends before 0.76, inside
      // the side panel's inner face at 0.775.
      while (x < 0.7f) {
        const float w = 0.03f + 0.03f * random();
        const float h = 0.22f + 0.14f * random();
        const Color c{0.2f + 0.5f * random(), 0.12f + 0.3f * random(), 0.1f + 0.3f * random(), 1};
        // Adding 0.015, half a board's thickness, stands the book on the shelf; at under 0.36 tall
        // it fits the 0.42 gap.
        box("Book", at + Vec3(x + w * 0.5f, y + 0.015f + h * 0.5f, 0), Vec3(w, h, 0.2f), c);
        x += w + 0.004f;
      }
    }
  }

  void bed(Vec3 at) {
    const Color wood{0.33f, 0.2f, 0.12f, 1};
    box("BedFrame", at + Vec3(0, 0.2f, 0), Vec3(1.5f, 0.3f, 2.1f), wood, "wood");
    box("BedHead", at + Vec3(0, 0.55f, 1.03f), Vec3(1.5f, 0.9f, 0.06f), wood, "wood");
    box("Mattress", at + Vec3(0, 0.42f, 0), Vec3(1.42f, 0.16f, 2.0f), {0.85f, 0.82f, 0.75f, 1},
        "fabric");
    // Wider than the mattress and sunk 0.01 into it, so no faces coincide.
    box("Blanket", at + Vec3(0, 0.51f, -0.25f), Vec3(1.46f, 0.04f, 1.4f), {0.2f, 0.27f, 0.5f, 1},
        "fabric");
    box("Pillow", at + Vec3(0, 0.55f, 0.75f), Vec3(0.9f, 0.1f, 0.35f), {0.9f, 0.88f, 0.84f, 1},
        "fabric");
  }
};

}  // namespace

SampleRoom buildSampleRoom(Scene& scene, int crates) {
  Builder b{scene, {}};
  const Color paper{0.55f, 0.47f, 0.38f, 1};
  b.box("Floor", {0, -0.05f, 0}, {8, 0.1f, 7}, {0.5f, 0.32f, 0.18f, 1}, "wood");
  b.box("Ceiling", {0, 2.85f, 0}, {8, 0.1f, 7}, {0.62f, 0.6f, 0.56f, 1});
  b.box("WallBack", {0, 1.4f, 3.55f}, {8, 2.8f, 0.1f}, paper, "wallpaper");
  b.box("WallFront", {0, 1.4f, -3.55f}, {8, 2.8f, 0.1f}, paper, "wallpaper");
  b.box("WallLeft", {-4.05f, 1.4f, 0}, {0.1f, 2.8f, 7}, paper, "wallpaper");
  b.box("WallRight", {4.05f, 1.4f, 0}, {0.1f, 2.8f, 7}, paper, "wallpaper");
  b.box("Skirting", {0, 0.06f, 3.48f}, {8, 0.12f, 0.04f}, {0.25f, 0.16f, 0.1f, 1}, "wood");
  b.box("Rug", {0.3f, 0.01f, 0.6f}, {3, 0.02f, 2.2f}, {0.55f, 0.14f, 0.1f, 1}, "fabric");
  b.box("KitchenFloor", {-2.9f, 0.005f, -1.5f}, {2.2f, 0.01f, 3.5f}, {0.8f, 0.8f, 0.76f, 1},
        "tiles");
  b.box("Counter", {-3.65f, 0.45f, -1.5f}, {0.7f, 0.9f, 2.6f}, {0.6f, 0.62f, 0.64f, 1}, "metal");
  b.box("Door", {2.6f, 1.0f, 3.47f}, {0.9f, 2.0f, 0.06f}, {0.35f, 0.2f, 0.1f, 1}, "wood");
  // Not static, like the vase and the figure, so the room holds both kinds of mesh.
  b.box("Knob", {2.25f, 1.0f, 3.42f}, {0.06f, 0.06f, 0.06f}, {0.8f, 0.7f, 0.3f, 1}, "metal", false,
        "sphere");
  auto& pane = b.box("Window", {-1.6f, 1.6f, 3.48f}, {1.3f, 1.0f, 0.02f},
                     {0.6f, 0.75f, 0.85f, 0.3f}, "glass");
  pane.doubleSided = true;
  b.table({0.3f, 0, 0.6f});
  b.bookcase({-2.6f, 0, 3.3f});
  b.bed({2.8f, 0, 1.9f});
  for (int i = 0; i < crates; ++i) {
    const float s = 0.25f + 0.2f * b.random();
    // Crates fill layers of 4 by 4 cells, 0.45 apart. Crate 21 gets x 2.85, z -2.65 and layer 1.
    // Sides stay below 0.45, so neighbours never overlap, and up to 96 crates fit under the
    // ceiling.
    const float x = 3.3f - 0.45f * static_cast<float>(i % 4);
    const float z = -3.1f + 0.45f * static_cast<float>((i / 4) % 4);
    const float y = s * 0.5f + 0.45f * static_cast<float>(i / 16);
    b.box("Crate", {x, y, z}, {s, s, s}, {0.5f + 0.1f * b.random(), 0.38f, 0.22f, 1}, "wood");
  }
  b.box("Vase", {0.3f, 0.9f, 0.6f}, {0.16f, 0.12f, 0.16f}, {0.25f, 0.45f, 0.6f, 1}, "none", false,
        "cylinder");
  b.box("Figure", {1.4f, 0.9f, 2.5f}, {0.5f, 0.9f, 0.5f}, {0.3f, 0.33f, 0.3f, 1}, "fabric", false,
        "capsule");

  const Color warm{1.0f, 0.75f, 0.45f, 1};
  b.lamp({-1.2f, 0, 2.8f}, 1.6f, warm, 1.8f);
  b.lamp({1.8f, 0, 0.3f}, 1.5f, {1.0f, 0.66f, 0.38f, 1}, 1.4f);
  // Base 0.9 is the counter's top; the lamp at 0.78 stands on the table.
  b.lamp({-3.3f, 0.9f, -0.6f}, 0.45f, warm, 1.0f);
  b.lamp({3.5f, 0, -2.0f}, 1.7f, {1.0f, 0.8f, 0.55f, 1}, 1.2f);
  b.lamp({-3.4f, 0, 2.9f}, 1.5f, warm, 1.0f);
  b.lamp({0.3f, 0.78f, 0.8f}, 0.35f, {1.0f, 0.7f, 0.4f, 1}, 0.8f);
  b.lamp({3.5f, 0, 3.0f}, 1.6f, warm, 0.9f);
  b.lamp({0.0f, 2.3f, -1.5f}, 0.3f, {1.0f, 0.85f, 0.65f, 1}, 0.9f);

  scene.createObject("Settings").addComponent<RenderSettings>();
  GameObject& cam = scene.createObject("Camera");
  cam.transform().setPosition({-0.6f, 1.65f, -3.1f});
  cam.transform().setEulerAngles({14, 12, 0});
  auto& c = cam.addComponent<Camera>();
  c.fieldOfView = 70;
  b.room.camera = &cam;
  return b.room;
}

}  // namespace nl::testing
