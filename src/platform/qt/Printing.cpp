/*
 * Puts drawing onto a QPrinter in two ways. PrintImageOn paints one scaled image as a complete
 * document, with PrintImage setting up a printer for it first. The other way hands the printer to
 * a PrinterDevice, which callers drive themselves: drawing calls have an effect only between a
 * successful StartDocument and EndDocument, because they check that the shared painter is active.
 * ChoosePrinterDevice takes its printer from the process-wide source if one is installed,
 * otherwise from the dialog; PrintImage does not consult that source.
 */
#include "platform/qt/Printing.h"

#include <unistd.h>

#include <QPrintDialog>
#include <QPrinter>
#include <climits>
#include <cmath>

#include "platform/Canvas.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtConvert.h"

namespace platform::qt {

namespace {

// Holds the one installed source, created empty on first use; an empty function means that the
// dialog is shown.
PrinterSource& Source() {
  static PrinterSource source;
  return source;
}

// A printer in the GDI model: the painter's origin is the top-left corner of the printable area
// and its unit the printer's device pixel.
class QtPrinterDevice : public PrinterDevice {
 public:
  explicit QtPrinterDevice(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {
    // Read once, so the printer's paper, margins and resolution must be settled before the device
    // is made.
    page_ = printer_->pageLayout().paintRectPixels(printer_->resolution());
  }
  ~QtPrinterDevice() override {
    if (painter_.isActive()) painter_.end();
  }
  int DpiX() const override { return printer_->logicalDpiX(); }
  int DpiY() const override { return printer_->logicalDpiY(); }
  int PageWidth() const override { return page_.width(); }
  int PageHeight() const override { return page_.height(); }
  int LineHeight() const override { return Metrics().height(); }
  // A font may report negative leading, which counts here as none.
  int ExternalLeading() const override { return std::max(0, Metrics().leading()); }
  bool StartDocument(const std::string& name) override {
    // The name has to be set before begin, which starts the print job.
    printer_->setDocName(ToQString(name));
    return painter_.begin(printer_.get());
  }
  // The painter opened the first page with the document.
  bool StartPage() override { return painter_.isActive(); }
  // Returns the y just below the text, so that a caller can stack blocks; the height of the box is
  // ignored, and a long text runs past its bottom.
  int DrawWrappedText(const Rect& box, const std::string& text) override {
    if (!painter_.isActive()) return box.top;
    // Words wrap at the box's width; a tab advances to the next stop of eight average characters.
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WordWrap);
    // (Qt counts tab stops in pixels of a 96 dots-per-inch screen.)
    const double toLogical = 96.0 / std::max(1, printer_->logicalDpiX());
    // With an average character of 50 device pixels at 600 dots per inch, the stop is 8 * 50 * 96
    // / 600 = 64.
    option.setTabStopDistance(8.0 * Metrics().averageCharWidth() * toLogical);
    const qreal width = std::max(1, box.Width());
    const QString qtext = ToQString(text);
    const QRectF used = painter_.boundingRect(QRectF(box.left, box.top, width, 1e7), qtext, option);
    // Rounded up so that a fractional last row is counted: 120.2 becomes 121.
    const int height = static_cast<int>(std::ceil(used.height()));
    painter_.setPen(Qt::black);
    painter_.drawText(QRectF(box.left, box.top, width, height), qtext, option);
    return box.top + height;
  }
  void TextOut(int x, int y, const std::string& text) override {
    if (!painter_.isActive()) return;
    painter_.setPen(Qt::black);
    // No wrap flag is given, and twice the page width leaves room up to the right edge of the page
    // for a text starting anywhere on it.
    painter_.drawText(QRect(x, y, page_.width() * 2, Metrics().height()), Qt::AlignLeft | Qt::AlignTop,
                      ToQString(text));
  }
  void FrameRect(const Rect& r) override {
    if (!painter_.isActive()) return;
    painter_.setPen(QPen(Qt::black, 0));
    painter_.setBrush(Qt::NoBrush);
    // Right and bottom are exclusive: left 10 and right 20 put the outline's sides at 10 and 19.
    painter_.drawRect(r.left, r.top, r.Width() - 1, r.Height() - 1);
  }
  void DrawPicture(const Rect& target, const Canvas& picture) override {
    if (!painter_.isActive()) return;
    // Enlarged picture pixels stay hard-edged blocks instead of being blended.
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter_.drawImage(ToQRect(target), CanvasImage(picture));
  }
  bool EndPage() override { return painter_.isActive(); }
  bool EndDocument() override { return painter_.isActive() && painter_.end(); }

 private:
  // Before the document starts the painter has no device, so the application font is measured for
  // the printer; layout can then be worked out in advance.
  QFontMetrics Metrics() const {
    return painter_.isActive() ? painter_.fontMetrics() : QFontMetrics(QGuiApplication::font(), printer_.get());
  }

  // Declared before the painter, so it is destroyed after it; the painter must not outlive the
  // device it paints on.
  std::unique_ptr<QPrinter> printer_;
  QPainter painter_;
  QRect page_;
};

}  // namespace

std::unique_ptr<PrinterDevice> PrinterDeviceOn(std::unique_ptr<QPrinter> printer) {
  if (!printer) return nullptr;
  return std::make_unique<QtPrinterDevice>(std::move(printer));
}

PrinterSource SetPrinterSource(PrinterSource source) { return std::exchange(Source(), std::move(source)); }

std::unique_ptr<PrinterDevice> ChoosePrinterDevice(QWidget* parent) {
  // A source that returns null gives nullptr, the same result as a cancelled dialog.
  if (Source()) return PrinterDeviceOn(Source()());
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setCopyCount(1);
  QPrintDialog dialog(printer.get(), parent);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
  dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, false);
  if (dialog.exec() != QDialog::Accepted) return nullptr;
  return PrinterDeviceOn(std::move(printer));
}

PrintResult PrintImage(QWidget* parent, const QImage& image, const std::string& docName, bool showDialog,
                       std::string& error) {
  error.clear();
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(ToQString(docName));
  if (showDialog) {
    QPrintDialog dialog(&printer, parent);
    // One page: nothing to select and no range to choose.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    // Cancelling leaves the error text empty.
    if (dialog.exec() != QDialog::Accepted) return PrintResult::Cancelled;
  }
  return PrintImageOn(printer, image, error) ? PrintResult::Printed : PrintResult::Failed;
}

bool PrintImageOn(QPrinter& printer, const QImage& image, std::string& error) {
  error.clear();
  if (image.isNull()) {
    error = "There is no picture to print.";
    return false;
  }
  QPainter painter;
  if (!painter.begin(&printer)) {
    error = "The printer failed to start the document.";
    return false;
  }
  QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  // An 800 x 600 picture on a 4800 x 6800 area is enlarged by 6, the smaller of 6 and 11.3, to
  // 4800 x 3600.
  QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
  // The painter's origin is already the top-left corner of the printable area.
  painter.drawImage(QRect(QPoint(0, 0), size), image);
  if (!painter.end()) {
    error = "The printer failed to finish the document.";
    return false;
  }
  return true;
}

std::string ComputerName() {
  char name[HOST_NAME_MAX + 1] = {};
  // The last byte is withheld from the call and stays zero, so the name is terminated even if it
  // was cut short.
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

}  // namespace platform::qt
