// The job file's INI access.  Sections and keys are found ignoring case; values are trimmed and
// lose one pair of surrounding quotes.  Every write rewrites the whole file at once (CR LF line
// ends): an existing key keeps its line, a new key goes to the end of its section, a new section
// to the end of the file with no blank line before it.  Files with LF, CR LF or CR are read.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace morvil {

class IniFile {
 public:
  explicit IniFile(std::string path);
  // The INI file open (read and write) at `fd`, which stays the caller's to close: read and written
  // through it alone, never by a name.
  explicit IniFile(int fd);

  std::string ReadString(const std::string& section, const std::string& key, const std::string& fallback) const;
  int ReadInteger(const std::string& section, const std::string& key, int fallback) const;
  // False when the file could not be written.  Line breaks in `value` become blanks.
  bool WriteString(const std::string& section, const std::string& key, const std::string& value);
  // Several keys of one section, in order, written to the file once.
  bool WriteStrings(const std::string& section, const std::vector<std::pair<std::string, std::string>>& entries);
  bool EraseSection(const std::string& section);

 private:
  void Load();
  bool Save() const;
  // Sets one key in the lines held, without touching the file.
  void Put(const std::string& section, const std::string& key, const std::string& value);
  // The line of the section head, or -1; the line after its last line.
  int FindSection(const std::string& section) const;
  int SectionEnd(int head) const;
  int FindKey(int head, const std::string& key) const;

  std::string path_;
  int fd_ = -1;
  std::vector<std::string> lines_;
};

// Splits bytes into lines ended by LF, CR LF or CR; a last line without an end counts.
std::vector<std::string> SplitLines(const std::string& bytes);
// A whole file's lines; MorvilError when it cannot be read.
std::vector<std::string> ReadTextLines(const std::string& path);

}  // namespace morvil
