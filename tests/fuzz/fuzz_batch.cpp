// One input as two files chosen together, through the whole batch engine: the first byte picks
// the operation and its options as the batch dialog would (sum per channel or re-binned, append
// into N42, SPE or PCF, convert into any of the five layouts with or without a re-bin or truncate,
// ROI extraction), the rest is the file.  Every question takes its default answer.  The engine,
// the writers and the loads of the files written see whatever numbers the input brings in.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/WholeProgram.h"
#include "platform/Files.h"
#include "stores/LoadStores.h"
#include "stores/WriterStores.h"
#include "writers/Batch.h"
#include "writers/WritersUpcalls.h"

namespace {

// The dialog's choice from the option byte.
void Choose(uint8_t options, const std::string& folder) {
  const int variant = options >> 2;
  switch (options & 3) {
    case 0:
      g_BatchOperation = 1;
      g_BatchSumMode = 1 + variant % 2;
      break;
    case 1: {
      static const char* const kNames[] = {"all.N42", "all.SPE", "all.PCF"};
      g_BatchOperation = 2;
      g_BatchAppendChoice = variant % 3;
      g_BatchAppendName = kNames[g_BatchAppendChoice];
      g_BatchAppendPath = folder + "/" + g_BatchAppendName;
      break;
    }
    case 2:
      g_BatchOperation = 3;
      g_BatchConvertType = variant % 5;
      g_BatchUseSameName = 1;
      g_BatchLastFolder = folder + "/out/";
      g_BatchRebin = (variant / 5) % 3 == 1 ? 1 : 0;
      g_BatchTruncate = (variant / 5) % 3 == 2 ? 1 : 0;
      g_BatchTargetChannels = 256;
      break;
    default:
      g_BatchOperation = 4;
      g_BatchRoiFromDisplay = 1;
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  whole_program::WireOnce();
  whole_program::Host().ClearRecords();
  whole_program::Plot().Recording().Clear();
  const std::string first = WriteReaderFuzzInput(data + 1, size - 1, ".dat");
  if (first.empty()) return 0;
  const std::string folder = first.substr(0, first.rfind('/'));
  const std::string second = folder + "/second.dat";
  if (!platform::CopyFile(first, second, false)) return 0;
  platform::CreateFolder(folder + "/out");
  for (const char* name : {"/all.N42", "/all.SPE", "/all.PCF"}) platform::DeleteFile(folder + name);
  whole_program::FreshProgram(folder);

  const uint8_t options = data[0];
  WritersUpcallTable().runBatchDialog = [options, folder] { Choose(options, folder); };
  g_BatchFiles[0] = first;
  g_BatchFiles[1] = second;
  g_BatchFileCount = 2;
  RunBatchOperation();
  return 0;
}
