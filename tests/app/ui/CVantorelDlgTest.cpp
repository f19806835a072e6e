#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/MainState.h"
#include "app/AppUpcalls.h"
#include "app/PromptDialogs.h"
#include "app/Settings.h"
#include "app/ShellHelpers.h"
#include "app/StartupConfig.h"
#include "app/ui/CAboutDlg.h"
#include "nuclides/ui/CMainTab1Dlg.h"
#include "nuclides/ui/CMainTab2Dlg.h"
#include "nuclides/ui/CMainTab3Dlg.h"
#include "nuclides/ui/MessagePaneWidget.h"
#include "app/ui/CVantorelDlg.h"
#include "app/ui/CWarning1Dlg.h"
#include "app/ui/MainTabPage.h"
#include "platform/HostServices.h"
#include "platform/qt/ModalTestSupport.h"
#include "platform/qt/QtConvert.h"
#include "stores/AppStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "plot/PlotStore.h"
#include "shell/ShellUpcalls.h"

TEST(CVantorelDlg, InstallsItsHostAndShowsMessagesInThePane) {
  CVantorelDlg dlg;
  const nuclides::MessagePane& pane = dlg.MessagesPane()->Pane();
  EXPECT_EQ(pane.Count(), 1);
  EXPECT_EQ(pane.Line(0), "Welcome to Vantorel");
  PostMessageLine("INFO> File loaded.");
  PostMessageLine("INFO> File loaded.");  // a repeat is dropped
  PostMessageLine("Neutrons", 2);           // the kind goes through the host
  ASSERT_EQ(pane.Count(), 3);
  EXPECT_EQ(pane.Line(1), "INFO> File loaded.");
  EXPECT_EQ(pane.KindOf(2), 2);
}

TEST(CVantorelDlg, TitleKeepsItsTextCentredAcrossResizes) {
  CVantorelDlg dlg;
  dlg.show();  // a hidden window gets its resize events only when shown
  dlg.resize(800, 600);
  UpdateWindowTitle("sample.spe");
  const QString narrow = dlg.windowTitle();
  EXPECT_TRUE(narrow.startsWith("  Vantorel  4.81    "));
  EXPECT_TRUE(narrow.endsWith("sample.spe"));
  dlg.resize(1200, 600);  // the resize composes the title again with the remembered text
  const QString wide = dlg.windowTitle();
  EXPECT_TRUE(wide.endsWith("sample.spe"));
  EXPECT_GT(wide.size(), narrow.size());
  EXPECT_EQ(dlg.Title().CurrentText(), "sample.spe");
}

TEST(CVantorelDlg, ShowingAtTheBuiltSizeKeepsThePlotAndAResizeRedrawsIt) {
  CVantorelDlg dlg;
  const qint64 built = dlg.SurfaceImage().cacheKey();
  const QSize size = dlg.SurfaceImage().size();
  ASSERT_EQ(dlg.ClientArea()->size(), size);
  dlg.show();  // the first show delivers a resize at the size the plot was drawn for
  QCoreApplication::processEvents();
  EXPECT_EQ(dlg.SurfaceImage().cacheKey(), built);
  dlg.resize(dlg.width() + 40, dlg.height() + 30);
  QCoreApplication::processEvents();
  EXPECT_NE(dlg.SurfaceImage().cacheKey(), built);
  EXPECT_EQ(dlg.SurfaceImage().size(), size + QSize(40, 30));
}

TEST(CVantorelDlg, RemovesItsHostWhenClosed) {
  {
    CVantorelDlg dlg;
    EXPECT_NE(dynamic_cast<CVantorelDlg*>(&dlg), nullptr);
  }
  // Logic that asks a question after the window is gone must not reach a deleted host.
  EXPECT_EQ(platform::Host().MessageBox("q", "c", platform::MB_YESNO), platform::IDYES);
}

// The slots the main window fills when it is made and empties when it goes (a slot left filled
// would reach a deleted window); the Marker Line Calculator's maker is the ui's from start-up.
TEST(CVantorelDlg, FillsItsWindowSlotsAndEmptiesThemWhenClosed) {
  std::vector<std::string> unfilled, leftFilled;
  const auto visitWindowSlots = [](auto&& visit) {
    AppUpcallTable().ForEachSlot(visit);
    ShellUpcallTable().ForEachSlot(visit);
  };
  const auto windowOwns = [](const std::string& name, UpcallOwner owner) {
    return owner == UpcallOwner::kWindow && name != "MakeMarkerWindow";
  };
  visitWindowSlots([&](const char* name, auto& slot, UpcallOwner owner) {
    if (windowOwns(name, owner)) slot = nullptr;  // as before the window is made, without recorders
  });
  {
    CVantorelDlg dlg;
    visitWindowSlots([&](const char* name, auto& slot, UpcallOwner owner) {
      if (windowOwns(name, owner) && !slot) unfilled.push_back(name);
    });
    EXPECT_NE(AppUpcallTable().hotKeyWindow, nullptr);
  }
  visitWindowSlots([&](const char* name, auto& slot, UpcallOwner owner) {
    if (windowOwns(name, owner) && slot) leftFilled.push_back(name);
  });
  EXPECT_EQ(unfilled, std::vector<std::string>{});
  EXPECT_EQ(leftFilled, std::vector<std::string>{});
  EXPECT_EQ(AppUpcallTable().hotKeyWindow, nullptr);
}

TEST(CVantorelDlg, StartUpMakesThePrivateDataFolderAndRunsTheFirstTick) {
  CVantorelDlg dlg;
  struct stat st {};
  ASSERT_EQ(stat(g_DataFolder.c_str(), &st), 0) << g_DataFolder;
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_NE(g_DataFolder.find("/VantorelData/"), std::string::npos);
  QEventLoop loop;
  QTimer::singleShot(600, &loop, &QEventLoop::quit);  // the start-up tick is due after 200 ms
  loop.exec();
  EXPECT_EQ(g_FirstTickDone, 1);
  EXPECT_EQ(g_StartupFinished, 1);
  EXPECT_EQ(g_AplotState.legendOn, g_ShowLegend);  // the saved legend setting reached the plot
}

TEST(CVantorelDlg, AStartUpSlowerThanTheStartUpTickStillPaintsBeforeTheTickRuns) {
  // Records whether the start-up tick had run when the plot first painted.
  class FirstPaint : public QObject {
   public:
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint && tickDoneAtPaint < 0) tickDoneAtPaint = g_FirstTickDone;
      return false;
    }
    int tickDoneAtPaint = -1;
  } firstPaint;
  g_FirstTickDone = 0;
  CVantorelDlg dlg;
  dlg.PlotWidget()->installEventFilter(&firstPaint);
  dlg.show();
  // The 200 ms tick is overdue before the window system's first expose is handled.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  QEventLoop loop;
  QTimer::singleShot(300, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(firstPaint.tickDoneAtPaint, 0);
  EXPECT_EQ(g_FirstTickDone, 1);
}

TEST(CVantorelDlg, AShownWindowThatNeverPaintsHoldsTheStartUpTickOnlyForAWhile) {
  // Takes every paint of the plot before the window sees it, as for a window never exposed.
  class NoPaint : public QObject {
   public:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Paint; }
  } noPaint;
  g_FirstTickDone = 0;
  CVantorelDlg dlg;
  dlg.PlotWidget()->installEventFilter(&noPaint);
  dlg.show();
  ASSERT_TRUE(dlg.isVisible());
  auto runFor = [](int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  };
  runFor(1000);  // the tick was due after 200 ms and waits for a paint
  EXPECT_EQ(g_FirstTickDone, 0);
  runFor(1600);  // two seconds after it was due it runs without one
  EXPECT_EQ(g_FirstTickDone, 1);
}

TEST(CVantorelDlg, OpensWithTheNoFileDisplay) {
  CVantorelDlg dlg;
  dlg.show();
  QTabBar* tabs = dlg.TabBar();
  ASSERT_EQ(tabs->count(), 6);
  EXPECT_EQ(tabs->tabText(0), "    Vantorel    ");
  EXPECT_EQ(tabs->tabText(1), "   Nuclide Library   ");
  EXPECT_EQ(tabs->tabText(2), "   Nuclide Search   ");
  EXPECT_EQ(tabs->tabText(3), "  Advanced Calibration  ");
  EXPECT_EQ(tabs->tabText(4), "   Identification   ");
  EXPECT_EQ(tabs->tabText(5), "   Peak Finder   ");
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(g_ActiveMainTab, 0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(OpenMainTabPages().Page(i)->isVisible(), i == 0) << i;
  EXPECT_TRUE(dlg.windowTitle().endsWith("Official Use Only"));
  EXPECT_EQ(g_MainWindowReady, 1);

  EXPECT_EQ(dlg.ControlText(1007), "0  of  0");
  EXPECT_EQ(dlg.ControlText(1001), " File Drag & Drop Permitted");
  for (int id : {1007, 1006, 1003, 1001, 1015, 1004, 1010, 1011, 1092, 1014, 1013}) {
    EXPECT_FALSE(dlg.Control(id)->isEnabled()) << id;
  }
  for (int id : {1051, 1037, 1345, 1049, 1025, 1255, 1267}) EXPECT_FALSE(dlg.Control(id)->isVisible()) << id;
  EXPECT_TRUE(dlg.Control(1048)->isVisible());
  auto* zero = qobject_cast<QSlider*>(dlg.Control(1016));
  auto* gain = qobject_cast<QSlider*>(dlg.Control(1017));
  EXPECT_EQ(zero->maximum(), 200);
  EXPECT_EQ(zero->value(), 100);
  EXPECT_EQ(gain->maximum(), 400);
  EXPECT_EQ(gain->value(), 200);
  EXPECT_TRUE(qobject_cast<QPushButton*>(dlg.Control(1023))->isChecked());
  EXPECT_TRUE(qobject_cast<QPushButton*>(dlg.Control(1041))->isChecked());
  EXPECT_FALSE(qobject_cast<QPushButton*>(dlg.Control(1042))->isChecked());
  EXPECT_FALSE(qobject_cast<QPushButton*>(dlg.Control(1032))->icon().isNull());
  auto* xBar = qobject_cast<QScrollBar*>(dlg.Control(1035));
  EXPECT_EQ(xBar->pageStep(), 30000);
  EXPECT_EQ(xBar->value(), 0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(OpenMainTabPages().tab1->DisplayCheck(i), i < 5 ? 1 : 0);

  // The empty spectrum: 0 to 3000 keV, logarithmic 0 to 1000, 1005 channels at 3 keV.
  EXPECT_EQ(g_PlotXMin, 0);
  EXPECT_EQ(g_PlotXMax, 3000);
  EXPECT_EQ(g_PlotYMax, 1000);
  EXPECT_EQ(g_PlotLogY, 1);
  EXPECT_EQ(g_PrimaryChannelCount, 1005);
  EXPECT_EQ(g_PlotPrimaryCount, 1005);
  EXPECT_EQ(g_SpectrumLoaded, 0);
  // The plot box lies between the bars and is drawn in the background colour.
  const QRect bar = dlg.Control(1035)->geometry();
  EXPECT_EQ(g_PlotBoxLeft, bar.left() + 1);
  EXPECT_EQ(g_PlotBoxTop, bar.bottom() + 2);
  EXPECT_EQ(dlg.SurfaceImage().pixelColor(g_PlotBoxLeft + 20, g_PlotBoxTop + 20),
            platform::qt::ToQColor(g_ColorPrefs[kColorPrefBackgroundInEffect]));
}

TEST(CVantorelDlg, ResizingMovesTheControlsAndShrinkingBackRestoresThem) {
  CVantorelDlg dlg;
  dlg.show();
  const QRect bar = dlg.Control(1035)->geometry();
  const QRect zero = dlg.Control(1053)->geometry();
  const QRect yBar = dlg.Control(1036)->geometry();
  const int plotRight = g_PlotBoxRight, plotBottom = g_PlotBoxBottom;
  const QSize size = dlg.size();
  dlg.resize(size.width() + 100, size.height() + 60);
  EXPECT_EQ(dlg.Control(1035)->width(), bar.width() + 100);
  EXPECT_EQ(dlg.Control(1053)->y(), zero.y() + 60);
  EXPECT_EQ(dlg.Control(1036)->x(), yBar.x() + 100);
  EXPECT_EQ(dlg.Control(1036)->height(), yBar.height() + 60);
  EXPECT_EQ(g_PlotBoxRight, plotRight + 100);
  EXPECT_EQ(g_PlotBoxBottom, plotBottom + 60);
  dlg.resize(size);
  EXPECT_EQ(dlg.Control(1035)->geometry(), bar);
  EXPECT_EQ(dlg.Control(1053)->geometry(), zero);
  EXPECT_EQ(dlg.Control(1036)->geometry(), yBar);
  EXPECT_EQ(g_PlotBoxRight, plotRight);
}

TEST(CVantorelDlg, TheCalibrationTabGreysDoubleBinning) {
  CVantorelDlg dlg;
  dlg.show();
  EXPECT_TRUE(dlg.CommandStateOf(32865).enabled);
  dlg.TabBar()->setCurrentIndex(3);
  EXPECT_EQ(g_ActiveMainTab, 3);
  EXPECT_TRUE(OpenMainTabPages().Page(3)->isVisible());
  EXPECT_FALSE(OpenMainTabPages().Page(0)->isVisible());
  EXPECT_FALSE(dlg.CommandStateOf(32865).enabled);
  dlg.TabBar()->setCurrentIndex(0);
  EXPECT_TRUE(dlg.CommandStateOf(32865).enabled);
  EXPECT_TRUE(OpenMainTabPages().Page(0)->isVisible());
}

// The nuclide data and energy search pages build their widgets when first shown: they appear in
// the same paint as the page, with what their logic held before, and a refresh before that is
// harmless.
TEST(CVantorelDlg, TheNuclidePagesBuildTheirWidgetsWhenFirstShownWithTheStateHeldBefore) {
  CVantorelDlg dlg;
  dlg.show();
  CMainTab3Dlg* search = OpenMainTabPages().tab3;
  CMainTab2Dlg* data = OpenMainTabPages().tab2;
  EXPECT_EQ(search->findChild<QTreeWidget*>(QStringLiteral("1034")), nullptr);
  EXPECT_EQ(data->findChild<QTreeWidget*>(QStringLiteral("1022")), nullptr);
  g_EnergySearch.energyText[0] = "661.7";
  g_NuclideDataState.halfLife = "30.1 yrs";
  search->Refresh();
  data->Refresh();

  dlg.TabBar()->setCurrentIndex(2);
  auto* results = search->findChild<QTreeWidget*>(QStringLiteral("1034"));
  ASSERT_NE(results, nullptr);
  EXPECT_TRUE(results->isVisible());
  EXPECT_EQ(search->Field(0)->text(), QStringLiteral("661.7"));
  EXPECT_TRUE(search->isAncestorOf(dlg.focusWidget()));  // the page takes the focus as it opens

  dlg.TabBar()->setCurrentIndex(1);
  auto* lines = data->findChild<QTreeWidget*>(QStringLiteral("1022"));
  ASSERT_NE(lines, nullptr);
  EXPECT_TRUE(lines->isVisible());
  EXPECT_TRUE(data->Combo()->isVisible());
  auto* halfLife = data->findChild<QLineEdit*>(QStringLiteral("1026"));
  ASSERT_NE(halfLife, nullptr);
  EXPECT_EQ(halfLife->text(), QStringLiteral("30.1 yrs"));
  EXPECT_TRUE(data->isAncestorOf(dlg.focusWidget()));
}

TEST(CVantorelDlg, TheIdentificationAndPeakFinderItemsOpenPagesFiveAndSix) {
  CVantorelDlg dlg;
  dlg.show();
  QTabBar* tabs = dlg.TabBar();
  EXPECT_TRUE(tabs->isTabVisible(4));
  EXPECT_TRUE(tabs->isTabVisible(5));
  tabs->setCurrentIndex(5);
  EXPECT_EQ(g_ActiveMainTab, 5);
  EXPECT_TRUE(OpenMainTabPages().Page(5)->isVisible());
  // The keyboard walks from page 4 to the identification page.
  tabs->setCurrentIndex(3);
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QCoreApplication::sendEvent(tabs, &right);
  EXPECT_EQ(tabs->currentIndex(), 4);
  EXPECT_EQ(g_ActiveMainTab, 4);
  EXPECT_TRUE(OpenMainTabPages().Page(4)->isVisible());
  tabs->setCurrentIndex(0);
  // With "Display Residuals" on, the page shows the residual strip under a shorter plot.
  const int fullHeight = g_PlotBoxBottom - g_PlotBoxTop;
  g_DisplayResiduals = 1;
  tabs->setCurrentIndex(4);
  EXPECT_EQ(g_SigmaStripShown, 1);
  EXPECT_LT(g_PlotBoxBottom - g_PlotBoxTop, fullHeight);
  EXPECT_GE(g_PlotBoxBottom - g_PlotBoxTop, fullHeight * 3 / 4);
  tabs->setCurrentIndex(0);
  EXPECT_EQ(g_SigmaStripShown, 0);
  EXPECT_EQ(g_PlotBoxBottom - g_PlotBoxTop, fullHeight);
  g_DisplayResiduals = 0;
}

TEST(CVantorelDlg, ControlsAndCommandsAreReachedById) {
  CVantorelDlg dlg;
  EXPECT_EQ(&Controls(), static_cast<MainWindowControls*>(&dlg));
  Controls().SetControlText(1030, "3600.0 sec");
  EXPECT_EQ(Controls().ControlText(1030), "3600.0 sec");
  Controls().CheckControl(1015, 1);
  EXPECT_TRUE(qobject_cast<QAbstractButton*>(dlg.Control(1015))->isChecked());
  Controls().EnableCommand(32807, false);  // no item yet: the table keeps the state
  EXPECT_FALSE(dlg.CommandStateOf(32807).enabled);
  Controls().EnableCommand(CVantorelDlg::kAboutCommand, false);
  EXPECT_FALSE(dlg.CommandAction(CVantorelDlg::kAboutCommand)->isEnabled());
  Controls().CheckCommand(CVantorelDlg::kAboutCommand, true);
  EXPECT_TRUE(dlg.CommandAction(CVantorelDlg::kAboutCommand)->isChecked());
  EXPECT_EQ(dlg.CommandAction(CVantorelDlg::kExitCommand)->text(), "&Exit\tCtrl+Q");
  Controls().SetControlText(4242, "nowhere");  // an id the window does not have is ignored
  EXPECT_EQ(Controls().ControlText(4242), "");
}

TEST(CVantorelDlg, EscWithoutAHighlightedRoiLeavesTheWindowOpen) {
  CVantorelDlg dlg;
  dlg.show();
  g_HighlightedRoi = 0;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&dlg, &press);
  EXPECT_TRUE(dlg.isVisible());
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&dlg, &release);
  dlg.close();  // Esc no longer held: the window ends
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(g_ClosingDown, 1);
  g_ClosingDown = 0;
}

TEST(CVantorelDlg, EscThatAsksAboutLabelsStillLetsTheWindowClose) {
  CVantorelDlg dlg;
  dlg.show();
  g_RoiCount = 1;
  g_HighlightedRoi = 1;
  g_RoiTable.lowerChannel[0] = 10;
  g_RoiTable.upperChannel[0] = 50;
  g_PrimaryLabelsShown = 1;
  g_PeakLabelCount = 1;
  g_PeakLabels[0].position = 30;
  g_PeakLabels[0].text = "Cs-137";
  bool asked = false;
  vantorel_test::WhenModal<QMessageBox>([&asked](QMessageBox* box) {
    asked = box->text() == "Erase peak labels too?";
    // The Esc key comes up while the question has the focus: the main window never sees it.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(box, &release);
    box->button(QMessageBox::No)->click();
  });
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&dlg, &press);
  EXPECT_TRUE(asked);
  EXPECT_EQ(g_RoiCount, 0);
  EXPECT_EQ(g_PeakLabelCount, 1);
  EXPECT_TRUE(dlg.isVisible());

  dlg.close();
  EXPECT_FALSE(dlg.isVisible()) << "a close box that ran the close sequence must end the window";
  EXPECT_EQ(g_ClosingDown, 1);
  g_ClosingDown = 0;
  g_PeakLabelCount = 0;
}

TEST(CVantorelDlg, AboutBoxShowsTheVersionLineAndCloses) {
  CVantorelDlg dlg;
  vantorel_test::WhenModal<CAboutDlg>([](CAboutDlg* about) {
    EXPECT_EQ(about->Controls().Text(CAboutDlg::kVersionLineId),
              "Vantorel 4.81        \tReleased: Nov 16, 2015");
    EXPECT_FALSE(about->Controls().Text(CAboutDlg::kCitationId).empty());
    EXPECT_EQ(about->Controls().Text(CAboutDlg::kCloseId), "Close");
    about->Controls().Get<QPushButton>(CAboutDlg::kCloseId)->click();
  });
  g_NuclideTextPending = 1;
  dlg.CommandAction(CVantorelDlg::kAboutCommand)->trigger();
  EXPECT_EQ(g_NuclideTextPending, 0);
}

TEST(CVantorelDlg, PromptDialogsRunOverTheWindowAndCentreOnThePlot) {
  CVantorelDlg dlg;
  dlg.show();
  UpdateDialogCentre();
  const QPoint barOrigin = dlg.Control(1035)->mapToGlobal(QPoint(0, 0));
  const QPoint yOrigin = dlg.Control(1036)->mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(g_DialogCentreX, barOrigin.x() + (yOrigin.x() - barOrigin.x()) / 2);
  vantorel_test::WhenModal<CWarning1Dlg>([](CWarning1Dlg* warning) {
    EXPECT_EQ(warning->parentWidget() != nullptr, true);
    warning->Controls().Get<QPushButton>(CWarning1Dlg::kOkId)->click();
  });
  EXPECT_EQ(RunPromptDialog(PromptDialog::NoCalibration), platform::IDOK);
}

TEST(CVantorelDlg, MenuItemsShowTheirShortcutTexts) {
  CVantorelDlg dlg;
  // Each menu item that has a key shows it after a tab, the rest show none.
  const std::map<int, QString> keys = {
      {CVantorelDlg::kOpenFileCommand, "Ctrl+O"},
      {CVantorelDlg::kExitCommand, "Ctrl+Q"},
      {CVantorelDlg::kDisplayFileParametersCommand, "Cntl+F"},
      {32802, "Ctrl+M"},  // vertical marker line
      {32863, "Ctrl+I"},  // initialise / clear display
  };
  for (const auto& [id, key] : keys) {
    const QAction* action = dlg.CommandAction(id);
    ASSERT_NE(action, nullptr) << id;
    EXPECT_TRUE(action->text().endsWith(QLatin1Char('\t') + key)) << id << " " << action->text().toStdString();
  }
  for (int id : {CVantorelDlg::kAboutCommand}) {
    EXPECT_FALSE(dlg.CommandAction(id)->text().contains(QLatin1Char('\t'))) << id;
  }
}
