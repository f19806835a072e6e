#include "morvil/Settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "morvil/Messages.h"
#include "morvil/rtl/Rtl.h"
#include "platform/FinalName.h"
#include "stores/MorvilStores.h"

namespace morvil {

namespace {

// The work folder of the job under way, held open: every file of the job (its request and
// answers, the scratch files, the repair folder) is named through this descriptor's entry in
// /proc/self/fd, so a folder renamed or exchanged on the way to it after the check changes nothing.
int s_heldFolder = -1;
std::string s_heldName;  // the folder's own name, for messages

// Makes `folder` when missing (0700); true when it then is a private folder.
std::string CacheFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache && *cache == '/') return cache;
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.cache";
}

}  // namespace

std::string FolderRefusal(const std::string& folder, const std::string& parentAtFault) {
  if (!parentAtFault.empty()) {
    return "The folder " + folder + " is not kept private: the folder " + parentAtFault +
           " above it belongs to another user or other users may write it without the sticky bit, so they "
           "could put a folder of theirs in its place; no job is read from it";
  }
  return "The folder " + folder +
         " is not a private folder of yours (it is another user's, other users may write it, or it is a link); "
         "no job is read from it";
}

bool IsPrivateFolder(const std::string& folder) {
  std::string parentAtFault;
  const int fd = OpenPrivateFolder(folder, parentAtFault);
  if (fd >= 0) close(fd);
  return fd >= 0;
}

int OpenPrivateFolder(const std::string& folder, std::string& parentAtFault) {
  std::string path = folder;
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  return platform::OpenPrivateFolder(path, parentAtFault);
}

bool HoldWorkFolder(const std::string& folder, std::string& parentAtFault) {
  const int fd = OpenPrivateFolder(folder, parentAtFault);
  if (fd < 0) return false;
  if (s_heldFolder >= 0) close(s_heldFolder);
  s_heldFolder = fd;
  s_heldName = folder;
  if (!s_heldName.empty() && s_heldName.back() != '/') s_heldName += '/';
  g_WorkFolder = "/proc/self/fd/" + std::to_string(fd) + "/";
  return true;
}

const std::string& WorkFolderName() { return s_heldName; }

bool CanWriteFile(const std::string& path) { return WriteOwnFile(path, "foo\r\n"); }

bool ChooseWorkFolder() {
  const std::string program = ProgramFolder();
  std::string parentAtFault;
  if (HoldWorkFolder(program, parentAtFault) && CanWriteFile(g_WorkFolder + "Scratch3.txt")) return true;
  // A folder refused here is never used: the job would read its request from, and write its
  // answers and scratch files into, a place another user controls.
  const std::string temp = CacheFolder() + "/Temp/";
  const std::string work = temp + "Morvil/";
  for (const std::string& folder : {temp, work}) {
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 && mkdir(folder.c_str(), 0700) != 0) {
      ShowMessage("Could not create " + folder + " (" + platform::SystemErrorText(errno) + ")");
      return false;
    }
    // A folder that is there but not private is refused for that, not as one not made.
    const int fd = OpenPrivateFolder(folder, parentAtFault);
    if (fd < 0) {
      ShowMessage(FolderRefusal(folder, parentAtFault));
      return false;
    }
    close(fd);
  }
  if (!HoldWorkFolder(work, parentAtFault)) {
    ShowMessage(FolderRefusal(work, parentAtFault));
    return false;
  }
  if (!CanWriteFile(g_WorkFolder + "Scratch3.txt")) {
    ShowMessage("Could not create " + work + "Scratch3.txt");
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
