/*
 * Checks which folder resolveDataFolder picks, that it creates the folder, and what it reports
 * when it can't. Each test works under its own temporary root, and environment variables come from
 * a map wrapped as a lookup function, so no test changes the variables of the process. The result
 * is read through ok(), error, path and writable(): a folder that takes no new files is still ok.
 */
#include "platform/app/data_folder.h"

#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <stdlib.h>

namespace nl {
namespace {

namespace fs = std::filesystem;

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so it needs a writable buffer. The pointer it
    // returns points into tmpl; root_ copies the text before tmpl goes away.
    std::string tmpl = (fs::temp_directory_path() / "nl-data-XXXXXX").string();
    root_ = ::mkdtemp(tmpl.data());
  }
  void TearDown() override {
    // With an error_code, remove_all reports a failed cleanup there instead of throwing out of
    // TearDown.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  EnvLookup env(std::map<std::string, std::string> vars) {
    // The closure owns its copy of the map, so it outlives this call. A variable set to an empty
    // string comes back as a value, while an unset one gives nullopt; the tables below use both.
    return [vars = std::move(vars)](const char* name) -> std::optional<std::string> {
      const auto it = vars.find(name);
      if (it == vars.end()) return std::nullopt;
      return it->second;
    };
  }
  fs::path root_;
};

TEST_F(DataFolderTest, ChoosesOverrideThenXdgThenHomeAndCreatesIt) {
  const std::string r = root_.string();
  struct Case {
    const char* name;
    std::optional<std::string> overrideDir;
    std::map<std::string, std::string> vars;
    fs::path expected;
  };
  // An override is taken as the exact folder, while XDG_DATA_HOME and HOME get a subfolder
  // appended. Each row expects a different folder, so one made for an earlier row can't satisfy
  // the is_directory check of a later one.
  const Case cases[] = {
      {"override wins",
       r + "/custom/deep",
       {{"XDG_DATA_HOME", r + "/xdg"}, {"HOME", r}},
       root_ / "custom/deep"},
      {"xdg",
       std::nullopt,
       {{"XDG_DATA_HOME", r + "/xdg"}, {"HOME", r + "/home"}},
       root_ / "xdg/nightlatch"},
      {"relative xdg is ignored",
       std::nullopt,
       {{"XDG_DATA_HOME", "rel"}, {"HOME", r + "/h"}},
       root_ / "h/.local/share/nightlatch"},
      {"empty xdg is ignored",
       std::nullopt,
       {{"XDG_DATA_HOME", ""}, {"HOME", r + "/h2"}},
       root_ / "h2/.local/share/nightlatch"},
      {"home", std::nullopt, {{"HOME", r + "/h3"}}, root_ / "h3/.local/share/nightlatch"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DataFolder d = resolveDataFolder(c.overrideDir, env(c.vars));
    ASSERT_TRUE(d.ok()) << d.error;
    EXPECT_EQ(d.path, c.expected);
    EXPECT_TRUE(fs::is_directory(c.expected));
    // Resolving again finds the existing folder.
    EXPECT_TRUE(resolveDataFolder(c.overrideDir, env(c.vars)).ok());
  }
}

TEST_F(DataFolderTest, ReportsWhyThereIsNoFolder) {
  std::ofstream(root_ / "file") << "x";
  const std::string r = root_.string();
  struct Case {
    const char* name;
    std::optional<std::string> overrideDir;
    std::map<std::string, std::string> vars;
    std::string says;
  };
  // An override that is given but empty is an error even though HOME is usable: it doesn't fall
  // through to the next choice.
  const Case cases[] = {
      {"nothing set", std::nullopt, {}, "HOME"},
      {"empty home", std::nullopt, {{"HOME", ""}}, "HOME"},
      {"empty override", std::string(), {{"HOME", r}}, "--data-dir"},
      {"a file in the way", r + "/file", {}, "file"},
      {"below a file", r + "/file/sub", {}, "file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DataFolder d = resolveDataFolder(c.overrideDir, env(c.vars));
    EXPECT_FALSE(d.ok());
    EXPECT_NE(d.error.find(c.says), std::string::npos) << d.error;
  }
}

TEST_F(DataFolderTest, FolderThatTakesNoFilesIsReadOnlyNotAnError) {
  EXPECT_TRUE(resolveDataFolder(root_.string(), env({})).writable());
  // sysfs refuses new files even to root, for whom permission bits do not count.
  if (!fs::is_directory("/sys")) GTEST_SKIP() << "no /sys here";
  const DataFolder d = resolveDataFolder("/sys", env({}));
  ASSERT_TRUE(d.ok()) << d.error;
  EXPECT_FALSE(d.writable());
}

TEST_F(DataFolderTest, RelativeOverrideBecomesAbsolute) {
  const fs::path cwd = fs::current_path();
  // The working directory belongs to the whole process. It is put back before the assertions,
  // because a failing ASSERT returns at once and would leave later tests inside a removed folder.
  fs::current_path(root_);
  const DataFolder d = resolveDataFolder("rel/data", env({}));
  fs::current_path(cwd);
  ASSERT_TRUE(d.ok()) << d.error;
  EXPECT_TRUE(d.path.is_absolute());
  EXPECT_TRUE(fs::is_directory(root_ / "rel/data"));
}

}  // namespace
}  // namespace nl
