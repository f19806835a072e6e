#include "platform/DynamicLibrary.h"

#include <dlfcn.h>

#include <utility>

namespace platform {
namespace {
// The pending dlerror text, or `fallback` when the loader gave none.
std::string LoaderError(const std::string& fallback) {
  const char* text = dlerror();
  return text != nullptr ? std::string(text) : fallback;
}
}  // namespace

DynamicLibrary::~DynamicLibrary() { Free(); }

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), error_(std::move(other.error_)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
  if (this != &other) {
    Free();
    handle_ = std::exchange(other.handle_, nullptr);
    error_ = std::move(other.error_);
  }
  return *this;
}

bool DynamicLibrary::Load(const std::string& path) {
  Free();
  error_.clear();
  dlerror();
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) error_ = LoaderError("cannot load " + path);
  return handle_ != nullptr;
}

void* DynamicLibrary::Symbol(const std::string& name) {
  if (handle_ == nullptr) {
    error_ = "cannot look up " + name + ": no library is loaded";
    return nullptr;
  }
  dlerror();
  void* address = dlsym(handle_, name.c_str());
  if (address == nullptr) error_ = LoaderError("the symbol " + name + " has a null address");
  return address;
}

bool DynamicLibrary::Free() {
  if (handle_ == nullptr) return true;
  dlerror();
  bool ok = dlclose(std::exchange(handle_, nullptr)) == 0;
  if (!ok) error_ = LoaderError("cannot unload the library");
  return ok;
}

}  // namespace platform
