// RSL PS text data files of a NaI system: each record is a "Chan [ KEV] ... Total LT = ..."
// header and one "channel [energy] count" line per channel.  The energies give the calibration,
// the file's modification time the start.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "load/SpectrumReader.h"
#include "platform/Text.h"
#include "readers/text/TextLogKit.h"

namespace {

constexpr int kHeaderLimit = 100;
constexpr int kChannelLineLimit = 255;
constexpr int kChannelLimit = 32901;
constexpr int kFitPoints = 500;
constexpr double kHeldOffset = 1.0;  // keV: these systems' energies start there

using platform::Contains;
using platform::StartsWith;

// The live-time key, in either of the spellings the exports use; -1 when there is none.
int TimeKey(std::string_view line) {
  const int total = FindText(line, "Total LT =", 1);
  return total >= 0 ? total : FindText(line, "Tota LT =", 1);
}

bool Claimed(const std::string&, ReaderFrame& frame) {
  TextLines lines(frame);
  if (!lines.Next(kHeaderLimit)) return false;
  const std::string& line = lines.Line();
  const int kev = FindText(line, "[ KEV]", 0);
  return StartsWith(line, "Chan") && kev >= 5 && kev <= 10 && TimeKey(line) > 0;
}

bool EndsRecords(const std::string& line) { return line.empty() || !Contains(line, "[") || !Contains(line, "]"); }

int Open(ReaderFrame& frame) {
  CopyBounded(g_ReadInstrumentInfo, "RSL PS Text Data File.");
  g_ReadDevicePath = "RSL/SP/NAI";
  int records = 0;
  TextLines lines(frame);
  while (lines.Next(kHeaderLimit) && !EndsRecords(lines.Line())) {
    const std::string& line = lines.Line();
    if (!Contains(line, "Chan") || !Contains(line, "KEV]") || !Contains(line, "Tota")) continue;
    if (records >= kMaxRecordCount) {  // the loader keeps no more
      NoteReadTruncated();
      break;
    }
    g_ScanRecordPositions.Set(++records, lines.Start());
  }
  return records;
}

// The header's remark, live and real time.
void ReadHeader(const std::string& line) {
  const int tota = FindText(line, "Tota", 0);
  const size_t bracket = line.find(']');
  if (tota >= 0 && bracket != std::string::npos && bracket < static_cast<size_t>(tota)) {
    g_ReadRemark = TrimmedText(std::string_view(line).substr(bracket + 1, tota - bracket - 1));
  }
  if (tota < 0) return;
  const std::string upper = UpperText(line);
  double unit = 1.0;
  if (FindText(upper, "HOUR", tota) >= 0) unit = 3600.0;
  if (FindText(upper, "MIN", tota) >= 0) unit = 60.0;
  const size_t equals = line.find('=', tota);
  if (equals != std::string::npos) g_ReadLiveTime = TextNumber(std::string_view(line).substr(equals + 1, 20)) * unit;
  g_ReadRealTime = 0.02;
}

// Gain and x^2 are kept only inside what a NaI system can show.
void FitChannelEnergies(const std::vector<double>& energies) {
  const int n = std::min(static_cast<int>(energies.size()) - 1, kFitPoints);
  if (n < 1) return;
  std::vector<double> channels(static_cast<size_t>(n));
  for (int c = 0; c < n; ++c) channels[static_cast<size_t>(c)] = c;
  if (!FitReadCalibration(channels.data(), energies.data(), n, &kHeldOffset)) return;
  if (g_ReadCalibCoeffs[2] < 1e-9 || g_ReadCalibCoeffs[2] > 0.01) g_ReadCalibCoeffs[2] = 0.0;
  if (g_ReadCalibCoeffs[3] < 0.01 || g_ReadCalibCoeffs[3] > 100.0) g_ReadCalibCoeffs[3] = 0.0;
}

int Read(ReaderFrame& frame, int64_t position, int record) {
  ResetReadResult();
  g_ReadChannelCount = 0;
  TextLines lines(frame, position);
  if (!lines.Next(kHeaderLimit)) return 0;
  ReadHeader(lines.Line());
  std::vector<double> energies;
  int channels = 0;
  while (channels < kChannelLimit && lines.Next(kChannelLineLimit)) {
    const std::string& line = lines.Line();
    if (EndsRecords(line) || StartsWith(line, "Chan")) break;
    const size_t open = line.find('[');
    const size_t close = line.find(']');
    energies.push_back(open < close ? TextNumber(std::string_view(line).substr(open + 1, close - open - 1)) : 0.0);
    SetReadChannel(channels++, TextNumber(std::string_view(line).substr(close + 1, 30)));
  }
  if (channels == 0) return 0;
  g_ReadChannelCount = SetReadChannelCount(channels);
  FitChannelEnergies(energies);
  return record;
}

}  // namespace

int SpectrumReader::ReadRslPsText(ReaderRequest request) {
  const int result = RunRecordTextReader(request, {Claimed, nullptr, Open, Read});
  const bool read = request.mode == READER_READ || request.mode == READER_READ_SECOND;
  // The exports carry no date: the file's own time stands in.
  if (read && result > 0) StampModificationTime(request.path);
  return result;
}
