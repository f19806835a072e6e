// The conversion library's counterpart of the program's reader fuzz driver: one call runs a
// library reader on the input, written in a private scratch work folder under the reader's
// extension, for records 1, 2 and the last, then writes the result as IAEA SPE.  Message calls
// are recorded by the host function below, never shown.  Each input has 20 s (an alarm ends it);
// memory is held by libFuzzer's own RSS limit (an address-space cap would starve the sanitizer's
// shadow memory).  Each target is one CMake line.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "morvil/IaeaSpe.h"
#include "morvil/Settings.h"
#include "morvil/Spectrum.h"
#include "stores/MorvilStores.h"

inline int g_MorvilFuzzMessages = 0;

extern "C" __attribute__((visibility("default"))) int MorvilHostMessage(const char*, const char*) {
  ++g_MorvilFuzzMessages;
  return 1;
}

// The private scratch folder, made once, with a trailing '/'.
inline const std::string& MorvilFuzzFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/morvil-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made ? made : "/tmp") + "/";
  }();
  return folder;
}

inline std::string WriteMorvilFuzzInput(const uint8_t* data, size_t size, const char* extension) {
  const std::string path = MorvilFuzzFolder() + "input" + extension;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return {};
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  return path;
}

inline void FuzzMorvilReader(void (*reader)(morvil::TSpectrum&), const uint8_t* data, size_t size,
                             const char* extension) {
  alarm(20);  // one input may not run on
  ResetMorvilStores();
  g_WorkFolder = MorvilFuzzFolder();
  morvil::SetDefaultSettings();
  const std::string input = WriteMorvilFuzzInput(data, size, extension);
  if (input.empty()) return;
  morvil::TSpectrum& s = g_ConversionSpectrum;
  int last = 0;
  for (int record : {1, 2, -1}) {
    s.InputPath = input;
    s.RecordNumber = record < 0 ? last : record;
    if (s.RecordNumber < 1) continue;
    reader(s);
    last = s.RecordCount;
    if (s.ChannelCount > morvil::kMaxChannels && s.ReadOk) __builtin_trap();
    s.OutputPath = MorvilFuzzFolder() + "output.spe";
    try {
      morvil::WriteIaeaSpe(s);
    } catch (const std::exception&) {
    }
  }
  alarm(0);
}
