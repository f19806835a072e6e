// The reader of RIIDEye hand-held identifier files (SpectrumReader::ReadN42RiidEye): N42 2006
// documents whose InstrumentModel text begins "RIIDEye".  Every Spectrum element is a record; a
// spectrum names the Energy and FWHM calibrations it uses in its CalibrationIDs attribute.  The
// reader keeps nothing between calls.
#include <algorithm>
#include <string>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/common/N42Conventions.h"
#include "readers/common/N42TagScanner.h"
#include "readers/n42/N42UpperCaseModel.h"

using platform::Contains;
using platform::StartsWith;

namespace {

constexpr int kDetectTags = 15;
constexpr int kNuclideTags = 200;
constexpr int kNeutronTags = 100;
constexpr int kCalibrationTags = 10000;
constexpr int kPointCapacity = 1100;
constexpr double kLowestResolution = 2.0;
constexpr double kHighestResolution = 7.0;

int Detect(SpectrumReader& reader, ReaderFrame& frame) {
  const int declaration = reader.DetectXmlDeclaration(frame.File());
  if (declaration != 1 && declaration != 2) return 0;
  frame.SeekTo(0);
  N42TagScanner scan(reader, frame.File());
  for (int n = 0; n < kDetectTags && scan.Next(); ++n) {
    if (StartsWith(scan.Raw(), "</")) continue;
    // The model text as written: a leading blank is not this instrument's.
    if (n42::HoldsAfterFirst(scan.Raw(), "InstrumentModel") && StartsWith(scan.Text(), "RIIDEye")) return 1;
  }
  return 0;
}

// The elements of a NuclideAnalysis block the scanner stands on, up to its end; `take` gets each
// element tag the block holds that is neither empty nor an end tag.
template <typename Fn>
void EachNuclideElement(N42TagScanner& scan, Fn&& take) {
  for (int n = 0; n < kNuclideTags && scan.Next(); ++n) {
    const std::string& raw = scan.Raw();
    if (StartsWith(raw, "</NuclideAnalysis")) return;
    if (n42::HoldsAfterFirst(raw, "/>") || n42::HoldsAfterFirst(raw, "</")) continue;
    take(raw);
  }
}

class OpenScan {
 public:
  OpenScan(SpectrumReader& reader, ReaderFrame& frame) : frame_(frame), scan_(reader, frame.File()) {}

  int Run() {
    ResetReadResult();
    g_ReadInstrumentInfo[0] = '\0';
    g_ReadDevicePath.clear();
    frame_.SeekTo(0);
    scan_.Next();
    g_CorruptCharCount = 0;
    while (scan_.Next()) OnTag();
    frame_.FinishOpenProgress();
    return records_;
  }

 private:
  // The first text of each instrument item, in the order of the file.
  bool Item(const char* name, const char* label, bool& taken) {
    if (taken || !Contains(scan_.Raw(), name)) return false;
    taken = true;
    n42::AppendInstrumentPiece(label + scan_.Text() + "  ");
    return true;
  }

  void OnTag() {
    const std::string& raw = scan_.Raw();
    if (StartsWith(raw, "</") || StartsWith(raw, "<!--")) return;
    if (Item("Manufacturer", "Manufacter: ", maker_) || Item("InstrumentModel", "Model: ", model_) ||
        Item("InstrumentID", "ID: ", id_)) {
      return;
    }
    if (Contains(raw, "<Spectrum ")) {
      if (records_ < kMaxRecordCount) {
        g_ScanRecordPositions.Set(++records_, scan_.Position());
      } else {
        NoteReadTruncated();
      }
    }
    if (StartsWith(raw, "<NuclideAnalysis ")) Nuclides();
    frame_.StepOpenProgress(scan_.Position());
  }

  void Nuclides() {
    EachNuclideElement(scan_, [&](const std::string& raw) {
      if (StartsWith(raw, "<NuclideName")) {
        if (!heading_) g_ReadAnalysisText = "Analysis Results in File:";
        heading_ = true;
        g_ReadAnalysisText += "\r\n" + scan_.TrimmedText();
      } else if (StartsWith(raw, "<NuclideType")) {
        g_ReadAnalysisText += "   " + scan_.TrimmedText();
      } else if (StartsWith(raw, "<NuclideIDConfidenceIndication")) {
        g_ReadAnalysisText += "   Confidence: " + scan_.TrimmedText();
      } else if (StartsWith(raw, "<NuclideIDConfidenceDescription")) {
        g_ReadAnalysisText += " (" + scan_.TrimmedText() + ")";
      }
    });
  }

  ReaderFrame& frame_;
  N42TagScanner scan_;
  int records_ = 0;
  bool maker_ = false, model_ = false, id_ = false, heading_ = false;
};

// The id of a Calibration tag: from the quote after "ID=" up to the next quote.
std::string CalibrationId(const std::string& raw) {
  const size_t at = raw.find("ID=");
  if (at == std::string::npos) return {};
  return n42::QuotedValue(raw, static_cast<int>(at));
}

class RecordRead {
 public:
  RecordRead(SpectrumReader& reader, ReaderFrame& frame) : frame_(frame), scan_(reader, frame.File()) {}

  int Run(int64_t position) {
    ResetReadResult();
    frame_.SeekTo(position);
    while (scan_.Next()) {
      const std::string& raw = scan_.Raw();
      if (StartsWith(raw, "</N42InstrumentData")) break;
      if (StartsWith(raw, "</Spectrum>")) inSpectrum_ = false;
      if (StartsWith(raw, "<!") || StartsWith(raw, "</")) continue;
      OnTag();
    }
    return 1;
  }

 private:
  void OnTag() {
    const std::string& raw = scan_.Raw();
    // The record's own Spectrum tag, where the read starts: a spectrum without ids takes none of a
    // later spectrum's.
    if (!spectrumSeen_ && StartsWith(raw, "<Spectrum ")) {
      spectrumSeen_ = true;
      inSpectrum_ = true;
      if (n42::HoldsAfterFirst(raw, "CalibrationIDs=\"")) {
        ids_ = n42::QuotedValue(raw, static_cast<int>(raw.find("CalibrationIDs=\"")));
        idsTaken_ = true;
      }
      return;
    }
    // The record's own start: later spectra carry theirs.
    if (StartsWith(raw, "<StartTime>")) {
      if (inSpectrum_ && !startTaken_) {
        startTaken_ = true;
        TakeStart(scan_.TrimmedText());
      }
      return;
    }
    if (!realTaken_ && StartsWith(raw, "<RealTime>")) {
      realTaken_ = true;
      g_ReadRealTime = IsoDurationToSeconds(scan_.Text());
      return;
    }
    if (!liveTaken_ && StartsWith(raw, "<LiveTime>")) {
      liveTaken_ = true;
      g_ReadLiveTime = IsoDurationToSeconds(scan_.Text());
      return;
    }
    if (!channelsTaken_ && StartsWith(raw, "<ChannelData")) {
      channelsTaken_ = true;
      Channels();
    } else if (channelsTaken_ && !neutronTaken_ && StartsWith(raw, "<CountDoseData Detector=\"neutron\"")) {
      Neutrons();
    } else if (!namesTaken_ && StartsWith(raw, "<NuclideAnalysis ")) {
      Names();
    } else if (StartsWith(raw, "<Calibration Type=\"Energy\" ID=\"")) {
      EnergyCalibration();
    } else if (StartsWith(raw, "<Calibration Type=\"FWHM\" ID=\"")) {
      ResolutionCalibration();
    }
  }

  // "2009-07-14T09:30:12": the time after the 'T', the date as "14-Jul-2009".
  void TakeStart(const std::string& text) {
    const size_t t = text.find('T');
    if (t == std::string::npos) return;
    g_ReadStartTime = text.substr(t + 1, 15);
    g_ReadStartDate = n42::MonthNameDate(text.substr(0, t));
  }

  // Whole lists with bounded zero runs; a cut is reported through the read status.
  void Channels() {
    n42::ChannelDataParser parser(g_ReadCounts + 1, n42::kChannelCapacity, Contains(scan_.Up(), "COUNTEDZERO"),
                                  n42::kChannelCapacity);
    scan_.Numbers([&](double v) { parser.Take(v); });
    if (parser.Cut()) NoteReadTruncated();
    SetReadChannelCount(parser.Count());
  }

  void Neutrons() {
    for (int n = 0; n < kNeutronTags && scan_.Next(); ++n) {
      const std::string& raw = scan_.Raw();
      if (StartsWith(raw, "<!")) continue;
      if (StartsWith(raw, "</CountDoseData>")) return;
      if (StartsWith(raw, "</")) continue;
      if (StartsWith(raw, "<SampleRealTime>") || StartsWith(raw, "<SampleLiveTime>")) {
        g_ReadNeutronTime = IsoDurationToSeconds(scan_.Text());
      } else if (StartsWith(raw, "<Counts>")) {
        g_ReadNeutronCounts = platform::Atof(scan_.TrimmedText());
        if (g_ReadNeutronTime < 0.03) g_ReadNeutronTime = g_ReadLiveTime;
        neutronTaken_ = true;
        return;
      }
    }
  }

  void Names() {
    bool first = true;
    EachNuclideElement(scan_, [&](const std::string& raw) {
      if (!StartsWith(raw, "<NuclideName")) return;
      const std::string name = scan_.TrimmedText();
      g_ReadAnalysisText = first ? "Reported in File:   " + name : g_ReadAnalysisText + ",  " + name;
      first = false;
    });
    namesTaken_ = true;
  }

  bool Named(const std::string& raw) const {
    const std::string id = CalibrationId(raw);
    return idsTaken_ && !id.empty() && Contains(ids_, id);
  }

  static void ClearEnergyScale() {
    std::fill(g_ReadCalibCoeffs, g_ReadCalibCoeffs + 5, 0.0);
    g_ReadChannelEnergyCount = 0;
  }

  // A calibration the spectrum names replaces the energy scale; one it does not name is passed
  // over, so a later calibration of another spectrum never clears this one's.
  void EnergyCalibration() {
    if (!Named(scan_.Raw())) return;
    ClearEnergyScale();
    bool points = false;
    for (int n = 0; n < kCalibrationTags && scan_.Next(); ++n) {
      const std::string& raw = scan_.Raw();
      if (raw == "</Calibration>") break;
      if (raw == "<Equation Model=\"Polynomial\">") {
        if (scan_.Next() && scan_.Raw() == "<Coefficients>") {
          n42::TakeBlankSeparatedCoefficients(scan_.TrimmedText());
          return;
        }
      } else if (raw == "<PointXY>") {
        points = true;
        if (!Point()) {
          ClearEnergyScale();
          return;
        }
      }
    }
    if (points) {
      std::fill(g_ReadCalibCoeffs, g_ReadCalibCoeffs + 5, 0.0);
      g_ReadCalibCoeffs[n42::kGain] = 1.0;
    }
  }

  // One point: its X must be the count of points so far; false when it is not.
  bool Point() {
    if (!scan_.Next() || scan_.Raw() != "<X>") return false;
    if (static_cast<int>(platform::Atof(scan_.TrimmedText())) != g_ReadChannelEnergyCount) return false;
    if (!scan_.Next() || !scan_.Next() || scan_.Raw() != "<Y>") return true;
    const double energy = platform::Atof(scan_.TrimmedText());
    if (g_ReadChannelEnergyCount < kPointCapacity) {
      g_ReadChannelEnergies[g_ReadChannelEnergyCount++] = static_cast<float>(energy);
    }
    return true;
  }

  void ResolutionCalibration() {
    if (!Named(scan_.Raw())) return;
    if (!scan_.Next() || !scan_.Next() || scan_.Raw() != "<Coefficients>") return;
    const double fwhm = platform::Atof(scan_.TrimmedText());
    g_ReadResolution = fwhm >= kLowestResolution && fwhm <= kHighestResolution ? fwhm : 0.0;
  }

  ReaderFrame& frame_;
  N42TagScanner scan_;
  std::string ids_;
  bool spectrumSeen_ = false, idsTaken_ = false, inSpectrum_ = false, startTaken_ = false, realTaken_ = false, liveTaken_ = false;
  bool channelsTaken_ = false, neutronTaken_ = false, namesTaken_ = false;
};

int Open(SpectrumReader& reader, ReaderFrame& frame, const ReaderRequest&) { return OpenScan(reader, frame).Run(); }

int Read(SpectrumReader& reader, ReaderFrame& frame, const ReaderRequest& request) {
  return RecordRead(reader, frame).Run(request.position);
}

}  // namespace

int SpectrumReader::ReadN42RiidEye(ReaderRequest request) {
  return n42::RunHandheldCall(*this, request, {Detect, Open, Read});
}
