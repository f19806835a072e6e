// Smiths CSV exports: name-value header lines, a table of identified nuclides and a spectrum table
// whose columns (raw spectrum, background, scaled background) are the file's records.
#include <cstdint>
#include <string>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "load/SpectrumReader.h"
#include "platform/Text.h"
#include "readers/text/TextLogKit.h"

namespace {

constexpr int kLineLimit = 256;
constexpr int kProbeLines = 25;
// This bounds the lines read from the spectrum table, counting those that ReadColumn skips.
constexpr int kTableLines = 9000;
constexpr int kChannelLimit = 32900;
constexpr int kMaxColumns = 9;
constexpr double kBackgroundRealTime = 0.02;
constexpr double kNeutronWarnRate = 4.0;  // counts per second

using platform::StartsWith;

// The value of a header line: the text after its first comma, at most `width` characters.
std::string Value(const std::string& line, size_t width = 20) {
  // "Acquisition Live time,300.5" gives "300.5". A line without a comma gives an empty string,
  // which TextNumber turns into 0.
  const size_t comma = line.find(',');
  return comma == std::string::npos ? std::string() : line.substr(comma + 1, width);
}

// Only the plain text bytes a CSV export holds, and at least three line ends, in the first 100.
bool PlainStart(ReaderFrame& frame) {
  const std::string head = frame.ReadAt(0, 100);
  int lineFeeds = 0;
  for (const char ch : head) {
    const auto c = static_cast<unsigned char>(ch);
    // Zero bytes, the control codes 14 to 31 and everything from 126 up refuse the file; tab, line
    // feed and carriage return fall inside 1 to 13.
    if (!((c >= 1 && c <= 13) || (c >= 32 && c <= 125))) return false;
    if (c == '\n') ++lineFeeds;
  }
  return lineFeeds >= 3;
}

// The name and the first 100 bytes are tested before any line is read. After that, all four keys
// must begin some line among the first 25, in whatever order they come.
bool Claimed(const std::string& path, ReaderFrame& frame) {
  if (!PathNameEndsWith(path, "CSV") || !PlainStart(frame)) return false;
  static constexpr const char* kKeys[] = {"Acquisition Real time,", "Acquisition Live time,",
                                          "Calibration Coefficients,", "Name,Intensity,QFN,Library_line_energy,"};
  bool seen[4] = {};
  TextLines lines(frame);
  for (int n = 0; n < kProbeLines && lines.Next(kLineLimit); ++n) {
    for (int k = 0; k < 4; ++k) seen[k] = seen[k] || StartsWith(lines.Line(), kKeys[k]);
    if (seen[0] && seen[1] && seen[2] && seen[3]) return true;
  }
  return false;
}

// Scans the same opening lines as detection. A key that is absent adds nothing, so the caption may
// be the bare prefix.
int Info(ReaderFrame& frame) {
  std::string info = "Smith's CSV File: ";
  TextLines lines(frame);
  for (int n = 0; n < kProbeLines && lines.Next(kLineLimit); ++n) {
    if (StartsWith(lines.Line(), "Data Analysis Version,")) info += " Analysis Ver: " + Value(lines.Line(), 50);
    if (StartsWith(lines.Line(), "Instrument Serial No,")) info += "  Serial #: " + Value(lines.Line(), 50);
  }
  CopyBounded(g_ReadInstrumentInfo, info);
  return 1;
}

int Open(ReaderFrame& frame) {
  int records = 0;
  TextLines lines(frame);
  while (lines.Next(kLineLimit)) {
    frame.StepOpenProgress(lines.Tell());
    if (!StartsWith(lines.Line(), "Energy,Raw Spectrum")) continue;
    // The first data row tells how many spectra the table holds. At the end of the file Line() is
    // empty, which splits into one field and takes the return of 0 below.
    lines.Next(kLineLimit);
    const auto fields = CommaFields(TrimmedText(lines.Line()));
    if (fields.size() < 2) {
      frame.FinishOpenProgress();
      return 0;
    }
    records = 0;
    // Field 0 is the energy, so counting starts at 1 and stops at the first empty field. A row
    // "0.5,12,3,1.2" gives 3 records, and so does "0.5,12,3,1.2,".
    for (size_t f = 1; f < fields.size() && f <= kMaxColumns && !fields[f].empty(); ++f) ++records;
  }
  // Every record starts at position 0 because Read goes through the whole header each time and
  // tells records apart only by their column.
  for (int r = 1; r <= records; ++r) g_ScanRecordPositions.Set(r, 0);
  frame.FinishOpenProgress();
  return records;
}

// The nuclide table after its heading: names into the analysis text.  Returns false at the end
// of the file; otherwise Line() holds the line that ended the table, still to be examined.
bool ReadNuclides(TextLines& lines) {
  while (lines.Next(kLineLimit)) {
    std::string line = lines.Line();
    platform::TrimLeft(line);
    // The heading of the spectrum table usually ends up here. It stays in Line(), so the caller
    // must look at it before it calls Next again.
    if (StartsWith(line, "Energy")) return true;
    const size_t comma = line.find(',');
    // The comma must stand at index 3 or later: "K40,..." is kept, while blank lines and names of
    // one or two characters are passed over.
    if (comma == std::string::npos || comma < 3) continue;
    g_ReadAnalysisText += (g_ReadAnalysisText.empty() ? " Results found in file:  " : ",  ") + line.substr(0, comma);
  }
  return false;
}

// Column `column` of the spectrum table's lines into the channels; the number of channels taken.
int ReadColumn(TextLines& lines, int column) {
  int channels = 0;
  for (int n = 0; n < kTableLines && lines.Next(kLineLimit); ++n) {
    const auto fields = CommaFields(lines.Line());
    // A row that lacks the column is skipped without using up a channel, so the next good row
    // takes the channel it would have had.
    if (fields.size() < 2 || fields.size() <= static_cast<size_t>(column)) continue;
    const double value = TextNumber(fields[static_cast<size_t>(column)].substr(0, 20));
    SetReadChannel(channels < kChannelLimit ? channels : kChannelLimit - 1, value);
    if (channels < kChannelLimit) ++channels;
  }
  return channels;
}

// Makes one pass from the header to the spectrum table, with `record` choosing both the header
// values that apply and the column to read. Lines that match no key are ignored. A file without a
// spectrum table leaves channels at 0, and the read fails.
int Read(ReaderFrame& frame, int64_t position, int record) {
  ResetReadResult();
  int channels = 0;
  TextLines lines(frame, position);
  bool pending = false;  // the line that ended the nuclide table waits in Line()
  // The order of the test matters: while a line is pending, Next is not called, as it would
  // overwrite the table heading that ReadNuclides left behind.
  while (pending || lines.Next(kLineLimit)) {
    pending = false;
    // This refers to the reader's own line, so its text changes as soon as ReadNuclides or
    // ReadColumn reads on. Nothing below may use it after those calls.
    const std::string& line = lines.Line();
    if (StartsWith(line, "Acquisition Real time,")) {
      if (record == 1) g_ReadRealTime = TextNumber(Value(line));
    } else if (StartsWith(line, "Acquisition Live time,")) {
      // Taken for every record; for record 2 a background live time further down replaces it.
      g_ReadLiveTime = TextNumber(Value(line));
    } else if (StartsWith(line, "Background live time,")) {
      // Only the background spectrum uses this line. No real time is read for it from the file, so
      // it gets the fixed one.
      if (record == 2) {
        g_ReadLiveTime = TextNumber(Value(line));
        g_ReadRealTime = kBackgroundRealTime;
      }
    } else if (StartsWith(line, "Neutron counts,")) {
      if (record == 1) {
        g_ReadNeutronCounts = TextNumber(Value(line));
        // The neutron time is copied from the times read so far, the live time first and the real
        // time if that is not above 0.02. It therefore depends on the time lines standing before
        // this one in the file.
        if (g_ReadLiveTime > 0.02) {
          g_ReadNeutronTime = g_ReadLiveTime;
        } else if (g_ReadRealTime > 0.02) {
          g_ReadNeutronTime = g_ReadRealTime;
        }
      }
    } else if (StartsWith(line, "Date and Time,")) {
      const std::string stamp = line.substr(line.find(',') + 1);
      const size_t blank = stamp.find(' ');
      // "2010-03-04 12:30:00" splits at its blank into date and time. Without a blank the whole
      // stamp becomes the date and the time is empty.
      g_ReadStartDate = stamp.substr(0, blank);
      g_ReadStartTime = blank == std::string::npos ? std::string() : stamp.substr(blank + 1, 20);
    } else if (StartsWith(line, "Calibration Coefficients,")) {
      const auto fields = CommaFields(line);
      // The key and three coefficients are needed; with fewer the whole record is refused.
      if (fields.size() < 4) return 0;
      // Index 4 holds the offset, 3 the gain and 2 the x^2 term, so the file gives its x^2
      // coefficient first and its offset last.
      g_ReadCalibCoeffs[2] = TextNumber(fields[1]);
      g_ReadCalibCoeffs[3] = TextNumber(fields[2]);
      g_ReadCalibCoeffs[4] = TextNumber(fields[3]);
    } else if (StartsWith(line, "Name,Intensity,QFN,") && record == 1) {
      // Only record 1 collects the nuclides; for the others the table's rows run through this loop
      // unmatched. When the file ends inside the table, pending stays false and the next call of
      // Next ends the loop.
      pending = ReadNuclides(lines);
    } else if (StartsWith(line, "Energy,Raw Spectrum")) {
      // The record number is also the field index, as field 0 is the energy: record 2 reads the
      // background column.
      channels = ReadColumn(lines, record);
      break;
    }
  }
  static constexpr const char* kRemarks[] = {"Raw Spectrum:", "Background:", "Scaled Background:"};
  // Records from 4 on have no known column title and start with an empty remark.
  g_ReadRemark = record >= 1 && record <= 3 ? kRemarks[record - 1] : "";
  // The lead-in that ReadNuclides writes is already longer than 10 characters, so a single nuclide
  // is enough to add the list.
  if (g_ReadAnalysisText.size() > 10) g_ReadRemark += "  " + g_ReadAnalysisText;
  g_ReadNeutronAlarmLevel = kNeutronWarnRate;
  g_ReadChannelCount = SetReadChannelCount(channels);
  return channels > 0 ? 1 : 0;
}

}  // namespace

int SpectrumReader::ReadSmithsCsv(ShortReaderRequest request) {
  return RunTextReader(request.path, request.mode, request.position, request.record, {Claimed, Info, Open, Read},
                       {READER_DETECT, READER_INFO, READER_OPEN, READER_READ});
}
