// The job file's INI reader and the date conversion over arbitrary text.
#include <string>

#include "MorvilFuzzDriver.h"
#include "morvil/rtl/IniFile.h"
#include "morvil/rtl/Rtl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  double value = 0.0;
  // Only a value the parser accepted gets formatted; the resulting strings are dropped.
  if (morvil::TryStrToDateTime(text, value)) {
    morvil::FormatDateTime("dd-mmm-yyyy hh:mm:ss", value);
    morvil::DateTimeToStr(value);
  }
  const std::string path = WriteMorvilFuzzInput(data, size, ".ini");
  morvil::IniFile ini(path);
  ini.ReadString("ReadAnyWriteSpe", "OpenFileSpec", "None");
  ini.ReadInteger("ReadAnyWriteSpe", "RecordNumber", 1);
  // Up to 64 raw input bytes become the value, line breaks included, and go into a file whose own
  // content is just as arbitrary.
  ini.WriteString("Morvil", "ErrorMessage", text.substr(0, 64));
  ini.EraseSection("NonlinearCorrections");
  // Read back through a second IniFile on the same path; a line feed in the returned value traps.
  if (morvil::IniFile(path).ReadString("Morvil", "ErrorMessage", "").find('\n') != std::string::npos) __builtin_trap();
  return 0;
}
