#include "platform/EmbeddedFiles.h"

#include <map>

namespace platform {
namespace {
// A function-local table: registrations run during static initialisation in any order.
std::map<int, EmbeddedFile>& Table() {
  static std::map<int, EmbeddedFile> table;
  return table;
}
}  // namespace

EmbeddedFileRegistration::EmbeddedFileRegistration(int id, const char* name, const unsigned char* begin,
                                                   const unsigned char* end) {
  Table()[id] = EmbeddedFile{id, name, std::span<const uint8_t>(begin, static_cast<size_t>(end - begin))};
}

const EmbeddedFile* FindEmbeddedFile(int id) {
  auto it = Table().find(id);
  return it == Table().end() ? nullptr : &it->second;
}

}  // namespace platform
