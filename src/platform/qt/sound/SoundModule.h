// The sound module: a small shared library holding everything that needs Qt Multimedia.  The
// program loads it on the first sound rather than linking it, so the multimedia libraries cost
// nothing at start-up.
#pragma once

extern "C" {

// Name of the one entry point, for resolving it after loading the module.
#define VANTOREL_SOUND_ENTRY "VantorelPlayWaveFile"

// Plays a WAVE file on the default audio output; with `wait`, returns once it has played (after a
// few seconds at most), taking no user input meanwhile.  The file must stay until the next call.
// False when there is no audio output, and then nothing plays.
using VantorelPlayWaveFileFunction = bool (*)(const char* path, bool wait);

}
