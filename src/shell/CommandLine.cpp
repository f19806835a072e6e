/*
 * Keeps the program's arguments and turns them into one load, one folder dialog or a batch run.
 * The paths are collected in g_BatchFiles, and their count picks the route.
 */
#include "shell/CommandLine.h"

#include <utility>

#include "app/ShellHelpers.h"
#include "load/LoadSpectrumFile.h"
#include "shell/OpenFileCommand.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "platform/Paths.h"
#include "plot/PlotServices.h"
#include "writers/Batch.h"

namespace {

std::vector<std::string>& Arguments() {
  // Built on the first call, so it is ready whenever the arguments are stored.
  static std::vector<std::string> arguments;
  return arguments;
}

}  // namespace

void SetCommandLineArguments(std::vector<std::string> arguments) { Arguments() = std::move(arguments); }

const std::vector<std::string>& CommandLineArguments() { return Arguments(); }

bool OpenCommandLineFiles(const std::vector<std::string>& arguments) {
  // The extra one is the program itself, so a full kBatchFileCapacity of names still passes.
  if (arguments.size() > static_cast<size_t>(kBatchFileCapacity) + 1) {
    platform::Host().MessageBox("Please select no more than 5000 files.", "Too Many Files Selected",
                                platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return true;
  }
  if (arguments.size() < 2) return true;

  // Files are collected in order; a folder counts only as the first name, and then alone.
  int count = 0;
  // File, folder, file keeps the two files; a folder followed by a file keeps only the folder.
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string path = platform::AbsolutePath(arguments[i]);
    if (!platform::FolderExists(path)) {
      g_BatchFiles[count++] = path;
    } else if (count == 0) {
      g_BatchFiles[count++] = path;
      break;
    }
  }

  if (count >= 2) {
    g_BatchFileCount = count;
    RunBatchRunner();
    // A batch left by Cancel has covered the plot with its dialog.
    if (g_BatchCancelled == 1) RedrawPlot();
    return true;
  }

  // The count is 1 here, because the first name is stored whether it is a file or a folder.
  g_LoadRequestPath = g_BatchFiles[0];
  if (platform::FolderExists(g_LoadRequestPath)) {
    g_LoadMode = 2;
    OpenRequestedFile();
    g_LoadMode = 0;
    if (g_BatchPending == 1) RunBatchRunner();
    return true;
  }
  platform::File probe;
  // Opened only to find out whether it can be; closed again before the real load.
  if (!probe.Open(g_LoadRequestPath, "rb")) {
    ShowSystemErrorBox(probe.Error(), "Could Not Open File", g_LoadRequestPath);
    return false;
  }
  probe.Close();
  OpenFileAt(g_LoadRequestPath);
  return true;
}
