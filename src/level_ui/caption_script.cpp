/*
 * Turns the sounds playing now into a stack of caption lines. Creation resolves a fixed table of
 * clips into slots with their line objects, and the start step reads the stored switch. Each
 * update then runs two steps over the same slots: hearing picks the loudest matching voice and
 * sets the phrase, arrival time and expiry time, and layout expires, shows and stacks what hearing
 * left. With captions off only layout runs, which clears the screen.
 */
#include "level_ui/caption_script.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_system.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/services.h"
#include "platform/core/time.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/toggle.h"
#include "prefs/prefs.h"

namespace nl {

namespace {

// The chase music loops for the whole chase; its caption marks the switch.
constexpr float kStartCaptionTime = 4.0f;
// Within this angle of the view (degrees) a sound is ahead; beyond
// 180 minus it, behind; otherwise on a side.
constexpr float kAheadAngle = 35.0f;

// An empty entry ends `lines`, so a clip with one phrase fills just index 0, the one used when no
// side applies.
struct SlotDesc {
  std::string_view clip;
  bool directional;
  bool onStartOnly;
  std::array<std::string_view, 4> lines;
};

constexpr std::array<SlotDesc, 5> kSlots{{
    {"enemy_footstep",
     true,
     false,
     {"FootstepsAhead", "FootstepsRight", "FootstepsBehind", "FootstepsLeft"}},
    {"door_open", false, false, {"DoorOpens"}},
    {"door_close", false, false, {"DoorCloses"}},
    {"glass_break", false, false, {"GlassBreaks"}},
    {"music_chase", false, true, {"ChaseMusic"}},
}};

// 0 ahead, 1 right, 2 behind, 3 left, as heard by a listener at `pose`.
int sideOf(const Vec3& at, const AudioListenerState& pose) {
  // Rotates the offset into the listener's own axes; the height is then ignored. A sound at local
  // (1, 0, 1) gives 45 degrees, past 35 and short of 145, so right. One straight above or below
  // has no side and counts as ahead.
  const Vec3 local = glm::inverse(pose.rotation) * (at - pose.position);
  if (std::abs(local.x) < 1e-3f && std::abs(local.z) < 1e-3f) return 0;
  const float angle = glm::degrees(std::atan2(local.x, local.z));  // +X right, +Z forward
  if (std::abs(angle) <= kAheadAngle) return 0;
  if (std::abs(angle) >= 180.0f - kAheadAngle) return 2;
  return angle > 0 ? 1 : 3;
}

void show(GameObject* o, bool on) {
  if (o && o->activeSelf() != on) o->setActive(on);
}

}  // namespace

void CaptionScript::describe(TypeBuilder<CaptionScript>& b) {
  b.field("captionsToggle", &CaptionScript::captionsToggle);
}

void CaptionScript::awake() {
  slots_.clear();
  for (const SlotDesc& desc : kSlots) {
    Slot slot{desc.clip, desc.directional, desc.onStartOnly};
    for (std::size_t i = 0; i < desc.lines.size() && !desc.lines[i].empty(); ++i) {
      Transform* t = transform().find(desc.lines[i]);
      if (!t) {
        log::error("captions '{}': no caption line '{}'", gameObject().name(), desc.lines[i]);
        // The slot keeps a null at this index, so the other phrases still match their sides.
        continue;
      }
      slot.lines[i] = &t->gameObject();
      show(slot.lines[i], false);
    }
    slots_.push_back(slot);
  }
}

void CaptionScript::start() {
  on_ = prefs::get(services(), prefs::kCaptions) != 0;
  if (captionsToggle) {
    captionsToggle->setIsOnWithoutNotify(on_);
    captionsToggle->addValueChangedListener([this](bool on) { SetCaptions(on); });
  }
}

void CaptionScript::SetCaptions(bool on) {
  on_ = on;
  prefs::set(services(), prefs::kCaptions, on ? 1 : 0);
  if (captionsToggle && captionsToggle->isOn() != on) captionsToggle->setIsOnWithoutNotify(on);
}

void CaptionScript::update() {
  const double now = time().unscaledTime();
  if (on_) hear(now);
  layout(now);
}

void CaptionScript::hear(double now) {
  const AudioSystem* audio = services().audio;
  if (!audio) return;
  const AudioListenerState& ears = audio->listener();
  for (Slot& slot : slots_) {
    float loudest = 0;
    const AudioVoice* heard = nullptr;
    for (const AudioVoice& v : audio->voices()) {
      if (v.paused || !v.clip || v.clip->assetName() != slot.clip) continue;
      const float gain = distanceGain(v, ears.position);
      if (gain < kAudibleGain) continue;
      // A voice already captioned is passed over, so looping music does not renew its caption each
      // frame; this relies on newer voices having higher ids.
      if (slot.onStartOnly && v.id <= slot.lastVoice) continue;
      if (gain > loudest) {
        loudest = gain;
        heard = &v;
      }
    }
    if (!heard) continue;
    slot.lastVoice = std::max(slot.lastVoice, heard->id);
    // While a phrase is still on screen the arrival time stands, so repeated footsteps extend
    // their caption without moving it in the stack.
    if (slot.shown < 0) slot.since = now;
    slot.until = now + (slot.onStartOnly ? kStartCaptionTime : kHoldTime);
    const bool placed = slot.directional && heard->spatialBlend > 0;
    slot.shown = placed ? sideOf(heard->position, ears) : 0;
  }
}

void CaptionScript::layout(double now) {
  std::vector<Slot*> shown;
  for (Slot& slot : slots_) {
    if (!on_ || now >= slot.until) slot.shown = -1;
    for (std::size_t i = 0; i < slot.lines.size(); ++i)
      show(slot.lines[i], static_cast<int>(i) == slot.shown);
    if (slot.shown >= 0 && slot.lines[static_cast<std::size_t>(slot.shown)]) shown.push_back(&slot);
  }
  std::stable_sort(shown.begin(), shown.end(),
                   [](const Slot* a, const Slot* b) { return a->since < b->since; });
  // Each line starts where the height of the one before it ends: heights of 40 and 30 give offsets
  // 0 and 40, and a third line starts at 70.
  float y = 0;
  for (Slot* slot : shown) {
    GameObject* line = slot->lines[static_cast<std::size_t>(slot->shown)];
    if (auto* layout = line->getComponent<RectLayout>()) {
      layout->anchoredPosition.y = y;
      y += layout->sizeDelta.y;
    }
  }
}

}  // namespace nl
