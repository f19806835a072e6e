// A shared library loaded at run time (LoadLibrary/GetProcAddress/FreeLibrary stand-in).
// Loading does not check where the file lives: callers loading from the data folder first
// check it with IsPrivateFile (platform/Paths.h).
#pragma once

#include <string>

namespace platform {

class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  ~DynamicLibrary();
  DynamicLibrary(DynamicLibrary&& other) noexcept;
  DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // dlopen with RTLD_NOW | RTLD_LOCAL; a library already loaded is freed first.  A path
  // without '/' is searched as the dynamic linker searches.  On failure LastError() holds
  // the dlerror text (which names the file).
  bool Load(const std::string& path);
  // The address of an exported symbol; nullptr (and LastError() naming it) when missing.
  void* Symbol(const std::string& name);
  // The symbol as a function pointer type: auto f = lib.Function<int (*)(int)>("name");
  template <typename F>
  F Function(const std::string& name) {
    return reinterpret_cast<F>(Symbol(name));
  }
  // Unloads; false (with LastError()) when dlclose fails.  Nothing loaded is not an error.
  bool Free();
  bool IsLoaded() const { return handle_ != nullptr; }
  const std::string& LastError() const { return error_; }

 private:
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace platform
