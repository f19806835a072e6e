// "Save as Spectrum VantorelLib File": the displayed spectrum as a reference file in the library
// folder.
#include "shell/LibraryFileCommands.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "app/ShellHelpers.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "second/SecondSpectrum.h"
#include "stores/AppStores.h"
#include "stores/LoadStores.h"
#include "writers/LibraryFileWriter.h"

namespace {

// The displayed record's description, the default text of the dialog.
std::string DisplayedDescription() {
  // The slot is clamped so that an index outside the record slots still reads a valid row. strnlen
  // stops at the row size, so a description that fills its row without a closing zero is not read
  // past its end.
  const int slot = std::clamp(g_DisplaySlot, 0, kRecordSlots - 1);
  return std::string(g_RecordDescriptions[slot], strnlen(g_RecordDescriptions[slot], kRecordDescriptionSize));
}

}  // namespace

void OnSaveAsLibrarySpectrum() {
  platform::FileDialogRequest request;
  request.title = "Save As Vantorel Library File";
  request.filters = {{"Library Files (*.SPE)", "*.SPE"}, {"All Files (*.*)", "*.*"}};
  request.filterIndex = 1;
  request.defaultExtension = "SPE";
  request.initialFolder = g_LibraryFolder;
  request.overwritePrompt = true;
  const platform::FileDialogResult chosen = platform::Host().SaveFileDialog(request);
  if (chosen.Cancelled()) return;
  const std::string path = chosen.paths[0];

  std::string text = DisplayedDescription();
  const bool accepted = AskLibraryDescription(text);
  const std::string description = LibraryDescription(text);
  if (!accepted) return;

  // The folder is stored before the write, so the next dialog opens there even when this write
  // fails. A path that gives no folder leaves the old one in force.
  const std::string folder = LibraryFolderOf(path);
  if (!folder.empty()) g_LibraryFolder = folder;
  // errno is read straight after the failed write. Another library call put between the two could
  // overwrite it, and the box would then give the wrong reason.
  if (!WriteLibraryFile(path, description)) {
    ShowSystemErrorBox(errno, "Could Not Open File", path);
    return;
  }
  PostMessageLine(platform::FormatPrintf("INFO> Data saved to: %s (Library File)", platform::FileNameOf(path).c_str()));
}
