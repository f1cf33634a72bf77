/*
 * Builds and drives the overlay for advertisements: two banner strips and a full-screen panel with
 * texts and one button. The objects are made on the first open or showBanner call and afterwards
 * only switched on, off or refilled. A caller opens the panel with a handler, updates the
 * countdown, offers the button by giving it a label, and closes the panel itself, since a click
 * only runs the handler. Banners are independent of the panel and keep their state while it covers
 * them.
 */
#include "platform/ads/ad_panel.h"

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_window.h"

namespace nl {

namespace {

// Above every canvas of the game: an advertisement covers the HUD and its windows.
constexpr int kPanelSortOrder = 10000;

// The game's night palette.
const Color kBackdrop{0.04f, 0.05f, 0.09f, 0.97f};
const Color kMoon{0.96f, 0.91f, 0.72f, 1};
const Color kWarm{0.95f, 0.78f, 0.45f, 1};
const Color kPale{0.95f, 0.94f, 0.90f, 1};
const Color kButton{0.23f, 0.25f, 0.32f, 1};
const Color kStrip{0.11f, 0.12f, 0.17f, 0.95f};

// Anchors are fractions of the parent, with y growing downwards. Where both anchors agree, size is
// the real size; where they differ, it is added to the span between them, so {0, 0} to {1, 1} with
// size {0, 0} fills the parent.
RectLayout& place(GameObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size,
                  Vec2 pivot = {0.5f, 0.5f}) {
  auto& r = o.addComponent<RectLayout>();
  r.anchorMin = anchorMin;
  r.anchorMax = anchorMax;
  r.anchoredPosition = pos;
  r.sizeDelta = size;
  r.pivot = pivot;
  return r;
}

Text& label(Scene& s, GameObject& parent, std::string name, Vec2 aMin, Vec2 aMax, Vec2 pos,
            Vec2 size, float fontSize, Color color) {
  GameObject& o = s.createObject(std::move(name), &parent.transform());
  place(o, aMin, aMax, pos, size);
  auto& t = o.addComponent<Text>();
  t.fontSize = fontSize;
  t.color = color;
  return t;
}

// Anchor of a banner strip for each position, in the order of BannerPosition.
Vec2 anchorOf(BannerPosition p) {
  switch (p) {
    case BannerPosition::TopLeft:
      return {0, 0};
    case BannerPosition::TopCenter:
      return {0.5f, 0};
    case BannerPosition::TopRight:
      return {1, 0};
    case BannerPosition::BottomLeft:
      return {0, 1};
    case BannerPosition::BottomCenter:
      return {0.5f, 1};
    case BannerPosition::BottomRight:
      return {1, 1};
    case BannerPosition::Center:
      break;
  }
  // Center lands here, as would a value outside the enumeration.
  return {0.5f, 0.5f};
}

}  // namespace

AdPanel::AdPanel(SceneManager& scenes) : scenes_(scenes) {}

// The objects belong to the scene, not to this class, so they must be destroyed explicitly; the
// handle is empty if nothing was built or the root is already gone.
AdPanel::~AdPanel() {
  if (GameObject* r = root_.get()) r->scene().destroy(*r);
}

void AdPanel::build() {
  // Makes repeated calls cheap: open and showBanner both call this first, and only a missing root
  // leads to a build.
  if (root_) return;
  // The persistent scene keeps the overlay across scene loads, so an advertisement or banner is
  // not tied to the scene that was open when it was requested.
  Scene& s = scenes_.persistentScene();
  GameObject& root = s.createObject("AdOverlay");
  auto& canvas = root.addComponent<Canvas>();
  canvas.sortOrder = kPanelSortOrder;
  root_ = &root;

  // Banners first: a later sibling draws on top, and the full-screen panel
  // must cover a banner, never the reverse.
  for (auto [slot, name] : {std::pair{BannerSlot::Engine, "EngineBanner"},
                            std::pair{BannerSlot::Mediation, "MediationBanner"}}) {
    GameObject& strip = s.createObject(name, &root.transform());
    place(strip, {0, 1}, {0, 1}, {0, 0}, {728, 90}, {0, 1});
    auto& img = strip.addComponent<Image>();
    img.color = kStrip;
    // Touches pass through the strip's image to whatever lies below it.
    img.raycastTarget = false;
    label(s, strip, "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0}, 30, kWarm);
    strip.setActive(false);
    (slot == BannerSlot::Engine ? engineBanner_ : mediationBanner_) = &strip;
  }

  GameObject& panel = s.createObject("AdPanel", &root.transform());
  place(panel, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  // The backdrop takes every touch, so nothing under the advertisement is pressed.
  panel.addComponent<Image>().color = kBackdrop;
  panel_ = &panel;

  GameObject& moon = s.createObject("Moon", &panel.transform());
  place(moon, {0.5f, 0.28f}, {0.5f, 0.28f}, {0, 0}, {220, 220});
  auto& disc = moon.addComponent<Image>();
  disc.sprite = "circle";
  disc.color = kMoon;
  disc.raycastTarget = false;

  GameObject& house = s.createObject("House", &panel.transform());
  // Created after the moon, so the house draws over it where the two overlap.
  place(house, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {520, 160});
  auto& block = house.addComponent<Image>();
  block.color = kStrip;
  block.cornerRadius = 6;
  block.raycastTarget = false;
  GameObject& window = s.createObject("LitWindow", &house.transform());
  place(window, {0.5f, 0.5f}, {0.5f, 0.5f}, {-120, 0}, {70, 70});
  auto& lit = window.addComponent<Image>();
  lit.color = kWarm;
  lit.raycastTarget = false;

  // The text rows hang at fractions of the height but have fixed box heights. At a height of 1000
  // the headline covers 560 to 680 and the tagline 680 to 760, so they just touch; a lower canvas
  // makes these boxes overlap.
  headline_ = &label(s, panel, "Headline", {0, 0.62f}, {1, 0.62f}, {0, 0}, {0, 120}, 96, kPale);
  tagline_ = &label(s, panel, "Tagline", {0, 0.72f}, {1, 0.72f}, {0, 0}, {0, 80}, 40, kWarm);
  countdown_ = &label(s, panel, "Countdown", {0, 0.84f}, {1, 0.84f}, {0, 0}, {0, 60}, 34, kPale);
  label(s, panel, "AdNotice", {0, 0}, {0, 0}, {150, 50}, {260, 50}, 26, kPale).text =
      "ADVERTISEMENT";

  GameObject& button = s.createObject("AdClose", &panel.transform());
  // Hung from the top right corner: with the pivot in the middle, the button spans 40 to 260 units
  // from the right edge and 25 to 115 from the top.
  place(button, {1, 0}, {1, 0}, {-150, 70}, {220, 90});
  auto& face = button.addComponent<Image>();
  face.color = kButton;
  face.cornerRadius = 20;
  auto& b = button.addComponent<Button>();
  // The weak pointer expires together with this AdPanel, so a click that arrives later returns
  // before it touches a member. The handler is copied because close clears onButton_, which would
  // otherwise destroy the function while it runs.
  b.addClickListener([this, alive = std::weak_ptr<char>(alive_)] {
    if (alive.expired() || !onButton_) return;
    auto fn = onButton_;  // the handler may close the panel
    fn();
  });
  buttonObject_ = &button;
  // While shown the panel takes every key and button; Escape or the pad's
  // back skips or closes the ad only once the button is offered.
  panel.addComponent<UiWindow>().backButton = &b;
  buttonLabel_ = &label(s, button, "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0}, 34, kPale);

  panel.setActive(false);
}

// Opening while already open replaces the texts and the handler without running the old one. The
// build must come first, as it sets the text pointers used here.
void AdPanel::open(const std::string& headline, const std::string& tagline,
                   std::function<void()> onButton) {
  build();
  headline_->text = headline;
  tagline_->text = tagline;
  countdown_->text.clear();
  onButton_ = std::move(onButton);
  if (GameObject* p = panel_.get()) p->setActive(true);
  // An empty label hides the button, so each advertisement starts without a way to close it until
  // setButton is called with a text.
  setButton("");
}

// Drops the handler without calling it; the banners and the built objects stay for the next use.
void AdPanel::close() {
  onButton_ = nullptr;
  if (GameObject* p = panel_.get()) p->setActive(false);
}

bool AdPanel::isOpen() const {
  const GameObject* p = panel_.get();
  return p && p->activeSelf();
}

void AdPanel::setCountdown(const std::string& text) {
  // Before the first build there is no text to write to, and the text lives below the panel, so
  // both are checked.
  if (countdown_ && panel_) countdown_->text = text;
}

void AdPanel::setButton(const std::string& label) {
  GameObject* b = buttonObject_.get();
  if (!b) return;
  b->setActive(!label.empty());
  if (buttonLabel_) buttonLabel_->text = label;
}

// Gives the button only while it can be seen, that is with the panel open and a label set;
// otherwise null.
Button* AdPanel::button() const {
  GameObject* b = buttonObject_.get();
  return isOpen() && b && b->activeSelf() ? b->getComponent<Button>() : nullptr;
}

// Null until the first build, which is why hideBanner and bannerShown check the result and need
// not build anything.
GameObject* AdPanel::banner(BannerSlot slot) const {
  return (slot == BannerSlot::Engine ? engineBanner_ : mediationBanner_).get();
}

void AdPanel::showBanner(BannerSlot slot, BannerPosition position, const std::string& text) {
  build();
  GameObject* strip = banner(slot);
  if (!strip) return;
  if (auto* r = strip->getComponent<RectLayout>()) {
    // Using one point as anchor and pivot keeps the strip inside the edge: BottomCenter gives
    // {0.5, 1}, which puts the middle of the strip's lower edge on the middle of the canvas's
    // lower edge.
    const Vec2 a = anchorOf(position);
    r->anchorMin = a;
    r->anchorMax = a;
    r->pivot = a;
  }
  // The strip keeps no pointer to its label, so the text is found among its children.
  for (Transform* c : strip->transform().children())
    if (auto* t = c->gameObject().getComponent<Text>()) t->text = text;
  strip->setActive(true);
}

void AdPanel::hideBanner(BannerSlot slot) {
  if (GameObject* strip = banner(slot)) strip->setActive(false);
}

bool AdPanel::bannerShown(BannerSlot slot) const {
  const GameObject* strip = banner(slot);
  return strip && strip->activeSelf();
}

}  // namespace nl
