// The Canberra ICD2 portal reader's detection, instrument text and opening scan.
#include <algorithm>
#include <cmath>
#include <string>

#include "load/ReaderTextHelpers.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/common/N42Conventions.h"
#include "readers/common/N42Elements.h"
#include "readers/portal/Icd1Portal.h"
#include "readers/portal/Icd2Canberra.h"
#include "stores/CalibrationStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"

namespace icd2c {

using platform::Contains;

namespace {

// Tag names are compared as the file writes them; a tag counts when it is no closing tag.
bool Opens(const std::string& raw, std::string_view name) { return Contains(raw, name) && !Contains(raw, "</"); }

// The scanner reports the end of the file as a marker text, which must not end up in a name or
// description.
std::string TextOrEmpty(N42TagScanner& tags) {
  std::string text = tags.Text();
  return text == kXmlEndOfFile ? std::string() : text;
}

// The energy-calibration tag is matched upper-cased, so a file in mixed case keeps its calibration.
bool IsEnergyCalibration(const std::string& up) {
  return Contains(up, "CALIBRATION ") && Contains(up, "TYPE=\"ENERGY\"") && !Contains(up, "</");
}

}  // namespace

void TakeCoefficients(std::string_view text, double out[5]) {
  icd1::ParseCoefficients(platform::Trimmed(std::string(text)), out);
  out[icd1::kX3] = out[icd1::kX4] = 0.0;
  if (out[icd1::kX2] == 0.001) out[icd1::kX2] = 0.0;
}

int Detect(SpectrumReader& reader, ReaderFrame& frame) {
  const std::string head = frame.ReadAt(0, 255);
  // The file must begin with "<?" at its very first byte, so leading blanks or a byte order mark
  // refuse it.
  if (head.size() < 2 || head[0] != '<' || head[1] != '?') return 0;
  for (size_t i = 4; i < head.size(); ++i) {
    const auto b = static_cast<unsigned char>(head[i]);
    // Plain text only: control bytes above 0x0D and everything from 0x7E up, which takes in all
    // non-ASCII bytes, refuse the file.
    if (!(b <= 0x0D || (b >= 0x20 && b <= 0x7D))) return 0;
  }
  frame.SeekTo(0);
  N42TagScanner tags(reader, frame.File());
  bool space = false, remark = false, portal = false, maker = false, item = false;
  // All 200 tags are read even once every mark is found, because a later tag can still refuse the
  // file. A file with fewer tags is refused too.
  for (int n = 0; n < 200; ++n) {
    if (!tags.Next()) return 0;
    const std::string& raw = tags.Raw();
    if (Opens(raw, "AnalysisResults")) return 0;
    // Both words are looked for within the same tag, so an ICD2 tag that does not name this maker
    // ends the detection.
    if (Contains(raw, "ICD2") && !Contains(raw, "Canberra")) return 0;
    if (Contains(raw, "xmlns:dndo")) space = true;
    if (Opens(raw, "MeasuredItemInformation")) item = true;
    // Tag names are matched in their exact case, but the texts are upper-cased first, so the
    // file's spelling of the values does not matter.
    if (Opens(raw, "Remark")) {
      remark = remark || Contains(platform::ToUpper(tags.Text()), "DNDORADIATIONMEASUREMENT");
    } else if (Opens(raw, "InstrumentType")) {
      portal = portal || Contains(platform::ToUpper(tags.Text()), "PORTALMONITOR");
    } else if (Opens(raw, "Manufacturer")) {
      maker = maker || Contains(platform::ToUpper(tags.Text()), "CANBERRA INDUSTRIES");
    }
  }
  return space && remark && portal && maker && item ? 1 : 0;
}

int Info(SpectrumReader& reader, ReaderFrame& frame) {
  ResetReadResult();
  // The shift is on unless an instrument version of 3 or higher is read below; a file without a
  // version keeps it.
  g_Icd2ChannelShift = 1;
  frame.SeekTo(0);
  N42TagScanner tags(reader, frame.File());
  std::string info = "ICD1: ";
  // Unlike the detection, a file that ends before 300 tags is fine; the text holds whatever was
  // found.
  for (int n = 0; n < 300 && tags.Next(); ++n) {
    const std::string& raw = tags.Raw();
    if (Opens(raw, "InstrumentType")) {
      info += TextOrEmpty(tags) + ":  ";
    } else if (Opens(raw, "Manufacturer")) {
      info += "Make:" + TextOrEmpty(tags) + "  ";
    } else if (Opens(raw, "InstrumentModel")) {
      info += "Model:" + TextOrEmpty(tags) + "  ";
    } else if (Opens(raw, "InstrumentID")) {
      info += "Ident:" + TextOrEmpty(tags) + "  ";
    } else if (Opens(raw, "InstrumentVersion")) {
      const std::string version = platform::Trimmed(TextOrEmpty(tags));
      info += "Ver:" + version + "  ";
      if (platform::Atol(version) >= 3) g_Icd2ChannelShift = 0;
    }
  }
  CopyBounded(g_ReadInstrumentInfo, info);
  return 1;
}

namespace {

// One spectrum of the opening scan.
struct OpenSpectrum {
  std::string name;
  bool neutron = false;
  int d = 0;  // detector, from 1
  int sample = 0;
  int type = icd1::kItem;
  // StartSpectrum lowers this to 0.1 for neutron lists; it holds until a LiveTime tag is read.
  double live = 1.0;
  double total = 0.0;
  int64_t position = 0;
  bool calibrationOn = false;
};

// What the scan keeps between spectra.
struct OpenScan {
  // Remarks and the location are read only before the first spectrum. Occupied and speed tags are
  // read whenever no spectrum is being taken.
  enum State { kBeforeFirst, kTaking, kSkipping } state = kBeforeFirst;
  int occupied = 0;
  std::string speedText = "NA";
  std::string firstDetector;
  // The sample number that opened the current record; a different one from the first detector
  // opens the next.
  int notedSample = 0;
  // Stays 0 until a record starts: a background raises it to 1, the first gamma item sets it to 2.
  int r = 0;  // the current record
  bool background = false;
  bool sumCalibrationTaken = false;
};

void SetRecordStart(int record, int64_t position, int occupied, const std::string& speed) {
  g_RecordPositions.Set(record, position);
  // The occupied table is shorter than the record numbering allows for, so records past its end
  // keep no occupied state.
  if (record < kSampleStateElements) g_SampleOccupied[record] = occupied;
  g_TimeSeries.SetSampleText(record, speed);
}

// The end of a spectrum taken: which record it starts or belongs to, and its rate in the series.
void FinishSpectrum(const OpenSpectrum& s, OpenScan& scan, ReaderFrame& frame) {
  const bool background = s.type == icd1::kBackground;
  if (background) {
    // Only sample 1 of the background is used; later background samples neither start a record nor
    // enter the series.
    if (s.sample != 1) return;
    if (!scan.background) {
      scan.background = true;
      SetRecordStart(1, s.position, 0, "NA");
      // Raised but never lowered, so a background that follows the items leaves the current item
      // record in place.
      if (scan.r < 1) scan.r = 1;
    }
  } else if (!s.neutron && s.type == icd1::kItem) {
    // The first gamma item always opens record 2, even without a background, which keeps record 1
    // reserved for it.
    if (scan.firstDetector.empty()) {
      scan.firstDetector = s.name;
      scan.r = 2;
      scan.notedSample = s.sample;
      // Only the first detector opens records. Detector A in sample 1 opens record 2, B in sample
      // 1 joins it, and A in sample 2 opens record 3; a second spectrum of A with sample 2 opens
      // nothing.
      SetRecordStart(2, s.position, scan.occupied, scan.speedText);
    } else if (s.name == scan.firstDetector && s.sample != scan.notedSample) {
      if (scan.r >= kRecordLimit) {
        NoteReadTruncated();
      } else {
        ++scan.r;
        scan.notedSample = s.sample;
        SetRecordStart(scan.r, s.position, scan.occupied, scan.speedText);
        for (int axis = kGpsLatitude; axis <= kGpsElevation; ++axis)
          g_TimeSeries.SetGps(static_cast<GpsAxis>(axis), scan.r, 0.0);
        frame.StepOpenProgress(s.position, 0);
        // The division is in whole percent, so the progress is raised from 11 percent of the file
        // onward.
        if (frame.Length() > 0 && s.position * 100 / frame.Length() > 10) frame.RaiseOpenProgress();
      }
    }
  }
  const int record = background ? 1 : scan.r;
  // Neutron lists met before any record has started have nowhere to go and are dropped.
  if (record < 1) return;
  // A stated live time of 0 counts as 1 second, which keeps the divisions below finite.
  const double live = s.live == 0.0 ? 1.0 : s.live;
  if (!s.neutron) {
    const double rate = s.total / live;
    g_TimeSeries.SetValue(SeriesKind::Gamma, s.d, record, static_cast<float>(rate));
    g_TimeSeries.SetTime(SeriesKind::Gamma, s.d, record, static_cast<float>(live));
    if (background) {
      g_GammaBkgRate[s.d] = rate;
      g_BackgroundSampleIndex = 1;
      g_BackgroundLabelCountdown = 2;
    }
    return;
  }
  // Several count lists of one neutron detector in a sample merge, weighted by their times.
  const double oldTime = g_TimeSeries.Time(SeriesKind::Neutron, s.d, record);
  const double oldValue = g_TimeSeries.Value(SeriesKind::Neutron, s.d, record);
  // With 2 seconds at 5 counts per second stored, a new list of 20 counts in 2 seconds gives (2 *
  // 5 + 20) / 4 = 7.5. The merge relies on the stored time being 0 for a detector not yet met in
  // this record.
  const double time = oldTime + live;
  const double value = time > 0.0 ? (oldTime * oldValue + s.total) / time : 0.0;
  g_TimeSeries.SetValue(SeriesKind::Neutron, s.d, record, static_cast<float>(value));
  g_TimeSeries.SetTime(SeriesKind::Neutron, s.d, record, static_cast<float>(time));
  if (background && record == 1) g_NeutronBkgRate[s.d] = s.total / live;
}

// A spectrum's opening tag: the spectrum is taken (true) or skipped.
bool StartSpectrum(const std::string& raw, const std::string& up, int64_t position, OpenSpectrum& s) {
  s = OpenSpectrum{};
  s.position = position;
  s.name = icd1::FirstQuoted(raw);
  if (icd1::IsInstrumentSum(s.name)) return false;
  // The search starts at the second character, so "A1N" is a neutron detector while "N1" is not.
  s.neutron = s.name.size() > 1 && s.name.find('N', 1) != std::string::npos;
  s.live = s.neutron ? 0.1 : 1.0;
  s.sample = platform::Atol(icd1::AttributeOf(raw, up, "SAMPLENUMBER="));
  // Records are told apart by sample number, so a spectrum without a positive one cannot be placed
  // and is skipped.
  if (s.sample <= 0) return false;
  // The detector is entered in its table here, before its source type is known, so one seen only
  // in calibration spectra is still counted. An index of 0 or less, tested below, skips the
  // spectrum.
  s.d = s.neutron ? FindOrAddDetector(g_NeutronDetectorNames, g_NeutronDetectorOn, g_NeutronDetectorCount, s.name,
                                      kNeutronDetectorLimit)
                  : FindOrAddDetector(g_GammaDetectorNames, g_GammaDetectorOn, g_GammaDetectorCount, s.name,
                                      kGammaDetectorLimit);
  return s.d > 0;
}

// The counts total of a channel list: counted-zero runs left out, and a gamma list's first
// value (a channel the detector does not count into).
double ListTotal(const icd1::ChannelList& list, bool neutron) {
  double total = 0.0;
  icd1::WalkChannels(list, icd1::kReadChannelCap, [&](int c, double value) {
    // A list of 7, 3 and 2 totals 5 for a gamma detector and 12 for a neutron detector.
    if (c > 0 || neutron) total += value;
  });
  return total;
}

}  // namespace

int Open(SpectrumReader& reader, ReaderFrame& frame) {
  for (int slot = 0; slot <= 2; ++slot) {
    g_RecordNeutronCounts[slot] = g_RecordNeutronTimes[slot] = 0.0;
    g_RecordLiveTimes[slot] = g_RecordRealTimes[slot] = 0.0;
  }
  ClearRecordTables();
  // Names and counts must be emptied before the scan, because StartSpectrum finds or adds
  // detectors in these tables as it meets them.
  for (int d = 0; d < kDetectorTableElements; ++d) {
    g_GammaDetectorOn[d] = g_NeutronDetectorOn[d] = 0;
    g_GammaBkgRate[d] = g_NeutronBkgRate[d] = 0.0;
    g_GammaDetectorNames[d].clear();
    g_NeutronDetectorNames[d].clear();
  }
  g_PrimaryCalibration.pairs.on = 0;
  g_SecondCalibration.pairs.on = 0;
  CopyBounded(g_RecordDescriptions[1], "No Description Provided.");
  g_BackgroundLabelCountdown = g_BackgroundSampleIndex = 0;
  g_ReadGpsText = "GPS:  Not Available";
  double* sum = g_RebinStage.sum_coeffs;
  std::fill(sum, sum + 5, 0.0);
  g_FileOccupancy = 0;
  g_GammaDetectorCount = g_NeutronDetectorCount = 0;
  g_MeasurementLocation = "NA";
  // Record 1 starts at the top of the file unless a background spectrum sets its real position.
  g_RecordPositions.Set(1, 0);

  frame.SeekTo(0);
  N42TagScanner tags(reader, frame.File());
  for (int n = 0; n < 3; ++n) tags.Next();

  OpenScan scan;
  OpenSpectrum s;
  icd1::ChannelList list;
  while (tags.Next()) {
    const std::string& raw = tags.Raw();
    const std::string& up = tags.Up();
    if (scan.state == OpenScan::kBeforeFirst && Opens(raw, "Remark")) {
      const std::string text = TextOrEmpty(tags);
      const size_t at = text.find("Occupancy number");
      const size_t equals = at == std::string::npos ? at : text.find('=');
      // The number is whatever follows the first '=' of the remark: "Occupancy number = 12" gives
      // 12.
      if (equals != std::string::npos) g_FileOccupancy = platform::Atol(text.substr(equals + 1));
      continue;
    }
    if (scan.state == OpenScan::kBeforeFirst && Opens(raw, "MeasurementLocationName")) {
      g_MeasurementLocation = TextOrEmpty(tags);
      continue;
    }
    // The value is held in the scan and stored when the next record starts, so it applies to
    // records opened after this tag.
    if (scan.state != OpenScan::kTaking && Opens(raw, "Occupied")) {
      scan.occupied = TextOrEmpty(tags) == "1" ? 1 : 0;
      continue;
    }
    if (scan.state != OpenScan::kTaking && Opens(raw, "Speed Units=")) {
      const std::string units = icd1::FirstQuoted(raw);
      scan.speedText = platform::FormatPrintf("%.3f %s", platform::Atof(TextOrEmpty(tags)), units.c_str());
      continue;
    }
    if (Opens(raw, "Spectrum Detector=")) {
      // This test comes in any state: a new opening tag abandons a spectrum whose closing tag
      // never came.
      scan.state = StartSpectrum(raw, up, tags.Position(), s) ? OpenScan::kTaking : OpenScan::kSkipping;
      list.Clear();
      continue;
    }
    if (scan.state != OpenScan::kTaking) continue;
    if (Opens(raw, "LiveTime")) {
      s.live = IsoDurationToSeconds(tags.Text());
    } else if (Opens(raw, "SourceType")) {
      s.type = icd1::SourceTypeOf(platform::ToUpper(tags.Text()), s.type);
      if (s.type == icd1::kCalibrationSource) scan.state = OpenScan::kSkipping;
    } else if (Opens(raw, "ChannelData")) {
      list.Take(TextOrEmpty(tags), Contains(up, "COUNTEDZERO"));
      // Assigned, not added: a second ChannelData in the same spectrum replaces the first one's
      // total.
      s.total = ListTotal(list, s.neutron);
    } else if (!s.neutron && !scan.sumCalibrationTaken && IsEnergyCalibration(up)) {
      s.calibrationOn = true;
    } else if (!s.neutron && !scan.sumCalibrationTaken && s.calibrationOn && Opens(raw, "Coefficients")) {
      TakeCoefficients(tags.TrimmedText(), sum);
      scan.sumCalibrationTaken = true;
    } else if (Contains(raw, "Spectrum>") && Contains(raw, "</")) {
      // Leaving the taking state lets Occupied and Speed tags between spectra be read again.
      scan.state = OpenScan::kSkipping;
      FinishSpectrum(s, scan, frame);
    }
  }
  frame.FinishOpenProgress();

  const int last = scan.r;
  // Neither a background nor a gamma item was found, so the open reports no records.
  if (last < 1) return 0;
  // The last record ends where the file does, so that no spectrum of it is left out.
  g_RecordPositions.Set(last + 1, frame.Length());
  if (last == 1) g_RecordPositions.Set(3, frame.Length());  // the background reads to record 3's start
  // An unusable gain discards the offset and x^2 with it. The default puts channel 1000 at 366.5
  // keV.
  if (sum[icd1::kGain] < 0.0001) {
    std::fill(sum, sum + 5, 0.0);
    sum[icd1::kGain] = kDefaultGain;
  }
  SetRecordCalibration(1, sum);
  // Every detector starts out in the sum, whether present or not, but the charts select only the
  // detectors found.
  for (int d = 1; d < kDetectorTableElements; ++d) {
    g_GammaSumFlags[d] = g_NeutronSumFlags[d] = 1;
    g_ChartGammaSelected[d] = d <= g_GammaDetectorCount ? 1 : 0;
    g_ChartNeutronSelected[d] = d <= g_NeutronDetectorCount ? 1 : 0;
  }
  return last;
}

}  // namespace icd2c
