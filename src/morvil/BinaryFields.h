// What the binary readers and writers of the conversion library share: a loaded file read field
// by field where a field past the end reads as zero, and counts fitted into integer words.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "morvil/Spectrum.h"
#include "morvil/rtl/Rtl.h"
#include "platform/ByteFields.h"

namespace morvil {

// Little-endian fields of bytes held in memory.  Any byte outside them reads as 0, so a short
// or damaged file gives zeros where its fields are missing, never a read past its end.
class ZeroFields {
 public:
  explicit ZeroFields(std::string_view bytes) : bytes_(bytes), fields_(bytes) {}

  int64_t Size() const { return static_cast<int64_t>(bytes_.size()); }
  std::string_view All() const { return bytes_; }

  template <platform::ByteFieldType T>
  T Le(int64_t offset) const {
    T value{};
    fields_.ReadLE(offset, value);
    return value;
  }
  // `width` bytes from `offset`; a byte outside the file reads as NUL.
  std::string Bytes(int64_t offset, int64_t width) const;
  // The bytes from `offset` up to the first NUL within `width` bytes.
  std::string Text(int64_t offset, int64_t width) const;

 private:
  std::string_view bytes_;
  platform::ByteFields fields_;
};

// The whole input file; MorvilError when it cannot be read.
std::string LoadInputFile(const std::string& path);

// While one lives (a job reading record after record of one file), the input files that
// LoadSharedInput loads (the file and its repaired copy, if it has one) are kept and handed out
// again, without a copy, as long as their size and time are unchanged; without one every call
// loads the file.
class KeptInputFile {
 public:
  KeptInputFile();
  ~KeptInputFile();
  KeptInputFile(const KeptInputFile&) = delete;
  KeptInputFile& operator=(const KeptInputFile&) = delete;
};
// The whole input file, kept or loaded now; MorvilError when it cannot be read.
std::shared_ptr<const std::string> LoadSharedInput(const std::string& path);
// The same, nullptr when the file cannot be read: for a reader that leaves such a file to others.
std::shared_ptr<const std::string> LoadSharedInputOrNothing(const std::string& path);
// What `maker` made of a kept file (its cleaned text, where its records lie) is kept beside it and
// dropped with it, so that the next record's read finds it ready.  KeptReading gives nullptr when
// `bytes` is not a kept file or nothing of `maker`'s is kept; KeepReading does nothing then.
std::shared_ptr<void> KeptReading(const std::shared_ptr<const std::string>& bytes, const char* maker);
void KeepReading(const std::shared_ptr<const std::string>& bytes, const char* maker, std::shared_ptr<void> reading);
// A reader that tried a file before the one that reads it may have kept the whole file as lines:
// ForgetKeptReadingUse starts a reader's turn, and DropUnusedKeptReadings, once a reader has read
// the record, drops every reading it did not ask for or keep since, so that a job holds only what
// the file's own reader needs for its next record.
void ForgetKeptReadingUse();
void DropUnusedKeptReadings();
// What `make` makes of the whole input file at `path` (its lines, where its records start), made
// once for every record a job reads and handed out again; made afresh when no job keeps the file.
// MorvilError when the file cannot be read.
template <class T, class Make>
std::shared_ptr<const T> KeptParse(const std::string& path, const char* maker, Make make) {
  const std::shared_ptr<const std::string> loaded = LoadSharedInput(path);
  if (std::shared_ptr<void> kept = KeptReading(loaded, maker)) return std::static_pointer_cast<const T>(kept);
  std::shared_ptr<T> made = std::make_shared<T>(make(loaded));
  KeepReading(loaded, maker, made);
  return made;
}

// Refuses (FailRead) a stated channel count that Counts cannot hold.
bool ChannelCountFits(TSpectrum& s, int64_t channels);

// A count rounded (halves to even) and held within [lowest, highest].  A count outside the range
// (or not a number) is counted in `clamped`.
int64_t FitCount(double count, int64_t lowest, int64_t highest, int& clamped);
// The writer's warning for `clamped` counts that did not fit the file's words.
void WarnClampedCounts(TSpectrum& s, int clamped, int64_t lowest, int64_t highest);

// Saves a writer's bytes at OutputPath in one step, never over the file being converted.
FileIdentity SaveWrittenFile(const TSpectrum& s, const std::string& bytes);

// While one lives (a job writing every record into one file), a writer that extends its output
// saves it once, as always (so an output that cannot be saved fails at once), and then keeps it
// in memory; it is saved again when the collection ends or another output path is written.  A
// job writing every record of a long file would otherwise read and write the whole output again
// for each record.
class KeptOutputFile {
 public:
  KeptOutputFile();
  // Saves what is kept, if it was not saved; a failure is lost here, so call Finish first.
  ~KeptOutputFile();
  KeptOutputFile(const KeptOutputFile&) = delete;
  KeptOutputFile& operator=(const KeptOutputFile&) = delete;
  // Saves what is kept; "" when all went well, else the path that could not be saved and why
  // ("P: <reason>", as CouldNotSaveText words it after "Could not save to file ").
  std::string Finish();
};
// The kept output at `path`, nullptr when there is none; a file kept at another path is saved
// first (MorvilError when it cannot be).
const std::string* KeptOutput(const std::string& path);
// Takes the kept output out for the record being written: the writer gives it back through
// SaveOutput.  Nothing may fail between the two, or the records kept are lost.
std::string TakeKeptOutput();
// The writer's whole output: kept again when it was taken (`fromKept`); otherwise saved now
// (SaveWrittenFile), and kept while a collection lives.
void SaveOutput(const TSpectrum& s, std::string bytes, bool fromKept);

}  // namespace morvil
