// Run-time helpers of the conversion library: the string, number, date and file operations its
// readers and writers are written against.  Strings are bytes; positions in Pos, Copy and Delete
// count from 1.  Numbers and dates use fixed settings whatever the user's locale: decimal point
// '.', date separator '/', short date "M/d/yyyy", long time "hh:nn:ss" (24 hours), English month
// names.  A date-time is a count of days (with fraction) from 30 December 1899, local time.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/FinalName.h"

namespace morvil {

// The library's own error: raised where an operation cannot give a meaningful result (a division
// by zero, a number that does not convert, a file that cannot be written).  Never leaves an export.
class MorvilError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A save a writer refuses for a reason the caller is told: "Could not save to file P: <reason>".
class SaveRefused : public MorvilError {
 public:
  using MorvilError::MorvilError;
};

// Strings.
int Pos(std::string_view sub, std::string_view s);  // 1-based; 0 when absent
std::string Copy(std::string_view s, int index, int count);
void Delete(std::string& s, int index, int count);
std::string UpperCase(std::string_view s);  // a to z only
std::string TrimText(std::string_view s);
// Every control character (below ' ', and DEL) replaced by a blank: for values that must stay
// on one line of a job or spectrum file.
std::string OneLine(std::string_view s);

// Numbers.  The strict forms take the whole text, blanks around it allowed.
bool TryStrToInt(std::string_view text, int& value);
bool TryStrToFloat(std::string_view text, double& value);
int StrToInt(std::string_view text);        // MorvilError when not a number
double StrToFloat(std::string_view text);   // MorvilError when not a number
// A text that is a number naming NaN or an infinity, or of a magnitude above the bound the
// program's readers keep too (platform::kLargestFileValue).
bool IsUnboundedNumber(std::string_view text);
// For a count or calibration term: MorvilError when `text` is such a number, and the read is
// marked refused, so that the dispatch tries no other reader on the file.
void RefuseUnboundedNumber(std::string_view text);
// TryStrToFloat for a count or calibration term, with RefuseUnboundedNumber's refusal.
bool TryCountOrTerm(std::string_view text, double& value);
bool ReadRefused();
void ClearReadRefused();
// Marks the read refused: the record is the file's and cannot be read, so no other reader of the
// dispatch may give the file as this record.
void RefuseRead();
int StrToIntDef(std::string_view text, int fallback);
// Shortest form at 15 significant digits: "2.5", "100", "1.5E-7" (exponent form outside 1e-5 to
// 1e15).
std::string FloatToStr(double value);
// Fixed notation with `decimals` digits after the point.
std::string FormatFixed(double value, int decimals);
// Rounded to the nearest integer, halves to even.
int64_t RoundEven(double value);

// Dates.
double EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                      int millisecond = 0);
bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                       double& value);
void DecodeDateTime(double value, int& year, int& month, int& day, int& hour, int& minute, int& second,
                    int& millisecond);
double NowDateTime();
// "M/d/yyyy" with an optional time "h:n[:s[.fff]]" and AM/PM; two-digit years 00-49 are in the
// 2000s, 50-99 in the 1900s.
bool TryStrToDateTime(std::string_view text, double& value);
// "M/d/yyyy hh:nn:ss": the date and always the time, midnight too.
std::string DateTimeToStr(double value);
// The patterns the readers and writers use: d dd mmm mm m yy yyyy h hh n nn s ss, "mm" or "m"
// right after an hour meaning minutes, and "quoted" literal text.
std::string FormatDateTime(std::string_view pattern, double value);

// Files and paths; either separator.
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
std::string ExtractFileName(std::string_view path);
std::string ExtractFilePath(std::string_view path);  // with its trailing separator
std::string ExtractFileExt(std::string_view path);   // with its dot; "" when none
std::string ChangeFileExt(std::string_view path, std::string_view extension);
// The modification time of a file as a date-time; false when the file cannot be examined.
bool FileDateTime(const std::string& path, double& value);
bool SetFileDateTimeFrom(const std::string& path, const std::string& source);
// Reads a file whole, as the platform opens a file it is named: nothing but a regular file, and
// never a wait on a FIFO.
bool ReadWholeFile(const std::string& path, std::string& bytes);
// Writes a file of the library's own work folder in place: a symbolic link, a FIFO or anything
// else but a regular file at its name is refused, never followed or waited on.  `keep` leaves the
// old bytes in the file until the new ones are written over them (it is cut to length after).
bool WriteOwnFile(const std::string& path, std::string_view bytes, bool keep = false);
// Reads the output a writer adds records to, from the descriptor of the final-name open (another
// user's link at the name is refused, as are a FIFO and a read-only file): false, `bytes` empty,
// when nothing is at the name yet.  The file is read under the lock that the program's appends and
// rewrites take (flock), held until the save of `path` that follows has replaced that very file
// (the name must still hold it) or ForgetExistingOutput: no record another writer adds meanwhile
// is lost.  What an append killed half way left at the end is not read.  SaveRefused, with the
// reason, when it cannot be read.
bool ReadExistingOutput(const std::string& path, std::string& bytes);
// The device and inode of a file a save put in place.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
};
// Takes the lock on the output at `path` as ReadExistingOutput does, without reading it, for a save
// of bytes kept since this job wrote the file `written`: true while the name still holds that file
// (the save that follows then replaces it under the lock), false when another writer changed it
// meanwhile (the kept bytes would lose what it added).
bool HoldExistingOutput(const std::string& path, const FileIdentity& written);
// Drops what ReadExistingOutput found, and its lock, before and after a writer runs.
void ForgetExistingOutput();
// How often a file was read whole (a test's look at how often a job reads its input): each whole
// read of a file called `name`, in any folder (a repaired copy has the input's name), adds one to
// `reads`.
struct WholeFileReads {
  std::string name;
  int reads = 0;
};
extern WholeFileReads g_WholeFileReads;
void CountWholeFileRead(const std::string& path);
// The folder of the running program, with a trailing '/'.
std::string ProgramFolder();

}  // namespace morvil

namespace morvil {

// Writes `bytes` to a staged file beside `path` and renames it over `path` once complete, so a
// failed write leaves the old file (the final-name rules of platform/FinalName.h).  Refuses
// (MorvilError) a target that is `source` itself.
FileIdentity SaveFileReplacing(const std::string& path, const std::string& bytes, const std::string& source);

// The same save written piece by piece, so that a long output need not be held whole in memory:
// nothing is at `path` until Commit, and one dropped uncommitted leaves the old file as it was.
class StagedSave {
 public:
  // Opens the staged file beside `path`; MorvilError when it cannot, or when `path` is `source`.
  StagedSave(const std::string& path, const std::string& source);
  ~StagedSave();
  StagedSave(const StagedSave&) = delete;
  StagedSave& operator=(const StagedSave&) = delete;
  // MorvilError when a write fails: what was appended is then no longer whole.
  void Append(std::string_view bytes);
  // Puts the staged file at `path` and returns which file it is; MorvilError when it cannot.
  FileIdentity Commit();

 private:
  std::string path_;
  platform::OutputTarget target_;
  std::string staged_;
  int fd_ = -1;
  int lockFd_ = -1;  // the output read to add to (ReadExistingOutput), locked until the commit
};

// Writes all of `bytes` to the open descriptor `fd`; false when a write fails first.
bool WriteAllBytes(int fd, std::string_view bytes);

}  // namespace morvil
