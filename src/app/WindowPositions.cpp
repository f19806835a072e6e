/*
 * Counts this user's running copies through a /proc-style folder, works out where a new main
 * window goes, and keeps the shared position file up to date. PlaceFirstWindow and
 * SaveWindowPosition both go through EditPositionFile, which holds a lock while it reads the file,
 * hands the content to a callback and writes the result back. PlaceFirstWindow reads
 * g_AnotherCopyRunning, so that must be set first. It then sets g_InstanceNumber, which
 * SaveWindowPosition later uses to find this copy's own line.
 */
#include "app/WindowPositions.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>

#include "app/StartupConfig.h"
#include "platform/Files.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace {

// The file holds a hundred short lines at most; anything past this is not read.
constexpr size_t kPositionFileReadLimit = 1 << 20;

// Numbers come from a file another copy (or damage) wrote: sums saturate instead of overflowing.
int SaturatedSum(int a, int b) {
  // The addition is done in 64 bits, where two ints cannot overflow, and only then clamped:
  // INT_MAX plus a step of 30 gives INT_MAX.
  const int64_t sum = static_cast<int64_t>(a) + b;
  return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

// The text after the n-th colon of `line`, or "" when it has fewer.
std::string_view AfterColon(std::string_view line, int n) {
  // For "2:40:60:" and n = 1 the result is "40:60:", so later fields are still attached and the
  // number parser has to stop at the next colon.
  size_t pos = 0;
  for (int i = 0; i < n; ++i) {
    pos = line.find(':', pos);
    if (pos == std::string_view::npos) return {};
    ++pos;
  }
  return line.substr(pos);
}

// Reads at explicit offsets, so the descriptor's own file position does not matter. A read
// interrupted by a signal is tried again.
std::string ReadFromStart(int fd) {
  std::string content;
  char buffer[8192];
  while (content.size() < kPositionFileReadLimit) {
    const ssize_t got = pread(fd, buffer, sizeof buffer, static_cast<off_t>(content.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    content.append(buffer, static_cast<size_t>(got));
  }
  // Short reads can leave the size just under the limit before one more full buffer is added, so
  // the excess is cut here.
  if (content.size() > kPositionFileReadLimit) content.resize(kPositionFileReadLimit);
  return content;
}

// Waits for the lock, unless `how` asks otherwise, and starts again when a signal interrupts the
// wait. Closing the descriptor gives the lock up.
bool LockFile(int fd, int how) {
  while (flock(fd, how) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// Rewrites the file in place, because the lock belongs to this open file: a new file renamed over
// it would not carry the lock. Short writes carry on from `done`.
bool ReplaceContent(int fd, const std::string& content) {
  if (ftruncate(fd, 0) != 0) return false;
  size_t done = 0;
  while (done < content.size()) {
    const ssize_t written = pwrite(fd, content.data() + done, content.size() - done, static_cast<off_t>(done));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

// The position file opened for reading and writing, made when missing.  Anything at its name but a
// regular file (a FIFO, a device, a symbolic link) is no file of ours: it is removed and a new one
// made, so start-up neither waits on it nor writes through it.
int OpenPositionFile(const std::string& path) {
  const int fd = platform::OpenRegularFile(path, O_RDWR | O_CREAT, 0666);
  // Other errors, such as a refused permission, return -1 without removing anything, which lets
  // EditPositionFile try again for reading only.
  if (fd >= 0 || (errno != ELOOP && errno != EINVAL) || unlink(path.c_str()) != 0) return fd;
  return platform::OpenRegularFile(path, O_RDWR | O_CREAT, 0666);
}

}  // namespace

int CountRunningCopies(const std::string& procFolder, uid_t uid) {
  int count = 0;
  for (const std::string& entry : platform::ListFolder(procFolder, "*", platform::ListKind::Folders)) {
    // Process folders have purely numeric names; other entries of the folder are skipped.
    if (entry.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string folder = platform::JoinPath(procFolder, entry);
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0 || st.st_uid != uid) continue;
    std::string name;
    char target[PATH_MAX];
    // readlink does not end its result with a null, so the name is taken by length.
    const ssize_t length = readlink((folder + "/exe").c_str(), target, sizeof target);
    if (length > 0) {
      name = platform::FileNameOf(std::string_view(target, static_cast<size_t>(length)));
    } else if (!platform::ReadWholeFile(folder + "/comm", name)) {
      continue;
    }
    if (platform::FindNoCase(name, "vantorel") >= 0) ++count;
  }
  return count;
}

// This process is in the count too, so another copy exists only from two upwards.
int IsAnotherCopyRunning() { return CountRunningCopies("/proc", geteuid()) >= 2 ? 1 : 0; }

FirstPlacement ComputeFirstPlacement(const WindowMetrics& m) {
  // Example: a window 800 by 600 with a client area 780 by 550 at (10, 70) on a 1280 by 1024
  // screen. The excesses are 46 down and 16 across, the point is (11, 71), so top is 25 and left
  // is -5 raised to 2. The chart space is 1280 - 16 = 1264 wide and 1024 - 23 = 1001 high.
  const int verticalExcess = m.windowHeight - m.clientHeight - 4;
  const int horizontalExcess = m.windowWidth - m.clientWidth - 4;
  const bool tallScreen = m.virtualScreenHeight > 1100;
  const int pointX = m.clientLeft + (tallScreen ? 40 : 1);
  const int pointY = m.clientTop + (tallScreen ? 20 : 1);
  FirstPlacement p;
  p.top = std::max(pointY - verticalExcess, 2);
  p.left = std::max(pointX - horizontalExcess, 2);
  p.chartSpaceWidth = m.virtualScreenWidth - (horizontalExcess - p.left + 2);
  p.chartSpaceHeight = m.virtualScreenHeight - (verticalExcess - p.top + 2);
  return p;
}

std::vector<PositionLine> ParsePositionLines(std::string_view content, int colonsNeeded) {
  std::vector<PositionLine> lines;
  size_t pos = 0;
  while (pos < content.size() && static_cast<int>(lines.size()) < kPositionLinesKept) {
    size_t end = content.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = content.size();
    const std::string_view text = content.substr(pos, end - pos);
    // The closing "END" has no colon, so it stops the loop here, as a blank or damaged line does.
    if (static_cast<int>(std::count(text.begin(), text.end(), ':')) < colonsNeeded) break;
    lines.push_back(PositionLine{std::string(text), platform::Atol(text), platform::Atol(AfterColon(text, 1)),
                                 platform::Atol(AfterColon(text, 2))});
    pos = end;
    // CR LF is taken as one line end; a lone CR or LF passes just one of these two tests.
    if (pos < content.size() && content[pos] == '\r') ++pos;
    if (pos < content.size() && content[pos] == '\n') ++pos;
  }
  return lines;
}

std::string FormatPositionLine(int instance, int left, int top) {
  return platform::FormatPrintf("%d:%d:%d:\r\n", instance, left, top);
}

// Each path calls `edit` exactly once, even when nothing can be written, because callers also set
// their own variables inside it.
bool EditPositionFile(const std::function<std::string(const std::string& content)>& edit) {
  // The name is appended directly, so g_DataFolder has to end with its separator.
  const std::string path = g_DataFolder + kPositionFileName;
  int fd = OpenPositionFile(path);
  if (fd < 0) {
    // A file this copy may read but not write: its lines still count, nothing is written.
    fd = platform::OpenRegularFile(path, O_RDONLY);
    std::string content;
    if (fd >= 0 && LockFile(fd, LOCK_SH)) content = ReadFromStart(fd);
    if (fd >= 0) close(fd);
    edit(content);
    return false;
  }
  bool written = false;
  if (LockFile(fd, LOCK_EX)) {
    // The arguments are evaluated before the call, so the old content is read and edited before
    // ReplaceContent truncates the file.
    written = ReplaceContent(fd, edit(ReadFromStart(fd)));
  } else {
    edit("");
  }
  close(fd);  // releases the lock
  return written;
}

platform::Point PlaceFirstWindow(const WindowMetrics& m) {
  const FirstPlacement first = ComputeFirstPlacement(m);
  g_ChartSpaceWidth = first.chartSpaceWidth;
  g_ChartSpaceHeight = first.chartSpaceHeight;
  g_InstanceNumber = 1;
  int left = first.left;
  int top = first.top;
  // With no other copy running, lines left in the file are stale, so the file starts again with
  // this copy's line alone.
  if (g_AnotherCopyRunning == 0) {
    EditPositionFile([&](const std::string&) { return FormatPositionLine(1, left, top) + "END\r\n"; });
  } else {
    EditPositionFile([&](const std::string& content) {
      const std::vector<PositionLine> lines = ParsePositionLines(content, 3);
      if (lines.empty()) {
        left = SaturatedSum(first.left, m.cascadeStep);
        top = SaturatedSum(first.top, m.cascadeStep);
      } else {
        // With "2:40:60:" as the last line and a step of 30, this copy becomes number 3 at (70,
        // 90).
        g_InstanceNumber = SaturatedSum(lines.back().instance, 1);
        left = SaturatedSum(lines.back().left, m.cascadeStep);
        top = SaturatedSum(lines.back().top, m.cascadeStep);
      }
      std::string out;
      // Number 1 means that there were no lines, or that the last one held a number below 1; the
      // old lines are then dropped.
      if (g_InstanceNumber >= 2) {
        for (const PositionLine& line : lines) out += line.text + "\r\n";
      }
      return out + FormatPositionLine(g_InstanceNumber, left, top) + "END\r\n";
    });
  }
  g_LastWindowLeft = left;
  g_LastWindowTop = top;
  return platform::Point{left, top};
}

void SaveWindowPosition() {
  EditPositionFile([](const std::string& content) {
    std::string out;
    // Two colons are enough here, so a line without its final colon is still carried over;
    // PlaceFirstWindow asks for three.
    for (const PositionLine& line : ParsePositionLines(content, 2)) {
      out += line.instance == g_InstanceNumber
                 ? FormatPositionLine(g_InstanceNumber, g_LastWindowLeft, g_LastWindowTop)
                 : line.text + "\r\n";
    }
    return out + "END\r\n";
  });
}
