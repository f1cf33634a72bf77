/*
 * Turns TOML text into an AdSettings, starting from the defaults in the struct, so a table or key
 * that is absent leaves its field as it was. Reader carries one error string through the whole
 * parse; the checks after it run in a fixed order and the first message wins. loadAdSettings only
 * fetches the bytes and hands them to parseAdSettings, which does the rest. When an error comes
 * back, the settings beside it may be partly filled, so callers must test ok() before using them.
 */
#include "platform/ads/ad_settings.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <toml++/toml.h>

namespace nl {

namespace {

std::string where(const std::string& source, const toml::source_region& r) {
  return fmt::format("{}:{}:{}", source, r.begin.line, r.begin.column);
}

// Reads the fields of one table; the first problem is kept and stops the rest.
struct Reader {
  const std::string& source;
  std::string error;

  const toml::table* table(const toml::table& root, std::string_view name) {
    const toml::node* n = root.get(name);
    // A missing table is no error: the null goes on to the field readers, which return at once on
    // it.
    if (!n) return nullptr;
    if (!n->is_table()) fail(*n, fmt::format("[{}] must be a table", name));
    // Gives null for a node that is not a table, so after the failure its fields are passed over
    // just like those of a missing table.
    return n->as_table();
  }
  void fail(const toml::node& n, std::string what) {
    // Later failures leave the first message in place, which lets the parser run on without a
    // check after each field.
    if (error.empty()) error = where(source, n.source()) + ": " + what;
  }
  void text(const toml::table* t, std::string_view section, std::string_view key,
            std::string& out) {
    if (!t) return;
    const toml::node* n = t->get(key);
    if (!n) return;
    // Only a TOML string has a value here; a bare 12 is refused, not converted.
    if (auto v = n->value<std::string>())
      out = *v;
    else
      fail(*n, fmt::format("[{}] {} must be a string", section, key));
  }
  void number(const toml::table* t, std::string_view section, std::string_view key, float& out,
              float lo, float hi) {
    if (!t) return;
    const toml::node* n = t->get(key);
    if (!n) return;
    // Asking for a double also takes whole numbers, so both 15 and 15.0 work.
    auto v = n->value<double>();
    // Both bounds are allowed. The test is written as "not inside" because TOML can spell nan,
    // which compares false with both bounds and is refused this way.
    if (!v || !(*v >= lo && *v <= hi))
      fail(*n, fmt::format("[{}] {} must be a number from {} to {}", section, key, lo, hi));
    else
      out = static_cast<float>(*v);
  }
  void flag(const toml::table* t, std::string_view section, std::string_view key, bool& out) {
    if (!t) return;
    const toml::node* n = t->get(key);
    if (!n) return;
    if (auto v = n->value<bool>())
      out = *v;
    else
      fail(*n, fmt::format("[{}] {} must be true or false", section, key));
  }
  // The value itself never goes into the message: it may be an identifier.
  void adUnit(const toml::table* t, std::string_view key, std::string& out) {
    text(t, "mediation", key, out);
    // An absent key or one of the wrong type leaves the unit empty, and an empty unit counts as
    // not set. This relies on the field starting empty: text then proves that both the table and
    // the key exist, so the lookup below cannot be null.
    if (!out.empty() && !isAdUnitId(out))
      fail(*t->get(key),
           fmt::format("[mediation] {} must be 16 lowercase hexadecimal digits", key));
  }
};

constexpr float kMaxSeconds = 3600;

}  // namespace

bool isAdUnitId(std::string_view s) {
  // The length is exact, and capitals fail below: "0123456789abcdef" passes, "0123456789ABCDEF"
  // does not.
  if (s.size() != 16) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool isSdkKey(std::string_view s) {
  if (s.size() != 86) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
          c == '_'))
      return false;
  return true;
}

AdSettingsResult parseAdSettings(std::string_view text, const std::string& source) {
  AdSettingsResult r;
  toml::table root;
  try {
    root = toml::parse(text, source);
  } catch (const toml::parse_error& e) {
    // Syntax errors get the same position prefix as field errors. No field has been read yet, so
    // the settings are still the defaults.
    r.error = where(source, e.source()) + ": " + std::string(e.description());
    return r;
  }
  AdSettings& s = r.settings;
  Reader rd{source, {}};

  const toml::table* sw = rd.table(root, "switch");
  rd.text(sw, "switch", "page", s.switchPageUrl);
  // A filled address implies that the table and its key exist, so the lookup below is valid.
  if (rd.error.empty() && !s.switchPageUrl.empty() && !s.switchPageUrl.starts_with("https://"))
    rd.fail(*sw->get("page"), "[switch] page must be an https:// address");

  const toml::table* engine = rd.table(root, "engine");
  rd.text(engine, "engine", "game_id", s.gameId);
  rd.number(engine, "engine", "init_latency", s.engineInitLatency, 0, kMaxSeconds);
  rd.number(engine, "engine", "load_latency", s.engineLoadLatency, 0, kMaxSeconds);
  rd.number(engine, "engine", "fill_rate", s.engineFillRate, 0, 1);
  // The placements table sits inside [engine], so it is looked for only when that table exists.
  if (const toml::table* p = engine ? rd.table(*engine, "placements") : nullptr) {
    for (const auto& [name, node] : *p) {
      // A value that is not a string gives an empty optional, which equals none of the three kinds
      // and ends in the failure branch.
      const auto kind = node.value<std::string>();
      if (kind == "interstitial")
        s.placements[std::string(name.str())] = AdKind::Interstitial;
      else if (kind == "rewarded")
        s.placements[std::string(name.str())] = AdKind::Rewarded;
      else if (kind == "banner")
        s.placements[std::string(name.str())] = AdKind::Banner;
      else
        rd.fail(node, fmt::format("[engine.placements] {} must be \"interstitial\", "
                                  "\"rewarded\" or \"banner\"",
                                  name.str()));
    }
  }

  const toml::table* med = rd.table(root, "mediation");
  rd.text(med, "mediation", "sdk_key", s.sdkKey);
  if (rd.error.empty() && !s.sdkKey.empty() && !isSdkKey(s.sdkKey))
    rd.fail(*med->get("sdk_key"), "[mediation] sdk_key must be 86 letters, digits, '-' or '_'");
  rd.adUnit(med, "banner_ad_unit", s.bannerAdUnit);
  rd.adUnit(med, "interstitial_ad_unit", s.interstitialAdUnit);
  rd.adUnit(med, "rewarded_ad_unit", s.rewardedAdUnit);
  rd.adUnit(med, "level_rewarded_ad_unit", s.levelRewardedAdUnit);
  rd.number(med, "mediation", "init_latency", s.mediationInitLatency, 0, kMaxSeconds);
  rd.number(med, "mediation", "load_latency", s.mediationLoadLatency, 0, kMaxSeconds);
  rd.number(med, "mediation", "fill_rate", s.mediationFillRate, 0, 1);

  const toml::table* panel = rd.table(root, "panel");
  rd.number(panel, "panel", "interstitial_seconds", s.interstitialSeconds, 0, kMaxSeconds);
  rd.number(panel, "panel", "rewarded_seconds", s.rewardedSeconds, 0, kMaxSeconds);
  rd.number(panel, "panel", "rewarded_skip_after", s.rewardedSkipAfter, 0, kMaxSeconds);
  rd.number(panel, "panel", "auto_close_after", s.autoCloseAfter, 0, kMaxSeconds);
  rd.flag(panel, "panel", "pause_game", s.pauseGame);
  // The seed goes through a float because number() writes only floats. Starting from the default
  // keeps it when the key is absent; a fraction is cut off, so 2.7 becomes 2, and the limit of 1e9
  // fits a 32-bit unsigned.
  float seed = static_cast<float>(s.seed);
  rd.number(panel, "panel", "seed", seed, 0, 1e9f);
  s.seed = static_cast<unsigned>(seed);

  r.error = rd.error;
  return r;
}

AdSettingsResult loadAdSettings(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // An unreadable file is an error without line or column, while an empty file parses to the
  // defaults.
  if (!in) {
    AdSettingsResult r;
    r.error = path + ": cannot read the ad settings";
    return r;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return parseAdSettings(text.str(), path);
}

}  // namespace nl
