#pragma once
// A content problem with the place it was found: "file:line:column: message".

#include <string>

#include <toml++/toml.h>

namespace nl {

struct ContentError {
  std::string file;
  int line = 0;
  int column = 0;
  std::string message;

  std::string text() const;
};

/// Error at the place of a key (for unknown keys: the key, not its value).
ContentError errorAtKey(const std::string& file, const toml::key& key, std::string message);
/// Error at the source position of `node` (or of the file when it has none).
ContentError errorAt(const std::string& file, const toml::node* node, std::string message);

}  // namespace nl
