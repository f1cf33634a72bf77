// The remote ads-off switch against a local page server.

#include <httplib.h>

#include <chrono>
#include <thread>

#include "ads_fixture.h"
#include "platform/net/web_request.h"

namespace nl {
namespace {

// Polls the web client once a frame, as the application does.
struct HttpPump : Subsystem {
  net::HttpClient client;
  void endFrame() override {
    client.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
};

// The server answers on its own thread, and its handler reads `body` and `status` there, so a test
// sets both before check() starts a request.
struct SwitchTest : AdsTest {
  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::string body;
  int status = 200;
  HttpPump http;

  SwitchTest() {
    server.Get("/switch", [this](const httplib::Request&, httplib::Response& res) {
      res.status = status;
      res.set_content(body, "text/plain");
    });
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    play.services().http = &http.client;
    // Registered as a subsystem, the pump polls the client at the end of each frame, so a request
    // moves on only while play.frames() runs.
    play.engine().addSubsystem(http);
  }
  ~SwitchTest() override {
    // `http` is a member here and is destroyed before the base fixture's parts, so the engine must
    // drop it first.
    play.engine().removeSubsystem(http);
    // Stopping makes listen_after_bind() return; without it the join below would wait forever.
    server.stop();
    thread.join();
  }

  /// Starts the service against `url` and runs until its check has ended.
  void check(const std::string& url) {
    ads.settings().switchPageUrl = url;
    startService();
    // The limit is wall-clock time, so a request that never ends fails the expectation below
    // instead of hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (http.client.active() > 0 && std::chrono::steady_clock::now() < deadline) play.frames(1);
    play.frames(2);
    EXPECT_EQ(http.client.active(), 0u) << "the check never ended";
  }
  std::string page() const { return "http://127.0.0.1:" + std::to_string(port) + "/switch"; }
};

TEST_F(SwitchTest, OnlyTheExactBodyOffTurnsAdsOff) {
  // `before` is the flag ahead of the check and `after` what it must be then. "on" turns true into
  // false, while an HTML page or an empty body logs a break and leaves the flag as it was: true
  // stays true, false stays false.
  struct Case {
    std::string body;
    int status;
    bool before, after;
    bool logsBreak;
  } const cases[] = {
      {"off", 200, false, true, false},
      {"off", 500, false, true, false},  // any status: the body decides
      {"Off", 200, true, false, false},
      {" off", 200, true, false, false},
      {"off\n", 200, true, false, false},
      {"on", 200, true, false, false},
      {"<!DOCTYPE html><p>off</p>", 200, true, true, true},
      {"<!doctype html>", 200, false, false, true},
      {"", 200, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("body '" + c.body + "'");
    body = c.body;
    status = c.status;
    lines.clear();
    ADManager::adsSwitchedOff = c.before;
    check(page());
    EXPECT_EQ(ADManager::adsSwitchedOff, c.after);
    EXPECT_EQ(logged("Break"), c.logsBreak);
    if (!c.body.empty()) {
      EXPECT_TRUE(logged(log::escaped(c.body))) << "the answer is logged";
    }
    // Next case on a fresh service.
    play.engine().scenes().persistentScene().destroy(ADManager::instance->gameObject());
    play.frames(1);
  }
}

// The explicit length 8 carries the text past its embedded NUL, where a plain C string would end.
TEST_F(SwitchTest, AnswerIsLoggedEscapedAndCutShort) {
  // A terminal escape (clear screen), a NUL and a page far longer than any switch.
  body = std::string("\x1b[2J\0on", 8) + std::string(5000, 'x');
  check(page());
  const auto line = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("[2J") != std::string::npos;
  });
  ASSERT_NE(line, lines.end()) << "the answer is logged";
  EXPECT_EQ(line->find('\x1b'), std::string::npos);
  EXPECT_EQ(line->find('\0'), std::string::npos);
  EXPECT_NE(line->find("\\x1b[2J\\x00on"), std::string::npos) << *line;
  EXPECT_LT(line->size(), 200u) << "cut short";
  // The size logged is that of the whole body, not of the cut text: 8 bytes from the literal, its
  // closing NUL included, plus 5000 of 'x'.
  EXPECT_NE(line->find("5008 bytes"), std::string::npos) << *line;
  EXPECT_FALSE(ADManager::adsSwitchedOff);
}

TEST_F(SwitchTest, NoAnswerKeepsAdsOn) {
  // Starting from true shows that a failed request resets the flag, unlike an empty answer, which
  // keeps it.
  ADManager::adsSwitchedOff = true;
  check("http://127.0.0.1:1/switch");  // nothing listens there
  EXPECT_FALSE(ADManager::adsSwitchedOff);
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("127.0.0.1") != std::string::npos || l.find("onnect") != std::string::npos;
  })) << "the request's error text is logged";
}

TEST(SwitchPage, OnlyHttpsOrThisMachineIsAsked) {
  EXPECT_TRUE(isAllowedSwitchPage("https://example.org/switch.txt"));
  EXPECT_TRUE(isAllowedSwitchPage("http://127.0.0.1:8080/s"));
  EXPECT_TRUE(isAllowedSwitchPage("http://localhost/s"));
  EXPECT_FALSE(isAllowedSwitchPage("http://example.org/switch.txt"));
  // The host only begins with the loopback address, so comparing a prefix of the URL would wrongly
  // accept it.
  EXPECT_FALSE(isAllowedSwitchPage("http://127.0.0.1.evil.example/s"));
  EXPECT_FALSE(isAllowedSwitchPage("https://"));
  EXPECT_FALSE(isAllowedSwitchPage(""));
}

}  // namespace
}  // namespace nl
