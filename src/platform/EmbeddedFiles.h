// Files built into the executable (the conversion library, the data libraries, the reference
// documents, the sound), looked up by the resource number the program gives them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace platform {

struct EmbeddedFile {
  int id = 0;
  const char* name = "";
  std::span<const uint8_t> bytes;
};

// Made by the sources that vantorel_embed_file generates; registers one file at start-up.
class EmbeddedFileRegistration {
 public:
  EmbeddedFileRegistration(int id, const char* name, const unsigned char* begin, const unsigned char* end);
};

// The file with that resource number, or nullptr.
const EmbeddedFile* FindEmbeddedFile(int id);

}  // namespace platform
