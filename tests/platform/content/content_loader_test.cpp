/*
 * Writes small TOML scenes and prefabs into a scratch folder, loads them through the engine, and
 * checks either the objects that come out or the text of the error. The fixture registers two
 * component types and a layer name, then gives the scene manager a ContentLoader as its source.
 * From there load() rewrites scenes/s.toml and asks for scene "s" by name, and an empty string
 * back means success. A prefab file must be on disk before the load that refers to it. A scene
 * stays active across loads within one test until a later load succeeds.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/content/content_loader.h"
#include "platform/core/engine.h"

namespace nl {
namespace {

namespace fs = std::filesystem;

class Door : public Component {
 public:
  static constexpr std::string_view kTypeName = "Door";
  static void describe(TypeBuilder<Door>& b) {
    // These strings are the keys a content file may use under a component of type "Door", so
    // renaming one changes which files load. The misspelt 'sped' in the error cases fails because
    // it is not in this list.
    b.field("speed", &Door::speed)
        .field("locked", &Door::locked)
        .field("hinge", &Door::hinge)
        .field("partner", &Door::partner)
        .field("waypoints", &Door::waypoints)
        .field("tint", &Door::tint)
        .field("mask", &Door::mask)
        .field("bob", &Door::bob);
  }
  float speed = 1;
  bool locked = false;
  Transform* hinge = nullptr;
  Door* partner = nullptr;
  std::vector<Transform*> waypoints;
  Color tint{1};
  LayerMask mask;
  Curve bob;
  bool awokeWithFieldsSet = false;
  // Compares with the default of 1, so a scene has to set another speed for this to tell anything:
  // 2.5 gives true, while an awake that ran before the fields were filled in would give false.
  void awake() override { awokeWithFieldsSet = speed != 1; }
};

class Lamp : public Component {
 public:
  static constexpr std::string_view kTypeName = "Lamp";
};

struct ContentTest : ::testing::Test {
  // The process id keeps test processes running side by side out of each other's files. Tests
  // within one process share the folder, which is why SetUp empties it first.
  fs::path dir = fs::temp_directory_path() / ("nl_content_" + std::to_string(::getpid()));
  Engine engine;
  std::unique_ptr<ContentLoader> loader;

  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "prefabs");
    engine.registry().add<Door>();
    engine.registry().add<Lamp>();
    engine.layers().setName(8, "DoorLayer");
    loader = std::make_unique<ContentLoader>(dir.string(), engine.registry(), engine.assets(),
                                             engine.layers());
    engine.scenes().setSource(loader.get());
  }
  void TearDown() override { fs::remove_all(dir); }

  // The temporary stream closes at the end of the statement, so the text is on disk before a load
  // reads it.
  void write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
  // Returns the loader's error, empty on success. Each call overwrites the same file, so the
  // places in error texts begin with "s.toml".
  std::string load(const std::string& sceneText) {
    write("scenes/s.toml", sceneText);
    return engine.scenes().loadNow("s");
  }
};

// Front refers to Back, which stands later in the file and starts hidden, so references can only
// be resolved once all objects exist, and must reach inactive ones. The set block changes fields
// of the Door that came with the prefab; hinge is not in it and keeps the prefab's path.
TEST_F(ContentTest, BuildsObjectsFieldsReferencesAndPrefabs) {
  write("prefabs/door.toml", R"(
[[object]]
name = "Door"
tag = "Door"
layer = "DoorLayer"
  [[object.component]]
  type = "Door"
  hinge = "./Hinge"
  [[object.children]]
  name = "Hinge"
)");
  ASSERT_EQ(load(R"(
[[object]]
name = "Front"
prefab = "door"
position = [1, 2, 3]
  [[object.set]]
  type = "Door"
  speed = 2.5
  partner = "Back"
  waypoints = ["Back", "Front/Hinge"]
  tint = "#ff8000"
  mask = ["DoorLayer"]
  bob = { keys = [[0, 0], [0.5, 1], [1, 0]], loop = true }

[[object]]
name = "Back"
prefab = "door"
active = false
)"),
            "");
  Scene& s = *engine.scenes().activeScene();
  GameObject* front = s.find("Front");
  ASSERT_NE(front, nullptr);
  Door* d = front->getComponent<Door>();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(front->tag(), "Door");
  EXPECT_EQ(front->layer(), 8);
  EXPECT_EQ(front->transform().position(), Vec3(1, 2, 3));
  EXPECT_EQ(d->speed, 2.5f);
  EXPECT_TRUE(d->awokeWithFieldsSet) << "creation calls come after every field is set";
  EXPECT_EQ(d->hinge, front->transform().find("Hinge"));
  EXPECT_EQ(s.find("Back"), nullptr) << "hidden at start";
  ASSERT_NE(d->partner, nullptr);
  EXPECT_EQ(d->partner->gameObject().name(), "Back");
  ASSERT_EQ(d->waypoints.size(), 2u);
  // "Front/Hinge" starts at the scene's root and the prefab's "./Hinge" starts at the object
  // holding the component; both must arrive at the same Transform.
  EXPECT_EQ(d->waypoints[1], d->hinge);
  // The green byte of #ff8000 is hex 80, which is 128, so the channel is 128/255 or about 0.502.
  EXPECT_NEAR(d->tint.g, 128 / 255.0f, 1e-6);
  EXPECT_TRUE(d->mask.contains(8));
  EXPECT_FALSE(d->mask.contains(0));
  // The keys span 0 to 1, so 1.5 wraps to 0.5, where the middle key has the value 1.
  EXPECT_NEAR(d->bob.evaluate(1.5f), 1.0f, 1e-5) << "a looping curve wraps";
  EXPECT_EQ(d->partner->hinge, d->partner->gameObject().transform().find("Hinge"))
      << "each instance resolves its own paths";
}

TEST_F(ContentTest, InstantiatesAPrefabDuringPlay) {
  write("prefabs/lamp.toml",
        "[[object]]\nname = \"Lamp\"\n[[object.component]]\ntype = \"Lamp\"\n");
  ASSERT_EQ(load("[[object]]\nname = \"Room\"\n"), "");
  AssetResult r = engine.assets().load("template", "lamp");
  // t only borrows from r.asset, so r has to stay in scope until the instantiate call is done.
  auto* t = dynamic_cast<ObjectTemplate*>(r.asset.get());
  ASSERT_NE(t, nullptr) << r.error;
  Scene& s = *engine.scenes().activeScene();
  GameObject* lamp = s.instantiate(*t, &s.find("Room")->transform());
  ASSERT_NE(lamp, nullptr);
  EXPECT_TRUE(lamp->activeInHierarchy());
  EXPECT_EQ(s.find("Room/Lamp"), lamp);
}

// Every problem a content file can have gives one message with its place.
TEST_F(ContentTest, BadFilesGiveMessagesWithFileLineAndColumn) {
  // Written once, ahead of the table, for the case whose expansion would never end: each copy of
  // "self" asks for another, until the depth limit turns it into an error.
  write("prefabs/self.toml", "[[object]]\nname = \"Self\"\nprefab = \"self\"\n");
  // The message is a piece of text to look for anywhere in the error; an empty one means the scene
  // must load. Places are line:column, both from 1, and point at the faulty part: a bad key at its
  // first letter (5:1 for 'sped'), a bad value at its opening quote (4:8 for "Dor" after 'type =
  // ').
  struct Case {
    const char* what;
    const char* scene;
    const char* message;
  } cases[] = {
      {"syntax", "[[object]\nname = 1", "s.toml:1:"},
      {"unknown component", "[[object]]\nname = \"A\"\n[[object.component]]\ntype = \"Dor\"",
       "s.toml:4:8: unknown component 'Dor'"},
      {"unknown field", "[[object]]\nname = \"A\"\n[[object.component]]\ntype = \"Door\"\nsped = 1",
       "s.toml:5:1: unknown field 'sped' of component 'Door'"},
      {"wrong type",
       "[[object]]\nname = \"A\"\n[[object.component]]\ntype = \"Door\"\nspeed = \"fast\"",
       "s.toml:5:9: field 'speed' needs a number"},
      {"dangling reference",
       "[[object]]\nname = \"A\"\n[[object.component]]\ntype = \"Door\"\nhinge = \"Nowhere\"",
       "s.toml:5:9: field 'hinge': no object at 'Nowhere'"},
      {"reference of the wrong kind",
       "[[object]]\nname = \"A\"\n[[object.component]]\ntype = \"Door\"\npartner = \".\"\n"
       "[[object]]\nname = \"B\"\n[[object.component]]\ntype = \"Lamp\"\n",
       ""},  // "." is A itself, which is a Door: fine
      {"reference to an object without the component",
       "[[object]]\nname = \"A\"\n[[object.component]]\ntype = \"Door\"\npartner = \"B\"\n"
       "[[object]]\nname = \"B\"\n",
       "s.toml:5:11: field 'partner': object 'B' has no Door"},
      {"unknown layer", "[[object]]\nname = \"A\"\nlayer = \"Nope\"", "s.toml:3:9: unknown layer"},
      {"missing prefab", "[[object]]\nprefab = \"ghost\"", "s.toml:2:10: no prefab named 'ghost'"},
      {"prefab in itself", "[[object]]\nprefab = \"self\"", "nest deeper than 64 levels"},
      {"object without name", "[[object]]\ntag = \"x\"", "s.toml:1:1: an object needs a name"},
      {"unknown object key", "[[object]]\nname = \"A\"\npostion = [0, 0, 0]",
       "s.toml:3:1: unknown object setting 'postion'"},
      {"bad vector", "[[object]]\nname = \"A\"\nposition = [0, 0]", "s.toml:3:12: position needs"},
  };
  for (const Case& c : cases) {
    // Loaded afresh for each case, because a case that succeeds replaces the scene and would leave
    // the next one without "Before" to look for.
    ASSERT_EQ(load("[[object]]\nname = \"Before\"\n"), "");
    const std::string err = load(c.scene);
    // Searching for an empty string matches any text, so the cases that must succeed need a check
    // of their own.
    if (std::string(c.message).empty()) {
      EXPECT_EQ(err, "") << c.what;
      continue;
    }
    EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": got " << err;
    EXPECT_NE(engine.scenes().activeScene()->find("Before"), nullptr)
        << c.what << ": a failed load keeps the current scene";
  }
  EXPECT_NE(engine.scenes().loadNow("missing").find("no scene named 'missing'"), std::string::npos);
  // A name with a path in it is refused as a name, with a different message from one that is
  // merely absent.
  EXPECT_NE(engine.scenes().loadNow("../etc").find("bad scene name"), std::string::npos);
}

TEST_F(ContentTest, BuildList) {
  write("scenes/build.toml", "scenes = [\"Start\", \"MainMenu\"]\n");
  std::vector<std::string> list;
  // The result is an optional-like error: false means the list was read.
  ASSERT_FALSE(loader->loadBuildList(list));
  EXPECT_EQ(list, (std::vector<std::string>{"Start", "MainMenu"}));
  write("scenes/build.toml", "scenes = [\"Start\", 3]\n");
  auto err = loader->loadBuildList(list);
  ASSERT_TRUE(err);
  EXPECT_EQ(err->line, 1);
  // In 'scenes = ["Start", 3]' the 3 is the 20th character, so the error points at the wrong
  // element and not at the list.
  EXPECT_EQ(err->column, 20);
}

}  // namespace
}  // namespace nl
