#pragma once
// The advertisement the simulated SDKs show: a full-screen panel in the
// game's own look (title, tagline, countdown, a skip/close button) and two
// banner strips, made as UI objects among the objects kept across scene
// loads, so they stay on screen while scenes change underneath. The panel is
// only a view; the simulated SDKs decide what it says and when it closes.

#include <functional>
#include <string>

#include "platform/ads/ad_types.h"
#include "platform/core/handle.h"

namespace nl {

class Button;
class GameObject;
class SceneManager;
class Text;

class AdPanel {
 public:
  enum class BannerSlot { Engine, Mediation };

  explicit AdPanel(SceneManager& scenes);
  ~AdPanel();
  AdPanel(const AdPanel&) = delete;
  AdPanel& operator=(const AdPanel&) = delete;

  /// Covers the screen; `onButton` runs when the player presses the button.
  void open(const std::string& headline, const std::string& tagline,
            std::function<void()> onButton);
  void close();
  [[nodiscard]] bool isOpen() const;
  void setCountdown(const std::string& text);
  /// Shows the button with `label`, or hides it for an empty label.
  void setButton(const std::string& label);
  /// The panel's button (tests and bots press it); null while closed.
  [[nodiscard]] Button* button() const;

  void showBanner(BannerSlot slot, BannerPosition position, const std::string& text);
  void hideBanner(BannerSlot slot);
  [[nodiscard]] bool bannerShown(BannerSlot slot) const;

 private:
  void build();
  GameObject* banner(BannerSlot slot) const;

  SceneManager& scenes_;
  Ref<GameObject> root_;
  Ref<GameObject> panel_;
  Ref<GameObject> buttonObject_;
  Ref<GameObject> engineBanner_, mediationBanner_;
  Text* headline_ = nullptr;
  Text* tagline_ = nullptr;
  Text* countdown_ = nullptr;
  Text* buttonLabel_ = nullptr;
  std::function<void()> onButton_;
  std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

}  // namespace nl
