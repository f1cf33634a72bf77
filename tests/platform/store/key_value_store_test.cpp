/*
 * Exercises KeyValueStore against real files in throwaway folders, checking both what it returns
 * in memory and what it leaves in prefs.txt. Time is passed in through tick(), so most flush
 * delays are tested without waiting. Forked children stand in for separate runs of the program,
 * one ending normally and others killed mid-write. Reopening the same folder with a second store
 * is the usual way to prove that a value reached the disk. Log lines are captured to check that
 * problems are reported once and normal loads stay silent.
 */
#include "platform/store/key_value_store.h"

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "platform/core/log.h"

namespace nl {
namespace {

namespace fs = std::filesystem;

// Owns a fresh, uniquely named folder and deletes it with its contents at scope end. Declare it
// before any store that uses it, so that the store's destructor, which may save, runs while the
// folder still exists.
class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the X characters in place, so it needs a writable buffer and not a literal.
    std::string tmpl = (fs::temp_directory_path() / "nl-store-XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data());
  }
  ~TempDir() {
    // The error_code overload reports failure without throwing, which matters inside a destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // A copy would delete the folder while the other object still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  [[nodiscard]] const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Captures warnings and errors while alive.
struct LogCapture {
  // Declared before the listener so that it is built first and destroyed last; the callback writes
  // into it.
  std::vector<std::string> lines;
  log::Listener listener{[this](log::Level level, std::string_view line) {
    if (level >= log::Level::Warn) lines.emplace_back(line);
  }};
};

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void writeFile(const fs::path& p, std::string_view text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// Sorted because directory iteration has no defined order and callers compare whole lists.
std::vector<std::string> filesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The monotonic clock is shared by all processes on the machine, so times stamped by a child can
// be compared with the parent's.
double monotonicNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Runs `body` in a forked child process and returns its exit status.
template <class F>
int inChild(F body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Objects local to the body are destroyed when it returns, before _exit, which skips the exit
    // handlers and buffered output inherited from the test runner.
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // This is the raw wait status, to be taken apart with WIFEXITED and WEXITSTATUS.
  return status;
}

// isFloat selects which of the two values is written and compared; the other one is ignored.
struct Entry {
  std::string key;
  bool isFloat;
  std::int32_t i;
  float f;
};

TEST(KeyValueStore, RoundTripAcrossProcesses) {
  TempDir dir;
  const std::vector<Entry> entries = {
      {"Sensitivity", true, 0, 4.9f},
      {"Volume", true, 0, 1.0f},
      {"tiny", true, 0, std::numeric_limits<float>::denorm_min()},
      {"negzero", true, 0, -0.0f},
      {"inf", true, 0, -std::numeric_limits<float>::infinity()},
      {"nan", true, 0, std::numeric_limits<float>::quiet_NaN()},
      {"CompletedLevels", false, 13, 0},
      {"min", false, std::numeric_limits<std::int32_t>::min(), 0},
      {"max", false, std::numeric_limits<std::int32_t>::max(), 0},
      // Keys that would break a naive "key = value" line.
      {"with space", false, 1, 0},
      {"a = int:7", false, 2, 0},
      {"line\nbreak\r", false, 3, 0},
      {"#comment", false, 4, 0},
      {"100%", false, 5, 0},
      {"", false, 6, 0},
      {"end", false, 7, 0},
      {std::string("nul\0byte", 8), false, 8, 0},
      {"\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87", false, 9, 0},
  };

  // Writing in another process ensures the values checked below can only have come from the file.
  const int status = inChild([&] {
    KeyValueStore store(dir.path());
    for (const auto& e : entries) {
      if (e.isFloat) {
        store.setFloat(e.key, e.f);
      } else {
        store.setInt(e.key, e.i);
      }
    }
    // No flush call: the destructor saves at exit.
  });
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  const std::string text = readFile(dir.path() / "prefs.txt");
  EXPECT_TRUE(text.starts_with("nightlatch-prefs 1\n")) << text;
  // The leading newline ties the match to the start of a line, so a longer key with the same
  // ending cannot satisfy it.
  EXPECT_NE(text.find("\nSensitivity = float:4.9\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nCompletedLevels = int:13\n"), std::string::npos) << text;

  LogCapture logs;
  const KeyValueStore store(dir.path());
  for (const auto& e : entries) {
    SCOPED_TRACE(e.key);
    ASSERT_TRUE(store.hasKey(e.key));
    if (e.isFloat) {
      // Bits are compared because NaN is unequal to itself and -0.0 equals 0.0, so a plain
      // comparison would fail on one and miss a lost sign on the other.
      EXPECT_EQ(std::bit_cast<std::uint32_t>(store.getFloat(e.key, 123.0f)),
                std::bit_cast<std::uint32_t>(e.f));
      EXPECT_EQ(store.getInt(e.key, -1), -1) << "a float key reads as the int default";
    } else {
      EXPECT_EQ(store.getInt(e.key, -1), e.i);
      EXPECT_EQ(store.getFloat(e.key, 0.5f), 0.5f) << "an int key reads as the float default";
    }
  }
  EXPECT_FALSE(store.hasKey("never written"));
  EXPECT_EQ(store.getInt("never written", 0), 0);
  // Neither loading, a missing key nor a read of the wrong type may log a warning.
  EXPECT_TRUE(logs.lines.empty());
}

TEST(KeyValueStore, ValueIsVisibleAtOnceAndFlushedAfterTheDelay) {
  TempDir dir;
  const fs::path file = dir.path() / "prefs.txt";
  KeyValueStore store(dir.path());
  // Gives the store a current time before the first change, so the delay is measured from 10.0.
  store.tick(10.0);
  store.setInt("Language", 3);
  EXPECT_EQ(store.getInt("Language", 0), 3);
  store.tick(10.1);
  EXPECT_FALSE(fs::exists(file)) << "writes within the delay are gathered";
  store.setInt("Language", 4);
  store.tick(10.25);
  ASSERT_TRUE(fs::exists(file));
  // The values 3 and 4 share one file write, and only the later one is found on disk.
  EXPECT_EQ(store.fileWrites(), 1);
  EXPECT_EQ(KeyValueStore(dir.path()).getInt("Language", 0), 4);

  // A change made before the first tick still flushes one delay later.
  TempDir dir2;
  KeyValueStore early(dir2.path());
  early.setFloat("Volume", 0.5f);
  // The first tick starts the wait, whatever its time value: 0.1 s later is too soon, 0.21 s is
  // enough.
  early.tick(0.0);
  early.tick(0.1);
  EXPECT_EQ(early.fileWrites(), 0);
  early.tick(0.21);
  EXPECT_EQ(early.fileWrites(), 1);
}

TEST(KeyValueStore, NoRewriteWhenNothingChanged) {
  TempDir dir;
  const fs::path file = dir.path() / "prefs.txt";
  {
    KeyValueStore store(dir.path());
    store.setFloat("MusicVolume", 0.75f);
    store.setInt("ContrType", 1);
    ASSERT_TRUE(store.flush());
  }
  // Taken once the first store is gone, so its destructor cannot alter the file after this
  // snapshot.
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);

  KeyValueStore store(dir.path());
  double now = 0.0;
  auto frames = [&](int n) {
    // The clock keeps advancing across calls; 60 frames add 0.96 s, well past the flush delay.
    for (int i = 0; i < n; ++i) store.tick(now += 0.016);
  };
  // The main menu writes its slider value every frame.
  for (int i = 0; i < 60; ++i) {
    store.setFloat("MusicVolume", 0.75f);
    frames(1);
  }
  // A change undone before the flush leaves the file as it is.
  store.setInt("ContrType", 0);
  store.setInt("ContrType", 1);
  store.setInt("Fresh", 1);
  store.deleteKey("Fresh");
  frames(60);
  EXPECT_TRUE(store.flush());
  // Counts this store's writes only; the one that created the file belonged to the earlier store.
  EXPECT_EQ(store.fileWrites(), 0);
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  // Replacing the file by a rename would change the inode, and rewriting it in place would change
  // the modification time, so both are compared.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

  // A real change is written once, then writing it again costs nothing.
  store.setFloat("MusicVolume", 0.0f);
  frames(60);
  store.setFloat("MusicVolume", 0.0f);
  frames(60);
  // Going from 0.75 to 0 costs one write; setting 0 again costs none.
  EXPECT_EQ(store.fileWrites(), 1);
  EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"prefs.txt"}) << "no temp file left";
}

// A child writes a counter once a frame and is killed at an arbitrary moment;
// the file must parse and hold every value written more than half a second
// before the kill. Rounds with the real flush delay check the half second;
// rounds that flush every frame spend most of their time inside a file
// replacement, so a kill lands in the middle of one.
TEST(KeyValueStore, KillNineDuringBurstKeepsFileReadableAndRecent) {
  // Far more than a child can use: at 500 µs or more per step the loop needs at least 100 s, while
  // the longest planned life is 1.2 s. The kill therefore comes first.
  constexpr int kMaxWrites = 200000;
  struct Shared {
    double writtenAt[kMaxWrites];  // s, monotonic; index = counter value
  };
  // A shared mapping lets the parent read the child's timestamps even after SIGKILL; ordinary
  // memory would be copied at fork.
  void* mem =
      ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mem, MAP_FAILED);
  auto* shared = static_cast<Shared*>(mem);
  // A fixed seed repeats the same sequence of lifetimes in every run.
  std::mt19937 rng(1234);

  struct Round {
    double flushDelay;        // s
    double minLife, maxLife;  // s, the child is killed after a random time in this range
    int count;
  };
  // Lives in the second set are at most 0.3 s, so normally no value there is half a second old and
  // those rounds mainly check that the file loads.
  const Round rounds[] = {{KeyValueStore::Options{}.flushDelay, 0.6, 1.2, 6}, {0.0, 0.1, 0.3, 20}};
  for (const Round& r : rounds) {
    for (int round = 0; round < r.count; ++round) {
      SCOPED_TRACE(::testing::Message() << "flush delay " << r.flushDelay << ", round " << round);
      TempDir dir;
      // Zero marks "not written", so times from the previous round must be cleared before the
      // fork.
      std::fill(std::begin(shared->writtenAt), std::end(shared->writtenAt), 0.0);
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        log::setConsole(false);
        KeyValueStore::Options options;
        options.flushDelay = r.flushDelay;
        KeyValueStore store(dir.path(), options);
        // Bulk, so each replacement takes a while.
        for (int k = 0; k < 2000; ++k) store.setFloat("padding/" + std::to_string(k), 0.1f * k);
        // Counting starts at 1, leaving 0 to mean that no counter was saved.
        for (int i = 1; i < kMaxWrites; ++i) {
          store.setInt("counter", i);
          // Stamped after setInt returns, so a stamped value had reached the store. A kill between
          // the two lines only leaves a value unstamped, which cannot raise the requirement.
          shared->writtenAt[i] = monotonicNow();
          store.tick(monotonicNow());
          ::usleep(500);
        }
        ::_exit(0);
      }
      const double life = std::uniform_real_distribution<double>(r.minLife, r.maxLife)(rng);
      std::this_thread::sleep_for(std::chrono::duration<double>(life));
      // Read before the signal is sent, so the half-second limit errs on the lenient side.
      const double killedAt = monotonicNow();
      ::kill(pid, SIGKILL);
      int status = 0;
      ::waitpid(pid, &status, 0);
      // Confirms that the child was still running when killed and had not crashed or exited in
      // some other way first.
      ASSERT_TRUE(WIFSIGNALED(status));

      int required = 0;
      // Finds the newest value that must have survived. Killed at 100.0 with writes 1, 2 and 3 at
      // 99.3, 99.4 and 99.6, the limit is 99.5 and required becomes 2.
      for (int i = 1; i < kMaxWrites && shared->writtenAt[i] != 0.0; ++i) {
        if (shared->writtenAt[i] <= killedAt - 0.5) required = i;
      }

      LogCapture logs;
      const KeyValueStore store(dir.path());
      // The message is evaluated only on failure, when there is at least one line, so front() is
      // never called on an empty vector.
      EXPECT_TRUE(logs.lines.empty()) << logs.lines.front();
      EXPECT_GE(store.getInt("counter", 0), required);
      // A very early kill may leave no file at all, so the padding is checked only when some value
      // had to be saved. Key 1999 is the last one set: 0.1 * 1999 = 199.9.
      if (required > 0) {
        EXPECT_FLOAT_EQ(store.getFloat("padding/1999", 0.0f), 199.9f);
      }
      for (const auto& name : filesIn(dir.path())) {
        // A store moves a file it cannot parse to a name containing "damaged". Other leftovers of
        // an interrupted write are accepted.
        EXPECT_EQ(name.find("damaged"), std::string::npos) << name;
      }
    }
  }
  ::munmap(mem, sizeof(Shared));
}

TEST(KeyValueStore, DamagedFileIsMovedAsideAndStoreStartsEmpty) {
  struct Case {
    const char* name;
    std::string content;
  };
  // Each content breaks one rule of the format: a header with a version number, typed values in
  // range, valid escapes, and a final "end" line that shows the file is whole. 2147483648 is one
  // above the largest 32-bit int. The binary case passes its length because it starts with a zero
  // byte.
  const std::vector<Case> cases = {
      {"empty", ""},
      {"no header", "Volume = float:1\nend\n"},
      {"other program's file", "[settings]\nvolume=1\n"},
      {"binary", std::string("\x00\xff\x13\x37", 4)},
      {"header only", "nightlatch-prefs 1\n"},
      {"cut short in a line", "nightlatch-prefs 1\nVolume = flo"},
      {"cut short before end", "nightlatch-prefs 1\nVolume = float:1\n"},
      {"bad int", "nightlatch-prefs 1\nLanguage = int:two\nend\n"},
      {"int out of range", "nightlatch-prefs 1\nLanguage = int:2147483648\nend\n"},
      {"bad float", "nightlatch-prefs 1\nVolume = float:1.0f\nend\n"},
      {"unknown type", "nightlatch-prefs 1\nName = string:x\nend\n"},
      {"bad escape", "nightlatch-prefs 1\nab%G1 = int:1\nend\n"},
      {"no separator", "nightlatch-prefs 1\nVolume:1\nend\n"},
      {"text after end", "nightlatch-prefs 1\nend\nVolume = float:1\n"},
      {"bad version", "nightlatch-prefs x\nend\n"},
  };
  TempDir dir;
  const fs::path file = dir.path() / "prefs.txt";
  // All cases share one folder, so files moved aside pile up and the expected count grows by one
  // per case, up to 15.
  std::size_t asideCount = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(file, c.content);
    LogCapture logs;
    KeyValueStore store(dir.path());
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(store.hasKey("Volume"));
    EXPECT_FALSE(store.hasKey("Language"));
    // Unlike a file from a newer version, a damaged one does not stop the store from saving.
    EXPECT_TRUE(store.persistent());

    // Every damaged file is kept, even several within one second.
    std::vector<std::string> aside;
    for (const auto& name : filesIn(dir.path())) {
      if (name.starts_with("prefs.txt.damaged-")) aside.push_back(name);
    }
    ASSERT_EQ(aside.size(), ++asideCount);
    bool named = false;
    for (const auto& name : aside) {
      // The slash and the space mark both ends of the name, so a name that is only the beginning
      // of a longer one does not match.
      if (logs.lines[0].find("/" + name + " ") != std::string::npos) {
        named = true;
        EXPECT_EQ(readFile(dir.path() / name), c.content);
      }
    }
    EXPECT_TRUE(named) << "the log line names where the file went: " << logs.lines[0];

    // The store works on: the next save makes a good file again.
    store.setInt("Language", 2);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(KeyValueStore(dir.path()).getInt("Language", 0), 2);
    fs::remove(file);
  }
}

TEST(KeyValueStore, UnreadablePathIsMovedAside) {
  TempDir dir;
  // A directory under the file's name cannot be read as a file, nor replaced by renaming a regular
  // file over it, so it has to be moved away before a save can work.
  fs::create_directory(dir.path() / "prefs.txt");
  LogCapture logs;
  KeyValueStore store(dir.path());
  ASSERT_EQ(logs.lines.size(), 1u);
  EXPECT_TRUE(fs::is_regular_file(dir.path() / "prefs.txt") == false);
  store.setInt("Language", 1);
  EXPECT_TRUE(store.flush());
  EXPECT_TRUE(fs::is_regular_file(dir.path() / "prefs.txt"));
}

TEST(KeyValueStore, FileFromNewerVersionIsKeptUntouched) {
  TempDir dir;
  const fs::path file = dir.path() / "prefs.txt";
  // By version 1 rules this text would be damaged, with an unknown type and no "end" line. The
  // header's version must therefore decide before the rest is parsed.
  const std::string content = "nightlatch-prefs 2\nVolume = double:0.5\nsomething new\n";
  writeFile(file, content);
  {
    LogCapture logs;
    KeyValueStore store(dir.path());
    EXPECT_EQ(logs.lines.size(), 1u);
    EXPECT_FALSE(store.persistent());
    store.setInt("Language", 5);
    EXPECT_EQ(store.getInt("Language", 0), 5) << "works in memory";
    // Two seconds of frames give a delayed flush many chances to touch the file or repeat the
    // message.
    for (double t = 0; t < 2.0; t += 0.016) store.tick(t);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(logs.lines.size(), 1u) << "said once";
  }
  // Checked after the store is destroyed, so a save from the destructor would be caught too.
  EXPECT_EQ(readFile(file), content);
  EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"prefs.txt"});
}

TEST(KeyValueStore, FailedFlushIsRetriedWithoutFloodingTheLog) {
  TempDir parent;
  const fs::path folder = parent.path() / "data";
  fs::create_directory(folder);
  KeyValueStore store(folder);
  // Removed only after the store has opened, so loading succeeds and just the later saves fail.
  fs::remove(folder);  // e.g. the data folder vanished under us

  LogCapture logs;
  store.setInt("CompletedLevels", 4);
  double t = 0.0;
  for (; t < 5.0; t += 0.016) store.tick(t);
  EXPECT_EQ(logs.lines.size(), 1u) << "said once, not once per frame or per retry";
  // A failed save must keep the change pending, otherwise nothing would be left to retry.
  EXPECT_TRUE(store.dirty());
  EXPECT_EQ(store.getInt("CompletedLevels", 0), 4);

  fs::create_directory(folder);
  // The clock carries on from about 5 s. No new value is set and flush() is not called, so only
  // the store's own retry can clear the pending change within these 3 s.
  for (; t < 8.0; t += 0.016) store.tick(t);
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(KeyValueStore(folder).getInt("CompletedLevels", 0), 4);
}

}  // namespace
}  // namespace nl
