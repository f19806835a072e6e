// The main window's record controls: the ">" and "<" buttons, and Enter in the record box.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "app/ui/CVantorelDlg.h"
#include "load/LoadSpectrumFile.h"
#include "platform/Files.h"
#include "platform/ScratchFolder.h"
#include "support/LoadByPath.h"

namespace {

// Three records of 64 channels, record r holding counts r, with times and a calibration so that
// the load asks nothing.
std::string ThreeRecordFile(const platform::testing::ScratchFolder& folder) {
  std::string content;
  for (int r = 1; r <= 3; ++r) {
    content += "$SPEC_ID:\nrecord " + std::to_string(r) +
               "\n$DATE_MEA:\n03/26/2018 00:00:00\n$MEAS_TIM:\n10 10\n$ENER_FIT:\n0 3\n$DATA:\n0 63\n";
    // Writes one count for each channel of the 0 to 63 range declared under $DATA, 64 lines in
    // all.
    for (int c = 0; c < 64; ++c) content += std::to_string(r) + "\n";
    content += "$ENDRECORD:\n";
  }
  const std::string path = folder / "three.spe";
  EXPECT_TRUE(platform::WriteWholeFile(path, content));
  return path;
}

// sendEvent runs the handlers before it returns and does not take ownership, so the event can live
// on the stack and callers can check the result at once.
void PressEnter(QWidget* widget) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
}

}  // namespace

TEST(CVantorelDlgRecords, TheButtonsStepAndEnterTakesATypedNumber) {
  platform::testing::ScratchFolder folder;
  CVantorelDlg dlg;
  dlg.show();
  LoadFileByPath(ThreeRecordFile(folder));
  ASSERT_EQ(dlg.ControlText(1007), "1  of  3");

  auto* next = qobject_cast<QPushButton*>(dlg.Control(1003));
  auto* previous = qobject_cast<QPushButton*>(dlg.Control(1006));
  ASSERT_NE(next, nullptr);
  ASSERT_NE(previous, nullptr);
  next->click();
  EXPECT_EQ(dlg.ControlText(1007), "2  of  3");
  // The count equals the record number, so 2.0 shows that the spectrum itself changed, not only
  // the label.
  EXPECT_EQ(g_PrimaryCounts[1], 2.0);
  previous->click();
  // From record 2 the first click goes to 1 and the second wraps round to 3, the last record.
  previous->click();
  EXPECT_EQ(dlg.ControlText(1007), "3  of  3");

  auto* box = qobject_cast<QLineEdit*>(dlg.Control(1007));
  ASSERT_NE(box, nullptr);
  // A bare number replaces the whole "3  of  3" text; after Enter the box must show the full form
  // again.
  box->setText("1");
  PressEnter(box);
  EXPECT_EQ(dlg.ControlText(1007), "1  of  3");
  EXPECT_EQ(g_CurrentRecord, 1);
  EXPECT_EQ(g_PrimaryCounts[1], 1.0);
  EXPECT_TRUE(dlg.isVisible()) << "Enter never closes the window";
}
