// The chart's side of the energy windows: the chart title, what each change the Energy
// Discrimination dialog reports does to the chart (RedrawWithTitle), and the re-read of every
// sample through the reader that loaded the file, counting only the windows' channels.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// What RedrawWithTitle needs of the chart window and of the main window.
class ChartEnergyHost {
 public:
  virtual ~ChartEnergyHost() = default;
  virtual void SetTitle(const std::string& title) = 0;
  virtual void LeaveWaterfall() = 0;
  virtual void RedrawMainPlot() = 0;
  virtual void ShowMainStatus(const std::string& text) = 0;
  virtual void RecordUndoStep(int action) = 0;
  virtual void ReloadSamplesForChart() = 0;
  virtual void ReloadTimeSeries() = 0;
  // The gamma axis fitted to the shown samples, the Y window set and the chart redrawn.
  virtual void Rescale() = 0;
  // The sigmas and their captions again, and the detector layout window's captions.
  virtual void RecomputeSigmas() = 0;
  virtual void DrawStatusNote(const std::string& text) = 0;
};

// Codes of charts/ChartEnergyDialog.h (EnergyChartCode); any other code does nothing.
void RedrawWithTitle(int code, ChartEnergyHost& host);

inline constexpr char kSigmasRecalculatedNote[] = "  Sigmas were re-calculated.    ";
inline constexpr char kWindowsShadedStatus[] = "  Shaded area shows energy window(s) used for Count Rate Chart.    ";

// ---- The re-read of every sample --------------------------------------------------------------

// The readers whose chart mode re-reads the samples of the files they load.
enum class ChartRereadReader {
  RsvBinary,
  FlexSpecMobile,
  SpecPortalCsv,
  SpecPortalRaytheon,
  SpecPortalThermo,
  MptBinary,
  N42Icd1Portal,
  Gr460Binary,
  AspDailyFile,
  N42v2011System,
  N42RsiSpectrometer,
  N42RsiMulti,
};
struct ChartRereadRequest {
  int record = 0;
  std::string path;
  int64_t position = 0;
  std::string devicePath;
};
using ChartReaderCall = std::function<int(ChartRereadReader, const ChartRereadRequest&)>;
// The reader's chart mode (READER_READ_FOR_CHART) itself.
int CallChartReader(ChartRereadReader reader, const ChartRereadRequest& request);

// The windows in channels of the primary spectrum for the readers: from the bounds while they are
// shown, else the whole spectrum (the normalisation window then stays).  Starts are raised to 0
// and ends lowered to the spectrum's channel count.
void ConvertEnergyWindowsToChannels();

// Converts the windows, then, for system types 5 and above, has every sample of the loaded file
// re-read through `call` with the "Re-Loading Data ..." progress window, whole percents reported
// through `progress` as well.  The caller then rebuilds the gamma curve.
void RereadSamplesForChart(const ChartReaderCall& call, const std::function<void(int)>& progress = {});
