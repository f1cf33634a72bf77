#pragma once
// `nightlatch --autoplay`: the player bot plays the level the run is in,
// through the input service, in a window or headless. When the level ends
// (won or caught) the run ends, a few seconds later in a window so the end
// can be watched; a level still in play when the frames run out counts as
// not won. With `stats`, one line per level goes to standard output:
//
//   autoplay level 5 seed 3: won in 142.3 s; chased 2, hid 1, stunned 0

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/engine.h"

namespace nl {

class PlayerBot;
class Scene;

struct AutoplayResult {
  enum class Outcome { Won, Caught, NotWon };
  int level = 0;
  Outcome outcome = Outcome::NotWon;
  float seconds = 0;  ///< Game time from the level's start to its end (s).
  int chased = 0, hid = 0, stunned = 0;
};

/// The summary line of one level.
std::string autoplayLine(const AutoplayResult& r, std::uint64_t seed);

class Autoplay : public Subsystem {
 public:
  struct Options {
    std::uint64_t seed = 0;
    bool print = false;          ///< Print the summary lines.
    float lingerSeconds = 0;     ///< Real seconds to go on after the end (a window).
    std::function<void()> quit;  ///< Ends the run.
  };

  Autoplay(Engine& engine, Options options);
  ~Autoplay() override;
  Autoplay(const Autoplay&) = delete;
  Autoplay& operator=(const Autoplay&) = delete;

  void beginFrame() override;
  /// The run is over: reports a level still in play as not won.
  void finish();
  const std::optional<AutoplayResult>& result() const { return result_; }
  /// The bot playing now, if any.
  PlayerBot* bot() const { return bot_.get(); }
  /// Why the bot could not play, if it could not.
  const std::string& error() const { return error_; }

 private:
  void report(AutoplayResult::Outcome outcome);

  Engine& engine_;
  Options options_;
  std::unique_ptr<PlayerBot> bot_;
  const Scene* scene_ = nullptr;
  double startedAt_ = 0;
  double endedAt_ = -1;
  std::optional<AutoplayResult> result_;
  std::string error_;
};

}  // namespace nl
