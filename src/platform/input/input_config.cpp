/*
 * Turns TOML text into axis, look, button and shortcut bindings, or into one error message with a
 * file, line and column. parseInputConfig parses the text and then has a Reader walk the four
 * sections in a fixed order, filling the result's bindings in place. The Reader's checks return
 * false on a fault, and the && chains pass that straight up, so nothing after the fault is read. A
 * failed read hands back empty bindings, not half-filled ones. loadInputConfig reads a file whole
 * and takes the same path.
 */
#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <toml++/toml.h>

#include "platform/input/input_bindings.h"

namespace nl {

namespace {

// Names are lower case because strings() lowers what it reads before the lookup. Keep the array
// size equal to the number of names: a spare slot would be an empty view, and an empty name would
// then count as a button.
constexpr std::array<std::string_view, 15> kPadButtons = {
    "south",         "east",  "west",      "north",      "back",
    "guide",         "start", "leftstick", "rightstick", "leftshoulder",
    "rightshoulder", "dpup",  "dpdown",    "dpleft",     "dpright"};
constexpr std::array<std::string_view, 6> kPadAxes = {"leftx",  "lefty",       "rightx",
                                                      "righty", "lefttrigger", "righttrigger"};

// Reading stops at the first fault; the message carries its position.
struct Reader {
  // A view, so the caller's name must outlive the Reader.
  std::string_view file;
  std::string error;

  bool fail(const toml::source_region& at, std::string_view what) {
    // Only the first message is kept. The false result lets callers write `return fail(...)`.
    if (error.empty())
      error = fmt::format("{}:{}:{}: {}", file, at.begin.line, at.begin.column, what);
    return false;
  }

  bool onlyKeys(const toml::table& t, std::initializer_list<std::string_view> allowed,
                std::string_view where) {
    // toml++ keeps table keys sorted, so with several unknown keys the one reported is the first
    // in key order, not the first in the file.
    for (const auto& [key, node] : t)
      if (std::find(allowed.begin(), allowed.end(), key.str()) == allowed.end())
        return fail(key.source(), fmt::format("unknown key '{}' in {}", key.str(), where));
    return true;
  }

  // Appends the lowered entries of an optional list to `out`, so "Space" becomes "space". An
  // absent key succeeds and leaves `out` as it was; an entry that is empty or no string fails.
  bool strings(const toml::table& t, std::string_view key, std::vector<std::string>& out,
               std::string_view where) {
    const toml::node* n = t.get(key);
    if (!n) return true;
    const toml::array* a = n->as_array();
    if (!a) return fail(n->source(), fmt::format("{}.{} must be a list of strings", where, key));
    for (const toml::node& item : *a) {
      const auto* s = item.as_string();
      if (!s || s->get().empty())
        return fail(item.source(), fmt::format("{}.{} must hold non-empty strings", where, key));
      std::string v = s->get();
      // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
      // hence the cast to unsigned char.
      for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      out.push_back(std::move(v));
    }
    return true;
  }

  // An absent key leaves `out` alone, so the default already in the binding stands. Integers count
  // as numbers too: 1 and 1.0 read the same.
  bool number(const toml::table& t, std::string_view key, float& out, std::string_view where) {
    const toml::node* n = t.get(key);
    if (!n) return true;
    if (auto d = n->value<double>(); d && n->is_number()) {
      out = static_cast<float>(*d);
      return true;
    }
    return fail(n->source(), fmt::format("{}.{} must be a number", where, key));
  }

  bool padButtons(const toml::table& t, std::vector<std::string>& out, std::string_view where) {
    // `out` may already hold names; only those appended by this call are checked.
    const std::size_t first = out.size();
    if (!strings(t, "pad", out, where)) return false;
    for (std::size_t i = first; i < out.size(); ++i)
      if (!isPadButtonName(out[i]) && !isPadTriggerName(out[i]))
        return fail(t.get("pad")->source(),
                    fmt::format("{}.pad: '{}' is no gamepad button or trigger", where, out[i]));
    return true;
  }

  bool mouseButtons(const toml::table& t, std::vector<int>& out, std::string_view where) {
    std::vector<std::string> names;
    if (!strings(t, "mouse", names, where)) return false;
    for (const std::string& n : names) {
      // Maps left to 0, right to 1 and middle to 2; -1 marks an unknown name.
      const int b = n == "left" ? 0 : n == "right" ? 1 : n == "middle" ? 2 : -1;
      if (b < 0)
        return fail(
            t.get("mouse")->source(),
            fmt::format("{}.mouse: '{}' is no mouse button (left, right, middle)", where, n));
      out.push_back(b);
    }
    return true;
  }

  bool axis(const toml::table& t, AxisBinding& b, std::string_view where, bool look) {
    if (!onlyKeys(t,
                  {"positive", "negative", "pad", "padScale", "deadZone", "mouse", "mouseScale",
                   "padSpeed"},
                  where))
      return false;
    // padSpeed is in the allowed list above for both kinds of axis, so that a misplaced one gets
    // this message and not "unknown key".
    if (!look && t.contains("padSpeed"))
      return fail(t.get("padSpeed")->source(),
                  fmt::format("{}.padSpeed belongs to [look] axes only", where));
    std::vector<std::string> pad;
    if (!strings(t, "positive", b.positiveKeys, where) ||
        !strings(t, "negative", b.negativeKeys, where) || !strings(t, "pad", pad, where))
      return false;
    for (const std::string& p : pad) {
      // A leading minus inverts the axis: "-lefty" becomes name "lefty" with sign -1. A lone "-"
      // leaves an empty name, which the axis check refuses.
      PadAxisRef ref{p, 1};
      if (!ref.name.empty() && ref.name.front() == '-') {
        ref.name.erase(0, 1);
        ref.sign = -1;
      }
      if (!isPadAxisName(ref.name))
        return fail(t.get("pad")->source(),
                    fmt::format("{}.pad: '{}' is no gamepad axis", where, p));
      b.padAxes.push_back(ref);
    }
    if (!number(t, "padScale", b.padScale, where) || !number(t, "deadZone", b.deadZone, where) ||
        !number(t, "mouseScale", b.mouseScale, where) || !number(t, "padSpeed", b.padSpeed, where))
      return false;
    // Written as a negated test so that NaN, which TOML can express, fails as well. The defaults
    // in AxisBinding must pass this check and the next, because the message takes its position
    // from the key, and an absent key has no node.
    if (!(b.padScale > 0))
      return fail(t.get("padScale")->source(), fmt::format("{}.padScale must be above 0", where));
    if (!(b.deadZone >= 0 && b.deadZone < 1))
      return fail(t.get("deadZone")->source(), fmt::format("{}.deadZone must be in [0, 1)", where));
    if (const toml::node* m = t.get("mouse")) {
      // This value is not lowered, so "X" is refused. A value that is no string gives an empty
      // optional, matches neither letter and ends in the same error.
      const auto s = m->value<std::string>();
      if (s == "x")
        b.mouse = MouseAxis::X;
      else if (s == "y")
        b.mouse = MouseAxis::Y;
      else
        return fail(m->source(), fmt::format("{}.mouse must be \"x\" or \"y\"", where));
    }
    return true;
  }

  // Calls `each` for every entry of an optional section, with a path such as "axes.NAME" for
  // messages. `each` must have called fail before it returns false, or the error text stays empty.
  // Entries come in key order, which is therefore the order of the shortcuts list too.
  template <class Fn>
  bool section(const toml::table& root, std::string_view name, const Fn& each) {
    const toml::node* n = root.get(name);
    if (!n) return true;
    const toml::table* t = n->as_table();
    if (!t) return fail(n->source(), fmt::format("[{}] must be a table", name));
    for (const auto& [key, node] : *t) {
      const std::string where = fmt::format("{}.{}", name, key.str());
      const toml::table* entry = node.as_table();
      if (!entry) return fail(node.source(), fmt::format("{} must be a table", where));
      if (!each(std::string(key.str()), *entry, where)) return false;
    }
    return true;
  }
};

}  // namespace

// Exact, case-sensitive match: "south" is found, "South" is not.
bool isPadButtonName(std::string_view name) {
  return std::find(kPadButtons.begin(), kPadButtons.end(), name) != kPadButtons.end();
}

bool isPadAxisName(std::string_view name) {
  return std::find(kPadAxes.begin(), kPadAxes.end(), name) != kPadAxes.end();
}

// Both triggers are also in kPadAxes; this test lets padButtons accept them in a button list.
bool isPadTriggerName(std::string_view name) {
  return name == "lefttrigger" || name == "righttrigger";
}

InputConfigResult parseInputConfig(std::string_view text, std::string_view sourceName) {
  InputConfigResult result;
  toml::table root;
  // toml::parse reports syntax errors by throwing. They are turned into the same position format
  // that Reader::fail uses.
  try {
    root = toml::parse(text, sourceName);
  } catch (const toml::parse_error& e) {
    const auto& at = e.source().begin;
    result.error = fmt::format("{}:{}:{}: {}", sourceName, at.line, at.column, e.description());
    return result;
  }
  Reader r{sourceName, {}};
  InputBindings& b = result.bindings;
  // Order matters: each step runs only if the ones before it succeeded, so the error is that of
  // the earliest failing step.
  const bool ok =
      r.onlyKeys(root, {"axes", "look", "buttons", "shortcuts"}, "the file") &&
      r.section(root, "axes",
                [&](const std::string& name, const toml::table& t, const std::string& where) {
                  return r.axis(t, b.axes[name], where, false);
                }) &&
      r.section(root, "look",
                [&](const std::string& name, const toml::table& t, const std::string& where) {
                  return r.axis(t, b.lookAxes[name], where, true);
                }) &&
      r.section(root, "buttons",
                [&](const std::string& name, const toml::table& t, const std::string& where) {
                  ButtonBinding& button = b.buttons[name];
                  return r.onlyKeys(t, {"keys", "pad"}, where) &&
                         r.strings(t, "keys", button.keys, where) &&
                         r.padButtons(t, button.pad, where);
                }) &&
      r.section(root, "shortcuts",
                [&](const std::string& name, const toml::table& t, const std::string& where) {
                  ShortcutBinding s;
                  s.name = name;
                  if (!r.onlyKeys(t, {"keys", "pad", "mouse", "buttons"}, where) ||
                      !r.strings(t, "keys", s.keys, where) || !r.padButtons(t, s.pad, where) ||
                      !r.mouseButtons(t, s.mouse, where))
                    return false;
                  // Object names keep their case; read them without lowering.
                  const toml::node* n = t.get("buttons");
                  // Unlike the other lists, this one is required: absent, empty or not a list are
                  // all errors. With no key to point at, the message uses the position of the
                  // shortcut's table.
                  const toml::array* a = n ? n->as_array() : nullptr;
                  if (!a || a->empty())
                    return r.fail(n ? n->source() : t.source(),
                                  fmt::format("{}.buttons must list at least one button", where));
                  for (const toml::node& item : *a) {
                    const auto* str = item.as_string();
                    if (!str || str->get().empty())
                      return r.fail(item.source(),
                                    fmt::format("{}.buttons must hold object names", where));
                    s.buttons.push_back(str->get());
                  }
                  b.shortcuts.push_back(std::move(s));
                  return true;
                });
  if (!ok) {
    // Entries read before the fault are dropped, so a caller never sees a partial set.
    result.bindings = {};
    result.error = r.error;
  }
  return result;
}

InputConfigResult loadInputConfig(const std::string& path) {
  // Binary mode passes the bytes on unchanged, without newline translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    InputConfigResult result;
    // There is no real position here; 1:1 keeps the message in the common format.
    result.error = fmt::format("{}:1:1: cannot open the file", path);
    return result;
  }
  std::ostringstream text;
  // An empty file inserts nothing and still yields an empty string, which parses as a table
  // without sections: empty bindings and no error.
  text << in.rdbuf();
  return parseInputConfig(text.str(), path);
}

}  // namespace nl
