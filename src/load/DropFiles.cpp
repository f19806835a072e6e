#include "load/DropFiles.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/MainState.h"
#include "app/ShellHelpers.h"
#include "app/TextLineReader.h"
#include "load/LoadUpcalls.h"
#include "load/LoadSpectrumFile.h"
#include "load/ProbeChain.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/Timers.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/WriterStores.h"
#include "plot/PlotEngine.h"

namespace {

constexpr int kMostDroppedItems = 5000;
constexpr int kStatusTextAbove = 500;
constexpr char kLibraryMark[] = "Vantorel Library File:";

void Warn(const std::string& text, const std::string& caption) {
  platform::Host().MessageBox(text, caption, platform::MB_OK | platform::MB_ICONWARNING);
}

using platform::EndsWithNoCase;

enum class Kind { Missing, File, Folder };

Kind KindOf(const std::string& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status)) return Kind::Missing;
  return std::filesystem::is_directory(status) ? Kind::Folder : Kind::File;
}

void RunBatch() { RunBatchRunner(); }

// Fills g_BatchFiles from the dropped files in drop order and returns how many it kept.  Folders
// and missing items do not belong in a batch of files; quality-assurance reports ("...QA2.txt")
// are written by the batch engine itself and must not be read back as spectra.
int BuildBatchList(const std::vector<std::string>& paths, int& tooLong) {
  int kept = 0;
  tooLong = 0;
  for (const std::string& path : paths) {
    if (path.empty()) continue;
    if (static_cast<int>(path.size()) >= kDropPathLimit) {
      ++tooLong;
      continue;
    }
    if (KindOf(path) != Kind::File) continue;
    if (EndsWithNoCase(path, "QA2.txt")) continue;
    g_BatchFiles[kept++] = platform::AbsolutePath(path);
  }
  return kept;
}

// A library spectrum file says so at the start of its second line.
bool IsLibrarySpeFile(platform::File& file) {
  BufferedLineSource lines(file);
  char first[101];
  char second[24];
  if (lines.ReadLine(first, 100) == 0) return false;
  if (lines.ReadLine(second, 23) == 0) return false;
  return std::string(second, strnlen(second, 22)) == kLibraryMark;
}

bool HoldsLibraryFolderName(const std::string& path) {
  const std::string upper = platform::ToUpper(path);
  for (const char* mark : {"\\VANTORELLIB", "/VANTORELLIB"}) {
    const size_t at = upper.find(mark);
    if (at != std::string::npos && at > 0) return true;
  }
  return false;
}

bool InsideChartWindow(platform::Point point) {
  if (g_ChartOpen != 1) return false;
  const ChartRectInMain chart = CountRateChartRectInMain();
  return point.x > chart.left && point.x < chart.right && point.y > chart.top && point.y < chart.bottom;
}

void EndDrop() {
  g_LoadMode = 0;
  g_Busy = 0;
  g_QuietLoad = 0;
  g_ProgrammaticRecordStep = 0;
}

}  // namespace

void OnDropFiles(const std::vector<std::string>& paths, platform::Point point, const platform::Rect& secondGroup) {
  g_BatchBinningChoice = 0;
  g_ListModeDumpRequested = (point.x < 20 && point.y < -20) ? 1 : 0;

  // The chart window lies over the main window; a drop meant for it is not a second-spectrum drop.
  bool secondDrop = point.x < secondGroup.right && point.y > secondGroup.top && g_SpectrumLoaded == 1 &&
                    !InsideChartWindow(point);
  if (secondDrop && g_NeutronFileLoaded == 1) {
    Warn("Sorry!\r\rSecond plot not allowed when displaying neutron multiplicity data.", "Comparison Not Available");
    return;
  }

  int n = static_cast<int>(paths.size());
  if (n == 0) return;
  if (n > kMostDroppedItems) {
    Warn("Please select no more than 5000 files.", "Too Many Files Selected");
    return;
  }
  if (n > kStatusTextAbove) ShowPlotStatusText("  Reading Files ...   ");
  if (n > 1 && secondDrop) {
    Warn("For second spectrum, please select only one file.", "Multiple Files Selected");
    return;
  }

  if (n > 1) {
    int tooLong = 0;
    n = BuildBatchList(paths, tooLong);
    if (tooLong > 0) {
      Warn(tooLong == 1 ? "1 dropped item was left out: its path is 500 characters or longer."
                        : std::to_string(tooLong) + " dropped items were left out: their paths are 500 characters or longer.",
           "Path Too Long");
    }
  }

  std::string path = paths.front();
  const Kind kind = KindOf(path);
  if (kind == Kind::Missing) {
    // A drop can arrive before the file it names is complete on disk (a copy still being written):
    // the first drop of a missing path is ignored, a second one soon after is reported.
    if (g_DropRetryArmed == 0) {
      g_DropRetryArmed = 1;
      if (platform::WindowTimers* timers = MainWindowTimers()) timers->SetTimer(kDropRetryTimerId, kDropRetryMs);
      return;
    }
  }
  g_DropRetryArmed = 0;

  bool libraryDrop = false;
  if (kind == Kind::Folder) {
    g_LoadMode = 2;
    libraryDrop = secondDrop && HoldsLibraryFolderName(path);
  } else {
    if (n > 1) {
      g_BatchFileCount = n;
      RunBatch();
      if (g_BatchCancelled == 1) RedrawPlot();
      return;
    }
    g_LoadMode = 1;
    platform::File file;
    if (!file.Open(path, "rb")) {
      ShowSystemErrorBox(file.Error(), "Could Not Open File", path);
      g_LoadMode = 0;
      return;
    }
    if (secondDrop && EndsWithNoCase(path, ".SPE")) libraryDrop = IsLibrarySpeFile(file);
    file.Close();
  }

  g_LoadRequestPath = platform::AbsolutePath(path);
  if (libraryDrop) {
    LoadLibrarySpectrum();
  } else if (secondDrop) {
    LoadSecondSpectrum();
  } else {
    OpenFileFromLoader();
    if (g_BatchPending == 1) RunBatch();
  }
  EndDrop();
}
