// The host services on Qt widgets: message boxes, file, folder and colour dialogs, the
// progress window, the Messages pane sink, text measurement and repainting.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/HostServices.h"

class QMessageBox;
class QPushButton;

namespace platform::qt {

class QtHost : public HostServices {
 public:
  explicit QtHost(QWidget* mainWindow = nullptr);

  void SetMainWindow(QWidget* mainWindow) { mainWindow_ = mainWindow; }
  QWidget* MainWindow() const { return mainWindow_; }
  // Where PostMessageLine goes; without a sink, to standard error.
  void SetMessageSink(std::function<void(const std::string&, int kind)> sink) { sink_ = std::move(sink); }

  int MessageBox(const std::string& text, const std::string& caption, unsigned style) override;
  void MessageBeep(unsigned type) override;
  void PostMessageLine(const std::string& line, int kind = 0) override;
  FileDialogResult OpenFileDialog(const FileDialogRequest& request) override;
  FileDialogResult SaveFileDialog(const FileDialogRequest& request) override;
  std::string FolderDialog(const std::string& title, const std::string& initialFolder) override;
  std::optional<uint32_t> ColourDialog(uint32_t initial) override;
  std::optional<uint32_t> ColourDialogWithCustom(uint32_t initial, uint32_t (&custom)[16]) override;
  Size TextExtent(const Font& font, const std::string& text) override;
  std::unique_ptr<ProgressWindow> CreateProgressWindow() override;
  void RepaintNow() override;
  void ActivateMainWindow() override;
  Rect MainWindowRect() const override;
  void CopyPictureToClipboard(const Canvas& picture) override;
  bool SavePictureFile(const Canvas& picture, const std::string& path, PictureFormat format,
                       std::string& error) override;
  void PlaySoundAndWait(std::span<const uint8_t> wave) override;
  std::unique_ptr<PrinterDevice> ChoosePrinter() override;
  std::string ComputerName() override;
  bool OpenWebAddress(const std::string& address) override;
  bool OpenDocument(const std::string& path) override;
  // An override cursor over the whole application.
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  void BeginReopeningWindows() override;
  void EndReopeningWindows() override;

 private:
  FileDialogResult RunFileDialog(const FileDialogRequest& request, bool save);

  QPointer<QWidget> mainWindow_;
  std::function<void(const std::string&, int kind)> sink_;
  int waitCursorsSet_ = 0;  // override cursors this host set and has not yet taken back
};

// The window a modal dialog opens over: the active window, or the host's main window while no
// window is active (the window manager may not have handed the focus on yet after a window closed;
// a dialog without a parent would be placed as a main window is).
QWidget* DialogOwner();

// The answer a message box gives when it is closed without a button (Escape or the close
// box): Cancel where the set has one, else the answer that does least (OK, No, Abort).
int EscapeAnswer(unsigned style);

// The message box MessageBox shows, not yet run: `buttons` gets its buttons in the order of the
// style's answers.  Its width shows the caption whole.
std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const std::string& text, const std::string& caption,
                                            unsigned style, std::vector<QPushButton*>& buttons);

// A Windows filter list as one Qt filter string: "SPE files" + "*.spe;*.SPE" becomes
// "SPE files (*.spe *.SPE)", and "*.*" (every file on Windows) becomes "*".
QStringList ToQtFilters(const std::vector<FileFilter>& filters);

}  // namespace platform::qt
