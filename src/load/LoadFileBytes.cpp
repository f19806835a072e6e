#include "load/LoadFileBytes.h"

#include "load/SpectrumReader.h"

namespace {

const platform::SharedFileBytes*& ActiveBytes() {
  static const platform::SharedFileBytes* active = nullptr;
  return active;
}

}  // namespace

LoadFileScope::LoadFileScope(const std::string& path) : previous_(ActiveBytes()) {
  // The load changes the working folder on its way: a relative name is left to name what it names
  // at each open, as before.
  if (!path.empty() && path[0] == '/') bytes_.Load(path, kLoadFileHeadBytes);
  ActiveBytes() = bytes_.IsLoaded() ? &bytes_ : nullptr;
}

LoadFileScope::~LoadFileScope() { ActiveBytes() = previous_; }

bool OpenForLoad(platform::File& file, const std::string& path) {
  const platform::SharedFileBytes* active = ActiveBytes();
  if (active != nullptr && active->Path() == path) return file.OpenShared(*active);
  return file.Open(path, "rb");
}
