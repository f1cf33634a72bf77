/*
 * Holds decoded sound as interleaved floats and converts it from and to WAV bytes. loadWav() reads
 * the whole file and leaves the parsing to decodeWav(), which walks the chunks, checks the format
 * and scales the samples to [-1, 1]. A deferred clip knows its frame count from the start and runs
 * its renderer on the first samples() call, which peak(), rms() and saveWav() go through as well.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

namespace nl {

AudioClip::AudioClip(std::vector<float> samples, int channels, int sampleRate)
    : samples_(std::move(samples)),
      channels_(std::clamp(channels, 1, 2)),
      sampleRate_(std::max(sampleRate, 1)) {
  // A trailing partial frame would make every consumer check; drop it.
  samples_.resize(samples_.size() - samples_.size() % static_cast<std::size_t>(channels_));
  frames_ = static_cast<std::int64_t>(samples_.size()) / channels_;
}

std::shared_ptr<AudioClip> AudioClip::deferred(std::int64_t frames, int channels, int sampleRate,
                                               Renderer render) {
  auto clip = std::make_shared<AudioClip>(std::vector<float>{}, channels, sampleRate);
  // Replaces the zero that the constructor derived from the empty sample list; a negative count
  // becomes 0.
  clip->frames_ = std::max<std::int64_t>(frames, 0);
  clip->render_ = std::move(render);
  return clip;
}

const std::vector<float>& AudioClip::samples() const {
  if (render_) {
    // The renderer is taken out before it runs, so it runs once and whatever it captured is freed
    // afterwards. The explicit null matters, since a moved-from std::function need not be empty
    // and rendered() tests it.
    Renderer render = std::move(render_);
    render_ = nullptr;
    samples_ = render();
    // The length was promised before rendering; keep it whatever came back.
    samples_.resize(static_cast<std::size_t>(frames_ * channels_), 0.0f);
  }
  return samples_;
}

float AudioClip::peak() const {
  float p = 0;
  for (float s : samples()) p = std::max(p, std::abs(s));
  return p;
}

float AudioClip::rms() const {
  const std::vector<float>& all = samples();
  if (all.empty()) return 0;
  // Summed in double, as a float total would lose small squares over a long clip.
  double sum = 0;
  for (float s : all) sum += static_cast<double>(s) * s;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(all.size())));
}

namespace {

// Built byte by byte, so neither the host's byte order nor the alignment of p matters. The top
// byte is widened to unsigned first, to keep the shift out of an int's sign bit.
std::uint32_t readU32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t readU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void putU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

// Chunks may come in any order and unknown ones are skipped, so the format is checked only after
// the walk. Of several data chunks the last one counts.
AudioClipResult decodeWav(const std::vector<std::uint8_t>& bytes, std::string_view where) {
  auto fail = [&](std::string_view why) {
    return AudioClipResult{nullptr, fmt::format("{}: {}", where, why)};
  };
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return fail("not a RIFF WAVE file");

  std::uint16_t format = 0, channels = 0, bits = 0;
  std::uint32_t rate = 0;
  const std::uint8_t* data = nullptr;
  std::size_t dataSize = 0;
  // The first chunk follows the 12 bytes of "RIFF", size and "WAVE".
  std::size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const std::uint8_t* chunk = bytes.data() + pos;
    const std::size_t size = readU32(chunk + 4);
    const std::size_t avail = bytes.size() - pos - 8;
    // Offsets count from the chunk's start, so its 8-byte header is included: the format tag is at
    // 8 and the bit depth at 22.
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || size > avail) return fail("truncated 'fmt ' chunk");
      format = readU16(chunk + 8);
      channels = readU16(chunk + 10);
      rate = readU32(chunk + 12);
      bits = readU16(chunk + 22);
      // The extensible format keeps the real tag in the first two bytes of its subformat field, at
      // 24 in the body and so at 32 here. That needs a body of at least 26 bytes.
      if (format == kFormatExtensible && size >= 26) format = readU16(chunk + 32);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = chunk + 8;
      // Some writers leave the size unset when streaming; take what is there.
      dataSize = std::min(size, avail);
    }
    // A 5-byte chunk advances by 8 + 5 + 1 = 14. A size beyond the end of the data moves pos past
    // it and ends the loop.
    pos += 8 + size + (size & 1);  // chunks are padded to even sizes
  }
  if (channels == 0) return fail("no 'fmt ' chunk");
  if (!data) return fail("no 'data' chunk");
  if (channels > 2)
    return fail(fmt::format("{} channels (only mono and stereo are supported)", channels));
  if (rate == 0 || rate > 384000) return fail(fmt::format("bad sample rate {}", rate));
  const bool isFloat = format == kFormatFloat && bits == 32;
  const bool isPcm = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  if (!isFloat && !isPcm)
    return fail(fmt::format("unsupported sample format {} with {} bits", format, bits));

  // At least 1, because the format check let only 8 to 32 bits through. The division then drops an
  // incomplete last sample.
  const std::size_t width = bits / 8;
  const std::size_t count = dataSize / width;
  std::vector<float> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = data + i * width;
    float v = 0;
    if (isFloat) {
      const std::uint32_t u = readU32(p);
      std::memcpy(&v, &u, 4);
      // The clamp below would let a NaN through.
      if (!std::isfinite(v)) v = 0;
    } else if (bits == 8) {
      // 8-bit samples are unsigned with silence at 128: 0 gives -1 and 255 gives about 0.992.
      v = (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    } else if (bits == 16) {
      v = static_cast<float>(static_cast<std::int16_t>(readU16(p))) / 32768.0f;
    } else if (bits == 24) {
      std::int32_t s = p[0] | (p[1] << 8) | (p[2] << 16);
      // Extends the sign from bit 23: 0xFFFFFF is 16777215, minus 16777216 gives -1.
      if (s & 0x800000) s -= 0x1000000;
      v = static_cast<float>(s) / 8388608.0f;
    } else {
      v = static_cast<float>(static_cast<std::int32_t>(readU32(p))) / 2147483648.0f;
    }
    // Matters for float files, whose samples may lie outside the range.
    samples[i] = std::clamp(v, -1.0f, 1.0f);
  }
  return {std::make_shared<AudioClip>(std::move(samples), channels, static_cast<int>(rate)), {}};
}

AudioClipResult loadWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {nullptr, fmt::format("{}: cannot open file", path)};
  // The extra parentheses keep this from being read as a function declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  return decodeWav(bytes, path);
}

bool saveWav(const AudioClip& clip, const std::string& path) {
  const auto& s = clip.samples();
  const auto dataBytes = static_cast<std::uint32_t>(s.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
  // data header make 36. With 200 data bytes it is 236, in a file of 244.
  putU32(out, 36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  putU32(out, 16);
  putU16(out, kFormatPcm);
  putU16(out, static_cast<std::uint16_t>(clip.channels()));
  putU32(out, static_cast<std::uint32_t>(clip.sampleRate()));
  // Bytes per second: 44100 Hz in stereo gives 44100 x 2 x 2 = 176400.
  putU32(out, static_cast<std::uint32_t>(clip.sampleRate() * clip.channels() * 2));
  putU16(out, static_cast<std::uint16_t>(clip.channels() * 2));
  putU16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  putU32(out, dataBytes);
  for (float v : s) {
    // Scaled by 32767, not 32768, because +1.0 would otherwise not fit in 16 bits. Decoding
    // divides by 32768, so a full-scale sample reads back slightly below 1.
    const auto q = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    putU16(out, static_cast<std::uint16_t>(q));
  }
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(f);
}

}  // namespace nl
