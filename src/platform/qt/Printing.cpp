#include "platform/qt/Printing.h"

#include <unistd.h>

#include <QPrintDialog>
#include <QPrinter>
#include <climits>

#include "platform/qt/QtConvert.h"

namespace platform::qt {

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
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

}  // namespace platform::qt
