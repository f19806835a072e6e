/*
 * Carries out the program's host services with Qt widgets, turning Windows-style arguments (style
 * bits, answer ids, filter lists, byte strings) into Qt's and the results back. Message boxes and
 * the file, folder and colour dialogs run through exec(), so those calls return only once the user
 * has answered. Their parent is the main window, kept in a guarded pointer that becomes null when
 * the widget is destroyed, so code that dereferences it tests it first. The order of ButtonsOf
 * ties together building a message box, reading its result and choosing its escape answer.
 */
#include "platform/qt/QtHost.h"

#include "platform/Canvas.h"
#include "platform/Text.h"
#include "platform/qt/Clipboard.h"
#include "platform/qt/Desktop.h"
#include "platform/qt/ImageFiles.h"
#include "platform/qt/Printing.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/Sound.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <cstdio>

#include "platform/qt/QtConvert.h"
#include "platform/qt/QtProgressWindow.h"
#include "platform/qt/ScreenPlacement.h"
#include "platform/qt/WindowCaption.h"

namespace platform::qt {

namespace {

// IDOK has no case of its own: it and any unlisted id become Ok.
QMessageBox::StandardButton StandardButtonOf(int answer) {
  switch (answer) {
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    default: return QMessageBox::Ok;
  }
}

// The icon is one number in a masked field, not a set of independent flags, so the masked value is
// compared whole. No icon bits, or an unknown value, give a box without an icon.
QMessageBox::Icon IconOf(unsigned style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

// Yes/No/Cancel gives Cancel, Yes/No gives No, Abort/Retry/Ignore gives Abort, and a lone OK falls
// through to front(). ButtonsOf must therefore return at least one answer for every style.
int EscapeAnswer(unsigned style) {
  std::vector<int> answers = ButtonsOf(style);
  for (int preferred : {IDCANCEL, IDNO, IDABORT}) {
    if (std::find(answers.begin(), answers.end(), preferred) != answers.end()) return preferred;
  }
  return answers.front();
}

QStringList ToQtFilters(const std::vector<FileFilter>& filters) {
  QStringList result;
  for (const FileFilter& filter : filters) {
    QStringList patterns;
    for (const QString& part : ToQString(filter.patterns).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      QString pattern = part.trimmed();
      // Qt takes the dot in a wildcard literally, so "*.*" would hide files without an extension.
      if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
      if (!pattern.isEmpty()) patterns << pattern;
    }
    // A filter whose patterns were all blank shows every file.
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    QString suffix = QLatin1Char('(') + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    QString description = ToQString(filter.description).trimmed();
    // Descriptions often name their patterns already; do not show them twice.
    if (description.endsWith(suffix)) {
      result << description;
    } else {
      result << (description.isEmpty() ? suffix : description + QLatin1Char(' ') + suffix);
    }
  }
  return result;
}

QtHost::QtHost(QWidget* mainWindow) : mainWindow_(mainWindow) {}

// The cast gives null when the installed host is of another kind; the dialog then has no owner, as
// it does when the host has no main window.
QWidget* DialogOwner() {
  if (QWidget* active = QApplication::activeWindow()) return active;
  const auto* host = dynamic_cast<const QtHost*>(&platform::Host());
  return host != nullptr ? host->MainWindow() : nullptr;
}

// The buttons belong to the box, so the pointers in `buttons` are valid only while the returned
// box lives.
std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const std::string& text, const std::string& caption,
                                            unsigned style, std::vector<QPushButton*>& buttons) {
  auto box = std::make_unique<QMessageBox>(parent);
  box->setWindowTitle(ToQString(caption));
  // Left to itself, Qt guesses the format, and text that looks like markup would be rendered
  // instead of shown as written.
  box->setTextFormat(Qt::PlainText);
  box->setText(ToQString(text));
  box->setIcon(IconOf(style));
  if (style & MB_TOPMOST) box->setWindowFlag(Qt::WindowStaysOnTopHint);

  std::vector<int> answers = ButtonsOf(style);
  buttons.clear();
  for (int answer : answers) buttons.push_back(box->addButton(StandardButtonOf(answer)));
  // The default button is a zero-based index in bits 8 and up: 0x100 gives 1, which is No in a
  // Yes/No box. An index past the last button falls back to the first.
  size_t defaultIndex = (style & MB_DEFMASK) >> 8;
  box->setDefaultButton(buttons[defaultIndex < buttons.size() ? defaultIndex : 0]);
  int escape = EscapeAnswer(style);
  // Both lists have the same order, so a position in one serves for the other. The search cannot
  // fail, because EscapeAnswer picks from the same answers.
  box->setEscapeButton(buttons[std::find(answers.begin(), answers.end(), escape) - answers.begin()]);
  FitCaption(*box);
  return box;
}

int QtHost::MessageBox(const std::string& text, const std::string& caption, unsigned style) {
  std::vector<QPushButton*> buttons;
  std::unique_ptr<QMessageBox> box = MakeMessageBox(mainWindow_, text, caption, style, buttons);
  box->exec();
  const std::vector<int> answers = ButtonsOf(style);
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (box->clickedButton() == buttons[i]) return answers[i];
  }
  // Reached when the box ended without any of its buttons counting as clicked.
  return EscapeAnswer(style);
}

void QtHost::MessageBeep(unsigned) { QApplication::beep(); }

// The kind reaches only a sink; standard error gets the bare line.
void QtHost::PostMessageLine(const std::string& text, int kind) {
  const std::string line = ShownLine(text);
  if (sink_) {
    sink_(line, kind);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

FileDialogResult QtHost::RunFileDialog(const FileDialogRequest& request, bool save) {
  QFileDialog dialog(mainWindow_, ToQString(request.title));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  if (save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt's option has the opposite sense, hence the negation.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  }
  if (!request.initialFolder.empty()) dialog.setDirectory(PathToQString(request.initialFolder));
  QStringList filters = ToQtFilters(request.filters);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // Filter indexes count from 1, as on Windows: with three filters, 0 selects the first and 5
    // the third.
    int index = std::clamp(request.filterIndex, 1, static_cast<int>(filters.size()));
    dialog.selectNameFilter(filters[index - 1]);
  }
  if (!request.defaultExtension.empty()) dialog.setDefaultSuffix(ToQString(request.defaultExtension));
  if (!request.initialName.empty()) dialog.selectFile(PathToQString(request.initialName));
  FitFileDialogColumns(dialog);

  FileDialogResult result;
  // Set before the dialog runs, so a cancelled dialog returns no paths and the index as requested.
  result.filterIndex = request.filterIndex;
  if (dialog.exec() != QDialog::Accepted) return result;
  for (const QString& path : dialog.selectedFiles()) result.paths.push_back(PathFromQString(path));
  // Without filters the search gives -1 and the requested index stays. Of two filters with
  // identical text, the first is reported.
  qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
  if (chosen >= 0) result.filterIndex = static_cast<int>(chosen) + 1;
  return result;
}

FileDialogResult QtHost::OpenFileDialog(const FileDialogRequest& request) {
  return RunFileDialog(request, false);
}

FileDialogResult QtHost::SaveFileDialog(const FileDialogRequest& request) {
  return RunFileDialog(request, true);
}

// Cancelling gives an empty string.
std::string QtHost::FolderDialog(const std::string& title, const std::string& initialFolder) {
  QFileDialog dialog(mainWindow_, ToQString(title));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setFileMode(QFileDialog::Directory);
  if (!initialFolder.empty()) dialog.setDirectory(PathToQString(initialFolder));
  FitFileDialogColumns(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return PathFromQString(dialog.selectedFiles().front());
}

// Cancelling gives nullopt, which keeps it distinct from black, whose value is 0.
std::optional<uint32_t> QtHost::ColourDialog(uint32_t initial) {
  QColorDialog dialog(ToQColor(initial), mainWindow_);
  dialog.setOption(QColorDialog::DontUseNativeDialog, true);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return FromQColor(dialog.selectedColor());
}

// Qt keeps the custom colours for the whole application, not per dialog, so they are loaded before
// the dialog is built. They are read back even after a cancel, so custom colours changed in the
// dialog are kept.
std::optional<uint32_t> QtHost::ColourDialogWithCustom(uint32_t initial, uint32_t (&custom)[16]) {
  for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, ToQColor(custom[i]));
  const std::optional<uint32_t> picked = ColourDialog(initial);
  for (int i = 0; i < 16; ++i) custom[i] = FromQColor(QColorDialog::customColor(i));
  return picked;
}

Size QtHost::TextExtent(const Font& font, const std::string& text) { return MeasureText(font, text); }

std::unique_ptr<ProgressWindow> QtHost::CreateProgressWindow() {
  return std::make_unique<QtProgressWindow>(mainWindow_);
}

void QtHost::RepaintNow() {
  // Only painting: no event is dispatched, so no user command or timer can run in between.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    // update() would only queue the painting until the event loop runs again, too late for a
    // caller in the middle of long work.
    if (widget->isVisible()) widget->repaint();
  }
}

void QtHost::ActivateMainWindow() {
  if (!mainWindow_) return;
  // The main widget may sit inside another, and only a top-level window can be restored, raised or
  // activated.
  QWidget* window = mainWindow_->window();
  if (window->isMinimized()) window->showNormal();
  window->raise();
  window->activateWindow();
}

// The qualified name is essential: unqualified, the call would find this method again and recurse
// without end. ComputerName and OpenDocument below need it too.
void QtHost::BeginReopeningWindows() { platform::qt::BeginReopeningWindows(); }
void QtHost::EndReopeningWindows() { platform::qt::EndReopeningWindows(); }

// Qt stacks override cursors, so calls may nest: after two begins and one end, the count is 1 and
// the wait cursor still shows.
void QtHost::BeginWaitCursor() {
  if (!qGuiApp) return;
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  ++waitCursorsSet_;
}

void QtHost::EndWaitCursor() {
  // An end without a matching begin does nothing; otherwise it would pop a cursor that other code
  // had set.
  if (waitCursorsSet_ == 0 || !qGuiApp) return;
  QGuiApplication::restoreOverrideCursor();
  --waitCursorsSet_;
}

// Gives the frame, title bar included, in screen coordinates; without a main window, the primary
// screen, and without a screen, an empty rectangle.
Rect QtHost::MainWindowRect() const {
  if (mainWindow_) return FromQRect(mainWindow_->window()->frameGeometry());
  if (QScreen* screen = QGuiApplication::primaryScreen()) return FromQRect(screen->geometry());
  return Rect{};
}

void QtHost::CopyPictureToClipboard(const Canvas& picture) { SetClipboardImage(CanvasImage(picture)); }

bool QtHost::SavePictureFile(const Canvas& picture, const std::string& path, PictureFormat format,
                             std::string& error) {
  // The starting value also serves a format that matches no case.
  const char* name = "JPEG";
  switch (format) {
    case PictureFormat::Jpeg: name = "JPEG"; break;
    case PictureFormat::Bmp: name = "BMP"; break;
    case PictureFormat::Tiff: name = "TIFF"; break;
    case PictureFormat::Gif: name = "GIF"; break;
  }
  return SaveImageAs(CanvasImage(picture), path, name, error);
}

void QtHost::PlaySoundAndWait(std::span<const uint8_t> wave) { PlayWaveBytesAndWait(wave); }

std::unique_ptr<PrinterDevice> QtHost::ChoosePrinter() { return ChoosePrinterDevice(mainWindow_); }

std::string QtHost::ComputerName() { return platform::qt::ComputerName(); }

bool QtHost::OpenWebAddress(const std::string& address) { return platform::qt::OpenUrl(address); }

bool QtHost::OpenDocument(const std::string& path) { return platform::qt::OpenDocument(path); }

}  // namespace platform::qt
