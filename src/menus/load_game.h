#pragma once
// The loading screen: a banner, one random hint, and a bar that fills in
// random steps; one interstitial is requested once the bar passes 60 %, and
// at 99 % the banner goes and the level of MainMenuScript::levelToLoad loads.
// The bar shows the passing of time, not the level's loading, which happens
// in one step at the end.

#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/sequence.h"

namespace nl {

class AudioSource;
class GameObject;
class Image;

class LoadGame : public Component {
 public:
  static constexpr std::string_view kTypeName = "LoadGame";
  static void describe(TypeBuilder<LoadGame>& b);

  static constexpr float kDoneFill = 0.99f;       ///< Fill at which the level loads.
  static constexpr float kCommercialFill = 0.6f;  ///< Fill from which the interstitial comes.
  static constexpr float kMinWait = 0.9f;         ///< Shortest wait between steps (s).
  static constexpr float kMaxWait = 2.9f;         ///< Longest wait between steps (s).
  static constexpr float kMinStep = 0.15f;        ///< Smallest step of the fill.
  static constexpr float kMaxStep = 0.22f;        ///< Largest step of the fill.

  int hintIndex = 0;                   ///< The hint shown, drawn at creation. [0, hints.size())
  bool commercialShown = false;        ///< An interstitial was requested on this screen.
  Image* progressFill = nullptr;       ///< The bar; its fill amount runs 0..1.
  AudioSource* audioSource = nullptr;  ///< The music on this object, taken at creation.
  std::vector<GameObject*> hints;      ///< Hint panels; exactly one is shown. [not empty]

  /// Requests the interstitial at once, whatever the ads-off switch says.
  void ShowCommercial();

  void awake() override;

 private:
  void ShowHint();
  Sequence LoadingSequence();
};

}  // namespace nl
