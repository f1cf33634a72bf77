#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/audio_system.h"
#include "platform/core/log.h"

namespace nl {
namespace {

// Its own executable: OpenAL Soft reads its driver list once per process.
TEST(OpenAlBackend, WithoutADeviceFallsBackToNullWithOneLogLine) {
  ::setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
  int lines = 0;
  std::string text;
  log::Listener listen([&](log::Level, std::string_view l) {
    ++lines;
    text = l;
  });
  std::unique_ptr<AudioBackend> b = createOpenAlBackendOrNull();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->name(), "null");
  EXPECT_EQ(lines, 1);
  EXPECT_NE(text.find("without sound"), std::string::npos) << text;
}

}  // namespace
}  // namespace nl
