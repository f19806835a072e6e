#include "charts/ChartSumCommand.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>

#include "app/Undo.h"
#include "charts/ChartBackgroundCommands.h"
#include "charts/ChartNeutronCommands.h"
#include "charts/ChartWindow.h"
#include "charts/WaterfallScreen.h"
#include "load/LoadUpcalls.h"
#include "platform/HostServices.h"
#include "platform/LocalTime.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "stores/SecondStores.h"

using namespace chart_ids;

namespace {

bool Refused(bool addToDisplayed) {
  if (!addToDisplayed) return false;
  const std::string refusal = AdditionRefusal(g_CurrentRecord);
  if (refusal.empty()) return false;
  platform::Host().MessageBox(refusal, " Original File Record Displayed", platform::MB_ICONWARNING);
  if (ChartControls* w = ChartCommandWindow()) w->SetCheck(kAddToDisplayed, 0);
  return true;
}

// The samples a sum takes: while the waterfall is shown, the records of its displayed rows stand in
// for the chart's shown range (the summing dialog reads it from there too).  The chart's own range
// comes back however the sum ends.
class SummedSamplesScope {
 public:
  SummedSamplesScope() : first_(g_ChartFirstShown), last_(g_ChartLastShown) {
    if (g_WaterfallShown != 1) return;
    const waterfall::RecordSpan span = waterfall::RecordRangeNow();
    g_ChartFirstShown = waterfall::FirstRecordShown(span);
    g_ChartLastShown = waterfall::LastRecordShown(span);
  }
  ~SummedSamplesScope() {
    g_ChartFirstShown = first_;
    g_ChartLastShown = last_;
  }
  SummedSamplesScope(const SummedSamplesScope&) = delete;
  SummedSamplesScope& operator=(const SummedSamplesScope&) = delete;
  int ChartFirst() const { return first_; }
  int ChartLast() const { return last_; }

 private:
  int first_, last_;
};

}  // namespace

void OnSumSamples(bool addToDisplayed) {
  if (Refused(addToDisplayed)) return;
  if (g_NeutronFileLoaded == 1) {
    OnReAnalyze();
    return;
  }
  // Files of the multi-record module are given type 0, but the summing dialog's conversion library
  // does not read them: they are summed inline through the module.
  if (g_SystemType < 7 && g_ModuleFileLoaded != 1) {
    SumSamplesWithDialog(addToDisplayed);
    return;
  }
  const SumSampleReader read = SumReaderForLoadedFile();
  if (!read) {
    // No reader sums this file's records: nothing is read, so nothing is stored, without a word.
    g_SampleSumAccepted = 0;
    return;
  }
  SumSamplesWith(read, addToDisplayed);
}

SumDateTime ChartFileDateTime() {
  time_t modified = 0;
  if (g_ChartFilePath.empty() || !platform::FileModificationTime(g_ChartFilePath, modified)) return {};
  return {platform::FormatLocalTime(modified, "%m/%d/%Y"), platform::FormatLocalTime(modified, "%I:%M:%S %p")};
}

namespace {

// The sum store becomes a new record after the last, or is added into the summed record shown;
// the main window then shows it, each with its undo step.  The chart's range is put back.
void StoreAndShow(SampleRange range, const SumDateTime& when, bool addToDisplayed, const std::string& message,
                  int shownFirst, int shownLast) {
  int shown = 0;
  if (addToDisplayed) {
    RecordUndoStep(kUndoSpectrumArithmetic);
    AddToSummedRecord(g_DisplaySlot, range.first, range.last);
    shown = g_CurrentRecord;
  } else {
    RecordUndoStep(kUndoRecordStep);
    if (!StoreNewSummedRecord(range.first, range.last, when.date, when.time)) {
      DropLastUndoStep();
      platform::Host().MessageBox("No room is left for another summed spectrum: the sum was not stored.",
                                  "Summing Spectra ...", platform::MB_ICONWARNING);
      g_ChartFirstShown = shownFirst;
      g_ChartLastShown = shownLast;
      return;
    }
    shown = g_ShownRecordCount;
  }
  if (!message.empty()) platform::Host().MessageBox(message, "Summing Spectra ...", platform::MB_ICONWARNING);
  g_ChartSumRunning = 1;
  ShowSampleInMainWindow(shown);
  g_ChartSumRunning = 0;
  g_ChartFirstShown = shownFirst;
  g_ChartLastShown = shownLast;
}

}  // namespace

void SumSamplesWith(const SumSampleReader& read, bool addToDisplayed) {
  if (Refused(addToDisplayed)) return;
  const SummedSamplesScope samples;
  const int shownFirst = samples.ChartFirst(), shownLast = samples.ChartLast();
  const SampleRange range = InlineSumRange(std::max(g_ChartFirstShown, 1), g_ChartLastShown, g_BackgroundSampleIndex);
  SumDateTime when = ChartFileDateTime();
  bool firstRead = true;
  const SumSampleReader remembering = [&](int s) {
    const int result = read(s);
    if (result > 0 && firstRead) {
      firstRead = false;
      const bool ownStart = g_SystemType == 18 || g_SystemType == 88 || g_SystemType > 100;
      when.date = ownStart ? g_SumStartDate : g_RecordDates[1];
      when.time = ownStart ? g_SumStartTime : g_RecordTimes[1];
    }
    return result;
  };
  std::unique_ptr<platform::ProgressWindow> progress = platform::Host().CreateProgressWindow();
  if (progress) {
    progress->SetTitle("Summing Spectra ...");
    progress->Show();
  }
  const InlineSumOutcome outcome = RunInlineSum(range, remembering, [&](int p) {
    if (progress) progress->SetBar(p);
  });
  if (progress) progress->Hide();
  progress.reset();
  const std::string message = InlineSumMessage(outcome);
  if (!outcome.Accepted()) {
    platform::Host().MessageBox(message, "Summing Spectra ...", platform::MB_ICONWARNING);
    return;
  }
  StoreAndShow(range, when, addToDisplayed, message, shownFirst, shownLast);
}

void SumSamplesWithDialog(bool addToDisplayed) {
  if (Refused(addToDisplayed)) return;
  const SummedSamplesScope samples;
  const int shownFirst = samples.ChartFirst(), shownLast = samples.ChartLast();
  const SampleRange range{std::max(g_ChartFirstShown, 1), g_ChartLastShown};
  g_SampleSumAccepted = 0;
  RunSampleSumDialog();
  if (g_SampleSumAccepted != 1) {
    // Cancelled, or nothing could be read: the dialog has said so.
    return;
  }
  StoreAndShow(range, ChartFileDateTime(), addToDisplayed, "", shownFirst, shownLast);
}
