/*
 * Keeps one entry of a list of models active and turns a pivot each frame. Style changes all go
 * through show, which checks the index, stores it and then switches the objects. The start call
 * applies the index already set, so the models agree with it before a button is used.
 */
#include "samples/demo_scene_control.h"

#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace nl {

void demo_scene_control::describe(TypeBuilder<demo_scene_control>& b) {
  b.field("styles", &demo_scene_control::styles)
      .field("cameraPivot", &demo_scene_control::cameraPivot)
      .field("turnSpeed", &demo_scene_control::turnSpeed)
      .field("current", &demo_scene_control::current)
      .op("Style1", &demo_scene_control::Style1)
      .op("Style2", &demo_scene_control::Style2)
      .op("Style3", &demo_scene_control::Style3)
      .op("Style4", &demo_scene_control::Style4)
      .op("NextStyle", &demo_scene_control::NextStyle)
      .op("PreviousStyle", &demo_scene_control::PreviousStyle);
}

void demo_scene_control::start() {
  show(current);
}

void demo_scene_control::update() {
  if (cameraPivot) cameraPivot->rotate(Vec3(0, turnSpeed * time().deltaTime(), 0));
}

void demo_scene_control::NextStyle() {
  const int n = static_cast<int>(styles.size());
  if (n > 0) show((current + 1) % n);
}

void demo_scene_control::PreviousStyle() {
  const int n = static_cast<int>(styles.size());
  // Adding n first keeps the left operand from going negative: with 4 styles, from 0, (0 + 4 - 1)
  // % 4 is 3.
  if (n > 0) show((current + n - 1) % n);
}

void demo_scene_control::show(int index) {
  // A style the scene does not have leaves the model as it is.
  if (index < 0 || index >= static_cast<int>(styles.size())) return;
  current = index;
  // A null entry still holds its index; choosing it hides the others.
  for (std::size_t i = 0; i < styles.size(); ++i)
    if (styles[i]) styles[i]->setActive(static_cast<int>(i) == index);
}

}  // namespace nl
