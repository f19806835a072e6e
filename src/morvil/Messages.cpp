#include "morvil/Messages.h"

#include <dlfcn.h>

#include <cstdio>

namespace morvil {

namespace {

std::vector<std::string>* g_KeptMessages = nullptr;

}  // namespace

void KeepShownMessages(std::vector<std::string>* into) { g_KeptMessages = into; }

int ShowMessage(const std::string& text, const std::string& caption) {
  if (g_KeptMessages) g_KeptMessages->push_back(text);
  using HostMessage = int (*)(const char*, const char*);
  // Looked up at each call: the library may be loaded before the host installs its services.
  if (auto host = reinterpret_cast<HostMessage>(dlsym(RTLD_DEFAULT, "MorvilHostMessage"))) {
    return host(text.c_str(), caption.c_str());
  }
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  return 0;
}

}  // namespace morvil
