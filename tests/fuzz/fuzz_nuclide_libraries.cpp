// Feeds arbitrary bytes to the three data-library readers.  Byte 0 picks the library (0 VT_lib1
// with the ALL category built on it, 1 VT_lib2, 2 VT_lib3); the rest is the file.  A refused file
// leaves its message, and the stores keep what they held.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/ProcessExit.h"
#include "nuclides/LibraryReaders.h"
#include "stores/IdentStores.h"

namespace {

// A reader that ends the process returns instead, as in the tests.
void RecordEnd(int) {}
const EndProcessHook kPrevious = SetEndProcessHook(&RecordEnd);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string failure;
  switch (data[0] % 3) {
    case 0:
      if (nuclides::ParseLib1(bytes, failure)) nuclides::BuildLib1All(failure);
      break;
    case 1: nuclides::ParseLib2(bytes, failure); break;
    default: nuclides::ParseLib3(bytes, failure); break;
  }
  (void)kPrevious;
  return 0;
}
