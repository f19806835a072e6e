// READER_READ, READER_READ_FOR_SUM and READER_READ_SECOND of the N42 2006 reader: the record that
// begins at the request's position into the read result (spectrum, times, start, source kind,
// calibration, neutron counts, remark), then the fallbacks on what the open of the record's slot
// kept for the file.
#include <algorithm>
#include <cmath>
#include <string>

// g_FileInstrumentId, which this reader fills, is still declared with the loader; it leaves this
// header for the stores layer.
#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/common/N42Conventions.h"
#include "readers/common/N42SummedSpectrum.h"
#include "readers/common/N42TagScanner.h"
#include "readers/n42/N42v2006Reader.h"
#include "readers/n42/N42v2006Shared.h"

using n42::HoldsAfterFirst;
using n42::IsEndTag;
using platform::Contains;
using platform::StartsWith;

namespace {

// Bound on the search MeasurementEnds makes past a measurement's end tag for a further
// "<Measurement>".
constexpr int kRaiderMeasurementTags = 100;
constexpr int kLookAheadTags = 2000;
// Limits the stored points and also the tags PointList reads, so a list with separate X and Y
// elements, which spends several tags on a point, stops well short of 100 points.
constexpr int kPointCapacity = 100;

// What a tag did to the read: go on, end the record, fail it; NotMine: the tag was none of the
// step's.
enum class Step { Next, EndRecord, Fail, NotMine };

// One object serves one record: Run feeds it tags through OnTag, the members carry what one tag
// leaves for a later one, and the values themselves go straight into the global read result.
class RecordRead {
 public:
  // The slot must be known before primary_ and d_ are set, so slot_ has to stay declared ahead of
  // them. The request is held by reference and must outlive the object.
  RecordRead(SpectrumReader& reader, platform::File& file, const ReaderRequest& request)
      : file_(file),
        scan_(reader, file),
        request_(request),
        slot_(request.mode == READER_READ_SECOND ? 2 : 1),
        primary_(slot_ == 1),
        dp_(request.device_path),
        d_(g_N42SlotDialects[slot_]) {}

  int Run();

 private:
  Step OnTag();
  Step ElementTests();
  bool MeasurementEnds();
  void FirstTagOfRecord();
  void InstrumentLocation();
  Step Calibration();
  void PointList();
  void TakeCoefficients();
  void NeutronCountDose();
  void IdentifinderLookAhead();
  void NeutronSpectrumAfter();
  void Fallbacks();
  void RecordTexts();
  void SetCalibReference(const std::string& raw, const std::string& up);
  bool Nucsafe() const { return dp_ == kDolphinPath || dp_ == kIdentifyPath; }
  // A gain of 0 means "no calibration yet" throughout the read: Calibration stops taking lists
  // once it is nonzero, and the calibration fallbacks step in just while it is 0.
  double& Gain() { return g_ReadCalibCoeffs[n42::kGain]; }
  // Moves the file and makes the next scan start there (the window holds the old place).
  void SeekTo(int64_t position) {
    MarkXmlWindowUsedUp();
    file_.Seek(position);
  }

  platform::File& file_;
  N42TagScanner scan_;
  const ReaderRequest& request_;
  const int slot_;
  const bool primary_;
  const std::string dp_;
  const N42DialectSet d_;

  int icx_ = 0, flir_ = 0;
  // 3 item, 1 background, 2 calibration; a record that says nothing counts as an item.
  int sourceKind_ = 3;
  // Once true, RecordTexts leaves the remark alone, even when the remark is empty.
  bool remarkSet_ = false;
  // Set by the first tag that gets past OnTag's early tests. Until then a Spectrum end tag does
  // not end the record.
  bool inMeasurement_ = false;
  bool inCalibration_ = false;
  int calibForm_ = kN42Polynomial;
  std::string calibReference_;
  // The record ended on a neutron spectrum's start tag, which NeutronSpectrumAfter then takes from
  // endUp_ instead of reading a new tag.
  bool neutronSpectrumMark_ = false;
  n42::SummedSubset subset_{n42::kN42v2006SummedRules};
  bool neutronLiveTimeMet_ = false;
  // Copies of the tag that ended the record, since the steps after the loop move the scanner on.
  std::string endRaw_, endUp_;
  // Leading channels of g_ReadCounts that hold values of this read's earlier lists.  What earlier
  // reads left there needs no clear: a list writes every channel below its count, and nothing
  // reads the read result's counts beyond the channel count.
  int countsDirty_ = 0;
};

// The attribute is looked up in the upper-cased tag but its value is cut from the raw one at the
// same offset, so the id keeps its case. A tag without the attribute leaves an earlier reference
// standing.
void RecordRead::SetCalibReference(const std::string& raw, const std::string& up) {
  const size_t at = up.find("CALIBRATIONIDS=");
  if (at == std::string::npos) return;
  calibReference_ = n42::QuotedValue(raw, static_cast<int>(at));
}

// Decides whether a measurement's end tag closes the record. For the paths refused at once the
// read goes on past it. For RAIDER the answer comes from reading ahead, which uses up the tags
// passed: on a "<Measurement>" the scanner stays there and the record continues from it.
bool RecordRead::MeasurementEnds() {
  if (dp_ == "HPGE/MICRO-DETECTIVE/" || Nucsafe() || StartsWith(dp_, "HPGE/DETECTIVE")) return false;
  if (!StartsWith(dp_, "XMLGENERIC/RAIDER/")) return true;
  for (int n = 0; n < kRaiderMeasurementTags && scan_.Next(); ++n) {
    if (scan_.Raw() == "<Measurement>") return false;
  }
  return true;
}

void RecordRead::FirstTagOfRecord() {
  if (!Contains(dp_, "IDENTIFINDER")) return;
  const std::string& up = scan_.Up();
  const std::string& raw = scan_.Raw();
  g_ReadRemark.clear();
  // Set whether or not an id is found below, so these files get no built remark in RecordTexts.
  remarkSet_ = true;
  if (HoldsAfterFirst(up, " ID=\"") && Contains(up, "<SPECTRUM")) {
    // The +1 skips the blank and at + 4 is the first character of the value. In '<Spectrum
    // ID="Back1">' the blank is at 9, at is 10, the closing quote is sought from 14, and the
    // remark becomes 'ID="Back1"' with its quotes.
    const int at = static_cast<int>(up.find(" ID=\"")) + 1;
    const int close = platform::Find(raw, '"', at + 4);
    g_ReadRemark = close < 0 ? platform::Mid(raw, at) : platform::Mid(raw, at, close - at + 1);
  }
  if (Contains(up, " ID=\"INTRINSICACTIVITY")) g_ReadRemark = " Intrinsic / Factory Bkgd";
  if (Contains(up, "<SPECTRUM") && Contains(up, "CALIBRATIONIDS=")) SetCalibReference(raw, up);
}

// Degrees and minutes ("3552.80" is 35 degrees 52.80 minutes) when four or more characters stand
// before the '.', else plain degrees.
double CoordinateDegrees(const std::string& text) {
  const double value = platform::Atof(text);
  int dot = platform::Find(text, '.');
  // Without a '.', the whole text counts as standing before it, so "3552" is read as 35 degrees 52
  // minutes.
  if (dot < 0) dot = static_cast<int>(text.size());
  // A sign is not a digit: "-106.5" has three digits before the '.' and stays plain degrees,
  // though four characters stand there.
  const int digitsBefore = dot - (StartsWith(text, "-") || StartsWith(text, "+") ? 1 : 0);
  if (digitsBefore < 4) return value;
  // Cutting toward zero keeps degrees and minutes on the same sign: -10630.5 gives -106 degrees
  // and -30.5 minutes, together about -106.5083.
  const double degrees = std::trunc(value / 100.0);
  const double minutes = value - degrees * 100.0;
  return degrees + minutes / 60.0;
}

// Looks at up to ten tags, and the first Coordinates element settles the matter. One marked bad or
// missing leaves the record's place on the track unset.
void RecordRead::InstrumentLocation() {
  for (int n = 0; n < 10 && scan_.Next(); ++n) {
    const std::string& raw = scan_.Raw();
    if (StartsWith(raw, "</InstrumentLocation>")) return;
    if (!StartsWith(raw, "<Coordinates>") && !StartsWith(raw, "<Coordinates ")) continue;
    if (Contains(raw, "Quality=\"Bad\"") || Contains(raw, "Quality=\"Miss\"")) return;
    const std::string text = scan_.TrimmedText();
    // Only the primary file's records place points on the chart's track.
    if (d_.microDetective2 == 1 && primary_) {
      std::string parts[3];
      SplitAtBlanks(text, parts);
      const int record = request_.record;
      g_TimeSeries.SetGps(kGpsLatitude, record, CoordinateDegrees(parts[0]));
      g_TimeSeries.SetGps(kGpsLongitude, record, CoordinateDegrees(parts[1]));
      g_TimeSeries.SetGps(kGpsElevation, record, platform::Atof(parts[2]));
    }
    return;
  }
}

// Gathers points written either as a pair in the PointXY text or as X and Y elements inside it. A
// half point waits in px and py until its other half arrives.
void RecordRead::PointList() {
  double x[kPointCapacity], y[kPointCapacity];
  int n = 0;
  double px = 0, py = 0;
  bool hasX = false, hasY = false;
  // Stores a point when both halves are there and clears the marks either way, so an X without a Y
  // cannot pair with the next point's Y.
  auto commit = [&]() {
    if (hasX && hasY && n < kPointCapacity) x[n] = px, y[n] = py, ++n;
    hasX = hasY = false;
  };
  for (int k = 0; k < kPointCapacity && scan_.Next(); ++k) {
    const std::string& raw = scan_.Raw();
    if (StartsWith(raw, "</ArrayXY>")) break;
    if (StartsWith(raw, "<PointXY>")) {
      commit();
      double pair[2];
      if (n42::ParseList(scan_.Text(), pair, 2) == 2) px = pair[0], py = pair[1], hasX = hasY = true, commit();
    } else if (StartsWith(raw, "<X>")) {
      px = platform::Atof(scan_.TrimmedText()), hasX = true;
    } else if (StartsWith(raw, "<Y>")) {
      py = platform::Atof(scan_.TrimmedText()), hasY = true;
    } else if (StartsWith(raw, "</PointXY>")) {
      commit();
    }
  }
  // Keeps a last complete point when the list breaks off without its end tags.
  commit();
  n42::CalibrationFromPoints(x, y, n, g_ReadCalibCoeffs);
}

// Reads the coefficient list according to calibForm_, which an earlier Equation tag may have
// changed from polynomial, and closes the calibration block.
void RecordRead::TakeCoefficients() {
  inCalibration_ = false;
  if (calibForm_ == kN42LowerEdge) {
    std::fill(g_ReadCalibCoeffs, g_ReadCalibCoeffs + 5, 0.0);
    // The energies come from the list of edges here. The gain of 1 marks the calibration as found,
    // so neither a later list nor the fallbacks replace it.
    g_ReadCalibCoeffs[n42::kGain] = 1.0;
    int n = 0;
    scan_.Numbers([&](double v) {
      if (n < n42::kLowerEdgeCapacity) g_ReadChannelEnergies[n++] = static_cast<float>(v);
    });
    // The last channel needs an upper edge too: edges 0, 3, 6 get a fourth at 1006 while the count
    // stays 3. The array must therefore hold one element more than kLowerEdgeCapacity.
    if (n > 0) g_ReadChannelEnergies[n] = g_ReadChannelEnergies[n - 1] + 1000.0f;
    g_ReadChannelEnergyCount = n;
    g_ReadBoundaryEnergies = n > 0 ? 1 : 0;
    g_ReadExplicitEnergies = n > 0 ? 1 : 0;
    g_ReadCalibForm = 3;
    return;
  }
  double a[5] = {};
  int n = 0;
  scan_.Numbers([&](double v) {
    if (n < 5) a[n++] = v;
  });
  n42::ApplyCoefficients(a, n, g_ReadCalibCoeffs);
  g_ReadCalibForm = n42::CalibFormOf(g_ReadCalibCoeffs);
}

// Takes the tags that belong to an energy calibration and answers NotMine for the rest, so that
// ElementTests goes on with them.
Step RecordRead::Calibration() {
  const std::string& up = scan_.Up();
  if (n42::IsEnergyCalibrationStart(up)) {
    inCalibration_ = true;
    return Step::Next;
  }
  if (StartsWith(up, "<CALIBRATION>")) {
    // A bare Calibration tag opens a block only when an Equation tag follows at once; any other
    // tag is read again in its turn.
    if (!scan_.Next()) return Step::Next;
    if (scan_.Raw() == "<Equation>") {
      inCalibration_ = true;
    } else {
      SeekTo(scan_.Position());
    }
    return Step::Next;
  }
  // The first calibration that yields a gain stands: once it is nonzero, later equations, points
  // and coefficients in the record are passed by.
  if (!inCalibration_ || Gain() != 0.0) return Step::NotMine;
  if (StartsWith(dp_, "XMLGENERIC/RAIDER/") &&
      (StartsWith(up, "<ARRAYXY X=\"CHANNEL\" Y=\"ENERGY") || StartsWith(up, "<ARRAYXY X=\"ENERGY\" Y=\"ENERGY"))) {
    PointList();
    return Step::Next;
  }
  if (n42::IsEquationModelTag(up)) {
    const int model = n42::EquationModel(up);
    // An equation model that is not known fails the whole read: Run returns 0 and no fallback is
    // tried.
    if (model < 0) return Step::Fail;
    calibForm_ = model;
    return Step::Next;
  }
  if (StartsWith(up, "<COEFFICIENTS")) {
    TakeCoefficients();
    return Step::Next;
  }
  return Step::NotMine;
}

// Reads up to ten tags of a neutron block. A live time wins over a real time whichever comes
// first, and neutronLiveTimeMet_ keeps that so for later blocks of the same record.
void RecordRead::NeutronCountDose() {
  for (int n = 0; n < 10 && scan_.Next(); ++n) {
    const std::string& up = scan_.Up();
    if (IsEndTag(up)) {
      if (Contains(up, "COUNTDOSEDATA")) return;
      continue;
    }
    if (Contains(up, "REALTIME")) {
      const double t = IsoDurationToSeconds(scan_.TrimmedText());
      if (!neutronLiveTimeMet_) g_ReadNeutronTime = t;
    } else if (Contains(up, "LIVETIME")) {
      g_ReadNeutronTime = IsoDurationToSeconds(scan_.TrimmedText());
      neutronLiveTimeMet_ = true;
    } else if (Contains(up, "COUNTRATE")) {
      // The rate is turned into counts with the time read so far: 2.5 per second over 60 seconds
      // gives 150.
      g_ReadNeutronCounts = platform::Atof(scan_.TrimmedText()) * g_ReadNeutronTime;
    } else if (Contains(up, "COUNTS")) {
      g_ReadNeutronCounts = platform::Atof(scan_.TrimmedText());
    }
  }
}

// Tests for single data elements, by substring, so the first test that matches takes the tag and
// their order matters. A tag that none of them knows is passed over with Next.
Step RecordRead::ElementTests() {
  const std::string& up = scan_.Up();
  if (IsEndTag(up)) return Step::Next;
  if (Contains(up, "DESCRIPTION")) {
    const std::string text = scan_.TrimmedText();
    if (!text.empty()) {
      g_ReadRemark = text;
      remarkSet_ = true;
    }
    return Step::Next;
  }
  if (Contains(up, "SUBSETSAMPLELIST DETECTOR") && subset_.Kind() == 1) {
    subset_.OnSubsetSampleList(scan_);
    return Step::Next;
  }
  if (Contains(up, "STARTTIME") || (dp_ == kIdentifyPath && Contains(up, "<TIME>"))) {
    const std::string text = scan_.TrimmedText();
    n42::SplitStartTime(text, g_ReadStartDate, g_ReadStartTime);
    // The texts above cut the zone or mark it " Z"; the primary read keeps it whole for the writers.
    if (const int t = platform::Find(text, 'T'); t >= 0 && request_.mode == READER_READ) {
      KeepStartZone(platform::Mid(text, t + 1));
    }
    return Step::Next;
  }
  if (Contains(up, "REALTIME")) {
    g_ReadRealTime = n42::DurationSeconds(scan_.TrimmedText());
    return Step::Next;
  }
  if (Contains(up, "LIVETIME")) {
    // Nucsafe files carry the live time as a quoted attribute of the tag, the others as the
    // element's text.
    g_ReadLiveTime = Nucsafe() ? n42::DurationSeconds(n42::QuotedValue(scan_.Raw()))
                               : n42::DurationSeconds(scan_.TrimmedText());
    return Step::Next;
  }
  if (Contains(up, "SOURCETYPE")) {
    g_ReadSourceTypeText = platform::ToUpper(scan_.TrimmedText());
    // Each test that matches overwrites the one before, so a text naming both background and
    // calibration ends as calibration; a text with none of the words leaves the kind as it was.
    if (Contains(g_ReadSourceTypeText, "ITEM")) sourceKind_ = 3;
    if (Contains(g_ReadSourceTypeText, "BACKGROUND")) sourceKind_ = 1;
    if (Contains(g_ReadSourceTypeText, "CALIBRATION")) sourceKind_ = 2;
    return Step::Next;
  }
  if (Contains(up, "SPECTRALANALYSIS") && Nucsafe()) {
    for (int n = 0; n < 100 && scan_.Next(); ++n) {
      if (Contains(scan_.Raw(), "</SpectralAnalysis>")) break;
      if (StartsWith(scan_.Raw(), "<Name>")) n42::AddToNuclideList(g_SumNuclideList, scan_.TrimmedText());
    }
    return Step::Next;
  }
  if (Contains(up, "NUCLIDENAME")) {
    n42::AddToNuclideList(g_SumNuclideList, scan_.TrimmedText());
    return Step::Next;
  }
  const Step calibration = Calibration();
  if (calibration != Step::NotMine) return calibration;
  if (StartsWith(up, "<CHANNELDATA") || (Nucsafe() && Contains(up, "SPECTRUMMEASUREMENT"))) {
    // Channels are stored from element 1 on. A further list in the same record overwrites the
    // counts, and countsDirty_ tells it how far the earlier one reached.
    SetReadChannelCount(ReadChannelData(scan_, g_ReadCounts + 1, n42::kChannelCapacity, countsDirty_));
    if (d_.microDetective2 == 1) {
      // Its record ends with its channel data.
      if (!scan_.Next()) return Step::EndRecord;
      if (!StartsWith(scan_.Raw(), "</Data") && !StartsWith(scan_.Raw(), "</Chan")) return Step::EndRecord;
    }
    return Step::Next;
  }
  if (HoldsAfterFirst(up, "COUNTDOSEDATA DETECTOR=") && HoldsAfterFirst(up, "NEUTRON")) {
    NeutronCountDose();
    return Step::Next;
  }
  // No time comes with this element; Fallbacks supplies one from the record's own times.
  if (StartsWith(up, "<NEUTRONCOUNTS>")) g_ReadNeutronCounts = platform::Atof(scan_.TrimmedText());
  return Step::Next;
}

// Tests run from the outside in: the tags that end the record, then those around the measurement,
// then the single elements. Moving an end test below the others would let the element tests
// swallow the end tag.
Step RecordRead::OnTag() {
  const std::string& up = scan_.Up();
  if (Contains(up, "N42INSTRUMENTDATA") && Contains(up, "</")) return Step::EndRecord;
  // The end tag of a calibration's own measurement lies inside a record and must not close it.
  if (Contains(up, "MEASUREMENT") && Contains(up, "</") && !Contains(up, "CALIBRATIONMEASUREMENT")) {
    return MeasurementEnds() ? Step::EndRecord : Step::Next;
  }
  // For the paths listed here the record reaches beyond its Spectrum element, so its end tag is
  // passed over; the others end there, unless the tag is a SpectrumAvailable one.
  if (Contains(up, "SPECTRUM") && Contains(up, "</") && inMeasurement_) {
    if (dp_ == "HPGE/MICRO-DETECTIVE/" || dp_ == "SAM/EAGLE/PLUS/" || Nucsafe() || StartsWith(dp_, "XMLGENERIC/RAIDER/") ||
        StartsWith(dp_, "HPGE/DETECTIVE")) {
      return Step::Next;
    }
    if (!Contains(up, "SPECTRUMAVAILABLE")) return Step::EndRecord;
  }
  if (Contains(up, "<ANALYSISRESULTS>") && inMeasurement_ && dp_ == "SAM/EAGLE/PLUS/") return Step::EndRecord;
  // Counts only ahead of the record's first tag, where it marks the spectrum that follows as
  // background.
  if (Contains(up, "BACKGROUNDSPECTRUM>") && !Contains(up, "</") && !inMeasurement_) sourceKind_ = 1;
  if (StartsWith(up, "<SPECTRUM") && HoldsAfterFirst(up, "CALIBRATIONIDS=\"")) {
    SetCalibReference(scan_.Raw(), up);
    if (Contains(up, "DETECTOR=\"NEUTRON\"")) {
      neutronSpectrumMark_ = true;
      return Step::EndRecord;
    }
    if (Contains(up, "DETECTOR=\"GMTUBE\"")) return Step::EndRecord;
  }
  // Handled before inMeasurement_ is set, so a location in front of the spectrum does not use up
  // FirstTagOfRecord.
  if (StartsWith(up, "<INSTRUMENTLOCATION>") || StartsWith(up, "<INSTRUMENTLOCATION ")) {
    InstrumentLocation();
    return Step::Next;
  }

  if (!inMeasurement_) FirstTagOfRecord();
  inMeasurement_ = true;
  if (StartsWith(up, "<SOURCETYPE>")) {
    if (StartsWith(scan_.TrimmedText(), "Background")) sourceKind_ = 1;
    return Step::Next;
  }
  if (Contains(up, "MANUFACTURER") && !Contains(up, "</")) {
    const std::string make = platform::ToUpper(scan_.Text());
    icx_ = Contains(make, "ICX TECHNOLOGIES") ? 1 : 0;
    flir_ = Contains(make, "FLIR RADIATION") ? 1 : 0;
    return Step::Next;
  }
  if (d_.saicRpm8 == 1 && Contains(up, "INSTRUMENTID")) {
    if (primary_ && !IsEndTag(up)) g_FileInstrumentId = scan_.TrimmedText();
    return Step::Next;
  }
  if (Contains(up, "SPECTRUMSUMMED") && !IsEndTag(up)) {
    subset_.OnSpectrumSummed(scan_.Raw(), up, g_SumNuclideList);
    return Step::Next;
  }
  return ElementTests();
}

// Searches the tags after the record for two things kept elsewhere in these files: the calibration
// the spectrum names by id, when it has no gain yet, and a neutron count block.
void RecordRead::IdentifinderLookAhead() {
  bool channelDataAfter = false;
  for (int n = 0; n < kLookAheadTags && scan_.Next(); ++n) {
    if (StartsWith(scan_.Raw(), "<!--")) continue;
    const std::string& up = scan_.Up();
    // Once more channel data has come by, another spectrum has started, and a neutron block behind
    // it is no longer taken for this record.
    if (Contains(up, "CHANNELDATA")) channelDataAfter = true;
    if (!calibReference_.empty() && Gain() == 0.0 && Contains(up, "<CALIBRATION") && HoldsAfterFirst(up, " ID=\"")) {
      const std::string id = n42::QuotedValue(scan_.Raw(), static_cast<int>(up.find(" ID=\"")));
      if (id == calibReference_) {
        double x[2] = {}, y[2] = {};
        for (int k = 0; k < 15 && scan_.Next(); ++k) {
          if (StartsWith(scan_.Up(), "</CALIB")) break;
          if (StartsWith(scan_.Raw(), "<X>")) n42::ParseList(scan_.Text(), x, 2);
          if (StartsWith(scan_.Raw(), "<Y>")) n42::ParseList(scan_.Text(), y, 2);
        }
        // Two points on one channel give no gain: the next fallback decides.
        if (x[1] != x[0]) {
          // The line through two points: channels 100 and 1100 with energies 50 and 3050 give gain
          // 3 and offset 50 - 300 = -250.
          Gain() = (y[1] - y[0]) / (x[1] - x[0]);
          g_ReadCalibCoeffs[n42::kOffset] = y[0] - x[0] * Gain();
        }
        // The scanner now stands on a later tag than the one tested above, so the neutron test
        // below must not run on it.
        continue;
      }
    }
    if (StartsWith(up, "<COUNTDOSEDATA DETECTORTYPE=\"NEUTRON") && !Contains(g_ReadRemark, "ID=\"intrin") &&
        !channelDataAfter) {
      for (int k = 0; k < 20 && scan_.Next(); ++k) {
        const std::string& inner = scan_.Up();
        if (StartsWith(inner, "</COUNTDOSEDATA")) break;
        if (StartsWith(inner, "<REMARK")) {
          // A block whose remark is anything but "Sum" is left before its values are read.
          if (scan_.TrimmedText() != "Sum") break;
        } else if (Contains(inner, "REALTIME") && !IsEndTag(inner)) {
          g_ReadNeutronTime = IsoDurationToSeconds(scan_.TrimmedText());
        } else if (StartsWith(inner, "<COUNTS")) {
          g_ReadNeutronCounts = platform::Atof(scan_.TrimmedText());
          break;
        }
      }
    }
  }
}

// Takes the gross neutron count from a neutron element directly after the record. Without
// neutronSpectrumMark_ it reads one tag to see whether there is such an element.
void RecordRead::NeutronSpectrumAfter() {
  std::string up;
  if (neutronSpectrumMark_) {
    up = endUp_;
  } else {
    if (!scan_.Next()) return;
    up = scan_.Up();
  }
  if (!StartsWith(up, "<SPECTRUM DETECTOR=\"NEUTRON") && !StartsWith(up, "<GROSSCOUNT DETECTORTYPE=\"NEUTRON") &&
      !HoldsAfterFirst(up, "N\" QUALITY=")) {
    return;
  }
  for (int n = 0; n < 15 && scan_.Next(); ++n) {
    const std::string& tag = scan_.Up();
    if (IsEndTag(tag)) continue;
    if (Contains(tag, "REALTIME") || Contains(tag, "LIVETIME")) {
      g_ReadNeutronTime = IsoDurationToSeconds(scan_.TrimmedText());
    } else if (StartsWith(tag, "<CHANNELDATA")) {
      std::string text = scan_.TrimmedText();
      // An empty ChannelData may be followed by a tag that carries the number; one closed at once
      // leaves the text empty.
      if (text.empty() && scan_.Next() && !Contains(scan_.Raw(), "</ChannelData>")) text = scan_.TrimmedText();
      g_ReadNeutronCounts = platform::Atof(text);
      return;
    }
  }
}

// Writes the remark and the nuclide texts from what the whole record gave, so it has to wait until
// all tags are read. Reported nuclides are written for items alone, not for backgrounds or
// calibrations.
void RecordRead::RecordTexts() {
  g_ReadAnalysisText.clear();
  bool built = false;
  if (sourceKind_ == 1 && !remarkSet_) g_ReadRemark = "Background: " + subset_.Text();
  if (sourceKind_ != 3) return;
  if (!remarkSet_) {
    g_ReadRemark = subset_.Remark("Detectors %s:  SamplesSummed %ld-%ld", "SummedSpec: \"Full\"",
                                  "No Description Provided.");
    built = subset_.Kind() != 0;
  }
  if (g_SumNuclideList.empty()) return;
  const std::string isotopes = "Reported Isotopes:  " + g_SumNuclideList;
  g_ReadReportedNuclides = isotopes;
  // A remark built from summed samples keeps its text and gets the isotopes on a new line; the "No
  // Description Provided." text is replaced by them.
  if (!remarkSet_) g_ReadRemark = built ? g_ReadRemark + "\r\n" + isotopes : isotopes;
  g_ReadAnalysisText = isotopes;
}

// Fills the gaps the record left, in a fixed order. For the calibration the sources are the slot's
// default, the table entry named by the reference, then the file's own calibration; each is tried
// while the gain is still 0, so the first to give one wins.
void RecordRead::Fallbacks() {
  if (Gain() == 0.0) {
    const N42DefaultCalib& calib = g_N42DefaultCalib[slot_];
    g_ReadCalibCoeffs[n42::kOffset] = calib.offset;
    g_ReadCalibCoeffs[n42::kGain] = calib.gain;
    g_ReadCalibCoeffs[n42::kX2] = calib.x2;
  }
  if (!calibReference_.empty() && Gain() == 0.0) {
    const std::string reference = platform::ToUpper(calibReference_);
    const N42CalibTable& table = g_N42CalibTable[slot_];
    // Entries count from 1, and their ids must be upper case to be found in the upper-cased
    // reference. The loop runs to the end, so the last matching entry stands.
    for (int k = 1; k <= table.count && k <= kN42CalibEntries; ++k) {
      const N42CalibEntry& entry = table.entries[k];
      if (entry.id.empty() || !Contains(reference, entry.id)) continue;
      calibForm_ = entry.form;
      std::copy(entry.coeffs, entry.coeffs + 5, g_ReadCalibCoeffs);
    }
  }
  NeutronSpectrumAfter();
  // The file-level neutron count goes to record 1 alone, and only when the record has none; a
  // negative count means "none".
  if (request_.record == 1 && g_ReadNeutronCounts < 0 && g_N42FileNeutronCounts[slot_] >= 0 &&
      g_N42FileNeutronTime[slot_] > 0) {
    g_ReadNeutronCounts = g_N42FileNeutronCounts[slot_];
    g_ReadNeutronTime = g_N42FileNeutronTime[slot_];
  }
  // A count without a usable time borrows the record's. Real time is tested last and wins: live 58
  // and real 60 give 60.
  if (g_ReadNeutronCounts >= 0 && g_ReadNeutronTime < 0.03) {
    if (g_ReadLiveTime > 0.02) g_ReadNeutronTime = g_ReadLiveTime;
    if (g_ReadRealTime > 0.02) g_ReadNeutronTime = g_ReadRealTime;
  }
  if (g_ReadStartDate == "NA" && !g_N42StartDateText[slot_].empty()) g_ReadStartDate = g_N42StartDateText[slot_];
  if (g_ReadStartTime == "NA" && !g_N42StartTimeText[slot_].empty()) g_ReadStartTime = g_N42StartTimeText[slot_];
  RecordTexts();
  if (Gain() == 0.0 && g_N42FileCalib[slot_][n42::kGain] > 0.0) {
    std::copy(g_N42FileCalib[slot_], g_N42FileCalib[slot_] + 5, g_ReadCalibCoeffs);
    calibForm_ = g_N42FileCalibForm[slot_];
  }
  // The conversion depends on the channel count and on the final coefficients, so it comes after
  // every source above.
  if (calibForm_ == kN42FullRangeFraction && !n42::FullRangeFractionIsPlain(g_ReadCalibCoeffs)) {
    n42::ConvertFullRangeFraction(g_ReadCalibCoeffs, g_ReadChannelCount);
  }
  g_ReadCalibForm = n42::CalibFormOf(g_ReadCalibCoeffs);
}

// Returns the record number, or 0 when the read failed. A record cut off by the end of the file
// still goes through the fallbacks.
int RecordRead::Run() {
  ResetReadResult();
  SeekTo(request_.position);
  if (primary_) g_DialectFlir = g_DialectIcx = 0;
  g_ReadNeutronTime = 0.0;
  // -1 stands for "no neutron count", which the fallbacks tell apart from a measured 0.
  g_ReadNeutronCounts = -1.0;
  g_ReadSourceTypeText.clear();
  g_ReadCalibForm = 3;
  g_ReadAnalysisText.clear();
  g_ReadReportedNuclides.clear();
  g_SumNuclideList.clear();
  if (primary_) g_FileInstrumentId.clear();

  while (scan_.Next()) {
    if (StartsWith(scan_.Raw(), "<!--")) continue;
    const Step step = OnTag();
    if (step == Step::Fail) return 0;
    if (step == Step::EndRecord) {
      endRaw_ = scan_.Raw();
      endUp_ = scan_.Up();
      break;
    }
  }
  // Must come straight after the loop: it looks at the very next tag to see whether analysis
  // results follow.
  if (d_.saicRpm8 == 1) ReadSaicAnalysisResults(scan_, g_SumNuclideList);
  if (StartsWith(dp_, "IDENTIFINDER") || StartsWith(dp_, "RADHUNTER")) IdentifinderLookAhead();
  Fallbacks();

  if (primary_) {
    g_DialectIcx = icx_;
    g_DialectFlir = flir_;
  }
  const bool icxOrFlir = icx_ == 1 || flir_ == 1;
  const bool firstDetectorOff = g_GammaSumFlags[1] == 0;
  if (icxOrFlir && firstDetectorOff) {
    // The channels are emptied but their number stays, and the clamp keeps the fill inside the
    // store. This precedes the hand-over below, so a sum receives the zeros as well.
    std::fill(g_ReadCounts + 1, g_ReadCounts + 1 + std::clamp(g_ReadChannelCount, 0, n42::kChannelCapacity), 0.0);
  }
  if (request_.mode == READER_READ_FOR_SUM && icxOrFlir) {
    HandOverReadToSumSlot();
    g_SumSlotNeutronCounts = 0.0;
  }
  return request_.record;
}

}  // namespace

int N42v2006Read(SpectrumReader& reader, platform::File& file, const ReaderRequest& request) {
  RecordRead read(reader, file, request);
  return read.Run();
}
