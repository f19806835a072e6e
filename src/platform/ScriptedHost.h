// Host services for tests and batch runs: every message box, line, dialog and progress step is
// recorded, and questions are answered from a queue.  A question that finds the queue empty is
// "unexpected": it is reported to the handler (tests make it fail the test) and answered with
// the box's default button.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/HostServices.h"
#include "platform/Text.h"

namespace platform {

class ScriptedHost : public HostServices {
 public:
  struct Box {
    std::string text;
    std::string caption;
    unsigned style = 0;
    int answer = 0;
  };
  struct Progress {
    bool shown = false;
    bool hidden = false;  // the text and button were hidden
    Rect window{0, 0, 236, 84};
    Rect bar{10, 29, 218, 49};
    std::vector<int> steps;  // every SetBar, in order
    std::string title;
    std::string cancelText;
    std::vector<std::string> lines;  // every SetLine, in order
    bool stopped = false;            // Hide was called
    bool cancelled = false;          // what Cancelled answers; a test sets it
    std::vector<bool> topmost;       // every SetTopmost, in order
    int repaints = 0;
  };
  struct Answer {
    int code = IDOK;
    std::string expectedText;  // when not empty, the box text must contain it
  };
  // A picture handed to the clipboard or to the picture writer (its size, and the file's path
  // and format for a file).
  struct PictureOutput {
    int width = 0, height = 0;
    std::string path;
    PictureFormat format = PictureFormat::Jpeg;
  };
  // A printer for the next print dialog, and what was printed on it.
  struct Printer {
    int dpiX = 600, dpiY = 600;
    int pageWidth = 5100, pageHeight = 6600;
    int lineHeight = 100, externalLeading = 0;
    int charWidth = 50;          // text is measured at a fixed width per character
    bool failStart = false;      // StartDocument fails
    bool failPage = false;       // StartPage fails
    bool failEnd = false;        // EndPage fails
    bool cancelled = false;      // the dialog is cancelled (no printer)
    // What happened.
    std::string documentName;
    bool pageStarted = false, pageEnded = false, documentEnded = false;
    struct Text {
      Rect box;  // the box asked for, with its bottom as drawn
      std::string text;
    };
    std::vector<Text> wrapped;
    std::vector<Text> texts;  // TextOut: the box's top-left corner only
    std::vector<Rect> frames;
    std::vector<PictureOutput> pictures;
    std::vector<Rect> pictureTargets;
  };

  ScriptedHost();
  ~ScriptedHost() override;

  // --- scripting ---------------------------------------------------------------------------
  // The answer to the next question (a box with more than one button); notices take none.
  void QueueAnswer(int code, std::string expectedText = {});
  void QueueOpenFiles(std::vector<std::string> paths, int filterIndex = 1);
  void QueueSaveFile(std::string path, int filterIndex = 1);
  void QueueFolder(std::string folder);
  void QueueColour(std::optional<uint32_t> colour);
  // The printer the next print dialog returns (without one the dialog is unexpected and cancelled).
  void QueuePrinter(Printer printer);
  void QueuePrinter();
  // Decides whether a picture file is written (the default writes nothing and succeeds).
  void SetPictureWriter(std::function<bool(const Canvas&, const std::string& path, PictureFormat, std::string& error)> writer) {
    pictureWriter_ = std::move(writer);
  }
  // Called with a description of every unexpected question or dialog.
  void SetUnexpectedHandler(std::function<void(const std::string&)> handler);
  // Outer rectangle of the main window, which pop-ups centre on.
  void SetMainWindowRect(const Rect& r) { mainWindow_ = r; }
  // Text measurement: a fixed width per character and a fixed height.
  void SetTextMetrics(int widthPerChar, int height);

  // --- what happened ------------------------------------------------------------------------
  const std::vector<Box>& Boxes() const { return boxes_; }
  const std::vector<std::string>& Lines() const { return lines_; }
  // The kind of each line of Lines().
  const std::vector<int>& LineKinds() const { return lineKinds_; }
  const std::vector<unsigned>& Beeps() const { return beeps_; }
  const std::vector<std::string>& Unexpected() const { return unexpected_; }
  // Every progress window created, in order (pointers stay valid for the host's life).
  const std::vector<std::unique_ptr<Progress>>& ProgressWindows() const { return progress_; }
  int RepaintCount() const { return repaints_; }
  // How many wait-cursor scopes began, and how many are still open (0 once every one ended).
  int WaitCursorCount() const { return waitCursors_; }
  int WaitCursorDepth() const { return waitDepth_; }
  int ActivateCount() const { return activations_; }
  // Every file handed to the desktop's own program, in order (none is opened: the answer is false).
  const std::vector<std::string>& Documents() const { return documents_; }
  const std::vector<PictureOutput>& ClipboardPictures() const { return clipboard_; }
  const std::vector<PictureOutput>& SavedPictures() const { return saved_; }
  int SoundsPlayed() const { return sounds_; }
  // Every printer the print dialog returned, with what was printed on it.
  const std::vector<std::unique_ptr<Printer>>& Printers() const { return printers_; }
  // The last save dialog's request.
  const FileDialogRequest& LastSaveRequest() const { return lastSave_; }
  // Answers and dialog results still waiting in the queues.
  size_t PendingAnswers() const;
  // The text of the last box, or "" when none was shown.
  std::string LastText() const { return boxes_.empty() ? std::string() : boxes_.back().text; }
  void ClearRecords();

  // --- HostServices -------------------------------------------------------------------------
  int MessageBox(const std::string& text, const std::string& caption, unsigned style) override;
  void MessageBeep(unsigned type) override { beeps_.push_back(type); }
  // Keeps each line as the Messages pane shows it (ShownLine).
  void PostMessageLine(const std::string& line, int kind = 0) override {
    lines_.push_back(ShownLine(line));
    lineKinds_.push_back(kind);
  }
  FileDialogResult OpenFileDialog(const FileDialogRequest& request) override;
  FileDialogResult SaveFileDialog(const FileDialogRequest& request) override;
  std::string FolderDialog(const std::string& title, const std::string& initialFolder) override;
  std::optional<uint32_t> ColourDialog(uint32_t initial) override;
  std::optional<uint32_t> ColourDialogWithCustom(uint32_t initial, uint32_t (&custom)[16]) override {
    lastCustomColours_.assign(custom, custom + 16);
    return ColourDialog(initial);
  }
  // The custom colours the last chooser was given.
  const std::vector<uint32_t>& LastCustomColours() const { return lastCustomColours_; }
  Size TextExtent(const Font& font, const std::string& text) override;
  std::unique_ptr<ProgressWindow> CreateProgressWindow() override;
  void RepaintNow() override { ++repaints_; }
  void ActivateMainWindow() override { ++activations_; }
  bool OpenDocument(const std::string& path) override {
    documents_.push_back(path);
    return false;
  }
  Rect MainWindowRect() const override { return mainWindow_; }
  void CopyPictureToClipboard(const Canvas& picture) override;
  bool SavePictureFile(const Canvas& picture, const std::string& path, PictureFormat format,
                       std::string& error) override;
  void PlaySoundAndWait(std::span<const uint8_t>) override { ++sounds_; }
  std::unique_ptr<PrinterDevice> ChoosePrinter() override;
  std::string ComputerName() override { return "scripted-host"; }
  void BeginWaitCursor() override {
    ++waitCursors_;
    ++waitDepth_;
  }
  void EndWaitCursor() override { --waitDepth_; }

 private:
  void ReportUnexpected(const std::string& what);

  std::deque<Answer> answers_;
  std::deque<FileDialogResult> openFiles_;
  std::deque<FileDialogResult> saveFiles_;
  std::deque<std::string> folders_;
  std::deque<std::optional<uint32_t>> colours_;
  std::vector<uint32_t> lastCustomColours_;
  std::deque<Printer> printerQueue_;
  std::function<bool(const Canvas&, const std::string&, PictureFormat, std::string&)> pictureWriter_;
  std::vector<PictureOutput> clipboard_;
  std::vector<PictureOutput> saved_;
  std::vector<std::unique_ptr<Printer>> printers_;
  FileDialogRequest lastSave_;
  int sounds_ = 0;
  std::function<void(const std::string&)> unexpectedHandler_;

  std::vector<Box> boxes_;
  std::vector<std::string> lines_;
  std::vector<int> lineKinds_;
  std::vector<unsigned> beeps_;
  std::vector<std::string> unexpected_;
  std::vector<std::unique_ptr<Progress>> progress_;
  int repaints_ = 0;
  int activations_ = 0;
  std::vector<std::string> documents_;
  int waitCursors_ = 0;
  int waitDepth_ = 0;
  int charWidth_ = 6;
  int textHeight_ = 13;
  Rect mainWindow_{100, 100, 1185, 900};
};

}  // namespace platform
