// RadAssist text exports: the spectra of four virtual detectors VD1 to VD4 side by side in one
// comma-separated channel table, with device data, times in microseconds and each detector's
// isotope results.  Record k is detector VDk.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "load/SpectrumReader.h"
#include "platform/Text.h"
#include "readers/text/TextLogKit.h"

namespace {

constexpr int kLineLimit = 300;
constexpr int kHeaderWindow = 100;   // lines after the marker the table heading must come within
constexpr size_t kEntryLimit = 29;   // characters of one isotope entry
constexpr size_t kListLimit = 49;    // entries of one list
constexpr int kChannelLimit = 33000;
constexpr int kDetectors = 4;
constexpr double kMicroseconds = 1e6;
constexpr char kTableHeading[] = "LinChannel, keV, VD1, VD2, VD3, VD4";

using platform::StartsWith;

bool Claimed(const std::string&, ReaderFrame& frame) {
  TextLines lines(frame);
  if (!lines.Next(kLineLimit)) return false;
  if (!StartsWith(lines.Line(), "RadAssist,") && !(lines.Next(kLineLimit) && StartsWith(lines.Line(), "RadAssist,"))) {
    return false;
  }
  for (int n = 0; n < kHeaderWindow && lines.Next(kLineLimit); ++n) {
    if (StartsWith(lines.Line(), kTableHeading)) return true;
  }
  return false;
}

// Reads the isotope block after an "IsoCount,," line and adds its entries to `list` (a repeat
// only when `repeats`); returns the lines read.
int ReadIsotopeBlock(TextLines& lines, const std::string& countLine, std::vector<std::string>& list, bool repeats) {
  const long stated = countLine.size() > 10 ? TextWhole(std::string_view(countLine).substr(10, 5)) : 0;
  int read = 0;
  for (long n = 0; n <= stated && lines.Next(kLineLimit); ++n, ++read) {
    if (!StartsWith(lines.Line(), "[")) continue;
    const auto fields = CommaFields(lines.Line());
    if (fields.size() < 4) continue;
    const std::string entry = (TrimmedText(fields[2]) + "-" + TrimmedText(fields[3])).substr(0, kEntryLimit);
    if (list.size() >= kListLimit) continue;
    if (repeats || std::find(list.begin(), list.end(), entry) == list.end()) list.push_back(entry);
  }
  return read;
}

// Up to 15 characters after the first comma at or after `from`, up to a further comma, trimmed.
std::string DeviceText(const std::string& line, size_t from) {
  const size_t comma = line.find(',', from);
  if (comma == std::string::npos) return {};
  std::string text = line.substr(comma + 1, 15);
  return TrimmedText(text.substr(0, text.find(',')));
}

std::string Joined(const std::vector<std::string>& list, const std::string& separator) {
  std::string out;
  for (const std::string& entry : list) out += (out.empty() ? "" : separator) + entry;
  return out;
}

int Open(ReaderFrame& frame) {
  ResetReadResult();
  std::string info = "RadAssist File.";
  g_ReadDevicePath = "RADASSIST/TEXT/";
  std::vector<std::string> list;
  bool found = false;
  TextLines lines(frame);
  // The heading may come as late as the probe allows: a second marker line and 100 more.
  for (int count = 0; !found && count < kHeaderWindow + 2 && lines.Next(kLineLimit); ++count) {
    const std::string line = lines.Line();
    if (StartsWith(line, "Device Type,")) info = "Device: " + DeviceText(line, 12);
    if (StartsWith(line, "Device Serial,")) info += "    Serial: " + DeviceText(line, 14) + "    ";
    if (StartsWith(line, "IsoCount,,")) count += ReadIsotopeBlock(lines, line, list, false);
    found = StartsWith(line, kTableHeading);
  }
  CopyBounded(g_ReadInstrumentInfo, info);
  if (!found) return 0;
  if (!list.empty()) g_ReadAnalysisText = Joined(list, "\r\n");
  for (int r = 1; r <= kDetectors; ++r) g_ScanRecordPositions.Set(r, 0);
  return kDetectors;
}

// Field `field` (1-based) of `line` when the line holds the comma before it.
bool Field(const std::string& line, int field, std::string& text) {
  const auto fields = CommaFields(line);
  if (static_cast<int>(fields.size()) < field) return false;
  text = std::string(fields[static_cast<size_t>(field - 1)]);
  return true;
}

int ReadTable(TextLines& lines, int detector) {
  int channels = 0;
  double firstEnergy = 0.0;
  while (channels < kChannelLimit && lines.Next(kLineLimit)) {
    const auto fields = CommaFields(lines.Line());
    if (static_cast<int>(fields.size()) < detector + 2) break;
    const double energy = TextNumber(fields[1]);
    SetReadChannel(channels, channels == 0 ? 0.0 : TextNumber(fields[static_cast<size_t>(detector + 1)]));
    if (channels == 0) {
      firstEnergy = energy;
      g_ReadCalibCoeffs[4] = energy;
    } else if (channels == 1) {
      g_ReadCalibCoeffs[3] = energy - firstEnergy;
    }
    ++channels;
  }
  return channels;
}

int Read(ReaderFrame& frame, int64_t, int detector) {
  ResetReadResult();
  bool ownSection = false;
  std::vector<std::string> list;
  int channels = 0;
  TextLines lines(frame);
  while (lines.Next(kLineLimit)) {
    const std::string line = lines.Line();
    std::string text;
    if (StartsWith(line, "Spect.An.,Result,VD,")) {
      ownSection = line.size() > 20 && line[20] == static_cast<char>('0' + detector);
    } else if (StartsWith(line, "IsoCount,,")) {
      if (ownSection) ReadIsotopeBlock(lines, line, list, true);
    } else if (StartsWith(line, "Start Time,")) {
      const auto fields = CommaFields(line);
      if (fields.size() >= 5) {
        g_ReadStartDate = TrimmedText(fields[3]);
        g_ReadStartTime = TrimmedText(fields[4].substr(0, 15));
      }
    } else if (StartsWith(line, "LiveTime,")) {
      if (Field(line, detector + 2, text)) g_ReadLiveTime = TextNumber(text) / kMicroseconds;
    } else if (StartsWith(line, "AcqTime,")) {
      if (Field(line, detector + 2, text)) g_ReadRealTime = TextNumber(text) / kMicroseconds;
    } else if (StartsWith(line, kTableHeading)) {
      g_ReadRemark = "VD" + std::to_string(detector);
      channels = ReadTable(lines, detector);
    }
  }
  if (!list.empty()) g_ReadRemark += ":   Results from File:  " + Joined(list, "; ");
  g_ReadChannelCount = SetReadChannelCount(channels);
  return channels > 0 ? 1 : 0;
}

}  // namespace

int SpectrumReader::ReadRadAssistText(ReaderRequest request) {
  return RunRecordTextReader(request, {Claimed, nullptr, Open, Read});
}
