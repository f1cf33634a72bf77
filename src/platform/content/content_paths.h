#pragma once
// Where the content folder is: given with --content, next to the binary, or
// in the source tree (for builds run from the checkout).

#include <string>

namespace nl {

/// Returns the content folder, or an empty string if none was found.
/// `explicitDir` (from --content) wins when set; `exePath` is argv[0] or /proc/self/exe.
std::string findContentDir(const std::string& explicitDir, const std::string& exePath);

}  // namespace nl
