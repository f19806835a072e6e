// Bacchus files: a header block framed by "::BEGINHEADER::" and "::ENDHEADER::" with neutron and
// gamma leakage values, then energy and count pairs.  Small counts are scaled up by powers of ten.
#include <cstdint>
#include <string>

#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "platform/Text.h"
#include "readers/text/TextLogKit.h"
#include "stores/LoadStores.h"

namespace {

constexpr int kProbeLimit = 100;
constexpr int kLineLimit = 256;
constexpr int kProbeLines = 4;
constexpr int kOrderedFromLine = 12;  // energies must not fall from this data line on
constexpr int kMaxScaleSteps = 6;
constexpr double kScaleBelow = 100.0;

using platform::StartsWith;

bool Claimed(const std::string&, ReaderFrame& frame) {
  bool begin = false, bacchus = false;
  TextLines lines(frame);
  for (int n = 0; n < kProbeLines && lines.Next(kProbeLimit); ++n) {
    begin = begin || StartsWith(lines.Line(), "::BEGINHEADER::");
    bacchus = bacchus || StartsWith(lines.Line(), "[Bacchus");
  }
  return begin && bacchus;
}

int Open(ReaderFrame& frame) {
  ResetReadResult();
  CopyBounded(g_ReadInstrumentInfo, "Bacchus File.");
  g_ReadDevicePath.clear();
  TextLines lines(frame);
  while (lines.Next(kLineLimit)) {
    if (!StartsWith(UpperText(lines.Line()), "[BACCHUS") || !lines.Next(kLineLimit)) continue;
    std::string text = TrimmedText(lines.Line());
    if (StartsWith(text, "<<<")) text.erase(0, 3);
    const size_t end = text.find(">>>");
    if (end != std::string::npos) text.erase(end);
    text = TrimmedText(text);
    g_ReadRemark = text.empty() ? "No Description Provided." : text;
  }
  frame.FinishOpenProgress();
  g_ScanRecordPositions.Set(1, 0);
  return 1;
}

// The data lines after the header: energy and count; the number of channels stored.  `energies`
// keeps the energies of the last two channels.
int ReadData(TextLines& lines, int limit, double energies[2], double& largest) {
  int channels = 0;
  double previous = 0.0;
  for (int n = 1; n <= limit && lines.Next(kLineLimit); ++n) {
    const std::string& line = lines.Line();
    const double energy = TextNumber(line);
    if (n >= kOrderedFromLine && energy < previous) break;
    previous = energy;
    const size_t blank = line.find(' ');
    if (blank == std::string::npos || blank == 0) continue;
    const double count = TextNumber(std::string_view(line).substr(blank));
    if (!SetReadChannel(channels, count)) break;
    ++channels;
    energies[0] = energies[1];
    energies[1] = energy;
    if (count > largest) largest = count;
  }
  return channels;
}

int Read(ReaderFrame& frame, int64_t, int) {
  ResetReadResult();
  std::string distance;
  int limit = kReadChannelCapacity;  // without "NCHAN" the counts' capacity ends the data
  int channels = 0;
  double energies[2] = {0.0, 0.0};
  double largest = 0.0;
  TextLines lines(frame);
  while (lines.Next(kLineLimit)) {
    const std::string key = UpperText(lines.Line());
    const size_t equals = lines.Line().find('=');
    std::string value = equals == std::string::npos ? std::string() : lines.Line().substr(equals + 1);
    platform::TrimLeft(value);
    if (StartsWith(key, "N LEAKAGE")) {
      g_ReadNeutronCounts = TextNumber(value.substr(0, 15));
      g_ReadNeutronTime = 1.0;
    } else if (StartsWith(key, "NCHAN")) {
      limit = BoundChannelLimit(static_cast<double>(TextWhole(value.substr(0, 8))) + 1.0);
    } else if (StartsWith(key, "LIVETIME")) {
      g_ReadLiveTime = TextNumber(value.substr(0, 8));
      if (g_ReadNeutronTime == 1.0 && g_ReadLiveTime > 1.0) {  // a rate over the live time: counts
        g_ReadNeutronTime = g_ReadLiveTime;
        g_ReadNeutronCounts *= g_ReadLiveTime;
      }
    } else if (StartsWith(key, "DISTANCE")) {
      distance = TrimmedText(value.substr(0, 8));
    } else if (StartsWith(key, "DETECTOR_ID")) {
      g_ReadRemark = "Detector ID: " + TrimmedText(value.substr(0, 30));
      if (!distance.empty()) g_ReadRemark += ";  Distance = " + distance;
    } else if (StartsWith(key, "::ENDHEADER::")) {
      channels = ReadData(lines, limit, energies, largest);
      break;
    }
  }
  double scale = 1.0;
  for (int step = 0; step < kMaxScaleSteps && largest <= kScaleBelow && channels > 0; ++step) {
    for (int c = 1; c <= channels; ++c) g_ReadCounts[c] *= 10.0;
    largest *= 10.0;
    scale *= 10.0;
  }
  g_SpectrumMultiplier = scale;
  if (channels >= 2) {  // the last two energies give the gain; one channel gives none
    const double gain = (2.0 * energies[1] - energies[0]) / (channels - 1);
    g_ReadCalibCoeffs[3] = gain;
    g_ReadCalibCoeffs[4] = gain / 2.0;
    g_ReadCalibCoeffs[2] = 0.0;
  }
  g_ReadChannelCount = SetReadChannelCount(channels);
  return channels > 0 ? 1 : 0;
}

}  // namespace

int SpectrumReader::ReadBacchusFile(ReaderRequest request) {
  return RunRecordTextReader(request, {Claimed, nullptr, Open, Read});
}
