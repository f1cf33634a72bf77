// The two physics content files: layer names and the physics settings. Every
// mistake is reported as "file:line:column: message" and changes nothing.

#include <charconv>
#include <optional>

#include <fmt/format.h>
#include <toml++/toml.h>

#include "platform/physics/physics_world.h"

namespace nl {
namespace {

std::string where(const std::string& path, const toml::node& n) {
  const auto& b = n.source().begin;
  return fmt::format("{}:{}:{}", path, b.line, b.column);
}

// Turns the parser's exception into an error text and an empty result. A file that cannot be
// opened arrives here the same way as one with bad syntax.
std::optional<toml::table> parse(const std::string& path, std::string& error) {
  try {
    return toml::parse_file(path);
  } catch (const toml::parse_error& e) {
    const auto& b = e.source().begin;
    error = fmt::format("{}:{}:{}: {}", path, b.line, b.column, e.description());
    return std::nullopt;
  }
}

}  // namespace

// Returns an empty string on success, otherwise the first mistake found. Layers the file does not
// mention keep the names they had.
std::string loadLayerTable(const std::string& path, LayerTable& layers) {
  std::string error;
  std::optional<toml::table> doc = parse(path, error);
  if (!doc) return error;
  for (auto&& [k, v] : *doc)
    if (k.str() != "layers") return fmt::format("{}: unknown table '{}'", where(path, v), k.str());
  const toml::table* t = doc->get_as<toml::table>("layers");
  if (!t) return fmt::format("{}: no [layers] table", path);

  // Names are gathered in a copy, so an error halfway through leaves the caller's table as it was.
  LayerTable result = layers;
  for (auto&& [k, v] : *t) {
    const std::string_view key = k.str();
    int layer = -1;
    const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), layer);
    // The number must use up the whole key: for "3a" the conversion reads 3 but stops before the
    // "a", so the key is refused.
    if (ec != std::errc() || end != key.data() + key.size() || layer < 0 ||
        layer >= LayerTable::kCount) {
      return fmt::format("{}: layer key '{}' must be a number from 0 to 31", where(path, v), key);
    }
    const auto* name = v.as_string();
    if (!name || name->get().empty())
      return fmt::format("{}: layer {} needs a non-empty name in quotes", where(path, v), layer);
    // The search covers names the caller's table already held as well as those read so far. Giving
    // a layer its own present name again is allowed.
    for (int other = 0; other < LayerTable::kCount; ++other) {
      if (other != layer && result.nameOf(other) == name->get()) {
        return fmt::format("{}: layer name '{}' is already used by layer {}", where(path, v),
                           name->get(), other);
      }
    }
    result.setName(layer, name->get());
  }
  layers = result;
  return {};
}

// Needs the layer table filled first, since ignore pairs are looked up by name. Keys and tables
// the file leaves out keep the default settings.
PhysicsSettingsResult loadPhysicsSettings(const std::string& path, const LayerTable& layers) {
  PhysicsSettingsResult out;
  std::optional<toml::table> doc = parse(path, out.error);
  if (!doc) return out;
  PhysicsSettings s;
  // Stops at the first mistake: the error is set, and whatever was read into s up to then is
  // dropped.
  auto fail = [&](const toml::node& n, const std::string& what) {
    out.error = fmt::format("{}: {}", where(path, n), what);
    return out;
  };
  for (auto&& [k, v] : *doc)
    if (k.str() != "physics" && k.str() != "collisions")
      return fail(v, fmt::format("unknown table '{}'", k.str()));

  if (const toml::table* p = doc->get_as<toml::table>("physics")) {
    for (auto&& [k, v] : *p) {
      if (k.str() == "queries_hit_triggers") {
        // The exact form does no conversion, so 1 is not taken as true. Gravity below uses the
        // converting form, so -9 is as good as -9.0.
        auto b = v.value_exact<bool>();
        if (!b) return fail(v, "'queries_hit_triggers' must be true or false");
        s.queriesHitTriggers = *b;
      } else if (k.str() == "gravity") {
        const toml::array* a = v.as_array();
        if (!a || a->size() != 3) return fail(v, "'gravity' must be three numbers [x, y, z]");
        for (size_t i = 0; i < 3; ++i) {
          auto d = (*a)[i].value<double>();
          // TOML has literals for nan and inf, which would pass as numbers without this test.
          if (!d || !std::isfinite(*d)) return fail((*a)[i], "'gravity' must be three numbers");
          s.gravity[static_cast<int>(i)] = static_cast<float>(*d);
        }
      } else {
        return fail(v, fmt::format("unknown key '{}'", k.str()));
      }
    }
  }
  if (const toml::table* c = doc->get_as<toml::table>("collisions")) {
    for (auto&& [k, v] : *c) {
      if (k.str() != "ignore") return fail(v, fmt::format("unknown key '{}'", k.str()));
      const toml::array* pairs = v.as_array();
      if (!pairs) return fail(v, "'ignore' must be a list of [\"LayerA\", \"LayerB\"] pairs");
      for (const toml::node& pair : *pairs) {
        const toml::array* two = pair.as_array();
        if (!two || two->size() != 2 || !(*two)[0].is_string() || !(*two)[1].is_string())
          return fail(pair, "each 'ignore' entry must be two layer names");
        int ids[2];
        for (size_t i = 0; i < 2; ++i) {
          const std::string& name = (*two)[i].as_string()->get();
          // A negative id means that no layer has this name.
          ids[i] = layers.layerOf(name);
          if (ids[i] < 0) return fail((*two)[i], fmt::format("unknown layer '{}'", name));
        }
        // Clears both directions, so the order inside a pair does not matter, and a layer may be
        // paired with itself. The file can only switch collisions off.
        s.setLayersCollide(ids[0], ids[1], false);
      }
    }
  }
  out.settings = s;
  return out;
}

}  // namespace nl
