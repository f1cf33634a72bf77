/*
 * Maps layer numbers to names and back, with a few slots named at construction and the others
 * empty until setName() fills them.
 */
#include "platform/core/layers.h"

namespace nl {

LayerTable::LayerTable() {
  // The built-in layers every scene may rely on; content can name the rest.
  names_[0] = "Default";
  names_[1] = "TransparentFX";
  names_[2] = "Ignore Raycast";
  names_[4] = "Water";
  names_[5] = "UI";
}

int LayerTable::layerOf(std::string_view name) const {
  // Unnamed slots hold empty strings, so an empty name would otherwise match slot 3.
  if (name.empty()) return -1;
  for (int i = 0; i < kCount; ++i)
    if (names_[static_cast<size_t>(i)] == name) return i;
  return -1;
}

const std::string& LayerTable::nameOf(int layer) const {
  // Static, so the returned reference stays valid after the call.
  static const std::string kNone;
  if (layer < 0 || layer >= kCount) return kNone;
  return names_[static_cast<size_t>(layer)];
}

bool LayerTable::setName(int layer, std::string name) {
  if (layer < 0 || layer >= kCount) return false;
  names_[static_cast<size_t>(layer)] = std::move(name);
  return true;
}

}  // namespace nl
