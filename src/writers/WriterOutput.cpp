#include "writers/WriterOutput.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "app/ShellHelpers.h"
#include "platform/Files.h"
#include "stores/ReadResultStores.h"

namespace {

// Below this a time counts as absent.
constexpr double kShortestTime = 0.031;

// The staged file whose appends go without a flush to the disk (StagedAppendScope), or empty.
std::string s_unsyncedAppendPath;

bool WriteAtOnce(const std::string& path, int64_t keepBytes, std::string_view bytes) {
  if (!platform::FileExists(path)) {
    errno = ENOENT;
    return false;
  }
  platform::StagedFile staged;
  // The commit flushes the staged copy once, so its append need not.
  return staged.Begin(path, keepBytes) &&
         platform::AppendWholeFile(staged.Path(), bytes, platform::AppendFlush::kLater) && staged.Commit();
}

bool WriteOnce(const std::string& path, std::string_view bytes, WriteKind kind) {
  if (kind == WriteKind::kAppend) {
    if (s_unsyncedAppendPath.empty() || path != s_unsyncedAppendPath) return platform::AppendWholeFile(path, bytes);
    // The run's staged copy is never made afresh: a missing one would lose the records before.
    if (!platform::FileExists(path)) {
      errno = ENOENT;
      return false;
    }
    return platform::AppendWholeFile(path, bytes, platform::AppendFlush::kLater);
  }
  return platform::WriteWholeFile(path, bytes);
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

bool AppendWholeCount(std::string& out, double value) {
  if (!(value == std::trunc(value) && std::fabs(value) < 2147483648.0)) return false;
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<int32_t>(value)).ptr;
  out.append(digits, end);
  return true;
}

long WholeNumberWithin(double value, double low, double high) {
  return std::isnan(value) ? 0L : static_cast<long>(std::clamp(value, low, high));
}

void DropShortReadTimes() {
  if (g_ReadLiveTime < kShortestTime) g_ReadLiveTime = 0.0;
  if (g_ReadRealTime < kShortestTime) g_ReadRealTime = 0.0;
}

StagedAppendScope::StagedAppendScope(const std::string& path) : path_(path) { s_unsyncedAppendPath = path; }

StagedAppendScope::~StagedAppendScope() {
  if (s_unsyncedAppendPath == path_) s_unsyncedAppendPath.clear();
}
