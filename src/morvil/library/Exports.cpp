// The seven C functions MorvilDLL.so exports.  Nothing thrown inside crosses them.
#include <cstdint>
#include <cstring>
#include <string>

#include "morvil/About.h"
#include "morvil/Job.h"
#include "morvil/rtl/Rtl.h"
#include "stores/MorvilStores.h"

#define MORVIL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// TestCapitalize reads and clears this many bytes whatever the text's length, so both its buffers
// must be at least this long.
constexpr size_t kBufferSize = 1024;

// The string test's error, kept and never read, as the export table promises.
bool g_StringTestFailed = false;
std::string g_StringTestError;

// The exports calling this return void, so a job that throws looks to their caller like one that
// finished.
void RunJob(const char* section) {
  try {
    morvil::RunConversionJob(section);
  } catch (...) {
  }
}

}  // namespace

MORVIL_EXPORT uint8_t ShowMorvilAbout() {
  try {
    return static_cast<uint8_t>(morvil::ShowAbout());
  } catch (...) {
    return 0;
  }
}

MORVIL_EXPORT int32_t SetSpecialPath(const char* buffer) {
  try {
    // Cleared before the null check, so a null buffer also resets it.
    g_SpecialPathSet = 0;
    if (!buffer) return 0;
    std::string path(buffer, strnlen(buffer, kBufferSize));
    // "/data/in" becomes "/data/in/"; an empty path stays empty, since a slash would make it the
    // root.
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    return morvil::SetSpecialWorkFolder(path);
  } catch (...) {
    return 0;
  }
}

MORVIL_EXPORT void ReadAnyWriteAny() { RunJob("ReadAnyWriteAny"); }

MORVIL_EXPORT void ReadAnyWriteSpe() { RunJob("ReadAnyWriteSpe"); }

MORVIL_EXPORT int32_t TestAddIntegers(int32_t a, int32_t b) {
  // Added unsigned because signed overflow is undefined: 2147483647 + 1 wraps to -2147483648.
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

MORVIL_EXPORT double TestAddDouble(double a, double b) { return a + b; }

MORVIL_EXPORT void TestCapitalize(char* destination, const char* source) {
  try {
    if (!destination || !source) return;
    char copy[kBufferSize];
    // Copied before destination is cleared, so both pointers may name the same buffer.
    std::memcpy(copy, source, kBufferSize);
    morvil::ShowAboutMinimisedOnce();
    const std::string text = morvil::UpperCase(std::string(copy, strnlen(copy, kBufferSize)));
    if (text.size() > kBufferSize) {
      g_StringTestFailed = true;
      g_StringTestError = "String > 1024 chars: " + text;
      return;
    }
    // The zeros end any text under 1024 characters; one of exactly 1024 has no terminator.
    std::memset(destination, 0, kBufferSize);
    std::memcpy(destination, text.data(), text.size());
  } catch (...) {
  }
}
