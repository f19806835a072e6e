// The batch operations that write: the append (every record into one N42, SPE or PCF file) and
// the convert (every record into a file of its own, optionally with a background subtracted,
// fewer channels or another description).
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/MainLayout.h"
#include "app/PromptDialogs.h"
#include "app/ShellHelpers.h"
#include "calibration/CalibrationStore.h"
#include "load/LoadSpectrumFile.h"
#include "load/ReadDeviationPairs.h"
#include "load/LoadUpcalls.h"
#include "writers/WritersUpcalls.h"
#include "writers/WriterOutput.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "plot/PlotEngine.h"
#include "second/SpectrumArithmetic.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/ReadResultStores.h"
#include "stores/SecondStores.h"
#include "writers/BatchFrame.h"
#include "writers/BatchPages.h"
#include "writers/ChnWriter.h"
#include "writers/IaeaSpeWriter.h"
#include "writers/N42Writer.h"
#include "writers/PcfWriter.h"
#include "writers/SaveDispatcher.h"
#include "writers/TextSpectrumWriter.h"

namespace {

constexpr int kAppendN42 = 0;
constexpr int kAppendSpe = 1;
[[maybe_unused]] constexpr int kAppendPcf = 2;
constexpr int kConvertSpe = 0;
constexpr int kConvertPcf = 1;
constexpr int kConvertText = 2;
constexpr int kConvertCsv = 3;
constexpr int kConvertChn = 4;
constexpr int kN42CalibrationLimit = 50;
// A batch run titles a PCF spectrum with this many characters of its description.
constexpr size_t kBatchPcfTitleLength = 60;

// A file by its device and node: one file however its path is spelled ("./", "//", links).
using FileIdentity = std::pair<dev_t, ino_t>;

bool IdentityOf(const std::string& path, FileIdentity& identity) {
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return false;
  identity = {info.st_dev, info.st_ino};
  return true;
}

int Slot() { return std::clamp(g_DisplaySlot, 0, kRecordSlots - 1); }

std::string SlotText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// What goes into the writers' input beside the record itself.
struct WriterInputExtras {
  bool position = false;     // the record's GPS position from the time series
  bool energyTable = false;  // the displayed per-channel energy table
  bool labels = false;       // the display's peak labels
};

void InstallEnergyTable() {
  const ChannelEnergyTable& table = g_PrimaryCalibration.table;
  static_assert(kChannelEnergyCapacity < kReadChannelEnergyElements);
  const int count = std::clamp(table.count, 0, kChannelEnergyCapacity);
  // With the entry behind the last one, which closes the last channel of a table of boundaries.
  for (int k = 0; k <= count; ++k) g_ReadChannelEnergies[k] = table[k];
  g_ReadChannelEnergyCount = count;
  g_ReadBoundaryEnergies = count > 0 ? table.boundary : 0;
}

void InstallPeakLabels() {
  const int count = std::clamp(g_PeakLabelCount, 0, std::min(kPeakLabelSlots, kReadPeakLabelElements));
  for (int k = 0; k < count; ++k) {
    g_ReadPeakLabelChannels[k] = g_PeakLabels[k].position;
    g_ReadPeakLabelTexts[k] = g_PeakLabels[k].text;
  }
  g_ReadPeakLabelCount = count;
}

// The writers' input from the record in hand.  `counts` are the channels to write (channel c at
// element c); times below `shortTime` count as absent.
void InstallWriterInput(const double* counts, int channels, double shortTime, WriterInputExtras extras) {
  const int s = Slot();
  channels = std::clamp(channels, 0, kReadCountsElements - 2);
  std::copy(counts, counts + channels, g_ReadCounts + 1);
  std::fill(g_ReadCounts + 1 + channels, g_ReadCounts + std::min(kReadCountsElements, channels + 101), 0.0);
  g_ReadChannelCount = channels;
  g_ReadRemark = WithoutOrtecLabel(SlotText(g_RecordDescriptions[s], kRecordDescriptionSize));
  g_ReadStartDate = SlotText(g_RecordDates[s], kRecordDateSize);
  g_ReadStartTime = SlotText(g_RecordTimes[s], kRecordDateSize);
  g_ReadLiveTime = g_RecordLiveTimes[s] < shortTime ? 0.0 : g_RecordLiveTimes[s];
  g_ReadRealTime = g_RecordRealTimes[s] < shortTime ? 0.0 : g_RecordRealTimes[s];
  g_ReadDevicePath = g_FileDevicePath;
  g_ReadNeutronCounts = g_RecordNeutronCounts[s];
  g_ReadNeutronTime = g_RecordNeutronTimes[s];
  g_ReadCalibCoeffs[0] = g_RecordCalibCoeffs.x4[s];
  g_ReadCalibCoeffs[1] = g_RecordCalibCoeffs.x3[s];
  g_ReadCalibCoeffs[2] = g_RecordCalibCoeffs.x2[s];
  g_ReadCalibCoeffs[3] = g_RecordCalibCoeffs.gain[s];
  g_ReadCalibCoeffs[4] = g_RecordCalibCoeffs.offset[s];
  // A file without a calibration of its own is written with the one on display.
  if (g_ReadCalibCoeffs[3] == 0.0 && g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm] > 0.0) {
    std::copy(g_PrimaryCalibration.coeffs, g_PrimaryCalibration.coeffs + 5, g_ReadCalibCoeffs);
  }
  g_ReadCalibForm = (g_ReadCalibCoeffs[0] != 0.0 || g_ReadCalibCoeffs[1] != 0.0) ? kQuarticForm : kQuadraticForm;
  // The file's copy keeps the pairs; whether the record applies them is in the record table.
  DeviationPairs pairs = g_FileCalibration.pairs;
  pairs.on = g_RecordDeviationPairsOn[s];
  SetReadDeviationPairsFrom(pairs);
  g_ReadChannelEnergyCount = 0;
  g_ReadBoundaryEnergies = 0;
  if (extras.energyTable) InstallEnergyTable();
  if (extras.labels) InstallPeakLabels();
  if (extras.position) SetReadPositionOfSample(g_CurrentRecord);
}

void ShowAbort(const char* status, const char* line) {
  ShowPlotStatusText(status);
  PostMessageLine(line);
}

// What a run's layout left out of the records it wrote, named once at the run's end.
struct RunNotKept {
  std::vector<std::string> items;  // once each, in the order first met
  // Channel values the PCF outputs' 4-byte numbers rounded, counted after each write (an append
  // may cut a spectrum to the file's width).
  long pcfRoundedValues = 0;
  std::vector<std::string> List() const {
    std::vector<std::string> list = items;
    if (pcfRoundedValues > 0) list.push_back(PcfRoundedValuesNotKept(pcfRoundedValues));
    return list;
  }
};

// ---- Append -----------------------------------------------------------------------------------

struct AppendRun {
  int type = kAppendN42;
  bool keepAppending = false;
  int ownOutput = 0;
  int records = 0;
  bool n42Begun = false;
  // The input and width of the last cut the PCF output reported: each cut of an input is told
  // once, and a record cut from another width under a line of its own.
  std::pair<int, int> lastCut{-1, 0};
  std::string output;
  int outputError = 0;          // why the output could not be begun or put in place
  platform::StagedFile staged;  // the writers fill it through its open file, never by its name
  struct Calibration {
    double coeffs[5] = {};
    int pairsOn = 0;
    int pairCount = 0;
    std::vector<double> energies, deviations;
    // The record's own table of channel energies: two records of one polynomial may still differ here.
    int boundary = 0;
    std::vector<float> table;
  };
  std::vector<Calibration> calibrations;
  RunNotKept notKept;
};

AppendRun::Calibration ReadCalibration() {
  AppendRun::Calibration c;
  std::copy(g_ReadCalibCoeffs, g_ReadCalibCoeffs + 5, c.coeffs);
  c.pairsOn = g_ReadDeviationPairsOn;
  c.pairCount = g_ReadDeviationPairCount;
  c.energies.assign(g_ReadDeviationEnergies, g_ReadDeviationEnergies + g_ReadDeviationPairCount);
  c.deviations.assign(g_ReadDeviations, g_ReadDeviations + g_ReadDeviationPairCount);
  const int entries = std::clamp(g_ReadChannelEnergyCount, 0, kReadChannelEnergyElements);
  c.boundary = entries > 0 ? g_ReadBoundaryEnergies : 0;
  c.table.assign(g_ReadChannelEnergies, g_ReadChannelEnergies + entries);
  return c;
}

bool SameCalibration(const AppendRun::Calibration& a, const AppendRun::Calibration& b) {
  return std::equal(a.coeffs, a.coeffs + 5, b.coeffs) && a.pairsOn == b.pairsOn && a.pairCount == b.pairCount &&
         a.energies == b.energies && a.deviations == b.deviations && a.boundary == b.boundary && a.table == b.table;
}

// Which N42 calibration element the record refers to: an earlier one of the run, or a new one.
bool ChooseN42Calibration(AppendRun& run) {
  const AppendRun::Calibration mine = ReadCalibration();
  for (size_t k = 0; k < run.calibrations.size(); ++k) {
    if (SameCalibration(run.calibrations[k], mine)) {
      g_N42NewCalibrationId = 0;
      g_N42CalibrationRef = static_cast<int>(k) + 1;
      return true;
    }
  }
  if (static_cast<int>(run.calibrations.size()) >= kN42CalibrationLimit) return false;
  run.calibrations.push_back(mine);
  g_N42NewCalibrationId = g_N42CalibrationRef = static_cast<int>(run.calibrations.size());
  return true;
}

// A writer's request for the run's staged output.
// ---- What a run's layout does not keep ----
// Named once, at the end of the run, in one Messages line for the whole run: a line for each file
// written would bury the run's own report.

enum class RunLayout { Spe, Pcf, Text, Csv, Chn, N42 };

const char* LayoutName(RunLayout layout) {
  switch (layout) {
    case RunLayout::Spe: return "SPE";
    case RunLayout::Pcf: return "PCF";
    case RunLayout::Text: return "text";
    case RunLayout::Csv: return "CSV";
    case RunLayout::Chn: return "CHN";
    case RunLayout::N42: return "N42";
  }
  return "";
}

// True when the PCF start field (23 characters) holds the zone of the read result's time text whole.
bool PcfKeepsZone() {
  const std::string time = platform::Trimmed(g_ReadStartTime);
  const size_t zone = time.find_first_of("Zz+-", 1);
  return zone != std::string::npos && (PcfStartDate() + " " + time).size() <= 23;
}

// The layout of each convert type (kConvertSpe ... kConvertChn).
constexpr RunLayout kConvertLayouts[] = {RunLayout::Spe, RunLayout::Pcf, RunLayout::Text, RunLayout::Csv, RunLayout::Chn};

// The zone the read result's start carries, whole or as it reached the record.
bool ReadStartHasZone() {
  const std::string start = N42StartDateTime(g_ReadStartDate, g_ReadStartTime);
  const size_t t = start.find('T');
  if (t != std::string::npos && start.find_first_of("Z+-", t) != std::string::npos) return true;
  const std::string time = platform::Trimmed(g_ReadStartTime);
  return time.find_first_of("Zz+-", 1) != std::string::npos;
}

bool ReadStartHasFraction() {
  const size_t point = g_ReadStartTime.find('.');
  if (point == std::string::npos) return false;
  for (size_t k = point + 1; k < g_ReadStartTime.size() && std::isdigit(static_cast<unsigned char>(g_ReadStartTime[k])); ++k) {
    if (g_ReadStartTime[k] != '0') return true;
  }
  return false;
}

bool ReadHasStart() {
  const std::string date = platform::Trimmed(g_ReadStartDate);
  return !date.empty() && date != "NA";
}

// Adds to `notKept` (once each, in the order first met) what the record in the read result has that
// `layout` does not keep.
void NoteNotKept(RunLayout layout, RunNotKept& notKept) {
  auto note = [&items = notKept.items](const std::string& what) {
    if (std::find(items.begin(), items.end(), what) == items.end()) items.push_back(what);
  };
  const double* counts = g_ReadCounts + 1;
  const int channels = std::clamp(g_ReadChannelCount, 0, kReadCountsElements - 2);
  const bool neutrons = g_ReadNeutronCounts >= 0.0;
  const std::string instrument = layout == RunLayout::Chn ? ChnInstrumentNotKept() : InstrumentLineNotKept();
  if (!instrument.empty()) note(instrument);
  if (ReadShapeCalibration() && layout != RunLayout::Spe) note(layout == RunLayout::Chn ? kChnShapeNotKept : kShapeNotKept);
  switch (layout) {
    case RunLayout::Chn:
      if (ReadStartHasZone()) note("the time zone");
      if (ReadStartHasFraction()) note("the start's fraction of a second");
      if (neutrons) note("the neutron counts");
      if (ChnCutsTimes()) note(kChnTimesNotKept);
      if (const std::string year = ChnYearNotKept(); !year.empty()) note(year);
      if (std::any_of(counts, counts + channels, [](double v) { return v < 0.0; })) {
        note("channel values below 0 (written as 0)");
      }
      if (std::any_of(counts, counts + channels, [](double v) { return v >= 0.0 && v != std::floor(v); })) {
        note("channel values' fractions (written rounded to whole counts)");
      }
      if (std::any_of(counts, counts + channels, [](double v) { return v > 2147483647.0; })) {
        note("channel values above 2147483647 (written as 2147483647)");
      }
      if (g_ReadDeviationPairsOn > 0) note("the deviation pairs (the energy calibration is written without them)");
      if (g_ReadCalibCoeffs[0] != 0.0 || g_ReadCalibCoeffs[1] != 0.0) {
        note("the energy calibration's terms above the quadratic");
      }
      for (const std::string& what : DescriptionNotKept(WithoutDescriptionLabel(g_ReadRemark), kChnDescriptionLength, false)) {
        note(what);
      }
      break;
    case RunLayout::Pcf:
      if (ReadStartHasZone() && !PcfKeepsZone()) note("the time zone");
      if (!neutrons) note("the absence of neutron data (its neutron count of 0 is no reading)");
      if (PcfRoundsNeutrons()) note(kPcfNeutronsNotKept);
      if (PcfZeroesNeutrons()) note(kPcfSmallNeutronsNotKept);
      if (PcfMovesTime(g_ReadLiveTime) || PcfMovesTime(g_ReadRealTime)) note(kPcfTimesNotKept);
      if (g_ReadCalibCoeffs[0] != 0.0) note(kQuarticNotKept);
      if (const std::string form = PcfCalibrationNotKept(channels); !form.empty()) note(form);
      if (const int digits = PcfStartFractionDigitsKept(); digits >= 0) note(PcfStartFractionNotKept(digits));
      for (const std::string& what : DescriptionNotKept(g_ReadRemark, kBatchPcfTitleLength, true)) note(what);
      break;
    case RunLayout::Text:
    case RunLayout::Csv:
      if (g_ReadLiveTime > 0.031 || g_ReadRealTime > 0.031) note("the live and real times");
      note(ReadHasStart() ? "the start date and time" : "the absence of a start date (its reader shows the file's own time)");
      if (HasDescription(g_ReadRemark)) note("the description");
      if (neutrons) note("the neutron counts");
      break;
    case RunLayout::N42:
      // The run's N42 file is a portal's, whose reader names each record by its measurement.
      if (HasDescription(g_ReadRemark)) note("the description");
      if (StartAtLeapSecond(g_ReadStartTime)) note(kLeapSecondNotKept);
      if (g_ReadBoundaryEnergies == 1) {
        const int entries = std::clamp(g_ReadChannelEnergyCount, 0, kReadChannelEnergyElements);
        if (const int falls = BoundariesFallAt(g_ReadChannelEnergies, entries); falls >= 0) note(TableFallsNotKept(falls));
      }
      break;
    case RunLayout::Spe:
      for (const std::string& what : DescriptionNotKept(g_ReadRemark, kSpeDescriptionLength, true)) note(what);
      break;
  }
}

WriterRequest IntoStaged(AppendRun& run, int mode, int index) { return {mode, index, run.output, &run.staged}; }

int AppendRecord(AppendRun& run, int file) {
  if (run.type != kAppendN42 && g_PrimaryCalibration.table.count > 0) return kBatchEnergyTable;
  run.records += 1;
  const int s = Slot();
  const double* counts = g_LoadedCounts.Span(g_RecordFirstChannel[s], g_RecordChannelCounts[s]);
  if (counts == nullptr) return kBatchReadError;
  InstallWriterInput(counts, g_RecordChannelCounts[s], 0.021,
                     {true, run.type == kAppendN42 || run.type == kAppendSpe, run.type == kAppendSpe});
  const std::string remark = platform::Trimmed(g_ReadRemark);
  if (platform::StartsWith(remark, "No Description") || platform::StartsWith(remark, "None") ||
      platform::StartsWith(remark, "NONE")) {
    g_ReadRemark.clear();
  }
  const bool first = run.records == 1;
  NoteNotKept(run.type == kAppendN42 ? RunLayout::N42 : run.type == kAppendSpe ? RunLayout::Spe : RunLayout::Pcf,
              run.notKept);
  switch (run.type) {
    case kAppendN42: {
      if (!run.n42Begun) {
        if (WriteN42v2012File(IntoStaged(run, 0, 0)) < 0) return kBatchReadError;
        run.n42Begun = true;
      }
      if (!ChooseN42Calibration(run)) return kBatchStatusMinus4;
      const int status = WriteN42v2012File(IntoStaged(run, 1, run.records));
      return status < 0 ? status : kBatchDone;
    }
    case kAppendSpe: {
      const int status = WriteIaeaSpeFile(IntoStaged(run, first && !run.keepAppending ? 0 : 1, 0));
      return status < 0 ? kBatchReadError : kBatchDone;
    }
    default: {
      g_PcfTitle = CutAtCharacter(g_ReadRemark, kBatchPcfTitleLength);
      const int channels = g_ReadChannelCount;
      // The PCF writer reports a failure as 0.
      const int status = WritePcfFile(IntoStaged(run, first && !run.keepAppending ? 1 : 0, 0));
      if (status == kPcfOtherPairs) return kBatchPcfOtherPairs;
      if (status < 1) return kBatchReadError;
      run.notKept.pcfRoundedValues += PcfRoundedValues();
      // The writer cuts a spectrum wider than the file's spectra to their width; the batch run
      // asks no question, so the Messages pane tells of it, once for each input and width.
      if (g_ReadChannelCount < channels && run.lastCut != std::pair{file, channels}) {
        run.lastCut = {file, channels};
        PostMessageLine(platform::FormatPrintf("WARNING> %s: cut from %d to %d channels to fit the PCF file",
                                               CurrentFileName().c_str(), channels, g_ReadChannelCount));
      }
      return kBatchDone;
    }
  }
}

void ReportAppendError(int status, const AppendRun& run) {
  const std::string name = CurrentFileName();
  std::string text;
  if (status == kBatchReadError) text = "Error reading file: " + name + "   \n\nBatch mode aborted.";
  if (status == kBatchWriteError)
    text = "Error writing to file: \n" + run.output + SaveFailureReason(run.outputError) + "   \n\nBatch mode aborted.";
  if (status == kBatchMultipleRecords || (status == kBatchReadError && g_RecordCount > 1))
    text = MultipleSpectraRefusal(name, false);
  if (status == kBatchEnergyTable) text = EnergyTableRefusal(name);
  if (status == kBatchAspFile)
    text = "Batch processing file: " + name + "   \n\nCannot batch process ASP type files.\nBatch mode aborted.";
  if (status == kBatchStatusMinus4) text = "Batch processing Error:     \n\nToo many deviation pairs.\nBatch mode aborted.";
  if (status == kBatchPcfOtherPairs) {
    text = platform::FormatPrintf(
        "Batch processing file: %s   \n\nRecord %d has other deviation pairs than the PCF file, which holds one list "
        "for all its spectra.\nThe PCF file is left as it was.\nBatch mode aborted.",
        name.c_str(), g_CurrentRecord);
  }
  if (!text.empty()) BatchWarning(text, " File Batch Error");
}

// ---- Convert ----------------------------------------------------------------------------------

struct ConvertRun {
  bool replaceAsked = false;
  bool numberRecords = false;
  bool chnWarned = false;
  std::set<FileIdentity> inputs;       // every input of the run and the background file
  std::set<std::string> written;       // outputs of this run, as written
  RunNotKept notKept;
  std::string outputPath;              // the output named by an error
  int outputError = 0;                 // and why it could not be written
  // The outputs written but not yet in place: they go in place together, with one wait for the
  // disk, when the group is full, before any question or message, and when the run ends.  No read
  // of the run can meet one of them: the run reads its inputs and the background file, and an
  // output that is one of those stops the run before it is written.
  platform::ReplaceBatch* outputs = nullptr;
};

// The convert's outputs go in place in groups of at most this many files or bytes: a long run's
// outputs appear as it goes, yet it waits for the disk seldom, which counts where other programs
// write to the same file system (its flush then waits for their data too).
constexpr size_t kOutputsPerGroup = 256;
constexpr int64_t kOutputBytesPerGroup = int64_t{64} << 20;

// Puts the outputs written so far in place; kBatchWriteError naming the ones that could not be.
int PutOutputsInPlace(ConvertRun& run) {
  if (run.outputs == nullptr || run.outputs->Commit()) return kBatchDone;
  run.outputError = errno;
  run.outputPath.clear();
  for (const std::string& target : run.outputs->FailedTargets()) {
    run.outputPath += (run.outputPath.empty() ? "" : "\n") + target;
  }
  return kBatchWriteError;
}

std::string SourceBase(const std::string& name) {
  const size_t dot = name.rfind('.');
  const size_t length = name.size();
  if (dot != std::string::npos && dot != 0 && static_cast<long>(dot) > static_cast<long>(length) - 7) {
    return name.substr(0, dot);
  }
  return name;
}

std::string ConvertOutputName(const ConvertRun& run) {
  if (g_BatchUseSameName == 1) {
    std::string base = SourceBase(CurrentFileName());
    if (run.numberRecords) base += "(" + FourDigits(g_CurrentRecord) + ")";
    return base + g_BatchConvertExtension;
  }
  const std::string number = "(" + FourDigits(g_BatchIncrement) + ")";
  if (g_BatchIncrement < 9999) g_BatchIncrement += 1;
  std::string name = g_BatchConvertName;
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) return name.insert(dot, number);
  return name + number;
}

// The group size of a re-bin of `channels` into `target`: at least one channel each.
int RebinGroup(int channels, int target) { return std::max((channels + 1) / target, 1); }

// Fewer channels for the writer: `target` groups of n channels summed (re-bin), or the first
// `target` channels (truncate).  Channels beyond the input are 0.
void ReduceChannels(int target, bool rebin) {
  const int channels = g_ReadChannelCount;
  std::vector<double> input(g_ReadCounts + 1, g_ReadCounts + 1 + channels);
  std::vector<double> output(static_cast<size_t>(target), 0.0);
  const int n = rebin ? RebinGroup(channels, target) : 1;
  for (int a = 0; a < target; ++a) {
    for (int k = a * n; k < a * n + n && k < channels; ++k) output[a] += input[k];
  }
  std::copy(output.begin(), output.end(), g_ReadCounts + 1);
  std::fill(g_ReadCounts + 1 + target, g_ReadCounts + std::min(kReadCountsElements, target + 101), 0.0);
  g_ReadChannelCount = target;
  if (!rebin || n == 1) return;
  double* c = g_ReadCalibCoeffs;  // x^4, x^3, x^2, gain, offset
  const double gain = c[3];
  const double offset = c[4];
  const double newGain = n * gain;
  const double h = gain != 0.0 ? (gain / 2.0 - offset) / gain : 0.0;
  c[3] = newGain;
  c[4] = (0.5 - h / n) * newGain;
  const double r = (channels - 0.5) / (static_cast<double>(channels) / n - 0.5);
  c[2] *= r * r;
  c[1] *= r * r * r;
  c[0] *= r * r * r * r;
}

int SubtractBackground() {
  const int s = Slot();
  const double live = g_RecordLiveTimes[s];
  if (g_SecondLiveTime < 0.04 || live < 0.04) return kBatchLiveTimeMissing;
  const double gamma = live / g_SecondLiveTime;
  g_SubtractFactor = gamma;
  const double neutron =
      g_FileNeutronTime > 0.02 && g_SecondNeutronTime > 0.02 ? g_FileNeutronTime / g_SecondNeutronTime : gamma;
  SubtractSecondFromPrimary(gamma, neutron);
  return kBatchDone;
}

int LoadBackground() {
  if (!platform::FileExists(g_BackgroundSubtractionFile)) return kBatchBackgroundError;
  const std::string request = std::exchange(g_LoadRequestPath, g_BackgroundSubtractionFile);
  const int mode = std::exchange(g_LoadMode, 1);
  g_QuietLoad = 1;
  LoadSecondSpectrum();
  g_LoadRequestPath = request;
  g_LoadMode = mode;
  if (g_QuietLoad < 0 || g_SecondLoaded == 0) return kBatchBackgroundError;
  return kBatchDone;
}

bool ChnNeedsWarning() {
  return g_ReadCalibCoeffs[0] != 0.0 || g_ReadCalibCoeffs[1] != 0.0 || g_ReadDeviationPairsOn > 0;
}

int WriteConverted(ConvertRun& run) {
  const std::string& path = run.outputPath;
  const int type = std::clamp(g_BatchConvertType, 0, 4);
  if (type == kConvertChn && !run.chnWarned && ChnNeedsWarning()) {
    run.chnWarned = true;
    if (PutOutputsInPlace(run) != kBatchDone) return kBatchWriteError;
    const int answer = platform::Host().MessageBox(
        "Some of these files contains special calibration coefficients not supported in the destination "
        "format.\n\nDo you want to continue and ignore these special calibration parameters?.\n",
        "WARNING", platform::MB_OKCANCEL | platform::MB_ICONWARNING);
    if (answer != platform::IDOK) return kBatchUserStopped;
  }
  // Only the output's own write waits in the group: whatever else the run writes (settings,
  // stored calibrations) goes in place at once, as something may read it back.
  platform::ReplaceBatch::Use deferred(run.outputs);
  NoteNotKept(kConvertLayouts[type], run.notKept);
  int status = 0;
  switch (type) {
    case kConvertSpe:
      return WriteIaeaSpeFile({0, 0, path}) < 0 ? kBatchWriteError : kBatchDone;
    case kConvertPcf:
      g_PcfTitle = CutAtCharacter(g_ReadRemark, kBatchPcfTitleLength);
      if (WritePcfFile({1, 0, path}) < 1) return kBatchWriteError;
      run.notKept.pcfRoundedValues += PcfRoundedValues();
      return kBatchDone;
    case kConvertText:
    case kConvertCsv: {
      // The text writers take the calibration from the display: it is the written one meanwhile.
      const EnergyCalibration shown = g_PrimaryCalibration;
      std::copy(g_ReadCalibCoeffs, g_ReadCalibCoeffs + 5, g_PrimaryCalibration.coeffs);
      g_PrimaryCalibration.form = g_ReadCalibForm;
      status = g_BatchConvertType == kConvertText ? WriteTextSpectrum({0, 0, path}) : WriteCsvSpectrum({0, 0, path});
      g_PrimaryCalibration = shown;
      return status < 1 ? kBatchWriteError : kBatchDone;
    }
    default:
      // The detector description holds the instrument line the input file shows.
      std::memcpy(g_ReadInstrumentInfo, g_FileInstrumentInfo, kInstrumentInfoSize);
      return WriteChnFile(path) < 1 ? kBatchWriteError : kBatchDone;
  }
}

int ConvertRecord(ConvertRun& run, int file) {
  const std::string refusal = EnergyTableRefusal(CurrentFileName());
  if (!refusal.empty()) {
    if (PutOutputsInPlace(run) != kBatchDone) return kBatchWriteError;
    BatchWarning(refusal, " File Convert Error");
    return kBatchEnergyTable;
  }
  run.outputPath = g_BatchLastFolder + ConvertOutputName(run);
  // A run never writes one output twice: a second write would silently replace the first.
  if (!run.written.insert(run.outputPath).second) return kBatchWriteError;
  if (platform::FileExists(run.outputPath)) {
    FileIdentity identity;
    if (IdentityOf(run.outputPath, identity) && run.inputs.count(identity) > 0) return kBatchStatusMinus4;
    if (!run.replaceAsked) {
      run.replaceAsked = true;
      const std::string output = run.outputPath;
      if (PutOutputsInPlace(run) != kBatchDone) return kBatchWriteError;
      run.outputPath = output;
      const int answer = AskBatchQuestion(1, " File Convert Warning ",
                                          "Some of the new file(s) already exist.\nDo you want to replace these files?");
      RedrawPlotWithAxes();
      if (answer != 1) {
        RedrawPlot();
        ShowAbort(" Convert Operation Aborted. ", "INFO> Convert Aborted.");
        return kBatchQuestionCancelled;
      }
    }
  }
  if (g_BatchSubtractBackground == 1) {
    const int status = SubtractBackground();
    if (status < 0) return status;
  }
  const int channels = std::clamp(g_PrimaryChannelCount, 0, kPrimaryCountsCapacity - 1);
  InstallWriterInput(g_PrimaryCounts + 1, channels, 0.031, {false, g_BatchConvertType == kConvertSpe, false});
  if (g_FileLiveTimeRead == 0) g_ReadLiveTime = 0.0;
  if (g_FileRealTimeRead == 0) g_ReadRealTime = 0.0;
  g_BatchProgressIndex = file + 1;
  if (g_BatchInsertDescription == 1 && !g_BatchDescription.empty()) {
    g_ReadRemark = g_BatchDescription + " " + g_ReadRemark;
  } else if (g_BatchReplaceDescription == 1) {
    g_ReadRemark = g_BatchDescription;
  }
  if (g_BatchTargetChannels > 0 && (g_BatchRebin == 1 || g_BatchTruncate == 1)) {
    ReduceChannels(g_BatchTargetChannels, g_BatchRebin == 1);
  }
  errno = 0;
  const int status = WriteConverted(run);
  if (status == kBatchWriteError && run.outputError == 0) run.outputError = errno;
  return status;
}

void ReportConvertError(int status, const ConvertRun& run) {
  const std::string name = CurrentFileName();
  std::string text;
  switch (status) {
    case kBatchReadError:
      text = g_RecordCount > 1 ? MultipleSpectraRefusal(name, false)
                               : "Error reading file: " + name + "   \n\nConvert mode aborted.";
      break;
    case kBatchStatusMinus4:
      text = "Batch processing file: \n" + run.outputPath +
             "   \n\nThis will overwrite original source file(s).\nBatch mode aborted.";
      break;
    case kBatchWriteError:
      text = "Error writing to file: \n" + run.outputPath + SaveFailureReason(run.outputError) +
             "   \n\nConvert mode aborted.";
      break;
    case kBatchBackgroundError:
      text = "Problem opening background file: \n" + g_BackgroundSubtractionFile + "   \n\nConvert mode aborted.";
      break;
    case kBatchLiveTimeMissing:
      text = "Cannot subtract (livetime normalized) background. \nOne of the livetimes is missing.\n\nConvert mode "
             "aborted.";
      break;
    default:
      return;
  }
  BatchWarning(text, " File Convert Error");
}

}  // namespace

void PrepareAppendDefaults() {
  g_BatchAppendExtension = AppendExtension(g_BatchAppendType);
  std::string name = CurrentFileName();
  const size_t marked = name.find(" (appended)");
  if (marked != std::string::npos) name.erase(marked, 11);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot != 0 && static_cast<long>(dot) > static_cast<long>(name.size()) - 7) {
    name.resize(dot);
  }
  g_BatchAppendName = name + " (appended)" + g_BatchAppendExtension;
  g_BatchFolder = FolderPart(SlotText(g_CurrentFilePath, kFilePathSize));
  if (!g_BatchLastFolder.empty()) g_BatchFolder = g_BatchLastFolder;
  if (!g_BatchAppendLastName.empty()) {
    g_BatchAppendName = g_BatchAppendLastName;
    g_BatchFolder = g_BatchLastFolder;
  }
}

int RunBatchAppend() {
  AppendRun run;
  g_BatchAppendType = g_BatchAppendChoice;
  run.type = std::clamp(g_BatchAppendType, 0, 2);
  const std::string output = g_BatchAppendPath;
  if (platform::FileExists(output)) {
    const bool n42 = run.type == kAppendN42;
    const int answer = AskBatchQuestion(n42 ? 1 : 2, " Append Warning ",
                                        n42 ? "This file already exists.\nDo you want to replace the file?"
                                            : "This file already exists.\nDo you want to replace the file or \nkeep "
                                              "appending spectra records to it?");
    RedrawPlotWithAxes();
    if (answer != 1 && (n42 || answer != 2)) {
      RedrawPlot();
      ShowAbort(" Append Operation Aborted. ", "INFO> Append Aborted.");
      return kBatchUserStopped;
    }
    run.keepAppending = !n42 && answer == 2;
  }
  g_Busy = 1;
  OnClearDisplay();

  // The whole run goes into one staged copy of the output, put in place at the end.
  int status = kBatchDone;
  run.output = output;
  if (output.empty()) {
    status = kBatchReadError;
  } else if (!run.staged.Begin(output, run.keepAppending ? -1 : 0)) {
    // The output is refused, not the inputs: the message names it and why.
    run.outputError = errno;
    status = kBatchWriteError;
  }
  FileIdentity outputIdentity;
  const bool outputExists = IdentityOf(output, outputIdentity);
  BatchFrame frame;
  frame.operation = 2;
  frame.skip = [&](int file) {
    FileIdentity identity;
    const bool own = outputExists && IdentityOf(g_BatchFiles[file], identity) && identity == outputIdentity;
    if (own) run.ownOutput = 1;
    return own;
  };
  // A portal's daily file is a log of passages, not spectra to append.
  frame.afterLoad = [](int) { return g_LoadedByAspDailyFile == 1 ? kBatchAspFile : kBatchDone; };
  frame.work = [&](int file, int) { return AppendRecord(run, file); };
  if (status == kBatchDone) status = RunBatchFrame(frame);
  // An N42 output is closed even after an error, so the records written stay readable.
  if (run.n42Begun && WriteN42v2012File(IntoStaged(run, 2, 0)) < 0 && status == kBatchDone) status = kBatchReadError;
  // A refused record leaves the file as it was; after other errors the records written stay.
  bool kept = false;
  if (status != kBatchPcfOtherPairs && run.records > 0 && run.staged.IsOpen()) {
    kept = run.staged.Commit();
    if (!kept && status == kBatchDone) {
      run.outputError = errno;
      status = kBatchWriteError;
    }
  }
  constexpr const char* kAppendLayouts[] = {"N42", "SPE", "PCF"};
  if (status != kBatchDone) {
    ReportAppendError(status, run);
    ShowAbort("  Append Operation Aborted  ", "INFO> Append Aborted.  ");
    // The records that stay lack what they lack after a whole run.
    if (kept) ReportNotKept(output, kAppendLayouts[run.type], run.notKept.List());
    return status;
  }
  g_Busy = 1;
  g_QuietLoad = 1;
  Upcall(WritersUpcallTable().openFileAt, "OpenFileAt", output);
  const long files = g_BatchFileCount - run.ownOutput;
  ShowPlotStatusText(platform::FormatPrintf(" %ld Files Written to: %s", files, g_BatchAppendName.c_str()));
  PostMessageLine(platform::FormatPrintf("INFO> %ld Files Appended", files));
  ReportNotKept(output, kAppendLayouts[run.type], run.notKept.List());
  return kBatchDone;
}

int RunBatchConvert() {
  g_Busy = 1;
  OnClearDisplay();
  ConvertRun run;
  g_BatchConvertExtension = ConvertExtension(g_BatchConvertType);
  for (int i = 0; i < std::clamp(g_BatchFileCount, 0, kBatchFileCapacity); ++i) {
    FileIdentity identity;
    if (IdentityOf(g_BatchFiles[i], identity)) run.inputs.insert(identity);
  }
  FileIdentity background;
  if (g_BatchSubtractBackground == 1 && IdentityOf(g_BackgroundSubtractionFile, background)) run.inputs.insert(background);

  BatchFrame frame;
  frame.operation = 3;
  frame.afterLoad = [&](int) {
    run.numberRecords = frame.recordByRecord && g_BatchUseSameName == 1;
    return g_BatchSubtractBackground == 1 ? LoadBackground() : kBatchDone;
  };
  platform::ReplaceBatch outputs(kOutputsPerGroup, kOutputBytesPerGroup);
  run.outputs = &outputs;
  frame.work = [&](int file, int) {
    const int status = ConvertRecord(run, file);
    return status == kBatchDone && outputs.Full() ? PutOutputsInPlace(run) : status;
  };
  int status = RunBatchFrame(frame);
  // What was written before an error or a stop stays, as it would have without the group.
  const std::string stoppedAt = run.outputPath;
  if (PutOutputsInPlace(run) != kBatchDone && (status == kBatchDone || status == kBatchQuestionCancelled ||
                                               status == kBatchUserStopped)) {
    status = kBatchWriteError;
  } else {
    run.outputPath = stoppedAt;
  }
  std::string folder = g_BatchLastFolder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const char* layout = LayoutName(kConvertLayouts[std::clamp(g_BatchConvertType, 0, 4)]);
  if (status != kBatchDone) {
    // The replace question's Cancel said it all.
    if (status != kBatchQuestionCancelled) {
      ReportConvertError(status, run);
      ShowAbort("  Convert Operation Aborted  ", "INFO> Convert Aborted.  ");
    }
    // The outputs written before the stop stay, and lack what they lack after a whole run.
    ReportNotKept(folder, layout, run.notKept.List());
    return status;
  }
  g_BatchFolder = g_BatchLastFolder;
  const long files = g_BatchFileCount;
  ShowPlotStatusText(platform::FormatPrintf(" %ld Files Written to: %s", files, g_BatchFolder.c_str()));
  PostMessageLine(platform::FormatPrintf("INFO> %ld Files Converted", files));
  ReportNotKept(folder, layout, run.notKept.List());
  return kBatchDone;
}

