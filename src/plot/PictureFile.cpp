/*
 * Asks for a picture file name, works out its folder and format, and has the plot written there.
 * The dialog's answer goes through PictureFolderOf and ChoosePictureTarget, then a write check,
 * then CopyPlotGraphics. That call takes no target, so path, format and output flag are set in
 * globals before it.
 */
#include "plot/PictureFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "app/ShellHelpers.h"
#include "app/StartupConfig.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "stores/AppStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"
#include "plot/PlotHost.h"
#include "plot/PlotPicture.h"

namespace {

// Whether the chosen file can be written, without changing it or opening it through a link: the
// rules of the save that follows.  errno tells why not.
bool CanWrite(const std::string& path) { return platform::CanSaveAt(path); }

}  // namespace

// "run7.a.spc" gives "run7"; without a dot, find returns npos and substr keeps the whole name.
std::string DefaultPictureName(const std::string& loadedFileName) {
  if (loadedFileName.empty() || loadedFileName.size() >= 100) return {};
  return loadedFileName.substr(0, loadedFileName.find('.'));
}

PictureTarget ChoosePictureTarget(const std::string& path, int filterIndex) {
  PictureTarget t{path, 0};
  const char* endings[] = {".jpg", ".bmp", ".tif", ".gif"};
  for (int k = 0; k < 4; ++k) {
    // The endings stand in the order of the first four dialog filters: "plot.TIF" matches at k = 2
    // and gives format 3.
    if (platform::EndsWithNoCase(path, endings[k])) t.format = k + 1;
  }
  if (filterIndex == kPictureUpload) t.format = kPictureUpload;
  if (t.format == 0) {
    t.path += ".jpg";
    t.format = kPictureJpeg;
  }
  return t;
}

std::string PictureFolderOf(const std::string& path) {
  const size_t last = path.find_last_of("/\\");
  if (last == std::string::npos || last == 0) return {};
  return path.substr(0, last + 1);
}

void SaveGraphicsToFile(const std::string& loadedFileName) {
  platform::FileDialogRequest request;
  request.title = "Save Graphics to File";
  request.initialFolder = g_FilePaths.pictureFolder;
  request.initialName = DefaultPictureName(loadedFileName);
  request.defaultExtension = "jpg";
  request.filters = {{"JPEG Format (*.jpg)", "*.jpg"}, {"Bitmap Format (*.bmp)", "*.bmp"},
                     {"TIFF Format (*.tif)", "*.tif"}, {"GIF Format (*.gif)", "*.gif"},
                     {"Kestrova Format (*.jpg)", "*.jpg"}, {"All Files (*.*)", "*.*"}};
  request.filterIndex = g_LastPictureFormat;
  request.overwritePrompt = true;
  const platform::FileDialogResult chosen = platform::Host().SaveFileDialog(request);
  if (chosen.Cancelled()) {
    if (g_SpectrumLoaded == 1) GetPlotHost().FocusPlotKeys();
    return;
  }
  const std::string folder = PictureFolderOf(chosen.paths.front());
  // Remembered before the write check, so the next dialog starts in this folder even if the save
  // fails. An empty result keeps the earlier folder.
  if (!folder.empty()) g_FilePaths.pictureFolder = folder;
  const PictureTarget target = ChoosePictureTarget(chosen.paths.front(), chosen.filterIndex);
  g_PictureFilePath = target.path;
  if (!CanWrite(target.path)) {
    // errno must be read directly after the failed check, before another call can change it.
    ShowSystemErrorBox(errno, "Could Not Open File", target.path);
    return;
  }
  // The resulting format, not the filter picked, preselects the next dialog's filter: "a.gif"
  // under "All Files" gives 4.
  g_LastPictureFormat = target.format;
  platform::Host().RepaintNow();
  g_PictureFileFormat = target.format;
  g_PictureForOutput = 1;
  std::string error;
  const bool written = CopyPlotGraphics(&error);
  // Reset on success and failure alike, before a message box appears, so later drawing does not
  // find the output settings still on.
  g_PictureFileFormat = 0;
  g_PictureForOutput = 0;
  if (!written) {
    platform::Host().MessageBox("The picture could not be saved to \"" + platform::ShownLine(target.path) + "\".\n" + error, "Vantorel",
                                platform::MB_OK | platform::MB_ICONWARNING);
    return;
  }
  platform::Host().PostMessageLine("INFO> Graphics saved to " + platform::FileNameOf(target.path));
}
