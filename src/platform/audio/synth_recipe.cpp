// Recipe files: TOML read into SynthRecipe, with every mistake reported as
// "file:line:column: message" and unknown keys refused, so a typo in a
// recipe never silently changes a sound.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <random>
#include <sstream>

#include <fmt/format.h>
#include <toml++/toml.h>

#include "platform/audio/synth.h"

namespace nl {
namespace {

// Walks a parsed TOML tree from the top down and flattens it into plain event lists, so the
// renderer needs to know nothing of patterns, notes, beats or repeats. parseSynthRecipe() hands
// the root to readRecipe(), which reads the tempo and length before any layer because readLayer()
// depends on them. Values pass through a Reader that checks type and range; the first mistake
// throws RecipeError, which ends the reading and comes back as the result's error text. The layers
// share one random generator and draw from it in file order, so their order affects the variation.
constexpr float kMaxLength = 120;  // seconds; longer is surely a mistake
// Applies to each layer separately, not to the recipe as a whole.
constexpr std::size_t kMaxEvents = 20000;

// Thrown by Reader::fail() and caught in parseSynthRecipe(), so it does not leave this file.
struct RecipeError {
  std::string message;
};

class Reader {
 public:
  explicit Reader(std::string_view file) : file_(file) {}

  [[noreturn]] void fail(const toml::node* at, const std::string& what) const {
    // A null node stands for a mistake with no place in the text, such as a missing `layers` key;
    // the message then carries the file name alone.
    if (at) {
      const auto& b = at->source().begin;
      throw RecipeError{fmt::format("{}:{}:{}: {}", file_, b.line, b.column, what)};
    }
    throw RecipeError{fmt::format("{}: {}", file_, what)};
  }

  void allowOnly(const toml::table& t, std::initializer_list<std::string_view> keys) const {
    for (auto&& [k, v] : t) {
      if (std::find(keys.begin(), keys.end(), k.str()) == keys.end())
        fail(&v, fmt::format("unknown key '{}'", k.str()));
    }
  }

  float number(const toml::table& t, std::string_view key, float def, float lo, float hi) const {
    const toml::node* n = t.get(key);
    // The default is returned without a range check. readLayer() relies on this when it passes a
    // default length of 0 and tests for it afterwards.
    if (!n) return def;
    double v = 0;
    // Integers are tried first so that `gain = 1` works as well as `gain = 1.0`.
    if (auto i = n->value_exact<std::int64_t>()) {
      v = static_cast<double>(*i);
    } else if (auto d = n->value_exact<double>()) {
      v = *d;
    } else {
      fail(n, fmt::format("'{}' must be a number", key));
    }
    // Written as a negated "inside" test so that NaN, which fails every comparison, is refused
    // too.
    if (!(v >= lo && v <= hi))
      fail(n, fmt::format("'{}' = {} is outside [{}, {}]", key, v, lo, hi));
    return static_cast<float>(v);
  }

  int integer(const toml::table& t, std::string_view key, int def, int lo, int hi) const {
    const toml::node* n = t.get(key);
    if (!n) return def;
    // Exact matching means 2.0 is refused here, not converted to 2.
    auto i = n->value_exact<std::int64_t>();
    if (!i) fail(n, fmt::format("'{}' must be an integer", key));
    if (*i < lo || *i > hi) fail(n, fmt::format("'{}' = {} is outside [{}, {}]", key, *i, lo, hi));
    return static_cast<int>(*i);
  }

  bool boolean(const toml::table& t, std::string_view key, bool def) const {
    const toml::node* n = t.get(key);
    if (!n) return def;
    auto b = n->value_exact<bool>();
    if (!b) fail(n, fmt::format("'{}' must be true or false", key));
    return *b;
  }

  std::string string(const toml::table& t, std::string_view key, std::string_view def) const {
    const toml::node* n = t.get(key);
    if (!n) return std::string(def);
    auto s = n->value_exact<std::string>();
    if (!s) fail(n, fmt::format("'{}' must be a string", key));
    return *s;
  }

  /// A string key that must be one of `names`; returns its index.
  int choice(const toml::table& t, std::string_view key,
             std::initializer_list<std::string_view> names, int def) const {
    const toml::node* n = t.get(key);
    if (!n) return def;
    // Goes through string() for its type check; the key is known to exist, so the empty default is
    // not used.
    const std::string s = string(t, key, "");
    int i = 0;
    for (std::string_view name : names) {
      if (name == s) return i;
      ++i;
    }
    std::string list;
    for (std::string_view name : names) list += (list.empty() ? "" : ", ") + std::string(name);
    fail(n, fmt::format("'{}' = \"{}\" is not one of {}", key, s, list));
  }

  // Returns null for an absent key, which callers take as "not given". The pointer refers into the
  // parsed tree and is valid only as long as that tree.
  const toml::table* table(const toml::table& t, std::string_view key) const {
    const toml::node* n = t.get(key);
    if (!n) return nullptr;
    if (!n->is_table()) fail(n, fmt::format("'{}' must be a table", key));
    return n->as_table();
  }

 private:
  std::string file_;
};

SynthEnvelope readEnvelope(const Reader& r, const toml::table& t) {
  r.allowOnly(t, {"type", "attack", "decay", "sustain", "release"});
  SynthEnvelope e;
  const int type = r.choice(t, "type", {"adsr", "exp"}, 0);
  e.kind = type == 0 ? SynthEnvelope::Kind::Adsr : SynthEnvelope::Kind::Exponential;
  e.attack = r.number(t, "attack", 0, 0, kMaxLength);
  // The default depends on the type: an exponential envelope without `decay` gets 0.1 s, so the
  // check below fires only when the key was written out as 0.
  e.decay = r.number(t, "decay", type == 0 ? 0 : 0.1f, 0, kMaxLength);
  e.sustain = r.number(t, "sustain", type == 0 ? 1 : 0, 0, 1);
  e.release = r.number(t, "release", 0, 0, kMaxLength);
  if (e.kind == SynthEnvelope::Kind::Exponential && e.decay <= 0)
    r.fail(t.get("decay"), "an exponential envelope needs 'decay' > 0");
  return e;
}

SynthFilter readFilter(const Reader& r, const toml::table& t) {
  r.allowOnly(t, {"type", "cutoff", "cutoffEnd", "poles", "q"});
  SynthFilter f;
  if (!t.get("type")) r.fail(&t, "a filter needs 'type' (lowpass, highpass or bandpass)");
  // The index is cast straight to the enum, so the names must stay in the order of FilterType. The
  // casts in readLayer() depend on their enums in the same way.
  f.type = static_cast<FilterType>(r.choice(t, "type", {"lowpass", "highpass", "bandpass"}, 0));
  if (!t.get("cutoff")) r.fail(&t, "a filter needs 'cutoff' (Hz)");
  f.cutoff = r.number(t, "cutoff", 1000, 1, 40000);
  f.cutoffEnd = r.number(t, "cutoffEnd", 0, 0, 40000);
  f.poles = r.integer(t, "poles", 1, 1, 2);
  f.q = r.number(t, "q", 0.707f, 0.05f, 50);
  return f;
}

/// Splits a step string ("C4 - . E4+G4" or "x..X") into tokens.
std::vector<std::string> tokens(std::string_view s, bool perChar) {
  std::vector<std::string> out;
  // In a pattern each character is a step, with spaces and bar lines there for reading only: "x..X
  // | x" gives five steps.
  if (perChar) {
    for (char c : s)
      if (c != ' ' && c != '|') out.emplace_back(1, c);
    return out;
  }
  // Notes are split at white space, so a bar line is dropped only when it stands alone; "C4|"
  // stays one token and is later refused as a note.
  std::istringstream in{std::string(s)};
  for (std::string w; in >> w;)
    if (w != "|") out.push_back(w);
  return out;
}

struct Timing {
  float bpm = 0;
};

float stepLength(const Reader& r, const toml::table& t, const Timing& timing, float def) {
  // `beats` takes precedence over `step`. Half a beat at 120 bpm is 0.5 * 60 / 120 = 0.25 s.
  if (t.get("beats")) {
    if (timing.bpm <= 0) r.fail(t.get("beats"), "'beats' needs 'bpm' at the top of the recipe");
    return r.number(t, "beats", 1, 1.0f / 64, 64) * 60.0f / timing.bpm;
  }
  return r.number(t, "step", def, 0.001f, kMaxLength);
}

SynthLayer readLayer(const Reader& r, const toml::table& t, const Timing& timing,
                     float recipeLength, std::mt19937& rng) {
  r.allowOnly(t, {"source",  "color",   "wave",  "duty",  "freq",   "freqEnd",  "glide",
                  "gain",    "pan",     "drive", "start", "length", "envelope", "filter",
                  "filters", "pattern", "notes", "step",  "beats",  "legato",   "repeat"});
  SynthLayer l;
  if (!t.get("source")) r.fail(&t, "a layer needs 'source' (noise or tone)");
  l.source = static_cast<SynthLayer::Source>(r.choice(t, "source", {"noise", "tone"}, 0));
  l.color = static_cast<NoiseColor>(r.choice(t, "color", {"white", "pink", "brown"}, 0));
  l.wave = static_cast<Wave>(r.choice(t, "wave", {"sine", "square", "saw", "triangle"}, 0));
  l.duty = r.number(t, "duty", 0.5f, 0.01f, 0.99f);
  l.glideExp = r.choice(t, "glide", {"exp", "linear"}, 0) == 0;
  l.gain = r.number(t, "gain", 1, 0, 16);
  l.pan = r.number(t, "pan", 0, -1, 1);
  l.drive = r.number(t, "drive", 0, 0, 50);
  if (const toml::table* e = r.table(t, "envelope")) l.envelope = readEnvelope(r, *e);
  if (t.get("filter") && t.get("filters"))
    r.fail(t.get("filters"), "give 'filter' or 'filters', not both");
  if (const toml::table* f = r.table(t, "filter")) l.filters.push_back(readFilter(r, *f));
  if (const toml::node* fs = t.get("filters")) {
    const toml::array* a = fs->as_array();
    if (!a) r.fail(fs, "'filters' must be an array of tables");
    for (const toml::node& f : *a) {
      if (!f.is_table()) r.fail(&f, "each filter must be a table");
      l.filters.push_back(readFilter(r, *f.as_table()));
    }
  }
  const float freq = r.number(t, "freq", 440, 1, 30000);
  const float freqEnd = r.number(t, "freqEnd", 0, 0, 30000);
  if (l.source == SynthLayer::Source::Tone && !t.get("freq") && !t.get("notes"))
    r.fail(&t, "a tone layer needs 'freq' or 'notes'");
  if (t.get("pattern") && t.get("notes"))
    r.fail(t.get("notes"), "give 'pattern' or 'notes', not both");
  const float start = r.number(t, "start", 0, 0, kMaxLength);

  // Holds one pass of the layer, before repeats: the hits of a pattern, the notes of a line, or a
  // single event.
  std::vector<SynthEvent> bar;
  if (const toml::node* p = t.get("pattern")) {
    const float step = stepLength(r, t, timing, 0.25f);
    const float hit = r.number(t, "length", step, 0.001f, kMaxLength);
    const auto steps = tokens(r.string(t, "pattern", ""), true);
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const char c = steps[i][0];
      if (c == '.') continue;
      if (c != 'x' && c != 'X') r.fail(p, fmt::format("pattern step '{}' is not x, X or .", c));
      // A capital X plays at full gain, a small x at 0.6. With start 0 and step 0.25, "x..X" gives
      // hits at 0 and 0.75 s.
      bar.push_back(
          {start + step * static_cast<float>(i), hit, freq, freqEnd, c == 'X' ? 1.0f : 0.6f});
    }
  } else if (const toml::node* n = t.get("notes")) {
    const float step = stepLength(r, t, timing, 0.25f);
    const float legato = r.number(t, "legato", 0.95f, 0.05f, 4);
    const auto steps = tokens(r.string(t, "notes", ""), false);
    std::size_t first = bar.size();  // events of the previous note, extended by "-"
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const std::string& s = steps[i];
      if (s == ".") {
        // Moves the mark past the last note, so a "-" after a rest finds nothing to extend and
        // only passes the time of a step.
        first = bar.size();
        continue;
      }
      if (s == "-") {
        // Lengthens every note of a held chord, not just the last one. The tie still uses up its
        // own step, since start times follow the token index.
        for (std::size_t k = first; k < bar.size(); ++k) bar[k].duration += step;
        continue;
      }
      first = bar.size();
      std::string_view rest = s;
      while (!rest.empty()) {  // a chord is "C4+E4+G4"
        const auto plus = rest.find('+');
        const std::string_view name = rest.substr(0, plus);
        const float f = noteFrequency(name);
        if (f <= 0)
          r.fail(n, fmt::format("'{}' is not a note (write e.g. C4, F#3, Bb2, '.' or '-')", name));
        // The notes of a chord share the index i and therefore the start time. The glide target of
        // 0 means a note holds its pitch.
        bar.push_back({start + step * static_cast<float>(i), step, f, 0, 1});
        rest = plus == std::string_view::npos ? std::string_view() : rest.substr(plus + 1);
      }
    }
    // Has to follow the loop so that ties are scaled as a whole: "C4 -" at step 0.25 lasts 0.5 *
    // 0.95 = 0.475 s. Values above 1 make neighbouring notes overlap.
    for (SynthEvent& e : bar) e.duration *= legato;
  } else {
    // Without its own length the event fills the rest of the recipe: a start of 0.5 in a 2 s
    // recipe gives 1.5 s. A recipe length of 0, or a start at or past the end, leaves 0 and fails
    // below.
    const float len =
        r.number(t, "length", std::max(recipeLength - start, 0.0f), 0.001f, kMaxLength);
    if (len <= 0) r.fail(&t, "the layer needs 'length' (s) when the recipe has none");
    bar.push_back({start, len, freq, freqEnd, 1});
  }

  int count = 1;
  float interval = 0, jitterTime = 0, jitterPitch = 0, jitterGain = 0;
  if (const toml::table* rep = r.table(t, "repeat")) {
    r.allowOnly(*rep,
                {"count", "interval", "intervalBeats", "jitterTime", "jitterPitch", "jitterGain"});
    // The count includes the first pass, so 1 means no repetition.
    count = r.integer(*rep, "count", 1, 1, 1024);
    if (rep->get("intervalBeats")) {
      if (timing.bpm <= 0) r.fail(rep->get("intervalBeats"), "'intervalBeats' needs 'bpm'");
      interval = r.number(*rep, "intervalBeats", 1, 0, 4096) * 60.0f / timing.bpm;
    } else {
      interval = r.number(*rep, "interval", 0, 0, kMaxLength);
    }
    jitterTime = r.number(*rep, "jitterTime", 0, 0, 10);
    jitterPitch = r.number(*rep, "jitterPitch", 0, 0, 0.95f);
    jitterGain = r.number(*rep, "jitterGain", 0, 0, 1);
  }
  std::uniform_real_distribution<float> u(-1, 1);
  for (int k = 0; k < count; ++k) {
    // Draw even when a jitter is zero so that adding one jitter keeps the others' values.
    const float dt = u(rng) * jitterTime;
    // The limit of 0.95 on `jitterPitch` keeps this factor above 0, and with it the frequencies
    // and filter cutoffs it scales.
    const float pitch = 1 + u(rng) * jitterPitch;
    // Maps the draw from [-1, 1] to [0, 1], so jitter can only make a pass quieter: 0.3 gives
    // gains between 0.7 and 1.
    const float gain = 1 - (u(rng) * 0.5f + 0.5f) * jitterGain;
    // Copies each event, which leaves `bar` unchanged for the next pass. One set of draws serves
    // the whole pass, so chords stay in tune and rhythms keep their spacing, except where the
    // clamp at 0 acts.
    for (SynthEvent e : bar) {
      // Negative jitter could move an early event before the clip, and synthesize() uses the start
      // as a buffer position without checking for that.
      e.start = std::max(0.0f, e.start + interval * static_cast<float>(k) + dt);
      e.frequency *= pitch;
      // A target of 0 stays 0 here, so "no glide" survives the scaling.
      e.glideTo *= pitch;
      e.pitchScale = pitch;
      e.gain *= gain;
      l.events.push_back(e);
    }
    // Checked after each pass, so a large `repeat` stops soon after crossing the limit instead of
    // building the whole list first.
    if (l.events.size() > kMaxEvents) r.fail(&t, fmt::format("more than {} events", kMaxEvents));
  }
  return l;
}

std::unique_ptr<SynthRecipe> readRecipe(const Reader& r, const toml::table& root,
                                        std::string_view file) {
  r.allowOnly(root, {"sampleRate", "channels", "length", "bars", "bpm", "seed", "gain", "normalize",
                     "wrap", "layers"});
  auto recipe = std::make_unique<SynthRecipe>();
  recipe->file = std::string(file);
  recipe->sampleRate = r.integer(root, "sampleRate", 44100, 8000, 96000);
  recipe->channels = r.integer(root, "channels", 1, 1, 2);
  Timing timing;
  timing.bpm = r.number(root, "bpm", 0, 0, 400);
  recipe->length = r.number(root, "length", 0, 0, kMaxLength);
  if (const toml::node* b = root.get("bars")) {
    if (timing.bpm <= 0) r.fail(b, "'bars' needs 'bpm'");
    if (root.get("length")) r.fail(b, "give 'length' or 'bars', not both");
    // A bar is taken as four beats: 2 bars at 120 bpm make 2 * 4 * 60 / 120 = 4 s. The range given
    // to number() limits the bars, not the seconds, hence the separate test that follows.
    recipe->length = r.number(root, "bars", 1, 0.25f, 256) * 4 * 60 / timing.bpm;
    if (recipe->length > kMaxLength) r.fail(b, "the recipe is longer than 120 s");
  }
  const int seed = r.integer(root, "seed", 1, 0, 2147483647);
  recipe->gain = r.number(root, "gain", 1, 0, 16);
  recipe->normalize = r.number(root, "normalize", 0, 0, 1);
  recipe->wrap = r.boolean(root, "wrap", false);
  // The loop point must be stated; it is not derived from the last event, whose tail is what would
  // wrap.
  if (recipe->wrap && recipe->length <= 0)
    r.fail(root.get("wrap"), "'wrap' needs 'length' or 'bars'");

  const toml::node* ls = root.get("layers");
  if (!ls) r.fail(nullptr, "no [[layers]]: a recipe needs at least one layer");
  const toml::array* layers = ls->as_array();
  if (!layers || layers->empty()) r.fail(ls, "'layers' must be a non-empty array of tables");
  // Created once for all layers. Each pass of a layer takes three values, so a new last layer
  // leaves the others as they were, while a higher `count` changes the variation of the layers
  // after it.
  std::mt19937 rng(static_cast<std::mt19937::result_type>(seed));
  for (const toml::node& l : *layers) {
    if (!l.is_table()) r.fail(&l, "each layer must be a table");
    recipe->layers.push_back(readLayer(r, *l.as_table(), timing, recipe->length, rng));
  }
  return recipe;
}

}  // namespace

float noteFrequency(std::string_view name) {
  // Semitones above C, because octave numbers change at C and not at A.
  static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return 0;
  int semis = kSemitone[name[0] - 'A'];
  std::size_t i = 1;
  if (name[i] == '#')
    semis += 1, ++i;
  else if (name[i] == 'b')
    semis -= 1, ++i;
  // The length is compared first, so a name like "C#" is refused before name[i] would read past
  // its end. The octave is exactly one digit, 0 to 9.
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return 0;
  // A4 gives 12 * 5 + 9 = 69, the reference for 440 Hz. Accidentals may cross the octave: "Cb4"
  // gives 59, the same as "B3".
  const int midi = 12 * (name[i] - '0' + 1) + semis;
  return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

SynthRecipeResult parseSynthRecipe(std::string_view text, std::string_view file) {
  const Reader r(file);
  // Syntax errors from the TOML parser and mistakes found by the Reader end up in the same message
  // form, with a null recipe. On success the recipe is set and the error is empty.
  try {
    toml::table root = toml::parse(text, file);
    return {readRecipe(r, root, file), {}};
  } catch (const toml::parse_error& e) {
    const auto& b = e.source().begin;
    return {nullptr, fmt::format("{}:{}:{}: {}", file, b.line, b.column, e.description())};
  } catch (const RecipeError& e) {
    return {nullptr, e.message};
  }
}

SynthRecipeResult loadSynthRecipe(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened is reported through the result like any other mistake, so callers
  // have one place to look.
  if (!in) return {nullptr, fmt::format("{}: cannot open file", path)};
  std::stringstream ss;
  ss << in.rdbuf();
  return parseSynthRecipe(ss.str(), path);
}

}  // namespace nl
