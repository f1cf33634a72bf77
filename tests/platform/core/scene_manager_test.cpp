/*
 * Checks when scene loads take effect, what is torn down in which order, and what survives. A
 * source that builds scenes in code stands behind the scene manager, so no files are needed.
 * Objects report their destruction and a listener reports unloaded scenes into the same journal,
 * which shows the order between the two.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"

namespace nl {
namespace {

using Journal = std::vector<std::string>;

class Marker : public Component {
 public:
  // Must be set right after the component is added, since onDestroy uses it without a check.
  Journal* journal = nullptr;
  void onDestroy() override { journal->push_back("destroy " + gameObject().name()); }
};

// Builds scenes from code: each has one object named after the scene.
class CodeSource : public SceneSource {
 public:
  Journal* journal = nullptr;
  Result build(std::string_view name, int buildIndex, Services& services) override {
    // The one name that fails: no scene, only an error text. Any other name builds.
    if (name == "broken") return {nullptr, "broken.toml:3:7: unknown field 'speeed'"};
    auto s = std::make_unique<Scene>(std::string(name), buildIndex, services);
    s->createObject("in " + std::string(name)).addComponent<Marker>().journal = journal;
    return {std::move(s), {}};
  }
};

struct SceneManagerTest : ::testing::Test {
  Journal journal;  // outlive the engine, which calls into them when it closes
  CodeSource source;
  Engine engine;
  void SetUp() override {
    source.journal = &journal;
    engine.scenes().setSource(&source);
    // A scene's place in this list is its build index. The scene named "1" sits at index 3, so
    // mixing up names and indices would load MainMenu or fail.
    engine.scenes().setBuildList({"Start", "MainMenu", "Loading", "1"});
    engine.scenes().addUnloadedListener([this](const Scene& s, int index) {
      journal.push_back("unloaded " + s.name() + " #" + std::to_string(index));
    });
    ASSERT_EQ(engine.scenes().loadNow("Start"), "");
  }
};

TEST_F(SceneManagerTest, LoadHappensAtTheEndOfTheFrame) {
  engine.scenes().loadScene("MainMenu");
  engine.frame(0.02f);
  EXPECT_EQ(engine.scenes().activeScene()->name(), "Start") << "the frame finishes first";
  engine.endFrame();
  EXPECT_EQ(engine.scenes().activeScene()->name(), "MainMenu");
  EXPECT_EQ(engine.scenes().activeScene()->buildIndex(), 1);
  // Objects are destroyed before the listener hears of the unload, and the index is that of the
  // scene that went, not of the new one.
  EXPECT_EQ(journal, (Journal{"destroy in Start", "unloaded Start #0"}));

  journal.clear();
  engine.scenes().loadScene(3);  // by build index
  engine.step(0.02f);
  EXPECT_EQ(engine.scenes().activeScene()->name(), "1");
  EXPECT_EQ(journal, (Journal{"destroy in MainMenu", "unloaded MainMenu #1"}));
}

TEST_F(SceneManagerTest, ABrokenSceneKeepsTheCurrentOneRunning) {
  engine.scenes().loadScene("broken");
  engine.step(0.02f);
  EXPECT_EQ(engine.scenes().activeScene()->name(), "Start");
  // Nothing was destroyed, so the new scene must be built successfully before the old one is taken
  // down.
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(engine.scenes().loadNow("broken"), "broken.toml:3:7: unknown field 'speeed'");
}

TEST_F(SceneManagerTest, KeptObjectsSurviveLoads) {
  GameObject& ads = engine.scenes().activeScene()->createObject("ADManager");
  ads.addComponent<Marker>().journal = &journal;
  Ref<GameObject> ref(&ads);
  engine.scenes().dontDestroyOnLoad(ads);
  engine.scenes().loadScene("MainMenu");
  engine.step(0.02f);
  // A second load shows that the object stays kept, and is not merely carried over once.
  engine.scenes().loadScene("Loading");
  engine.step(0.02f);
  EXPECT_TRUE(ref);
  // Looked up through the scene manager, whose search covers kept objects as well.
  EXPECT_EQ(engine.scenes().find("ADManager"), &ads);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "destroy ADManager"), 0);
}

}  // namespace
}  // namespace nl
