/*
 * Checks the loaders for the layer table and the physics settings, first on the files in the
 * content directory and then on small TOML texts written to temporary files. Layers are loaded or
 * named first, because the settings refer to them by name and look them up in the table they are
 * given. Both loaders report failure as text, and an empty string means success.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/physics/physics_world.h"

namespace nl {
namespace {

std::string contentDir() {
  // The environment variable wins; without it the directory compiled in as NL_SOURCE_CONTENT_DIR
  // is used.
  const char* d = std::getenv("NL_CONTENT_DIR");
  return d ? d : NL_SOURCE_CONTENT_DIR;
}

// The name joins the process id and the object's own address, so neither parallel runs nor two
// live objects share a file.
struct TempFile {
  std::filesystem::path path;
  explicit TempFile(const std::string& text)
      : path(std::filesystem::temp_directory_path() /
             ("nl_physics_cfg_" + std::to_string(::getpid()) + "_" +
              std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".toml")) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a loader opens the path.
    std::ofstream(path) << text;
  }
  ~TempFile() { std::filesystem::remove(path); }
};

TEST(PhysicsConfig, ShippedFilesLoad) {
  LayerTable layers;
  ASSERT_EQ(loadLayerTable(contentDir() + "/config/layers.toml", layers), "");
  for (const char* name : {"DoorMainLayer", "PlayerLayer", "DoorLayer", "FloorColidersLayer"})
    EXPECT_GE(layers.layerOf(name), 8) << name;
  EXPECT_EQ(layers.layerOf("Default"), 0);

  const PhysicsSettingsResult r =
      loadPhysicsSettings(contentDir() + "/config/physics.toml", layers);
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.settings.queriesHitTriggers);
  EXPECT_NEAR(r.settings.gravity.y, -9.81f, 1e-5f);
}

TEST(PhysicsConfig, SettingsReadTheMatrixByLayerName) {
  LayerTable layers;
  // Only layer 9 needs naming here: "UI" is already layer 5 in a fresh table.
  layers.setName(9, "PlayerLayer");
  TempFile f(
      "[physics]\nqueries_hit_triggers = false\ngravity = [0, -20, 0]\n"
      "[collisions]\nignore = [[\"PlayerLayer\", \"UI\"]]\n");
  const PhysicsSettingsResult r = loadPhysicsSettings(f.path.string(), layers);
  ASSERT_EQ(r.error, "");
  EXPECT_FALSE(r.settings.queriesHitTriggers);
  EXPECT_EQ(r.settings.gravity.y, -20.0f);
  EXPECT_FALSE(r.settings.layersCollide(9, 5));
  // One ignored pair switches off both orders, while a layer's collisions with itself stay on.
  EXPECT_FALSE(r.settings.layersCollide(5, 9));
  EXPECT_TRUE(r.settings.layersCollide(9, 9));
}

TEST(PhysicsConfig, BadFilesNameTheFaultAndChangeNothing) {
  struct Case {
    const char* text;
    const char* message;  // part of the error
  };
  // In the first case ":2:6:" is the line and column of the value "Far", not of the key. Names are
  // unique across the whole table, so the built-in "UI" also clashes.
  const Case layerCases[] = {
      {"[layers]\n40 = \"Far\"\n", ":2:6: layer key '40' must be a number from 0 to 31"},
      {"[layers]\nx = \"Far\"\n", "layer key 'x'"},
      {"[layers]\n8 = 3\n", "layer 8 needs a non-empty name"},
      {"[layers]\n8 = \"A\"\n9 = \"A\"\n", "'A' is already used by layer 8"},
      {"[layers]\n8 = \"UI\"\n", "'UI' is already used by layer 5"},
      {"[layers\n", ":1:"},
      {"[other]\n", "unknown table 'other'"},
  };
  for (const Case& c : layerCases) {
    TempFile f(c.text);
    LayerTable layers;
    const std::string error = loadLayerTable(f.path.string(), layers);
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
    EXPECT_NE(error.find(f.path.string()), std::string::npos) << "names the file";
    // The duplicate-name case shows why this matters: 8 = "A" is valid by itself, yet it must not
    // stick when the next line fails.
    EXPECT_EQ(layers.nameOf(8), "") << "nothing applied";
  }
  const Case settingsCases[] = {
      {"[collisions]\nignore = [[\"Nope\", \"UI\"]]\n", "unknown layer 'Nope'"},
      {"[physics]\ngravity = [0, 1]\n", "'gravity' must be three numbers"},
      {"[physics]\nqueries_hit_triggers = 1\n", "must be true or false"},
      {"[physics]\nspeed = 1\n", "unknown key 'speed'"},
  };
  for (const Case& c : settingsCases) {
    TempFile f(c.text);
    const PhysicsSettingsResult r = loadPhysicsSettings(f.path.string(), LayerTable{});
    EXPECT_NE(r.error.find(c.message), std::string::npos) << c.text << " gave: " << r.error;
  }
  // A file that cannot be opened is reported as an error too. The temporary table lives until the
  // end of the full expression, long enough for the call to use it.
  EXPECT_NE(loadLayerTable("/nonexistent/layers.toml", *std::make_unique<LayerTable>()), "");
}

}  // namespace
}  // namespace nl
