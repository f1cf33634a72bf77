/*
 * Builds content errors from TOML source positions and formats them as text, leaving out the
 * position when none is known.
 */
#include "platform/content/content_error.h"

namespace nl {

std::string ContentError::text() const {
  // TOML lines count from 1, so 0 means no position: "a.toml" with "bad" gives "a.toml: bad".
  if (line > 0)
    return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
  return file + ": " + message;
}

ContentError errorAtKey(const std::string& file, const toml::key& key, std::string message) {
  return ContentError{file, static_cast<int>(key.source().begin.line),
                      static_cast<int>(key.source().begin.column), std::move(message)};
}

ContentError errorAt(const std::string& file, const toml::node* node, std::string message) {
  ContentError e{file, 0, 0, std::move(message)};
  if (node) {
    e.line = static_cast<int>(node->source().begin.line);
    e.column = static_cast<int>(node->source().begin.column);
  }
  return e;
}

}  // namespace nl
