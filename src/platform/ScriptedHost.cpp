/*
 * Plays the user and the system dialogs from a script. Answers are queued beforehand, in a
 * separate queue for each kind of dialog; a dialog takes the front answer, and one that needs an
 * answer but finds its queue empty is passed to ReportUnexpected and gets a default or empty
 * result. Progress windows and printers are thin objects that write into records owned by the
 * host, so a test can read a record after its window or printer is gone.
 */
#include "platform/ScriptedHost.h"

#include <algorithm>

#include "platform/Canvas.h"

namespace platform {

namespace {

// Holds a plain pointer to a record in the host's progress_, so it must not be used after
// ClearRecords or after the host is gone.
class ScriptedProgressWindow : public ProgressWindow {
 public:
  explicit ScriptedProgressWindow(ScriptedHost::Progress* record) : record_(record) {}
  Rect WindowRect() const override { return record_->window; }
  // Follows the recorded window, so SetWindowRect changes it: a 306 by 126 window has a 300 by 100
  // client area.
  Rect ClientRect() const override {
    // A caption of 23 pixels and a border of 3 around a client area.
    return Rect{0, 0, record_->window.Width() - 6, record_->window.Height() - 26};
  }
  Rect BarRect() const override { return record_->bar; }
  void HideTextAndButton() override { record_->hidden = true; }
  void SetWindowRect(const Rect& r) override { record_->window = r; }
  void SetBarRect(const Rect& r) override { record_->bar = r; }
  void Show() override { record_->shown = true; }
  void SetBar(int pos) override { record_->steps.push_back(pos); }
  void SetTitle(const std::string& title) override { record_->title = title; }
  void SetLine(const std::string& line) override { record_->lines.push_back(line); }
  void SetCancelText(const std::string& text) override { record_->cancelText = text; }
  // Leaves shown as it is, so the record can tell that a window was shown first and hidden later.
  void Hide() override { record_->stopped = true; }
  bool Cancelled() const override { return record_->cancelled; }
  void SetTopmost(bool on) override { record_->topmost.push_back(on); }
  void Repaint() override { ++record_->repaints; }

 private:
  ScriptedHost::Progress* record_;
};

class ScriptedPrinter : public PrinterDevice {
 public:
  explicit ScriptedPrinter(ScriptedHost::Printer* record) : r_(record) {}
  int DpiX() const override { return r_->dpiX; }
  int DpiY() const override { return r_->dpiY; }
  int PageWidth() const override { return r_->pageWidth; }
  int PageHeight() const override { return r_->pageHeight; }
  int LineHeight() const override { return r_->lineHeight; }
  int ExternalLeading() const override { return r_->externalLeading; }
  bool StartDocument(const std::string& name) override {
    r_->documentName = name;
    return !r_->failStart;
  }
  bool StartPage() override {
    r_->pageStarted = !r_->failPage;
    return !r_->failPage;
  }
  // Words wrap at a fixed width per character; tabs count as one character.
  int DrawWrappedText(const Rect& box, const std::string& text) override {
    // At least one character fits on a line, and the inner max prevents a division by zero.
    const int perLine = std::max(1, box.Width() / std::max(1, r_->charWidth));
    int lines = 1, used = 0;
    size_t pos = 0;
    while (pos < text.size()) {
      size_t end = text.find(' ', pos);
      if (end == std::string::npos) end = text.size();
      const int word = static_cast<int>(end - pos);
      // A word moves down only if something precedes it, so an overlong word stays whole without
      // an empty line before it. With perLine 10, "one two three" fills 3, then 7, and 7 + 1 + 5 =
      // 13 breaks, giving two lines. Empty text still counts as one line.
      if (used > 0 && used + 1 + word > perLine) {
        ++lines;
        used = word;
      } else {
        used += (used > 0 ? 1 : 0) + word;
      }
      pos = end + 1;
    }
    Rect drawn = box;
    drawn.bottom = box.top + lines * r_->lineHeight;
    r_->wrapped.push_back({drawn, text});
    return drawn.bottom;
  }
  void TextOut(int x, int y, const std::string& text) override { r_->texts.push_back({Rect{x, y, x, y}, text}); }
  void FrameRect(const Rect& r) override { r_->frames.push_back(r); }
  void DrawPicture(const Rect& target, const Canvas& picture) override {
    // Both lists grow together, so a target and its picture share an index; the picture's size is
    // kept, not its pixels.
    r_->pictureTargets.push_back(target);
    r_->pictures.push_back({picture.Width(), picture.Height(), {}, PictureFormat::Jpeg});
  }
  bool EndPage() override {
    r_->pageEnded = !r_->failEnd;
    return !r_->failEnd;
  }
  bool EndDocument() override {
    r_->documentEnded = true;
    return true;
  }

 private:
  ScriptedHost::Printer* r_;
};

}  // namespace

ScriptedHost::ScriptedHost() = default;
ScriptedHost::~ScriptedHost() = default;

void ScriptedHost::QueueAnswer(int code, std::string expectedText) {
  answers_.push_back(Answer{code, std::move(expectedText)});
}

void ScriptedHost::QueueOpenFiles(std::vector<std::string> paths, int filterIndex) {
  openFiles_.push_back(FileDialogResult{std::move(paths), filterIndex});
}

void ScriptedHost::QueueSaveFile(std::string path, int filterIndex) {
  FileDialogResult r;
  // An empty path queues a result with no paths, so the dialog is answered without a file.
  if (!path.empty()) r.paths.push_back(std::move(path));
  r.filterIndex = filterIndex;
  saveFiles_.push_back(std::move(r));
}

void ScriptedHost::QueueFolder(std::string folder) { folders_.push_back(std::move(folder)); }

// A queued nullopt counts as an answer: ColourDialog returns it and reports nothing.
void ScriptedHost::QueueColour(std::optional<uint32_t> colour) { colours_.push_back(colour); }

void ScriptedHost::QueuePrinter(Printer printer) { printerQueue_.push_back(std::move(printer)); }

void ScriptedHost::QueuePrinter() { QueuePrinter(Printer{}); }

void ScriptedHost::CopyPictureToClipboard(const Canvas& picture) {
  clipboard_.push_back({picture.Width(), picture.Height(), {}, PictureFormat::Jpeg});
}

bool ScriptedHost::SavePictureFile(const Canvas& picture, const std::string& path, PictureFormat format,
                                   std::string& error) {
  error.clear();
  // Without a writer the save succeeds and is only recorded. With one, a false result skips the
  // record and leaves in error whatever the writer put there.
  if (pictureWriter_ && !pictureWriter_(picture, path, format, error)) return false;
  saved_.push_back({picture.Width(), picture.Height(), path, format});
  return true;
}

std::unique_ptr<PrinterDevice> ScriptedHost::ChoosePrinter() {
  if (printerQueue_.empty()) {
    ReportUnexpected("unexpected print dialog");
    return nullptr;
  }
  // The record gets its own heap block, so the device's pointer holds while printers_ grows. It is
  // kept even when the dialog is cancelled.
  printers_.push_back(std::make_unique<Printer>(std::move(printerQueue_.front())));
  printerQueue_.pop_front();
  if (printers_.back()->cancelled) return nullptr;
  return std::make_unique<ScriptedPrinter>(printers_.back().get());
}

void ScriptedHost::SetUnexpectedHandler(std::function<void(const std::string&)> handler) {
  unexpectedHandler_ = std::move(handler);
}

void ScriptedHost::SetTextMetrics(int widthPerChar, int height) {
  charWidth_ = widthPerChar;
  textHeight_ = height;
}

// Zero at the end of a test means that every queued answer was used.
size_t ScriptedHost::PendingAnswers() const {
  return answers_.size() + openFiles_.size() + saveFiles_.size() + folders_.size() + colours_.size() + printerQueue_.size();
}

// The answer queues stay as they are. Progress records are freed here, so call this only when no
// progress window is still in use.
void ScriptedHost::ClearRecords() {
  boxes_.clear();
  lines_.clear();
  lineKinds_.clear();
  beeps_.clear();
  unexpected_.clear();
  progress_.clear();
  repaints_ = 0;
  activations_ = 0;
  waitCursors_ = 0;
  clipboard_.clear();
  saved_.clear();
  sounds_ = 0;
}

void ScriptedHost::ReportUnexpected(const std::string& what) {
  // Stored before the handler runs, so the entry remains even if the handler throws.
  unexpected_.push_back(what);
  if (unexpectedHandler_) unexpectedHandler_(what);
}

// Only a box with more than one button takes a queued answer, so a notice cannot use up the one
// meant for a later question. If the text lacks expectedText, the mismatch is reported but the
// queued code is still returned. An empty expectedText skips that check.
int ScriptedHost::MessageBox(const std::string& text, const std::string& caption, unsigned style) {
  const bool question = ButtonsOf(style).size() > 1;
  int answer = DefaultAnswer(style);
  if (question && !answers_.empty()) {
    Answer a = answers_.front();
    answers_.pop_front();
    if (!a.expectedText.empty() && text.find(a.expectedText) == std::string::npos)
      ReportUnexpected("message box \"" + text + "\" does not contain \"" + a.expectedText + "\"");
    answer = a.code;
  } else if (question) {  // notices (an OK button alone) need no answer and take none
    ReportUnexpected("unexpected question \"" + text + "\" (caption \"" + caption + "\")");
  }
  boxes_.push_back(Box{text, caption, style, answer});
  return answer;
}

FileDialogResult ScriptedHost::OpenFileDialog(const FileDialogRequest& request) {
  if (openFiles_.empty()) {
    ReportUnexpected("unexpected open dialog \"" + request.title + "\"");
    return {};
  }
  FileDialogResult r = openFiles_.front();
  openFiles_.pop_front();
  return r;
}

FileDialogResult ScriptedHost::SaveFileDialog(const FileDialogRequest& request) {
  // Kept before the queue is checked, so the request can be examined even for an unexpected
  // dialog.
  lastSave_ = request;
  if (saveFiles_.empty()) {
    ReportUnexpected("unexpected save dialog \"" + request.title + "\"");
    return {};
  }
  FileDialogResult r = saveFiles_.front();
  saveFiles_.pop_front();
  return r;
}

std::string ScriptedHost::FolderDialog(const std::string& title, const std::string&) {
  if (folders_.empty()) {
    ReportUnexpected("unexpected folder dialog \"" + title + "\"");
    return {};
  }
  std::string f = folders_.front();
  folders_.pop_front();
  return f;
}

std::optional<uint32_t> ScriptedHost::ColourDialog(uint32_t) {
  if (colours_.empty()) {
    ReportUnexpected("unexpected colour dialog");
    return std::nullopt;
  }
  std::optional<uint32_t> c = colours_.front();
  colours_.pop_front();
  return c;
}

// Ignores the font and counts bytes: five bytes at 7 per character are 35 wide.
Size ScriptedHost::TextExtent(const Font&, const std::string& text) {
  return Size{static_cast<int>(text.size()) * charWidth_, textHeight_};
}

std::unique_ptr<ProgressWindow> ScriptedHost::CreateProgressWindow() {
  progress_.push_back(std::make_unique<Progress>());
  return std::make_unique<ScriptedProgressWindow>(progress_.back().get());
}

}  // namespace platform
