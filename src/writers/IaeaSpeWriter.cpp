/*
 * Produces SPE text in two stages: a filler copies the global stores into an SpeRecord, then
 * FormatSpeRecord lays that record out without touching the stores. The batch and interactive
 * paths share the formatter, so their differences travel as fields of the record. Both fillers
 * also change state, since each stores the reformatted start date back into g_ReadStartDate. The
 * finished text goes to WriteWriterOutput, which replaces the file or appends to it.
 */
#include "writers/IaeaSpeWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <cerrno>
#include <cstring>

#include "app/DateText.h"
#include "app/MainWindowControls.h"
#include "app/ShellHelpers.h"
#include "calibration/CalibrationStore.h"
#include "load/SpectrumDefaults.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "stores/CalibrationStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/ReadResultStores.h"
#include "writers/N42Writer.h"
#include "writers/ChnWriter.h"
#include "writers/WriterOutput.h"

namespace {

constexpr const char* kEol = "\r\n";

// A channel's count as the file carries it: whole counts as integers, others with four decimals
// (six below 0.1).
void AppendCountText(std::string& out, double value) {
  // The formats are a fallback for values AppendWholeCount declines: 12.5 takes four decimals,
  // 0.05 takes six, and 0.1 itself falls on the six-decimal side.
  if (!AppendWholeCount(out, value)) out += KeptValueText(value > 0.1 ? "%.4f" : "%.6f", value);
}

// Offset and gain with the decimals of their source (three and six from the display, four and
// five from a read result), the higher terms with five and an exponent; each term in full where
// those decimals would not read back as the term.
std::string CalibrationLine(const SpeRecord& r) {
  const auto& c = r.calibration;
  std::string line = KeptTermText(c[0], r.interactive ? 3 : 4, TermForm::kFixed) + " " +
                     KeptTermText(c[1], r.interactive ? 6 : 5, TermForm::kFixed);
  // The higher terms go by the flag and not by their values, so with fiveTerms set a zero x^4 term
  // is still written and the line agrees with the term count under "$MCA_CAL:".
  for (size_t k = 2; k < (r.fiveTerms ? 5u : 3u); ++k) line += " " + KeptTermText(c[k], 5, TermForm::kExponent);
  return line;
}

// A title on one line: a line break in it would end the header, and a following line beginning
// "$" would read back as a key.
std::string OneLine(std::string text) {
  // Each break character is swapped for one blank, so the length stays the same and a title
  // already cut to its limit still fits.
  for (char& ch : text) {
    if (ch == '\r' || ch == '\n') ch = ' ';
  }
  return text;
}

// Notes rather than peak names: these labels go after every named peak.
bool DescriptiveLabel(const std::string& text) {
  // Matching is done in upper case, so "Compton" and "COMPTON" rank alike. Length alone decides
  // from ten bytes on: "Cs-137" stays a peak name, while "Annihilation" counts as a note.
  const std::string upper = platform::ToUpper(text);
  if (upper.size() > 9) return true;
  for (const char* note : {"X-RAY", "XRAY", "X RAY", "COMPTON", "SCATTER", "ESCAPE"}) {
    if (upper.find(note) != std::string::npos) return true;
  }
  // The search starts at the second character, so a leading comma does not count, and an empty
  // text finds nothing.
  return upper.find(',', 1) != std::string::npos;
}

// Both fillers use this, so even the interactive save takes its position from sample
// g_CurrentRecord. Zeros are copied as they are; FormatSpeRecord leaves them out.
void AddPosition(SpeRecord& r) {
  r.latitude = g_TimeSeries.Gps(kGpsLatitude, g_CurrentRecord);
  r.longitude = g_TimeSeries.Gps(kGpsLongitude, g_CurrentRecord);
  r.elevation = g_TimeSeries.Gps(kGpsElevation, g_CurrentRecord);
}

}  // namespace

// A repeated search for the heaviest label left, quadratic in the number of labels. The result
// holds indices into `labels`, not the labels themselves. With two named peaks at counts 20 and
// 500 and a note "Compton edge" as numbers 0, 1 and 2, the weights are 20, 500 and 1 and the order
// is 1, 0, 2.
std::vector<int> PeakLabelWriteOrder(const PeakLabel* labels, int count, const double* counts, int channels) {
  // A negative count would turn into a huge size here; held at 0 it gives an empty order, as the
  // loops below do not run.
  std::vector<double> weights(static_cast<size_t>(std::max(count, 0)));
  for (int k = 0; k < count; ++k) {
    const double position = labels[k].position;
    // The range is checked before the conversion, so an out-of-range or NaN position never becomes
    // an index. A position inside it is truncated: 661.7 looks up channel 661.
    const int channel = position >= 0.0 && position < channels ? static_cast<int>(position) : -1;
    weights[static_cast<size_t>(k)] =
        DescriptiveLabel(labels[k].text) ? 1.0 : (channel >= 0 ? counts[channel] : 0.0);
  }
  std::vector<int> order;
  std::vector<bool> taken(weights.size(), false);
  // Fewer than `count` labels are taken when a pass begins, so each pass finds one and `best` is a
  // valid index when it is marked.
  for (int pass = 0; pass < count; ++pass) {
    int best = -1;
    double bestWeight = -10000000.0;
    for (int k = 0; k < count; ++k) {
      if (taken[static_cast<size_t>(k)]) continue;
      // Strictly larger only, so that a tie keeps the lower number; a first unwritten label is
      // always taken, whatever its weight.
      if (best < 0 || weights[static_cast<size_t>(k)] > bestWeight) {
        best = k;
        bestWeight = weights[static_cast<size_t>(k)];
      }
    }
    taken[static_cast<size_t>(best)] = true;
    order.push_back(best);
  }
  return order;
}

std::string SpeDateText(std::string_view date) {
  DateParts parts;
  SplitDateString(date, parts);
  long year = parts.year;
  // Two-digit years turn at 80: 79 becomes 2079 and 80 becomes 1980. A year of 0 becomes 2000, and
  // years from 100 up pass unchanged, so a four-digit year is not shifted again.
  if (year < 80) {
    year += 2000;
  } else if (year < 100) {
    year += 1900;
  }
  return platform::FormatPrintf("%02ld/%02ld/%ld", static_cast<long>(parts.month), static_cast<long>(parts.day), year);
}

std::string SpeTimeText(std::string_view date, std::string_view time) {
  const std::string text = platform::Trimmed(time);
  // The combined date and time is built just to learn the zone; the clock written comes from
  // `time` itself, so its own form and digits survive.
  const std::string start = N42StartDateTime(date, text);
  const size_t t = start.find('T');
  if (t == std::string::npos) return std::string(time);
  // Starting at the 'T' keeps the hyphens of the date from being taken for the sign of a zone.
  const size_t zoneAt = start.find_first_of("Z+-", t);
  const size_t textZoneAt = text.find_first_of("Zz+-", 1);
  if (zoneAt == std::string::npos && textZoneAt == std::string::npos) return std::string(time);
  // With no zone in the text, textZoneAt is npos and the whole text is the clock. "10:15:00+05"
  // becomes "10:15:00", and then takes on "-05:00" if that is the zone found in `start`; with none
  // found, the clock stands alone.
  const std::string clock = platform::Trimmed(std::string_view(text).substr(0, textZoneAt));
  return zoneAt == std::string::npos ? clock : clock + start.substr(zoneAt);
}

// Optional sections are left out altogether when their data is absent, so no key stands without
// its values. Nothing is read from the stores here; whatever a section needs must be put in the
// record by the filler.
std::string FormatSpeRecord(const SpeRecord& r) {
  std::string out;
  auto line = [&out](const std::string& text) {
    out += text;
    out += kEol;
  };
  const long channels = static_cast<long>(r.counts.size());
  line("$SPEC_ID:");
  // The cut comes first and the line breaks are replaced after it, which cannot lengthen the title
  // again.
  line(OneLine(CutAtCharacter(r.title, kSpeDescriptionLength)));
  line("$MEAS_TIM:");
  line(platform::FormatPrintf("%.5f %.5f", r.liveTime, r.realTime));
  line("$DATE_MEA:");
  line(r.date + " " + r.time);
  line("$DATA:");
  // First and last channel, counted from 0: 1024 counts give "0 1023".
  line(platform::FormatPrintf("0 %ld", channels - 1));
  // A capacity hint of about eight bytes a count plus room for the other sections; longer text
  // still fits by growing.
  out.reserve(out.size() + r.counts.size() * 8 + 512);
  for (double value : r.counts) {
    AppendCountText(out, value);
    out += kEol;
  }
  const std::string calibration = CalibrationLine(r);
  line("$ENER_FIT:");
  line(calibration);
  line("$MCA_CAL:");
  line(r.fiveTerms ? "5" : "3");
  line(calibration);
  // The first two terms decide whether there is a shape to write; the third is written along with
  // them but does not open the section.
  if (r.shape[0] != 0.0 || r.shape[1] != 0.0) {
    line("$SHAPE_CAL:");
    line("3");
    // In the usual digits where they read back as the terms, else in the digits that do.
    line(KeptTermText(r.shape[0], 4, TermForm::kFixed) + " " + KeptTermText(r.shape[1], 5, TermForm::kExponent) + " " +
         KeptTermText(r.shape[2], 5, TermForm::kExponent));
  }
  if (r.deviationPairsOn) {
    line("$NON_LINEAR_DEVIATIONS:");
    line(platform::FormatPrintf("%ld", static_cast<long>(r.deviationPairs.size())));
    for (const auto& pair : r.deviationPairs) line(KeptValueText("%.4e", pair[0]) + " " + KeptValueText("%.4e", pair[1]));
  }
  if (!r.channelEnergies.empty()) {
    line(r.boundaryEnergies ? "$BOUNDARY_ENERGIES:" : "$MULTI_COEFFICIENTS:");
    line(platform::FormatPrintf("%ld", static_cast<long>(r.channelEnergies.size())));
    for (double energy : r.channelEnergies) line(platform::FormatPrintf("%.6e", energy));
  }
  if (r.icdType > 0) {
    line("$ICD_TYPE:");
    line(platform::FormatPrintf("%ld", static_cast<long>(r.icdType)));
  }
  if (r.neutrons) {
    line("$NEUTRONS:");
    line(KeptValueText(r.interactive ? "%f" : "%.4f", r.neutronCounts) + "  (total)");
    // The count stands without its time when that time is 0.02 s or less.
    if (r.neutronTime > 0.02) {
      line("$NEUTRONS_LIVETIME:");
      line(platform::FormatPrintf("%f  (sec)", r.neutronTime));
    }
  }
  // Zero stands for "no position", so latitude and longitude must both be non-zero. Elevation is
  // judged separately below.
  if (r.latitude != 0.0 && r.longitude != 0.0) {
    line("$LATITUDE:");
    line(platform::FormatPrintf("%.7f", r.latitude));
    line("$LONGITUDE:");
    line(platform::FormatPrintf("%.7f", r.longitude));
  }
  if (r.elevation != 0.0) {
    line("$ELEVATION:");
    line(platform::FormatPrintf("%.7f", r.elevation));
  }
  // The key is held back until a label passes the range check, so a list whose labels all lie
  // beyond the spectrum writes no empty section.
  bool labelsOpened = false;
  for (const SpeRecord::Label& label : r.labels) {
    if (label.position > static_cast<double>(channels)) continue;
    if (!labelsOpened) line("$PEAKLABELS:");
    labelsOpened = true;
    line(platform::FormatPrintf("%.3f, \"%s\"", label.position, label.text.c_str()));
  }
  line("$ENDRECORD:");
  return out;
}

SpeRecord SpeRecordFromReadResult() {
  SpeRecord r;
  r.title = g_ReadRemark;
  // Must come before the two times are copied, so that the record carries the zeroed values.
  DropShortReadTimes();
  r.liveTime = g_ReadLiveTime;
  r.realTime = g_ReadRealTime;
  // Taken before the next line rewrites g_ReadStartDate, because the zone is looked up with the
  // date as the reader left it.
  r.time = SpeTimeText(g_ReadStartDate, g_ReadStartTime);
  g_ReadStartDate = SpeDateText(g_ReadStartDate);
  r.date = g_ReadStartDate;
  // Stored counts begin at element 1, so one element less than the array's size can be used. The
  // copy shifts them: store element 1 becomes element 0 of the record.
  const int channels = std::clamp(g_ReadChannelCount, 0, kReadCountsElements - 1);
  r.counts.assign(g_ReadCounts + 1, g_ReadCounts + 1 + channels);
  // The read result keeps the highest power first.
  for (int k = 0; k < 5; ++k) r.calibration[static_cast<size_t>(k)] = g_ReadCalibCoeffs[4 - k];
  r.fiveTerms = r.calibration[3] != 0.0 || r.calibration[4] != 0.0;
  for (int k = 0; k < 3; ++k) r.shape[static_cast<size_t>(k)] = g_ReadShapeCoeffs[4 - k];
  r.deviationPairsOn = g_ReadDeviationPairsOn > 0;
  if (r.deviationPairsOn) {
    const int pairs = std::clamp(g_ReadDeviationPairCount, 0, kReadDeviationPairCapacity);
    for (int k = 0; k < pairs; ++k) r.deviationPairs.push_back({g_ReadDeviationEnergies[k], g_ReadDeviations[k]});
  }
  const int energies = std::clamp(g_ReadChannelEnergyCount, 0, kReadChannelEnergyElements);
  r.channelEnergies.assign(g_ReadChannelEnergies, g_ReadChannelEnergies + energies);
  r.boundaryEnergies = g_ReadBoundaryEnergies == 1;
  r.icdType = g_ReadIcdType;
  // A count over no time is still a reading: the time line is left out, not the count.
  r.neutrons = g_ReadNeutronCounts >= 0.0;
  r.neutronCounts = g_ReadNeutronCounts;
  r.neutronTime = g_ReadNeutronTime;
  AddPosition(r);
  const int labels = std::clamp(g_ReadPeakLabelCount, 0, kReadPeakLabelElements);
  for (int k = 0; k < labels; ++k) r.labels.push_back({g_ReadPeakLabelChannels[k], g_ReadPeakLabelTexts[k]});
  return r;
}

int WriteIaeaSpeFile(WriterRequest request) {
  const std::string text = FormatSpeRecord(SpeRecordFromReadResult());
  // Mode 1 appends; every other value replaces the file.
  const WriteKind kind = request.mode == 1 ? WriteKind::kAppend : WriteKind::kReplace;
  return WriteWriterOutput(request, text, kind, true) ? 0 : -1;
}

SpeRecord SpeRecordFromDisplay(bool withLabels) {
  SpeRecord r;
  r.interactive = true;
  const int slot = std::clamp(g_DisplaySlot, 0, kRecordSlots - 1);
  // strnlen bounds the read, so a description that fills its whole slot without a terminator is
  // not read past the end.
  r.title = WithoutOrtecLabel(std::string(g_RecordDescriptions[slot], strnlen(g_RecordDescriptions[slot], kRecordDescriptionSize)));
  r.liveTime = g_RecordLiveTimes[slot];
  r.realTime = g_RecordRealTimes[slot];
  r.time = SpeTimeText(Controls().ControlText(kDateBoxId), Controls().ControlText(kTimeBoxId));
  g_ReadStartDate = SpeDateText(Controls().ControlText(kDateBoxId));
  r.date = g_ReadStartDate;
  const int channels = std::clamp(g_PrimaryChannelCount, 0, kPrimaryCountsCapacity - 1);
  r.counts.assign(g_PrimaryCounts + 1, g_PrimaryCounts + 1 + channels);
  const EnergyCalibration& cal = g_PrimaryCalibration;
  for (int k = 0; k < 5; ++k) r.calibration[static_cast<size_t>(k)] = cal.coeffs[4 - k];
  // Here the calibration's form decides, even if the upper terms are zero; the batch filler looks
  // at the terms' values instead.
  r.fiveTerms = cal.form == kQuarticForm;
  // These coefficients are already in ascending order, unlike the calibration above, and are
  // copied without reversal.
  for (int k = 0; k < 3; ++k) r.shape[static_cast<size_t>(k)] = g_RecordShapeCoeffs[k];
  r.deviationPairsOn = cal.pairs.on > 0;
  if (r.deviationPairsOn) {
    // The end entries far outside the spectrum are the calibration's own; the file holds the
    // real pairs between them.
    const int entries = std::clamp(cal.pairs.count, 0, kDeviationPairCapacity);
    // Five entries give the three pairs at indices 1 to 3; two entries or fewer give none, though
    // the section is still written with a count of 0.
    for (int k = 1; k < entries - 1; ++k) r.deviationPairs.push_back({cal.pairs.energies[k], cal.pairs.deviations[k]});
  }
  const int energies = std::clamp(cal.table.count, 0, kChannelEnergyCapacity);
  for (int k = 0; k < energies; ++k) r.channelEnergies.push_back(cal.table[k]);
  r.boundaryEnergies = cal.table.boundary == 1;
  // A boundary table forces type 11, whatever type the file itself gave.
  r.icdType = cal.table.boundary == 1 ? 11 : g_FileIcdType;
  r.neutrons = g_NeutronDataPresent == 1 && g_FileNeutronCounts >= 0.0;
  r.neutronCounts = g_FileNeutronCounts;
  r.neutronTime = g_FileNeutronTime;
  AddPosition(r);
  if (withLabels) {
    const int count = std::clamp(g_PeakLabelCount, 0, kPeakLabelSlots);
    // Ranking covers every slot up to the count; slots with no text or no positive position are
    // dropped afterwards, which leaves the order of the rest unchanged.
    for (int k : PeakLabelWriteOrder(g_PeakLabels, count, g_LoadedCounts.Data(), g_LoadedCounts.Size())) {
      const PeakLabel& label = g_PeakLabels[k];
      if (label.position > 0.0 && !label.text.empty()) r.labels.push_back({label.position, label.text});
    }
  }
  return r;
}

bool SaveDisplayedSpeFile(const std::string& path, bool append) {
  bool withLabels = false;
  // The question appears just when labels exist and are on display. An answer other than Yes saves
  // the spectrum without them; it does not cancel the save.
  if (g_PeakLabelCount > 0 && g_PeakLabelsShown == 1) {
    withLabels = platform::Host().MessageBox("Would you like to save the peak labels too?", "Peak Labels in Display",
                                             platform::MB_YESNO | platform::MB_ICONWARNING) == platform::IDYES;
  }
  const std::string text = FormatSpeRecord(SpeRecordFromDisplay(withLabels));
  if (WriteWriterOutput(path, text, append ? WriteKind::kAppend : WriteKind::kReplace, append)) return true;
  // errno has to be read straight after the failed write, since later library calls may overwrite
  // it.
  ShowSystemErrorBox(errno, "Error 710: Could Not Save Data", path);
  return false;
}
