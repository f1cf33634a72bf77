/*
 * Checks the WAV reader and writer on files built in memory and on one round trip through disk.
 * wavBytes assembles a minimal file around given sample bytes, so a test can choose any format,
 * channel count or bit depth, including ones decodeWav must refuse. Failures come back as an empty
 * clip with a message that starts with the file name.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/audio/audio_clip.h"

namespace nl {
namespace {

// Writes a 44-byte header and then the data, with numbers stored low byte first. The RIFF size
// leaves out the first 8 bytes, hence 36 plus the data. For 16-bit stereo at 8000 Hz the byte rate
// is 32000 and one frame takes 4 bytes.
std::vector<std::uint8_t> wavBytes(std::uint16_t format, std::uint16_t channels, std::uint16_t bits,
                                   const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> b;
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  u32(static_cast<std::uint32_t>(36 + data.size()));
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  u32(16);
  u16(format);
  u16(channels);
  u32(8000);
  u32(8000u * channels * bits / 8);
  u16(static_cast<std::uint16_t>(channels * bits / 8));
  u16(bits);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  u32(static_cast<std::uint32_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

TEST(Wav, DecodesPcmAndFloatMonoAndStereo) {
  // 16-bit stereo: one frame of (+half, -full).
  auto c16 = decodeWav(wavBytes(1, 2, 16, {0x00, 0x40, 0x00, 0x80}), "a.wav");
  ASSERT_TRUE(c16.clip) << c16.error;
  EXPECT_EQ(c16.clip->channels(), 2);
  EXPECT_EQ(c16.clip->frames(), 1);
  EXPECT_FLOAT_EQ(c16.clip->samples()[0], 0.5f);
  // Full negative scale gives exactly -1, which fits dividing 16-bit samples by 32768; the largest
  // positive one then stays just below 1.
  EXPECT_FLOAT_EQ(c16.clip->samples()[1], -1.0f);
  // 32-bit float mono: 0.25.
  auto cf = decodeWav(wavBytes(3, 1, 32, {0x00, 0x00, 0x80, 0x3E}), "b.wav");
  ASSERT_TRUE(cf.clip) << cf.error;
  EXPECT_FLOAT_EQ(cf.clip->samples()[0], 0.25f);
  EXPECT_EQ(cf.clip->sampleRate(), 8000);
}

TEST(Wav, DamagedFilesGiveAMessageNamingTheFile) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    const char* message;
  };
  auto truncatedFmt = wavBytes(1, 1, 16, {});
  // 12 bytes of RIFF header and 8 of chunk header leave 4 of the 16 bytes that the format chunk
  // announces.
  truncatedFmt.resize(24);
  const Case cases[] = {
      {{'J', 'U', 'N', 'K'}, "x.wav: not a RIFF WAVE file"},
      {truncatedFmt, "x.wav: truncated 'fmt ' chunk"},
      {wavBytes(1, 6, 16, {}), "x.wav: 6 channels"},
      {wavBytes(2, 1, 4, {0}), "x.wav: unsupported sample format 2 with 4 bits"},
  };
  for (const Case& c : cases) {
    auto r = decodeWav(c.bytes, "x.wav");
    EXPECT_FALSE(r.clip);
    EXPECT_EQ(r.error.rfind(c.message, 0), 0u) << r.error;
  }
  EXPECT_NE(loadWav("/nonexistent/y.wav").error.find("cannot open"), std::string::npos);
}

TEST(Wav, SaveThenLoadRoundTrips) {
  const AudioClip clip({0.0f, 0.5f, -0.5f, 1.0f}, 1, 22050);
  const auto path = (std::filesystem::temp_directory_path() / "nl_wav_roundtrip.wav").string();
  ASSERT_TRUE(saveWav(clip, path));
  auto r = loadWav(path);
  // The file is deleted before the checks below, so a failing one leaves nothing behind; r already
  // holds the samples.
  std::remove(path.c_str());
  ASSERT_TRUE(r.clip) << r.error;
  EXPECT_EQ(r.clip->sampleRate(), 22050);
  ASSERT_EQ(r.clip->frames(), 4);
  // The tolerance is about three 16-bit steps of 0.00003, enough for rounding but not for a wrong
  // scale.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(r.clip->samples()[i], clip.samples()[i], 1e-4f);
}

}  // namespace
}  // namespace nl
