#pragma once
// Reads animator controllers from TOML and registers the "animator" asset
// kind. A controller file looks like:
//
//   [parameters]
//   OpenDoor = "bool"
//
//   [clips.open]
//   length = 0.8
//   loop = false
//   tracks = [{ path = "Hinge", rotation = [[0, 0, 0, 0], [0.8, 0, 90, 0]] }]
//
//   [[layers]]
//   name = "Base"
//   default = "Closed"
//   states = [{ name = "Closed" }, { name = "Open", clip = "open" }]
//   transitions = [{ from = "Closed", to = "Open", when = ["OpenDoor"] }]
//
// Conditions: "P" (bool true or trigger), "!P", "P > 1.5", "P < 0.1",
// "P == 2", "P != 2". Mistakes are reported as "file:line:column: message".

#include <memory>
#include <string>
#include <string_view>

#include "platform/anim/animator_controller.h"
#include "platform/core/asset.h"

namespace nl {

struct ControllerResult {
  std::shared_ptr<AnimatorController> controller;
  std::string error;
};

[[nodiscard]] ControllerResult parseAnimatorController(std::string_view text,
                                                       std::string_view file);
[[nodiscard]] ControllerResult loadAnimatorController(const std::string& path);

/// Registers the "animator" loader: NAME is read from `contentDir`/anim/NAME.toml.
void registerAnimationAssets(AssetLibrary& assets, const std::string& contentDir);

}  // namespace nl
