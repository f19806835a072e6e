// The parameters window and the data window as the analyst uses them: fields, Esc, Close, the
// description going back into the record, and "Display Location".
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QWidget>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "load/FileParameters.h"
#include "load/LoadSpectrumFile.h"
#include "load/LoadUpcalls.h"
#include "load/ProbeChain.h"
#include "load/ReadResult.h"
#include "load/ui/CFileDataDlg.h"
#include "load/ui/CNeutronDlg.h"
#include "platform/qt/Desktop.h"
#include "platform/qt/ScreenPlacement.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "support/ScriptedHostGuard.h"

namespace {

// Opens the parameters window and the data window as real Qt widgets and checks what they show,
// where they stand and what they write back. The fixture fills record slot 1 with known values and
// registers `windows_` in the upcall table, so that OnFileParameters and ShowFileInfoWindows reach
// the widgets a test then reads through ParamsWindow and DataWindow. The stores are process-wide
// globals: TearDown clears the ones SetUp fills, and further ones, such as the neutron and GPS
// values, are put back by the test that sets them.
class FileDataWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    // Left, top, right, bottom: the right edge 1100 and the top 50 are what the placement checks
    // measure from.
    host_->SetMainWindowRect({100, 50, 1100, 750});
    LoadUpcallTable().fileInfoWindows = &windows_;
    g_QuietLoad = 0;
    // With every flag at zero the next OnFileParameters opens a fresh window; a test that expects
    // the data window as well sets g_DataWindowWanted to 1 first.
    g_FileParametersOpen = g_FileParamsToggle = g_DataWindowOpen = g_DataWindowWanted = 0;
    g_DisplaySlot = 1;
    std::strcpy(g_RecordDescriptions[1], "Truck lane 2");
    // The two times cover both display forms: 12.3456 is shown rounded to two decimals as 12.35,
    // while 5.5 is shown with four as 5.5000.
    g_RecordLiveTimes[1] = 12.3456;
    g_RecordRealTimes[1] = 5.5;
    g_PrimaryChannelCount = 1024;
    g_FileAnalysisText = "Cs-137 found";
  }
  void TearDown() override {
    // The table holds a plain pointer to a fixture member, so it must be cleared before the
    // fixture is destroyed.
    LoadUpcallTable().fileInfoWindows = nullptr;
    g_FileParametersOpen = g_FileParamsToggle = g_DataWindowOpen = g_DataWindowWanted = 0;
    g_RecordDescriptions[1][0] = '\0';
    g_RecordLiveTimes[1] = g_RecordRealTimes[1] = 0;
    g_PrimaryChannelCount = 0;
    g_SpectrumLoaded = 0;
    g_FileAnalysisText.clear();
    // Runs events still queued for the windows while `main_` and `windows_` exist.
    QApplication::processEvents();
  }
  // Sends the key straight to the window and returns once it is handled, so no keyboard focus is
  // needed and the result can be checked on the next line.
  static void Press(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(window, &press);
  }

  ScriptedHostGuard host_;
  QWidget main_;
  // Declared after `main_`, whose address it takes: members are destroyed in reverse order, so it
  // goes before the widget it points to.
  FileInfoWindowsQt windows_{&main_};
};

TEST_F(FileDataWindows, MenuOpensTheWindowBesideTheMainWindowWithItsFields) {
  OnFileParameters();
  CFileDataDlg* params = windows_.ParamsWindow();
  ASSERT_NE(params, nullptr);
  EXPECT_TRUE(params->isVisible());
  EXPECT_EQ(params->windowTitle(), "Loaded File Parameters");
  // Against the main window's right edge (1100), pulled left to end at the 1280-wide screen.
  EXPECT_EQ(params->frameGeometry().right() + 1, 1280);
  EXPECT_EQ(params->pos().y(), 50);
  // The stored bottom edge is the window's top, 50, plus its framed height; the data window is
  // placed by this value.
  EXPECT_EQ(g_FileParamsBottom, 50 + params->frameGeometry().height());
  const struct { int id; const char* text; } fields[] = {
      {CFileDataDlg::kDescriptionId, "Truck lane 2"}, {CFileDataDlg::kChannelsId, "1024"},
      {CFileDataDlg::kLiveTimeId, "12.35"},           {CFileDataDlg::kClockTimeId, "5.5000"},
      {CFileDataDlg::kLatitudeId, "NA"},              {CFileDataDlg::kLongitudeId, "NA"},
      {CFileDataDlg::kElevationId, "NA"},             {CFileDataDlg::kNeutronsId, "NA"}};
  for (const auto& f : fields) EXPECT_EQ(params->Text(f.id).toStdString(), f.text) << f.id;
  // Latitude and longitude are both NA here, so there is no place to show.
  EXPECT_FALSE(params->Control(CFileDataDlg::kDisplayLocationId)->isEnabled());
  // A live time this close to zero counts as none: the field turns to NA instead of 0.02.
  g_RecordLiveTimes[1] = 0.02;
  OnFileParameters();  // refresh: same window
  EXPECT_EQ(windows_.ParamsWindow(), params);
  EXPECT_EQ(params->Text(CFileDataDlg::kLiveTimeId), "NA");
}

// Beside a main window that reaches the screen's foot, both windows still open whole on it.
TEST_F(FileDataWindows, BothWindowsOpenInsideTheScreen) {
  for (const platform::Rect area : {platform::Rect{0, 0, 1280, 800}, platform::Rect{0, 0, 1600, 1000}}) {
    SCOPED_TRACE(area.right);
    platform::qt::SetAvailableScreenAreaForTests(area);
    // Only 150 pixels of height remain below the main window's top, and its right edge is the
    // screen's: on the 1280 by 800 area it is {280, 650, 1280, 800}. Windows placed simply beside
    // it would run off the screen.
    host_->SetMainWindowRect({area.right - 1000, area.bottom - 150, area.right, area.bottom});
    g_DataWindowWanted = 1;
    OnFileParameters();
    for (QWidget* w : {static_cast<QWidget*>(windows_.ParamsWindow()), static_cast<QWidget*>(windows_.DataWindow())}) {
      ASSERT_NE(w, nullptr);
      const QRect frame = w->frameGeometry();
      EXPECT_GE(frame.left(), area.left);
      EXPECT_GE(frame.top(), area.top);
      // QRect::right() and bottom() name the last pixel inside, so one is added to compare them
      // with the exclusive edges of `area`.
      EXPECT_LE(frame.right() + 1, area.right);
      EXPECT_LE(frame.bottom() + 1, area.bottom);
    }
    // An open window would only be refreshed by the next OnFileParameters; closing makes the
    // second area place new ones.
    CloseFileInfoWindows();
    QApplication::processEvents();
  }
  // The override is global to the process, so it is lifted for the tests that follow.
  platform::qt::SetAvailableScreenAreaForTests(std::nullopt);
}

TEST_F(FileDataWindows, EscLeavesTheDataWindowAndCloseTakesBoth) {
  g_DataWindowWanted = 1;
  OnFileParameters();
  ASSERT_NE(windows_.DataWindow(), nullptr);
  // Kept to prove later that the same window survived, not a new one opened in its place.
  CNeutronDlg* data = windows_.DataWindow();
  EXPECT_EQ(data->windowTitle(), "Analysis Results in File");
  EXPECT_EQ(data->Text(CNeutronDlg::kResultsId), "Cs-137 found");
  // isVisibleTo asks whether the control itself is hidden, whatever the state of its window;
  // outside sample mode the sample box is.
  EXPECT_FALSE(data->Control(CNeutronDlg::kSampleId)->isVisibleTo(data));
  EXPECT_EQ(data->pos().y(), g_FileParamsBottom);

  Press(windows_.ParamsWindow(), Qt::Key_Escape);
  EXPECT_EQ(g_FileParametersOpen, 0);
  EXPECT_EQ(g_DataWindowOpen, 1);
  EXPECT_NE(windows_.DataWindow(), nullptr);

  // With only the data window open, this call brings the parameters window back and leaves the
  // data window as it is; with the parameters window open it would close both.
  ShowFileInfoWindows();
  ASSERT_NE(windows_.ParamsWindow(), nullptr);
  EXPECT_EQ(windows_.DataWindow(), data);
  static_cast<QPushButton*>(windows_.ParamsWindow()->Control(CFileDataDlg::kCloseId))->click();
  EXPECT_EQ(g_FileParametersOpen, 0);
  EXPECT_EQ(g_DataWindowOpen, 0);
  EXPECT_EQ(windows_.ParamsWindow(), nullptr);
  EXPECT_EQ(windows_.DataWindow(), nullptr);
}

TEST_F(FileDataWindows, CtrlFTwiceClosesBothThenOpensBoth) {
  g_DataWindowWanted = 1;
  OnFileParameters();
  ShowFileInfoWindows();
  EXPECT_EQ(windows_.ParamsWindow(), nullptr);
  EXPECT_EQ(windows_.DataWindow(), nullptr);
  // The data window returns although the test does not set g_DataWindowWanted again: closing must
  // not lose the wish for it.
  ShowFileInfoWindows();
  EXPECT_NE(windows_.ParamsWindow(), nullptr);
  EXPECT_NE(windows_.DataWindow(), nullptr);
}

TEST_F(FileDataWindows, EditedDescriptionGoesBackIntoTheRecord) {
  OnFileParameters();
  CFileDataDlg* params = windows_.ParamsWindow();
  auto* box = params->Control(CFileDataDlg::kDescriptionId);
  // Leaving the box is the moment its text is written back to the record, so the test sends the
  // focus loss by hand.
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(box, &out);  // unchanged: nothing written
  EXPECT_STREQ(g_RecordDescriptions[1], "Truck lane 2");
  static_cast<QPlainTextEdit*>(box)->setPlainText("Truck lane 3, driver stopped");
  QApplication::sendEvent(box, &out);
  EXPECT_STREQ(g_RecordDescriptions[1], "Truck lane 3, driver stopped");
}

// A description written on Windows: two lines ending CR LF, a micro sign as the single byte
// 0xB5, 403 bytes in all.  Passing through the box must leave every byte; a real edit keeps the
// record's line ends and its 8-bit encoding.
TEST_F(FileDataWindows, DescriptionSurvivesThePassThroughAndKeepsItsFormOnEdit) {
  // The literal is split after \xB5 because a hex escape takes every hex digit that follows, and
  // the C of "Ci" is one.
  std::string stored = "Source check 5 \xB5" "Ci Cs-137\r\nTruck lane 2, ";
  stored += std::string(403 - stored.size(), 'x');
  ASSERT_EQ(stored.size(), 403u);
  // The extra byte copies the terminating zero.
  std::memcpy(g_RecordDescriptions[1], stored.c_str(), stored.size() + 1);
  const std::string instrument = "Detector 3\xB5 Sv/h";
  std::strcpy(g_FileInstrumentInfo, instrument.c_str());
  OnFileParameters();
  CFileDataDlg* params = windows_.ParamsWindow();
  auto* box = static_cast<QPlainTextEdit*>(params->Control(CFileDataDlg::kDescriptionId));
  EXPECT_EQ(params->Text(CFileDataDlg::kInstrumentId), QString::fromUtf8("Detector 3\u00B5 Sv/h"));
  const QString shown = box->toPlainText();
  EXPECT_TRUE(shown.startsWith(QString::fromUtf8("Source check 5 \u00B5Ci Cs-137\nTruck lane 2, xx"))) << shown.toStdString();
  EXPECT_FALSE(shown.contains(QChar::ReplacementCharacter));
  // 403 bytes less one, since the single CR LF pair becomes one character.
  EXPECT_EQ(shown.size(), 402);  // the whole description, CR LF shown as one line break

  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(box, &out);
  EXPECT_EQ(std::string(g_RecordDescriptions[1]), stored);
  OnFileParameters();  // a refresh and another pass: still every byte
  QApplication::sendEvent(box, &out);
  EXPECT_EQ(std::string(g_RecordDescriptions[1]), stored);

  box->setPlainText(box->toPlainText() + "\nchecked \u00B5");
  QApplication::sendEvent(box, &out);
  // The typed line feed is stored as CR LF and U+00B5 as the one byte 0xB5, matching the rest of
  // the record.
  EXPECT_EQ(std::string(g_RecordDescriptions[1]), stored + "\r\nchecked \xB5");
  g_FileInstrumentInfo[0] = '\0';
}

// A description of this system's own (UTF-8, LF) stays UTF-8 with LF when edited.
TEST_F(FileDataWindows, Utf8DescriptionStaysUtf8) {
  // The gamma, U+03B3, has no place in Latin-1, so a write-back in a single-byte form would lose
  // it.
  std::strcpy(g_RecordDescriptions[1], "Probe \u00B5 1\nProbe \u03B3 2");
  OnFileParameters();
  auto* box = static_cast<QPlainTextEdit*>(windows_.ParamsWindow()->Control(CFileDataDlg::kDescriptionId));
  EXPECT_EQ(box->toPlainText(), QString::fromUtf8("Probe \u00B5 1\nProbe \u03B3 2"));
  box->setPlainText(box->toPlainText() + "!");
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(box, &out);
  EXPECT_STREQ(g_RecordDescriptions[1], "Probe \u00B5 1\nProbe \u03B3 2!");
}

// Every value box is wide enough for its whole text at the window's laid-out size: long times,
// rates and counts in both columns must not lose their leading digits.
TEST_F(FileDataWindows, EveryValueShowsWhole) {
  g_RecordLiveTimes[1] = 1200;
  g_RecordRealTimes[1] = 437817;
  g_FileLiveTimeRead = 1;
  // 20040 counts / 1200 s = 16.7 cps.
  g_PrimaryCounts[1] = 20040;  // 16.7 cps over the live time
  g_NeutronDataPresent = 1;
  g_RecordNeutronCounts[1] = 123456789;
  g_RecordNeutronTimes[1] = 0;
  g_TimeSeries.SetGps(kGpsLatitude, g_CurrentRecord, -35.401234);
  g_TimeSeries.SetGps(kGpsLongitude, g_CurrentRecord, -117.301234);
  g_TimeSeries.SetGps(kGpsElevation, g_CurrentRecord, 1234.5);
  OnFileParameters();
  CFileDataDlg* params = windows_.ParamsWindow();
  params->grab();  // lays the window out and paints it, as on screen
  const int ids[] = {CFileDataDlg::kLatitudeId,    CFileDataDlg::kLongitudeId, CFileDataDlg::kElevationId,
                     CFileDataDlg::kChannelsId,    CFileDataDlg::kTotalCountsId, CFileDataDlg::kGammaRateId,
                     CFileDataDlg::kNeutronsId,    CFileDataDlg::kLiveTimeId,  CFileDataDlg::kClockTimeId};
  EXPECT_EQ(params->Text(CFileDataDlg::kLiveTimeId), "1200.00");
  EXPECT_EQ(params->Text(CFileDataDlg::kClockTimeId), "437817.00");
  EXPECT_EQ(params->Text(CFileDataDlg::kGammaRateId), "16.7 cps");
  for (int id : ids) {
    auto* box = static_cast<QLineEdit*>(params->Control(id));
    const QMargins margins = box->textMargins();
    const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
    // QLineEdit keeps 2 pixels clear at each side of its text, inside the frame.
    const int needed = box->fontMetrics().horizontalAdvance(box->text()) + margins.left() + margins.right() +
                       2 * 2 + 2 * frame;
    // Text, margins, clear pixels and frame together must fit: text 60 pixels wide with no margins
    // and a 1-pixel frame needs 60 + 4 + 2 = 66.
    EXPECT_LE(needed, box->contentsRect().width()) << id << " " << box->text().toStdString();
  }
  g_FileLiveTimeRead = 0;
  g_PrimaryCounts[1] = 0;
  g_NeutronDataPresent = 0;
  g_RecordNeutronCounts[1] = 0;
  g_TimeSeries.SetGps(kGpsLatitude, g_CurrentRecord, 0);
  g_TimeSeries.SetGps(kGpsLongitude, g_CurrentRecord, 0);
  g_TimeSeries.SetGps(kGpsElevation, g_CurrentRecord, 0);
}

TEST_F(FileDataWindows, DisplayLocationOpensTheEncodedHttpsAddress) {
  std::vector<std::string> opened;
  // Records the address instead of opening a browser. The lambda refers to the local `opened`, so
  // it must not stay installed after the test.
  auto previousOpener = platform::qt::SetAddressOpener([&](const std::string& address) {
    opened.push_back(address);
    return true;
  });
  OnFileParameters();
  CFileDataDlg* params = windows_.ParamsWindow();
  auto* latitude = static_cast<QLineEdit*>(params->Control(CFileDataDlg::kLatitudeId));
  auto* longitude = static_cast<QLineEdit*>(params->Control(CFileDataDlg::kLongitudeId));
  // Degrees and minutes run together: 4530.5 is 45 degrees 30.5 minutes, and -12015.25 is -120
  // degrees 15.25 minutes.
  latitude->setText("4530.5");
  longitude->setText("-12015.25");
  // setText does not emit textEdited, which Qt reserves for typing, so the signal is raised by
  // hand to have the button enabled.
  emit latitude->textEdited(latitude->text());
  auto* button = static_cast<QPushButton*>(params->Control(CFileDataDlg::kDisplayLocationId));
  EXPECT_TRUE(button->isEnabled());
  button->click();
  // Restored ahead of the ASSERT, which would leave the test early on failure.
  platform::qt::SetAddressOpener(previousOpener);
  ASSERT_EQ(opened.size(), 1u);
  // Each coordinate is split into degrees and minutes by an encoded space, %20, and a plus joins
  // the two.
  EXPECT_EQ(opened[0], std::string(kMapServiceBase) + "?z=12&h=m&q=loc:45%2030.5+-120%2015.25");
  EXPECT_EQ(latitude->text(), "4530.5");
  EXPECT_EQ(longitude->text(), "-12015.25");
}

TEST_F(FileDataWindows, DataWindowSampleModeFollowsTheSample) {
  g_SampleCodeReader = SampleCodeReader::PortalDailyLog;
  g_LoadedByPortalDailyLog = 1;
  // The codes pick the state text: 2 reads as Background, 5 as Alarm.
  g_SampleOccupied[2] = 2;
  g_SampleOccupied[3] = 5;
  // Held in thousandths of a count per second: 1234 is shown as 1.234 cps.
  g_RecordNeutronBackgroundMcps[3] = 1234;
  g_FileOccupancy = 0;
  // Created directly and not through `windows_`, so the test deletes it itself.
  CNeutronDlg* data = CNeutronDlg::Create(&main_);
  data->ShowSampleMode(" RPM Daily Log Data", true);
  EXPECT_TRUE(data->Control(CNeutronDlg::kBackgroundId)->isVisibleTo(data));
  EXPECT_EQ(data->Text(CNeutronDlg::kOccupancyId), "NA");
  data->ShowSample(2);
  EXPECT_EQ(data->Text(CNeutronDlg::kStateId), "Background");
  EXPECT_EQ(data->Text(CNeutronDlg::kSpeedId), "NA");
  data->ShowSample(3);
  EXPECT_EQ(data->Text(CNeutronDlg::kSampleId), "3");
  EXPECT_EQ(data->Text(CNeutronDlg::kStateId), "Alarm");
  EXPECT_EQ(data->Text(CNeutronDlg::kBackgroundId), "1.234  cps");
  delete data;
  g_SampleCodeReader = SampleCodeReader::None;
  g_LoadedByPortalDailyLog = 0;
  g_SampleOccupied[2] = g_SampleOccupied[3] = 0;
  g_RecordNeutronBackgroundMcps[3] = 0;
}

TEST_F(FileDataWindows, OwnCtrlFIsHeldWhileTheWindowIsActive) {
  OnFileParameters();
  CFileDataDlg* params = windows_.ParamsWindow();
  QApplication::setActiveWindow(params);
  QApplication::processEvents();
  EXPECT_TRUE(params->HoldsHotKey());
  EXPECT_EQ(g_FileParamsHotKeyOn, 1);
  // The main window has to be shown before it can take activation from the parameters window,
  // which then gives up the key and clears the global flag.
  main_.show();
  QApplication::setActiveWindow(&main_);
  QApplication::processEvents();
  EXPECT_FALSE(params->HoldsHotKey());
  EXPECT_EQ(g_FileParamsHotKeyOn, 0);
}

}  // namespace
