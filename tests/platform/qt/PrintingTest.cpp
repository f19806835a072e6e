/*
 * Prints a picture to a PDF file, cancels the print dialog and reads the computer's name. The PDF
 * stands in for paper, so neither a printer nor a user is needed.
 */
#include "platform/qt/Printing.h"

#include <gtest/gtest.h>

#include <QPrintDialog>
#include <QPrinter>
#include <QtWidgets>

#include "ModalTestSupport.h"

namespace platform::qt {
namespace {

TEST(Printing, APictureGoesOnOnePageOfAPdf) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QImage picture(280, 188, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(folder.filePath("page.pdf"));
  printer.setDocName("Print Graph Record");
  std::string error;
  // The document is finished when this returns, so the file can be read while the printer object
  // is still alive.
  ASSERT_TRUE(PrintImageOn(printer, picture, error)) << error;
  QFile pdf(folder.filePath("page.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.read(4) == "%PDF");

  // An empty picture is refused with a reason.
  EXPECT_FALSE(PrintImageOn(printer, QImage(), error));
  EXPECT_NE(error, "");
}

TEST(Printing, CancellingThePrintDialogPrintsNothing) {
  QImage picture(10, 10, QImage::Format_RGB32);
  picture.fill(Qt::white);
  // Set up before PrintImage, because that call blocks in the dialog's own event loop, where the
  // timer rejects it.
  vantorel_test::WhenModal<QPrintDialog>([](QPrintDialog* dialog) { dialog->reject(); });
  std::string error;
  EXPECT_EQ(PrintImage(nullptr, picture, "Print Graph Record", true, error), PrintResult::Cancelled);
  // Cancelling is a result of its own, not an error, so no message is set.
  EXPECT_EQ(error, "");
}

TEST(Printing, ComputerNameIsThisHost) {
  std::string name = ComputerName();
  EXPECT_FALSE(name.empty());
  EXPECT_EQ(QString::fromStdString(name), QSysInfo::machineHostName());
}

}  // namespace
}  // namespace platform::qt
