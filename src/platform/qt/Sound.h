// Sound: an in-memory WAVE file played on the audio output, or a beep where there is none.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform::qt {

// Starts playing a complete WAVE file held in memory and returns at once.  Without the sound
// module (built where Qt Multimedia is), without an audio output, or when the bytes are not a
// WAVE file, it beeps instead and returns false.
bool PlayWaveBytes(std::span<const uint8_t> wave);

// Plays it and returns once it has played (or after a few seconds at most), taking no user input
// meanwhile; beeps and returns false where PlayWaveBytes would.
bool PlayWaveBytesAndWait(std::span<const uint8_t> wave);

// The sound module's file name.  Beside the program it is loaded as the program is; from any
// other folder (the build folder, for programs run from elsewhere in it) only when
// SoundModuleFolderTrusted: the module and every folder above it are this user's (or the
// system's) and no one else may write them (IsPrivateFile), so no other user's file is loaded.
// `why` says what refused it.
inline constexpr const char* kSoundModuleFile = "libvantorel_sound.so";
bool SoundModuleFolderTrusted(const std::string& folder, std::string& why);

}  // namespace platform::qt
