// Every text of every scene (the level HUD comes with each level) fits its
// box in all ten languages and at the common window sizes, measured with the
// real font and laid out as the game draws it: lines break between words
// only, and a text may shrink to its floor but no further. Nor does a text
// run into another button of its window.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ads/ad_components.h"
#include "level_ui/local_script.h"
#include "platform/app/ui_draw_adapter.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/input/input_hint.h"
#include "platform/render/font_atlas.h"
#include "platform/render/renderer.h"
#include "platform/render/text_layout.h"
#include "platform/render/ui_draw_list.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "prefs/prefs.h"
#include "samples/sample_components.h"
#include "support/playthrough/playthrough.h"

namespace nl {
namespace {

std::vector<std::string> sceneNames() {
  std::vector<std::string> names;
  for (const auto& e :
       std::filesystem::directory_iterator(std::filesystem::path(NL_SOURCE_CONTENT_DIR) / "scenes"))
    if (e.path().extension() == ".toml" && e.path().stem() != "build")
      names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string pathOf(const GameObject& o) {
  std::string path = o.name();
  for (const Transform* t = o.transform().parent(); t; t = t->parent())
    path = t->gameObject().name() + "/" + path;
  return path;
}

/// The object right below the root that holds `o` (a window, a button of the HUD).
const GameObject* topLevelOf(const GameObject& o) {
  const GameObject* top = &o;
  while (top->transform().parent() && top->transform().parent()->parent())
    top = &top->transform().parent()->gameObject();
  return top;
}

bool isAncestor(const GameObject& a, const GameObject& o) {
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (&t->gameObject() == &a) return true;
  return false;
}

/// Where the set text's ink lies in its box.
Rect inkOf(const UiText& t, const TextFit& fit) {
  auto offset = [](UiAlign a, float room, float used) {
    return a == UiAlign::Start ? 0.0f : a == UiAlign::Center ? (room - used) * 0.5f : room - used;
  };
  return {t.rect.x + offset(t.alignX, t.rect.w, fit.size.x),
          t.rect.y + offset(t.alignY, t.rect.h, fit.size.y), fit.size.x, fit.size.y};
}

bool overlap(const Rect& a, const Rect& b, float margin) {
  return a.x + margin < b.x + b.w && b.x + margin < a.x + a.w && a.y + margin < b.y + b.h &&
         b.y + margin < a.y + a.h;
}

const std::string* stringFor(const LocalScript& l, int language) {
  const std::string* byIndex[] = {
      &l.textLanguage0, &l.textLanguage1, &l.textLanguage2, &l.textLanguage3, &l.textLanguage4,
      &l.textLanguage5, &l.textLanguage6, &l.textLanguage7, &l.textLanguage8, &l.textLanguage9};
  return byIndex[language];
}

std::unique_ptr<FontAtlas> realFont() {
  const RendererOptions fonts;
  FontAtlas::Result r = FontAtlas::create(fonts.fontPath, fonts.boldFontPath);
  EXPECT_TRUE(r.atlas) << r.error;
  return std::move(r.atlas);
}

Playthrough::Options everyComponent() {
  Playthrough::Options o;
  o.registerExtra = [](ComponentRegistry& r) {
    registerSampleComponents(r);
    registerAdComponents(r);
  };
  return o;
}

// The layout itself, on words that caught it out before.
TEST(TextLayout, BreaksBetweenWordsAndShrinksWhereAWordIsWiderThanTheBox) {
  const auto atlas = realFont();
  ASSERT_TRUE(atlas);
  auto set = [&](const char* text, float w, float h, float size, float floor) {
    UiText t;
    t.text = text;
    t.rect = {0, 0, w, h};
    t.size = size;
    t.minSize = floor;
    return fitText(*atlas, t);
  };
  auto joined = [](const TextFit& f) {
    std::u32string all;
    for (const TextLine& l : f.lines) all += l.text + U"|";
    return all;
  };

  // One long word in a narrow box: set smaller, never cut.
  const TextFit word = set("AUSSCHALTEN", 150, 80, 34, 20);
  EXPECT_TRUE(word.fits);
  EXPECT_LT(word.px, 34);
  EXPECT_EQ(word.lines.size(), 1u);
  EXPECT_LE(word.size.x, 150.5f);

  // Two words that need two lines in a one-line box: smaller until one line holds them.
  const TextFit twoWords = set("Чувствительность обзора", 420, 44, 34, 18);
  EXPECT_TRUE(twoWords.fits);
  EXPECT_EQ(twoWords.lines.size(), 1u);
  EXPECT_LE(twoWords.size.y, 44.5f);

  // A sentence in a tall box keeps its size and breaks between words.
  const TextFit sentence = set("Find the key and open the lock", 200, 400, 24, 14);
  EXPECT_TRUE(sentence.fits);
  EXPECT_EQ(sentence.px, 24);
  EXPECT_GT(sentence.lines.size(), 1u);
  EXPECT_EQ(decodeUtf8("Find the key and open the lock").size() - sentence.lines.size() + 1,
            joined(sentence).size() - sentence.lines.size())
      << "every break took the place of a space";

  // Past the floor the word is cut to stay in the box, and the fit says so.
  const TextFit tooLong = set("SCHLÜSSELBUNDANHÄNGER", 60, 40, 34, 30);
  EXPECT_FALSE(tooLong.fits);
  EXPECT_EQ(tooLong.px, 30);
  for (const TextLine& l : tooLong.lines) EXPECT_LE(l.width, 60.5f);

  // No floor given: the size stays.
  EXPECT_EQ(set("AUSSCHALTEN", 100, 80, 34, 0).px, 34);
}

// Each level tells its own task in the tasks window, in every language,
// instead of the HUD's generic text.
TEST(LevelTexts, EachLevelHasATaskTextOfItsOwn) {
  for (int level = 1; level <= 13; ++level) {
    const auto path =
        std::filesystem::path(NL_SOURCE_CONTENT_DIR) / "scenes" / (std::to_string(level) + ".toml");
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    const std::string scene = all.str();
    const auto set = scene.find("path = \"TasksWindow/Body\"\n  type = \"LocalScript\"");
    ASSERT_NE(set, std::string::npos) << "level " << level;
    for (int language = 0; language < LocalScript::kLanguages; ++language)
      EXPECT_NE(scene.find("textLanguage" + std::to_string(language) + " = \"", set),
                std::string::npos)
          << "level " << level << ", language " << language;
  }
}

struct TextFitTest : ::testing::TestWithParam<std::string> {
  static void SetUpTestSuite() { atlas = realFont(); }
  static void TearDownTestSuite() { atlas.reset(); }
  static inline std::unique_ptr<FontAtlas> atlas;

  Playthrough play{everyComponent()};
};

TEST_P(TextFitTest, EveryTextFitsInEveryLanguage) {
  ASSERT_TRUE(atlas);
  ASSERT_EQ(play.load(GetParam()), "");
  std::vector<LocalScript*> localised;
  std::vector<const InputHint*> hints;
  for (const auto& o : play.scene().objects()) {
    if (const auto* h = o->getComponent<InputHint>()) hints.push_back(h);
    if (auto* l = o->getComponent<LocalScript>()) {
      localised.push_back(l);
      // Shown before the first refresh, and kept when the stored language
      // is out of range: the text must read as the first language, never as
      // a placeholder.
      if (const Text* t = o->getComponent<Text>()) {
        EXPECT_EQ(t->text, l->textLanguage0) << pathOf(*o) << " in " << GetParam();
      }
    }
    // Every window, marker and indicator at once: each text is measured in
    // its own box, so their overlap does not matter here.
    if (o->getComponent<Text>())
      for (Transform* t = &o->transform(); t; t = t->parent()) t->gameObject().setActive(true);
  }

  int failures = 0;
  int measured = 0;
  for (const Vec2 window : {Vec2(1280, 720), Vec2(1920, 1080)}) {
    play.ui().setWindowSize(window);
    for (int language = 0; language < LocalScript::kLanguages; ++language) {
      prefs::set(play.store(), prefs::kLanguage, language);
      for (LocalScript* l : localised) {
        l->targetText = l->gameObject().getComponent<Text>();
        if (l->targetText) l->targetText->text = *stringFor(*l, language);
      }
      // Key labels read the same in every language: each pass sets the key or
      // the pad button in turn, so both are measured at both sizes.
      for (const InputHint* h : hints)
        if (Text* t = h->gameObject().getComponent<Text>())
          t->text = language % 2 ? h->pad : h->key;
      // Buttons a text could run into: those of the same window, not its own.
      std::vector<const Button*> buttons;
      for (const DrawItem& item : play.ui().collectDrawList())
        if (item.source)
          if (const auto* b = item.source->gameObject().getComponent<Button>();
              b && (buttons.empty() || buttons.back() != b))
            buttons.push_back(b);
      for (const DrawItem& item : play.ui().collectDrawList()) {
        if (item.kind != DrawKind::Text || item.text.empty()) continue;
        UiDrawList drawn;
        fillUiDrawList({item}, drawn);
        ASSERT_EQ(drawn.commands().size(), 1u);
        const UiText& t = std::get<UiText>(drawn.commands().front());
        const TextFit fit = fitText(*atlas, t);
        ++measured;
        const GameObject& owner = item.source->gameObject();
        for (const Button* b : buttons) {
          const GameObject& other = b->gameObject();
          if (isAncestor(other, owner) || topLevelOf(other) != topLevelOf(owner)) continue;
          if (!overlap(inkOf(t, fit), play.ui().rectOf(other), 1)) continue;
          ++failures;
          ADD_FAILURE() << GetParam() << " at " << window.x << "x" << window.y << ", language "
                        << language << ": " << pathOf(owner) << " \"" << t.text << "\" runs into "
                        << pathOf(other);
        }
        if (fit.fits) continue;
        ++failures;
        ADD_FAILURE() << GetParam() << " at " << window.x << "x" << window.y << ", language "
                      << language << ": " << pathOf(item.source->gameObject()) << " \"" << t.text
                      << "\" needs " << fit.size.x << "x" << fit.size.y << " px at " << fit.px
                      << " px in a " << t.rect.w << "x" << t.rect.h << " box";
        if (failures > 40) return;
      }
    }
  }
  EXPECT_TRUE(localised.empty() || measured >= static_cast<int>(localised.size()) * 20)
      << "every localised text measured at both sizes in every language";
}

INSTANTIATE_TEST_SUITE_P(Scenes, TextFitTest, ::testing::ValuesIn(sceneNames()),
                         [](const auto& info) { return "scene_" + info.param; });

}  // namespace
}  // namespace nl
