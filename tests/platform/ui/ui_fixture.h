#pragma once
// A scene with a UI system and helpers to build widget trees, shared by the
// UI and input tests.

#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/ui_system.h"

namespace nl::testing {

/// Counts the operations content bindings call on it.
class Target : public Component {
 public:
  static constexpr std::string_view kTypeName = "TestTarget";
  static void describe(TypeBuilder<Target>& b) {
    b.op("Down", &Target::Down).op("Up", &Target::Up).op("LoadLevel", &Target::LoadLevel);
  }
  void Down() { ++downs; }
  void Up() { ++ups; }
  void LoadLevel(int n) { level = n; }
  int downs = 0, ups = 0, level = 0;
};

struct UiScene {
  UiSystem ui;  // outlives the engine: canvases unregister while scenes are torn down
  Engine engine;
  Scene* scene = nullptr;

  UiScene() {
    engine.services().ui = &ui;
    engine.addSubsystem(ui);
    auto s = std::make_unique<Scene>("ui", -1, engine.services());
    scene = s.get();
    engine.scenes().replaceActive(std::move(s));
  }

  GameObject& canvas(const std::string& name = "Canvas", int sortOrder = 0) {
    GameObject& o = scene->createObject(name);
    o.addComponent<Canvas>().sortOrder = sortOrder;
    // Canvas registers on enable; the sort order was set after that, which
    // is fine because order is read when drawing.
    return o;
  }

  /// A fixed-size object pinned at `pos` (top-left of the rect, canvas units).
  GameObject& box(const std::string& name, GameObject& parent, Vec2 pos, Vec2 size) {
    GameObject& o = scene->createObject(name, &parent.transform());
    RectLayout& l = o.addComponent<RectLayout>();
    l.anchorMin = l.anchorMax = Vec2(0, 0);
    l.pivot = Vec2(0, 0);
    l.anchoredPosition = pos;
    l.sizeDelta = size;
    return o;
  }

  /// A box with an Image and a Button.
  Button& button(const std::string& name, GameObject& parent, Vec2 pos, Vec2 size) {
    GameObject& o = box(name, parent, pos, size);
    o.addComponent<Image>();
    return o.addComponent<Button>();
  }

  void tap(int id, Vec2 at) {
    ui.pointerDown(id, at);
    ui.pointerUp(id, at);
  }
};

}  // namespace nl::testing
