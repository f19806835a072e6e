/*
 * Reads files through the conversion library by a file-based exchange: a job file goes out, the
 * library runs, and its answer is read back from the same job file. Exchange does this for both
 * users, CountRecordsWithLibrary, which wants just the count, and ConvertSecondRecord, which goes
 * on to parse the SPE output. ParseSecondRefData turns that output into a SecondRefData,
 * TakeRefData moves it into the second spectrum's globals and picks the calibration, and
 * CheckDetectiveFile then overrides neutrons and device path. The path and stamp of a refused file
 * are remembered, so that RefusedBeforeAndUnchanged can recognise it.
 */
#include "second/SecondConversion.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>

#include "app/CProgressBarDlg.h"
#include "app/FileManager.h"
#include "app/ShellHelpers.h"
#include "app/TextLineReader.h"
#include "load/DetectiveReport.h"
#include "load/FallbackLoaders.h"
#include "load/MorvilBridge.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "platform/LocalTime.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "second/SecondCopyIn.h"
#include "second/SecondLoadFile.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/SecondStores.h"

namespace {

using Term = EnergyCalibration::Term;

constexpr const char* kOutputName = "RefData.spe";
constexpr const char* kRecordError = "ErrorMessage=Could not read Record";
constexpr int kAnswerHeadLines = 9;
constexpr int kHeadLineLimit = 200;
constexpr int kLineLimit = 1000;

std::string WorkPath(const char* name) { return MorvilWorkPath(name); }

// The two forms of the exchange: the chain only learns the count and says nothing of an answer it
// cannot use; the record loader reads a record and names every failure.
struct ExchangeForm {
  bool chain;
  const char* createError;
  const char* readError;
  size_t errorCompared;  // characters of kRecordError an answer line must begin with
};
// 34 is the whole of kRecordError; the record form compares 32 characters and so also accepts a
// line that differs after "Reco".
constexpr ExchangeForm kChainForm{true, "Error 4728r: Could Not Create MorvilDll.ini",
                                  "Error 7917r: Could Not Open MorvilDll.ini for reading", 34};
constexpr ExchangeForm kRecordForm{false, "Error 4728s: Could Not Create MorvilDll.ini",
                                   "Error 7917s: Could Not Open MorvilDll.ini for reading", 32};

void Say(const std::string& text) { platform::Host().MessageBox(text, "", platform::MB_OK); }

// One exchange with the library; the working folder is this copy's work folder throughout and the previous
// one comes back on every way out.  Returns the record count, 0 on failure.
int Exchange(const ExchangeForm& form, const std::string& path, const std::string& name, int record) {
  // A name with a line break would put keys of its own into the job.
  if (HasLineBreak(path)) {
    if (!form.chain) WarnSecond("Sorry!  Could not read file:  " + name, "File Load Error");
    return 0;
  }
  platform::WorkingFolderScope folder(MorvilWorkFolder());
  bool libraryMissing = false;
  MorvilConvertExport run = BindMorvilLibrary(libraryMissing);
  if (libraryMissing) {
    Say("Error 739r: Internal Morvil Error.");
    return 0;
  }
  const std::string job = WorkPath(kMorvilJobFileName);
  // The output is given as a bare name without a folder; ConvertSecondRecord later looks for it
  // through WorkPath.
  const std::vector<JobLine> lines = {{"OpenFileSpec", path},
                                      {"RecordNumber", std::to_string(record)},
                                      {"SaveAsFileSpec", kOutputName},
                                      {"SaveAsFileType", "IaeaSpe"}};
  JobWrite written = WriteJobFile(job, "ReadAnyWriteSpe", lines);
  // A job file that could not be created gets one more try after a wait; any other write failure
  // is reported at once.
  if (written == JobWrite::NotCreated) {
    WaitTicks(500);
    written = WriteJobFile(job, "ReadAnyWriteSpe", lines);
  }
  if (written != JobWrite::Written) {
    Say(form.createError);
    return 0;
  }
  if (run == nullptr) {
    Say("ERROR 749r: Internal Morvil Error.");
    return 0;
  }
  // Must come before the progress test, so that an N42 file gets its window. The change outlasts
  // the exchange: ChooseSecondCalibration later treats the load as not stepping.
  if (platform::StartsWithNoCase(g_SecondFileExtension, "N42")) g_SecondStepping = 0;
  if (g_ProgressDialog == nullptr && g_SecondStepping == 0) g_ProgressDialog = new CProgressBarDlg();
  run();

  platform::File answer;
  if (!answer.Open(job, "rb")) {
    Say(form.readError);
    return 0;
  }
  char line[kLineLimit + 1];
  bool section = false, unreadable = false;
  const std::string_view error = std::string_view(kRecordError).substr(0, form.errorCompared);
  // Both flags stay set once a line has matched, so the order of the section line and the error
  // line does not matter.
  for (int i = 0; i < kAnswerHeadLines && text_fgets(line, kHeadLineLimit, answer) == 1; ++i) {
    section = section || platform::StartsWithNoCase(line, "[MORVIL]");
    unreadable = unreadable || platform::StartsWithNoCase(line, error);
  }
  // An answer without the [MORVIL] section counts as unreadable as well. Path and stamp are stored
  // together, because RefusedBeforeAndUnchanged compares both.
  if (unreadable || !section) {
    g_LastUnreadableFile = path;
    g_LastUnreadableStamp = SecondFileStamp(path);
    if (!form.chain) WarnSecond("Sorry!  Could not read file:  " + name, "File Load Error");
    return 0;
  }
  // The search continues where the head loop stopped, so the count line is found only after the
  // first nine lines.
  bool found = false;
  while (!found && text_fgets(line, kLineLimit, answer) == 1) found = platform::StartsWithNoCase(line, "Number of spectral records");
  if (!found) {
    answer.Close();
    platform::DeleteFile(job);
    if (!form.chain) Say("ERROR 1706r: Number of spectral records not found in Morvil output");
    return 0;
  }
  // "Number of spectral records=12" gives 12; a line without "=" gives 0 and fails below.
  const char* equals = std::strchr(line, '=');
  const int count = equals != nullptr ? platform::Atoi(equals + 1) : 0;
  if (count <= 0) {
    if (!form.chain) Say("ERROR 1706r: Number of total spectral = 0");
    return 0;
  }
  return count;
}

}  // namespace

// The bridge's parse of the library's output, with the second spectrum's rules, taken into the
// second spectrum's form.
RefDataParse ParseSecondRefData(const std::string& path, SecondRefData& data) {
  data = SecondRefData{};
  // Sized to the full capacity whatever the file holds, because TakeRefData copies that many
  // elements without checking.
  data.counts.assign(kSecondCountsCapacity, 0.0);
  SpeParseRules rules;
  rules.loadConversion = false;
  rules.secondSpectrum = true;
  ConvertedRecord record;
  long first = 0;
  if (ParseConvertedSpe(path, rules, record, first) == SpeParse::CannotOpen) return RefDataParse::CannotOpen;
  if (!record.dataFound) return RefDataParse::NoData;
  if (record.timesFound) {
    data.liveTime = record.liveTime;
    data.realTime = record.realTime;
  }
  data.first = record.first;
  data.last = record.last;
  data.loaded = record.channelsRead;
  // An output without a usable channel range keeps the default count of 2.
  data.channelCount = data.loaded ? record.count : 2;
  std::copy_n(record.counts.begin(), std::min(record.counts.size(), data.counts.size()), data.counts.begin());
  data.parentType = platform::ToUpper(record.parentType);
  const auto holds = [&](const char* kind) { return data.parentType.find(kind) != std::string::npos; };
  data.gr135 = holds("GR-135");
  data.gr130 = holds("GR-130");
  data.ortecChn = holds("ORTEC CHN");
  data.interceptor = holds("INTERCEPTOR");
  data.neutronsGiven = record.neutronsPresent;
  data.neutronCounts = record.neutronsPresent ? record.neutronCounts : 0.0;
  data.fitFound = record.fitFound;
  std::copy(record.coeffs.begin(), record.coeffs.end(), data.fit);
  return RefDataParse::Parsed;
}

namespace {

// The neutron counts and the instrument kind a Detective file's own text reports.
void CheckDetectiveFile() {
  // Runs after TakeRefData, because it tests the channel count set there and replaces the neutron
  // values and device path.
  const bool detective = IsDetectiveFile(g_SecondReadPath) || HasDetectiveExtension(g_SecondReadPath);
  if (!detective || g_SecondChannelCount < kDetectiveLeastChannels) return;
  const DetectiveReport report = ScanDetectiveFile(g_SecondReadPath);
  // A negative reported count becomes 0, and a report without neutrons clears both values.
  g_SecondNeutronCounts = report.neutronsSeen ? std::max(report.neutronCounts, 0.0) : 0.0;
  g_SecondNeutronTime = report.neutronsSeen ? report.neutronTime : 0.0;
  g_SecondDevicePath = report.kind == 3 ? "HPGE/DETECTIVE/EX100/" : report.kind == 2 ? "HPGE/DETECTIVE/EX/" : "HPGE/DETECTIVE/";
}

void TakeRefData(const SecondRefData& data) {
  g_SecondLiveTime = data.liveTime;
  g_SecondRealTime = data.realTime;
  g_SecondChannelCount = data.channelCount;
  g_SecondLoaded = data.loaded ? 1 : 0;
  std::copy(data.counts.begin(), data.counts.begin() + kSecondCountsCapacity, g_SecondCounts);
  if (data.gr135) g_SecondDevicePath = "GR135/NAI/";
  if (data.gr130) g_SecondDevicePath = "GR130/NAI/";
  g_SecondNeutronCounts = data.neutronsGiven ? data.neutronCounts : 0.0;
  g_SecondNeutronTime = data.neutronsGiven ? data.liveTime : 0.0;
  // Starts as a difference in channel count; ChooseSecondCalibration lets the primary's
  // calibration stand in only when this is 0.
  int changed = g_SecondChannelCount != g_PrimaryChannelCount ? 1 : 0;
  EnergyCalibration& s = g_SecondCalibration;
  // A fit counts only with a positive gain; otherwise the primary's terms and form are taken.
  if (data.fitFound && data.fit[1] > 0.0) {
    s.coeffs[Term::kOffsetTerm] = data.fit[0];
    s.coeffs[Term::kGainTerm] = data.fit[1];
    s.coeffs[Term::kQuadraticTerm] = data.fit[2];
    s.coeffs[Term::kCubicTerm] = data.fit[3];
    s.coeffs[Term::kQuarticTerm] = data.fit[4];
    s.form = (data.fit[3] != 0.0 || data.fit[4] != 0.0) ? 5 : kQuadraticForm;
  } else {
    std::copy(g_PrimaryCalibration.coeffs, g_PrimaryCalibration.coeffs + 5, s.coeffs);
    s.form = g_PrimaryCalibration.form;
    // With no fit in the output there is no calibration of the file's own to prefer, so even a
    // different channel count is not reported as a change.
    if (!data.fitFound) changed = 0;
  }
  // This kind has a fixed calibration that overrides whatever was chosen above: channel 100 lies
  // at -13.5 + 3.03 * 100 = 289.5.
  if (data.parentType.find("PFPA") != std::string::npos) {
    std::fill(s.coeffs, s.coeffs + 5, 0.0);
    s.coeffs[Term::kOffsetTerm] = -13.5;
    s.coeffs[Term::kGainTerm] = 3.03;
    s.form = kQuadraticForm;
  }
  // Saved first, since the choice may overwrite g_SecondCalibration with the primary's.
  SaveSecondFileCalibration();
  ChooseSecondCalibration(changed);
}

}  // namespace

std::string SecondFileStamp(const std::string& path) {
  time_t modified = 0;
  // A time that cannot be read becomes -1, so two stamps taken in that state still compare equal
  // when the sizes agree.
  if (!platform::FileModificationTime(path, modified)) modified = -1;
  return std::to_string(platform::ReadableFileSize(path)) + " " + std::to_string(static_cast<long long>(modified));
}

bool RefusedBeforeAndUnchanged(const std::string& path) {
  // The empty check keeps the state before any refusal from matching an empty path.
  return !g_LastUnreadableFile.empty() && platform::EqualsNoCase(path, g_LastUnreadableFile) &&
         SecondFileStamp(path) == g_LastUnreadableStamp;
}

// The exchange converts a record even when just the count is wanted, so it asks for record 1.
int CountRecordsWithLibrary() { return Exchange(kChainForm, g_SecondReadPath, g_SecondFileName, 1); }

bool ConvertSecondRecord(const std::string& path, const std::string& name, int record) {
  const int count = Exchange(kRecordForm, path, name, record);
  if (count <= 0) return false;
  SecondRefData data;
  const std::string output = WorkPath(kOutputName);
  if (!platform::FileExists(output)) {
    Say("Error 1187t: Could Not Open Morvil Output File!");
    return false;
  }
  // From here on a failure still leaves the new record count and number in place and both times at
  // 0.
  g_SecondRecordCount = count;
  g_SecondRecordNumber = record;
  g_SecondLiveTime = g_SecondRealTime = 0.0;
  switch (ParseSecondRefData(output, data)) {
    case RefDataParse::CannotOpen: Say("Error 1187t: Could Not Open Morvil Output File!"); return false;
    case RefDataParse::NoData: Say("Error 1121r: $DATA: Header not found in file:"); return false;
    case RefDataParse::Parsed: break;
  }
  TakeRefData(data);
  CheckDetectiveFile();
  return true;
}
