// SpectrumReader::ReadN42Rsi: Radiation Solutions N42 files of one measurement.  Every ChannelData
// of the file is a record; its position is the file position of its gamma detector's
// DetectorMeasurement tag plus a step per earlier spectrum of that detector, so a read goes to the
// detector tag and counts spectra from there.  A file with a second DetectorData block is the
// multi-sample reader's: the open hands it back with -1.
#include <string>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/common/N42Conventions.h"
#include "readers/n42/N42Rsi.h"

using n42::HoldsAfterFirst;
using platform::StartsWith;

namespace {

constexpr int kDetectTags = 100;
constexpr int kInstrumentLimit = 255;
constexpr int kRecordCap = 99999;
constexpr int kReadTags = 1000;
constexpr int kNeutronPass = 100;
constexpr int kAnalysisTags = 200;

// Tags the open steps over. The read's own test differs: it passes over whatever starts with "<!",
// and not "/>".
bool Passed(const std::string& tag) { return StartsWith(tag, "</") || StartsWith(tag, "<!--") || StartsWith(tag, "/>"); }
bool PassedInRead(const std::string& tag) { return StartsWith(tag, "<!") || StartsWith(tag, "</"); }
bool IsDetectorTag(const std::string& tag) { return StartsWith(tag, "<DetectorMeasurement Detector="); }
bool IsGammaDetectorTag(const std::string& tag) { return IsDetectorTag(tag) && HoldsAfterFirst(tag, "Gamma"); }
// The two second-file modes share slot 2 and the rest use slot 1, so a read finds the calibrations
// and start time its own open stored.
int SlotOf(int mode) { return mode == READER_OPEN_SECOND || mode == READER_READ_SECOND ? 2 : 1; }

// The nuclide lines of a NuclideAnalysis block into g_ReadAnalysisText.
void AnalysisText(N42TagScanner& scan) {
  // The heading is written at the first nuclide name and replaces whatever text stood there; later
  // names add lines. A block without names therefore gets no heading.
  bool named = false;
  for (int n = 0; n < kAnalysisTags && scan.Next(); ++n) {
    const std::string& tag = scan.Raw();
    if (StartsWith(tag, "</NuclideAnalysis")) return;
    // A tag closed in itself has no text to add.
    if (HoldsAfterFirst(tag, "/>")) continue;
    if (StartsWith(tag, "<NuclideName")) {
      if (!named) g_ReadAnalysisText = "Analysis Results in File:";
      named = true;
      g_ReadAnalysisText += "\r\n" + scan.TrimmedText();
    } else if (StartsWith(tag, "<NuclideType")) {
      g_ReadAnalysisText += "   " + scan.TrimmedText();
    } else if (StartsWith(tag, "<Nuclide") && HoldsAfterFirst(tag, "Confidence")) {
      g_ReadAnalysisText += "   Confidence: " + scan.TrimmedText();
    } else if (HoldsAfterFirst(tag, "ConfidenceDescription")) {
      g_ReadAnalysisText += " (" + scan.TrimmedText() + ")";
    }
  }
}

// The calibration whose tag the scanner stands on, into `table` (at most 50 entries).
void Calibration(N42TagScanner& scan, std::vector<RsiCalibEntry>& table) {
  const std::string tag = scan.Raw();
  RsiCalibEntry entry;
  // Without an ID no spectrum could refer to the calibration, so it is dropped.
  if (!rsi::QuotedAfter(tag, platform::Find(tag, "ID="), entry.id)) return;
  if (static_cast<int>(table.size()) >= kRsiCalibEntries) return;
  if (!scan.Next()) return;
  // One other tag may stand between the calibration tag and its Coefficients. The entry joins the
  // table only after the coefficients are found, so the table holds no half-filled entries.
  if (!platform::Contains(scan.Raw(), "Coefficients") && !scan.Next()) return;
  if (!HoldsAfterFirst(scan.Raw(), "Coefficients")) return;
  rsi::CoefficientValues(scan.TrimmedText(), entry.coeffs);
  table.push_back(std::move(entry));
}

// "2012-03-07T10:11:12Z" gives the date "07-Mar-2012" and the time "10:11:12Z".
void StartTime(N42TagScanner& scan) {
  // Each StartTime tag overwrites what the one before it set, so after the scan the globals hold
  // the last one in the file. A text without "T" sets the date alone.
  const std::string text = scan.TrimmedText();
  const size_t t = text.find('T');
  if (t == std::string::npos) {
    g_ReadStartDate = n42::MonthNameDate(text);
    return;
  }
  // At most 15 characters are kept: "10:11:12Z" fits with room to spare, while a long fraction of
  // a second is cut.
  g_ReadStartTime = text.substr(t + 1, 15);
  g_ReadStartDate = n42::MonthNameDate(text.substr(0, t));
}

// Axes from `count` on keep the value they had.
void SetGps(int record, const double values[3], int count) {
  for (int axis = 0; axis < count; ++axis) g_TimeSeries.SetGps(static_cast<GpsAxis>(axis), record, values[axis]);
}

}  // namespace

// Both a detector tag and a Spectrum tag with calibration IDs must turn up, in either order,
// within 100 tags of where MakerFound leaves the scanner.
int RsiDetect(SpectrumReader& reader, ReaderFrame& frame) {
  N42TagScanner scan(reader, frame.File());
  if (!rsi::MakerFound(reader, frame, scan)) return 0;
  bool detector = false, spectrum = false;
  for (int n = 0; n < kDetectTags && scan.Next(); ++n) {
    if (IsDetectorTag(scan.Raw())) detector = true;
    if (StartsWith(scan.Raw(), "<Spectrum CalibrationIDs=\"")) spectrum = true;
    if (detector && spectrum) return 1;
  }
  return 0;
}

int RsiOpen(SpectrumReader& reader, ReaderFrame& frame, int mode) {
  RsiSlot& slot = g_RsiSlots[SlotOf(mode)];
  // Calibrations are appended during the scan, so the slot must start empty or those of the file
  // opened before would stay in it.
  slot = RsiSlot{};
  // Record 0 holds the place given before the first spectrum. It is zeroed because every new
  // record copies it.
  for (int axis = 0; axis < 3; ++axis) g_TimeSeries.SetGps(static_cast<GpsAxis>(axis), 0, 0.0);
  ResetReadResult();
  N42TagScanner scan(reader, frame.File());
  frame.SeekTo(0);
  scan.Next();
  // Reset after the first tag, so whatever was counted up to there stays out of this file's count.
  g_CorruptCharCount = 0;

  // `base` is the position of the current gamma detector's tag and `k` the number of its spectra
  // recorded so far.
  int blocks = 0, records = 0, k = 0;
  int64_t base = 0;
  bool manufacturer = false, model = false, id = false;
  bool have = scan.Next();
  // A pass must either read the next tag into `have` or leave the scanner on a tag not yet
  // handled; otherwise the loop would skip a tag or never end.
  while (have) {
    const std::string tag = scan.Raw();
    if (Passed(tag)) {
      have = scan.Next();
      continue;
    }
    if (StartsWith(tag, "<DetectorData>") && ++blocks >= 2) return -1;
    if (StartsWith(tag, "<MeasurementLocation>")) {
      if (!scan.Next()) break;
      if (StartsWith(scan.Raw(), "<Coordinates>")) {
        double values[3] = {};
        // The place goes to the latest record. Before the first spectrum that is record 0, the
        // default for those to come; after the third spectrum it replaces the place of record 3
        // alone.
        SetGps(records, values, rsi::CoordinateValues(scan.TrimmedText(), values));
        have = scan.Next();
      }
      // Any other tag is handled as it stands.
      continue;
    }
    if (!manufacturer && StartsWith(tag, "<Manufacturer")) {
      manufacturer = true;
      n42::AppendInstrumentPiece(scan.Text() + "  ", kInstrumentLimit);
    } else if (!model && StartsWith(tag, "<InstrumentModel")) {
      model = true;
      n42::AppendInstrumentPiece("Model: " + scan.Text() + "  ", kInstrumentLimit);
    } else if (!id && StartsWith(tag, "<InstrumentID")) {
      id = true;
      n42::AppendInstrumentPiece("InstrumentID: " + scan.Text() + "  ", kInstrumentLimit);
    } else if (platform::Contains(tag, "<StartTime>")) {
      StartTime(scan);
    } else if (StartsWith(tag, "<Calibration Type=\"Energy\" EnergyUnits=\"keV\" ID=")) {
      Calibration(scan, slot.calibs);
    } else {
      if (IsGammaDetectorTag(tag)) {
        // Only a gamma detector's tag moves the base; a neutron detector's tag leaves base and
        // count as they are.
        base = scan.Position();
        k = 0;
      } else if (StartsWith(tag, "<ChannelData")) {
        // A read can step over only so many spectra of one detector, and the position table has
        // its end: a spectrum beyond either is left out, and the cut is told.
        if (k >= rsi::kSpectraPerDetector || records >= kRecordCap) {
          NoteReadTruncated();
        } else {
          ++records;
          // For a detector tag at P the first spectrum gets P, the second P + kSpectrumStep and
          // the third P + 2 * kSpectrumStep. RecordRead::Run takes this apart again, which works
          // only while real file positions stay below kSpectrumStep.
          g_ScanRecordPositions.Set(records, base + k * rsi::kSpectrumStep);
          ++k;
          // The record starts with the default place; a location tag met before the next spectrum
          // overrides it.
          for (int axis = 0; axis < 3; ++axis) {
            const auto a = static_cast<GpsAxis>(axis);
            g_TimeSeries.SetGps(a, records, g_TimeSeries.Gps(a, 0));
          }
        }
      } else if (StartsWith(tag, "<NuclideAnalysis")) {
        AnalysisText(scan);
      }
      frame.StepOpenProgress(scan.Position());
    }
    have = scan.Next();
  }
  frame.FinishOpenProgress();
  // Kept in the slot because RsiRead starts with a reset and then puts the date and time back from
  // here.
  slot.startDate = g_ReadStartDate;
  slot.startTime = g_ReadStartTime;
  return records;
}

namespace {

// Reads one record: Run finds the detector tag, CalibrationOf walks to the wanted spectrum, and
// Spectrum collects its times, channels and neutron counts. The open with the same slot must have
// run first, since the calibrations come from there. The flags start false, so one object serves
// one read.
class RecordRead {
 public:
  RecordRead(SpectrumReader& reader, ReaderFrame& frame, int mode) : scan_(reader, frame.File()), slot_(g_RsiSlots[SlotOf(mode)]) {}

  void Run(ReaderFrame& frame, int64_t position) {
    int skip = 0;
    // Undoes the sum made in the open: P + 2 * kSpectrumStep becomes position P and skip 2. The
    // bound of kSpectraPerDetector - 1 is the highest `k` the open gives out.
    while (skip < rsi::kSpectraPerDetector - 1 && position >= rsi::kSpectrumStep) {
      position -= rsi::kSpectrumStep;
      ++skip;
    }
    frame.SeekTo(position);
    if (!scan_.Next()) return;
    DetectorRemark();
    if (!CalibrationOf(skip)) return;
    Spectrum();
  }

 private:
  void DetectorRemark() {
    const std::string& tag = scan_.Raw();
    if (!HoldsAfterFirst(tag, "DetectorMeasurement Detector=")) return;
    const int p = platform::Find(tag, "Detector=");
    if (p < 1) return;
    // "Detector=" and the opening quote take ten characters, so the search starts at the name and
    // finds the closing quote. The remark keeps both quotes, as in Detector="Gamma 1".
    const int q = platform::Find(tag, '"', p + 10);
    if (q < 1) return;
    g_ReadRemark = tag.substr(static_cast<size_t>(p), static_cast<size_t>(q - p + 1));
    g_ReadAnalysisText = "  " + g_ReadRemark + "  ";
  }

  // The calibration of the skip-th spectrum after the detector tag; false at the end of the file.
  bool CalibrationOf(int skip) {
    for (int n = 0; n < kReadTags; ++n) {
      if (!scan_.Next()) return false;
      const std::string& tag = scan_.Raw();
      // Spectra are skipped by their Spectrum tags, while the open counted ChannelData tags. The
      // two counts agree only if each ChannelData has one such Spectrum tag of its own.
      if (PassedInRead(tag) || !StartsWith(tag, "<Spectrum CalibrationIDs=")) continue;
      if (skip > 0) {
        --skip;
        continue;
      }
      std::string id;
      // A missing calibration does not stop the read: the channels are still wanted, and the
      // coefficients stay as the reset left them.
      if (slot_.calibs.empty() || !rsi::QuotedAfter(tag, 1, id)) return true;
      g_ReadRemark += "  CalibrationIDs=\"" + id + "\"";
      g_ReadAnalysisText += "  Calib=\"" + id + "\"  ";
      // An ID that is not in the table still shows in the remark, but sets no coefficients.
      if (const RsiCalibEntry* entry = rsi::FindCalibration(slot_.calibs, id)) {
        std::copy(entry->coeffs, entry->coeffs + 5, g_ReadCalibCoeffs);
      }
      return true;
    }
    return true;
  }

  // One tag of the spectrum's block; true when it ends the read.
  bool Handle() {
    const std::string tag = scan_.Raw();
    if (StartsWith(tag, "</DetectorData>")) return true;
    if (PassedInRead(tag)) return false;
    if (!source_ && StartsWith(tag, "<SourceType>")) {
      source_ = true;
      g_ReadAnalysisText += "  Type=\"" + scan_.TrimmedText() + "\"  ";
    } else if (!real_ && StartsWith(tag, "<RealTime>")) {
      real_ = true;
      g_ReadRealTime = IsoDurationToSeconds(scan_.Text());
    } else if (!live_ && StartsWith(tag, "<LiveTime>")) {
      live_ = true;
      g_ReadLiveTime = IsoDurationToSeconds(scan_.Text());
    } else if (!spectrum_ && StartsWith(tag, "<ChannelData")) {
      spectrum_ = true;
      Channels(platform::Contains(scan_.Up(), "COUNTEDZERO"));
    } else if (!spectrum_ && IsGammaDetectorTag(tag)) {
      // Another gamma detector before any ChannelData means this one has no spectrum left; going
      // on would read the other detector's channels.
      return true;
    }
    return false;
  }

  void Channels(bool compressed) {
    // Channels are stored from element 1 of g_ReadCounts. Values past the capacity are cut, and
    // the cut is noted as a truncated read.
    n42::ChannelDataParser parser(g_ReadCounts + 1, n42::kChannelCapacity, compressed, n42::kChannelCapacity);
    scan_.Numbers([&](double value) { parser.Take(value); });
    if (parser.Cut()) NoteReadTruncated();
    SetReadChannelCount(parser.Count());
  }

  void Spectrum() {
    // Handle sets `spectrum_` when it meets the ChannelData, which ends this loop. Times and
    // source type are picked up on the way there.
    for (int n = 0; n < kReadTags && !spectrum_; ++n) {
      if (!scan_.Next() || Handle()) return;
    }
    if (!spectrum_) return;
    // The neutron detector after the gamma spectrum gives the neutron counts.
    bool neutron = false;
    // Within a pass the search ends at the next gamma detector, whose neutron counts would belong
    // to another spectrum, or at the first GrossCounts after a neutron detector's tag. The end of
    // the file ends it too, with the neutron values left as they were.
    for (;;) {
      for (int n = 0; n < kNeutronPass; ++n) {
        if (!scan_.Next()) return;
        const std::string& tag = scan_.Raw();
        if (PassedInRead(tag)) continue;
        if (IsDetectorTag(tag)) {
          if (HoldsAfterFirst(tag, "Gamma")) return;
          if (HoldsAfterFirst(tag, "Neutron")) neutron = true;
        } else if (neutron && StartsWith(tag, "<GrossCounts>")) {
          g_ReadNeutronCounts = platform::Atof(scan_.TrimmedText());
          // The real time serves if it is above 0.02 s, else the live time: with real 0 and live
          // 9.8, the neutron time is 9.8.
          g_ReadNeutronTime = g_ReadRealTime > 0.02 ? g_ReadRealTime : g_ReadLiveTime;
          return;
        }
      }
      if (!scan_.Next() || Handle()) return;
    }
  }

  N42TagScanner scan_;
  RsiSlot& slot_;
  bool source_ = false, real_ = false, live_ = false, spectrum_ = false;
};

}  // namespace

// The date and time are those of the whole file, the same for each record, and must be set after
// the reset. The result is 1 even when the position leads to no spectrum.
int RsiRead(SpectrumReader& reader, ReaderFrame& frame, int mode, int64_t position) {
  ResetReadResult();
  RecordRead(reader, frame, mode).Run(frame, position);
  const RsiSlot& slot = g_RsiSlots[SlotOf(mode)];
  g_ReadStartDate = slot.startDate;
  g_ReadStartTime = slot.startTime;
  return 1;
}

int SpectrumReader::ReadN42Rsi(ReaderRequest request) {
  return RunReaderCall(request.path, request.mode, {READER_DETECT, READER_OPEN, READER_OPEN_SECOND, READER_READ, READER_READ_SECOND},
                       [&](ReaderFrame& frame) {
                         switch (request.mode) {
                           case READER_DETECT:
                             return RsiDetect(*this, frame);
                           case READER_OPEN:
                           case READER_OPEN_SECOND:
                             return RsiOpen(*this, frame, request.mode);
                           // The two read modes of the list above end here.
                           default:
                             return RsiRead(*this, frame, request.mode, request.position);
                         }
                       });
}
