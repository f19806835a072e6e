// Printing a picture on one page through Qt's print dialog.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/HostServices.h"

class QImage;
class QPrinter;
class QWidget;

namespace platform::qt {

enum class PrintResult { Printed, Cancelled, Failed };

// Asks for a printer with the print dialog (owned by `parent`) when `showDialog` is set, else
// uses the default printer, and prints the picture under the document name `docName`.
// Failed sets `error`.
PrintResult PrintImage(QWidget* parent, const QImage& image, const std::string& docName, bool showDialog,
                       std::string& error);

// Prints the picture on one page of a printer that is set up already: scaled to fill the
// printable width or height, whichever it reaches first, proportions kept, from the top-left
// corner of the printable area.
bool PrintImageOn(QPrinter& printer, const QImage& image, std::string& error);

// The print dialog (owned by `parent`; one copy, no selection, no page numbers, no print to file)
// and the printer it returns as a PrinterDevice; nullptr when cancelled.  With a printer source
// installed, its printer is used without a dialog (tests print to PDF files that way).
std::unique_ptr<PrinterDevice> ChoosePrinterDevice(QWidget* parent);
// A printer on which `printer` already set up is used as a PrinterDevice.
std::unique_ptr<PrinterDevice> PrinterDeviceOn(std::unique_ptr<QPrinter> printer);
// Installs a printer source for ChoosePrinterDevice (empty: the dialog again); returns the previous.
using PrinterSource = std::function<std::unique_ptr<QPrinter>()>;
PrinterSource SetPrinterSource(PrinterSource source);

// The name of this computer, for printed footers; empty when it cannot be found.
std::string ComputerName();

}  // namespace platform::qt
