// Controller files: TOML into AnimatorController. Every reference (clip,
// state, parameter) is resolved here, so a running animator never meets a
// dangling name; mistakes come back as "file:line:column: message".

#include "platform/anim/controller_loader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include <fmt/format.h>
#include <toml++/toml.h>

namespace nl {
namespace {

// Thrown by Reader::fail and caught in parseAnimatorController, so callers outside see an error
// string instead. The message already includes the position.
struct LoadError {
  std::string message;
};

// Typed access to TOML nodes. A missing key yields the default, nullopt or an empty array, while a
// key of the wrong type throws LoadError, so the read functions only have to deal with absence. It
// keeps just the file name, for messages.
class Reader {
 public:
  explicit Reader(std::string_view file) : file_(file) {}

  // Pass null when there is no node to point at; the message then has no line and column. Because
  // this never returns, callers can use a checked value on the very next line.
  [[noreturn]] void fail(const toml::node* at, const std::string& what) const {
    if (at) {
      const auto& b = at->source().begin;
      throw LoadError{fmt::format("{}:{}:{}: {}", file_, b.line, b.column, what)};
    }
    throw LoadError{fmt::format("{}: {}", file_, what)};
  }

  // An unknown key is an error because a misspelt optional key would otherwise leave its default
  // in place unnoticed.
  void allowOnly(const toml::table& t, std::initializer_list<std::string_view> keys) const {
    for (auto&& [k, v] : t)
      if (std::find(keys.begin(), keys.end(), k.str()) == keys.end())
        fail(&v, fmt::format("unknown key '{}'", k.str()));
  }

  // value_exact does not convert between types, so integers and floats are tried in turn: both 2
  // and 2.0 give 2.0, while a boolean or a string gives nullopt.
  static std::optional<double> asNumber(const toml::node& n) {
    if (auto i = n.value_exact<std::int64_t>()) return static_cast<double>(*i);
    if (auto d = n.value_exact<double>()) return *d;
    return std::nullopt;
  }

  float number(const toml::table& t, std::string_view key, float def, float lo, float hi) const {
    const toml::node* n = t.get(key);
    if (!n) return def;
    auto v = asNumber(*n);
    if (!v) fail(n, fmt::format("'{}' must be a number", key));
    // Written as a negated "inside" test so that NaN, which TOML can express and which fails both
    // comparisons, is rejected too. The default returned above is not range-checked.
    if (!(*v >= lo && *v <= hi))
      fail(n, fmt::format("'{}' = {} is outside [{}, {}]", key, *v, lo, hi));
    return static_cast<float>(*v);
  }

  bool boolean(const toml::table& t, std::string_view key, bool def) const {
    const toml::node* n = t.get(key);
    if (!n) return def;
    auto b = n->value_exact<bool>();
    if (!b) fail(n, fmt::format("'{}' must be true or false", key));
    return *b;
  }

  std::optional<std::string> string(const toml::table& t, std::string_view key) const {
    const toml::node* n = t.get(key);
    if (!n) return std::nullopt;
    auto s = n->value_exact<std::string>();
    if (!s) fail(n, fmt::format("'{}' must be a string", key));
    return *s;
  }

  // Having checked every entry, this lets callers dereference as_table() without a test. The
  // reference points into the parsed document or to the static empty array, so it holds as long as
  // the document does.
  const toml::array& tables(const toml::table& t, std::string_view key) const {
    static const toml::array kEmpty;
    const toml::node* n = t.get(key);
    if (!n) return kEmpty;
    const toml::array* a = n->as_array();
    if (!a) fail(n, fmt::format("'{}' must be an array of tables", key));
    for (const toml::node& e : *a)
      if (!e.is_table()) fail(&e, fmt::format("each entry of '{}' must be a table", key));
    return *a;
  }

 private:
  std::string file_;
};

// Returns a view into the caller's text, which must outlive it. The casts matter because isspace
// is undefined for negative char values.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Takes a short form, Speed = "float", and a table form with 'type' and an optional 'default'.
// toml++ walks a table in key order, so parameter indices follow the sorted names and not the
// order in the file. TOML itself refuses a repeated key, so names are unique.
void readParameters(const Reader& r, const toml::table& t, AnimatorController& c) {
  for (auto&& [k, v] : t) {
    AnimParameter p;
    p.name = std::string(k.str());
    std::optional<std::string> type;
    if (auto s = v.value_exact<std::string>()) {
      type = *s;
    } else if (const toml::table* pt = v.as_table()) {
      r.allowOnly(*pt, {"type", "default"});
      type = r.string(*pt, "type");
      if (!type) r.fail(&v, fmt::format("parameter '{}' needs a 'type'", p.name));
      // The default is a number whatever the type: a bool that starts true is written as 1, and
      // the literal true is refused.
      p.defaultValue = r.number(*pt, "default", 0, -1e6f, 1e6f);
    } else {
      r.fail(&v, fmt::format("parameter '{}' must be a type name or a table", p.name));
    }
    if (*type == "float")
      p.type = AnimParamType::Float;
    else if (*type == "int")
      p.type = AnimParamType::Int;
    else if (*type == "bool")
      p.type = AnimParamType::Bool;
    else if (*type == "trigger")
      p.type = AnimParamType::Trigger;
    else
      r.fail(&v, fmt::format("parameter type '{}' is not float, int, bool or trigger", *type));
    c.parameters.push_back(std::move(p));
  }
}

// Reads one channel of a track. A missing key gives an empty list, but a list that is present and
// empty is an error. The result has strictly increasing times, which the binary search in
// TransformClip::sampleKeys relies on.
std::vector<Vec3Key> readKeys(const Reader& r, const toml::table& t, std::string_view key,
                              float length) {
  std::vector<Vec3Key> keys;
  const toml::node* n = t.get(key);
  if (!n) return keys;
  const toml::array* a = n->as_array();
  if (!a || a->empty()) r.fail(n, fmt::format("'{}' must be a list of [time, x, y, z] keys", key));
  for (const toml::node& e : *a) {
    const toml::array* k = e.as_array();
    if (!k || k->size() != 4) r.fail(&e, "a key is [time, x, y, z]");
    float v[4];
    for (std::size_t i = 0; i < 4; ++i) {
      auto x = Reader::asNumber(*k->get(i));
      // The same bound as any number a scene gives without a range of its own.
      if (!x || !std::isfinite(*x) || std::abs(*x) > 1e6)
        r.fail(k->get(i), "key values must be numbers within -1e6 to 1e6");
      v[i] = static_cast<float>(*x);
    }
    // The small margin absorbs float rounding at the clip's end: with length 1, a key at 1.00005
    // passes and one at 1.001 fails.
    if (v[0] < 0 || v[0] > length + 1e-4f)
      r.fail(&e, fmt::format("key time {} is outside the clip's length {}", v[0], length));
    // Equal times are refused as well, so the span between neighbouring keys is above zero. The
    // comparison uses the narrowed floats, so two times that round to the same float also fail.
    if (!keys.empty() && v[0] <= keys.back().time) r.fail(&e, "key times must increase");
    keys.push_back({v[0], Vec3(v[1], v[2], v[3])});
  }
  return keys;
}

void readClips(const Reader& r, const toml::table& t, AnimatorController& c) {
  for (auto&& [k, v] : t) {
    const toml::table* ct = v.as_table();
    if (!ct) r.fail(&v, fmt::format("clip '{}' must be a table", k.str()));
    r.allowOnly(*ct, {"length", "loop", "smooth", "rootMotion", "tracks"});
    TransformClip clip;
    clip.name = std::string(k.str());
    // Presence is tested separately because number() would quietly supply its default of 1. Its
    // lower limit then keeps the length above zero, which TransformClip::delta needs when it
    // divides by it.
    if (!ct->get("length")) r.fail(&v, fmt::format("clip '{}' needs 'length' (s)", clip.name));
    clip.length = r.number(*ct, "length", 1, 0.001f, 3600);
    clip.loop = r.boolean(*ct, "loop", true);
    clip.smooth = r.boolean(*ct, "smooth", false);
    clip.rootMotion = r.boolean(*ct, "rootMotion", false);
    for (const toml::node& tn : r.tables(*ct, "tracks")) {
      const toml::table& tt = *tn.as_table();
      r.allowOnly(tt, {"path", "position", "rotation", "scale"});
      ClipTrack track;
      // Leaving out 'path' means the same as an empty one: the track drives the animated object
      // itself.
      track.path = r.string(tt, "path").value_or("");
      track.position = readKeys(r, tt, "position", clip.length);
      track.rotation = readKeys(r, tt, "rotation", clip.length);
      track.scale = readKeys(r, tt, "scale", clip.length);
      clip.tracks.push_back(std::move(track));
    }
    if (clip.rootMotion && !clip.rootTrack())
      r.fail(&v, fmt::format("clip '{}' has rootMotion but no track with path \"\"", clip.name));
    c.clips.push_back(std::move(clip));
  }
}

// Resolves a parameter name to its index and checks that its type is among those the use allows.
// The parameters must already be in the controller. 'what' completes the sentence in the error
// message.
int paramOfType(const Reader& r, const toml::node* at, const AnimatorController& c,
                std::string_view name, std::initializer_list<AnimParamType> types,
                std::string_view what) {
  const int i = c.findParameter(name);
  if (i < 0) r.fail(at, fmt::format("unknown parameter '{}'", name));
  if (std::find(types.begin(), types.end(), c.parameters[static_cast<std::size_t>(i)].type) ==
      types.end())
    r.fail(at, fmt::format("parameter '{}' cannot be used {}", name, what));
  return i;
}

// Parses either a comparison or a flag. "Speed > 0.1" splits at the operator into the name "Speed"
// and the threshold 0.1; text without an operator is taken as a bool or trigger name, with an
// optional leading '!'. The parameter's type decides which operators are allowed.
AnimCondition readCondition(const Reader& r, const toml::node& n, const AnimatorController& c) {
  auto s = n.value_exact<std::string>();
  if (!s) r.fail(&n, "a condition is a string such as \"Speed > 0.1\" or \"!Dizzy\"");
  std::string_view text = trim(*s);
  AnimCondition cond;
  // There is no >= or <=: "Speed >= 1" matches '>' and leaves "= 1" as the number, which is then
  // refused.
  for (std::string_view op : {"==", "!=", ">", "<"}) {
    const auto at = text.find(op);
    if (at == std::string_view::npos) continue;
    const std::string_view name = trim(text.substr(0, at));
    const std::string_view num = trim(text.substr(at + op.size()));
    float v = 0;
    const auto res = std::from_chars(num.data(), num.data() + num.size(), v);
    // from_chars stops at the first character it cannot use, so the end pointer must be checked as
    // well: "0.1s" parses as 0.1 but leaves the "s" over.
    if (res.ec != std::errc() || res.ptr != num.data() + num.size())
      r.fail(&n, fmt::format("'{}' is not a number", num));
    cond.threshold = v;
    if (op == ">" || op == "<") {
      cond.op = op == ">" ? ConditionOp::Greater : ConditionOp::Less;
      cond.parameter = paramOfType(r, &n, c, name, {AnimParamType::Float, AnimParamType::Int},
                                   "with > or < (only float and int)");
    } else {
      // Equality is limited to ints, since a float that is damped or computed seldom lands exactly
      // on a threshold.
      cond.op = op == "==" ? ConditionOp::Equals : ConditionOp::NotEquals;
      cond.parameter =
          paramOfType(r, &n, c, name, {AnimParamType::Int}, "with == or != (only int)");
    }
    return cond;
  }
  // "!Dizzy" gives the name "Dizzy" with IsFalse, and "Dizzy" gives IsTrue. Space after the '!' is
  // trimmed too.
  const bool negated = !text.empty() && text.front() == '!';
  const std::string_view name = trim(negated ? text.substr(1) : text);
  cond.parameter = paramOfType(r, &n, c, name, {AnimParamType::Bool, AnimParamType::Trigger},
                               "as a flag (only bool and trigger)");
  const bool trigger =
      c.parameters[static_cast<std::size_t>(cond.parameter)].type == AnimParamType::Trigger;
  // ConditionOp has no value for a trigger that is not set, so a negated one could not be stored.
  if (negated && trigger) r.fail(&n, fmt::format("trigger '{}' cannot be negated", name));
  cond.op = trigger ? ConditionOp::Trigger : negated ? ConditionOp::IsFalse : ConditionOp::IsTrue;
  return cond;
}

// Returns -1 when the key is absent, which AnimState reads as "no parameter". Int parameters are
// accepted as well as floats.
int floatParam(const Reader& r, const toml::table& t, std::string_view key,
               const AnimatorController& c) {
  auto name = r.string(t, key);
  if (!name) return -1;
  return paramOfType(r, t.get(key), c, *name, {AnimParamType::Float, AnimParamType::Int},
                     fmt::format("as '{}' (only float and int)", key));
}

// Builds one layer in a fixed order: states first, because the default state and the transitions
// are looked up by name among them. The controller's parameters and clips must already be read,
// since the states and conditions store indices into them.
AnimLayer readLayer(const Reader& r, const toml::table& t, const AnimatorController& c) {
  r.allowOnly(t, {"name", "weight", "default", "states", "transitions"});
  AnimLayer layer;
  auto name = r.string(t, "name");
  if (!name) r.fail(&t, "a layer needs a 'name'");
  layer.name = *name;
  layer.weight = r.number(t, "weight", 1, 0, 1);
  for (const toml::node& sn : r.tables(t, "states")) {
    const toml::table& st = *sn.as_table();
    r.allowOnly(st, {"name", "clip", "speed", "speedParameter", "turnParameter"});
    AnimState s;
    auto sname = r.string(st, "name");
    if (!sname) r.fail(&sn, "a state needs a 'name'");
    // findState returns the first match, so a second state of the same name could not be reached
    // by a transition or as the default.
    if (layer.findState(*sname) >= 0)
      r.fail(st.get("name"), fmt::format("state '{}' is defined twice", *sname));
    s.name = *sname;
    if (auto clip = r.string(st, "clip")) {
      s.clip = c.findClip(*clip);
      if (s.clip < 0) r.fail(st.get("clip"), fmt::format("unknown clip '{}'", *clip));
    }
    // Negative speeds are allowed, so time may run backwards; TransformClip::delta handles that
    // case.
    s.speed = r.number(st, "speed", 1, -100, 100);
    s.speedParam = floatParam(r, st, "speedParameter", c);
    s.turnParam = floatParam(r, st, "turnParameter", c);
    layer.states.push_back(std::move(s));
  }
  if (layer.states.empty()) r.fail(&t, fmt::format("layer '{}' has no states", layer.name));
  // Without 'default' the index stays 0, the first state listed.
  if (auto def = r.string(t, "default")) {
    layer.defaultState = layer.findState(*def);
    if (layer.defaultState < 0) r.fail(t.get("default"), fmt::format("unknown state '{}'", *def));
  }
  // Turns a state name into its index within this layer. "any" is a wildcard for 'from' only;
  // under 'to' it is looked up like other names. A state that is itself called "any" therefore
  // cannot be singled out as a source.
  auto stateRef = [&](const toml::table& tt, std::string_view key, bool anyAllowed) {
    auto n = r.string(tt, key);
    if (!n) r.fail(&tt, fmt::format("a transition needs '{}'", key));
    if (anyAllowed && *n == "any") return AnimTransition::kAnyState;
    const int i = layer.findState(*n);
    if (i < 0) r.fail(tt.get(key), fmt::format("unknown state '{}' in layer '{}'", *n, layer.name));
    return i;
  };
  for (const toml::node& tn : r.tables(t, "transitions")) {
    const toml::table& tt = *tn.as_table();
    r.allowOnly(tt,
                {"from", "to", "when", "exitTime", "duration", "offset", "canTransitionToSelf"});
    AnimTransition tr;
    tr.from = stateRef(tt, "from", true);
    tr.to = stateRef(tt, "to", false);
    if (const toml::node* w = tt.get("when")) {
      const toml::array* a = w->as_array();
      if (!a) r.fail(w, "'when' must be a list of conditions");
      for (const toml::node& cn : *a) tr.conditions.push_back(readCondition(r, cn, c));
    }
    // Left unset when absent, because 0 is a valid exit time and differs from having none. Values
    // above 1 wait through loops: 2.5 means two and a half clip lengths.
    if (tt.get("exitTime")) tr.exitTime = r.number(tt, "exitTime", 1, 0, 100);
    // With neither, nothing would say when the transition may start.
    if (tr.conditions.empty() && !tr.exitTime)
      r.fail(&tn, "a transition needs 'when' conditions or an 'exitTime'");
    tr.duration = r.number(tt, "duration", 0, 0, 60);
    // Two forms share this key: 0.25 starts the target a quarter of the way in, while "reverse"
    // sets the flag and leaves the numeric offset at 0.
    if (const toml::node* o = tt.get("offset")) {
      if (o->value_exact<std::string>()) {
        if (*r.string(tt, "offset") != "reverse") r.fail(o, "'offset' is a number or \"reverse\"");
        tr.reverseOffset = true;
      } else {
        tr.offset = r.number(tt, "offset", 0, 0, 1);
      }
    }
    tr.canTransitionToSelf = r.boolean(tt, "canTransitionToSelf", false);
    layer.transitions.push_back(std::move(tr));
  }
  return layer;
}

// Parameters and clips must be read before the layers, which turn their names into indices into
// these vectors. Reordering or removing entries afterwards would make the stored indices point at
// the wrong items.
std::shared_ptr<AnimatorController> readController(const Reader& r, const toml::table& root) {
  r.allowOnly(root, {"parameters", "clips", "layers", "bones"});
  auto c = std::make_shared<AnimatorController>();
  auto subtable = [&](std::string_view key) -> const toml::table* {
    const toml::node* n = root.get(key);
    if (n && !n->is_table()) r.fail(n, fmt::format("'{}' must be a table", key));
    return n ? n->as_table() : nullptr;
  };
  if (const toml::table* p = subtable("parameters")) readParameters(r, *p, *c);
  if (const toml::table* cl = subtable("clips")) readClips(r, *cl, *c);
  const toml::array& layers = r.tables(root, "layers");
  // tables() gives an empty array for a missing key, so a file without layers and one with an
  // empty list both end here. There may be no node to point at, hence the null.
  if (layers.empty()) r.fail(nullptr, "no [[layers]]: a controller needs at least one layer");
  for (const toml::node& l : layers) c->layers.push_back(readLayer(r, *l.as_table(), *c));
  if (const toml::table* b = subtable("bones")) {
    for (auto&& [k, v] : *b) {
      auto bone = humanBoneFromName(k.str());
      if (!bone) r.fail(&v, fmt::format("'{}' is not a humanoid bone name", k.str()));
      auto path = v.value_exact<std::string>();
      if (!path) r.fail(&v, "a bone maps to a child path string");
      // The path is stored as written, since the object's children are not known while loading.
      c->bones[*bone] = *path;
    }
  }
  return c;
}

}  // namespace

// The boundary where failures become text: syntax errors from toml++ and LoadError from the
// readers both return a null controller and a message, and a half-built controller is dropped. On
// success the error is empty. 'file' is used only in messages. The controller holds copies of its
// strings, so 'text' need not outlive the call.
ControllerResult parseAnimatorController(std::string_view text, std::string_view file) {
  const Reader r(file);
  try {
    toml::table root = toml::parse(text, file);
    return {readController(r, root), {}};
  } catch (const toml::parse_error& e) {
    const auto& b = e.source().begin;
    return {nullptr, fmt::format("{}:{}:{}: {}", file, b.line, b.column, e.description())};
  } catch (const LoadError& e) {
    return {nullptr, e.message};
  }
}

// Reads the whole file in binary mode, leaving line ends as stored; TOML accepts both kinds. A
// file that cannot be opened is reported in the same way as a parse error, but without a position.
ControllerResult loadAnimatorController(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {nullptr, fmt::format("{}: cannot open file", path)};
  std::stringstream ss;
  ss << in.rdbuf();
  return parseAnimatorController(ss.str(), path);
}

void registerAnimationAssets(AssetLibrary& assets, const std::string& contentDir) {
  namespace fs = std::filesystem;
  // The loader copies contentDir because the library may call it after this function has returned.
  assets.registerKind(
      std::string(AnimatorController::kAssetKind),
      [contentDir](std::string_view name) -> AssetResult {
        const fs::path rel(name);
        // Subfolders are fine: "enemies/bat" becomes anim/enemies/bat.toml. Absolute names must be
        // refused before the join below, because joining an absolute path with '/' discards the
        // left side, and ".." parts would climb out of anim/.
        if (name.empty() || rel.is_absolute() ||
            std::any_of(rel.begin(), rel.end(), [](const fs::path& p) { return p == ".."; }))
          return {nullptr, fmt::format("animator name '{}' must be a plain name "
                                       "under anim/",
                                       name)};
        fs::path file = fs::path(contentDir) / "anim" / rel;
        // Appended rather than set with replace_extension, so a name containing a dot survives:
        // "boss.v2" becomes "boss.v2.toml" and not "boss.toml".
        file += ".toml";
        ControllerResult r = loadAnimatorController(file.string());
        return {r.controller, r.error};
      });
}

}  // namespace nl
