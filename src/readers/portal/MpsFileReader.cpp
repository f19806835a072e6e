#include <algorithm>
#include <cstring>
#include <vector>

#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "platform/ByteFields.h"
#include "platform/Files.h"
#include "platform/LocalTime.h"
#include "readers/portal/MpsFile.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

using mps::kChannels;
using mps::kRecordBytes;

constexpr int kDetectors = 4;
// Where each gamma spectrum begins; its clock count follows it, its live count 4 bytes later.
constexpr int64_t kSpectrumAt[kDetectors] = {2184, 4238, 6340, 8394};
constexpr int64_t kLiveGap = 4;
constexpr int64_t kNeutronAt[kDetectors] = {2144, 2148, 6300, 6304};
constexpr const char* kGammaNames[kDetectors] = {"GAM#1", "GAM#2", "GAM#1", "GAM#2"};
constexpr const char* kNeutronNames[kDetectors] = {"NEUT#1", "NEUT#2", "NEUT#1", "NEUT#2"};

// Memory order x^4, x^3, x^2, gain, offset.
constexpr double kCalibration[5] = {0.0, 0.0, 0.00011, 2.97, -8.0};
constexpr double kRealTime = 1.0;
constexpr double kNoClockLiveTime = 0.99999;
// What is taken off the live-time ratio: less at the open than in a record read.
constexpr double kOpenEpsilon = 1e-7;
constexpr double kReadEpsilon = 1e-6;
constexpr double kNeutronAlarmLevel = 100000.0;
constexpr char kInstrumentText[] = "MPS detector file.";
constexpr char kDescription[] = "No description provided.   ";

// One record summed over the detectors in the sum.
struct RecordSum {
  double counts[kChannels] = {};
  double live = 0.0;
  double clock = 0.0;
  bool anyGamma = false;
  double neutrons = 0.0;

  double LiveTime(double epsilon) const {
    if (!anyGamma) return 0.0;
    return clock > 0.0 ? live / clock - epsilon : kNoClockLiveTime;
  }
  double RealTime() const { return anyGamma ? kRealTime : 0.0; }
};

// Adds detector d's spectrum; returns the total of the running sum after the addition.
double AddSpectrum(const platform::ByteFields& record, int d, RecordSum& sum) {
  const int64_t at = kSpectrumAt[d];
  double total = 0.0;
  for (int c = 0; c < kChannels; ++c) {
    uint16_t v = 0;
    record.ReadLE(at + 2 * c, v);
    sum.counts[c] += v;
    total += sum.counts[c];
  }
  return total;
}

void AddCounters(const platform::ByteFields& record, int d, RecordSum& sum) {
  const int64_t end = kSpectrumAt[d] + 2 * kChannels;
  uint16_t clock = 0, live = 0;
  record.ReadLE(end, clock);
  record.ReadLE(end + kLiveGap, live);
  sum.clock += clock;
  sum.live += live;
  sum.anyGamma = true;
}

// The record over the detectors in the sum.  `switchOutEmpty`: a gamma detector whose addition
// leaves the running sum empty is switched out of the sum (the open's rule).
RecordSum SumRecord(const platform::ByteFields& record, bool switchOutEmpty) {
  RecordSum sum;
  for (int d = 0; d < kDetectors; ++d) {
    if (g_GammaSumFlags[d + 1] != 1) continue;
    if (AddSpectrum(record, d, sum) == 0.0 && switchOutEmpty) {
      g_GammaSumFlags[d + 1] = 0;
      continue;
    }
    AddCounters(record, d, sum);
  }
  for (int d = 0; d < kDetectors; ++d) {
    if (g_NeutronSumFlags[d + 1] != 1) continue;
    int32_t n = 0;
    record.ReadLE(kNeutronAt[d], n);
    sum.neutrons += n;
  }
  return sum;
}

// Record `record` of an open file; bytes past the end of the file read as zero fields.
std::vector<unsigned char> ReadRecordBytes(platform::File& file, int record) {
  std::vector<unsigned char> bytes(static_cast<size_t>(kRecordBytes));
  size_t got = 0;
  if (record >= 1 && file.Seek(static_cast<int64_t>(record - 1) * kRecordBytes)) got = file.Read(bytes.data(), bytes.size());
  bytes.resize(got);
  return bytes;
}

bool OpenOrSay(platform::File& file, const std::string& path) {
  if (OpenForLoad(file, path)) return true;
  ShowReaderSystemError(file.Error(), "Could Not Open File", path);
  return false;
}

void ShowRecord(const RecordSum& sum, double epsilon, time_t dated) {
  const std::string date = platform::FormatLocalTime(dated, "%m/%d/%Y");
  const std::string time = platform::FormatLocalTime(dated, "%I:%M:%S %p");
  SummedRecordInstall install;
  install.counts = sum.counts;
  install.channels = kChannels;
  install.calibration = kCalibration;
  install.liveTime = sum.LiveTime(epsilon);
  install.realTime = sum.RealTime();
  install.date = date;
  install.time = time;
  install.description = kDescription;
  install.hasNeutrons = true;
  install.neutronCounts = sum.neutrons;
  install.neutronTime = sum.RealTime();
  install.neutronAlarmLevel = kNeutronAlarmLevel;
  InstallSummedRecord(install);
  CopyBounded(g_FileInstrumentInfo, kInstrumentText);
}

void SetUpDetectors() {
  for (int e = 0; e < kDetectorTableElements; ++e) {
    g_GammaDetectorOn[e] = g_NeutronDetectorOn[e] = 0;
    g_GammaBkgRate[e] = g_NeutronBkgRate[e] = 0.0;
  }
  for (int d = 1; d <= kDetectors; ++d) {
    g_GammaDetectorOn[d] = g_NeutronDetectorOn[d] = 1;
    g_GammaDetectorNames[d] = kGammaNames[d - 1];
    g_NeutronDetectorNames[d] = kNeutronNames[d - 1];
  }
  g_GammaDetectorCount = g_NeutronDetectorCount = kDetectors;
}

}  // namespace

int ReadMpsFile(const std::string& path) {
  platform::File file;
  if (!OpenOrSay(file, path)) return 1;
  const int64_t length = std::max<int64_t>(file.Size(), 0);
  int64_t records = length / kRecordBytes;
  // A file shorter than one record holds nothing to show.
  if (records == 0) return 1;
  if (records > kMaxRecordCount) {
    records = kMaxRecordCount;
    NoteReadTruncated();
  }
  g_RecordCount = static_cast<int>(records);
  const std::vector<unsigned char> bytes = ReadRecordBytes(file, g_RecordCount);
  file.Close();

  const RecordSum sum = SumRecord(platform::ByteFields(bytes.data(), bytes.size()), true);
  SetUpDetectors();
  time_t modified = 0;
  platform::FileModificationTime(path, modified);
  g_MpsFileTime = modified;
  ShowRecord(sum, kOpenEpsilon, modified);
  return 0;
}

int ReadMpsRecord(int mode, int record) {
  platform::File file;
  if (!OpenOrSay(file, g_CurrentFilePath)) return 0;
  const std::vector<unsigned char> bytes = ReadRecordBytes(file, record);
  file.Close();
  const RecordSum sum = SumRecord(platform::ByteFields(bytes.data(), bytes.size()), false);

  if (mode == mps::kShowMode) {
    const time_t dated = static_cast<time_t>(g_MpsFileTime - (static_cast<int64_t>(g_RecordCount) - record + 1));
    ShowRecord(sum, kReadEpsilon, dated);
  } else if (mode == mps::kWaterfallMode) {
    SetReadChannelCount(kChannels);
    for (int c = 0; c < kChannels; ++c) SetReadChannel(c, sum.counts[c]);
    g_ReadRealTime = sum.RealTime();
    g_ReadLiveTime = sum.LiveTime(kReadEpsilon);
  }
  return 1;
}
