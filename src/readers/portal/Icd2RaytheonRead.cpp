// READER_READ and READER_READ_SECOND of the Raytheon ICD2 portal reader: the background (negative
// position) or the foreground spectrum of one summed spectrum block, with its times, calibration
// (a polynomial or a per-channel table), detector subset and reported nuclides.  A record without
// calibration, or with a short channel list, takes what the slot's last record had.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/common/N42Conventions.h"
#include "readers/common/N42Elements.h"
#include "readers/common/N42SummedSpectrum.h"
#include "readers/common/N42TagScanner.h"
#include "readers/portal/Icd2Raytheon.h"

using n42::HoldsAfterFirst;
using platform::Contains;
using platform::StartsWith;

namespace {

constexpr int kShortList = 10;  // channel lists below this many channels take the last count
constexpr int kLowerEdgeModel = 2;
constexpr float kClosingEdgeStep = 1000.0f;

class RecordRead {
 public:
  RecordRead(SpectrumReader& reader, ReaderFrame& frame, const ReaderRequest& request)
      : frame_(frame),
        scan_(reader, frame.File()),
        request_(request),
        memory_(g_Icd2RaytheonSlots[request.mode == READER_READ_SECOND ? 2 : 1]) {}

  int Run();

 private:
  bool OnTag();  // false: the read fails
  void Coefficients();
  void ChannelData();
  void Texts();
  void Memory();

  ReaderFrame& frame_;
  N42TagScanner scan_;
  const ReaderRequest& request_;
  Icd2RaytheonSlot& memory_;

  int kind_ = 3;
  bool inSpectrum_ = false;
  bool inBackground_ = false;
  bool channelsTaken_ = false;
  bool inCalibration_ = false;
  int model_ = 0;
  n42::SummedSubset subset_;
};

void RecordRead::Coefficients() {
  inCalibration_ = false;
  if (model_ == kLowerEdgeModel) {
    std::fill(g_ReadCalibCoeffs, g_ReadCalibCoeffs + 5, 0.0);
    g_ReadCalibCoeffs[n42::kGain] = 1.0;
    int n = 0;
    scan_.Numbers([&](double v) {
      if (n >= kIcd2RaytheonEnergyEntries) n = kIcd2RaytheonEnergyEntries - 1;  // the last is overwritten
      g_ReadChannelEnergies[n++] = static_cast<float>(v);
    });
    if (n < 2) n = 0;
    if (n > 0) g_ReadChannelEnergies[n] = g_ReadChannelEnergies[n - 1] + kClosingEdgeStep;
    g_ReadChannelEnergyCount = n;
    g_ReadBoundaryEnergies = n > 0 ? 1 : 0;
    g_ReadExplicitEnergies = n > 0 ? 1 : 0;
    return;
  }
  g_ReadChannelEnergyCount = 0;
  ReadCoefficientElement(scan_);
}

void RecordRead::ChannelData() {
  channelsTaken_ = true;
  if (n42::IsEmptyElement(scan_.Up())) return;
  // The channels a short list leaves up to the last count read as 0.
  const int dirty = std::clamp(memory_.channelCount, 0, n42::kChannelCapacity);
  n42::ChannelDataParser parser(g_ReadCounts + 1, n42::kChannelCapacity, Contains(scan_.Up(), "COUNTEDZERO"), dirty);
  scan_.Numbers([&](double v) { parser.Take(v); });
  if (parser.Cut()) NoteReadTruncated();
  int count = parser.Count();
  if (count < kShortList && memory_.channelCount >= kShortList) count = memory_.channelCount;
  SetReadChannelCount(count);
  memory_.channelCount = g_ReadChannelCount;
}

bool RecordRead::OnTag() {
  const std::string& raw = scan_.Raw();
  const std::string& up = scan_.Up();
  if (HoldsAfterFirst(up, "SPECTRUMSUMMED ")) {
    if (kind_ == 3) inSpectrum_ = true;
    subset_.OnSpectrumSummed(raw, up, g_SumNuclideList);
  }
  if (HoldsAfterFirst(up, "BACKGROUNDSPECTRUM>")) {
    inBackground_ = true;
    if (kind_ == 1) inSpectrum_ = true;
  }
  if (Contains(up, "CALIBRATION ") && Contains(up, "TYPE=\"ENERGY\"")) {
    inCalibration_ = true;
    return true;
  }
  if (inCalibration_ && Contains(up, "EQUATION MODEL")) {
    int model = -1;
    if (Contains(up, "POLY")) model = 0;
    if (Contains(up, "FULLRANGEFRACTION")) model = 1;
    if (Contains(up, "=\"OTHER\"")) model = kLowerEdgeModel;
    if (model < 0) return false;
    model_ = model;
    return true;
  }
  if (inCalibration_ && Contains(up, "COEFFICIENTS")) {
    Coefficients();
    return true;
  }
  if (Contains(up, "SUBSETSAMPLELIST DETECTOR") && subset_.Kind() == 1) {
    subset_.OnSubsetSampleList(scan_);
    return true;
  }
  // A background inside the summed block is the background record's, never the foreground's.
  if (!inSpectrum_ || channelsTaken_ || (kind_ == 3 && inBackground_)) return true;
  if (Contains(up, "STARTTIME")) {
    n42::SplitStartTime(scan_.TrimmedText(), g_ReadStartDate, g_ReadStartTime);
    memory_.startDate = g_ReadStartDate;
    memory_.startTime = g_ReadStartTime;
  } else if (Contains(up, "LIVETIME")) {
    const std::string& dp = request_.device_path;
    if (dp == "XMLGENERIC/NUCSAFE/IDENTIFY/" || dp == "XMLGENERIC/NUCSAFE/DOLPHIN/") {
      g_ReadLiveTime = platform::Atof(n42::QuotedValue(up));
    } else {
      g_ReadLiveTime = IsoDurationToSeconds(scan_.TrimmedText());
    }
  } else if (Contains(up, "REALTIME") && !n42::IsEndTag(up)) {
    g_ReadRealTime = IsoDurationToSeconds(scan_.TrimmedText());
  } else if (Contains(up, "CHANNELDATA")) {
    ChannelData();
  }
  return true;
}

void RecordRead::Texts() {
  if (g_ReadStartDate == "NA" && !memory_.startDate.empty()) g_ReadStartDate = memory_.startDate;
  if (g_ReadStartTime == "NA" && !memory_.startTime.empty()) g_ReadStartTime = memory_.startTime;
  g_ReadAnalysisText.clear();
  if (kind_ == 1) {
    g_ReadRemark = platform::FormatPrintf("Background:      Detectors %s: SamplesSummed %ld - %ld", subset_.Text().c_str(),
                                          subset_.FirstSample(), subset_.LastSample());
    return;
  }
  g_ReadRemark = subset_.Remark("SummedSpec:  Detectors %s: SamplesSummed %ld - %ld", "SummedSpec: \"Full\"",
                                "No Description Provided.");
  if (g_SumNuclideList.empty()) return;
  g_ReadReportedNuclides = "Reported Nuclides:  " + g_SumNuclideList;
  g_ReadRemark = subset_.Kind() == 0 ? g_ReadReportedNuclides : g_ReadRemark + "\r\n" + g_ReadReportedNuclides;
  g_ReadAnalysisText = g_ReadReportedNuclides;
}

void RecordRead::Memory() {
  if (g_ReadCalibCoeffs[n42::kGain] == 0.0 && memory_.calib[n42::kGain] > 0.0) {
    std::copy(memory_.calib, memory_.calib + 5, g_ReadCalibCoeffs);
    g_ReadChannelEnergyCount = memory_.channelEnergyCount;
    if (memory_.channelEnergyCount > 0) {
      std::copy(memory_.channelEnergies, memory_.channelEnergies + memory_.channelEnergyCount + 1, g_ReadChannelEnergies);
      g_ReadBoundaryEnergies = g_ReadExplicitEnergies = 1;
    }
  }
  std::copy(g_ReadCalibCoeffs, g_ReadCalibCoeffs + 5, memory_.calib);
  memory_.channelEnergyCount = std::clamp(g_ReadChannelEnergyCount, 0, kIcd2RaytheonEnergyEntries);
  if (memory_.channelEnergyCount > 0) {
    std::copy(g_ReadChannelEnergies, g_ReadChannelEnergies + memory_.channelEnergyCount + 1, memory_.channelEnergies);
  }
}

int RecordRead::Run() {
  ResetReadResult();
  std::fill(g_ReadCalibCoeffs, g_ReadCalibCoeffs + 5, 0.0);
  g_SumNuclideList.clear();
  g_ReadReportedNuclides.clear();
  int64_t position = request_.position;
  if (position < 0) {
    kind_ = 1;
    position = position == INT64_MIN ? 0 : -position;
  }
  frame_.SeekTo(position);
  while (scan_.Next()) {
    const std::string& raw = scan_.Raw();
    if (StartsWith(raw, "</")) {
      if (HoldsAfterFirst(raw, "SpectrumSummed>")) break;
      if (HoldsAfterFirst(scan_.Up(), "BACKGROUNDSPECTRUM>")) {
        inBackground_ = false;
        if (kind_ == 1) inSpectrum_ = false;
      }
      continue;
    }
    if (StartsWith(raw, "<!")) continue;
    if (!OnTag()) return 0;
  }
  Texts();
  Memory();
  return 1;
}

}  // namespace

int Icd2RaytheonRead(SpectrumReader& reader, ReaderFrame& frame, const ReaderRequest& request) {
  RecordRead read(reader, frame, request);
  return read.Run();
}

int SpectrumReader::ReadN42Icd2Raytheon(ReaderRequest request) {
  return RunReaderCall(request.path, request.mode,
                       {READER_DETECT, READER_OPEN, READER_OPEN_SECOND, READER_READ, READER_READ_SECOND},
                       [&](ReaderFrame& frame) {
                         switch (request.mode) {
                           case READER_DETECT:
                             return Icd2RaytheonDetect(*this, frame);
                           case READER_OPEN:
                           case READER_OPEN_SECOND:
                             return Icd2RaytheonOpen(*this, frame, request);
                           default:
                             return Icd2RaytheonRead(*this, frame, request);
                         }
                       });
}
