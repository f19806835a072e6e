/*
 * Sends a fresh description dialog through each of its four exits, by button click or by a key
 * sent to the edit box, and compares the accepted flag and the text it reports with a table of
 * expected results.
 */
#include "writers/ui/CDescriptionDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

// sendEvent delivers before it returns, so the event can live on the stack and the result can be
// read at once. A key the edit box ignores goes on to its parent, the dialog.
void PressKey(QWidget* target, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
}

// Each way out of the dialog: CONTINUE and Enter accept, CANCEL takes the text without accepting,
// Escape takes neither.
TEST(DescriptionDialog, OnlyContinueAndEnterAccept) {
  struct Case {
    const char* what;
    void (*finish)(CDescriptionDlg&);
    bool accepted;
    const char* description;
  } cases[] = {
      {"CONTINUE", [](CDescriptionDlg& d) { d.ContinueButton()->click(); }, true, "typed"},
      {"Enter", [](CDescriptionDlg& d) { PressKey(d.Edit(), Qt::Key_Return); }, true, "typed"},
      {"CANCEL", [](CDescriptionDlg& d) { d.CancelButton()->click(); }, false, "typed"},
      {"Escape", [](CDescriptionDlg& d) { PressKey(d.Edit(), Qt::Key_Escape); }, false, "record text"},
  };
  for (const Case& c : cases) {
    CDescriptionDlg dialog("record text");
    EXPECT_EQ(dialog.windowTitle(), "Library File Description");
    EXPECT_EQ(dialog.Edit()->text(), "record text") << c.what;
    EXPECT_EQ(dialog.Edit()->objectName(), "1010");
    EXPECT_EQ(dialog.ContinueButton()->text(), "CONTINUE");
    EXPECT_EQ(dialog.CancelButton()->text(), "CANCEL");
    dialog.show();
    // Differs from the starting text, so a kept edit can be told from a dropped one.
    dialog.Edit()->setText("typed");
    c.finish(dialog);
    EXPECT_FALSE(dialog.isVisible()) << c.what;
    EXPECT_EQ(dialog.Accepted(), c.accepted) << c.what;
    EXPECT_EQ(dialog.Description(), c.description) << c.what;
  }
}

}  // namespace
