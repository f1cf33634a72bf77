/*
 * Turns a camera's fields and its object's pose into view and projection matrices, turns viewport
 * points into world rays, and picks the camera that draws the main view. awake() brings clip
 * distances and sizes into range; the matrices are then computed from the current fields at each
 * call, so code that changes a field later must keep those limits itself. viewportPointToRay()
 * inverts the same two matrices, so its rays match the picture when given the same aspect.
 */
#include "platform/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/transform.h"

namespace nl {

void Camera::describe(TypeBuilder<Camera>& b) {
  b.field("fieldOfView", &Camera::fieldOfView)
      .range(1, 179)
      .field("nearClip", &Camera::nearClip)
      .range(0, 1e5)
      .field("farClip", &Camera::farClip)
      .range(0, 1e6)
      .field("depth", &Camera::depth)
      .field("clearColor", &Camera::clearColor)
      .field("orthographic", &Camera::orthographic)
      .field("fog", &Camera::fog)
      .field("orthographicSize", &Camera::orthographicSize)
      .range(0, 1e5)
      .field("cullingMask", &Camera::cullingMask)
      .field("targetTexture", &Camera::targetTexture)
      .field("drawOnce", &Camera::drawOnce);
}

void Camera::awake() {
  const std::string& who = gameObject().name();
  // Written as a negation so that NaN is replaced too. nearClip is settled first because the next
  // check builds on it: a nearClip of 0 becomes 0.05, and a farClip of 0.01 then becomes 50.
  if (!(nearClip > 0)) {
    log::warn("Camera on '{}': nearClip {} must be above 0, using 0.05", who, nearClip);
    nearClip = 0.05f;
  }
  if (!(farClip > nearClip)) {
    log::warn("Camera on '{}': farClip {} must be beyond nearClip {}, using {}", who, farClip,
              nearClip, nearClip * 1000);
    farClip = nearClip * 1000;
  }
  fieldOfView = clampf(fieldOfView, 1, 179);
  if (!(orthographicSize > 0)) orthographicSize = 5;
}

Mat4 Camera::viewMatrix() const {
  // Only position and rotation: a scaled parent must not squash the view.
  const Transform& t = transform();
  const Mat4 world = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
  return glm::inverse(world);
}

Mat4 Camera::projectionMatrix(float aspect) const {
  aspect = aspect > 0 ? aspect : 1;
  // Left-handed: +Z forward in camera space maps into the screen.
  if (orthographic) {
    // A size of 5 with an aspect of 2 shows 20 by 10 metres.
    const float h = orthographicSize, w = h * aspect;
    return glm::orthoLH_NO(-w, w, -h, h, nearClip, farClip);
  }
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

Camera::Ray Camera::viewportPointToRay(const Vec2& viewport, float aspect) const {
  const Mat4 inv = glm::inverse(projectionMatrix(aspect) * viewMatrix());
  const Vec2 ndc = viewport * 2.0f - 1.0f;
  // Depth -1 is the near plane and 1 the far one, as the _NO projections define them. Dividing by
  // w undoes the perspective, so the ray starts on the near plane, not at the camera.
  Vec4 nearP = inv * Vec4(ndc, -1, 1);
  Vec4 farP = inv * Vec4(ndc, 1, 1);
  const Vec3 a = Vec3(nearP) / nearP.w, b = Vec3(farP) / farP.w;
  return {a, glm::normalize(b - a)};
}

Camera* Camera::main(const Scene* const* scenes, int count) {
  Camera* best = nullptr;
  for (int i = 0; i < count; ++i) {
    if (!scenes[i]) continue;
    for (const auto& o : scenes[i]->objects()) {
      if (!o->activeInHierarchy() || o->destroyPending()) continue;
      for (Camera* c : o->getComponents<Camera>()) {
        if (!c->enabled() || c->targetTexture) continue;
        // On a tie the later camera wins: the level's over a kept one.
        if (!best || c->depth >= best->depth) best = c;
      }
    }
  }
  return best;
}

Camera* Camera::main(SceneManager& scenes) {
  // The order matters: the active scene comes last so that its camera wins a tie.
  const Scene* list[2] = {&scenes.persistentScene(), scenes.activeScene()};
  return main(list, 2);
}

}  // namespace nl
