// A whole conversion job on arbitrary input: the reading dispatch, the SPE writer and the answers.
#include "MorvilFuzzDriver.h"
#include "morvil/Job.h"
#include "morvil/ReadDispatch.h"

namespace {
void Dispatch(morvil::TSpectrum& s) {
  try {
    morvil::ReadAnySpectrumFile(s);
  } catch (const std::exception&) {
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzMorvilReader(Dispatch, data, size, ".txt");
  const std::string ini = MorvilFuzzFolder() + "MorvilDll.ini";
  if (FILE* f = std::fopen(ini.c_str(), "wb")) {
    std::fprintf(f, "[ReadAnyWriteSpe]\r\nOpenFileSpec=%sinput.txt\r\nRecordNumber=ALL\r\nSaveAsFileSpec=%sout.spe\r\n",
                 MorvilFuzzFolder().c_str(), MorvilFuzzFolder().c_str());
    std::fclose(f);
  }
  g_SpecialPath = MorvilFuzzFolder();
  g_SpecialPathSet = 1;
  morvil::RunConversionJob("ReadAnyWriteSpe");
  return 0;
}
