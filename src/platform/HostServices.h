// Services that logic code asks of the window system in the middle of its work: message boxes
// and questions, beeps, the progress window, the Messages pane, file, folder and colour dialogs,
// text measurement, repainting and raising the main window.  Two implementations exist: the Qt
// one (platform/qt) and ScriptedHost (platform/ScriptedHost.h) for tests and batch runs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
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
  // Finer sizes: when above 0, the size in tenths of a point (overrides pointSize); when
  // pixelHeight is above 0, the character height in pixels (overrides both).
  int pointTenths = 0;
  int pixelHeight = 0;
  bool thin = false;  // the thinnest weight the face has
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
  // The caption, the line of text above the bar and the text the window shows once the user has
  // pressed Cancel.  Windows that have no such parts ignore them.
  virtual void SetTitle(const std::string& /*title*/) {}
  virtual void SetLine(const std::string& /*line*/) {}
  virtual void SetCancelText(const std::string& /*text*/) {}
  // Takes the window off the screen again (a later Show brings it back).
  virtual void Hide() {}
  // True once the user has pressed Cancel.
  virtual bool Cancelled() const { return false; }
  // Keeps the window above all others (or no longer), without moving or sizing it.
  virtual void SetTopmost(bool /*on*/) {}
  // Paints the whole window again at once.
  virtual void Repaint() {}
};

class Canvas;

// A printer chosen in the print dialog, in the GDI model: one document of pages, sizes in the
// printer's device pixels.  Drawing happens between StartPage and EndPage.
class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;
  virtual int DpiX() const = 0;        // LOGPIXELSX
  virtual int DpiY() const = 0;        // LOGPIXELSY
  virtual int PageWidth() const = 0;   // HORZRES: the printable width
  virtual int PageHeight() const = 0;  // VERTRES: the printable height
  // Height and external leading of a line of the printer's default font.
  virtual int LineHeight() const = 0;
  virtual int ExternalLeading() const = 0;
  // False when the document cannot be started or the page cannot be opened.
  virtual bool StartDocument(const std::string& name) = 0;
  virtual bool StartPage() = 0;
  // Draws `text` in the default font inside `box`, tabs expanded and words wrapped at its width;
  // returns the bottom row of what was drawn (box.top + the height of the wrapped lines).
  virtual int DrawWrappedText(const Rect& box, const std::string& text) = 0;
  virtual void TextOut(int x, int y, const std::string& text) = 0;
  // A one-pixel black outline of `r` (right and bottom excluded), unfilled.
  virtual void FrameRect(const Rect& r) = 0;
  // The whole picture stretched into `target`, pixels replicated (no smoothing).
  virtual void DrawPicture(const Rect& target, const Canvas& picture) = 0;
  // False when the page or the document could not be finished.
  virtual bool EndPage() = 0;
  virtual bool EndDocument() = 0;
};

// Picture-file formats the picture writer knows.
enum class PictureFormat { Jpeg, Bmp, Tiff, Gif };

class HostServices {
 public:
  virtual ~HostServices() = default;

  // A modal message box owned by the main window; returns IDOK, IDYES, ...
  virtual int MessageBox(const std::string& text, const std::string& caption, unsigned style) = 0;
  virtual void MessageBeep(unsigned type) = 0;

  // One line to the Messages pane, of a kind that picks its colours: 0 plain, 1 warning, 2 alert,
  // 3 highlight.
  virtual void PostMessageLine(const std::string& line, int kind = 0) = 0;

  virtual FileDialogResult OpenFileDialog(const FileDialogRequest& request) = 0;
  virtual FileDialogResult SaveFileDialog(const FileDialogRequest& request) = 0;
  // Empty when cancelled.
  virtual std::string FolderDialog(const std::string& title, const std::string& initialFolder) = 0;
  // A colour as 0x00BBGGRR; nothing when cancelled.
  virtual std::optional<uint32_t> ColourDialog(uint32_t initial) = 0;
  // The same with the chooser's 16 custom colours, which the user may change there.
  virtual std::optional<uint32_t> ColourDialogWithCustom(uint32_t initial, uint32_t (&custom)[16]) {
    (void)custom;
    return ColourDialog(initial);
  }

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

  // Pictures and sound.  The defaults (a host without a window system) do nothing, report
  // failure or beep.
  // Puts a copy of the picture on the clipboard.
  virtual void CopyPictureToClipboard(const Canvas& picture);
  // Writes the picture as a file of `format` at `path`.  The picture goes to a temporary file in
  // the target's folder, which replaces the target only once it is complete; false, with `error`
  // set, on any failure (the target is then as it was).
  virtual bool SavePictureFile(const Canvas& picture, const std::string& path, PictureFormat format,
                               std::string& error);
  // Plays a complete WAVE file held in memory and returns when it has played; without a sound
  // output it beeps (MessageBeep(0xFFFFFFFF)) instead.
  virtual void PlaySoundAndWait(std::span<const uint8_t> wave);
  // Shows the print dialog (one copy, no selection, no page numbers, no print-to-file) and
  // returns the printer chosen; nullptr when cancelled.
  virtual std::unique_ptr<PrinterDevice> ChoosePrinter();
  // The name of this computer; empty when it cannot be found.
  virtual std::string ComputerName();
  // Hands an http or https address to the desktop's browser; any other address is not opened.
  // False when nothing was opened (the default: no desktop).
  virtual bool OpenWebAddress(const std::string& address);
  // Opens an existing local file with the desktop's program for its type; false when nothing was
  // opened (the default: no desktop).
  virtual bool OpenDocument(const std::string& path);
  // Shows the wait cursor over every window until the matching EndWaitCursor; calls nest.  Use
  // WaitCursorScope rather than calling these directly.  The defaults (no screen) do nothing.
  virtual void BeginWaitCursor() {}
  virtual void EndWaitCursor() {}
  // Between these calls (they nest), a window the program closes leaves its place on the screen to
  // the next window of its kind the program opens: a file's loading closes the windows of the file
  // before and opens the new file's where the user had them.  Use WindowsReopenScope.
  virtual void BeginReopeningWindows() {}
  virtual void EndReopeningWindows() {}
};

// The host in force.  Until one is installed it is a console host: message boxes go to
// standard error and take their default button, dialogs are cancelled, nothing blocks.
HostServices& Host();
// Installs a host (not owned); nullptr puts the default back.  Returns the previous one.
HostServices* SetHost(HostServices* host);

// Windows the program closes and opens again within the scope come back where they stood, on the
// host that was in force when it began.
class WindowsReopenScope {
 public:
  WindowsReopenScope() : host_(Host()) { host_.BeginReopeningWindows(); }
  ~WindowsReopenScope() { host_.EndReopeningWindows(); }
  WindowsReopenScope(const WindowsReopenScope&) = delete;
  WindowsReopenScope& operator=(const WindowsReopenScope&) = delete;

 private:
  HostServices& host_;
};

// The wait cursor for the life of the scope, on the host that was in force when it began (so a
// host swapped meanwhile is not left with an unmatched end).
class WaitCursorScope {
 public:
  WaitCursorScope() : host_(Host()) { host_.BeginWaitCursor(); }
  ~WaitCursorScope() { host_.EndWaitCursor(); }
  WaitCursorScope(const WaitCursorScope&) = delete;
  WaitCursorScope& operator=(const WaitCursorScope&) = delete;

 private:
  HostServices& host_;
};

}  // namespace platform
