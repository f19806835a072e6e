// The conversion library replaced by in-process exports: SetSpecialPath keeps the folder,
// ReadAnyWriteSpe reads the job file from it as the library does, then appends the scripted
// answer section and writes the scripted SPE output under the job's output name, in the current
// folder as the library does.  The guard puts
// a private stand-in file where the library lives and marks this run's unpack as kept, so the
// bridge's checks pass; it puts the real binding back at the end.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/FileManager.h"
#include "app/StartupConfig.h"
#include "load/MorvilBridge.h"
#include "platform/Files.h"
#include "platform/ScratchFolder.h"
#include "platform/Text.h"
#include "stores/LoadStores.h"

struct FakeMorvilScript {
  bool loadFails = false;
  bool withoutConversionExport = false;
  // Per call (the last one repeats): the answer lines after "[Morvil]"; "-" leaves the job as
  // written (no answer section), "DELETE" removes it.
  std::vector<std::string> answers = {"ErrorMessage=Could not open file"};
  // Per call (the last one repeats): the SPE output; "-" writes none, "GONE" removes it.
  std::vector<std::string> outputs = {"-"};

  // What happened.
  int loads = 0;
  int frees = 0;
  int calls = 0;
  std::string specialPath;
  std::vector<std::string> jobs;  // each job file as the library found it
};

inline FakeMorvilScript& FakeMorvil() {
  static FakeMorvilScript script;
  return script;
}

namespace fake_morvil {

inline const std::string& Pick(const std::vector<std::string>& list, int call) {
  return list[std::min<size_t>(static_cast<size_t>(call), list.size() - 1)];
}

inline int SetSpecialPath(const char* path) {
  FakeMorvil().specialPath = path;
  return 1;
}

inline void ReadAnyWriteSpe() {
  FakeMorvilScript& s = FakeMorvil();
  const int call = s.calls++;
  const std::string jobPath = s.specialPath + kMorvilJobFileName;
  std::string job;
  platform::ReadWholeFile(jobPath, job);
  s.jobs.push_back(job);
  std::string output;
  const size_t at = job.find("SaveAsFileSpec=");
  if (at != std::string::npos) output = job.substr(at + 15, job.find_first_of("\r\n", at) - at - 15);
  const std::string& answer = Pick(s.answers, call);
  if (answer == "DELETE") {
    platform::DeleteFile(jobPath);
  } else if (answer != "-") {
    platform::WriteWholeFile(jobPath, job + "[Morvil]\r\n" + answer + "\r\n");
  }
  const std::string& spe = Pick(s.outputs, call);
  // As the library does: the output name is taken in the process's current folder.
  if (spe == "GONE" && !output.empty()) platform::DeleteFile(output);
  if (spe != "-" && spe != "GONE" && !output.empty()) platform::WriteWholeFile(output, spe);
}

class Binding : public MorvilBinding {
 public:
  bool Load(const std::string&) override {
    ++FakeMorvil().loads;
    loaded_ = !FakeMorvil().loadFails;
    return loaded_;
  }
  void* Lookup(const char* name) override {
    if (!loaded_) return nullptr;
    if (std::string(name) == "SetSpecialPath") return reinterpret_cast<void*>(&SetSpecialPath);
    if (std::string(name) == "ReadAnyWriteSpe" && !FakeMorvil().withoutConversionExport) {
      return reinterpret_cast<void*>(&ReadAnyWriteSpe);
    }
    return nullptr;
  }
  void Free() override {
    if (loaded_) ++FakeMorvil().frees;
    loaded_ = false;
  }

 private:
  bool loaded_ = false;
};

}  // namespace fake_morvil

class FakeMorvilGuard {
 public:
  FakeMorvilGuard() : previous_(SetMorvilBinding(std::make_unique<fake_morvil::Binding>())) { FakeMorvil() = {}; }
  ~FakeMorvilGuard() { SetMorvilBinding(std::move(previous_)); }
  FakeMorvilGuard(const FakeMorvilGuard&) = delete;
  FakeMorvilGuard& operator=(const FakeMorvilGuard&) = delete;

  // Puts the stand-in library file into the data folder and marks it as this run's unpack; call
  // after the stores were reset.
  void Install() const {
    EXPECT_TRUE(platform::WriteWholeFile(g_DataFolder + kMorvilLibraryFileName, "stand-in"));
    g_MorvilUnpackResult = static_cast<int>(FileManager::UnpackResult::Kept);
  }

 private:
  std::unique_ptr<MorvilBinding> previous_;
};

// The cache root the real binding checks the library's folders up to, while the built library is
// in use: the scratch data folder itself, as a scratch folder's parent is shared.
inline std::optional<platform::testing::EnvironmentGuard>& BuiltLibraryCacheRoot() {
  static std::optional<platform::testing::EnvironmentGuard> guard;
  return guard;
}

// The built library in place of the stand-in, for tests that run it end to end: copied into the
// data folder as this run's unpack (call after the stores were reset), with the cache root pointed
// at that folder.  `previous` gets the binding to give back to PutBackMorvilBinding at the end;
// false when the library could not be put in place, so the caller stops there.
inline bool UseBuiltMorvilLibrary(const std::string& builtLibrary, std::unique_ptr<MorvilBinding>& previous) {
  previous = SetMorvilBinding(nullptr);
  BuiltLibraryCacheRoot().emplace("XDG_CACHE_HOME");
  BuiltLibraryCacheRoot()->Set(g_DataFolder);
  std::string bytes;
  const std::string library = g_DataFolder + kMorvilLibraryFileName;
  if (!platform::ReadWholeFile(builtLibrary, bytes) || !platform::WriteWholeFile(library, bytes)) return false;
  chmod(library.c_str(), 0700);
  g_MorvilUnpackResult = static_cast<int>(FileManager::UnpackResult::Written);
  return true;
}

inline void PutBackMorvilBinding(std::unique_ptr<MorvilBinding> previous) {
  FreeMorvilLibrary();
  SetMorvilBinding(std::move(previous));
  BuiltLibraryCacheRoot().reset();
}
