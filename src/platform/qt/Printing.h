// Printing a picture on one page through Qt's print dialog.
#pragma once

#include <string>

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

// The name of this computer, for printed footers; empty when it cannot be found.
std::string ComputerName();

}  // namespace platform::qt
