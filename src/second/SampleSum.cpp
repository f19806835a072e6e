/*
 * Adds the spectra of the samples shown in the chart into g_SampleSum, together with their live
 * time, real time and neutrons. Begin clears the totals, binds the conversion library and starts a
 * timer; each tick adds a small batch of records and sets the timer again. Two system types are
 * read straight from the chart file, while the others go through the library, one job file per
 * record. A run finishes through End, which puts back the timer, folder and library, closes the
 * view, and leaves g_SampleSumAccepted to tell whether the sum is to be used.
 */
#include "second/SampleSum.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/FileManager.h"
#include "app/ShellHelpers.h"
#include "load/MorvilBridge.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "stores/SecondStores.h"

namespace {

constexpr int kFirstTickMs = 200;
constexpr int kNextTickMs = 10;
constexpr int kPortalSystem = 3;
constexpr int kXmlSystem = 4;
constexpr int kPairSystem = 1;

// The MPS record: four gamma detectors of 1024 16-bit channels, each block followed by its A word
// and, four bytes further, its B word.
constexpr int64_t kPortalRecordBytes = 10597;
constexpr int kPortalChannels = 1024;
// Each block takes 2048 bytes of counts, the A word, two more bytes and the B word, 2054 in all:
// the first runs from 2184 to 4238, where the second starts. The third starts 48 bytes after the
// second ends, so the offsets cannot be computed from one fixed stride.
constexpr int64_t kPortalBlockAt[4] = {2184, 4238, 6340, 8394};
constexpr int64_t kPortalBWordGap = 4;

constexpr int64_t kXmlReadBytes = 10000;

constexpr const char* kOutputName = "RefData.spe";
constexpr int kJobRetryTicks = 200;

void Say(const std::string& text) { platform::Host().MessageBox(text, "", platform::MB_OK); }

// Drops channels outside the sum and values that are not finite; a single NaN would otherwise
// spoil its channel for the rest of the run.
void AddToChannel(long channel, double value) {
  if (channel >= 0 && channel < kSampleSumChannels && std::isfinite(value)) g_SampleSum[channel] += value;
}

// Records handled in one tick. The two types read directly take five, so 12 records need ticks of
// 5, 5 and 2.
int SamplesPerTick() {
  if (g_SystemType == kPairSystem) return 2;
  if (g_SystemType == kPortalSystem || g_SystemType == kXmlSystem) return 5;
  return 1;
}

void AddPortalRecordFromFile(int record) {
  platform::File file;
  if (!file.Open(g_ChartFilePath, "rb")) {
    ShowSystemErrorBox(file.Error(), "Could Not Open File", g_ChartFilePath);
    return;
  }
  std::vector<unsigned char> bytes(static_cast<size_t>(kPortalRecordBytes));
  size_t got = 0;
  // Records count from 1, so record 3 starts at 2 * 10597 = 21194. After a failed seek got stays
  // 0, and AddPortalSumRecord refuses the record.
  if (file.Seek(static_cast<int64_t>(record - 1) * kPortalRecordBytes)) got = file.Read(bytes.data(), bytes.size());
  AddPortalSumRecord(platform::ByteFields(bytes.data(), got));
}

void AddXmlRecordFromFile(int record) {
  platform::File file;
  if (!file.Open(g_ChartFilePath, "rb")) {
    Say("Error XML10S: Could Not Open File!!");
    return;
  }
  std::string text(static_cast<size_t>(kXmlReadBytes), '\0');
  size_t got = 0;
  if (file.Seek(g_ChartSampleOffsets.Get(record))) got = file.Read(text.data(), text.size());
  // Cut to the bytes really read, so that the zero padding is not parsed as channel text.
  text.resize(got);
  AddXmlSumChannels(text);
  g_SampleSumLiveTime += g_RecordLiveTimes[1];
  g_SampleSumRealTime = g_SampleSumLiveTime;
}

}  // namespace

bool AddPortalSumRecord(const platform::ByteFields& record) {
  // The whole record must be there before anything is added; a short one leaves the sums
  // untouched.
  if (!record.Has(0, kPortalRecordBytes)) return false;
  double a = 0.0, b = 0.0;
  for (int d = 0; d < 4; ++d) {
    // The flags count detectors from 1, the block table from 0.
    if (g_GammaSumFlags[d + 1] != 1) continue;
    const int64_t at = kPortalBlockAt[d];
    for (int c = 0; c < kPortalChannels; ++c) {
      uint16_t v = 0;
      record.ReadLE(at + 2 * c, v);
      g_SampleSum[c] += v;
    }
    const int64_t end = at + 2 * kPortalChannels;
    uint16_t wordA = 0, wordB = 0;
    record.ReadLE(end, wordA);
    record.ReadLE(end + kPortalBWordGap, wordB);
    // The words are summed over the chosen detectors and divided once at the end: A words 300 and
    // 500 with B words 400 and 400 give 800 / 800 = 1, not a mean of two ratios.
    a += wordA;
    b += wordB;
  }
  g_SampleSumLiveTime += 1.0;  // each record is one second
  g_SampleSumTime = g_SampleSumLiveTime;
  // Without B words the ratio means nothing: the real time then gains nothing.
  if (b > 0.0) g_SampleSumRealTime += a / b + 0.0000001;
  return true;
}

// Expects text that starts at the first count and reads up to the next '<' or the end: "12 0 7<"
// adds 12, 0 and 7 to channels 0, 1 and 2. Repeated spaces give empty pieces, which do not move
// the channel on.
void AddXmlSumChannels(std::string_view text) {
  long channel = 0;
  size_t i = 0;
  while (i < text.size()) {
    const size_t end = text.find_first_of(" <", i);
    const std::string piece(text.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
    if (!piece.empty()) {
      AddToChannel(channel, platform::Atof(piece.c_str()));
      ++channel;
    }
    if (end == std::string_view::npos || text[end] == '<') break;
    i = end + 1;
  }
}

// The library's output read as the record step reads it, so each record adds its counts at the
// channels the program shows that record at.
bool AddConvertedSumFile(const std::string& path) {
  ConvertedRecord record;
  long first = 0;
  SpeParseRules rules;
  rules.loadConversion = false;
  const SpeParse parse = ParseConvertedSpe(path, rules, record, first);
  // False is returned only when the file cannot be opened. A file that opens but does not parse
  // fully can still add its times, though not its counts.
  if (parse == SpeParse::CannotOpen) return false;
  if (record.timesFound) {
    if (std::isfinite(record.liveTime)) g_SampleSumLiveTime += record.liveTime;
    g_SampleSumTime = g_SampleSumLiveTime;
    if (std::isfinite(record.realTime)) g_SampleSumRealTime += record.realTime;
    // The summed real time is preferred once it exceeds 0.02; until then the live time stands in.
    if (g_SampleSumRealTime > 0.02) g_SampleSumTime = g_SampleSumRealTime;
  }
  if (parse == SpeParse::Parsed && record.channelsRead) {
    for (int c = 0; c < record.count; ++c) AddToChannel(c, record.counts[static_cast<size_t>(c)]);
  }
  return true;
}

SampleSumRun::SampleSumRun(SampleSumView& view, platform::WindowTimers& timers) : view_(view), timers_(timers) {
  // The handler holds this object, so the destructor has to remove it, and the timers must outlive
  // the run.
  timers_.SetHandler([this](int id) { OnTimer(id); });
}

SampleSumRun::~SampleSumRun() {
  timers_.SetHandler(nullptr);
  if (!closed_) Release();  // the dialog is gone: only the run's own state is put back
}

// Shared by End and the destructor. closed_ is set first, so a late tick or a second End does
// nothing.
void SampleSumRun::Release() {
  closed_ = true;
  if (timers_.IsRunning(kSumTimerId)) timers_.KillTimer(kSumTimerId);
  g_SampleSumTimerOn = 0;
  if (!g_SavedWorkingFolder.empty()) platform::SetCurrentFolder(g_SavedWorkingFolder);
  if (libraryBound_) FreeMorvilLibrary();
  libraryBound_ = false;
}

bool SampleSumRun::Begin() {
  g_SampleSumAccepted = 0;
  g_SampleSumDone = 0;
  std::fill(std::begin(g_SampleSum), std::end(g_SampleSum), 0.0);
  g_SampleSumLiveTime = g_SampleSumRealTime = g_SampleSumTime = g_SampleSumNeutrons = 0.0;
  // Must be taken before the folder scope below switches to the library's folder, since Release
  // and ConvertAndAdd return to this one.
  g_SavedWorkingFolder = platform::GetCurrentFolder();

  g_SampleSumFirst = std::max(g_ChartFirstShown, 1);
  g_SampleSumLast = g_ChartLastShown;
  g_SampleSumTotal = g_SampleSumLast - g_SampleSumFirst + 1;
  // One before the first, because OnTimer moves on before it reads. With samples 5 to 9 shown, the
  // total is 5 and the record starts at 4.
  g_SampleSumRecord = g_SampleSumFirst - 1;
  view_.SetText(kSumTotalText, platform::FormatPrintf("Total spectra being summed:  %ld", static_cast<long>(g_SampleSumTotal)));
  view_.SetText(kSumPercentText, "0 %");
  view_.SetText(kSumDoneText, "0");
  view_.SetProgress(0);
  view_.SetText(kSumFirstText, platform::FormatPrintf("%ld", static_cast<long>(g_SampleSumFirst)));
  view_.SetText(kSumLastText, platform::FormatPrintf("%ld", static_cast<long>(g_SampleSumLast)));

  {
    // Every run hands the library this copy's work folder.  Only the conversion path
    // asks it for records: MPS and WFS runs read theirs directly and go on without it.
    bool missing = false;
    platform::WorkingFolderScope folder(MorvilWorkFolder());
    convert_ = BindMorvilLibrary(missing);
    libraryBound_ = true;  // freed at the end even when it failed, so the next run loads afresh
    const bool converts = g_SystemType != kPortalSystem && g_SystemType != kXmlSystem;
    if (converts && (missing || convert_ == nullptr)) {
      Say(missing ? "Error 739r: Internal Morvil Error." : "ERROR 749r: Internal Morvil Error.");
      End(false);
      return false;
    }
  }
  if (!timers_.SetTimer(kSumTimerId, kFirstTickMs)) {
    Say("Error: Cannot Install Sum Timer!");
    End(false);
    return false;
  }
  g_SampleSumTimerOn = 1;
  return true;
}

// Converts one record through the library and adds the result. False means the job file could not
// be written and ends the run; a conversion that leaves no output merely adds no spectrum, and the
// run goes on.
bool SampleSumRun::ConvertAndAdd(int record) {
  platform::SetCurrentFolder(MorvilWorkFolder());
  struct Back {
    // Goes back to the saved folder on each return below, failures included.
    ~Back() { platform::SetCurrentFolder(g_SavedWorkingFolder); }
  } back;
  const std::string job = MorvilWorkPath(kMorvilJobFileName);
  const std::string output = MorvilWorkPath(kOutputName);
  // A record the library fails on must not add the previous record's output again.
  platform::DeleteFile(output);
  const std::vector<JobLine> lines = {{"OpenFileSpec", g_ChartFilePath},
                                      {"RecordNumber", std::to_string(record)},
                                      {"SaveAsFileSpec", kOutputName},
                                      {"SaveAsFileType", "IaeaSpe"}};
  JobWrite written = WriteJobFile(job, "ReadAnyWriteSpe", lines);
  // Only a file that could not be created gets a second try, after a wait; other write failures
  // are reported at once.
  if (written == JobWrite::NotCreated) {
    WaitTicks(kJobRetryTicks);
    written = WriteJobFile(job, "ReadAnyWriteSpe", lines);
  }
  if (written != JobWrite::Written) {
    platform::DeleteFile(job);
    Say("Error S108: Could Not Create MorvilDll.ini");
    return false;
  }
  convert_();
  // The job file is deleted only when the output could be opened, so after a failed conversion it
  // stays until the next job.
  if (AddConvertedSumFile(output)) platform::DeleteFile(job);
  return true;
}

void SampleSumRun::OnTimer(int id) {
  if (id != kSumTimerId || closed_) return;
  // Stopped for the length of the batch, so no tick of this timer can come in while a message box
  // or a wait is up. It is set again only after the batch, so the pause counts from the end of the
  // work.
  timers_.KillTimer(kSumTimerId);
  g_SampleSumTimerOn = 0;
  const int perTick = SamplesPerTick();
  for (int n = 0; n < perTick; ++n) {
    ++g_SampleSumDone;
    ++g_SampleSumRecord;
    const int record = g_SampleSumRecord;
    g_SampleSumNeutrons += g_ChartNeutronTotal.Get(record);
    if (g_SystemType == kPortalSystem) {
      AddPortalRecordFromFile(record);
    } else if (g_SystemType == kXmlSystem) {
      AddXmlRecordFromFile(record);
      g_SampleSumTime = g_SampleSumLiveTime;
    } else if (!ConvertAndAdd(record)) {
      End(false);
      return;
    }
    // At least 1, to keep an empty range from dividing by zero. The product is taken in 64 bits,
    // and the percentage is cut, not rounded: 7 of 12 gives 58.
    const long total = std::max(g_SampleSumTotal, 1);
    const long percent = static_cast<long>(static_cast<int64_t>(g_SampleSumDone) * 100 / total);
    view_.SetProgress(static_cast<int>(percent));
    view_.SetText(kSumDoneText, platform::FormatPrintf("%ld", static_cast<long>(g_SampleSumDone)));
    view_.SetText(kSumPercentText, platform::FormatPrintf("%ld %%", percent));
    // Tested after each record, so the last batch may stop part way through.
    if (g_SampleSumDone >= g_SampleSumTotal) {
      End(true);
      return;
    }
  }
  if (!timers_.SetTimer(kSumTimerId, kNextTickMs)) {
    Say("Cannot Install Summing Timer!");
    End(false);
    return;
  }
  g_SampleSumTimerOn = 1;
}

// Stop keeps what has been added so far as an accepted sum. Cancel leaves g_SampleSumAccepted at
// 0, though the partial totals stay in the globals until the next Begin.
void SampleSumRun::Stop() { End(true); }
void SampleSumRun::Cancel() { End(false); }

void SampleSumRun::End(bool accepted) {
  if (closed_) return;
  if (accepted) g_SampleSumAccepted = 1;
  // Comes before closing the view, so if the dialog goes away as a result, the destructor finds
  // closed_ set and does not release twice.
  Release();
  view_.Close();
}
