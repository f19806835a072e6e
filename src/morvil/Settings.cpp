#include "morvil/Settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "morvil/Messages.h"
#include "morvil/rtl/Rtl.h"
#include "stores/MorvilStores.h"

namespace morvil {

namespace {

// Makes `folder` when missing (0700); true when it then is a private folder.
bool EnsurePrivateFolder(const std::string& folder) {
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0) {
    if (mkdir(folder.c_str(), 0700) != 0) return false;
  }
  return IsPrivateFolder(folder);
}

std::string CacheFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache && *cache == '/') return cache;
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.cache";
}

}  // namespace

bool IsPrivateFolder(const std::string& folder) {
  std::string path = folder;
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool CanWriteFile(const std::string& path) { return WriteOwnFile(path, "foo\r\n"); }

bool ChooseWorkFolder() {
  const std::string program = ProgramFolder();
  if (IsPrivateFolder(program) && CanWriteFile(program + "Scratch3.txt")) {
    g_WorkFolder = program;
    return true;
  }
  // A folder refused here is never used: the job would read its request from, and write its
  // answers and scratch files into, a place another user controls.
  const std::string temp = CacheFolder() + "/Temp/";
  const std::string work = temp + "Morvil/";
  for (const std::string& folder : {temp, work}) {
    if (!EnsurePrivateFolder(folder)) {
      ShowMessage("Could not create " + folder);
      return false;
    }
  }
  g_WorkFolder = work;
  if (!CanWriteFile(g_WorkFolder + "Scratch3.txt")) {
    ShowMessage("Could not create " + g_WorkFolder + "Scratch3.txt");
    return false;
  }
  return true;
}

void SetDefaultSettings() {
  g_Limits = MorvilLimits{};
  g_Limits.DateMin = EncodeDateTime(1975, 1, 1);
  const double now = NowDateTime();
  g_Limits.DateMax = now > 0.0 ? now + 180.0 : EncodeDateTime(2010, 1, 1);
}

void RunProgramMinimised(const std::string&) {}

}  // namespace morvil
