#pragma once
// Named collision layers (0..31) and masks over them.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace nl {

struct LayerMask {
  std::uint32_t bits = 0xffffffffu;  ///< Every layer by default.
  bool contains(int layer) const {
    return layer >= 0 && layer < 32 && (bits >> static_cast<unsigned>(layer) & 1u);
  }
  static LayerMask none() { return {0}; }
  static LayerMask only(int layer) { return {layer >= 0 && layer < 32 ? 1u << layer : 0u}; }
};

class LayerTable {
 public:
  static constexpr int kCount = 32;
  LayerTable();
  /// Layer number of a name, or -1 if no layer has it.
  int layerOf(std::string_view name) const;
  const std::string& nameOf(int layer) const;
  /// [Limit: 0..31] Returns false for a bad index.
  bool setName(int layer, std::string name);

 private:
  std::array<std::string, kCount> names_;
};

}  // namespace nl
