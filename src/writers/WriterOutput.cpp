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

bool WriteAtOnce(const std::string& path, int64_t keepBytes, std::string_view bytes) {
  if (!platform::FileExists(path)) {
    errno = ENOENT;
    return false;
  }
  platform::StagedFile staged;
  return staged.Begin(path, keepBytes) && platform::AppendWholeFile(staged.Path(), bytes) && staged.Commit();
}

// One try, and one more after 400 ms when the first fails and `retry` asks for it.
template <typename Once>
bool TryTwice(bool retry, Once once) {
  if (once()) return true;
  if (!retry) return false;
  const int first = errno;
  WaitTicks(400);
  errno = first;
  return once();
}

}  // namespace

bool WriteWriterOutputAt(const std::string& path, int64_t keepBytes, std::string_view bytes, bool retry) {
  return TryTwice(retry, [&] { return WriteAtOnce(path, keepBytes, bytes); });
}

bool WriteWriterOutput(const std::string& path, std::string_view bytes, WriteKind kind, bool retry) {
  return TryTwice(retry, [&] { return WriteOnce(path, bytes, kind); });
}

void DropShortReadTimes() {
  if (g_ReadLiveTime < kShortestTime) g_ReadLiveTime = 0.0;
  if (g_ReadRealTime < kShortestTime) g_ReadRealTime = 0.0;
}
