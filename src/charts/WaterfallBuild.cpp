/*
 * Switches the waterfall view on and off and drives a build from the loaded file. BuildWaterfall
 * tests the chart stores' flags in a fixed order, and the first case that applies ends the call:
 * refuse the file, leave the view, show recombined rows, show the kept image, or build afresh. A
 * fresh build gathers its input from the stores, and Build then pulls each record through
 * ReadRecordForBuild into the one model that BuiltModel holds. The window itself is reached only
 * through its upcall slots.
 */
#include "charts/WaterfallBuild.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/CProgressBarDlg.h"
#include "app/ProgramInfo.h"
#include "charts/WaterfallRecords.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace waterfall {

namespace {

// The chart window's slots: empty while no chart window is open, and the build then shows nothing.
ChartsUpcalls& Window() { return ChartsUpcallTable(); }

// Handing out a reference lets SetMemoryLimit swap the value in place. The shift is done in 64
// bits because 4 << 30 (4294967296) does not fit a 32-bit int.
int64_t& MemoryLimit() {
  static int64_t limit = int64_t{4} << 30;
  return limit;
}

void Warn(const std::string& text, const char* caption) {
  platform::Host().MessageBox(text, caption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

void Leave() {
  UpcallIfFilled(Window().leaveWaterfall);
}


BuildStatus BuildFromFile() {
  BuildInput in;
  in.records = std::clamp(g_ChartSampleCount, 0, kChartMaxSamples);
  in.displayedChannels = std::clamp(g_PrimaryChannelCount, 0, kReadChannelCapacity);
  in.highResolution = g_DetectorResolutionMask == 1;
  in.brightness.assign(size_t(in.records) + 1, 0.0);
  for (int s = 1; s <= in.records; ++s) in.brightness[size_t(s)] = g_ChartGammaTotal.Get(s);
  in.memoryLimit = MemoryLimit();
  in.progress = [](int percent) {
    if (g_ProgressDialog != nullptr) g_ProgressDialog->SetProgress(percent);
  };
  std::copy(g_ChartGammaSelected + 1, g_ChartGammaSelected + 51, g_WaterfallGammaSelection + 1);
  // Must stay a named local: it lives until Build has returned, and its destructor then closes the
  // window on a failed build as well.
  const ProgressWindow progress(g_WaterfallUpdating == 1 ? "Updating Waterfall Data ..." : "Creating Waterfall Data ...");
  return Build(in, ReadRecordForBuild, BuiltModel());
}

}  // namespace

bool HoldsNoSpectra() { return g_CountRateProfile == 1 || g_LoadedByPortalDailyLog == 1; }

std::optional<int> UpdateButtonEnd() {
  if (g_WaterfallShown != 1 || g_ChartUpdateRequired != 1 || !Window().updateButtonEnd) return std::nullopt;
  return Window().updateButtonEnd();
}

ProgressWindow::ProgressWindow(const char* caption) {
  // The position is set before the dialog is made and reset afterwards, so this anchor does not
  // linger in the store. A dialog that already exists is reused and only gets the new caption.
  if (Window().progressAnchor) g_ProgressPos = Window().progressAnchor();
  if (g_ProgressDialog == nullptr) g_ProgressDialog = new CProgressBarDlg();
  g_ProgressDialog->SetCaption(caption);
  g_ProgressPos = platform::Point{};
}

ProgressWindow::~ProgressWindow() { CloseProgressWindow(); }

Model& BuiltModel() {
  static Model model;
  return model;
}

int64_t SetMemoryLimit(int64_t bytes) { return std::exchange(MemoryLimit(), bytes); }

bool ReadRecordForBuild(int record, Record& out) {
  // Channels a short read leaves out must not keep an earlier record's counts.
  const int displayed = std::clamp(g_PrimaryChannelCount, 0, kReadChannelCapacity);
  std::fill(g_ReadCounts, g_ReadCounts + displayed + 2, 0.0);
  if (ReadWaterfallRecord(record) == 0) return false;
  // Passed on as the read reported it, because Build compares it with the displayed count to
  // detect a mismatch.
  out.channelCount = g_ReadChannelCount;
  // Takes the larger of the two counts, so 512 channels read with 1024 displayed still give 1024
  // entries. The store counts channels from 1, the record from 0.
  const int kept = std::clamp(std::max(g_ReadChannelCount, displayed), 0, kReadChannelCapacity);
  out.counts.assign(g_ReadCounts + 1, g_ReadCounts + 1 + kept);
  out.liveTime = g_ReadLiveTime;
  out.realTime = g_ReadRealTime;
  return true;
}

}  // namespace waterfall

void BuildWaterfall() {
  using namespace waterfall;
  if (HoldsNoSpectra()) {
    Warn("Sorry.  A waterfall plot cannot be \ncreated for this type of file", " Waterfall Plot Message");
    return;
  }
  // While rows are being recombined the view is already up and must stay, so that case passes on
  // to the next test.
  if (g_WaterfallShown == 1 && g_WaterfallRecombining == 0) {
    Leave();
    return;
  }
  const bool updateWasPending = g_ChartUpdateRequired == 1 && g_WaterfallShown == 0 && g_WaterfallUpdating == 0;
  const ChartsUpcalls& window = Window();
  if (g_WaterfallRecombining == 1) {
    UpcallIfFilled(window.showWaterfallView, ViewEntry::Recombined, updateWasPending);
    return;
  }
  if (g_WaterfallBuilt == 1) {
    if (g_WaterfallRecolorPending == 1) Recolour(BuiltModel());
    g_WaterfallRecolorPending = 0;
    UpcallIfFilled(window.showWaterfallView, ViewEntry::Kept, updateWasPending);
    return;
  }
  g_WaterfallRecolorPending = 0;
  if (g_ChartSampleCount < 2) {
    const BuildMessage m = MessageFor(BuildStatus::TooFewRecords, "", kSupportEmail);
    Warn(m.text, m.caption.c_str());
    return;
  }
  const BuildStatus status = BuildFromFile();
  if (status != BuildStatus::Built) {
    const BuildMessage m = MessageFor(status, g_CurrentFileName, kSupportEmail);
    Warn(m.text, m.caption.c_str());
    // Only this failure frees the model's memory and leaves the view; the others just show their
    // message.
    if (status == BuildStatus::TooBig) {
      BuiltModel() = Model{};
      Leave();
    }
    return;
  }
  // An update with 4 rows combined stores 3 here and lets the window's combine step show the view,
  // so showWaterfallView is not called as well.
  if (g_WaterfallUpdating == 1 && g_WaterfallRowsCombined > 1) {
    --g_WaterfallRowsCombined;
    UpcallIfFilled(Window().combineMoreRows);
    return;
  }
  UpcallIfFilled(window.showWaterfallView, ViewEntry::Built, updateWasPending);
}
