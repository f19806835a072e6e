#include "writers/WriterOutput.h"

#include <cerrno>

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
  return staged.Begin(path, keepBytes) && platform::AppendWholeFile(staged.Path(), bytes) && staged.Commit();
}

// An append without the flush to the disk; on failure the file is cut back to its old length.
bool AppendUnsynced(const std::string& path, std::string_view bytes) {
  const int64_t oldLength = platform::FileSize(path);
  if (oldLength < 0) {
    errno = ENOENT;
    return false;
  }
  platform::File file;
  bool ok = file.Open(path, "ab") && file.Write(bytes.data(), bytes.size()) == bytes.size();
  ok = file.Close() && ok;
  if (ok) return true;
  const int error = file.Error() != 0 ? file.Error() : EIO;
  WriteAtOnce(path, oldLength, {});
  errno = error;
  return false;
}

bool WriteOnce(const std::string& path, std::string_view bytes, WriteKind kind) {
  if (kind == WriteKind::kAppend) {
    if (!s_unsyncedAppendPath.empty() && path == s_unsyncedAppendPath) return AppendUnsynced(path, bytes);
    return platform::AppendWholeFile(path, bytes);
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

void DropShortReadTimes() {
  if (g_ReadLiveTime < kShortestTime) g_ReadLiveTime = 0.0;
  if (g_ReadRealTime < kShortestTime) g_ReadRealTime = 0.0;
}

StagedAppendScope::StagedAppendScope(const std::string& path) : path_(path) { s_unsyncedAppendPath = path; }

StagedAppendScope::~StagedAppendScope() {
  if (s_unsyncedAppendPath == path_) s_unsyncedAppendPath.clear();
}

// An append of nothing flushes what the file holds to the disk.
bool StagedAppendScope::Sync() { return path_.empty() || platform::AppendWholeFile(path_, {}); }
