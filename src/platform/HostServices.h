// Services that logic code asks of the window system in the middle of its work: message boxes
// and questions, beeps, the progress window, the Messages pane, file, folder and colour dialogs,
// text measurement, repainting and raising the main window.  Two implementations exist: the Qt
// one (platform/qt) and ScriptedHost (platform/ScriptedHost.h) for tests and batch runs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Message-box styles: the button set in the low nibble, the icon in the next one.
enum : unsigned {
  MB_OK = 0x00,
  MB_OKCANCEL = 0x01,
  MB_ABORTRETRYIGNORE = 0x02,
  MB_YESNOCANCEL = 0x03,
  MB_YESNO = 0x04,
  MB_RETRYCANCEL = 0x05,
  MB_TYPEMASK = 0x0F,
  MB_ICONHAND = 0x10,
  MB_ICONERROR = 0x10,
  MB_ICONSTOP = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONEXCLAMATION = 0x30,
  MB_ICONWARNING = 0x30,
  MB_ICONASTERISK = 0x40,
  MB_ICONINFORMATION = 0x40,
  MB_ICONMASK = 0xF0,
  MB_DEFBUTTON1 = 0x000,
  MB_DEFBUTTON2 = 0x100,
  MB_DEFBUTTON3 = 0x200,
  MB_DEFMASK = 0xF00,
  MB_TOPMOST = 0x40000,
};

// Answers of a message box.
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// The answers a button set offers, in the order they are shown.
std::vector<int> ButtonsOf(unsigned style);
// The default button of a box style: the first button, or the second or third by MB_DEFBUTTONn.
int DefaultAnswer(unsigned style);
// "OK", "Cancel", "Yes", ... for an answer code.
const char* AnswerName(int answer);

struct Point { int x = 0; int y = 0; };
struct Size { int cx = 0; int cy = 0; };
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// A font as the drawing code names it: face, size in points, weight and angle.
struct Font {
  std::string face = "Arial";
  int pointSize = 8;
  bool bold = false;
  bool italic = false;
  int escapement = 0;  // tenths of a degree; 0 or 900
};

// A filter pair as the Windows dialogs take it: "SPE files (*.spe)" and "*.spe;*.SPE".
struct FileFilter {
  std::string description;
  std::string patterns;
};

struct FileDialogRequest {
  std::string title;
  std::string initialFolder;
  std::string initialName;
  std::string defaultExtension;  // without the dot
  std::vector<FileFilter> filters;
  int filterIndex = 1;           // 1-based, as the Windows dialogs count
  bool multiSelect = false;      // open dialog only
  bool overwritePrompt = true;   // save dialog only
};

// What a file dialog returned: empty paths when the user cancelled.
struct FileDialogResult {
  std::vector<std::string> paths;
  int filterIndex = 1;
  bool Cancelled() const { return paths.empty(); }
};

// The modeless "Loading..." window: created hidden from its template (caption, a bar, a text
// and a Cancel button); its owner lays it out, shows it and steps the bar.
class ProgressWindow {
 public:
  virtual ~ProgressWindow() = default;
  virtual Rect WindowRect() const = 0;   // outer rectangle, screen pixels
  virtual Rect ClientRect() const = 0;   // client rectangle, origin 0,0
  virtual Rect BarRect() const = 0;      // the bar, client pixels
  virtual void HideTextAndButton() = 0;
  virtual void SetWindowRect(const Rect& r) = 0;  // moves and resizes
  virtual void SetBarRect(const Rect& r) = 0;
  virtual void Show() = 0;
  // Sets the bar (the bar clamps to 0..100) and paints the window at once.
  virtual void SetBar(int pos) = 0;
};

class HostServices {
 public:
  virtual ~HostServices() = default;

  // A modal message box owned by the main window; returns IDOK, IDYES, ...
  virtual int MessageBox(const std::string& text, const std::string& caption, unsigned style) = 0;
  virtual void MessageBeep(unsigned type) = 0;

  // One line to the Messages pane.
  virtual void PostMessageLine(const std::string& line) = 0;

  virtual FileDialogResult OpenFileDialog(const FileDialogRequest& request) = 0;
  virtual FileDialogResult SaveFileDialog(const FileDialogRequest& request) = 0;
  // Empty when cancelled.
  virtual std::string FolderDialog(const std::string& title, const std::string& initialFolder) = 0;
  // A colour as 0x00BBGGRR; nothing when cancelled.
  virtual std::optional<uint32_t> ColourDialog(uint32_t initial) = 0;

  // Width and height in pixels of a text in a font on the screen.
  virtual Size TextExtent(const Font& font, const std::string& text) = 0;

  // A new hidden progress window; nullptr when it cannot be created.
  virtual std::unique_ptr<ProgressWindow> CreateProgressWindow() = 0;

  // Paints every window whose contents changed, without running any other command.
  virtual void RepaintNow() = 0;
  // Brings the main window to the front and gives it the focus.
  virtual void ActivateMainWindow() = 0;
  // Screen rectangle of the main window (the parent that pop-ups centre on).
  virtual Rect MainWindowRect() const = 0;
};

// The host in force.  Until one is installed it is a console host: message boxes go to
// standard error and take their default button, dialogs are cancelled, nothing blocks.
HostServices& Host();
// Installs a host (not owned); nullptr puts the default back.  Returns the previous one.
HostServices* SetHost(HostServices* host);

}  // namespace platform
