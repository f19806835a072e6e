// The marker-line calculator's window: where it opens, what a typed angle outside 0 .. 180 and a
// typed energy outside the spectrum do, and that Close leaves nothing for the plot to draw into.
#include "nuclides/ui/CMarkerLinesDlg.h"

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <functional>
#include <utility>
#include <vector>

#include "app/Undo.h"
#include "nuclides/NuclidesUpcalls.h"
#include "platform/Clock.h"

#include "plot/MarkerCalculatorView.h"
#include "plot/PlotUpcalls.h"
#include "stores/AppStores.h"
#include "stores/IdentStores.h"
#include "stores/PlotStores.h"
#include "stores/Stores.h"
#include "support/ScriptedHostGuard.h"

namespace {

// Each test works on the global stores, so they are reset on both sides of it. The undo observer
// appends every reported action to steps_, which lets a test check how many steps were recorded as
// well as which.
class MarkerLinesDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    main_.setGeometry(40, 30, 300, 200);
    // The lambda holds this, so TearDown has to put the previous observer back before the fixture
    // is destroyed.
    previous_ = SetUndoStepObserver([this](int action) { steps_.push_back(action); });
  }
  void TearDown() override {
    // The Ctrl+M test installs a lambda that refers to one of its locals; that local is gone by
    // now, so the entry must not outlive the test.
    NuclidesUpcallTable().switchOffMarkerLine = nullptr;
    SetUndoStepObserver(previous_);
    ResetAllStores();
  }
  std::vector<int> steps_;
  UndoStepObserver previous_;
  ScriptedHostGuard host_;
  QWidget main_;
};

TEST_F(MarkerLinesDlgTest, OpensBesideTheMainWindowOnTheScreen) {
  const QRect frame = main_.frameGeometry();
  CMarkerLinesDlg dlg(&main_);
  const int screenWidth = main_.screen()->geometry().width();
  // QRect::right() is the last column inside the frame, hence the + 1: without decorations, x 40
  // and width 300 give right() 339, and the window opens at 340. On a narrow screen the second
  // term wins.
  EXPECT_EQ(dlg.x(), std::min(frame.right() + 1, screenWidth - dlg.sizeHint().width()));
  EXPECT_EQ(dlg.y(), frame.top());

  main_.move(screenWidth - 100, 30);  // no room on the right: kept on the screen
  CMarkerLinesDlg clamped(&main_);
  // Its whole width, not only what it first asked for, stays on the screen.
  EXPECT_EQ(clamped.frameGeometry().right(), screenWidth - 1);
}

TEST_F(MarkerLinesDlgTest, TypedValuesOutsideTheirRangesAreRefused) {
  g_ScatterAngle = 180;
  CMarkerLinesDlg dlg(&main_);
  // The leading blank is part of the stored text, and the last check compares with it exactly, so
  // the old text itself must come back and not a newly formatted number.
  dlg.SetFieldText(kCalculatorMarkerEnergyEdit, " 662.0");
  dlg.Refresh();
  // setText does not act as finished typing, so both bad values are still waiting in their fields
  // when OnOK reads them. Together they raise one message box, not two.
  dlg.AngleBox()->setText(QStringLiteral("200"));
  dlg.Field(kCalculatorMarkerEnergyEdit)->setText(QStringLiteral("20000"));
  dlg.OnOK();
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "Marker Line Calculator");
  EXPECT_EQ(g_ScatterAngle, 180) << "the angle kept";
  EXPECT_EQ(dlg.AngleBox()->text().toStdString(), "180");
  EXPECT_EQ(dlg.Field(kCalculatorMarkerEnergyEdit)->text().toStdString(), " 662.0") << "the energy put back";
}

TEST_F(MarkerLinesDlgTest, CloseLeavesNothingToDrawInto) {
  // Made with new because closing the window also deletes it; a dialog on the stack would be
  // destroyed twice.
  auto* dlg = new CMarkerLinesDlg(&main_);
  EXPECT_EQ(PlotInput().markerCalculator, dlg) << "made, the window is the one the draws fill";
  g_MarkerWindowOpen = 1;
  dlg->OnCancel();
  EXPECT_EQ(PlotInput().markerCalculator, nullptr);
  EXPECT_EQ(g_MarkerWindowOpen, 0);
  // A deferred delete normally waits for the event loop, which does not run here, so it is
  // delivered by hand.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the window is gone too

  // Deleted outright (the marker line switched off, an undo step), it lets go of its handle too;
  // an older window going later leaves a newer one's handle alone.
  auto* older = new CMarkerLinesDlg(&main_);
  auto* newer = new CMarkerLinesDlg(&main_);
  // The handle already names the newer window, so the older one's destructor may clear it only if
  // it still points to itself.
  delete older;
  EXPECT_EQ(PlotInput().markerCalculator, newer);
  delete newer;
  EXPECT_EQ(PlotInput().markerCalculator, nullptr);
}

TEST_F(MarkerLinesDlgTest, CloseEscAndTheTitleBarEachRecordOneUndoStepAndForgetTheWindow) {
  const std::pair<const char*, std::function<void(CMarkerLinesDlg*)>> ways[] = {
      {"Close", [](CMarkerLinesDlg* d) { d->findChild<QPushButton*>(QStringLiteral("2"))->click(); }},
      {"Esc",
       [](CMarkerLinesDlg* d) {
         // The key goes to the energy field and not to the dialog, as it would arrive while the
         // analyst is typing there.
         QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(d->Field(kCalculatorMarkerEnergyEdit), &esc);
       }},
      {"title bar", [](CMarkerLinesDlg* d) { d->close(); }},
  };
  for (const auto& [name, cancel] : ways) {
    auto* dlg = new CMarkerLinesDlg(&main_);
    g_MarkerWindowOpen = 1;
    g_MarkerLineOn = 1;
    // Steps left from the previous way would otherwise count against this one.
    steps_.clear();
    cancel(dlg);
    // Comparing the whole vector also catches a way that passes through two closing paths and
    // records the step twice.
    EXPECT_EQ(steps_, std::vector<int>{kUndoMarkerLine}) << name;
    EXPECT_EQ(PlotInput().markerCalculator, nullptr) << name;
    EXPECT_EQ(g_MarkerWindowOpen, 0) << name;
    EXPECT_EQ(g_MarkerLineOn, 1) << name << ": the marker line stays on";
    // dlg may still be read here because its deletion is only posted; the next line carries it
    // out, so no check on dlg can follow it.
    EXPECT_FALSE(dlg->isVisible()) << name;
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(MarkerLinesDlgTest, CtrlMSwitchesTheMarkerLineOffOnceItsNoticeIsDone) {
  int switchedOff = 0;
  NuclidesUpcallTable().switchOffMarkerLine = [&switchedOff] { ++switchedOff; };
  CMarkerLinesDlg dlg(&main_);
  auto* hotKey = dlg.findChild<QShortcut*>();
  ASSERT_NE(hotKey, nullptr);
  EXPECT_EQ(hotKey->key(), QKeySequence(Qt::CTRL | Qt::Key_M));
  EXPECT_EQ(hotKey->context(), Qt::WindowShortcut);
  // Emitting the signal directly spares the test from needing an active window with the focus.
  emit hotKey->activated();
  EXPECT_EQ(switchedOff, 0) << "the switch destroys the window: not while the shortcut's notice runs";
  // The switch was queued during the notice and runs in this pass of the event loop.
  QCoreApplication::processEvents();
  EXPECT_EQ(switchedOff, 1);
}

TEST_F(MarkerLinesDlgTest, ACheckBoxRecordsItsOwnUndoStep) {
  CMarkerLinesDlg dlg(&main_);
  // The window's controls carry their numeric id as object name, so the id finds the box.
  QCheckBox* compton = dlg.findChild<QCheckBox*>(QString::number(kCalculatorComptonEdgeBox));
  ASSERT_NE(compton, nullptr);
  compton->click();
  EXPECT_EQ(g_ShowComptonEdgeLine, 1);
  EXPECT_EQ(steps_, std::vector<int>{kUndoMarkerLine}) << "undo takes back the tick, not the step before it";
}

// A box ticked after an angle was typed without Enter takes the angle in, as Enter would, after
// its undo step (which keeps the angle before).
TEST_F(MarkerLinesDlgTest, ACheckBoxTakesTheTypedAngleFirst) {
  g_ScatterAngle = 180;
  CMarkerLinesDlg dlg(&main_);
  dlg.AngleBox()->setText(QStringLiteral("90"));
  std::vector<double> anglesAtUndo;
  // This replaces the fixture's recorder to sample the angle at the moment of the step: 180 means
  // the step came first, 90 would mean that undo had lost the old angle. It refers to a local, so
  // it is taken out again before the test ends.
  SetUndoStepObserver([&](int) { anglesAtUndo.push_back(g_ScatterAngle); });
  dlg.findChild<QCheckBox*>(QString::number(kCalculatorComptonEdgeBox))->click();
  SetUndoStepObserver(previous_);
  EXPECT_EQ(g_ShowComptonEdgeLine, 1);
  EXPECT_EQ(g_ScatterAngle, 90) << "the typed angle was lost";
  EXPECT_EQ(anglesAtUndo, std::vector<double>{180});
  EXPECT_EQ(dlg.AngleBox()->text().toStdString(), "90");
}

TEST_F(MarkerLinesDlgTest, TheWindowsTextsGroupBoxAndAngleControl) {
  CMarkerLinesDlg dlg(&main_);
  QStringList labels;
  for (const QLabel* label : dlg.findChildren<QLabel*>())
    if (label->text() != QStringLiteral("<----")) labels << label->text();
  const QStringList expected = {
      QStringLiteral("<----  Marker Line Energy (E, keV)"),
      QStringLiteral("Scattering \nEnergy (keV)"),
      QStringLiteral("Angle (deg)"),
      QStringLiteral("<----  Compton Edge (keV)"),
      QStringLiteral("(E - 511 keV)\nEnergy after Single Escape"),
      QStringLiteral("(E - 1022 keV) \nEnergy after Double Escape"),
      QStringLiteral("(E +  511 keV) \nEnergy before Single Escape "),
      QStringLiteral("(E + 1022 keV) \nEnergy before Double Escape "),
      QStringLiteral("(E * 2)   Random Sum Peak "),
  };
  // findChildren returns the labels in child order, so this fixes their order as well as their
  // texts, blanks and line breaks included.
  EXPECT_EQ(labels, expected);
  const QGroupBox* group = dlg.findChild<QGroupBox*>();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->title(), QStringLiteral("Check Box to Display Line"));

  // The up arrow raises the angle one degree at a slow click, the down arrow lowers it.
  auto* upDown = dlg.findChild<QAbstractSpinBox*>(QStringLiteral("1216"));
  ASSERT_NE(upDown, nullptr);
  g_ScatterAngle = 90;
  // Dating the last step five seconds back makes the next one count as slow. It is repeated before
  // stepDown, which would otherwise follow stepUp at once and could move by more than one degree.
  g_LastAngleSpinMs = platform::NowMs() - 5000;
  upDown->stepUp();
  EXPECT_DOUBLE_EQ(g_ScatterAngle, 91);
  EXPECT_EQ(dlg.AngleBox()->text().toStdString(), "91");
  g_LastAngleSpinMs = platform::NowMs() - 5000;
  upDown->stepDown();
  EXPECT_DOUBLE_EQ(g_ScatterAngle, 90);
  EXPECT_EQ(dlg.findChildren<QPushButton*>().size(), 1) << "Close is the only button";
}

}  // namespace
