// The Windows C runtime rand()/srand(), so sequences match the original program:
// state = state * 214013 + 2531011 (32-bit wrap-around), value = (state >> 16) & 0x7FFF.
// As in the multithreaded Windows runtime, each thread has its own state, starting at 1.
#pragma once

namespace platform {

constexpr int kWinRandMax = 32767;  // RAND_MAX on Windows

// The next value, 0 to kWinRandMax.
int WinRand();
// Restarts the sequence; WinSrand(1) gives the sequence of a thread that never seeded.
void WinSrand(unsigned seed);

}  // namespace platform
