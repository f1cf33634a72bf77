// Bad content and damaged files, played against the real game binary: each
// row is an input, the exit status it must give and words its message must
// hold. None may crash, hang or run away with memory.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct GameRun {
  int code = -1;  ///< Exit status; 128 + signal when killed; -1 when it timed out.
  std::string output;
};

/// Runs the game with `args`, stdout and stderr together, killed after `seconds`.
GameRun runGame(const std::vector<std::string>& args, int seconds = 120) {
  // The child sends stdout and stderr into one pipe; the parent reads it until end of file or the
  // deadline, then reaps the child and turns its wait status into `code`.
  int out[2];
  if (::pipe(out) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::dup2(out[1], 2);
    ::close(out[0]);
    ::close(out[1]);
    // execv takes a null-ended array of mutable pointers, so `game` and `copy` own the characters
    // and must live until the call. If it fails, the child leaves with 127 through _exit, which
    // skips the exit handlers inherited from the test process.
    std::vector<char*> argv;
    std::string game = NL_GAME_BINARY;
    argv.push_back(game.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  // The parent has closed its own write end by now; while it stayed open, read() would never
  // report end of file after the game exits.
  GameRun r;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  bool timedOut = false;
  for (;;) {
    // The time left is worked out anew each round, so `seconds` limits the whole run and a game
    // that keeps printing cannot stretch it.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd p{out[0], POLLIN, 0};
    // A timeout (0) and an interrupted wait (-1) both go back to the deadline check, which decides
    // whether to stop.
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buf[4096];
    const ssize_t n = ::read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    r.output.append(buf, static_cast<size_t>(n));
  }
  ::close(out[0]);
  // The kill must come before waitpid, which would otherwise block on a game that is still
  // running. The wait happens in either case, so no zombie stays behind.
  if (timedOut) ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Checked first because a child killed at the deadline would otherwise read as 128 + 9 = 137, as
  // if it had died by itself. A segmentation fault (signal 11) gives 139.
  if (timedOut)
    r.code = -1;
  else if (WIFEXITED(status))
    r.code = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    r.code = 128 + WTERMSIG(status);
  return r;
}

/// A content folder and a data folder of one row's own.
struct Sandbox {
  fs::path root;
  fs::path content() const { return root / "content"; }
  // Nothing in Sandbox creates this folder; a row that puts files there has to create it first.
  fs::path data() const { return root / "data"; }

  void write(const std::string& rel, const std::string& text) const {
    // `rel` may name subfolders that do not exist yet. Binary mode keeps the bytes as given, so
    // line and column numbers in the expected messages hold.
    const fs::path p = content() / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  /// The start scene; the build list holds it alone.
  void scene(const std::string& text) const {
    write("scenes/build.toml", "scenes = [\"Start\"]\n");
    write("scenes/Start.toml", text);
  }
  // The data folder must stay the last argument, because the read-only row swaps it by assigning
  // to back().
  std::vector<std::string> args(int frames = 3) const {
    return {"--headless", "--frames",         std::to_string(frames), "--seed",       "1",
            "--content",  content().string(), "--data-dir",           data().string()};
  }
};

// `exitCode` is 2 where the content must be refused and 0 where the game must carry on. Each entry
// of `words` has to occur somewhere in the output, in no set order.
struct Row {
  const char* name;
  std::function<void(Sandbox&)> setup;
  int exitCode;
  std::vector<std::string> words;
  /// Replaces the usual flags (when the row needs its own data folder, say).
  std::function<std::vector<std::string>(const Sandbox&)> args = {};
};

const std::string kImage =
    "[[object]]\nname = \"Fill\"\n[[object.component]]\ntype = \"Image\"\n"
    "[[object]]\nname = \"Hint\"\n";

/// One object "Thing" whose only component is `component` (a TOML body).
std::string thing(const std::string& component, const std::string& before = "") {
  return before + "[[object]]\nname = \"Thing\"\n[[object.component]]\n" + component;
}

// Each level adds ".children" to the header, which TOML attaches to the latest object one level
// up. With 3 levels the headers are object, object.children and object.children.children, named N0
// to N2.
std::string nestedChildren(int levels) {
  std::string text = "[[object]]\nname = \"N0\"\n";
  std::string header = "object";
  for (int i = 1; i < levels; ++i) {
    header += ".children";
    text += "[[" + header + "]]\nname = \"N" + std::to_string(i) + "\"\n";
  }
  return text;
}

std::string house(const std::string& fields) {
  return thing("type = \"HouseBuilder\"\n" + fields);
}

/// Writes a scene with a floor and a navigation mesh, plays it once so the
/// mesh is cached, then damages a count inside the cached Detour data.
void damagedNavCache(Sandbox& s) {
  s.scene(
      "[[object]]\nname = \"Floor\"\n[[object.component]]\ntype = \"BoxCollider\"\n"
      "size = [8, 0.2, 8]\n[[object]]\nname = \"Nav\"\n[[object.component]]\n"
      "type = \"NavMeshSurface\"\n");
  // A failed ASSERT leaves only this function; the test body looks for it with HasFatalFailure()
  // before it runs the game again.
  const GameRun first = runGame(s.args());
  ASSERT_EQ(first.code, 0) << first.output;
  std::vector<fs::path> caches;
  for (const auto& e : fs::directory_iterator(s.data() / "cache")) caches.push_back(e.path());
  ASSERT_EQ(caches.size(), 1u);
  // Opening for both reading and writing keeps the existing contents. Only the four bytes from
  // offset 76 change and the file keeps its length, so it is the checksum that has to catch the
  // damage.
  std::fstream f(caches[0], std::ios::in | std::ios::out | std::ios::binary);
  // Past our header, Detour's own: its polygon count sits 24 bytes in.
  const std::uint32_t huge = 0x7fffffff;
  f.seekp(52 + 24);
  f.write(reinterpret_cast<const char*>(&huge), sizeof huge);
}

// `body` must end with a newline, since the closing "end" line is appended straight after it.
void prefsFile(Sandbox& s, const std::string& body) {
  s.scene("[[object]]\nname = \"Start\"\n");
  fs::create_directories(s.data());
  std::ofstream(s.data() / "prefs.txt") << "nightlatch-prefs 1\n" << body << "end\n";
}

// Positions in `words` read file:line:column, both counted from 1, and point at the offending
// value, or at the component header when a field is missing.
const Row kRows[] = {
    // Required references, left out or given as "".
    {"loading screen without its progress bar",
     [](Sandbox& s) { s.scene(thing("type = \"LoadGame\"\nhints = [\"Hint\"]\n", kImage)); },
     2,
     {"Start.toml:9:1:", "component 'LoadGame' of object 'Thing' needs 'progressFill'"}},
    {"loading screen with an empty path among its hints",
     [](Sandbox& s) {
       s.scene(thing("type = \"LoadGame\"\nprogressFill = \"Fill\"\nhints = [\"Hint\", \"\"]\n",
                     kImage));
     },
     2,
     {"Start.toml:12:18:", "field 'hints': a list entry needs an object path"}},
    {"loading screen with no hints at all",
     [](Sandbox& s) {
       s.scene(thing("type = \"LoadGame\"\nprogressFill = \"Fill\"\nhints = []\n", kImage));
     },
     2,
     {"Start.toml:12:9:", "'hints' is required and may not be an empty list"}},
    {"loading screen with an empty progress bar path",
     [](Sandbox& s) {
       s.scene(thing("type = \"LoadGame\"\nprogressFill = \"\"\nhints = [\"Hint\"]\n", kImage));
     },
     2,
     {"Start.toml:11:16:", "'progressFill' is required"}},
    {"enemy with an empty path among its waypoints",
     [](Sandbox& s) { s.scene(thing("type = \"EnemyControl\"\nwaypoints = [\"\"]\n")); },
     2,
     {"Start.toml:5:14:", "field 'waypoints': a list entry needs an object path"}},
    {"main menu without its music slider",
     [](Sandbox& s) { s.scene(thing("type = \"MainMenuScript\"\n")); },
     2,
     {"Start.toml:3:1:", "'MainMenuScript' of object 'Thing' needs 'musicSlider'"}},
    {"main menu with an empty path among its level buttons",
     [](Sandbox& s) { s.scene(thing("type = \"MainMenuScript\"\nlevelButtons = [\"\"]\n")); },
     2,
     {"Start.toml:5:17:", "field 'levelButtons': a list entry needs an object path"}},
    {"main menu with an empty path among its language buttons",
     [](Sandbox& s) { s.scene(thing("type = \"MainMenuScript\"\nlanguageButtons = [\"\"]\n")); },
     2,
     {"Start.toml:5:20:", "field 'languageButtons': a list entry"}},
    {"main menu with an empty mute toggle and options window",
     [](Sandbox& s) {
       s.scene(thing("type = \"MainMenuScript\"\nmuteMusicToggle = \"\"\noptionsWindow = \"\"\n"));
     },
     2,
     {"Start.toml:5:19:", "'muteMusicToggle' is required"}},
    // The build list and the shape of the files.
    {"empty build list",
     [](Sandbox& s) { s.write("scenes/build.toml", "scenes = []\n"); },
     2,
     {"build.toml: the build list is empty"}},
    {"children nested a thousand deep",
     [](Sandbox& s) { s.scene(nestedChildren(1000)); },
     2,
     {"Start.toml:", "nest deeper than 64 levels"}},
    {"prefab named outside its folder",
     [](Sandbox& s) { s.scene("[[object]]\nprefab = \"../outside\"\n"); },
     2,
     {"Start.toml:2:10:", "bad prefab name '../outside'"}},
    {"prefab named by an absolute path",
     [](Sandbox& s) { s.scene("[[object]]\nprefab = \"/etc/passwd\"\n"); },
     2,
     {"Start.toml:2:10:", "bad prefab name '/etc/passwd'"}},
    {"prefab with two roots",
     [](Sandbox& s) {
       // Two top-level objects make two roots. The error is expected at the scene's prefab line,
       // the fifth counting the blank one, and not inside the prefab file.
       s.write("prefabs/two.toml", "[[object]]\nname = \"A\"\n[[object]]\nname = \"B\"\n");
       s.scene("[[object]]\nname = \"X\"\n\n[[object]]\nprefab = \"two\"\n");
     },
     2,
     {"Start.toml:5:10:", "prefab 'two'", "it has 2"}},
    {"prefab with no root",
     [](Sandbox& s) {
       // A file holding just a comment is valid TOML, so this reaches the root count with 0
       // instead of failing to parse.
       s.write("prefabs/none.toml", "# nothing here\n");
       s.scene("[[object]]\nprefab = \"none\"\n");
     },
     2,
     {"Start.toml:2:10:", "prefab 'none'", "it has 0"}},
    {"error inside a prefab names the scene line that used it",
     [](Sandbox& s) {
       // The message must hold both places: the bad value at 5:8 in the prefab and the scene line
       // that pulled it in.
       s.write("prefabs/heavy.toml",
               "[[object]]\nname = \"Box\"\n[[object.component]]\ntype = \"Rigidbody\"\n"
               "mass = -2\n");
       s.scene("[[object]]\nprefab = \"heavy\"\n");
     },
     2,
     {"heavy.toml:5:8:", "field 'mass' is -2", "used at", "Start.toml:2:10"}},
    // Numbers out of their range.
    {"storey height of twenty million metres",
     [](Sandbox& s) { s.scene(house("floor0 = [\"...\"]\nstoreyHeight = 2e7\n")); },
     2,
     {"Start.toml:6:16:", "field 'storeyHeight' is 20000000; it must be within 1.5 to 20"}},
    {"floor plan wider than 256 cells",
     [](Sandbox& s) { s.scene(house("floor0 = [\"" + std::string(5000, '.') + "\"]\n")); },
     2,
     {"Start.toml:5:10:", "5000 columns; a plan has at most 256"}},
    {"floor plan with an unknown character",
     [](Sandbox& s) { s.scene(house("floor0 = [\"#.#\", \"#X#\"]\n")); },
     2,
     {"Start.toml:5:10:", "row 2, column 2: unknown plan character 'X'"}},
    {"stairs leading nowhere",
     [](Sandbox& s) { s.scene(house("floor0 = [\"#>.#\"]\n")); },
     2,
     {"Start.toml:5:10:", "stairs lead above the top storey"}},
    {"mass of 1e308",
     [](Sandbox& s) { s.scene(thing("type = \"Rigidbody\"\nmass = 1e308\n")); },
     2,
     {"Start.toml:5:8:", "field 'mass' is 1e+308"}},
    {"negative sphere radius",
     [](Sandbox& s) { s.scene(thing("type = \"SphereCollider\"\nradius = -1\n")); },
     2,
     {"Start.toml:5:10:", "field 'radius' is -1; it must be within 0 to"}},
    {"negative font size",
     [](Sandbox& s) { s.scene(thing("type = \"Text\"\nfontSize = -12\n")); },
     2,
     {"Start.toml:5:12:", "field 'fontSize' is -12; it must be within 1 to 512"}},
    {"agent speed of 1e308",
     [](Sandbox& s) { s.scene(thing("type = \"NavMeshAgent\"\nspeed = 1e308\n")); },
     2,
     {"Start.toml:5:9:", "field 'speed' is 1e+308"}},
    {"infinite speed",
     [](Sandbox& s) { s.scene(thing("type = \"NavMeshAgent\"\nspeed = inf\n")); },
     2,
     {"Start.toml:5:9:", "field 'speed' needs a number"}},
    {"scale of 1e308",
     [](Sandbox& s) { s.scene("[[object]]\nname = \"Big\"\nscale = [1e308, 1, 1]\n"); },
     2,
     {"Start.toml:3:10:", "scale is 1e+308"}},
    {"slider whose minimum is above its maximum",
     [](Sandbox& s) { s.scene(thing("type = \"Slider\"\nminValue = 5\nmaxValue = 1\n")); },
     2,
     {"Start.toml:6:12:", "maxValue 1 is below minValue 5"}},
    // Damaged or strange files in the data folder: the game runs on.
    {"navigation cache with a damaged count",
     damagedNavCache,
     0,
     {"unusable (the checksum does not match the data); deleted it"}},
    {"settings file that is a FIFO",
     [](Sandbox& s) {
       s.scene("[[object]]\nname = \"Start\"\n");
       fs::create_directories(s.data());
       // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so a
       // game that simply opened its settings would run into the time limit.
       ASSERT_EQ(::mkfifo((s.data() / "prefs.txt").c_str(), 0600), 0);
     },
     0,
     {"cannot be read (not a regular file); moved it to"}},
    {"settings out of their ranges",
     [](Sandbox& s) {
       // Finite values go to the nearest bound (2147483647 to 9, 7 to 1), while inf and nan have
       // no useful nearest bound and give a set value instead: inf becomes 4.9, not the upper
       // limit 40.
       prefsFile(s,
                 "Language = int:2147483647\nSensitivity = float:inf\nVolume = float:7\n"
                 "Brightness = float:nan\n");
     },
     0,
     {"'Language' = 2147483647 is outside 0 to 9; using 9",
      "'Sensitivity' = inf is outside 0 to 40; using 4.9",
      "'Volume' = 7 is outside 0 to 1; using 1",
      "'Brightness' = nan is outside 0.5 to 2; using 1.3"}},
    {"read-only data folder",
     [](Sandbox& s) {
       s.scene("[[object]]\nname = \"Start\"\n");
       fs::create_directories(s.data());
       // Read and execute without write lets the game list and enter the folder but create nothing
       // in it. TearDown() gives the permissions back.
       fs::permissions(s.data(), fs::perms::owner_read | fs::perms::owner_exec);
     },
     0,
     {"is read-only", "settings will not be saved"},
     [](const Sandbox& s) {
       std::vector<std::string> a = s.args();
       // Root may write anywhere it has permission bits against it; sysfs
       // refuses new files even to root.
       if (::geteuid() == 0) a.back() = "/sys";
       return a;
     }},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Row;
// without it a failure would print the row as raw bytes.
void PrintTo(const Row& row, std::ostream* os) {
  *os << row.name;
}

class BadInput : public ::testing::TestWithParam<Row> {
 protected:
  void SetUp() override {
    // The process id and the fixture's address keep test processes running side by side out of
    // each other's folders. Both can recur in a later run, so leftovers under the same name are
    // removed first.
    box_.root =
        fs::temp_directory_path() / ("nl_bad_input_" + std::to_string(::getpid()) + "_" +
                                     std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::remove_all(box_.root);
    fs::create_directories(box_.root);
  }
  void TearDown() override {
    std::error_code ec;
    // Write permission must return before the removal, since entries cannot be deleted from a
    // read-only folder. Many rows may have no data folder, so errors go into `ec` instead of being
    // thrown.
    fs::permissions(box_.data(), fs::perms::owner_all, ec);
    fs::remove_all(box_.root, ec);
  }
  Sandbox box_;
};

TEST_P(BadInput, ExitsWithStatusAndMessage) {
  const Row& row = GetParam();
  row.setup(box_);
  // An ASSERT that fails inside a setup lambda returns from that lambda alone; without this check
  // the game would run on half-prepared input.
  if (HasFatalFailure()) return;
  const GameRun r = runGame(row.args ? row.args(box_) : box_.args());
  // A timeout is told apart from a wrong status and ends the test here, as output cut off at the
  // kill says little about the expected words.
  ASSERT_NE(r.code, -1) << "the game hung\n" << r.output;
  EXPECT_EQ(r.code, row.exitCode) << r.output;
  for (const std::string& w : row.words)
    EXPECT_NE(r.output.find(w), std::string::npos) << "missing \"" << w << "\" in:\n" << r.output;
  // The undefined behaviour sanitizer by default prints "runtime error" and lets the program
  // continue, so the exit status alone could still look right.
  EXPECT_EQ(r.output.find("runtime error"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("AddressSanitizer"), std::string::npos) << r.output;
}

std::string rowName(const ::testing::TestParamInfo<Row>& info) {
  std::string n;
  // GoogleTest allows only letters, digits and underscores in these names and requires them to be
  // unique. "prefab with no root" becomes prefab_with_no_root, so two rows may not differ in
  // punctuation alone.
  for (const char* c = info.param.name; *c; ++c) n += std::isalnum(*c) ? *c : '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Rows, BadInput, ::testing::ValuesIn(kRows), rowName);

}  // namespace
