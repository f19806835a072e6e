// The conversion library shows its message boxes through the program: it looks this function up
// in the process at each box.  It is the one symbol the program exports (MorvilHostMessage.list).
#include "load/MorvilBridge.h"

extern "C" __attribute__((visibility("default"))) int MorvilHostMessage(const char* text, const char* caption) {
  return ShowLibraryMessage(text, caption);
}
