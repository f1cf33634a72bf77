/*
 * Keeps int and float preferences in memory and mirrors them to one small text file. Loading
 * accepts the whole file or none of it, then brings known keys into their configured ranges.
 * Setters and deletions only change the map and mark a change pending; the per-frame tick decides
 * when that change is old enough to flush, and the destructor flushes what is left. A flush
 * compares the map with a copy of what the file last held and replaces the file by renaming a
 * synced temporary over it. Once the store stops being persistent it goes on working, but in
 * memory only.
 */
#include "platform/store/key_value_store.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <ctime>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/log.h"

namespace nl {
namespace {

constexpr std::string_view kMagic = "nightlatch-prefs";
constexpr std::string_view kEndLine = "end";
// A preferences file is a few hundred bytes; anything this big is not ours.
constexpr std::size_t kMaxFileBytes = 4u << 20;

std::string errnoText(int err) {
  return std::error_code(err, std::generic_category()).message();
}

// Closes a file descriptor on every path out.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor twice.
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool ok() const { return fd_ >= 0; }
  /// Closes now so the error is seen (a delayed write error shows up here).
  [[nodiscard]] bool close() {
    const int fd = fd_;
    // Forget the descriptor before closing it, so that the destructor does not close it again,
    // even when this close reports an error.
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Printable ASCII without the space (0x21 to 0x7e), minus the three characters the format itself
// uses. The parameter is unsigned so that bytes of 0x80 and up do not turn negative and slip under
// the range test.
bool isPlainKeyChar(unsigned char c) {
  return c > 0x20 && c < 0x7f && c != '%' && c != '=' && c != '#';
}

std::string escapeKey(std::string_view key) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(key.size());
  for (const char ch : key) {
    const auto c = static_cast<unsigned char>(ch);
    if (isPlainKeyChar(c)) {
      out += ch;
    } else {
      out += '%';
      // High half first, then low: a space is 0x20, which gives the digits 2 and 0, so "a b"
      // becomes "a%20b".
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    }
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reverses escapeKey() and is just as strict: a raw byte that escapeKey() would have escaped, or a
// '%' without two hex digits, makes the whole key invalid.
std::optional<std::string> unescapeKey(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '%') {
      // Both digits must exist: for "%2" at i = 0, 2 >= 2 fails the key, while "%20" has size 3
      // and passes.
      if (i + 2 >= text.size()) return std::nullopt;
      const int hi = hexDigit(text[i + 1]);
      const int lo = hexDigit(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      // "%3D" gives 3 * 16 + 13 = 61, which is '='.
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else if (isPlainKeyChar(c)) {
      out += text[i];
    } else {
      return std::nullopt;
    }
  }
  return out;
}

// The number must fill the whole text: "3x" stops before the end and is refused, as is an integer
// that does not fit T. from_chars ignores the locale, so the decimal point stays a point. It also
// accepts "nan" and "inf" for floats, which applyRules() deals with for keys that have a rule.
template <class T>
std::optional<T> parseNumber(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc{} || ptr != end || text.empty()) return std::nullopt;
  return value;
}

std::string timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  const std::size_t n = std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return std::string(buf, n);
}

}  // namespace

// path_ is built from the folder_ member and from `options` before either source is moved from,
// which relies on the order folder_, path_, options_ in the class. Rules run after load() because
// they work on the loaded map.
KeyValueStore::KeyValueStore(std::filesystem::path folder, Options options)
    : folder_(std::move(folder)), path_(folder_ / options.fileName), options_(std::move(options)) {
  load();
  applyRules();
  if (options_.readOnly) persistent_ = false;
}

KeyValueStore::~KeyValueStore() {
  flush();
}

std::optional<KeyValueStore::Value> KeyValueStore::find(std::string_view key,
                                                        Value::Type type) const {
  const auto it = values_.find(key);
  // A key of the other type counts as absent here, so the getters return their default although
  // hasKey() says true.
  if (it == values_.end() || it->second.type != type) return std::nullopt;
  return it->second;
}

std::int32_t KeyValueStore::getInt(std::string_view key, std::int32_t def) const {
  const auto v = find(key, Value::Type::Int);
  return v ? std::bit_cast<std::int32_t>(v->bits) : def;
}

float KeyValueStore::getFloat(std::string_view key, float def) const {
  const auto v = find(key, Value::Type::Float);
  return v ? std::bit_cast<float>(v->bits) : def;
}

void KeyValueStore::setInt(std::string_view key, std::int32_t value) {
  set(key, {Value::Type::Int, std::bit_cast<std::uint32_t>(value)});
}

void KeyValueStore::setFloat(std::string_view key, float value) {
  set(key, {Value::Type::Float, std::bit_cast<std::uint32_t>(value)});
}

bool KeyValueStore::hasKey(std::string_view key) const {
  return values_.contains(key);
}

void KeyValueStore::deleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  // Only the first unflushed change sets the time; later ones do not push the flush back. Before
  // the first tick lastNow_ is empty, and tick() fills the time in.
  if (!pending_) dirtySince_ = lastNow_;
  pending_ = true;
}

void KeyValueStore::set(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (it->second == value) return;  // the main menu writes the same value every frame
    it->second = value;
  } else {
    values_.emplace(std::string(key), value);
  }
  // The last tick's time stands in for "now": the change happened after it.
  if (!pending_) dirtySince_ = lastNow_;
  pending_ = true;
}

// With a flushDelay of 0.2, a change made after the tick at 10.0 waits through a tick at 10.1 and
// is written by one at 10.3. A slider that changes every frame is still saved regularly, since the
// wait counts from the first change.
void KeyValueStore::tick(double unscaledNow) {
  lastNow_ = unscaledNow;
  if (!pending_ || !persistent_) return;
  if (!dirtySince_) dirtySince_ = unscaledNow;
  if (unscaledNow - *dirtySince_ < options_.flushDelay) return;
  if (retryAfter_ && unscaledNow < *retryAfter_) return;
  if (flush()) {
    retryAfter_.reset();
  } else {
    // The change stays pending after a failure; without this wait, every following frame would try
    // the disk again. Direct calls to flush() do not wait for it.
    retryAfter_ = unscaledNow + options_.retryDelay;
  }
}

bool KeyValueStore::flush() {
  if (!persistent_) return false;
  if (!pending_) return true;
  // A value changed from 3 to 4 and back to 3 is pending but equals the file, so the write is
  // skipped and only the pending state is cleared.
  if (values_ != onDisk_) {
    if (const auto error = writeFile()) {
      // Said once per failing streak: the game retries every few seconds.
      if (!failing_) log::warn("cannot save preferences to {}: {}", path_.string(), *error);
      failing_ = true;
      return false;
    }
    if (failing_) log::info("preferences saved to {} again", path_.string());
    failing_ = false;
  }
  // Reached only when the file matches the map; a failed write returns earlier and leaves both the
  // old copy and the pending mark in place.
  onDisk_ = values_;
  pending_ = false;
  dirtySince_.reset();
  return true;
}

// Returns no value on success. The map is sorted, so entries are written in key order.
std::optional<std::string> KeyValueStore::writeFile() {
  std::string text;
  text.reserve(32 + values_.size() * 32);
  text += kMagic;
  text += ' ';
  text += std::to_string(kFormatVersion);
  text += '\n';
  for (const auto& [key, value] : values_) {
    text += escapeKey(key);
    char num[32];
    std::to_chars_result r{};
    if (value.type == Value::Type::Int) {
      text += " = int:";
      r = std::to_chars(num, num + sizeof num, std::bit_cast<std::int32_t>(value.bits));
    } else {
      text += " = float:";
      // Shortest form that reads back to the same float.
      r = std::to_chars(num, num + sizeof num, std::bit_cast<float>(value.bits));
    }
    // to_chars writes no terminating zero, so the end pointer marks the length.
    text.append(num, r.ptr);
    text += '\n';
  }
  text += kEndLine;
  text += '\n';

  // Write a temporary file beside the real one, make it durable, then rename
  // over: a reader (or a crash) sees the old file or the new one, never a mix.
  std::string tmpPath = path_.string() + ".tmp-XXXXXX";
  // mkostemp replaces the X's in tmpPath with a unique ending, so the later unlink and rename use
  // the real name. The ".tmp-" part must match the prefix load() cleans up.
  Fd fd(::mkostemp(tmpPath.data(), O_CLOEXEC));
  if (!fd.ok())
    return fmt::format("cannot create a file in {}: {}", folder_.string(), errnoText(errno));
  // The error code comes in as an argument because unlink may overwrite errno before the message
  // is built.
  const auto fail = [&](std::string_view what, int err) {
    ::unlink(tmpPath.c_str());
    return fmt::format("{} failed: {}", what, errnoText(err));
  };
  std::size_t done = 0;
  while (done < text.size()) {
    // write may take only part of the data; `done` moves on by what was taken and the loop sends
    // the rest.
    const ssize_t n = ::write(fd.get(), text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("write", errno);
    }
    done += static_cast<std::size_t>(n);
  }
  // The content must reach the disk before the rename does, or a power loss could leave the real
  // name on an incomplete file.
  if (::fsync(fd.get()) != 0) return fail("fsync", errno);
  if (!fd.close()) return fail("close", errno);
  if (::rename(tmpPath.c_str(), path_.c_str()) != 0) return fail("rename", errno);
  // The rename itself lives in the folder; without this a crash may undo it.
  Fd dir(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Only a warning, since the new file is already in place under its real name and the flush
  // counts as done.
  if (!dir.ok() || ::fsync(dir.get()) != 0) {
    log::warn("preferences saved to {}, but syncing its folder failed: {}", path_.string(),
              errnoText(errno));
  }
  ++fileWrites_;
  return std::nullopt;
}

void KeyValueStore::load() {
  // Temporary files left by a process killed mid-write hold nothing the real
  // file lacks.
  std::error_code ec;
  const std::string tmpPrefix = options_.fileName + ".tmp-";
  // A read-only store deletes nothing. When the folder cannot be listed, the loop ends at once and
  // the checks below decide what happens.
  for (std::filesystem::directory_iterator it(folder_, ec), end;
       !options_.readOnly && !ec && it != end; it.increment(ec)) {
    std::error_code removeEc;
    if (it->path().filename().string().starts_with(tmpPrefix)) {
      std::filesystem::remove(it->path(), removeEc);
    }
  }

  // Opening a FIFO for reading waits for a writer, and a device may do
  // anything: look at what the name is before opening it.
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) {
    if (errno == ENOENT) return;  // first run
    moveAside(errnoText(errno));
    return;
  }
  if (!S_ISREG(st.st_mode)) {
    moveAside("not a regular file");
    return;
  }
  // Non-blocking as well, in case the name was swapped after the look.
  Fd fd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.ok()) {
    if (errno == ENOENT) return;
    moveAside(errnoText(errno));
    return;
  }
  // Checks the opened file itself, not the name, which could have come to mean something else
  // since the stat above.
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    moveAside("not a regular file");
    return;
  }
  if (static_cast<std::size_t>(st.st_size) > kMaxFileBytes) {
    moveAside("file too large");
    return;
  }
  std::string text;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      moveAside(errnoText(errno));
      return;
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    // Checked again while reading, as the file may have grown since its size was taken.
    if (text.size() > kMaxFileBytes) {
      moveAside("file too large");
      return;
    }
  }

  // Entries gather here and reach values_ only once the whole file has been accepted, so a damaged
  // file never leaves a half-filled store.
  Map parsed;
  std::size_t lineNo = 0;
  std::size_t pos = 0;
  bool ended = false;
  while (pos < text.size()) {
    // Every line needs its newline, the closing "end" included; a last line without one counts as
    // cut short.
    std::size_t eol = text.find('\n', pos);
    if (eol == std::string::npos) {
      moveAside(fmt::format("line {} is cut short", lineNo + 1));
      return;
    }
    std::string_view line(text.data() + pos, eol - pos);
    pos = eol + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // edited on Windows

    if (lineNo == 1) {
      // The size test comes before the index, so a line holding only the magic word is refused
      // without reading past it.
      const auto version =
          line.starts_with(kMagic) && line.size() > kMagic.size() && line[kMagic.size()] == ' '
              ? parseNumber<int>(line.substr(kMagic.size() + 1))
              : std::nullopt;
      if (!version || *version < 1) {
        moveAside("no preferences header");
        return;
      }
      if (*version > kFormatVersion) {
        // A newer build wrote it; its content may be worth more than our
        // defaults, so keep it and save nothing this run.
        persistent_ = false;
        log::warn(
            "preferences file {} is from a newer version (format {}); keeping it untouched, "
            "changes this run are not saved",
            path_.string(), *version);
        return;
      }
      continue;
    }
    // Nothing may follow the end line, not even an empty line or a comment.
    if (ended) {
      moveAside(fmt::format("line {} follows the end line", lineNo));
      return;
    }
    // A key named "end" does not clash with this: its line reads "end = int:3".
    if (line == kEndLine) {
      ended = true;
      continue;
    }
    // Skipped lines are not remembered, so comments added by hand are gone after the next write.
    if (line.empty() || line.front() == '#') continue;

    // Escaped keys hold neither a space nor '=', so the first match is the separator. In
    // "Sensitivity = float:4.9" it is at 11, the right side starts at 14, and dropping the six
    // characters of "float:" leaves "4.9". An empty key gives 0 and is valid.
    const std::size_t sep = line.find(" = ");
    const auto key =
        sep == std::string_view::npos ? std::nullopt : unescapeKey(line.substr(0, sep));
    std::optional<Value> value;
    if (key) {
      const std::string_view rhs = line.substr(sep + 3);
      if (rhs.starts_with("int:")) {
        if (const auto v = parseNumber<std::int32_t>(rhs.substr(4))) {
          value = Value{Value::Type::Int, std::bit_cast<std::uint32_t>(*v)};
        }
      } else if (rhs.starts_with("float:")) {
        if (const auto v = parseNumber<float>(rhs.substr(6))) {
          value = Value{Value::Type::Float, std::bit_cast<std::uint32_t>(*v)};
        }
      }
    }
    if (!value) {
      moveAside(fmt::format("line {} is not a \"key = type:value\" entry", lineNo));
      return;
    }
    // When a key appears twice, the later line wins.
    parsed.insert_or_assign(std::move(*key), *value);
  }
  if (lineNo == 0 || !ended) {
    moveAside(lineNo == 0 ? "file is empty" : "no end line");
    return;
  }
  values_ = std::move(parsed);
  onDisk_ = values_;
}

// Rules touch only keys that were loaded; an absent key stays absent and reads as the caller's
// default. Each rule needs min <= max, which std::clamp requires.
void KeyValueStore::applyRules() {
  for (const ValueRule& rule : options_.rules) {
    const auto it = values_.find(rule.key);
    if (it == values_.end()) continue;
    Value& v = it->second;
    const bool isFloat = v.type == Value::Type::Float;
    // A double holds every 32-bit int and every float exactly, so one comparison serves both
    // types.
    const double d = isFloat ? static_cast<double>(std::bit_cast<float>(v.bits))
                             : static_cast<double>(std::bit_cast<std::int32_t>(v.bits));
    // Made before the entry is changed or erased, since `v` refers into the map and the log line
    // must show the old value.
    const std::string shown = isFloat ? fmt::format("{}", std::bit_cast<float>(v.bits))
                                      : fmt::format("{}", std::bit_cast<std::int32_t>(v.bits));
    if (isFloat != rule.isFloat) {
      log::warn("preferences: '{}' holds the wrong type ({}); dropped", rule.key, shown);
      values_.erase(it);
      continue;
    }
    if (std::isfinite(d) && d >= rule.min && d <= rule.max) continue;
    if (std::isfinite(d)) {
      // With a range of 0 to 10, a stored 12 becomes 10 and -3 becomes 0; the limits themselves
      // are allowed.
      const double clamped = std::clamp(d, rule.min, rule.max);
      log::warn("preferences: '{}' = {} is outside {} to {}; using {}", rule.key, shown, rule.min,
                rule.max, clamped);
      v.bits = isFloat ? std::bit_cast<std::uint32_t>(static_cast<float>(clamped))
                       : std::bit_cast<std::uint32_t>(static_cast<std::int32_t>(clamped));
    } else if (rule.fallback) {
      log::warn("preferences: '{}' = {} is outside {} to {}; using {}", rule.key, shown, rule.min,
                rule.max,
                isFloat ? fmt::format("{}", static_cast<float>(*rule.fallback))
                        : fmt::format("{}", *rule.fallback));
      v.bits = isFloat ? std::bit_cast<std::uint32_t>(static_cast<float>(*rule.fallback))
                       : std::bit_cast<std::uint32_t>(static_cast<std::int32_t>(*rule.fallback));
    } else {
      log::warn("preferences: '{}' = {} is outside {} to {}; dropped", rule.key, shown, rule.min,
                rule.max);
      values_.erase(it);
    }
  }
  // The file is written again with the repaired values at the next change only.
}

// Renames the unreadable file so that the next flush can create a fresh one at path_ while the old
// content is kept. Callers return right after it, leaving the store empty.
void KeyValueStore::moveAside(std::string_view reason) {
  if (options_.readOnly) {
    log::warn("preferences file {} cannot be read ({}); starting on defaults", path_.string(),
              reason);
    return;
  }
  const std::string base = path_.string() + ".damaged-" + timestamp();
  std::string target = base;
  std::error_code ec;
  // The time stamp counts whole seconds, so a second file in the same second gets "-1", then "-2".
  // Without this, rename would silently replace the earlier copy.
  for (int i = 1; std::filesystem::exists(target, ec); ++i) target = fmt::format("{}-{}", base, i);
  if (::rename(path_.c_str(), target.c_str()) != 0) {
    // Writing over it would destroy what may still be recovered by hand.
    persistent_ = false;
    log::error(
        "preferences file {} cannot be read ({}) nor moved aside ({}); starting on defaults, "
        "changes this run are not saved",
        path_.string(), reason, errnoText(errno));
    return;
  }
  log::warn("preferences file {} cannot be read ({}); moved it to {} and starting on defaults",
            path_.string(), reason, target);
}

}  // namespace nl
