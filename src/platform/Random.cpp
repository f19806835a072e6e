/*
 * Advances a per-thread state before reading it, so a new thread's first value is 41 (2745024 >>
 * 16).
 */
#include "platform/Random.h"

#include <cstdint>

namespace platform {
namespace {
thread_local uint32_t t_state = 1;
}  // namespace

int WinRand() {
  t_state = t_state * 214013u + 2531011u;
  return static_cast<int>((t_state >> 16) & 0x7FFF);
}

void WinSrand(unsigned seed) { t_state = static_cast<uint32_t>(seed); }

}  // namespace platform
