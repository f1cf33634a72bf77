#pragma once
// The persisted key-value store: 32-bit ints and floats by string key, kept in
// memory and written to one text file in the user's data folder.
//
// File format (readable, one entry a line):
//   nightlatch-prefs 1
//   CompletedLevels = int:3
//   Sensitivity = float:4.9
//   end
// Keys are percent-escaped ('%', '=', '#', space, control and non-ASCII bytes
// become %XX), so any key round-trips and no key can break a line. The closing
// "end" line makes a file cut short detectable.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nl {

/// What a key may hold. Out of range on load: a finite value is clamped into
/// [min, max]; a float that is not finite is replaced by `fallback`, or
/// dropped (reads the default) when there is none; the wrong type is dropped.
struct ValueRule {
  std::string key;
  bool isFloat = false;
  double min = 0;
  double max = 0;
  std::optional<double> fallback;
};

class KeyValueStore {
 public:
  /// Newest file format this build reads and writes.
  static constexpr int kFormatVersion = 1;

  struct Options {
    std::string fileName = "prefs.txt";
    /// Seconds between the first unflushed change and the flush; short enough
    /// that a value written 0.5 s before a crash is on disk, long enough to
    /// gather the writes of a dragged slider into one file replacement.
    double flushDelay = 0.2;
    /// Seconds to wait before trying again after a failed flush.
    double retryDelay = 2.0;
    /// The folder takes no files: read what is there, write and move nothing.
    bool readOnly = false;
    /// Ranges the values of known keys are brought into on load.
    std::vector<ValueRule> rules;
  };

  /// Loads `folder`/`fileName`. A missing file means an empty store; a damaged
  /// one is moved aside; one from a newer format is left alone and the store
  /// then lives in memory only.
  explicit KeyValueStore(std::filesystem::path folder) : KeyValueStore(std::move(folder), {}) {}
  KeyValueStore(std::filesystem::path folder, Options options);
  /// Flushes pending changes.
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  /// A key holding the other type reads as `def`.
  [[nodiscard]] std::int32_t getInt(std::string_view key, std::int32_t def = 0) const;
  [[nodiscard]] float getFloat(std::string_view key, float def = 0.0f) const;
  void setInt(std::string_view key, std::int32_t value);
  void setFloat(std::string_view key, float value);
  [[nodiscard]] bool hasKey(std::string_view key) const;
  void deleteKey(std::string_view key);

  /// Called once a frame with the unscaled time in seconds; flushes when a
  /// change has waited `flushDelay`.
  void tick(double unscaledNow);
  /// Writes pending changes now. True when the file holds every value (also
  /// when there was nothing to write); false when writing failed (logged) or
  /// the store lives in memory only.
  bool flush();

  /// Values differ from what the file holds.
  [[nodiscard]] bool dirty() const { return values_ != onDisk_; }
  /// False when the file is from a newer format, or could not be set aside.
  [[nodiscard]] bool persistent() const { return persistent_; }
  /// Number of times this instance replaced the file.
  [[nodiscard]] int fileWrites() const { return fileWrites_; }
  [[nodiscard]] const std::filesystem::path& filePath() const { return path_; }

 private:
  // Compared bit for bit, so writing NaN again is no change and -0 over 0 is one.
  struct Value {
    enum class Type : std::uint8_t { Int, Float } type;
    std::uint32_t bits;
    friend bool operator==(const Value&, const Value&) = default;
  };
  using Map = std::map<std::string, Value, std::less<>>;

  void set(std::string_view key, Value value);
  [[nodiscard]] std::optional<Value> find(std::string_view key, Value::Type type) const;
  void load();
  /// Brings loaded values into the rules' ranges, with a log line each.
  void applyRules();
  void moveAside(std::string_view reason);
  /// Replaces the file; the error text on failure.
  [[nodiscard]] std::optional<std::string> writeFile();

  std::filesystem::path folder_;
  std::filesystem::path path_;
  Options options_;
  Map values_;
  Map onDisk_;  // what the file holds, so setting a value back to it writes nothing
  bool persistent_ = true;
  bool failing_ = false;  // the last flush failed
  bool pending_ = false;  // a change since the last flush (it may have been undone)
  int fileWrites_ = 0;
  std::optional<double> lastNow_;     // s, last tick
  std::optional<double> dirtySince_;  // s, first unflushed change
  std::optional<double> retryAfter_;  // s, after a failed flush
};

}  // namespace nl
