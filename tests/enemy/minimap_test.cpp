// The minimap: floor indicators from the two class-wide floor records, the
// camera height, floor volumes, records kept across scene loads, and the HUD
// image that shows the camera's picture.

#include <variant>

#include "enemy/cur_floor_script.h"
#include "enemy/minimap_camera_script.h"
#include "enemy_world.h"
#include "platform/app/ui_draw_adapter.h"
#include "platform/render/camera.h"
#include "platform/render/ui_draw_list.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_system.h"

namespace nl::enemy_test {
namespace {

/// A tagged box that floor volumes notice; moved by code (kinematic body).
std::string mover(const std::string& name, const std::string& tag, const Vec3& at) {
  return "\n[[object]]\nname = \"" + name + "\"\ntag = \"" + tag + "\"\nposition = " + vec(at) +
         "\n  [[object.component]]\n  type = \"BoxCollider\"\n  size = [0.6, 1.8, 0.6]\n"
         "  [[object.component]]\n  type = \"Rigidbody\"\n  isKinematic = true\n";
}

/// A floor volume on the floor-collider layer.
std::string volume(const std::string& name, int floor, const Vec3& centre, const Vec3& size) {
  return "\n[[object]]\nname = \"" + name +
         "\"\nlayer = \"FloorColidersLayer\"\nposition = " + vec(centre) +
         "\n  [[object.component]]\n  type = \"BoxCollider\"\n  isTrigger = true\n  size = " +
         vec(size) + "\n  [[object.component]]\n  type = \"CurFloorScript\"\n  floorNumber = " +
         std::to_string(floor) + "\n";
}

/// The minimap prefab, a "Player" and the enemy's "EnemyArrow".
std::string mapScene(const std::string& extra = {}) {
  return "\n[[object]]\nname = \"Minimap\"\nprefab = \"minimap\"\n" +
         mover("Player", "Player", {0, 0.9f, 0}) + "\n[[object]]\nname = \"EnemyArrow\"\n" +
         "position = [5, 3, 7]\n" + extra;
}

struct MinimapWorld : ::testing::Test {
  Playthrough play;
  MinimapCameraScript* map = nullptr;

  MinimapWorld() {
    MinimapCameraScript::playerFloor = 1;
    MinimapCameraScript::enemyFloor = 1;
  }
  void load(const std::string& name, const std::string& text) {
    play.addScene(name, text);
    ASSERT_EQ(play.load(name), "");
    map = play.get<MinimapCameraScript>("Minimap/MinimapCamera");
    ASSERT_NE(map, nullptr);
  }
  GameObject& above() const { return *map->enemyHigherFloorMarker; }
  GameObject& below() const { return *map->enemyLowerFloorMarker; }
  Transform& object(std::string_view name) const { return play.find(name)->transform(); }
};

struct FloorCase {
  int playerFloor, enemyFloor;
  bool above, below;
};

// Readable case names in test listings.
void PrintTo(const FloorCase& c, std::ostream* os) {
  *os << "player on " << c.playerFloor << ", enemy on " << c.enemyFloor;
}

class MinimapFloors : public MinimapWorld, public ::testing::WithParamInterface<FloorCase> {};

TEST_P(MinimapFloors, IndicatorFollowsTheEnemyMark) {
  const FloorCase c = GetParam();
  load("7", mapScene());
  play.frames(1);
  EXPECT_FALSE(above().activeSelf()) << "both records start at 1";
  EXPECT_FALSE(below().activeSelf());
  MinimapCameraScript::playerFloor = c.playerFloor;
  MinimapCameraScript::enemyFloor = c.enemyFloor;
  for (const Vec3 arrow : {Vec3(5, 3, 7), Vec3(-4, 6, 2)}) {
    object("EnemyArrow").setPosition(arrow);
    play.frames(1);
    EXPECT_EQ(above().activeSelf(), c.above);
    EXPECT_EQ(below().activeSelf(), c.below);
    GameObject& shown = c.above ? above() : below();
    if (c.above || c.below) {
      EXPECT_EQ(shown.transform().position(), arrow);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MinimapFloors,
                         ::testing::Values(FloorCase{1, 1, false, false},
                                           FloorCase{1, 2, true, false},
                                           FloorCase{2, 1, false, true},
                                           FloorCase{3, 3, false, false}));

TEST_F(MinimapWorld, CameraStaysExactlyItsHeightAboveThePlayer) {
  load("7", mapScene());
  map->cameraHeight = 40;
  const Quat rotation = map->transform().rotation();
  for (const Vec3 at : {Vec3(0, 0.9f, 0), Vec3(3, 3.9f, -8), Vec3(-12, 6.9f, 4)}) {
    object("Player").setPosition(at);
    play.frames(1);
    EXPECT_EQ(map->transform().position(), at + Vec3(0, 40, 0));
  }
  EXPECT_EQ(map->transform().rotation(), rotation) << "the rotation is never touched";
}

// Each character's record follows the last volume it entered; leaving a
// volume changes nothing, and the two records are independent.
TEST_F(MinimapWorld, FloorVolumesRecordTheLastVolumeEntered) {
  load("7", mapScene(mover("Ghoul", "Enemy", {-10, 0.9f, -10}) +
                     volume("Floor2", 2, {10, 1.5f, 0}, {6, 3, 6}) +
                     volume("Floor3", 3, {13, 1.5f, 0}, {6, 3, 6})));
  play.frames(2);
  object("Player").setPosition({8, 0.9f, 0});  // in Floor2 only
  play.frames(3);
  EXPECT_EQ(MinimapCameraScript::playerFloor, 2);
  EXPECT_EQ(MinimapCameraScript::enemyFloor, 1);
  EXPECT_TRUE(above().activeSelf() == false && below().activeSelf());
  object("Player").setPosition({11.5f, 0.9f, 0});  // now in both: Floor3 entered last
  play.frames(3);
  EXPECT_EQ(MinimapCameraScript::playerFloor, 3);
  object("Player").setPosition({0, 0.9f, 0});  // out of both
  play.frames(3);
  EXPECT_EQ(MinimapCameraScript::playerFloor, 3);
  object("Ghoul").setPosition({15, 0.9f, 0});
  play.frames(3);
  EXPECT_EQ(MinimapCameraScript::enemyFloor, 3);
  EXPECT_FALSE(above().activeSelf() || below().activeSelf());
}

TEST_F(MinimapWorld, FloorRecordsCarryAcrossASceneLoad) {
  load("7", mapScene(volume("Upstairs", 2, {0, 1.5f, 0}, {4, 3, 4})));
  play.frames(3);
  ASSERT_EQ(MinimapCameraScript::playerFloor, 2);
  load("8", mapScene());
  play.frames(1);
  EXPECT_EQ(MinimapCameraScript::playerFloor, 2);
  EXPECT_TRUE(below().activeSelf()) << "the enemy's record (1) is lower";
  EXPECT_FALSE(above().activeSelf());
}

// The HUD's minimap image names the texture the camera draws into; the draw
// adapter hands it on, so the renderer shows the camera's picture there.
TEST_F(MinimapWorld, HudImageShowsTheCameraPicture) {
  load("7", mapScene() + std::string(rooms::kHud));
  play.frames(1);
  const auto* camera = play.get<Camera>("Minimap/MinimapCamera");
  const auto* image = play.get<Image>("Canvas/LookControls/Minimap");
  ASSERT_TRUE(camera && image);
  ASSERT_NE(camera->targetTexture, nullptr);
  EXPECT_EQ(image->texture, camera->targetTexture);
  UiDrawList list;
  fillUiDrawList(play.ui().collectDrawList(), list);
  int textured = 0;
  for (const UiCommand& c : list.commands())
    if (const auto* i = std::get_if<UiImage>(&c); i && i->texture == camera->targetTexture)
      ++textured;
  EXPECT_EQ(textured, 1);
}

}  // namespace
}  // namespace nl::enemy_test
