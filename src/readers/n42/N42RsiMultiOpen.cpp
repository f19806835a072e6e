// READER_DETECT and READER_OPEN of the multi-sample Radiation Solutions reader.  The open walks the
// whole file once: a sample per DetectorData, the gamma and neutron detectors in the order first
// met, the calibration table, the instrument text, and per sample the count rates, counting times
// and position the count-rate chart and the detector views draw without reading the file again.
#include <cstdio>
#include <string>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "load/SpectrumReader.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/common/N42AnalysisResults.h"
#include "readers/common/N42Conventions.h"
#include "readers/n42/N42RsiMulti.h"
#include "readers/n42/N42RsiMultiRules.h"
#include "readers/n42/N42ValueSplit.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"

using n42::HoldsAfterFirst;
using platform::Contains;
using platform::StartsWith;
using rsi::Step;

namespace {

constexpr int kDetectTags = 20000;
constexpr int kSampleCap = 99999;
constexpr int kInstrumentTags = 201;
constexpr int kInstrumentLimit = 255;
constexpr int kSampleExTags = 8;
constexpr int kCoefficientTagsAhead = 2;
constexpr int kAnalysisTags = 200;
// Seconds. The neutron time starts at this value and a rate is stored only for a longer time, so a
// detector without a counting time gives no rate and nothing is divided by zero.
constexpr double kNoTime = 0.02;

// The instrument text's pieces: the element each tag holds, its label, in the order they are tested.
struct InstrumentPiece {
  const char* element;
  const char* label;
};
constexpr InstrumentPiece kInstrumentPieces[] = {
    {"InstrumentType", "Type:"}, {"InstrumentModel", "Model:"}, {"Manufacturer", "Manufacturer:"},
    {"InstrumentID", "Id:"},     {"InstrumentSerial", "Serial:"},
};
constexpr int kPieceCount = static_cast<int>(std::size(kInstrumentPieces));

float Single(double value) { return static_cast<float>(value); }

// One object serves one open. Run drives the scanner, and each handler either works on the current
// tag or reads on past it; the Step it returns tells Run whether to advance.
class OpenScan {
 public:
  OpenScan(SpectrumReader& reader, ReaderFrame& frame) : frame_(frame), scan_(reader, frame.File()) {}
  int Run();

 private:
  Step Handle();
  bool InstrumentPieceOf(const std::string& tag);
  Step Coordinates();
  Step SampleIndex();
  void Calibration();
  void BeginSample();
  void SourceType();
  Step Detector();
  void Channels();
  void AnalysisText();
  void Finish();

  ReaderFrame& frame_;
  N42TagScanner scan_;
  int samples_ = 0;
  int instrumentTags_ = 0;
  // Set once a piece has been taken, so only the first tag that holds an element's name adds to
  // the instrument text.
  bool pieceDone_[kPieceCount] = {};
  double live_ = 0.0, real_ = 0.0, neutronTime_ = kNoTime;
  bool sourceSeen_ = false;
  rsi::SampleSource source_;
  rsi::DetectorKind kind_ = rsi::DetectorKind::Unknown;
  int detector_ = -1;  // the current gamma detector's list entry; -1 none
  // Points into a vector local to Run, so it is valid only while Run is on the stack.
  double* scratch_ = nullptr;
};

// Returns the number of samples, or 0 when there are none or a detector tag cannot be understood.
// The stores are cleared first because the detector lists, the calibration table and the time
// series are filled as the tags come.
int OpenScan::Run() {
  RsiMultiState& state = g_RsiMulti;
  state = RsiMultiState{};
  ResetReadResult();
  n42::ClearDetectorTables();
  g_GammaDetectorCount = g_NeutronDetectorCount = 0;
  frame_.SeekTo(0);
  // Passes over the XML declaration, which the loop has no use for.
  scan_.Next();
  g_CorruptCharCount = 0;
  std::vector<double> scratch(n42::kChannelCapacity);
  scratch_ = scratch.data();

  bool have = scan_.Next();
  while (have) {
    const std::string& tag = scan_.Raw();
    if (StartsWith(tag, "</") || StartsWith(tag, "<!--") || StartsWith(tag, "/>")) {
      have = scan_.Next();
      continue;
    }
    // Step::Again falls through all three tests without advancing, so the same tag is handled once
    // more. Step::End leaves the loop but still finishes the open with the samples found so far.
    const Step step = Handle();
    if (step == Step::Fail) return 0;
    if (step == Step::End) break;
    if (step == Step::Next) have = scan_.Next();
  }
  if (samples_ == 0) return 0;
  Finish();
  return samples_;
}

Step OpenScan::Handle() {
  const std::string tag = scan_.Raw();
  frame_.StepOpenProgress(scan_.Position());
  // Only tags that reach this method count towards the limit; closing tags and comments were
  // skipped by Run. A tag taken as an instrument piece is not tested for anything else.
  if (instrumentTags_ < kInstrumentTags) {
    ++instrumentTags_;
    if (InstrumentPieceOf(tag)) return Step::Next;
  }
  if (StartsWith(tag, "<MeasurementLocation>")) return Coordinates();
  if (StartsWith(tag, "<rsin42o:SampleIndex>")) return SampleIndex();
  if (StartsWith(tag, "<Calibration Type=\"Energy\" ")) {
    Calibration();
  } else if (StartsWith(tag, "<DetectorData>")) {
    BeginSample();
  } else if (StartsWith(tag, "<NuclideAnalysis")) {
    AnalysisText();
  } else if (StartsWith(tag, "<RealTime")) {
    real_ = IsoDurationToSeconds(scan_.Text());
  } else if (StartsWith(tag, "<LiveTime")) {
    live_ = IsoDurationToSeconds(scan_.Text());
  } else if (StartsWith(tag, "<SourceType>")) {
    SourceType();
  } else if (rsi::IsDetectorStart(tag)) {
    return Detector();
  } else if (StartsWith(tag, "<ChannelData")) {
    Channels();
  }
  return Step::Next;
}

// A Manufacturer tag adds "Manufacturer:", its text and two spaces, which keep the pieces apart in
// the one line of text.
bool OpenScan::InstrumentPieceOf(const std::string& tag) {
  for (int k = 0; k < kPieceCount; ++k) {
    if (pieceDone_[k] || !HoldsAfterFirst(tag, kInstrumentPieces[k].element)) continue;
    pieceDone_[k] = true;
    n42::AppendInstrumentPiece(std::string(kInstrumentPieces[k].label) + scan_.Text() + "  ", kInstrumentLimit);
    return true;
  }
  return false;
}

// Only the first `count` axes are written, so an elevation missing from the text leaves the stored
// one alone.
void SetSampleGps(int sample, const double values[3], int count) {
  for (int axis = 0; axis < count; ++axis) g_TimeSeries.SetGps(static_cast<GpsAxis>(axis), sample, values[axis]);
}

// Before the first DetectorData samples_ is 0, so the position goes to slot 0, which a read falls
// back on; later ones belong to the current sample. If the next tag is not Coordinates it is
// handed back with Step::Again, as it may be one Handle needs.
Step OpenScan::Coordinates() {
  if (!scan_.Next()) return Step::End;
  if (!StartsWith(scan_.Raw(), "<Coordinates>")) return Step::Again;
  double values[3] = {};
  SetSampleGps(samples_, values, rsi::CoordinateValues(scan_.Text(), values));
  return Step::Next;
}

// The maker's extension gives the position of a sample by its 0-based index.
Step OpenScan::SampleIndex() {
  const long long index = platform::Atoi(platform::Trimmed(scan_.Text()));
  if (index < 0 || index + 1 > samples_ + 1) return Step::Next;
  const int sample = static_cast<int>(index + 1);
  for (int n = 0; n < kSampleExTags && scan_.Next(); ++n) {
    if (StartsWith(scan_.Raw(), "</rsin42o:SampleEx>")) break;
    if (StartsWith(scan_.Raw(), "<rsin42o:Coordinates>")) {
      double values[3] = {};
      SetSampleGps(sample, values, rsi::CoordinateValues(scan_.Text(), values));
      // Slot 0 stands in for samples whose position is zero. Once the first sample has a position
      // from the extension, the general one stored there is dropped.
      if (sample == 1) {
        const double zero[3] = {};
        SetSampleGps(0, zero, 3);
      }
      break;
    }
  }
  return Step::Next;
}

void OpenScan::Calibration() {
  const std::string tag = scan_.Raw();
  // The leading space keeps attributes that merely end in ID from matching. In <Calibration
  // Type="Energy" ID="1"> p is 26, the value starts at p + 5 = 31 and the closing quote is at 32,
  // so the ID is "1".
  const int p = platform::Find(tag, " ID=\"");
  if (!HoldsAfterFirst(tag, "ID=\"") || p < 1) return;
  const int close = platform::Find(tag, '"', p + 5);
  if (close < 0) return;
  std::vector<RsiCalibEntry>& table = g_RsiMulti.calibs;
  // A full table leaves later calibrations out without failing the open; a spectrum that names one
  // of them then finds no entry.
  if (static_cast<int>(table.size()) >= kRsiCalibEntries) return;
  RsiCalibEntry entry;
  entry.id = tag.substr(static_cast<size_t>(p + 5), static_cast<size_t>(close - p - 5));
  if (!scan_.Next()) return;
  // Coefficients may be the first, second or third tag after Calibration. A calibration without
  // them by then is not entered.
  for (int n = 0; n < kCoefficientTagsAhead && !Contains(scan_.Raw(), "<Coefficient"); ++n) {
    if (!scan_.Next()) return;
  }
  if (!StartsWith(scan_.Raw(), "<Coefficient")) return;
  rsi::CoefficientValues(scan_.Text(), entry.coeffs);
  table.push_back(std::move(entry));
}

// At the cap the count stays at 99999 and each further block writes over that last slot, with the
// truncation noted. The position stored here is where a read of the sample seeks to.
void OpenScan::BeginSample() {
  if (samples_ < kSampleCap) {
    ++samples_;
  } else {
    NoteReadTruncated();
  }
  g_ScanRecordPositions.Set(samples_, scan_.Position());
  // Times belong to one sample; without this a block lacking its own would take those of the block
  // before.
  live_ = real_ = 0.0;
  const double zero[3] = {};
  SetSampleGps(samples_, zero, 3);
  source_ = rsi::SampleSource{};
}

void OpenScan::SourceType() {
  source_.currentBackground = Contains(scan_.Text(), "Background");
  if (!sourceSeen_) {
    sourceSeen_ = true;
    source_.sampleBackground = source_.currentBackground;
  }
  // Takes the last RealTime read, so that element has to precede SourceType. The neutron rates in
  // Detector are divided by this time.
  if (source_.sampleBackground == source_.currentBackground) neutronTime_ = real_;
}

// A detector whose name or kind cannot be told fails the whole open, not just its sample.
Step OpenScan::Detector() {
  std::string name;
  if (!rsi::DetectorOfTag(scan_.Raw(), scan_.Up(), name, kind_) || kind_ == rsi::DetectorKind::Unknown) return Step::Fail;
  const bool gamma = kind_ == rsi::DetectorKind::Gamma;
  std::vector<std::string>& list = gamma ? g_RsiMulti.gammaNames : g_RsiMulti.neutronNames;
  // Keeps a neutron detector apart from a gamma detector of the same name: "1" is listed as "1N".
  // SampleRead::Detector adds the same letter before its lookup, so the two must change together.
  if (!gamma) name += "N";
  int d = rsi::IndexOf(list, name);
  if (d < 0) {
    // The detector tables end at 50 detectors of a kind: a further name is passed over.
    if (static_cast<int>(list.size()) < kRsiDetectorNames) {
      list.push_back(name);
      d = static_cast<int>(list.size()) - 1;
    } else {
      NoteReadTruncated();
    }
  }
  // When the list is full d is -1, and Channels then ignores this detector's spectra. Clearing
  // `taken` lets the new detector supply a spectrum of its own.
  if (gamma) {
    detector_ = d;
    source_.taken = false;
    return Step::Next;
  }
  const rsi::NeutronCounts counts = rsi::ReadNeutronCounts(scan_, source_.sampleBackground);
  // List entries count from 0 and series from 1, hence d + 1. 120 counts in 60 s are stored as a
  // rate of 2. Detectors after the eighth are listed but get no series.
  if (counts.found && d >= 0 && neutronTime_ > kNoTime && d < kRsiSeriesDetectors) {
    g_TimeSeries.SetValue(SeriesKind::Neutron, d + 1, samples_, Single(counts.counts / neutronTime_));
    g_TimeSeries.SetTime(SeriesKind::Neutron, d + 1, samples_, neutronTime_);
  }
  // ReadNeutronCounts has moved the scanner, so its own step decides whether Run advances.
  return counts.step;
}

// Finds the gross rate of one spectrum. 6000 counts in 2 s of live time give 3000, stored with the
// 2 s, which the chart reads later divide by. A spectrum without live time still counts towards
// the channel count.
void OpenScan::Channels() {
  if (detector_ < 0 || samples_ == 0 || !source_.Takes(g_DataSetChoice)) return;
  const bool compressed = HoldsAfterFirst(scan_.Up(), "COUNTEDZERO");
  n42::ChannelDataParser parser(scratch_, n42::kChannelCapacity, compressed, n42::kChannelCapacity);
  scan_.Numbers([&](double value) { parser.Take(value); });
  const int count = parser.Count();
  // The longest spectrum met sets the file's channel count.
  if (count > g_ReadChannelCount) g_ReadChannelCount = count;
  double gross = 0.0;
  for (int c = 0; c < count; ++c) gross += compressed ? std::max(scratch_[c], 0.0) : scratch_[c];
  if (gross < 0.0) gross = 0.0;
  if (live_ > 0.0 && detector_ < kRsiSeriesDetectors) {
    g_TimeSeries.SetValue(SeriesKind::Gamma, detector_ + 1, samples_, Single(gross / live_));
    g_TimeSeries.SetTime(SeriesKind::Gamma, detector_ + 1, samples_, live_);
  }
  // A live time serves one spectrum only; a following one without its own gets no rate instead of
  // one from a stale time.
  live_ = 0.0;
}

// Reads on until the block closes or 200 tags have passed, building one line for each nuclide.
void OpenScan::AnalysisText() {
  bool named = false;
  for (int n = 0; n < kAnalysisTags && scan_.Next(); ++n) {
    const std::string& tag = scan_.Raw();
    if (StartsWith(tag, "</NuclideAnalysis")) return;
    // An element closed in its own tag has no text to add.
    if (HoldsAfterFirst(tag, "/>")) continue;
    if (StartsWith(tag, "<NuclideName")) {
      // Assigned, not appended: the first nuclide name of a later NuclideAnalysis block replaces
      // the text of an earlier one.
      if (!named) g_ReadAnalysisText = "Analysis Results in File:";
      named = true;
      g_ReadAnalysisText += "\r\n" + scan_.TrimmedText();
    } else if (StartsWith(tag, "<NuclideType")) {
      g_ReadAnalysisText += "   " + scan_.TrimmedText();
    } else if (StartsWith(tag, "<NuclideIDConfidenceDescription")) {
      // This test has to precede the one for NuclideIDConfidence, whose name is the start of this
      // one and would match here too.
      g_ReadAnalysisText += " (" + scan_.TrimmedText() + ")";
    } else if (StartsWith(tag, "<NuclideIDConfidence")) {
      g_ReadAnalysisText += "   Confidence: " + scan_.TrimmedText();
    } else if (StartsWith(tag, "<NuclideCategory")) {
      g_ReadAnalysisText += "   " + scan_.TrimmedText();
    }
  }
}

// "Gam00", "Neut00", ... when either of the first two names of a kind is too long to show.
void DisplayNames(const std::vector<std::string>& list, std::string* names, const char* shortForm) {
  // One long name among the first two switches the whole kind to short names, so the two styles
  // never mix. Names are stored from element 1 but numbered from 0: the first gamma detector is
  // names[1], "Gam00".
  const bool tooLong = (list.size() > 0 && list[0].size() > 9) || (list.size() > 1 && list[1].size() > 9);
  for (size_t d = 0; d < list.size(); ++d) {
    char text[16];
    std::snprintf(text, sizeof text, shortForm, static_cast<int>(d));
    names[d + 1] = tooLong ? std::string(text) : list[d];
  }
}

void OpenScan::Finish() {
  RsiMultiState& state = g_RsiMulti;
  g_GammaDetectorCount = static_cast<int>(state.gammaNames.size());
  g_NeutronDetectorCount = static_cast<int>(state.neutronNames.size());
  DisplayNames(state.gammaNames, g_GammaDetectorNames, "Gam%02d");
  DisplayNames(state.neutronNames, g_NeutronDetectorNames, "Neut%02d");

  // The match is made in capitals, so "NaI" in the instrument text finds "NAI". More than one kind
  // can match, and each adds its own folder after "ICD1/".
  const std::string up = platform::ToUpper(g_ReadInstrumentInfo);
  if (HoldsAfterFirst(up, "RADIATION SOLUTIONS")) g_ReadDevicePath += "RSI/";
  g_ReadDevicePath += "ICD1/";
  for (const char* kind : {"NAI", "LABR", "CZT", "HPGE"}) {
    if (HoldsAfterFirst(up, kind)) g_ReadDevicePath += std::string(kind) + "/";
  }

  // Data set 2 takes the second calibration in file order, any other choice the first. This relies
  // on the table keeping the order in which Calibration met the entries.
  const size_t e = g_DataSetChoice == 2 ? 1 : 0;
  const double* entry = e < state.calibs.size() ? state.calibs[e].coeffs : nullptr;
  // A positive gain or a positive quadratic term is enough. Otherwise a missing or empty entry is
  // replaced by 3 keV per channel, which puts channel 100 300 keV above the offset.
  if (entry != nullptr && (entry[n42::kGain] > 0.0 || entry[n42::kX2] > 0.0)) {
    std::copy(entry, entry + 5, state.fileCalib);
  } else {
    ShowCalibrationWarning("Automatically setting calibration to 3 keV/Chan");
    state.fileCalib[n42::kGain] = 3.0;
  }
  CopyFirstRecordToSlotZero();
  // Every detector found starts switched on. This must come before the loop below, which copies
  // the switches to the sum flags that the reads test and to the chart's selection.
  for (int d = 1; d <= g_GammaDetectorCount; ++d) g_GammaDetectorOn[d] = 1;
  for (int d = 1; d <= g_NeutronDetectorCount; ++d) g_NeutronDetectorOn[d] = 1;
  for (int d = 1; d < kDetectorTableElements; ++d) {
    g_GammaSumFlags[d] = g_ChartGammaSelected[d] = g_GammaDetectorOn[d] == 1 ? 1 : 0;
    g_NeutronSumFlags[d] = g_ChartNeutronSelected[d] = g_NeutronDetectorOn[d] == 1 ? 1 : 0;
  }
  g_ProfilePresent = 0;
  frame_.FinishOpenProgress();
}

}  // namespace

// Succeeds once a detector, a data block and a spectrum with a calibration have been seen, and
// then either the second Spectrum tag holds "CmpEnCal" or a Measurement closes. The status code of
// 2 records the first of these cases.
int RsiMultiDetect(SpectrumReader& reader, ReaderFrame& frame) {
  N42TagScanner scan(reader, frame.File());
  if (!rsi::MakerFound(reader, frame, scan)) return 0;
  g_ReadStatusCode = 0;
  frame.SeekTo(0);
  bool detector = false, data = false, spectrum = false;
  int spectra = 0;
  for (int n = 0; n < kDetectTags && scan.Next(); ++n) {
    const std::string& tag = scan.Raw();
    if (StartsWith(tag, "<DetectorMeasurement Detector=")) detector = true;
    if (StartsWith(tag, "<DetectorData>")) data = true;
    if (StartsWith(tag, "<Spectrum CalibrationIDs=\"")) spectrum = true;
    // The counter goes up on every Spectrum tag, but only the second one is searched for the mark.
    if (StartsWith(tag, "<Spectrum ") && ++spectra == 2 && HoldsAfterFirst(tag, "CmpEnCal")) g_ReadStatusCode = 2;
    if (detector && data && spectrum && (g_ReadStatusCode == 2 || Contains(tag, "</Measurement>"))) return 1;
  }
  return 0;
}

int RsiMultiOpen(SpectrumReader& reader, ReaderFrame& frame) { return OpenScan(reader, frame).Run(); }
