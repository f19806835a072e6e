// What the readers of comma-separated exports and instrument text logs share: a line source that
// knows where each line began, one comma-field splitter, the number conversions the instruments'
// texts need, the bound on channel limits a file states, and the energy fits.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "load/ReaderTextHelpers.h"
#include "load/SpectrumReader.h"

// The calls of a text-log reader: detection, READER_INFO (null: the reader has none), the opens
// and the reads, which get the record number as well as its position.
struct TextReaderSteps {
  bool (*claimed)(const std::string& path, ReaderFrame& frame);
  int (*info)(ReaderFrame& frame);
  int (*open)(ReaderFrame& frame);
  int (*read)(ReaderFrame& frame, int64_t position, int record);
};
// Runs the step of `mode` when `modes` holds it: the opens of both spectra go to open, every
// other mode but detection and READER_INFO to read.
int RunTextReader(const std::string& path, int mode, int64_t position, int record, const TextReaderSteps& steps,
                  std::initializer_list<int> modes);

// The same for a reader of the full request form that answers detection, both opens and both
// reads.
int RunRecordTextReader(const ReaderRequest& request, const TextReaderSteps& steps);

// The lines of a reader's file from a position on, each read by the rules of text_fgets at the
// limit the caller gives.
class TextLines {
 public:
  explicit TextLines(ReaderFrame& frame, int64_t from = 0);
  // The next line into Line(); false at the end of the file.
  bool Next(int limit);
  const std::string& Line() const { return line_; }
  // Where the line Line() began, and where the next one begins.
  int64_t Start() const { return start_; }
  int64_t Tell() const { return source_->Tell(); }

 private:
  bool positioned_;
  std::unique_ptr<BufferedLineSource> source_;
  std::vector<char> buffer_;
  std::string line_;
  int64_t start_ = 0;
};

// The comma-separated fields of `line`: field 1 is element 0.  A line without a comma is one
// field; a comma at the end gives an empty last field.
std::vector<std::string_view> CommaFields(std::string_view line);

// The C conversions the files were written for: leading blanks skipped, the number ends at the
// first character that cannot continue it, no number gives 0.
double TextNumber(std::string_view text);
long TextWhole(std::string_view text);

// `text` without the bytes TrimSpaces removes at both ends.
std::string TrimmedText(std::string_view text);
// `text` upper-cased (a to z only).
std::string UpperText(std::string_view text);

// A channel count or limit a file states, kept to what the read counts hold: 0 for a negative or
// non-finite value, at most kReadChannelCapacity.
int BoundChannelLimit(double stated);

// The file's modification time as the start date and time (one rule with the plain text
// spectra, which define it).
void StampModificationTime(const std::string& path);

// The energy calibration a reader fits from (channel, energy) pairs: x^2, gain and offset into
// g_ReadCalibCoeffs, the x^3 and x^4 terms at 0.  With `heldOffset` the offset is not fitted but
// kept at *heldOffset.  False, with the coefficients untouched, when the fit fails.  A point that is
// not finite or lies beyond kLargestFileValue leaves the gain NaN, so the load refuses the record.
bool FitReadCalibration(const double* channels, const double* energies, int n, const double* heldOffset = nullptr);
