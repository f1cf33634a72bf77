/*
 * Checks which content folder findContentDir chooses: an explicit one first, then one placed
 * relative to the executable's path, and last the source folder fixed at build time. Each test
 * lays out a scratch tree, passes an explicit folder (or "") and a binary's path, and compares the
 * returned string.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/content/content_paths.h"

namespace nl {
namespace {

namespace fs = std::filesystem;

// A scratch tree in which the content folders of each case are laid out.
class ContentPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("nl_content_paths_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Makes `rel` a content folder (it has scenes/build.toml); returns its path.
  std::string content(const std::string& rel) {
    const fs::path dir = root_ / rel;
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "build.toml") << "scenes = [\"Start\"]\n";
    return dir.string();
  }
  // Only joins the path and creates nothing, so the lookup has to manage with a binary that does
  // not exist.
  std::string exe(const std::string& rel) { return (root_ / rel).string(); }

  fs::path root_;
};

TEST_F(ContentPathsTest, InstalledLayoutIsFoundBesideTheBinary) {
  const std::string installed = content("usr/share/nightlatch/content");
  EXPECT_EQ(findContentDir("", exe("usr/bin/nightlatch")), installed);
}

TEST_F(ContentPathsTest, InstalledLayoutWinsOverAContentFolderFurtherUp) {
  // This folder would be reached by climbing from opt/bin, so the test fails if climbing comes
  // before the installed layout.
  content("content");
  const std::string installed = content("opt/share/nightlatch/content");
  EXPECT_EQ(findContentDir("", exe("opt/bin/nightlatch")), installed);
}

TEST_F(ContentPathsTest, BuildTreeFindsTheContentOfTheCheckoutAbove) {
  const std::string source = content("checkout/content");
  // The content folder's parent is four levels above the binary's own folder: app, src, release,
  // build, then checkout.
  EXPECT_EQ(findContentDir("", exe("checkout/build/release/src/app/nightlatch")), source);
}

TEST_F(ContentPathsTest, ExplicitFolderWinsAndIsNotReplacedWhenBroken) {
  content("usr/share/nightlatch/content");
  const std::string mine = content("mine");
  EXPECT_EQ(findContentDir(mine, exe("usr/bin/nightlatch")), mine);
  // This folder exists but has no scenes/build.toml. The answer must be "" even though a good
  // installed folder is there, so a mistyped setting shows up instead of loading other content.
  fs::create_directories(root_ / "empty");
  EXPECT_EQ(findContentDir(exe("empty"), exe("usr/bin/nightlatch")), "");
}

TEST_F(ContentPathsTest, NothingBesideTheBinaryFallsBackToTheSourceTree) {
  EXPECT_EQ(findContentDir("", exe("lonely/bin/nightlatch")), NL_SOURCE_CONTENT_DIR);
}

}  // namespace
}  // namespace nl
