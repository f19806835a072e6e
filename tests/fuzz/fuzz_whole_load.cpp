// One input through the whole load as the program makes it for a file named on the command line,
// through the shell's open-file command: the front end's checks, the probe chain asking the built
// readers in their order, the claimant's read installed by AcceptReadResult, and the load
// completion; then the plot draws what was installed onto the recording canvas with every
// switchable layer on (peak labels, legend, marker line, sigma strip), in linear and logarithmic Y
// and as a histogram, with its axes.  The reader fuzz targets stop at the reader; this one finds
// the faults of installation and display.
//
// Built a second time as fuzz_whole_save (VANTOREL_WHOLE_SAVE): the installed spectrum is then
// saved in every layout of the File menu and each file written is loaded back, so the writers and
// the readers of our own layouts see whatever numbers a file brought in.
//
// The program is wired and reset by WholeProgram.h.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "calibration/EnergyConversion.h"
#include "fuzz/WholeProgram.h"
#include "shell/OpenFileCommand.h"
#if VANTOREL_WHOLE_SAVE
#include "platform/Files.h"
#include "writers/SaveDispatcher.h"
#endif

namespace {

using whole_program::Host;
using whole_program::Plot;

// Every layer that a switch of the analyst's turns on, over the installed spectrum.
void DrawEveryLayer() {
  g_PrimaryLabelsShown = 1;
  g_AplotState.legendOn = 1;
  g_SigmaStripShown = 1;
  g_MarkerLineOn = 1;
  g_MarkerChannel = g_PrimaryChannelCount / 2.0;
  g_MarkerEnergy = ChannelToEnergy(g_MarkerChannel);
  RedrawPlot();
  SetPlotYRange(1, 1e6, 1);
  RedrawPlot();
  g_HistogramMode = 1;
  RedrawPlot();
  RedrawPlotWithAxes();
}

#if VANTOREL_WHOLE_SAVE
// Saves the displayed spectrum in every layout into `folder`, then loads each file written.
void SaveEveryLayoutAndReadBack(const std::string& folder) {
  struct Layout {
    int format;
    const char* name;
  };
  static const Layout kLayouts[] = {{kSaveChn, "out.chn"}, {kSaveSpe, "out.spe"},  {kSavePcf, "out.pcf"},
                                    {kSaveN42, "out.n42"}, {kSaveSpc, "out.spc"},  {kSaveText, "out.txt"},
                                    {kSaveCsv, "out.csv"}};
  std::vector<std::string> written;
  for (const Layout& layout : kLayouts) {
    const std::string out = folder + "/" + layout.name;
    platform::DeleteFile(out);
    Host().QueueSaveFile(out);
    SaveSpectrumAs(layout.format);
    if (platform::FileExists(out)) written.push_back(out);
  }
  for (const std::string& out : written) OpenFileAt(out);
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  whole_program::WireOnce();
  Host().ClearRecords();
  Plot().Recording().Clear();
  const std::string path = WriteReaderFuzzInput(data, size, ".dat");
  if (path.empty()) return 0;
  whole_program::FreshProgram(path.substr(0, path.rfind('/')));

  OpenFileAt(path);
  if (g_SpectrumLoaded == 1) DrawEveryLayer();
#if VANTOREL_WHOLE_SAVE
  if (g_SpectrumLoaded == 1) SaveEveryLayoutAndReadBack(path.substr(0, path.rfind('/')));
#endif
  return 0;
}
