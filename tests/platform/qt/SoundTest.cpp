#include "platform/qt/Sound.h"

#include <gtest/gtest.h>

#include <QtWidgets>
#include <cstring>
#include <vector>

namespace platform::qt {
namespace {

// A short, complete WAVE file: 8-bit mono at 11,025 Hz.
std::vector<uint8_t> Wave(size_t samples) {
  auto put32 = [](std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto put16 = [](std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  std::vector<uint8_t> out;
  auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  tag("RIFF");
  put32(out, static_cast<uint32_t>(36 + samples));
  tag("WAVE");
  tag("fmt ");
  put32(out, 16);
  put16(out, 1);
  put16(out, 1);
  put32(out, 11025);
  put32(out, 11025);
  put16(out, 1);
  put16(out, 8);
  tag("data");
  put32(out, static_cast<uint32_t>(samples));
  for (size_t i = 0; i < samples; ++i) out.push_back(static_cast<uint8_t>(128 + ((i / 8) % 2 ? 40 : -40)));
  return out;
}

TEST(Sound, PlayingNeverBlocksOrFailsWithoutADevice) {
  std::vector<uint8_t> wave = Wave(5512);
  QElapsedTimer clock;
  clock.start();
  PlayWaveBytes(wave);
  PlayWaveBytes(wave);  // a second sound replaces the first
  EXPECT_LT(clock.elapsed(), 400);  // half a second of sound was not waited for

  const uint8_t junk[] = {'R', 'I', 'F', 'F', 0, 0};
  EXPECT_FALSE(PlayWaveBytes(junk));
  EXPECT_FALSE(PlayWaveBytes({}));
}

}  // namespace
}  // namespace platform::qt
