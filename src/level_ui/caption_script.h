#pragma once
// Sound captions: a few lines on the level's screen naming the sounds that
// matter to a player who cannot hear them (the enemy's steps and the side
// they come from, doors, breaking glass, the chase music). It watches what
// the audio service sounds each frame, so no game component has to report
// its sounds. Off unless the stored setting is on; the options window's
// toggle changes and stores it.
//
// Each caption is a child object of this one with a Text and a LocalScript,
// so its words come in every language like any other label:
//   FootstepsAhead, FootstepsRight, FootstepsBehind, FootstepsLeft,
//   DoorOpens, DoorCloses, GlassBreaks, ChaseMusic.
// Shown captions are stacked from the top of this object, oldest first.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_type.h"

namespace nl {

class GameObject;
class Toggle;

class CaptionScript : public Component {
 public:
  static constexpr std::string_view kTypeName = "CaptionScript";
  static void describe(TypeBuilder<CaptionScript>& b);

  /// A caption stays this long after its sound was last heard (s, unscaled).
  static constexpr float kHoldTime = 1.5f;
  /// A sound quieter than this by distance alone is not captioned, [0, 1].
  /// Volume settings do not count: a muted player is the one who needs them.
  static constexpr float kAudibleGain = 0.05f;

  Toggle* captionsToggle = nullptr;  ///< The options window's switch (scene); may be null.

  /// Shown or not; follows the toggle and the stored setting.
  bool captionsOn() const { return on_; }
  void SetCaptions(bool on);

  void awake() override;
  void start() override;
  void update() override;

 private:
  struct Slot {
    std::string_view clip;  ///< The clip that raises this caption.
    bool directional;       ///< The phrase says where the sound comes from.
    bool onStartOnly;       ///< A long or looping sound: captioned when it starts only.
    std::array<GameObject*, 4> lines{};  ///< Phrases: one, or ahead, right, behind, left.
    int shown = -1;                      ///< Phrase on screen, -1 = none.
    double until = 0;                    ///< Unscaled time the caption goes.
    double since = 0;                    ///< Unscaled time it came, for the order.
    std::uint64_t lastVoice = 0;         ///< Newest voice seen, so a start is seen once.
  };

  void hear(double now);
  void layout(double now);

  std::vector<Slot> slots_;
  bool on_ = false;
};

}  // namespace nl
