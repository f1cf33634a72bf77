#pragma once
// What wins each of the thirteen levels, as one table: the task that wins
// it, the scripted scene (if any) that plays before the win, and how long
// the win window waits. The player's win rules (first_person_outcome.cpp)
// read it; a level outside the table is won by nothing.

#include <array>
#include <cstddef>
#include <cstdint>

namespace nl {

/// The action that completes a level.
enum class WinTask : std::uint8_t {
  None,          ///< Nothing wins (a level outside the table).
  LockOpened,    ///< Any lock opened with the key.
  Deactivated,   ///< The deactivate button used.
  Activated,     ///< The activate button used.
  HomeWithLoot,  ///< Entering "Home" having collected "Loot".
};

/// A timed scene played between the task and the win.
enum class WinScene : std::uint8_t {
  None,
  Horse,   ///< The frightened horse of level 3.
  Ending,  ///< The ending of the last level.
};

struct LevelWinRule {
  WinTask task = WinTask::None;
  WinScene scene = WinScene::None;
  float windowDelay = 5;  ///< From the win to the win window (s). [Limit: >= 0]
};

inline constexpr std::int32_t kLastLevel = 13;
inline constexpr float kSceneSeconds = 10;        ///< Length of either scripted scene (s).
inline constexpr float kCaughtWindowDelay = 3.5;  ///< From the catch to the game-over window (s).

/// Index 0 is level 1.
inline constexpr std::array<LevelWinRule, kLastLevel> kLevelWinRules{{
    {WinTask::LockOpened, WinScene::None, 5},      // 1
    {WinTask::HomeWithLoot, WinScene::None, 5},    // 2
    {WinTask::Activated, WinScene::Horse, 5},      // 3
    {WinTask::LockOpened, WinScene::None, 5},      // 4
    {WinTask::HomeWithLoot, WinScene::None, 5},    // 5
    {WinTask::HomeWithLoot, WinScene::None, 5},    // 6
    {WinTask::HomeWithLoot, WinScene::None, 5},    // 7
    {WinTask::HomeWithLoot, WinScene::None, 5},    // 8
    {WinTask::Deactivated, WinScene::None, 5},     // 9
    {WinTask::LockOpened, WinScene::None, 10},     // 10
    {WinTask::Deactivated, WinScene::None, 5},     // 11
    {WinTask::HomeWithLoot, WinScene::None, 5},    // 12
    {WinTask::HomeWithLoot, WinScene::Ending, 5},  // 13
}};

/// The rule of a level number; levels outside 1..13 get the empty rule
/// (nothing wins, a won level's window waits 5 s).
constexpr LevelWinRule levelWinRule(std::int32_t level) {
  if (level < 1 || level > kLastLevel) return {};
  return kLevelWinRules[static_cast<std::size_t>(level - 1)];
}

}  // namespace nl
