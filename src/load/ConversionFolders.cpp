/*
 * Deletes the work folders that carry a process id in their name. The sweep reads the data folder
 * once, turns each matching name back into an id, keeps the ids whose process is gone and hands
 * them one by one to the removal of a single folder. That removal unlinks the entries that are not
 * folders and then deletes the emptied folder; the exit path uses it too, with this process's own
 * id.
 */
#include "load/ConversionFolders.h"

#include <dirent.h>
#include <sys/stat.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/Files.h"
#include "stores/AppStores.h"

namespace {

constexpr const char* kPrefix = "Conversion-";
constexpr int kEntriesExamined = 10000;

// The process id a folder name carries, 0 when the name is not "Conversion-<digits>".
long ProcessOfName(const std::string& name) {
  const std::string prefix = kPrefix;
  // At most nine digits are taken, so the value stays below 1,000,000,000 and fits both long and
  // pid_t without wrapping.
  if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size() || name.size() > prefix.size() + 9) return 0;
  long process = 0;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    process = process * 10 + (name[i] - '0');
  }
  return process;
}

// A process that is gone: signal 0 finds no such process (EPERM means it runs as another user).
bool ProcessGone(long process) { return kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH; }

std::string WithSlash(const std::string& folder) {
  return !folder.empty() && folder.back() != '/' ? folder + '/' : folder;
}

}  // namespace

bool RemoveConversionFolder(const std::string& dataFolder, long process) {
  if (dataFolder.empty() || process <= 0) return false;
  const std::string folder = WithSlash(dataFolder) + kPrefix + std::to_string(process);
  struct stat st {};
  // lstat looks at the name itself, so a link fails the folder test below; a folder that does not
  // exist counts as removed.
  if (lstat(folder.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return false;
  // Gathered first: removing while reading may skip entries.
  std::vector<std::string> names;
  for (int examined = 0; examined < kEntriesExamined; ++examined) {
    const dirent* entry = readdir(dir);
    if (entry == nullptr) break;
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    struct stat file {};
    if (lstat(path.c_str(), &file) == 0 && !S_ISDIR(file.st_mode)) platform::DeleteFile(path);
  }
  return platform::DeleteEmptyFolder(folder);
}

int RemoveStaleConversionFolders(const std::string& dataFolder) {
  if (dataFolder.empty()) return 0;
  DIR* dir = opendir(dataFolder.c_str());
  if (dir == nullptr) return 0;
  std::vector<long> stale;
  const long own = static_cast<long>(getpid());
  for (int examined = 0; examined < kEntriesExamined; ++examined) {
    const dirent* entry = readdir(dir);
    if (entry == nullptr) break;
    const long process = ProcessOfName(entry->d_name);
    // The test for a positive id comes first because kill with 0 would address this process's own
    // group.
    if (process > 0 && process != own && ProcessGone(process)) stale.push_back(process);
  }
  closedir(dir);
  int removed = 0;
  // Removal waits until the listing is closed, since it changes the folder being read.
  for (const long process : stale) removed += RemoveConversionFolder(dataFolder, process) ? 1 : 0;
  return removed;
}

void RemoveOwnConversionFolder() { RemoveConversionFolder(g_DataFolder, static_cast<long>(getpid())); }
