#pragma once
// A glass pane that a thrown object breaks. The pane object carries a trigger
// collider and has two children: the intact pane (child 0) and its broken
// pieces (child 1, hidden until the break). Only a loose object tagged "Pick"
// breaks it: one being carried has its gravity off and passes harmlessly.
// The pane breaks once; the pieces vanish 8 s later.

#include <memory>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/component_type.h"

namespace nl {

class AudioClip;
class AudioSource;
class GameObject;

class BreakGlassScript : public Component {
 public:
  static constexpr std::string_view kTypeName = "BreakGlassScript";
  static void describe(TypeBuilder<BreakGlassScript>& b);

  static constexpr float kShardsLifetime = 8;  ///< Broken pieces last this long (s).

  GameObject* paneObject = nullptr;       ///< Child 0, taken before the first frame.
  GameObject* shardsObject = nullptr;     ///< Child 1, taken before the first frame.
  AudioSource* breakSource = nullptr;     ///< Added to the pane object when it breaks.
  std::shared_ptr<AudioClip> breakSound;  ///< Breaking glass (scene).
  bool isBroken = false;

  void start() override;
  void onTriggerEnter(Collider& other) override;
};

}  // namespace nl
