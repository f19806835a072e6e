#include "morvil/CanberraCnf.h"

#include <algorithm>
#include <string_view>

#include "app/ProgramInfo.h"
#include "morvil/FixedLayoutInput.h"
#include "morvil/Messages.h"
#include "morvil/ReaderHelpers.h"
#include "morvil/StreamHelpers.h"
#include "morvil/rtl/Rtl.h"

namespace morvil {

namespace {

constexpr uint8_t kSampleBlock = 1;
constexpr uint8_t kAcquisitionBlock = 0;
constexpr uint8_t kDataBlock = 5;
constexpr size_t kBlockBytes = 512;
constexpr int64_t kChannelCountField = 185;
constexpr int64_t kFirstScanOffset = 17;

const char* const kCnfFormat = "Canberra \"CAM\" CNF";

std::string AskForTheFile(const char* what) {
  return std::string(what) + " Please send the spectrum file to " + kSupportEmail +
         " so that this reader can be improved.";
}

double CamTime(const LayoutFields& f, int64_t at) {
  return CnfDateTime(f.Get<uint32_t>(at), f.Get<uint32_t>(at + 4));
}
double CamDuration(const LayoutFields& f, int64_t at) {
  return CnfDuration(f.Get<uint32_t>(at), f.Get<uint32_t>(at + 4));
}
double CamFloat(const LayoutFields& f, int64_t at) { return VaxSingle(f.Get<uint32_t>(at)); }

bool TimesPlausible(const TSpectrum& s) { return CheckAcquisitionDate(s) && CheckTrueTime(s) && CheckLiveTime(s); }

void SetTimeFlags(TSpectrum& s) {
  s.DateTimeRead = CheckAcquisitionDate(s);
  s.TrueTimeRead = CheckTrueTime(s);
  s.LiveTimeRead = CheckLiveTime(s);
}

// The acquisition block's time area, or else the first place in the block (`s0` up to `end`) where
// a plausible start is followed by plausible real and live times.  Where the block holds no such
// place, the time area's values stand, each read only when plausible: a start found in another
// block (among the counts, say), or one without its times, is no reading of this spectrum.
void ReadTimes(TSpectrum& s, const LayoutFields& f, int64_t s0, int64_t end, int64_t times) {
  s.AcquisitionDateTime = CamTime(f, times + 49);
  s.TrueTime = CamDuration(f, times + 57);
  s.LiveTime = CamDuration(f, times + 65);
  if (TimesPlausible(s)) {
    SetTimeFlags(s);
  } else {
    ShowMessage(AskForTheFile("Reverting to old search system for DT, LT, and RT."));
    const double area[3] = {s.AcquisitionDateTime, s.TrueTime, s.LiveTime};
    bool found = false;
    for (int64_t at = s0 + kFirstScanOffset; at + 24 <= std::min<int64_t>(end, static_cast<int64_t>(f.Size())) && !found; ++at) {
      s.AcquisitionDateTime = CamTime(f, at);
      if (!CheckAcquisitionDate(s)) continue;
      s.TrueTime = CamDuration(f, at + 8);
      s.LiveTime = CamDuration(f, at + 16);
      found = TimesPlausible(s);
    }
    if (!found) {
      s.AcquisitionDateTime = area[0];
      s.TrueTime = area[1];
      s.LiveTime = area[2];
    }
    SetTimeFlags(s);
  }
  if (s.DateTimeRead) s.DateTimeText = DateTimeToStr(s.AcquisitionDateTime);
}

// The three terms after the parameter area, or else those stored before a "keV" unit text.
void ReadCalibration(TSpectrum& s, const std::string& bytes, const LayoutFields& f, int64_t s0, int64_t terms) {
  for (int k = 0; k < 3; ++k) s.EnergyCoefficients[k] = CamFloat(f, terms + 4 * k);
  s.CalibrationValid = CheckCalibration(s);
  if (s.CalibrationValid) return;
  ShowMessage(AskForTheFile("Reverting to old search system for EgyCal."));
  for (StreamMatch m = FindBytes(bytes, "keV", static_cast<size_t>(s0)); m.found;
       m = FindBytes(bytes, "keV", m.at + 1)) {
    const int64_t at = static_cast<int64_t>(m.at);
    for (int k = 0; k < 3; ++k) s.EnergyCoefficients[k] = CamFloat(f, at - 24 + 4 * k);
    s.CalibrationValid = CheckCalibration(s);
    if (s.CalibrationValid) break;
  }
}

}  // namespace

std::string InspectorProbeDescription(std::string probe) {
  std::string type;
  if (Pos("Scionix", probe) > 0) {
    Delete(probe, 1, 7);
    type = "NaI";
  }
  if (Pos("Czt", probe) > 0) {
    Delete(probe, 1, 3);
    type = "CZT";
  }
  if (Pos("Sgc_LaBr_", probe) > 0) {
    Delete(probe, 1, 9);
    type = "LaBr3";
  }
  probe = ReplaceAll(probe, "R", ".");
  if (!probe.empty() && probe.back() == 'S') {
    probe.back() = ' ';
    probe += "stabilized";
  }
  return "Canberra Inspector 1000. Probe detector type: " + type + " Dimensions : " + probe;
}

void ReadCanberraCnf(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    const std::string bytes = LoadInput(s);
    size_t s1 = 0, s0 = 0, s5 = 0;
    if (!ProbeCnfBlock(bytes, kSampleBlock, 0, s1) || !ProbeCnfBlock(bytes, kAcquisitionBlock, 0, s0) ||
        !ProbeCnfBlock(bytes, kDataBlock, 0, s5)) {
      return;
    }
    const LayoutFields f(bytes);
    const int64_t sample = static_cast<int64_t>(s1), acquisition = static_cast<int64_t>(s0);

    s.Title = f.TrimmedBytes(sample + 48, 64);
    const std::string suffix = f.TrimmedBytes(sample + 112, 16);
    if (!suffix.empty()) s.Title += " " + suffix;

    const int64_t parameters = acquisition + f.Get<uint16_t>(acquisition + 34);
    const int64_t times = acquisition + f.Get<uint16_t>(acquisition + 36);
    // The acquisition block ends where the next block of the file starts.
    int64_t blockEnd = static_cast<int64_t>(bytes.size());
    for (const size_t other : {s1, s5}) {
      if (other > s0) blockEnd = std::min(blockEnd, static_cast<int64_t>(other));
    }
    ReadTimes(s, f, acquisition, blockEnd, times);

    const int64_t n = f.Get<int32_t>(acquisition + kChannelCountField);
    if (!SpectrumFits(s, n)) return;
    s.ChannelCount = static_cast<int32_t>(n);
    ReadCalibration(s, bytes, f, acquisition, parameters + 116);

    const std::string detector = f.TrimmedBytes(parameters + 204, 8);
    const std::string probe = f.TrimmedBytes(parameters + 312, 16);
    s.SerialNumber = f.TrimmedBytes(parameters + 988, 12);
    s.SerialNumberPresent = !s.SerialNumber.empty();

    // Some files carry a second data block; the counts then follow it.
    size_t second = 0;
    const size_t counts = (ProbeCnfBlock(bytes, kDataBlock, s5 + kBlockBytes, second) ? second : s5) + kBlockBytes;
    for (int64_t k = 1; k <= n; ++k) PutCount(s, k, f.Get<uint32_t>(static_cast<int64_t>(counts) + 4 * (k - 1)));
    s.ChannelCount = static_cast<int32_t>(n);
    // The first two channels hold no counts of the spectrum.
    for (int k = 1; k <= 2 && k <= n; ++k) s.Counts[k] = 0.0f;

    FinishSpectrumRead(s);
    s.ReadOk = CheckChannelCount(s);
    s.ParentFileType = kCnfFormat;
    if (detector == "IN1K") {
      s.InformationText = InspectorProbeDescription(probe);
      s.DetectorDescription = s.InformationText;
      s.InformationPresent = 1;
    }
    if (!s.CalibrationValid || !s.TrueTimeRead || !s.LiveTimeRead || !s.DateTimeRead) {
      s.WarningPresent = 1;
      s.WarningText =
          "This CNF file appears to have been corrupted or created from a file of another format or with a Falcon 5000";
    }
    // A file cut short reads zeros for the channels it lacks, and the caller learns of it.
    const int64_t held = std::clamp<int64_t>((static_cast<int64_t>(bytes.size()) - static_cast<int64_t>(counts)) / 4, 0, n);
    if (held < n) {
      AddWarning(s, "The file ends early: " + std::to_string(n - held) + " of its " + std::to_string(n) +
                        " channels are missing and were read as 0.");
    }
  } catch (const std::exception&) {
    FailRead(s, "Error reading the Canberra CNF spectrum file");
  }
}

}  // namespace morvil
