// Every window the program builds, rendered offscreen with the program's fonts: no button, label,
// check box, group caption, drop-down item or tab title may be cut by its control, and no message
// box caption by its title bar.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <algorithm>
#include <functional>

#include "app/MainWindowControls.h"
#include "app/ui/CAboutDlg.h"
#include "app/ui/CAddSpectraDlg.h"
#include "app/ui/CAdvancedOptionsDlg.h"
#include "app/ui/CCalibLockWarnDlg.h"
#include "app/ui/CReachbackDlgs.h"
#include "app/ui/CSelectColorsDlg.h"
#include "app/ui/CSpecialMessageDlg.h"
#include "app/ui/CTruncateDlg.h"
#include "app/ui/CTwoDetWarnDlg.h"
#include "app/ui/CVantorelDlg.h"
#include "app/ui/CWarning1Dlg.h"
#include "app/ui/MainTabPage.h"
#include "calibration/ui/CMainTab4Dlg.h"
#include "calibration/ui/CPeakEnergyDlg.h"
#include "calibration/ui/CPeakEnergy_AddDlg.h"
#include "calibration/ui/CRestoreCalibListDlg.h"
#include "calibration/ui/CStoreCalibrationDlg.h"
#include "charts/ChartWindow.h"
#include "charts/WaterfallModel.h"
#include "charts/ui/CTimePlotEnergyDlg.h"
#include "charts/ui/CTimePlotWindow.h"
#include "detectors/ui/CLMXDisplayDlg.h"
#include "detectors/ui/CNeut_Detectors.h"
#include "detectors/ui/CShowDetWindow.h"
#include "load/ui/CNeutronDlg.h"
#include "nuclides/ui/CMainTab1Dlg.h"
#include "nuclides/ui/CMainTab2Dlg.h"
#include "nuclides/ui/CMainTab3Dlg.h"
#include "nuclides/ui/CMainTab5Dlg.h"
#include "nuclides/ui/CMarkerLinesDlg.h"
#include "nuclides/ui/CSortListDlg.h"
#include "nuclides/ui/MessagePaneWidget.h"
#include "peaks/ui/CPeakLabel2Dlg.h"
#include "peaks/ui/CROI_ResultsDlg.h"
#include "peaks/ui/CSumPeakDlg.h"
#include "peaks/ui/CZPlotDlg.h"
#include "platform/HostServices.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/QtHost.h"
#include "platform/qt/WindowCaption.h"
#include "shell/Preferences.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/NeutronStores.h"
#include "stores/ReadResultStores.h"
#include "stores/Stores.h"

namespace {

// The text as drawn: mnemonic markers gone, one entry a line.
QStringList DrawnLines(QString text) {
  text.replace(QLatin1String("&&"), QChar(0xE000));
  text.remove(QLatin1Char('&'));
  text.replace(QChar(0xE000), QLatin1Char('&'));
  return text.split(QLatin1Char('\n'));
}

int TextWidth(const QFontMetrics& metrics, const QString& text) {
  int widest = 0;
  for (const QString& line : DrawnLines(text)) widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

QString Describe(const QWidget* w, const QString& text, int need, int have) {
  return QStringLiteral("%1 #%2 \"%3\": needs %4 px, has %5")
      .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text)
      .arg(need)
      .arg(have);
}

// Each control under `root` whose text its rectangle cuts, described.
QStringList CutTexts(QWidget* root) {
  QStringList cut;
  auto check = [&](const QWidget* w, const QString& text, int need, int have) {
    if (!text.isEmpty() && need > have) cut << Describe(w, text, need, have);
  };
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (w->width() <= 0 || !w->isVisibleTo(root)) continue;
    const QFontMetrics metrics(w->font());
    QStyle* style = w->style();
    if (auto* radio = qobject_cast<QRadioButton*>(w)) {
      QStyleOptionButton opt;
      opt.initFrom(radio);
      opt.text = radio->text();
      const QRect area = style->subElementRect(QStyle::SE_RadioButtonContents, &opt, radio);
      check(w, radio->text(), TextWidth(metrics, radio->text()), area.width());
    } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
      QStyleOptionButton opt;
      opt.initFrom(box);
      opt.text = box->text();
      const QRect area = style->subElementRect(QStyle::SE_CheckBoxContents, &opt, box);
      check(w, box->text(), TextWidth(metrics, box->text()), area.width());
      check(w, box->text(), metrics.height() * static_cast<int>(DrawnLines(box->text()).size()), box->height());
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
      QStyleOptionButton opt;
      opt.initFrom(button);
      opt.text = button->text();
      if (button->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
      const QRect area = style->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
      int need = TextWidth(metrics, button->text());
      if (!button->icon().isNull() && !button->text().isEmpty()) need += button->iconSize().width() + 4;
      check(w, button->text(), need, area.width());
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      if (label->pixmap().isNull() == false || label->textFormat() == Qt::RichText) continue;
      const QRect area = label->contentsRect();
      if (label->wordWrap()) {
        // A wrapped label is cut when a word is wider than it, or its lines are taller.
        for (const QString& line : DrawnLines(label->text()))
          for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            check(w, label->text(), metrics.horizontalAdvance(word), area.width());
        check(w, label->text(), label->heightForWidth(label->width()), label->height());
      } else {
        check(w, label->text(), TextWidth(metrics, label->text()), area.width());
      }
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      QStyleOptionGroupBox opt;
      opt.initFrom(group);
      opt.text = group->title();
      opt.subControls = QStyle::SC_GroupBoxLabel;
      const QRect title = style->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, group);
      check(w, group->title(), title.right() + 1, group->width());
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      // Its items as the opened list shows them.
      if (combo->count() == 0) continue;
      combo->showPopup();
      const int have = combo->view()->viewport()->width();
      const int padding = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, combo) + 1);
      for (int i = 0; i < combo->count(); ++i)
        check(w, combo->itemText(i), metrics.horizontalAdvance(combo->itemText(i)) + padding, have);
      combo->hidePopup();
    } else if (auto* header = qobject_cast<QHeaderView*>(w)) {
      // A list's column titles, each within its section.
      const QAbstractItemModel* model = header->model();
      if (!model) continue;
      const int margins = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
      for (int i = 0; i < header->count(); ++i) {
        const QString title = model->headerData(i, header->orientation()).toString();
        check(w, title, metrics.horizontalAdvance(title) + margins, header->sectionSize(i));
      }
    } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
      const int space = style->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
      for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i)) continue;  // a hidden item shows no text
        const QRect tab = bar->tabRect(i);
        check(w, bar->tabText(i), TextWidth(metrics, bar->tabText(i)) + space / 2, tab.width());
        check(w, bar->tabText(i), tab.right() + 1, bar->width());
      }
    }
  }
  return cut;
}

// The program's font substitutions, as the program installs them.
struct ProgramFonts : ::testing::Test {
  static void SetUpTestSuite() { platform::qt::ConfigureApplication(); }
};

// A caption is cut when the window is narrower than the caption in the title font plus the
// title bar's icon and buttons.
void ExpectWholeCaption(const QWidget* window, const char* name) {
  const QString caption = window->windowTitle();
  if (caption.isEmpty()) return;
  EXPECT_GE(window->width(), platform::qt::CaptionFitWidth(caption)) << name << ": caption \"" << caption.toStdString()
                                                                     << "\" is cut";
}

void ExpectNoCutText(QWidget* window, const char* name) {
  window->show();
  QApplication::processEvents();
  window->grab();  // rendered once, as the eye would see it
  const QStringList cut = CutTexts(window);
  EXPECT_TRUE(cut.isEmpty()) << name << ":\n  " << cut.join(QStringLiteral("\n  ")).toStdString();
  window->hide();
}

}  // namespace

TEST_F(ProgramFonts, MainWindowAndEveryPageShowTheirTextsWhole) {
  CVantorelDlg dlg;
  dlg.show();
  QApplication::processEvents();
  QTabBar* tabs = dlg.findChild<QTabBar*>();
  ASSERT_NE(tabs, nullptr);
  for (int page = 0; page < tabs->count(); ++page) {
    tabs->setCurrentIndex(page);
    QApplication::processEvents();
    dlg.grab();
    const QStringList cut = CutTexts(&dlg);
    EXPECT_TRUE(cut.isEmpty()) << "page " << page << ":\n  " << cut.join(QStringLiteral("\n  ")).toStdString();
  }
  // The calibration point list takes either set of column titles at run time.
  if (auto* page = dlg.findChild<CMainTab4Dlg*>()) {
    for (int i = 0; i < tabs->count() && !page->isVisible(); ++i) {
      tabs->setCurrentIndex(i);
      QApplication::processEvents();
    }
    using Columns = std::vector<CalibrationPageView::Column>;
    for (const Columns& columns : {Columns{{"Energy (keV)", 75}, {"Channel", 60}, {"Fit  (+/- keV)", 75}},
                                   Columns{{"Energy (keV)          Channel", 210}}}) {
      page->SetListColumns(columns);
      QApplication::processEvents();
      const QStringList cut = CutTexts(&dlg);
      EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("\n  ")).toStdString();
    }
  }
  // The button that names the calibration lines is relabelled at run time.
  if (auto* lines = dlg.findChild<QPushButton*>(QStringLiteral("1084"))) {
    for (const char* text : {"&Show Lines", "&Hide Lines"}) {
      lines->setText(QString::fromLatin1(text));
      EXPECT_TRUE(CutTexts(&dlg).isEmpty()) << text;
    }
  }
  // The analysis buttons take a second line when their results are out of date.
  for (const char* id : {"1032", "1033"}) {
    if (auto* page = dlg.findChild<CMainTab5Dlg*>()) {
      if (auto* button = page->findChild<QPushButton*>(QString::fromLatin1(id))) {
        button->setText(button->text() + QStringLiteral("\n(Needs Update)"));
        for (int i = 0; i < tabs->count() && !page->isVisible(); ++i) tabs->setCurrentIndex(i);
        QApplication::processEvents();
        const QStringList cut = CutTexts(&dlg);
        EXPECT_TRUE(cut.isEmpty()) << id << ": " << cut.join(QStringLiteral("\n  ")).toStdString();
      }
    }
  }
  // It still fits the screen it was laid out for.
  EXPECT_LE(dlg.frameGeometry().width(), 1600);
  EXPECT_LE(dlg.frameGeometry().height(), 1000);
}

// The file's time of day whole in its box (tenths, or milliseconds as the RSI files give them,
// with the zone mark), and a longer value shown from its start, also when the same value is set
// again.
TEST_F(ProgramFonts, TheTimeBoxHoldsAZoneMarkedTimeAndShowsTheStartOfALongerOne) {
  CVantorelDlg dlg;
  dlg.show();
  QApplication::processEvents();
  auto* time = dlg.findChild<QLineEdit*>(QStringLiteral("1014"));
  ASSERT_NE(time, nullptr);
  const QFontMetrics metrics(time->font());
  // The line edit's own side margins and frame (Qt: 2 px a side of text margin, the frame width).
  const int frame = time->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, time);
  for (const QString& zoned : {QStringLiteral("12:50:00.0 Z"), QStringLiteral("12:48:12.163 Z")}) {
    Controls().SetControlText(1014, zoned.toStdString());
    QApplication::processEvents();
    ASSERT_EQ(time->text(), zoned);
    EXPECT_LE(metrics.horizontalAdvance(zoned) + 2 * (frame + 2), time->width()) << zoned.toStdString() << " is cut";
  }
  // An undo refills the box with the value it holds: the box must not scroll to its end.
  for (int fill = 0; fill < 2; ++fill) Controls().SetControlText(1014, "12:50:00.000000 Z");
  EXPECT_EQ(time->cursorPosition(), 0) << "the box shows the end of the time, a wrong time of day";
}

TEST_F(ProgramFonts, EveryDialogShowsItsTextsWhole) {
  QWidget parent;
  AdvancedOptions options;
  ReachbackSettings reachback;
  const std::string contact[kContactLineCount];
  const std::vector<std::pair<const char*, std::function<QWidget*()>>> dialogs = {
      {"About", [&] { return new CAboutDlg(&parent); }},
      {"AddSpectra", [&] { return new CAddSpectraDlg(&parent); }},
      {"AdvancedOptions", [&] { return new CAdvancedOptionsDlg(&parent, options); }},
      {"CalibLockWarn", [&] { return new CCalibLockWarnDlg(&parent); }},
      {"Contact", [&] { return new CContactDlg(&parent, contact); }},
      {"Setup", [&] { return new CSetupDlg(&parent, reachback); }},
      {"SelectColors", [&] { return new CSelectColorsDlg(&parent); }},
      {"SpecialMessage", [&] { return new CSpecialMessageDlg(&parent); }},
      {"Truncate", [&] { return new CTruncateDlg(&parent); }},
      {"TwoDetWarn", [&] { return new CTwoDetWarnDlg(&parent); }},
      {"Warning1", [&] { return new CWarning1Dlg(&parent); }},
      {"PeakEnergy", [&] { return new CPeakEnergyDlg(&parent); }},
      {"PeakEnergy_Add", [&] { return new CPeakEnergy_AddDlg(&parent); }},
      {"RestoreCalibList", [&] { return new CRestoreCalibListDlg(&parent); }},
      {"StoreCalibration", [&] { return new CStoreCalibrationDlg(&parent); }},
      {"GetDescription", [&] { return new CGetDescriptionDlg(1, &parent); }},
      {"Neutron", [&] { return CNeutronDlg::Create(&parent); }},
      {"SortList", [&] { return new CSortListDlg("", &parent); }},
      {"MarkerLines", [&] { return new CMarkerLinesDlg(&parent); }},
      {"NuclideLines", [&] { return new CMainTab1Dlg(&parent); }},
      {"NuclideData", [&] { return new CMainTab2Dlg(&parent); }},
      {"EnergySearch", [&] { return new CMainTab3Dlg(&parent); }},
      {"PeakLabel2", [&] { return new CPeakLabel2Dlg(&parent); }},
      {"ROI_Results", [&] { return new CROI_ResultsDlg(&parent); }},
      {"SumPeak", [&] { return new CSumPeakDlg(&parent); }},
      {"ZPlot", [&] { return new CZPlotDlg(&parent); }},
  };
  for (const auto& [name, make] : dialogs) {
    std::unique_ptr<QWidget> dialog(make());
    if (auto* tabs = dialog->findChild<QTabWidget*>()) {
      for (int page = 0; page < tabs->count(); ++page) {
        tabs->setCurrentIndex(page);
        ExpectNoCutText(dialog.get(), (std::string(name) + " tab " + std::to_string(page)).c_str());
      }
    } else {
      ExpectNoCutText(dialog.get(), name);
    }
    ExpectWholeCaption(dialog.get(), name);
  }
}

TEST_F(ProgramFonts, AMessageBoxShowsItsCaptionWhole) {
  // A short text with a longer caption: the box is as wide as the caption needs, not the text.
  std::vector<QPushButton*> buttons;
  std::unique_ptr<QMessageBox> box =
      platform::qt::MakeMessageBox(nullptr, "File has 0 (zero) bytes.\nNo Spectra Found.", " Invalid File Warning",
                                   platform::MB_OK | platform::MB_ICONEXCLAMATION, buttons);
  ExpectNoCutText(box.get(), "Invalid File Warning");
  ExpectWholeCaption(box.get(), "Invalid File Warning");
}

// At the size the window is laid out at, every page, the Messages pane of the first included,
// lies whole inside the tab control: nothing ends under the window's bottom edge.
// Each page's controls inside the tab control, with their texts whole and no two of them over each
// other, and the left column's groups inside the window.
QStringList PageFaults(CVantorelDlg& dlg) {
  QStringList faults;
  QTabBar* tabs = dlg.findChild<QTabBar*>();
  QWidget* tabControl = dlg.findChild<QWidget*>(QStringLiteral("1019"));
  if (tabs == nullptr || tabControl == nullptr) return {QStringLiteral("no tab control")};
  const QRect area(tabControl->mapTo(&dlg, QPoint(0, 0)), tabControl->size());
  if (!dlg.rect().contains(area)) faults << QStringLiteral("tab control ends at %1 in %2").arg(area.bottom()).arg(dlg.height());
  const auto where = [&](const QWidget* w) { return QRect(w->mapTo(&dlg, QPoint(0, 0)), w->size()); };
  const auto name = [&](const QWidget* w) {
    const QRect r = where(w);
    return QStringLiteral("%1 #%2 at %3,%4 %5x%6")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
  };
  for (QGroupBox* group : dlg.findChildren<QGroupBox*>()) {
    if (group->isVisibleTo(&dlg) && qobject_cast<MainTabPage*>(group->parentWidget()) == nullptr &&
        !dlg.rect().contains(where(group))) {
      faults << QStringLiteral("left column: ") + name(group);
    }
  }
  for (int index = 0; index < tabs->count(); ++index) {
    tabs->setCurrentIndex(index);
    QApplication::processEvents();
    MainTabPage* page = nullptr;
    for (MainTabPage* p : dlg.findChildren<MainTabPage*>())
      if (p->isVisible()) page = p;
    if (page == nullptr) {
      faults << QStringLiteral("no page %1").arg(index);
      continue;
    }
    std::vector<QWidget*> controls;
    for (QWidget* w : page->findChildren<QWidget*>()) {
      // The page's controls and those of its groups; the parts inside a control go with it.
      const bool control = w->parentWidget() == page || qobject_cast<QGroupBox*>(w->parentWidget()) != nullptr;
      if (!control || !w->isVisibleTo(page) || w->isWindow()) continue;
      controls.push_back(w);
      if (!area.contains(where(w))) faults << QStringLiteral("page %1: outside: ").arg(index) + name(w);
    }
    for (size_t i = 0; i < controls.size(); ++i) {
      for (size_t j = i + 1; j < controls.size(); ++j) {
        QWidget* a = controls[i];
        QWidget* b = controls[j];
        // A group box holds its controls; labels may touch what they name.
        if (qobject_cast<QGroupBox*>(a) || qobject_cast<QGroupBox*>(b) || a->parentWidget() != b->parentWidget()) continue;
        if (qobject_cast<QLabel*>(a) && qobject_cast<QLabel*>(b)) continue;
        if (where(a).intersects(where(b)) && where(a).intersected(where(b)).height() > 2 &&
            where(a).intersected(where(b)).width() > 2) {
          faults << QStringLiteral("page %1: ").arg(index) + name(a) + QStringLiteral(" over ") + name(b);
        }
      }
    }
    for (const QString& cut : CutTexts(page)) faults << QStringLiteral("page %1: cut: ").arg(index) + cut;
  }
  return faults;
}

TEST_F(ProgramFonts, EveryPageFitsTheTabControlAtTheLaidOutSizeAndTheSmallest) {
  CVantorelDlg dlg;
  dlg.show();
  QApplication::processEvents();
  QTabBar* tabs = dlg.findChild<QTabBar*>();
  ASSERT_NE(tabs, nullptr);
  QStringList faults = PageFaults(dlg);
  EXPECT_TRUE(faults.isEmpty()) << "laid out:\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
  const QSize laidOut = dlg.size();
  dlg.resize(dlg.minimumSize());
  QApplication::processEvents();
  faults = PageFaults(dlg);
  EXPECT_TRUE(faults.isEmpty()) << "at the smallest size, " << dlg.width() << "x" << dlg.height() << ":\n  "
                                << faults.join(QStringLiteral("\n  ")).toStdString();
  dlg.resize(laidOut);
  QApplication::processEvents();
  // The Messages pane shows a few lines, not only its label.
  if (auto* messages = dlg.findChild<CMainTab1Dlg*>()) {
    tabs->setCurrentIndex(0);
    QApplication::processEvents();
    const int lines = messages->MessagesPane()->height() / QFontMetrics(messages->font()).lineSpacing();
    EXPECT_GE(lines, 3);
  }
}

// The count-rate chart and the windows beside it, with the longest texts the program writes into
// them: detector names with their sigmas, the list-mode captions, the waterfall's controls.
TEST_F(ProgramFonts, ChartAndDetectorWindowsShowTheirTextsWhole) {
  using namespace chart_ids;
  ResetAllStores();
  g_SystemType = 7;
  g_RecordCount = 40;
  g_GammaDetectorCount = g_NeutronDetectorCount = 12;
  for (int d = 1; d <= 12; ++d) {
    g_GammaDetectorOn[d] = g_NeutronDetectorOn[d] = 1;
    g_GammaDetectorNames[d] = "Gam Det#" + std::to_string(d);
    g_NeutronDetectorNames[d] = "Neut Det#" + std::to_string(d);
    g_GammaChartLabels[d] = g_GammaDetectorNames[d];
    g_NeutronChartLabels[d] = g_NeutronDetectorNames[d];
  }
  for (int s = 1; s <= 40; ++s) g_TimeSeries.SetValue(SeriesKind::Gamma, 1, s, 100 + s);
  g_ChartOpen = 1;
  auto* chart = new CTimePlotWindow(nullptr);
  QApplication::processEvents();

  ExpectNoCutText(chart, "CTimePlotWindow");
  const std::pair<int, const char*> longest[] = {
      {kGamma1, "Gam Det#12 [+99]"},         {kGamma2, "Gam Det#11 [-99]"},
      {kNeutron1, "Neut Det#12 [+99]"},      {kNeutron2, "Neut Det#11 [-99]"},
      {kSum, "Re-Analyze"},                  {kAlarms, "Show Alarms"},
      {kMarkerGroup, "Cursor Information"},  {kXCaption, "Channel Number"},
  };
  for (const auto& [id, text] : longest) chart->SetText(id, text);
  ExpectNoCutText(chart, "CTimePlotWindow, longest captions");
  chart->SetText(kDetectorGraphics, "Display\rDetector\rCounts");
  ExpectNoCutText(chart, "CTimePlotWindow, list-mode file");
  // The waterfall's controls, shown as the image view shows them.
  for (int id : {kRowsLabel, kRowsLess, kRowsCombined, kRowsMore, kColourSlider, kColourLabel, kHigher, kLower,
                 kSpectrumNumberLabel, kSpectrumNumber, kChannelLabel, kChannel, kUpdateRequired}) {
    chart->Show(id, true);
  }
  chart->SetText(kGammasLabel, waterfall::CellLabel(waterfall::kMaxRowsCombined, 32));
  ExpectNoCutText(chart, "CTimePlotWindow, waterfall");
  ExpectWholeCaption(chart, "CTimePlotWindow");

  {
    CTimePlotEnergyDlg energy(chart);
    ExpectNoCutText(&energy, "CTimePlotEnergyDlg");
    ExpectWholeCaption(&energy, "CTimePlotEnergyDlg");
  }
  for (int sigma : {99, -99}) {
    for (int d = 1; d <= 12; ++d) g_GammaSigma[d] = g_NeutronSigma[d] = sigma;
    g_GammaSigmaActive = g_NeutronSigmaActive = 1;
    std::unique_ptr<CShowDetWindow> layout(CShowDetWindow::Make(nullptr));
    ASSERT_NE(layout, nullptr);
    for (int tab = 0; tab < layout->Tabs()->count(); ++tab) {
      layout->Tabs()->setCurrentIndex(tab);
      ExpectNoCutText(layout.get(), ("CShowDetWindow tab " + std::to_string(tab)).c_str());
    }
    ExpectWholeCaption(layout.get(), "CShowDetWindow");
  }

  g_LoadedByListModeLmx = 1;
  g_DisplaySlot = 1;
  g_RecordLiveTimes[1] = 1.0;
  for (int c = 1; c <= 32; ++c) g_NeutronChannelCounts[c] = 99999999;
  CLMXDisplayDlg::Toggle(chart);
  ASSERT_NE(CLMXDisplayDlg::Current(), nullptr);
  ExpectNoCutText(CLMXDisplayDlg::Current(), "CLMXDisplayDlg, counts");
  CLMXDisplayDlg::Current()->OnRate();
  ExpectNoCutText(CLMXDisplayDlg::Current(), "CLMXDisplayDlg, rates");
  ExpectWholeCaption(CLMXDisplayDlg::Current(), "CLMXDisplayDlg");
  CLMXDisplayDlg::CloseCurrent();

  g_FileNeutronTime = 1.0;
  {
    CNeut_Detectors totals(chart);
    ExpectNoCutText(&totals, "CNeut_Detectors");
    ExpectWholeCaption(&totals, "CNeut_Detectors");
  }

  delete chart;
  ResetAllStores();
}
