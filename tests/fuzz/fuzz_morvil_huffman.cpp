// The conversion library's Huffman decoder over arbitrary coded blocks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "morvil/Huffman.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string out;
  if (morvil::HuffmanDecode(std::string_view(reinterpret_cast<const char*>(data), size), out, 4096) &&
      out.size() > 4096) {
    __builtin_trap();
  }
  return 0;
}
