// The load front end: the one routine through which every primary spectrum reaches the display.
//
// The loader takes no path argument: callers steer it through the globals below and read
// g_BatchPending afterwards.  An opening records the undo steps, takes a path handed over or asks
// for one in the open dialog (several files chosen go to the batch list instead), sends ROIv files
// to their importer, hands CALv files back for the calibration import, finds JPEG pictures for the
// desktop, refuses files too small to hold a spectrum and names that no spectrum has, resets the
// per-file state, and hands the file to the probe chain.  Every exit puts the working folder back.
// The loader closes, clears and redraws nothing above it: RunOpening runs the steps of FileOpening
// and the completion (load/LoadCompletion.h) in their one order and calls the reactions
// (load/OpeningReactions.h) that the shell's open-file command (shell/OpenFileCommand.*) implements.
#pragma once

#include <optional>
#include <string>

#include "load/LoadCompletion.h"
#include "load/LoadFileBytes.h"
#include "load/ReadResult.h"
#include "platform/Files.h"
#include "stores/LoadStores.h"

inline constexpr int kBatchPathLength = 499;

// Runs the batch engine (RunBatchOperation, above the loader: the runBatch slot of
// load/LoadUpcalls.h) over g_BatchFiles, for the loader's own callers (a drop of files).
void RunBatchRunner();

// The display back to no file after a refused name: the calibration page's changed-by-hand marks
// and the spectrum (g_Busy 1), then the nuclide lines, the found peaks and the file's parameter and
// result windows (g_Busy 0).  Given clearSecondSpectrum, the second spectrum goes between the two
// halves and the title then names no file (kNoFileTitle); the loader's runner, which may run where
// no shell is wired, gives none and leaves both.
void ClearDisplayOfRefusedFile(void (*clearSecondSpectrum)() = nullptr);

// How an opening began.
enum class OpenStart {
  Ended,          // nothing (more) to do: no file, the ROI importer took it, a refusal was shown
  CalibrationFile,  // g_CurrentFilePath is a CALv file for the calibration import, then EndImport
  Picture,        // g_CurrentFilePath is a picture to hand to the desktop
  RefusedByName,  // warn (WarnOfRefusal) and clear the display, in the order asked
  Reading,        // the per-file state is reset and the file read, step by step below
};

enum class RefusedKind { None, NotSpectrum, Archive, Spreadsheet };

// What an opening found (see RunOpening).
struct LoadRun {
  OpenStart start = OpenStart::Ended;
  bool secondSpectrumGoes = false;
  bool resultsHeld = false;
  // The nuclide lines went while the marker line was on: it is to go off (the runner's reactions leave it).
  bool markerLineOff = false;
  CompletionOutcome completion;
};

// One opening of a file: it holds the file's bytes and the data folder as working folder from the
// content tests to its end.  The steps run in this order (RunOpening alone runs them): Start; for
// Reading BeginNewFile, ResetFileState, FinishReset, Read, then the completion of CompletionInput().
class FileOpening {
 public:
  FileOpening() = default;
  ~FileOpening();
  FileOpening(const FileOpening&) = delete;
  FileOpening& operator=(const FileOpening&) = delete;

 private:
  friend LoadRun RunOpening(OpeningReactions& reactions);

  // The undo steps, the path, the importers, the tests of the file's first bytes and of its name.
  OpenStart Start();
  // Once an importer has read g_CurrentFilePath (g_UseLoaderPath 1; for CalibrationFile the
  // caller's calibration import): the path and name of the file shown before come back.
  void EndImport();
  // For RefusedByName: whether the display is cleared before the warning (else after it).
  bool ClearsDisplayBeforeWarning() const;
  void WarnOfRefusal();
  // The calibration marks, the shown file's name and the library folder.  True when the second
  // spectrum goes with the file shown before; otherwise it stays, and the calibration page applies
  // its calibration to the primary spectrum (asked of the reactions).
  bool BeginNewFile();
  // Every per-file state of the loader and the libraries below it back to its default.  True when
  // identification results were held, whose panel then still shows them.
  bool ResetFileState();
  // Once the windows of the file shown before are closed: its lines and labels leave the plot.  True
  // when the marker line is to go off with the lines (the reactions switch it off).
  bool FinishReset();
  // The probe chain, the fallback loaders and the conversion library.  True when record 1 is
  // installed and the completion follows.
  bool Read();
  const LoadCompletionInput& CompletionInput() const { return input_; }

  std::optional<LoadFileScope> file_;
  std::optional<platform::WorkingFolderScope> folder_;
  std::string loadPathAtEntry_;
  std::string pathAtEntry_;
  std::string nameAtEntry_;
  std::string refusal_;
  RefusedKind refusedKind_ = RefusedKind::None;
  LoadCompletionInput input_;
  bool converted_ = false;
};

// An opening's steps in their one order, with `reactions` between them: the open-file command's
// (shell/OpenFileCommand.*) or the loader's runner's.  A CALv file is handed to the reactions'
// calibration import.
LoadRun RunOpening(OpeningReactions& reactions);

// The loader's steps with the runner's reactions alone (LoaderOnlyReactions): for the loader's
// tests, benchmarks and fuzzing.  A CALv file is handed back unread (start CalibrationFile): the
// calibration import is the shell's.
LoadRun LoadSpectrumFile();

// A file that a zip viewer unpacked into its own folder (".../Temp/wz.../name") may vanish while it
// is read: it is copied into the zip-copy folder first ("%ld(%ld)." and its extension) and the
// copy's path returned, to be read instead.  Empty: the file stays where it is.
std::string CopyFromZipViewerFolder(const std::string& path);
