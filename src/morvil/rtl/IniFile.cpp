#include "morvil/rtl/IniFile.h"

#include <fcntl.h>
#include <unistd.h>

#include "morvil/rtl/Rtl.h"
#include "platform/FinalName.h"
#include "platform/Text.h"

namespace morvil {

namespace {

bool IsSectionHead(const std::string& line, std::string* name) {
  const std::string t = TrimText(line);
  if (t.size() < 2 || t.front() != '[') return false;
  const size_t close = t.find(']');
  if (close == std::string::npos) return false;
  if (name) *name = TrimText(t.substr(1, close - 1));
  return true;
}

}  // namespace

std::vector<std::string> SplitLines(const std::string& bytes) {
  // Every line end is counted first, so that the list of a file of many short lines is allocated
  // once, at its size: grown step by step it would take twice as much at its last step.
  size_t ends = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' || bytes[i] == '\n') {
      ++ends;
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    }
  }
  std::vector<std::string> lines;
  lines.reserve(ends + 1);
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.emplace_back(bytes, start, i - start);
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < bytes.size()) lines.emplace_back(bytes, start, bytes.size() - start);
  return lines;
}

std::vector<std::string> ReadTextLines(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) throw MorvilError("Cannot open file " + path);
  return SplitLines(bytes);
}

IniFile::IniFile(std::string path) : path_(std::move(path)) { Load(); }

IniFile::IniFile(int fd) : fd_(fd) { Load(); }

void IniFile::Load() {
  std::string bytes;
  lines_.clear();
  const bool read = fd_ >= 0 ? lseek(fd_, 0, SEEK_SET) == 0 && platform::ReadOpenFile(fd_, bytes) : ReadWholeFile(path_, bytes);
  if (read) lines_ = SplitLines(bytes);
}

bool IniFile::Save() const {
  std::string bytes;
  for (const std::string& line : lines_) bytes += line + "\r\n";
  // Written over the old bytes and then cut to length, never emptied first: a file truncated to
  // nothing is written out to disk as soon as it is closed (ext4 and others guard replaced
  // contents so), and deleting it afterwards waits for the freed blocks, several milliseconds
  // on each conversion.  The job file only grows while a job answers, so the cut rarely frees.
  if (fd_ < 0) return WriteOwnFile(path_, bytes, true);
  return lseek(fd_, 0, SEEK_SET) == 0 && WriteAllBytes(fd_, bytes) && ftruncate(fd_, static_cast<off_t>(bytes.size())) == 0;
}

int IniFile::FindSection(const std::string& section) const {
  std::string name;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (IsSectionHead(lines_[i], &name) && platform::EqualsNoCase(name, section)) return static_cast<int>(i);
  }
  return -1;
}

int IniFile::SectionEnd(int head) const {
  size_t i = static_cast<size_t>(head) + 1;
  while (i < lines_.size() && !IsSectionHead(lines_[i], nullptr)) ++i;
  return static_cast<int>(i);
}

int IniFile::FindKey(int head, const std::string& key) const {
  const int end = SectionEnd(head);
  for (int i = head + 1; i < end; ++i) {
    const std::string& line = lines_[i];
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    if (platform::EqualsNoCase(TrimText(line.substr(0, eq)), TrimText(key))) return i;
  }
  return -1;
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& fallback) const {
  const int head = FindSection(section);
  if (head < 0) return fallback;
  const int line = FindKey(head, key);
  if (line < 0) return fallback;
  const std::string& text = lines_[line];
  std::string value = TrimText(text.substr(text.find('=') + 1));
  if (value.size() >= 2 && ((value.front() == '"' && value.back() == '"') ||
                            (value.front() == '\'' && value.back() == '\'')))
    value = value.substr(1, value.size() - 2);
  return value;
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int fallback) const {
  return StrToIntDef(ReadString(section, key, ""), fallback);
}

void IniFile::Put(const std::string& section, const std::string& key, const std::string& value) {
  const std::string entry = OneLine(key) + "=" + OneLine(value);
  const int head = FindSection(section);
  if (head < 0) {
    lines_.push_back("[" + OneLine(section) + "]");
    lines_.push_back(entry);
    return;
  }
  const int line = FindKey(head, key);
  if (line >= 0) {
    lines_[line] = entry;
    return;
  }
  // After the section's last non-blank line, so a blank line before the next section stays.
  int at = SectionEnd(head);
  while (at > head + 1 && TrimText(lines_[at - 1]).empty()) --at;
  lines_.insert(lines_.begin() + at, entry);
}

bool IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  Load();
  Put(section, key, value);
  return Save();
}

bool IniFile::WriteStrings(const std::string& section,
                           const std::vector<std::pair<std::string, std::string>>& entries) {
  Load();
  for (const auto& [key, value] : entries) Put(section, key, value);
  return Save();
}

bool IniFile::EraseSection(const std::string& section) {
  Load();
  const int head = FindSection(section);
  if (head < 0) return true;
  lines_.erase(lines_.begin() + head, lines_.begin() + SectionEnd(head));
  return Save();
}

}  // namespace morvil
