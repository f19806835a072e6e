#include "platform/ScriptedHost.h"

namespace platform {

namespace {

class ScriptedProgressWindow : public ProgressWindow {
 public:
  explicit ScriptedProgressWindow(ScriptedHost::Progress* record) : record_(record) {}
  Rect WindowRect() const override { return record_->window; }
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

 private:
  ScriptedHost::Progress* record_;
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
  if (!path.empty()) r.paths.push_back(std::move(path));
  r.filterIndex = filterIndex;
  saveFiles_.push_back(std::move(r));
}

void ScriptedHost::QueueFolder(std::string folder) { folders_.push_back(std::move(folder)); }

void ScriptedHost::QueueColour(std::optional<uint32_t> colour) { colours_.push_back(colour); }

void ScriptedHost::SetUnexpectedHandler(std::function<void(const std::string&)> handler) {
  unexpectedHandler_ = std::move(handler);
}

void ScriptedHost::SetTextMetrics(int widthPerChar, int height) {
  charWidth_ = widthPerChar;
  textHeight_ = height;
}

size_t ScriptedHost::PendingAnswers() const {
  return answers_.size() + openFiles_.size() + saveFiles_.size() + folders_.size() + colours_.size();
}

void ScriptedHost::ClearRecords() {
  boxes_.clear();
  lines_.clear();
  beeps_.clear();
  unexpected_.clear();
  progress_.clear();
  repaints_ = 0;
  activations_ = 0;
}

void ScriptedHost::ReportUnexpected(const std::string& what) {
  unexpected_.push_back(what);
  if (unexpectedHandler_) unexpectedHandler_(what);
}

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

Size ScriptedHost::TextExtent(const Font&, const std::string& text) {
  return Size{static_cast<int>(text.size()) * charWidth_, textHeight_};
}

std::unique_ptr<ProgressWindow> ScriptedHost::CreateProgressWindow() {
  progress_.push_back(std::make_unique<Progress>());
  return std::make_unique<ScriptedProgressWindow>(progress_.back().get());
}

}  // namespace platform
