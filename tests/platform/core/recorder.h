#pragma once
// A component that writes every engine call it gets into a shared journal,
// so a test can check the order of calls across objects.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace nl::testing {

using Journal = std::vector<std::string>;

class Recorder : public Component {
 public:
  explicit Recorder(Journal& journal) : journal_(journal) {}
  void awake() override { note("awake"); }
  void onEnable() override { note("enable"); }
  void start() override { note("start"); }
  void fixedUpdate() override { note("fixed"); }
  void update() override { note("update"); }
  void lateUpdate() override { note("late"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }

 private:
  void note(const char* call) { journal_.push_back(gameObject().name() + "." + call); }
  Journal& journal_;
};

}  // namespace nl::testing
