#include "morvil/RangerTxt.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "morvil/BinaryFields.h"
#include "morvil/CountStore.h"
#include "morvil/LineText.h"
#include "morvil/rtl/Rtl.h"

namespace morvil {

namespace {

constexpr int kRangerChannels = 256;

// The instrument writes "PLEASE WAIT" into lines it was busy on; the values are around it.
std::string WithoutWait(std::string line) {
  const int at = Pos("PLEASE WAIT", line);
  if (at > 0) Delete(line, at, 11);
  return line;
}

void ReadCalibration(TSpectrum& s, std::string line) {
  line = Copy(line, 7, static_cast<int>(line.size()));
  const int slope = Pos("Slope", line);
  const int curvature = Pos("1/Curvature", line);
  if (slope == 0 || curvature < slope) return;
  double offset = 0.0, gain = 0.0, c = 0.0;
  if (!TryStrToFloat(TrimText(Copy(line, 1, slope - 1)), offset) ||
      !TryStrToFloat(TrimText(Copy(line, slope + 5, curvature - slope - 5)), gain))
    return;
  const bool curved = TryStrToFloat(TrimText(Copy(line, curvature + 11, static_cast<int>(line.size()))), c);
  s.EnergyCoefficients[0] = offset;
  s.EnergyCoefficients[1] = gain;
  // The file gives the radius of the curve; a straight line writes 0 there.
  s.EnergyCoefficients[2] = curved && c != 0.0 ? 1.0 / c : 0.0;
  s.CalibrationValid = gain > 0.0;
}

// The first record holding two count blocks (the next record's "FILE#" line lost or changed: its
// counts would go unread and the records after it be numbered down), or none before the next
// record's line (that line doubled), or a block before the first "FILE#" line; 0 when none.
int FirstUnsoundRecord(const std::shared_ptr<const std::string>& bytes) {
  KeyedLines file;
  file.bytes = bytes;
  int record = 0, blocks = 0;
  for (size_t at = 0; at < bytes->size(); at = file.NextLine(at)) {
    const std::string line = file.Line(at);
    if (line.find("FILE#") != std::string::npos) {
      if (record > 0 && blocks == 0) return record;
      ++record;
      blocks = 0;
    } else if (line.find("ADC COUNTS =") != std::string::npos && (record == 0 || ++blocks > 1)) {
      return std::max(record, 1);
    }
  }
  return 0;
}

}  // namespace

void ReadRangerTxt(TSpectrum& s) {
  ResetSpectrum(s);
  s.ParentFileType = "Quantrad Ranger TXT";
  try {
    // The record's own lines, split from the kept input when it is read: what the record lacks is
    // never taken from the next one, and the file is never held as lines whole.
    const std::shared_ptr<const KeyedLines> headers = KeptKeyedLines(s.InputPath, "Ranger headers", "FILE#");
    s.RecordCount = static_cast<int32_t>(headers->starts.size());
    if (s.RecordCount == 0) return;
    ClampRecordNumber(s);
    const std::shared_ptr<const int> unsound = KeptParse<int>(s.InputPath, "Ranger records", FirstUnsoundRecord);
    if (*unsound > 0 && s.RecordNumber >= *unsound)
      RefuseRecord("Record " + std::to_string(*unsound) +
                   " holds two count blocks or none: a \"FILE#\" line is lost, doubled or changed, and the records "
                   "from there on cannot be told apart");
    const size_t record = static_cast<size_t>(s.RecordNumber);
    const LineText kept = headers->Between(headers->starts[record - 1],
                                           record < headers->starts.size() ? headers->starts[record] : std::string::npos);
    const std::vector<std::string>& lines = kept.Lines();
    int at = 0;
    auto findInRecord = [&](std::string_view key, int from) { return FindLineWith(lines, key, from); };

    const int collect = findInRecord("COLLECT TIME", at + 1);
    if (collect >= 0) {
      s.TrueTime = StrToFloat(TrimText(Copy(WithoutWait(lines[collect]), 13, 24)));
      s.TrueTimeRead = 1;
      at = collect + 1;  // the line after it is not read
    }
    const int offset = findInRecord("Offset", at + 1);
    if (offset >= 0) {
      ReadCalibration(s, WithoutWait(lines[offset]));
      at = offset;
    }
    for (int k = 1; k <= kRangerChannels; ++k) s.Counts[k] = 0.0f;
    s.ChannelCount = kRangerChannels;
    const int counts = findInRecord("ADC COUNTS =", at + 1);
    // A record without its counts is no spectrum: 256 zeros would pass for one.
    if (counts < 0) RefuseRecord("Record " + std::to_string(s.RecordNumber) + " has no counts");
    // Groups of three numbers, each within one line; the middle one is the count.  A group across
    // a line end, or a number after the last group, is a count split in two or a line lost.
    NumberCursor cursor(lines, counts + 1);
    for (int k = 1; k <= kRangerChannels; ++k) {
      double group[3] = {};
      size_t line = 0;
      for (double& value : group) {
        value = cursor.NextRecordValue();
        if (&value == group) line = cursor.Line();
      }
      if (cursor.Line() != line) RefuseRecord("A count group of record " + std::to_string(s.RecordNumber) + " crosses a line");
      s.Counts[k] = static_cast<float>(group[1]);
    }
    EndRecordCounts(s, cursor, lines.size(), record == headers->starts.size());
    FinishSpectrumRead(s);
    s.ReadOk = s.TrueTimeRead && s.CalibrationValid && s.RecordCount > 0;
  } catch (const std::exception&) {
    FailRead(s, "Error reading an Quantrad Ranger TXT spectrum");
  }
  RefuseUnreadRecord(s);
}

}  // namespace morvil
