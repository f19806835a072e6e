/*
 * Ends the process through a replaceable function pointer, which is kept non-null by falling back
 * to std::exit.
 */
#include "app/ProcessExit.h"

#include <cstdlib>

namespace {
void ExitNow(int code) { std::exit(code); }
EndProcessHook g_endProcess = ExitNow;
}  // namespace

void EndProcess(int code) { g_endProcess(code); }

EndProcessHook SetEndProcessHook(EndProcessHook hook) {
  EndProcessHook previous = g_endProcess;
  g_endProcess = hook != nullptr ? hook : ExitNow;
  return previous;
}
