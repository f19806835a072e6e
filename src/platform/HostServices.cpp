/*
 * Supplies fallback behaviour for host services and holds the one host pointer the program reaches
 * them through. Host() hands out the installed host, or a built-in console host while none is set.
 * The console host never waits for a user: a message box prints to standard error and then takes
 * its answer from DefaultAnswer, which picks from the ordered list ButtonsOf builds.
 */
#include "platform/HostServices.h"

#include <unistd.h>

#include <climits>
#include <cstdio>

#include "platform/Text.h"

namespace platform {

// The order matters, since DefaultAnswer indexes this list by position. It is never empty: an
// unlisted type yields a lone OK, so front() there always has an element.
std::vector<int> ButtonsOf(unsigned style) {
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

const char* AnswerName(int answer) {
  switch (answer) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "Abort";
    case IDRETRY: return "Retry";
    case IDIGNORE: return "Ignore";
    case IDYES: return "Yes";
    case IDNO: return "No";
    default: return "?";
  }
}

void HostServices::CopyPictureToClipboard(const Canvas&) {}

bool HostServices::SavePictureFile(const Canvas&, const std::string& path, PictureFormat, std::string& error) {
  error = "Cannot write \"" + path + "\": no picture writer is available.";
  return false;
}

// Goes through the virtual MessageBeep, so a host that overrides only the beep is still heard
// here; with ConsoleHost it is silent.
void HostServices::PlaySoundAndWait(std::span<const uint8_t>) { MessageBeep(0xFFFFFFFFu); }

std::unique_ptr<PrinterDevice> HostServices::ChoosePrinter() { return nullptr; }

bool HostServices::OpenWebAddress(const std::string&) { return false; }

bool HostServices::OpenDocument(const std::string&) { return false; }

std::string HostServices::ComputerName() {
  // The zeroed buffer and the byte held back from gethostname keep the name terminated even when
  // it is cut to fit.
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

int DefaultAnswer(unsigned style) {
  std::vector<int> buttons = ButtonsOf(style);
  // The default button's number sits in bits 8 and up: MB_YESNO with 0x100 gives index 1, so IDNO.
  // An index past the list, such as 0x300 with two buttons, falls back to the first.
  size_t index = (style & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons.front();
}

namespace {

class ConsoleProgress : public ProgressWindow {
 public:
  Rect WindowRect() const override { return window_; }
  Rect ClientRect() const override { return Rect{0, 0, window_.Width(), window_.Height()}; }
  Rect BarRect() const override { return bar_; }
  void HideTextAndButton() override {}
  void SetWindowRect(const Rect& r) override { window_ = r; }
  void SetBarRect(const Rect& r) override { bar_ = r; }
  void Show() override {}
  void SetBar(int) override {}

 private:
  Rect window_{0, 0, 236, 84};
  Rect bar_{10, 29, 218, 49};
};

// The host before a window system is installed (batch runs, tools): nothing blocks, messages
// go to standard error and every box takes its default button.
class ConsoleHost : public HostServices {
 public:
  int MessageBox(const std::string& text, const std::string& caption, unsigned style) override {
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
    return DefaultAnswer(style);
  }
  void MessageBeep(unsigned) override {}
  void PostMessageLine(const std::string& line, int /*kind*/ = 0) override {
    std::fprintf(stderr, "%s\n", ShownLine(line).c_str());
  }
  FileDialogResult OpenFileDialog(const FileDialogRequest&) override { return {}; }
  FileDialogResult SaveFileDialog(const FileDialogRequest&) override { return {}; }
  std::string FolderDialog(const std::string&, const std::string&) override { return {}; }
  std::optional<uint32_t> ColourDialog(uint32_t) override { return std::nullopt; }
  Size TextExtent(const Font& font, const std::string& text) override {
    // An estimate without font metrics, at 96 dots per inch: 12 points give 16 pixels, so 8 per
    // byte of text and a height of 18.
    int px = font.pointSize * 96 / 72;
    return Size{static_cast<int>(text.size()) * (px * 55 / 100), px + 2};
  }
  std::unique_ptr<ProgressWindow> CreateProgressWindow() override { return std::make_unique<ConsoleProgress>(); }
  void RepaintNow() override {}
  void ActivateMainWindow() override {}
  Rect MainWindowRect() const override { return Rect{0, 0, 1280, 1024}; }
};

ConsoleHost& DefaultHost() {
  // Built on first use, so Host() also works during static initialisation.
  static ConsoleHost host;
  return host;
}

HostServices* g_host = nullptr;

}  // namespace

HostServices& Host() { return g_host ? *g_host : DefaultHost(); }

// The host is borrowed, not owned, and must outlive its time here. Passing the returned pointer
// back restores the earlier state; nullptr brings back the console host.
HostServices* SetHost(HostServices* host) {
  HostServices* previous = g_host;
  g_host = host;
  return previous;
}

}  // namespace platform
