// READER_READ of the ICD2 HPRDS reader: the gamma spectrum at the request's position into the read
// result (channels, times, start, calibration, source kind, the summed subset and its nuclides),
// the neutron counts of the neutron spectrum right after it, then the fallbacks on what the open of
// the file's slot kept.
#include <algorithm>
#include <string>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/common/N42Conventions.h"
#include "readers/common/N42Elements.h"
#include "readers/common/N42SummedSpectrum.h"
#include "readers/common/N42TagScanner.h"
#include "readers/n42/N42Icd2Hprds.h"
#include "readers/n42/N42v2006Shared.h"

using n42::HoldsAfterFirst;
using n42::IsEndTag;
using platform::Contains;
using platform::StartsWith;

namespace {

// The onset time is looked for only among this many tags at the start of the file.
constexpr int kOnsetTags = 10;
constexpr int kNeutronTags = 15;
constexpr int kNoChannelDataChannels = 1111;
// Larger than kNoChannelDataChannels, so each channel an empty record reports holds zero.
constexpr int kNoChannelDataCleared = 2000;

// The slot whose open scanned `path`: the primary's when both did.
int SlotOf(const std::string& path) {
  // A path that neither slot holds also answers 1, so the result is a valid slot index whatever
  // the path.
  if (g_Icd2HprdsSlots[1].path != path && g_Icd2HprdsSlots[2].path == path) return 2;
  return 1;
}

class RecordRead {
 public:
  RecordRead(SpectrumReader& reader, ReaderFrame& frame, const ShortReaderRequest& request)
      : frame_(frame),
        scan_(reader, frame.File()),
        request_(request),
        slot_(SlotOf(request.path)),
        primary_(slot_ == 1),
        state_(g_Icd2HprdsSlots[slot_]) {}

  int Run();

 private:
  // EndRecord stops the walk but still runs the neutron and fallback steps; Fail makes Run answer
  // 0 without them.
  enum class Step { Next, EndRecord, Fail };
  Step OnTag(bool first);
  Step ElementTests();
  void NeutronSpectrumAfter();
  void Fallbacks();
  void RecordTexts();

  ReaderFrame& frame_;
  N42TagScanner scan_;
  const ShortReaderRequest& request_;
  // Members initialise in declaration order, so slot_ must stay ahead of primary_ and state_,
  // which are computed from it.
  const int slot_;
  const bool primary_;
  const Icd2HprdsSlot& state_;

  // 1 is background, 2 calibration, 3 item; a record that names no kind counts as an item.
  int sourceKind_ = 3;
  n42::SummedSubset subset_;
  int model_ = kN42Polynomial;
  bool inCalibration_ = false;
  int countsDirty_ = 0;
  int icx_ = 0;
};

// Tags are matched by substring and the first branch that fits takes the tag, so the order of the
// tests matters.
RecordRead::Step RecordRead::ElementTests() {
  const std::string& up = scan_.Up();
  if (IsEndTag(up)) return Step::Next;
  if (Contains(up, "STARTTIME")) {
    n42::SplitStartTime(scan_.TrimmedText(), g_ReadStartDate, g_ReadStartTime);
  } else if (Contains(up, "REALTIME")) {
    g_ReadRealTime = IsoDurationToSeconds(scan_.TrimmedText());
  } else if (Contains(up, "LIVETIME")) {
    g_ReadLiveTime = IsoDurationToSeconds(scan_.TrimmedText());
  } else if (Contains(up, "SOURCETYPE")) {
    g_ReadSourceTypeText = platform::ToUpper(scan_.TrimmedText());
    // These tests are not exclusive and the last match wins: a text holding both ITEM and
    // BACKGROUND gives 1.
    if (Contains(g_ReadSourceTypeText, "ITEM")) sourceKind_ = 3;
    if (Contains(g_ReadSourceTypeText, "BACKGROUND")) sourceKind_ = 1;
    if (Contains(g_ReadSourceTypeText, "CALIBRATION")) sourceKind_ = 2;
  } else if (Contains(up, "NUCLIDENAME")) {
    const std::string name = scan_.TrimmedText();
    // A name already in the list is skipped: Cs-137, Co-60, Cs-137 gives "Cs-137 + Co-60".
    if (!name.empty() && !Contains(g_SumNuclideList, name)) {
      if (!g_SumNuclideList.empty()) g_SumNuclideList += " + ";
      g_SumNuclideList += name;
    }
  } else if (Contains(up, "CALIBRATION ") && Contains(up, "TYPE=\"ENERGY\"")) {
    // Only an energy calibration opens the flag, so coefficients met outside one are passed over.
    inCalibration_ = true;
  } else if (inCalibration_ && n42::IsEquationModelTag(up)) {
    const int model = n42::EquationModel(up);
    if (model != kN42Polynomial && model != kN42FullRangeFraction) return Step::Fail;
    model_ = model;
  } else if (inCalibration_ && Contains(up, "COEFFICIENTS")) {
    // Closing the flag here limits each energy calibration to its first Coefficients element.
    inCalibration_ = false;
    ReadCoefficientElement(scan_);
  } else if (Contains(up, "CHANNELDATA")) {
    // Channel counts start at index 1 of g_ReadCounts.
    SetReadChannelCount(ReadChannelData(scan_, g_ReadCounts + 1, n42::kChannelCapacity, countsDirty_));
  }
  return Step::Next;
}

// `first` is true for the tag at the record's position only. The end tests come first, then the
// tags that need special handling; whatever is left goes to ElementTests.
RecordRead::Step RecordRead::OnTag(bool first) {
  const std::string& up = scan_.Up();
  const bool end = IsEndTag(up);
  if (end && Contains(up, "N42INSTRUMENTDATA")) return Step::EndRecord;
  if (end && Contains(up, "MEASUREMENT") && !Contains(up, "CALIBRATIONMEASUREMENT")) return Step::EndRecord;
  // The end of the spectrum leaves the scanner just behind it, where NeutronSpectrumAfter expects
  // to start. An end tag met first does not close the record.
  if (end && !first && Contains(up, "SPECTRUM") && !Contains(up, "SPECTRUMAVAILABLE")) return Step::EndRecord;
  if (first && Contains(up, "BACKGROUNDSPECTRUM>") && !end) sourceKind_ = 1;
  // A plain tag, without prefix or attributes, is settled here and does not reach the SOURCETYPE
  // branch of ElementTests. Text starting with "Background" sets kind 1; other text leaves the
  // kind as it was.
  if (StartsWith(up, "<SOURCETYPE>")) {
    if (StartsWith(scan_.Text(), "Background")) sourceKind_ = 1;
    g_ReadSourceTypeText.clear();
    return Step::Next;
  }
  if (Contains(up, "MANUFACTURER") && !end) {
    icx_ = Contains(platform::ToUpper(scan_.Text()), "ICX TECHNOLOGIES") ? 1 : 0;
    return Step::Next;
  }
  if (Contains(up, "<INSTRUMENTID") && state_.dialects.saicRpm8 == 1) {
    // The text is read for both slots, but only the primary may set the file's instrument id.
    const std::string id = scan_.TrimmedText();
    if (primary_) g_FileInstrumentId = id;
    return Step::Next;
  }
  if (Contains(up, "SPECTRUMSUMMED") && !end) {
    subset_.OnSpectrumSummed(scan_.Raw(), up, g_SumNuclideList);
    return Step::Next;
  }
  if (Contains(up, "SUBSETSAMPLELIST DETECTOR") && !end && subset_.Kind() == 1) {
    subset_.OnSubsetSampleList(scan_);
    return Step::Next;
  }
  return ElementTests();
}

// Looks at a single tag after the record. If that is not a neutron spectrum, the count stays at
// -1, which means no neutron data.
void RecordRead::NeutronSpectrumAfter() {
  if (!scan_.Next()) return;
  const std::string up = scan_.Up();
  if (!StartsWith(up, "<SPECTRUM DETECTOR=\"NEUTRON") && !HoldsAfterFirst(up, "N\" QUALITY=")) return;
  for (int n = 0; n < kNeutronTags && scan_.Next(); ++n) {
    const std::string& tag = scan_.Up();
    if (IsEndTag(tag)) continue;
    if (Contains(tag, "REALTIME") || Contains(tag, "LIVETIME")) {
      g_ReadNeutronTime = IsoDurationToSeconds(scan_.TrimmedText());
    } else if (StartsWith(tag, "<CHANNELDATA")) {
      // The count is either the text of ChannelData itself or the text of the tag nested in it; an
      // element closed at once leaves -1.
      std::string text = scan_.TrimmedText();
      if (!text.empty()) {
        g_ReadNeutronCounts = platform::Atof(text);
      } else if (scan_.Next() && !Contains(scan_.Raw(), "</ChannelData>")) {
        g_ReadNeutronCounts = platform::Atof(scan_.TrimmedText());
      }
      return;
    }
  }
}

void RecordRead::RecordTexts() {
  g_ReadAnalysisText.clear();
  // Background records get only this remark, and calibration records get none; the nuclide texts
  // below are for items.
  if (sourceKind_ == 1) g_ReadRemark = "Background: " + (subset_.Kind() == 0 ? std::string() : subset_.Text());
  if (sourceKind_ != 3) return;
  g_ReadRemark = subset_.Remark("Detectors %s:  SamplesSummed %ld-%ld", "SummedSpec: \"Full\"", "No Description Provided.");
  if (g_SumNuclideList.empty()) return;
  g_ReadReportedNuclides = "Reported Nuclides: " + g_SumNuclideList;
  // Without a subset the nuclide line replaces the remark; with one it goes on a second line below
  // it.
  g_ReadRemark = subset_.Kind() == 0 ? g_ReadReportedNuclides : g_ReadRemark + "\r\n" + g_ReadReportedNuclides;
  g_ReadAnalysisText = g_ReadReportedNuclides;
}

void RecordRead::Fallbacks() {
  if (g_ReadNeutronCounts >= 0 && g_ReadNeutronTime < 0.03) {
    // Real time is tested last and so wins: live 58 and real 60 give a neutron time of 60.
    if (g_ReadLiveTime > 0.02) g_ReadNeutronTime = g_ReadLiveTime;
    if (g_ReadRealTime > 0.02) g_ReadNeutronTime = g_ReadRealTime;
  }
  // "NA" means that neither the onset tag nor the record gave a value, so the one kept by the open
  // is used.
  if (g_ReadStartDate == "NA" && !state_.startDate.empty()) g_ReadStartDate = state_.startDate;
  if (g_ReadStartTime == "NA" && !state_.startTime.empty()) g_ReadStartTime = state_.startTime;
  RecordTexts();
  // A gain of zero means the record brought no calibration. The kept coefficients and their form
  // must be taken together, since the conversion below depends on model_.
  if (g_ReadCalibCoeffs[n42::kGain] == 0.0 && state_.calib[n42::kGain] > 0.0) {
    std::copy(state_.calib, state_.calib + 5, g_ReadCalibCoeffs);
    model_ = state_.calibForm;
  }
  if (model_ == kN42FullRangeFraction) n42::ConvertFullRangeFraction(g_ReadCalibCoeffs, g_ReadChannelCount);
}

// Answers the requested record number, 0 for an unsupported equation model, or -1 when the open
// saw no channel data.
int RecordRead::Run() {
  ResetReadResult();
  frame_.SeekTo(0);
  // Runs before the record is walked, so a StartTime in the record overwrites the onset time.
  for (int n = 0; n < kOnsetTags && scan_.Next(); ++n) {
    if (StartsWith(scan_.Raw(), "<OnsetDateTime>")) {
      n42::SplitStartTime(scan_.TrimmedText(), g_ReadStartDate, g_ReadStartTime);
    }
  }
  frame_.SeekTo(request_.position);
  // File-wide values are touched only for the primary slot, so reading a second spectrum leaves
  // the primary's in place.
  if (primary_) g_DialectIcx = 0;
  g_ReadNeutronTime = 0.0;
  g_ReadNeutronCounts = -1.0;
  g_ReadCalibForm = 3;
  g_ReadSourceTypeText.clear();
  g_ReadAnalysisText.clear();
  g_ReadReportedNuclides.clear();
  g_SumNuclideList.clear();
  if (primary_) g_FileInstrumentId.clear();

  // Nothing of the record is walked here: the result is zero counts on a scale with offset 0 and
  // gain 1.
  if (state_.channelDataSeen == 0) {
    std::fill(g_ReadCounts + 1, g_ReadCounts + 1 + kNoChannelDataCleared, 0.0);
    g_ReadCalibCoeffs[n42::kOffset] = 0.0;
    g_ReadCalibCoeffs[n42::kGain] = 1.0;
    SetReadChannelCount(kNoChannelDataChannels);
    if (state_.dialects.microDetective2 == 1) {
      g_ReadGpsLatitude = state_.gps[0];
      g_ReadGpsLongitude = state_.gps[1];
      g_ReadGpsElevation = state_.gps[2];
    }
    return -1;
  }

  bool first = true;
  while (scan_.Next()) {
    // A comment is skipped before OnTag, so it does not use up `first`.
    if (StartsWith(scan_.Raw(), "<!--")) continue;
    const Step step = OnTag(first);
    first = false;
    if (step == Step::Fail) return 0;
    if (step == Step::EndRecord) break;
  }
  if (primary_) g_DialectIcx = icx_;
  // Must precede Fallbacks, where RecordTexts builds the nuclide texts from g_SumNuclideList.
  if (state_.dialects.saicRpm8 == 1) ReadSaicAnalysisResults(scan_, g_SumNuclideList);
  NeutronSpectrumAfter();
  Fallbacks();
  return request_.record;
}

}  // namespace

int Icd2HprdsRead(SpectrumReader& reader, ReaderFrame& frame, const ShortReaderRequest& request) {
  RecordRead read(reader, frame, request);
  return read.Run();
}

int SpectrumReader::ReadN42Icd2Hprds(ShortReaderRequest request) {
  // Both open modes share one function, which gets the request; the default branch serves
  // READER_READ, the one listed mode without a case.
  return RunRecordReaderCall(request, {READER_DETECT, READER_INFO, READER_OPEN, READER_OPEN_SECOND, READER_READ},
                             [&](ReaderFrame& frame) {
                               switch (request.mode) {
                                 case READER_DETECT:
                                   return Icd2HprdsDetect(*this, frame);
                                 case READER_INFO:
                                   return Icd2HprdsInfo(*this, frame);
                                 case READER_OPEN:
                                 case READER_OPEN_SECOND:
                                   return Icd2HprdsOpen(*this, frame, request);
                                 default:
                                   return Icd2HprdsRead(*this, frame, request);
                               }
                             });
}
