// Sound: an in-memory WAVE file played on the audio output, or a beep where there is none.
#pragma once

#include <cstdint>
#include <span>

namespace platform::qt {

// Starts playing a complete WAVE file held in memory and returns at once.  Without the sound
// module (built where Qt Multimedia is), without an audio output, or when the bytes are not a
// WAVE file, it beeps instead and returns false.
bool PlayWaveBytes(std::span<const uint8_t> wave);

// Plays it and returns once it has played (or after a few seconds at most), taking no user input
// meanwhile; beeps and returns false where PlayWaveBytes would.
bool PlayWaveBytesAndWait(std::span<const uint8_t> wave);

}  // namespace platform::qt
