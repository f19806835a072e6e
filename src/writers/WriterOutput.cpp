#include "writers/WriterOutput.h"

#include <cerrno>

#include "app/ShellHelpers.h"
#include "platform/Files.h"
#include "stores/ReadResultStores.h"

namespace {

// Below this a time counts as absent.
constexpr double kShortestTime = 0.031;

bool WriteOnce(const std::string& path, std::string_view bytes, WriteKind kind) {
  return kind == WriteKind::kAppend ? platform::AppendWholeFile(path, bytes) : platform::WriteWholeFile(path, bytes);
}

}  // namespace

bool WriteWriterOutput(const std::string& path, std::string_view bytes, WriteKind kind, bool retry) {
  if (WriteOnce(path, bytes, kind)) return true;
  if (!retry) return false;
  const int first = errno;
  WaitTicks(400);
  errno = first;
  return WriteOnce(path, bytes, kind);
}

void DropShortReadTimes() {
  if (g_ReadLiveTime < kShortestTime) g_ReadLiveTime = 0.0;
  if (g_ReadRealTime < kShortestTime) g_ReadRealTime = 0.0;
}
