/*
 * Holds the path and file helpers behind the chart's exports. SameFileOnDisk decides whether two
 * names mean one file, and TargetsLoadedFile applies it to both paths the program keeps for loaded
 * data. Failures come back as false with an errno value for the caller to show.
 */
#include "charts/ChartExportFiles.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/Files.h"
#include "platform/Paths.h"
#include "stores/AppStores.h"
#include "stores/ReadResultStores.h"

// "/data/run.spc" gives "/data/", while "run.spc" and "/run.spc" both give "".
std::string RememberedFolder(const std::string& path) {
  const size_t last = path.find_last_of("/\\");
  if (last == std::string::npos || last == 0) return "";
  return path.substr(0, last + 1);
}

bool SameFileOnDisk(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code error;
  const bool same = std::filesystem::equivalent(a, b, error);
  if (!error) return same;
  // One of them does not exist (yet): compare what the names resolve to.
  const auto canonicalA = std::filesystem::weakly_canonical(a, error);
  if (error) return a == b;
  const auto canonicalB = std::filesystem::weakly_canonical(b, error);
  if (error) return a == b;
  return canonicalA == canonicalB;
}

bool TargetsLoadedFile(const std::string& target) {
  return SameFileOnDisk(target, g_ChartFilePath) || SameFileOnDisk(target, g_CurrentFilePath);
}

bool WriteStagedFile(const std::string& target, std::string_view bytes, int& error) {
  platform::StagedFile staged;
  // The chain stops at the first failing step, so errno is read right after it.
  if (!staged.Begin(target) || !staged.Append(bytes) || !staged.Commit()) {
    error = errno;
    return false;
  }
  return true;
}

bool ReadFileStart(const std::string& path, size_t limit, std::string& out, int& error) {
  out.clear();
  platform::File file;
  if (!file.Open(path, "rb")) {
    error = file.Error();
    return false;
  }
  out.resize(limit);
  const size_t got = file.Read(out.data(), limit);
  if (std::ferror(file.Handle())) {
    // EIO stands in when errno is 0, so a failed read never reports error 0.
    error = errno != 0 ? errno : EIO;
    out.clear();
    return false;
  }
  // A file shorter than the limit is a success; the buffer shrinks to the bytes read.
  out.resize(got);
  return true;
}
