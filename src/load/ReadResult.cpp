/*
 * Fills and empties the loader's stores: bounded writes into the read result, per-sample series
 * looked up by detector, and a short list of damage notes. ResetReadResult has to run before a
 * reader's writes, because it zeroes the status in which the bounded setters leave kReadTruncated.
 * An unknown detector gets a false, a 0 or a -1 instead of an error. Damage notes outlive a reset
 * and stay until they are posted or cleared.
 */
#include "load/ReadResult.h"

#include <algorithm>
#include <utility>

#include "app/ShellHelpers.h"
#include "nuclides/MessagePane.h"
#include "platform/Text.h"

// ---- The read result -------------------------------------------------------------------------------

// ---- File-level fields ------------------------------------------------------------------------------

// ---- Summing slots ----------------------------------------------------------------------------------

// ---- The primary file --------------------------------------------------------------------------------

// ---- Record-slot tables -------------------------------------------------------------------------------

void SetRecordCalibration(int slot, const double coeffs[5]) {
  if (slot < 0 || slot >= kRecordSlots) return;
  g_RecordCalibCoeffs.x4[slot] = coeffs[0];
  g_RecordCalibCoeffs.x3[slot] = coeffs[1];
  g_RecordCalibCoeffs.x2[slot] = coeffs[2];
  g_RecordCalibCoeffs.gain[slot] = coeffs[3];
  g_RecordCalibCoeffs.offset[slot] = coeffs[4];
}

// ---- The displayed spectrum and what the installers leave --------------------------------------------

// ---- Time series ---------------------------------------------------------------------------------------

bool TimeSeries::HasDetector(SeriesKind kind, int detector) {
  const int last = kind == SeriesKind::Neutron ? kNeutronSeriesDetectors : kGammaSeriesDetectors;
  return detector >= 1 && detector <= last;
}

// Gives the highest index the series can hold, not the last sample written; -1 for an unknown
// detector makes a loop from 0 up to it run no times.
int TimeSeries::LastSample(SeriesKind kind, int detector) {
  if (!HasDetector(kind, detector)) return -1;
  return detector <= kLongSeriesDetectors ? kLongValueElements - 1 : kShortSeriesElements - 1;
}

double TimeSeries::Value(SeriesKind kind, int detector, int sample) const {
  if (!HasDetector(kind, detector)) return 0.0;
  const Kind& k = Of(kind);
  // Long values lie in reverse detector order: with four long detectors, detector 1 is in table 3
  // and detector 4 in table 0. Short ones run forward, detector 5 being in table 0. SetValue has
  // to keep the same mapping.
  if (detector <= kLongSeriesDetectors) return k.longValues[kLongSeriesDetectors - detector].Get(sample);
  return k.shortValues[detector - kLongSeriesDetectors - 1].Get(sample);
}

bool TimeSeries::SetValue(SeriesKind kind, int detector, int sample, double value) {
  if (!HasDetector(kind, detector)) return false;
  Kind& k = Of(kind);
  if (detector <= kLongSeriesDetectors)
    return k.longValues[kLongSeriesDetectors - detector].Set(sample, value);
  return k.shortValues[detector - kLongSeriesDetectors - 1].Set(sample, static_cast<float>(value));
}

double TimeSeries::Time(SeriesKind kind, int detector, int sample) const {
  if (!HasDetector(kind, detector)) return 0.0;
  const Kind& k = Of(kind);
  // Times, unlike long values, run forward: detector 1 is in table 0.
  if (detector <= kLongSeriesDetectors) return k.longTimes[detector - 1].Get(sample);
  return k.shortTimes[detector - kLongSeriesDetectors - 1].Get(sample);
}

bool TimeSeries::SetTime(SeriesKind kind, int detector, int sample, double seconds) {
  if (!HasDetector(kind, detector)) return false;
  Kind& k = Of(kind);
  // Times are kept as float in long and short series alike, which suits seconds counted from a
  // scan's start; near 1.7e9 a float moves in steps of 128.
  const float value = static_cast<float>(seconds);
  if (detector <= kLongSeriesDetectors) return k.longTimes[detector - 1].Set(sample, value);
  return k.shortTimes[detector - kLongSeriesDetectors - 1].Set(sample, value);
}

double TimeSeries::Gps(GpsAxis axis, int sample) const {
  return (axis >= kGpsLatitude && axis <= kGpsElevation) ? gps_[axis].Get(sample) : 0.0;
}

bool TimeSeries::SetGps(GpsAxis axis, int sample, double value) {
  return axis >= kGpsLatitude && axis <= kGpsElevation && gps_[axis].Set(sample, value);
}

const std::string& TimeSeries::SampleText(int sample) const { return sampleTexts_.Get(sample); }

bool TimeSeries::SetSampleText(int sample, std::string text) {
  return sampleTexts_.Set(sample, std::move(text));
}

// Visits the value and time tables of the three kinds. GPS tables and sample texts are not among
// them, so Clear and Release treat those on their own, and CopyFirstSampleToZero leaves them
// alone.
template <typename Fn>
void TimeSeries::ForEachSeries(Fn fn) {
  for (Kind* k : {&gamma_, &neutron_, &gammaNorm_}) {
    for (auto& t : k->longValues) fn(t);
    for (auto& t : k->longTimes) fn(t);
    for (auto& t : k->shortValues) fn(t);
    for (auto& t : k->shortTimes) fn(t);
  }
}

void TimeSeries::Clear() {
  ForEachSeries([](auto& table) { table.Clear(); });
  for (auto& t : gps_) t.Clear();
  sampleTexts_.Clear();
}

void TimeSeries::ClearSampleTexts() { sampleTexts_.Clear(); }

TimeSeries::SampleMarks TimeSeries::CopySampleMarks() const { return {{gps_[0], gps_[1], gps_[2]}, sampleTexts_}; }

void TimeSeries::PutSampleMarks(SampleMarks&& marks) {
  for (int axis = 0; axis < 3; ++axis) gps_[axis] = std::move(marks.gps[axis]);
  sampleTexts_ = std::move(marks.texts);
}

void TimeSeries::CopyFirstSampleToZero() {
  // A series never written holds 0 in both elements already.
  ForEachSeries([](auto& table) {
    // The size test keeps a table that was never written from being written to here.
    if (table.Size() > 0) table.Set(0, table.Get(1));
  });
}

void TimeSeries::Release() {
  ForEachSeries([](auto& table) { table.Release(); });
  for (auto& t : gps_) t.Release();
  sampleTexts_.Release();
}

// ---- Operations ---------------------------------------------------------------------------------------

void ResetReadResult() {
  for (int k = 0; k < 5; ++k) g_ReadShapeCoeffs[k] = g_ReadCalibCoeffs[k] = 0.0;

  g_ReadAnalysisText.clear();
  g_ReadReportedNuclides.clear();
  g_ReadStartDate = "NA";
  g_ReadStartTime = "NA";
  g_ReadSourceType = 0;

  g_ReadRealTime = g_ReadLiveTime = 0.02;
  // SpectrumLoadedFor wants more than 2 channels, so a result that no reader filled does not count
  // as a spectrum. Element 0 is not cleared below because channel 0 sits at element 1.
  g_ReadChannelCount = 2;
  g_ReadCounts[1] = g_ReadCounts[2] = g_ReadCounts[3] = 0.0;

  g_ReadInstrumentInfo[0] = '\0';
  g_ReadRemark = "No Description Provided.";
  g_ReadNeutronTime = 0.0;
  // -1 stands for no neutron data, as distinct from a measured count of 0.
  g_ReadNeutronCounts = -1.0;

  g_ReadCalibForm = 0;
  g_ReadIcdType = 0;
  g_ReadChannelEnergyCount = 0;
  g_ReadBoundaryEnergies = 0;
  g_ReadDeviationPairsOn = 0;
  g_ReadExplicitEnergies = 0;
  g_ReadNeutronAlarmLevel = 1e100;
  g_ReadDeviationPairCount = 0;

  g_ReadDetectorClass = 0;
  g_ReadGr135Serial = 0;
  g_ReadGr135SoftwareVersion = 0;
  g_CorruptCharCount = 0;
  g_ReadSourceTypeText.clear();
  g_ReadDevicePath.clear();
  g_ReadLocationName.clear();
  g_ReadZeroRecordCount = 0;
  g_ReadFileVariant = 0;
  g_ReadPeakLabelCount = 0;
  g_ReadOccupancy = 0;
  g_ReadStatusCode = 0;

  g_ReadGpsLatitude = g_ReadGpsLongitude = g_ReadGpsElevation = 0.0;
  g_ReadResolution = 0.0;
  g_ReadLostEvents = 0;
  g_OneSecondSurveyFound = 0;
  g_ReadLiveTimeReplaced = 0;
}

void ClearRecordTables() { g_TimeSeries.Clear(); }

void CopyFirstRecordToSlotZero() { g_TimeSeries.CopyFirstSampleToZero(); }

namespace {
// A function-local static is built at first use, so a note can be added whatever the order of
// static initialisation.
std::vector<std::string>& DamageNotes() {
  static std::vector<std::string> notes;
  return notes;
}
}  // namespace

void NoteReadDamage(std::string note) {
  std::vector<std::string>& notes = DamageNotes();
  // The list is short, whatever the file: a list of a million damaged numbers makes a million
  // notes, each looked for among the ones kept, and as many Messages lines.  Past the kept ones,
  // one last line says that there were more.
  if (notes.size() > kKeptReadDamageNotes) return;
  // A reader asked twice for the same record (a first read again after its open) says it once.
  if (std::find(notes.begin(), notes.end(), note) != notes.end()) return;
  // Notes 1 to 20 are stored as given, the 21st different one is replaced by the closing line, and
  // a size of 21 then ends every later call at the first test.
  notes.push_back(notes.size() < kKeptReadDamageNotes ? std::move(note) : std::string(kMoreReadDamageNote));
}
const std::vector<std::string>& ReadDamageNotes() { return DamageNotes(); }
void ClearReadDamageNotes() { DamageNotes().clear(); }
void PostReadDamageNotes() {
  for (const std::string& note : DamageNotes()) PostMessageLine("WARNING> " + note, nuclides::kMessageWarning);
  DamageNotes().clear();
}

void NoteReadTruncated() { g_ReadStatusCode = kReadTruncated; }

bool SetReadChannel(int channel, double value) {
  if (channel < 0) return false;
  if (channel >= kReadChannelCapacity) {
    NoteReadTruncated();
    return false;
  }
  // The last accepted channel lands in element kReadChannelCapacity, so the array needs one
  // element more than the capacity.
  g_ReadCounts[channel + 1] = value;
  return true;
}

int SetReadChannelCount(int count) {
  if (count > kReadChannelCapacity) {
    NoteReadTruncated();
    count = kReadChannelCapacity;
  }
  g_ReadChannelCount = std::max(count, 0);
  return g_ReadChannelCount;
}

// Call it after the start date and time are set, since it copies both as they stand. A clock of
// "10:15:30-05:00" keeps "-05:00"; the first matching character decides, so the text must not
// begin with a hyphenated date.
void KeepStartZone(std::string_view clock) {
  const size_t at = clock.find_first_of("Zz+-");
  g_ReadStartZone = {g_ReadStartDate, g_ReadStartTime,
                     at == std::string_view::npos ? std::string() : platform::Trimmed(clock.substr(at))};
}
