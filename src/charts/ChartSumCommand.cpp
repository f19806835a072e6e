#include "charts/ChartSumCommand.h"

#include <memory>
#include <string>

#include "app/StandInCalls.h"
#include "charts/ChartBackgroundCommands.h"
#include "charts/ChartWindow.h"
#include "load/SpectrumReader.h"
#include "load/StandInServices.h"
#include "platform/HostServices.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "stores/SecondStores.h"

using namespace chart_ids;

namespace {

// Summing reads of the readers this build can call, by the flag of the reader that loaded the
// file or by system type.
SumSampleReader SummingShortRead(int (SpectrumReader::*member)(ShortReaderRequest)) {
  return [member](int s) {
    SpectrumReader reader;
    return (reader.*member)({READER_READ_FOR_SUM, s, g_ChartFilePath, g_RecordPositions.Get(s)});
  };
}
SumSampleReader SummingFullRead(int (SpectrumReader::*member)(ReaderRequest)) {
  return [member](int s) {
    SpectrumReader reader;
    return (reader.*member)({READER_READ_FOR_SUM, s, g_ChartFilePath, g_RecordPositions.Get(s), g_FileDevicePath});
  };
}

bool Refused(bool addToDisplayed) {
  if (!addToDisplayed) return false;
  const std::string refusal = AdditionRefusal(g_CurrentRecord);
  if (refusal.empty()) return false;
  platform::Host().MessageBox(refusal, " Original File Record Displayed", platform::MB_ICONWARNING);
  if (ChartControls* w = ChartCommandWindow()) w->SetCheck(kAddToDisplayed, 0);
  return true;
}

}  // namespace

SumSampleReader SumReaderForLoadedFile() {
  if (g_LoadedByN42v2011System == 1) return SummingFullRead(&SpectrumReader::ReadN42v2011System);
  if (g_LoadedByN42RsiMulti == 1) return SummingFullRead(&SpectrumReader::ReadN42RsiMulti);
  if (g_LoadedByRsvBinary == 1) return SummingFullRead(&SpectrumReader::ReadRsvBinary);
  if (g_LoadedByFlexSpecMobile == 1) return SummingFullRead(&SpectrumReader::ReadFlexSpecMobile);
  switch (g_SystemType) {
    case 18: return SummingShortRead(&SpectrumReader::ReadN42Icd2Canberra);
    case 24: return SummingShortRead(&SpectrumReader::ReadN42Icd1Portal);
    case 26: return SummingShortRead(&SpectrumReader::ReadMptBinary);
    case 88: return SummingShortRead(&SpectrumReader::ReadN42PortalRpm);
    case 104: return SummingShortRead(&SpectrumReader::ReadGr460Binary);
    default: return {};
  }
}

void OnSumSamples(bool addToDisplayed) {
  if (Refused(addToDisplayed)) return;
  if (g_SystemType < 7 || g_NeutronFileLoaded == 1) {
    // The summing dialog of the smaller systems and the list-mode re-analysis come with their own
    // work.
    ReportStandInCall(g_NeutronFileLoaded == 1 ? "OnReAnalyze" : "OnSumSamples");
    return;
  }
  const SumSampleReader read = SumReaderForLoadedFile();
  if (!read) {
    ReportStandInCall("OnSumSamples");
    return;
  }
  SumSamplesWith(read, addToDisplayed);
}

void SumSamplesWith(const SumSampleReader& read, bool addToDisplayed) {
  if (Refused(addToDisplayed)) return;
  const int shownFirst = g_ChartFirstShown, shownLast = g_ChartLastShown;
  const SampleRange range = InlineSumRange(std::max(shownFirst, 1), shownLast, g_BackgroundSampleIndex);
  std::string date, time;
  bool firstRead = true;
  const SumSampleReader remembering = [&](int s) {
    const int result = read(s);
    if (result > 0 && firstRead) {
      firstRead = false;
      const bool ownStart = g_SystemType == 18 || g_SystemType == 88 || g_SystemType > 100;
      date = ownStart ? g_SumStartDate : g_RecordDates[1];
      time = ownStart ? g_SumStartTime : g_RecordTimes[1];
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
  int shown = 0;
  if (addToDisplayed) {
    AddToSummedRecord(g_DisplaySlot, range.first, range.last);
    shown = g_CurrentRecord;
  } else if (StoreNewSummedRecord(range.first, range.last, date, time)) {
    shown = g_ShownRecordCount;
  } else {
    platform::Host().MessageBox("No room is left for another summed spectrum: the sum was not stored.",
                                "Summing Spectra ...", platform::MB_ICONWARNING);
    return;
  }
  if (!message.empty()) platform::Host().MessageBox(message, "Summing Spectra ...", platform::MB_ICONWARNING);
  g_ChartSumRunning = 1;
  ShowSampleInMainWindow(shown);
  g_ChartSumRunning = 0;
  g_ChartFirstShown = shownFirst;
  g_ChartLastShown = shownLast;
}
