#pragma once
// Where the content folder is: given with --content, installed beside the
// binary, in a build tree, or in the source tree the binary was built from.

#include <string>

namespace nl {

/// Returns the content folder, or an empty string if none was found.
/// `explicitDir` (from --content) wins when set, and is never second-guessed.
/// Otherwise, from the folder of the binary (`exePath`; empty = /proc/self/exe):
/// `../share/nightlatch/content` (installed under a prefix), then a `content`
/// folder beside it or in a folder above it (build and source trees), then the
/// source tree it was built from.
std::string findContentDir(const std::string& explicitDir, const std::string& exePath);

}  // namespace nl
