#include "platform/house/house_builder.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"

namespace nl {

void HouseBuilder::describe(TypeBuilder<HouseBuilder>& b) {
  b.field("floor0", &HouseBuilder::floor0)
      .field("floor1", &HouseBuilder::floor1)
      .field("floor2", &HouseBuilder::floor2)
      .field("cell", &HouseBuilder::cell)
      .range(0.1, 10)
      .field("storeyHeight", &HouseBuilder::storeyHeight)
      .range(1.5, 20)
      .field("wallColor", &HouseBuilder::wallColor)
      .field("wallPattern", &HouseBuilder::wallPattern)
      .field("floorColor", &HouseBuilder::floorColor)
      .field("floorPattern", &HouseBuilder::floorPattern)
      .field("ceilingColor", &HouseBuilder::ceilingColor)
      .field("stairColor", &HouseBuilder::stairColor)
      .field("outsideColor", &HouseBuilder::outsideColor)
      .field("outsidePattern", &HouseBuilder::outsidePattern)
      .field("outsideGlow", &HouseBuilder::outsideGlow)
      .field("frameColor", &HouseBuilder::frameColor)
      .field("banisterColor", &HouseBuilder::banisterColor)
      // A plan that cannot be built refuses the scene instead of leaving the level without its
      // house.
      .check([](const HouseBuilder& h) -> std::optional<FieldProblem> {
        HousePlan plan;
        int storey = 0;
        const std::string err = buildHousePlan(h.storeys(), h.dimensions(), plan, &storey);
        if (err.empty()) return std::nullopt;
        return FieldProblem{"floor" + std::to_string(storey), err};
      });
}

std::vector<std::vector<std::string>> HouseBuilder::storeys() const {
  std::vector<std::vector<std::string>> out;
  for (const auto* f : {&floor0, &floor1, &floor2})
    if (!f->empty()) out.push_back(*f);
  return out;
}

HouseDimensions HouseBuilder::dimensions() const {
  HouseDimensions dims;
  dims.cell = cell > 0 ? cell : 1.0f;
  dims.storeyHeight = storeyHeight > 1 ? storeyHeight : 3.0f;
  return dims;
}

void HouseBuilder::awake() {
  build();
}

void HouseBuilder::build() {
  HousePlan plan;
  if (std::string err = buildHousePlan(storeys(), dimensions(), plan); !err.empty()) {
    log::error("house '{}': {}", gameObject().name(), err);
    return;
  }
  Scene& s = scene();
  GameObject& geometry = s.createObject("Geometry", &transform());
  // Built hidden and shown at the end, so colliders register once, complete.
  geometry.setActive(false);

  for (const PlanBox& box : plan.boxes) {
    const char* name = "Wall";
    Color color = wallColor;
    std::string pattern = wallPattern;
    switch (box.part) {
      case PlanBox::Part::Floor:
        name = "Floor";
        color = floorColor;
        pattern = floorPattern;
        break;
      case PlanBox::Part::Ceiling:
        name = "Ceiling";
        color = ceilingColor;
        pattern = "none";
        break;
      case PlanBox::Part::Lintel:
        name = "Lintel";
        break;
      case PlanBox::Part::Sill:
        name = "Sill";
        break;
      case PlanBox::Part::Wall:
      case PlanBox::Part::Facade:
      case PlanBox::Part::Frame:
        break;
    }
    GameObject& o = s.createObject(name, &geometry.transform());
    o.transform().setLocalPosition(box.center);
    o.addComponent<BoxCollider>().size = box.size;
    // The look is a scaled unit box on a child, so the collider keeps its own size.
    GameObject& look = s.createObject("Look", &o.transform());
    look.transform().setLocalScale(box.size);
    auto& r = look.addComponent<MeshRenderer>();
    r.color = color;
    r.pattern = pattern;
    r.isStatic = true;
    ++boxCount_;
  }

  // Facades and frames are looks only: they change no collider and no path.
  // A facade is one quad on the wall's outside face, which is all that shows.
  for (const PlanBox& box : plan.trim) {
    const bool facade = box.part == PlanBox::Part::Facade;
    GameObject& o = s.createObject(facade ? "Facade" : "WindowFrame", &geometry.transform());
    o.transform().setLocalPosition(box.center);
    if (facade) {
      // The quad is seen from its -z side: turn that side to face out.
      o.transform().setLocalRotation(lookRotation(-box.facing));
      o.transform().setLocalScale(Vec3(std::max(box.size.x, box.size.z), box.size.y, 1));
    } else {
      o.transform().setLocalScale(box.size);
    }
    auto& r = o.addComponent<MeshRenderer>();
    if (facade) r.shape = "quad";
    r.color = facade ? outsideColor : frameColor;
    r.pattern = facade ? outsidePattern : "wood";
    if (facade) r.emissive = outsideGlow;
    r.isStatic = true;
  }

  for (const PlanFlight& f : plan.flights) {
    GameObject& stairs = s.createObject("Stairs", &geometry.transform());
    const Vec3 up(0, 1, 0);
    Vec3 along = f.end - f.start;
    const Vec3 flat(along.x, 0, along.z);
    const Vec3 side = glm::normalize(glm::cross(up, flat)) * (f.width * 0.5f);
    // The ramp is what feet and the navigation mesh walk on; the steps are for the eye.
    auto& ramp = stairs.addComponent<MeshCollider>();
    ramp.setTriangles({f.start - side, f.start + side, f.end + side, f.end - side},
                      {0, 2, 1, 0, 3, 2});
    const float rise = f.end.y - f.start.y;
    const float stepRise = rise / static_cast<float>(f.steps);
    const float stepRun = glm::length(flat) / static_cast<float>(f.steps);
    const Vec3 dir = glm::normalize(flat);
    for (int i = 0; i < f.steps; ++i) {
      GameObject& step = s.createObject("Step", &stairs.transform());
      const float top = stepRise * static_cast<float>(i + 1);
      const Vec3 mid =
          f.start + dir * (stepRun * (static_cast<float>(i) + 0.5f)) + Vec3(0, top * 0.5f, 0);
      step.transform().setLocalPosition(mid);
      step.transform().setLocalRotation(lookRotation(dir));
      step.transform().setLocalScale(Vec3(f.width, top, stepRun));
      auto& r = step.addComponent<MeshRenderer>();
      r.color = stairColor;
      r.pattern = "wood";
      r.isStatic = true;
    }
    // A banister on each side: a rail 0.9 m above the pitch on posts at the
    // foot, the middle and the head. Looks only, so the flight stays as wide
    // for feet and the navigation mesh.
    const Vec3 slope = glm::normalize(along);
    const float inset = 0.06f;
    for (float sgn : {-1.0f, 1.0f}) {
      const Vec3 edge = side * sgn * (1.0f - 2.0f * inset / f.width);
      auto piece = [&](const char* name, Vec3 centre, Quat rot, Vec3 size) {
        GameObject& o = s.createObject(name, &stairs.transform());
        o.transform().setLocalPosition(centre);
        o.transform().setLocalRotation(rot);
        o.transform().setLocalScale(size);
        auto& r = o.addComponent<MeshRenderer>();
        r.color = banisterColor;
        r.pattern = "wood";
        r.isStatic = true;
      };
      piece("Rail", (f.start + f.end) * 0.5f + edge + Vec3(0, 0.9f, 0), lookRotation(slope),
            Vec3(0.07f, 0.07f, glm::length(along)));
      for (float at : {0.0f, 0.5f, 1.0f}) {
        const float postH = at == 0.0f ? 1.05f : 0.9f;
        const Vec3 foot = f.start + along * at + edge - dir * (at == 1.0f ? 0.05f : -0.05f);
        piece("Post", foot + Vec3(0, postH * 0.5f, 0), lookRotation(dir),
              at == 0.0f ? Vec3(0.1f, postH, 0.1f) : Vec3(0.05f, postH, 0.05f));
      }
    }
    ++flightCount_;
  }
  geometry.setActive(true);
}

}  // namespace nl
