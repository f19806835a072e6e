/*
 * Puts finished bytes on disk and turns numbers into text that survives a reload. Each write
 * function wraps one attempt in TryTwice, and the overloads taking a request choose between its
 * path and its open staged copy. The staged branch never commits: the target changes only when the
 * copy's owner does that. The two Kept functions share KeptOr, which falls back on more digits
 * when the layout's format loses some.
 */
#include "writers/WriterOutput.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <utility>

#include "app/ShellHelpers.h"
#include "platform/Files.h"
#include "platform/Numbers.h"
#include "stores/ReadResultStores.h"

namespace {

// Below this a time counts as absent.
constexpr double kShortestTime = 0.031;

// A missing target is refused, as there is no beginning to keep. The chain stops at the first
// failing step, so Commit never follows an incomplete Append.
bool WriteAtOnce(const std::string& path, int64_t keepBytes, std::string_view bytes) {
  if (!platform::FileExists(path)) {
    errno = ENOENT;
    return false;
  }
  platform::StagedFile staged;
  return staged.Begin(path, keepBytes) && staged.Append(bytes) && staged.Commit();
}

bool WriteOnce(const std::string& path, std::string_view bytes, WriteKind kind) {
  if (kind == WriteKind::kAppend) return platform::AppendWholeFile(path, bytes);
  return platform::WriteWholeFile(path, bytes);
}

// A staged copy is flushed once by its commit, so its writes need not be.
bool WriteStagedOnce(platform::StagedFile& staged, int64_t keepBytes, std::string_view bytes) {
  // A negative keepBytes adds at the end without cutting; 0 empties the copy first.
  return (keepBytes < 0 || staged.CutTo(keepBytes)) && staged.Append(bytes);
}

// One try, and one more after 400 ms when the first fails and `retry` asks for it.
template <typename Once>
bool TryTwice(bool retry, Once once) {
  if (once()) return true;
  if (!retry) return false;
  // The wait may change errno, so the first reason is put back in case the second try fails
  // without setting one.
  const int first = errno;
  WaitTicks(400);
  errno = first;
  return once();
}

// `text` when it reads back as `value`, else the shortest text that does.
std::string KeptOr(std::string text, double value) {
  // 0.1234567 under "%.3f" gives 0.123, which reads back differently, so the shortest exact text
  // replaces it. NaN equals nothing, hence the separate test. The shortest form of a double needs
  // at most 24 characters, within the buffer.
  if (!std::isfinite(value) || platform::Atof(text) == value) return text;
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return std::string(digits, end);
}

}  // namespace

std::string SaveFailureReason(int error) { return error == 0 ? std::string() : "\n" + platform::SystemErrorText(error); }

bool WriteWriterOutputAt(const std::string& path, int64_t keepBytes, std::string_view bytes, bool retry) {
  return TryTwice(retry, [&] { return WriteAtOnce(path, keepBytes, bytes); });
}

bool WriteWriterOutput(const std::string& path, std::string_view bytes, WriteKind kind, bool retry) {
  return TryTwice(retry, [&] { return WriteOnce(path, bytes, kind); });
}

bool AppendWriterRecords(const std::string& path, std::string_view bytes, int64_t recordBytes, bool retry) {
  return TryTwice(retry, [&] { return platform::AppendWholeRecords(path, bytes, recordBytes); });
}

bool WriteWriterOutput(const WriterRequest& request, std::string_view bytes, WriteKind kind, bool retry) {
  if (request.staged == nullptr) return WriteWriterOutput(request.path, bytes, kind, retry);
  const int64_t keepBytes = kind == WriteKind::kReplace ? 0 : -1;
  return TryTwice(retry, [&] { return WriteStagedOnce(*request.staged, keepBytes, bytes); });
}

bool WriteWriterOutputAt(const WriterRequest& request, int64_t keepBytes, std::string_view bytes, bool retry) {
  if (request.staged == nullptr) return WriteWriterOutputAt(request.path, keepBytes, bytes, retry);
  // A negative length is raised to 0, because WriteStagedOnce would take it as an append.
  return TryTwice(retry, [&] { return WriteStagedOnce(*request.staged, std::max<int64_t>(keepBytes, 0), bytes); });
}

bool OpenWriterInput(const WriterRequest& request, platform::File& file) {
  return request.staged != nullptr ? request.staged->OpenForReading(file) : file.Open(request.path, "rb");
}

bool AppendWholeCount(std::string& out, double value) {
  // Written as a negated test so that NaN is refused too. 2147483647 passes; 2147483648 and
  // -2147483648 go to the caller's format.
  if (!(value == std::trunc(value) && std::fabs(value) < 2147483648.0)) return false;
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<int32_t>(value)).ptr;
  out.append(digits, end);
  return true;
}

std::string KeptTermText(double value, int decimals, TermForm form) {
  std::string text = form == TermForm::kFixed ? platform::FormatPrintf("%.*f", decimals, value)
                                              : platform::FormatPrintf("%.*e", decimals, value);
  return KeptOr(std::move(text), value);
}

std::string KeptValueText(const char* format, double value) { return KeptOr(platform::FormatPrintf(format, value), value); }

long WholeNumberWithin(double value, double low, double high) {
  // NaN is caught first: clamp would pass it through, and its cast to long is undefined. Clamping
  // precedes the cast for the same reason.
  return std::isnan(value) ? 0L : static_cast<long>(std::clamp(value, low, high));
}

namespace {
bool ContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

std::string CutAtCharacter(std::string_view text, size_t bytes) {
  if (text.size() <= bytes) return std::string(text);
  // text[end] is the first byte dropped; while it continues a character, the cut moves back. "aé"
  // has 3 bytes: cut at 2 it steps back to 1 and gives "a".
  size_t end = bytes;
  while (end > 0 && ContinuationByte(text[end])) --end;
  return std::string(text.substr(0, end));
}

size_t CharacterCount(std::string_view text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !ContinuationByte(c); }));
}

void DropShortReadTimes() {
  // A time of 0.030 becomes 0, while exactly 0.031 stays.
  if (g_ReadLiveTime < kShortestTime) g_ReadLiveTime = 0.0;
  if (g_ReadRealTime < kShortestTime) g_ReadRealTime = 0.0;
}
