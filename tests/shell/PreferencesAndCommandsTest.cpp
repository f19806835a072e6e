/*
 * Drives the shell's preference, colour, reach-back, chart, truncate and batch commands, mostly
 * with scripted dialogs, then checks the globals, posted lines, recorded calls and saved settings
 * text they leave. Preferences is the base fixture: it sets known defaults and sends the settings
 * file to a scratch folder, and the Reachback, Truncate and BatchProcessor fixtures add their own
 * state around it. Dialogs and windows are slots in ShellUpcallTable(), so a test fills its slot
 * before it calls the command. The count-rate chart tests have a separate fixture that installs
 * and removes the up-calls itself. The remaining tests check single rules as tables of cases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/ShellUpcalls.h"
#include "app/MainState.h"
#include "app/AppUpcalls.h"
#include "app/PromptDialogs.h"
#include "app/Settings.h"
#include "app/StartupConfig.h"
#include "shell/ColourPreferences.h"
#include "shell/KeysAndToggles.h"
#include "shell/BatchProcessorCommand.h"
#include "shell/ChartLayoutWindows.h"
#include "shell/SigmaSpinAndEdits.h"
#include "shell/TruncateCommand.h"
#include "shell/Preferences.h"
#include "shell/Reachback.h"
#include "shell/BatchProcessorCommand.h"
#include "shell/ChartLayoutWindows.h"
#include "shell/SigmaSpinAndEdits.h"
#include "shell/TruncateCommand.h"
#include "shell/Upcalls.h"
#include "app/ColourScheme.h"
#include "charts/ChartRecorders.h"
#include "charts/ChartsUpcalls.h"
#include "detectors/DetectorLayoutWindow.h"
#include "calibration/CalibrationStore.h"
#include "load/LoadUpcalls.h"
#include "load/LoadSpectrumFile.h"
#include "load/ProbeChain.h"
#include "load/ReadResult.h"
#include "platform/Files.h"
#include "stores/AppStores.h"
#include "stores/IdentStores.h"
#include "stores/CalibrationStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "stores/ReadResultStores.h"
#include "plot/PlotFixture.h"
#include "plot/PlotMouse.h"
#include "plot/PlotStore.h"
#include "support/ScratchDataFolder.h"
#include "support/RecordingUpcalls.h"

namespace {

// Settings as start-up leaves them, a scratch settings file, and the stand-in calls.
class Preferences : public PlotFixture {
 protected:
  // The settings are globals that outlive a test, so each is put at a known value here; the tests
  // compare against these values and not against what an earlier test left.
  void SetUp() override {
    PlotFixture::SetUp();
    InitPlot();
    SetOptionDefaults();
    SetDefaultColours();
    SetReachbackDefaults();
    g_ClearSecondOnLoad = 1;
    g_NoCalibChangeQuestion = 0;
    g_NoAutoZoomOut = 0;
    g_AllowMultipleNuclides = 0;
    // The Apply test counts on this value: with the mask at 0 it is the NaI width that reaches the
    // search boxes.
    g_DetectorResolutionMask = 0;
    g_ColourWindowOpen = 0;
    // From here a save goes to the scratch folder, under the same name that SavedSettings() reads
    // back.
    g_FilePaths.settings = folder_ / kSettingsFileName;
  }
  // The path goes back first, because the scratch folder belongs to this fixture object and the
  // global path would otherwise still point into it after the test.
  void TearDown() override {
    g_FilePaths.settings = savedSettingsPath_;
    PlotFixture::TearDown();
  }
  // Matches a whole posted line, so a test has to give the exact text, the "INFO> " prefix
  // included.
  bool Posted(const std::string& line) {
    const auto& lines = host_->Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // Counts exact strings, argument included: "RecordUndoStep 16" is not counted when a test asks
  // for "RecordUndoStep 1".
  int Calls(const std::string& call) const {
    return static_cast<int>(std::count(log_.Calls().begin(), log_.Calls().end(), call));
  }
  // Tests read an empty result as "nothing has been saved yet".
  std::string SavedSettings() const { return folder_.Read(kSettingsFileName); }

  ScratchDataFolder folder_;
  // The initialiser runs when the fixture is constructed, before SetUp redirects the path, and so
  // catches the original value.
  std::string savedSettingsPath_ = g_FilePaths.settings;
  UpcallLog log_;
};

// What the dialog does, as a test scripts it.
bool s_apply = false;
// A plain function pointer, so a script can be a lambda only if it captures nothing. It keeps its
// value between tests, as s_apply does; a test that installs ScriptedDialog sets both.
void (*s_script)(AdvancedOptions&) = nullptr;
// The script edits the working copy whatever the answer is, and s_apply plays the button: true for
// Apply, false for Cancel. It is therefore up to the command to drop the edits on Cancel.
bool ScriptedDialog(AdvancedOptions& working) {
  if (s_script != nullptr) s_script(working);
  return s_apply;
}

// Each expected value differs from what the script wrote, so a leak from the working copy would
// show: maxLastFiles was set to 9 and must still be 4, the NaI width to 55 and must still be 10.
TEST_F(Preferences, CancelAfterChangesLeavesEverySettingAsItWas) {
  s_script = [](AdvancedOptions& o) {
    o.showLegend = 0;
    o.histogramMode = 0;
    o.warnNoCalibration = 0;
    o.maxLastFiles = 9;
    o.searchWidthNai = 55;
  };
  s_apply = false;
  ShellUpcallTable().runAdvancedOptions = &ScriptedDialog;
  OnAdvancedPreferences();
  EXPECT_EQ(g_ShowLegend, 1);
  EXPECT_EQ(g_HistogramMode, 1);
  EXPECT_EQ(g_NoCalibrationWarning, 0);
  EXPECT_EQ(g_MaxLastFiles, 4);
  EXPECT_DOUBLE_EQ(g_SearchWidthNai, 10.0);
  // The legend is switched through a toggle that posts a line. Its absence shows that the toggle
  // never ran, which the flag alone could not tell from two runs.
  EXPECT_FALSE(Posted("INFO> Legend turned off."));
}

TEST_F(Preferences, ApplyCarriesTheChangesIntoTheProgram) {
  s_script = [](AdvancedOptions& o) {
    o.showLegend = 0;
    o.warnNoCalibration = 0;  // unticked: stored as 1
    // Stored the other way round as well: 0 here becomes g_NoCalibChangeQuestion 1, and
    // autoZoomOut 1 on the next line goes with g_NoAutoZoomOut 0.
    o.askCalibrationChange = 0;
    o.autoZoomOut = 1;
    o.presentationMode = 1;
    o.alwaysAllowMultNuclides = 1;
    o.searchWidthNai = 7.5;
  };
  s_apply = true;
  ShellUpcallTable().runAdvancedOptions = &ScriptedDialog;
  OnAdvancedPreferences();
  // The legend goes off through its toggle: message, check mark.
  EXPECT_EQ(g_ShowLegend, 0);
  EXPECT_TRUE(Posted("INFO> Legend turned off."));
  EXPECT_FALSE(controls_->CommandAt(kDisplayLegendCommand).checked);
  EXPECT_EQ(g_NoCalibrationWarning, 1);
  EXPECT_EQ(g_NoCalibChangeQuestion, 1);
  EXPECT_EQ(g_NoAutoZoomOut, 0);
  // Presentation mode: one undo step of the colours, then the notice.
  EXPECT_EQ(g_PresentationMode, 1);
  EXPECT_EQ(Calls("RecordUndoStep 16"), 1);
  EXPECT_EQ(g_AllowMultipleNuclides, 1);
  EXPECT_EQ(g_LineOverlay.capacity, 9) << "the overlay takes nine nuclides";
  // A low-resolution detector: the NaI width in both search boxes.
  EXPECT_DOUBLE_EQ(g_EnergySearch.tolerance[0], 7.5);
  // The number is checked in the first box and the text in the second, so both boxes and both
  // forms of the width are covered.
  EXPECT_EQ(g_EnergySearch.toleranceText[1], "7.5");

  // The file carries the stored sense of the option, not the dialog's: an unticked warning is
  // written as 1.
  SaveSettingsFile();
  EXPECT_NE(SavedSettings().find("<No Calib Warning>1"), std::string::npos);
}

TEST_F(Preferences, RestoreDefaultsTouchesOnlyTheCurrentPage) {
  AdvancedOptions o = AdvancedOptionsFromSettings();
  o.showLegend = 0;             // page 1
  o.autoDisplayFileInfo = 1;    // page 2
  o.warnNoCalibration = 0;
  o.maxLastFiles = 8;
  o.printBorder = 0;            // page 3
  o.searchWidthHpge = 9;        // page 4
  // Acts on the working copy, which holds edits from all four pages at once. Only the page 2
  // values go back, with warnNoCalibration returning to 1, the ticked sense; the edits of pages 1,
  // 3 and 4 must survive.
  RestoreAdvancedDefaults(o, 2);
  EXPECT_EQ(o.autoDisplayFileInfo, 0);
  EXPECT_EQ(o.warnNoCalibration, 1);
  EXPECT_EQ(o.maxLastFiles, 4);
  EXPECT_EQ(o.showLegend, 0);
  EXPECT_EQ(o.printBorder, 0);
  EXPECT_DOUBLE_EQ(o.searchWidthHpge, 9);
}

TEST_F(Preferences, RecentCountAndSearchWidthRules) {
  struct Step {
    int count, delta, result;
  };
  // The delta runs against the count, as with a spin control whose up arrow sends -1: 4 with -1
  // gives 5, 4 with +1 gives 3. At the limits 9 and 0 the count stays where it is.
  for (const Step& s : {Step{9, -1, 9}, Step{0, 1, 0}, Step{4, -1, 5}, Step{4, 1, 3}}) {
    EXPECT_EQ(StepRecentFilesCount(s.count, s.delta), s.result) << s.count << " " << s.delta;
  }
  struct Width {
    const char* text;
    double value;
  };
  // Widths below 0.1 are raised to that floor, zero and negative ones included: 0.05 gives 0.1,
  // while 2.35 passes unchanged.
  for (const Width& w : {Width{"0", 0.1}, Width{"-3", 0.1}, Width{"", 0.1}, Width{"0.05", 0.1}, Width{"2.35", 2.35}}) {
    EXPECT_DOUBLE_EQ(ParseSearchWidth(w.text), w.value) << w.text;
  }
  EXPECT_EQ(FormatSearchWidth(0.1), "0.1");
}

// ---- Colours --------------------------------------------------------------------------------------

TEST_F(Preferences, SchemeTwoAndOkSavesTheSchemeAndTheBlueBackground) {
  // ChooseScheme takes the position in the combo, counted from 0, while the stored scheme number
  // counts from 1; position 1 is therefore saved as scheme 2. The earlier choice of position 0
  // must leave no trace.
  ColourWorkingState state = OpenColourWorkingState();
  ChooseScheme(state, 0);  // black, then blue
  ChooseScheme(state, 1);
  ASSERT_TRUE(ApplyColourState(state));
  EXPECT_EQ(g_ColorPrefs[kColorPrefScheme], 2u);
  EXPECT_EQ(g_ColorPrefs[kColorPrefBackground], platform::RGB(0, 0, 80));
  const std::string saved = SavedSettings();
  EXPECT_NE(saved.find("<Color Scheme Number>2"), std::string::npos);
  EXPECT_NE(saved.find("<Color Background>" + std::to_string(platform::RGB(0, 0, 80))), std::string::npos);
}

TEST_F(Preferences, EachColourReachesItsOwnRole) {
  ColourWorkingState state = OpenColourWorkingState();
  // Every row a colour of its own: the row number in red.
  for (int row = 0; row < kWindowColourCount; ++row) ChangeColour(state, row, platform::RGB(row + 1, 7, 7));
  ASSERT_TRUE(ApplyColourState(state));
  // kColourRows leads from a row of the window to its entry in g_ColorPrefs. As the colours all
  // differ, two swapped rows would fail here, and so would two rows sharing one entry, since that
  // entry could hold only one of the colours.
  for (int row = 0; row < kWindowColourCount; ++row) {
    EXPECT_EQ(g_ColorPrefs[kColourRows[row].pref], platform::RGB(row + 1, 7, 7)) << kColourRows[row].label;
  }
}

// ChangeColour returns whether the row's colour really became another one. One real change is
// enough to turn the chosen scheme into kCustomScheme, and that number is what the combo text is
// later made from.
TEST_F(Preferences, OneChangedColourMakesTheSchemeCustom) {
  ColourWorkingState state = OpenColourWorkingState();
  ChooseScheme(state, 2);
  EXPECT_FALSE(ChangeColour(state, kRowPrimary, state.colours[kRowPrimary]));  // the same colour
  EXPECT_TRUE(ChangeColour(state, kRowPrimary, platform::RGB(1, 2, 3)));
  EXPECT_EQ(state.scheme, kCustomScheme);
  ApplyColourState(state);
  EXPECT_EQ(SchemeComboText(static_cast<int>(g_ColorPrefs[kColorPrefScheme]), 0), "Custom Colors Selected");
  // The second argument is the presentation flag. When it is 1 the text tells of presentation mode
  // in place of the scheme; when it is 0, scheme 4 reads as its numbered default.
  EXPECT_EQ(SchemeComboText(3, 1), " Presentation Mode On");
  EXPECT_EQ(SchemeComboText(4, 0), "Default #4  (White Background)");
}

TEST_F(Preferences, OkWithoutAChangeSendsNothingExceptInPresentationMode) {
  ColourWorkingState state = OpenColourWorkingState();
  EXPECT_FALSE(ApplyColourState(state));
  EXPECT_TRUE(SavedSettings().empty());
  // The same untouched state is applied again below, so this flag alone makes the second OK count
  // as a change and write the settings.
  g_PresentationMode = 1;
  EXPECT_TRUE(ApplyColourState(state));
  EXPECT_EQ(g_PresentationMode, 0);  // the colours turn presentation mode off
  EXPECT_FALSE(SavedSettings().empty());
}

TEST_F(Preferences, DarkBackgroundRule) {
  struct Case {
    platform::Colour colour;
    int dark;
  };
  // The cases close in on the limit from both sides. With blue at 90 even full red and green count
  // as dark; at 91 the other two decide; at 92 blue alone is already light. Blue thus weighs most,
  // as it does when a Windows colour value, with blue in its high byte, is compared as one number.
  // Brightness to the eye is not the measure: RGB(255, 255, 90) is a bright yellow and still dark
  // here.
  for (const Case& c : {Case{platform::RGB(0, 0, 80), 1}, Case{platform::RGB(235, 235, 235), 0},
                        Case{platform::RGB(0, 0, 92), 0}, Case{platform::RGB(0, 0, 91), 1},
                        Case{platform::RGB(255, 255, 90), 1}, Case{platform::RGB(255, 255, 91), 0}}) {
    EXPECT_EQ(DarkBackgroundFor(c.colour), c.dark) << std::hex << c.colour;
  }
}

TEST_F(Preferences, PreviewDrawsEachSampleWithItsPen) {
  platform::RecordingCanvas canvas(400, 300);
  platform::Rect buttons[kWindowColourCount];
  // Buttons 16 high, one every 20 units, from x 300 to 340. The samples sit to their left: 300 -
  // 60 - 15 puts the left edge at 225, and the 60 wide sample ends at 285, 15 short of the button.
  for (int i = 0; i < kWindowColourCount; ++i) buttons[i] = platform::Rect{300, 10 + 20 * i, 340, 26 + 20 * i};
  const SwatchGeometry g = SwatchGeometryFrom(buttons);
  EXPECT_EQ(g.width, 60);
  EXPECT_EQ(g.left, 300 - 60 - 15);
  ColourWorkingState state = OpenColourWorkingState();
  DrawColourPreview(canvas, g, state, StrongSampleWidth(state, 4));
  std::vector<platform::Pen> pens;
  // Only the pens selected are gathered. The test thus holds style, width and colour together for
  // each sample, but neither the place nor the order of drawing.
  for (const auto& op : canvas.Ops()) {
    if (op.kind == platform::CanvasOp::Kind::SelectPen) pens.push_back(op.pen);
  }
  auto hasPen = [&](platform::PenStyle style, int width, platform::Colour colour) {
    return std::find(pens.begin(), pens.end(), platform::Pen{style, width, colour}) != pens.end();
  };
  EXPECT_TRUE(hasPen(platform::PenStyle::Solid, 3, state.colours[kRowSearchLine]));
  EXPECT_TRUE(hasPen(platform::PenStyle::Dot, 1, state.colours[kRowVeryWeakLine]));
  // The strong line's width is not fixed like the others: StrongSampleWidth works it out from the
  // state. It is 2 for the state as opened and drops to 1 after the scheme choice below, with the
  // same second argument.
  EXPECT_TRUE(hasPen(platform::PenStyle::Solid, 2, state.colours[kRowStrongLine]));
  ChooseScheme(state, 1);
  EXPECT_EQ(StrongSampleWidth(state, 4), 1);  // a combo choice of scheme 2 or less
}

// ---- Reach-back and documents -----------------------------------------------------------------------

// A host whose desktop records what it was asked to open.
class DesktopHost : public platform::ScriptedHost {
 public:
  bool OpenWebAddress(const std::string& address) override {
    opened.push_back(address);
    return true;
  }
  // The request is recorded before the answer is known, so a missing document appears in the list
  // and still returns false. Web addresses go into the same list but always succeed.
  bool OpenDocument(const std::string& path) override {
    opened.push_back(path);
    return platform::FileExists(path);
  }
  std::vector<std::string> opened;
};

// The desktop host takes over only after the base SetUp and gives way before the base TearDown, so
// the base fixture works with the host it set. While a test runs, message boxes are found in
// desktop_ and not in host_.
class Reachback : public Preferences {
 protected:
  void SetUp() override {
    Preferences::SetUp();
    // Whatever the scripted host reports as unexpected becomes a test failure with its
    // description.
    desktop_.SetUnexpectedHandler([](const std::string& what) { ADD_FAILURE() << what; });
    previous_ = platform::SetHost(&desktop_);
  }
  void TearDown() override {
    platform::SetHost(previous_);
    Preferences::TearDown();
  }
  DesktopHost desktop_;
  platform::HostServices* previous_ = nullptr;
};

TEST_F(Reachback, OnlyWebAddressesAreOpened) {
  struct Case {
    const char* address;
    bool opened;
  };
  const Case cases[] = {
      {"https://example.org/page?x=1", true}, {"HTTP://example.org", true},  {"file:///bin/sh", false},
      {"/usr/bin/xterm", false},              {"javascript:alert(1)", false}, {"https://", false},
      {"https:///etc/passwd", false},         {"http://exa mple.org", false},
  };
  for (const Case& c : cases) {
    // Two clears are needed: ClearRecords belongs to the base host and knows nothing of the list
    // that DesktopHost adds.
    desktop_.ClearRecords();
    desktop_.opened.clear();
    g_ReachbackSettings.webAddress[1] = c.address;
    OpenReachbackWebsite(1);
    EXPECT_EQ(desktop_.opened.size(), c.opened ? 1u : 0u) << c.address;
    // A refusal names the address.
    ASSERT_EQ(desktop_.Boxes().size(), c.opened ? 0u : 1u) << c.address;
    if (!c.opened) {
      EXPECT_NE(desktop_.Boxes()[0].text.find(c.address), std::string::npos);
    }
  }
}

TEST_F(Reachback, AMissingDocumentSaysItCouldNotBeOpened) {
  OpenProgramDocument(kElementNamesDocumentName);
  ASSERT_EQ(desktop_.Boxes().size(), 1u);
  EXPECT_EQ(desktop_.Boxes()[0].caption, "Could Not Open File");
  EXPECT_NE(desktop_.Boxes()[0].text.find(g_DataFolder + "ElementNames.RTF"), std::string::npos);
  EXPECT_EQ(desktop_.opened, std::vector<std::string>{g_DataFolder + "ElementNames.RTF"});

  // The scratch folder serves as the program's data folder, so writing the file is enough for the
  // next opening to succeed. The box count stays at 1, the one from the missing document.
  folder_.Write("VantorelHelp.RTF", "{\\rtf1 }");
  // Zeroed so that the 1 expected below can only come from the successful opening.
  g_ShellDocumentOpen = 0;
  OpenProgramDocument(kHelpDocumentName);
  EXPECT_EQ(g_ShellDocumentOpen, 1);
  EXPECT_EQ(desktop_.Boxes().size(), 1u);
}

std::vector<std::string> s_contactShown;
// Copies the lines as the dialog receives them. The parameter is a reference to an array of
// exactly kContactLineCount strings, so the end pointer cannot drift from the real size.
void RecordContact(const std::string (&lines)[kContactLineCount]) { s_contactShown.assign(lines, lines + kContactLineCount); }

// Blanks and tabs go from the end of a line only; the two leading blanks of "  Line B " stay. The
// trimmed text is written back to the settings and is not just a copy made for the dialog.
TEST_F(Reachback, ContactInformationLosesTrailingBlanksForGood) {
  g_ReachbackSettings.contactLine[0] = "Desk A  \t ";
  g_ReachbackSettings.contactLine[1] = "  Line B ";
  g_ReachbackSettings.contactLine[2] = "";
  g_NuclideTextPending = 1;
  ShellUpcallTable().runContactDialog = &RecordContact;
  OnContactInformation();
  EXPECT_EQ(s_contactShown, (std::vector<std::string>{"Desk A", "  Line B", ""}));
  EXPECT_EQ(g_ReachbackSettings.contactLine[0], "Desk A");
  EXPECT_EQ(g_NuclideTextPending, 0);
}

TEST_F(Reachback, PresetLabelsFillTheirAddressTypedOnesKeepTheirs) {
  ReachbackSettings t;
  // Preset 2 is placed in slot 0 on purpose: the address is found by the label's text, not by its
  // position. A label that matches a preset overrides even a typed address.
  t.webLabel[0] = kReachbackPresets.web[2].label;
  t.webAddress[0] = "https://typed.example.org/";
  t.webLabel[1] = "My own label";
  t.webAddress[1] = "https://mine.example.org/";
  FillPresetAddresses(t);
  EXPECT_EQ(t.webAddress[0], kReachbackPresets.web[2].address);
  EXPECT_EQ(t.webAddress[1], "https://mine.example.org/");

  const ReachbackSettings reset = ReachbackResetTexts();
  EXPECT_EQ(reset.webLabel[1], kReachbackPresets.web[1].label);
  EXPECT_EQ(reset.contactLine[2], kReachbackPresets.contactLines[2]);
}

bool s_setupSaves = false;
// Changes the texts on Cancel too, so the command must work on a copy and take it over only when
// this returns true.
bool ScriptedSetup(ReachbackSettings& texts) {
  texts.webLabel[0] = "Changed";
  texts.contactLine[1] = "Changed line";
  return s_setupSaves;
}

TEST_F(Reachback, SetupCancelRewritesTheSettingsUnchangedSaveRecordsAnUndoStep) {
  const ReachbackSettings before = g_ReachbackSettings;
  ShellUpcallTable().runReachbackSetup = &ScriptedSetup;
  s_setupSaves = false;
  OnReachbackSetup();
  EXPECT_EQ(g_ReachbackSettings.webLabel[0], before.webLabel[0]);
  EXPECT_EQ(Calls("RecordUndoStep 6"), 0);
  EXPECT_NE(SavedSettings().find("<Web Label 1>" + before.webLabel[0]), std::string::npos);
  EXPECT_EQ(controls_->CommandAt(kWebsite1Command).text, before.webLabel[0]);

  s_setupSaves = true;
  // The check runs inside the command, at the moment the step is recorded. Once the command has
  // returned, a backup filled too late would look the same as one filled in time.
  log_.OnCall([&](const std::string& call) {
    // The undo step sees the texts before the change.
    if (call == "RecordUndoStep 6") {
      EXPECT_EQ(g_ReachbackBackup.webLabel[0], before.webLabel[0]);
    }
  });
  OnReachbackSetup();
  EXPECT_EQ(Calls("RecordUndoStep 6"), 1);
  EXPECT_EQ(g_ReachbackSettings.webLabel[0], "Changed");
  EXPECT_EQ(controls_->CommandAt(kWebsite1Command).text, "Changed");
  EXPECT_NE(SavedSettings().find("<Contact Line 2>Changed line"), std::string::npos);
}

// ---- Remaining commands ------------------------------------------------------------------------------

TEST(SigmaScale, StepsAndLimits) {
  struct Case {
    double from;
    int delta;
    double to;
  };
  // The step grows with the value: 3 goes to 4, 10 to 12, 20 to 25, 95 to 100. At 10 the direction
  // matters too, with 12 above and 9 below. The limits 2 and 100 hold. Here +1 raises the value,
  // unlike the recent-files and truncate spins.
  const Case cases[] = {{10, 1, 12}, {20, 1, 25}, {25, -1, 20}, {12, -1, 10}, {100, 1, 100},
                        {2, -1, 2},  {10, -1, 9}, {95, 1, 100}, {30, -1, 25}, {3, 1, 4}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(NextSigmaScale(c.from, c.delta), c.to) << c.from << " " << c.delta;
}

TEST(ChartPlacement, PulledBackToTheScreenEdge) {
  struct Case {
    int tabLeft, tabBottom, screen;
    double sx, sy;
    int x, y;
  };
  // Without the screen limit the chart stands 120 right of the tab's left edge and 5 below its
  // bottom: 100 gives 220, 500 gives 505. The gap below scales and loses its fraction: 600 + 5 x
  // 1.25 = 606.25 becomes 606.
  const Case cases[] = {
      {100, 500, 1920, 1.0, 1.0, 220, 505},
      {1500, 500, 1920, 1.0, 1.0, 1020, 505},         // 1620 + 900 > 1920: ends at 1920
      {1000, 600, 1920, 1.5, 1.25, 1920 - 1350, 606},  // 900 x 1.5 = 1350 wide
  };
  for (const Case& c : cases) {
    const ScreenPoint p = ChartWindowPosition(platform::Rect{c.tabLeft, 0, c.tabLeft + 400, c.tabBottom}, c.screen,
                                              c.sx, c.sy);
    EXPECT_EQ(p.x, c.x) << c.tabLeft;
    EXPECT_EQ(p.y, c.y) << c.tabLeft;
  }
}

// Windows that record what was asked of them and register themselves as the real ones do.
std::vector<std::string> s_windowCalls;
class FakeChart : public RecordingChartWindow {
 public:
  // Registering in the constructor means that whoever makes the window need not keep the pointer;
  // the table is where the command and TearDown find it.
  FakeChart() { ChartsUpcallTable().chartWindow = this; }
  // Clears the slot only while it still points to this window, so destroying an old window cannot
  // unregister one that took its place.
  ~FakeChart() override {
    if (ChartsUpcallTable().chartWindow == this) ChartsUpcallTable().chartWindow = nullptr;
  }
  void RecomputeGammaTotals() override { s_windowCalls.push_back("gamma"); }
  void RecomputeNeutronTotals() override { s_windowCalls.push_back("neutron"); }
  void RefreshAfterOpen() override { s_windowCalls.push_back("refresh"); }
  void ShowAllSamples() override { s_windowCalls.push_back("all samples"); }
  void Restore() override { s_windowCalls.push_back("restore chart"); }
  void UpdateControls() override { s_windowCalls.push_back("chart controls"); }
  void RebuildForFile() override { s_windowCalls.push_back("rebuild"); }
  void CloseWindow() override { s_windowCalls.push_back("close chart"); }
};
// Works like FakeChart, with the layout window's slot. Both write to the same s_windowCalls, which
// lets a test check the order of calls across the two windows.
class FakeLayout : public DetectorLayoutWindow {
 public:
  FakeLayout() { ChartsUpcallTable().layoutWindow = this; }
  ~FakeLayout() override {
    if (ChartsUpcallTable().layoutWindow == this) ChartsUpcallTable().layoutWindow = nullptr;
  }
  void SaveChartSelection() override { s_windowCalls.push_back("save selection"); }
  void RestoreChartSelection() override { s_windowCalls.push_back("restore selection"); }
  void LoadCheckBoxes() override { s_windowCalls.push_back("load boxes"); }
  void OnDetectorCheckBox() override { s_windowCalls.push_back("check box"); }
  void Restore() override { s_windowCalls.push_back("restore layout"); }
  void UpdateControls() override { s_windowCalls.push_back("layout controls"); }
};

class CountRateChart : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallUpcalls();
    // Set after InstallUpcalls so that this placement is the one left in the table: a tab from x
    // 1500 with its bottom at 400, on a screen 1920 wide.
    ShellUpcallTable().chartPlacement = [] { return ChartPlacementInput{platform::Rect{1500, 100, 1900, 400}, 1920}; };
    s_windowCalls.clear();
    g_ChartOpen = g_DetectorLayoutOpen = g_DetectorLayoutMinimized = g_ChartMinimised = 0;
    g_ProfileChartEnabled = g_PortalVariantL = g_CountRateProfile = g_NeutronFileLoaded = 0;
    g_LayoutScaleX = g_LayoutScaleY = 1.0;
    // The live selections start at 0 and the saved one at 1, so a 1 found in them later must have
    // been copied from the saved selection.
    std::fill(std::begin(g_ChartGammaSelected), std::end(g_ChartGammaSelected), 0);
    std::fill(std::begin(g_ChartNeutronSelected), std::end(g_ChartNeutronSelected), 0);
    std::fill(std::begin(g_ChartSavedSelection), std::end(g_ChartSavedSelection), 1);
  }
  void TearDown() override {
    // The fakes unregister themselves as they are deleted, so this happens before RemoveUpcalls.
    // Where no window was made the pointer is null and delete does nothing.
    delete ChartsUpcallTable().chartWindow;
    delete ChartsUpcallTable().layoutWindow;
    g_ChartOpen = g_DetectorLayoutOpen = 0;
    g_SystemType = 0;
    g_ProfileChartEnabled = 0;
    RemoveUpcalls();
  }
  // To be called before the command. The pointers from new are dropped here because the
  // constructors have already registered the windows.
  static void WithWindows() {
    ShellUpcalls& shell = ShellUpcallTable();
    shell.makeChartWindow = [] { new FakeChart; };
    shell.makeLayoutWindow = [] { new FakeLayout; };
  }
};

TEST_F(CountRateChart, WithoutItsCapabilityNoWindowAndNoOpenFlag) {
  g_SystemType = 18;
  OnCountRateChart();
  EXPECT_EQ(g_ChartOpen, 0);
  EXPECT_EQ(g_DetectorLayoutOpen, 0);
  // The position is worked out even though no window appears. 1500 + 120 + 900 would pass 1920, so
  // x is pulled back to 1020; y is 400 + 5.
  EXPECT_EQ(g_ChartWindowPos.x, 1920 - 900);
  EXPECT_EQ(g_ChartWindowPos.y, 405);
}

TEST_F(CountRateChart, SystemType24IsAProfileChartWithoutLayoutWindow) {
  WithWindows();
  g_SystemType = 24;
  OnCountRateChart();
  EXPECT_EQ(g_ProfileChartEnabled, 1);
  EXPECT_EQ(g_ChartOpen, 1);
  EXPECT_EQ(g_DetectorLayoutOpen, 0);
  // The selection saved at the last closing comes back.
  EXPECT_EQ(g_ChartGammaSelected[1], 1);
  EXPECT_EQ(g_ChartNeutronSelected[2], 1);
  // The order is part of the check: controls first, then neutron totals, gamma totals and the
  // refresh last.
  EXPECT_EQ(s_windowCalls, (std::vector<std::string>{"chart controls", "neutron", "gamma", "refresh"}));
}

TEST_F(CountRateChart, PortalFileOpensTheLayoutWindowWithTheChart) {
  WithWindows();
  g_SystemType = 18;
  OnCountRateChart();
  EXPECT_EQ(g_ChartOpen, 1);
  EXPECT_EQ(g_DetectorLayoutOpen, 1);
  // The selection is restored before the boxes are loaded, and the check-box handler comes last.
  // No chart call is in the list, since the fake handler only records that it ran.
  EXPECT_EQ(s_windowCalls,
            (std::vector<std::string>{"restore selection", "load boxes", "layout controls", "check box"}));
}

TEST_F(CountRateChart, AnOpenMinimisedChartIsOnlyRestored) {
  WithWindows();
  g_SystemType = 18;
  OnCountRateChart();
  // Drops the calls of the first opening, so the list below holds only what the second command
  // did: a restore of each window and no reload of boxes or totals.
  s_windowCalls.clear();
  g_ChartMinimised = g_DetectorLayoutMinimized = 1;
  OnCountRateChart();
  EXPECT_EQ(s_windowCalls, (std::vector<std::string>{"restore chart", "restore layout"}));
  g_ChartMinimised = 0;
}

TEST(LayoutRule, SystemTypes) {
  for (int type : {3, 7, 9, 18, 24, 88, 99}) EXPECT_TRUE(LayoutWindowWanted(type, 0, 0)) << type;
  for (int type : {0, 4, 26, 102}) EXPECT_FALSE(LayoutWindowWanted(type, 0, 0)) << type;
  // Type 18 is wanted with both flags at 0, so either flag alone is enough to refuse it. The type
  // by itself does not settle the matter: 24 passes above, yet the chart command opens no layout
  // window for it.
  EXPECT_FALSE(LayoutWindowWanted(18, 1, 0));
  EXPECT_FALSE(LayoutWindowWanted(18, 0, 1));
}

class Truncate : public Preferences {
 protected:
  void SetUp() override {
    Preferences::SetUp();
    g_SpectrumLoaded = 1;
    g_PrimaryChannelCount = 4096;
    g_DisplaySlot = 1;
    g_RecordChannelCounts[1] = 4096;
    // Channel c lies at index c + 1, and no count is zero, so a channel wiped by the cut could be
    // told from one that was kept.
    for (int c = 0; c < 4096; ++c) g_PrimaryCounts[c + 1] = 1 + c % 7;
  }
  void TearDown() override {
    g_PeakLabelCount = 0;
    g_PrimaryCalibration.table.count = g_FileCalibration.table.count = 0;
    g_SpectrumLoaded = 0;
    Preferences::TearDown();
  }
  // The dialog returns nothing; it hands its answer over in g_TruncateChannelCount, where 0 means
  // that no count was accepted.
  static void Accept(int n) {
    ShellUpcallTable().runTruncateDialog = [n] { g_TruncateChannelCount = n; };
  }
};

TEST_F(Truncate, CutsCountsTablesAndLabels) {
  // One table is longer than the cut and one shorter. The cut lowers a length but never raises it:
  // 4096 becomes 2048, and 1000 stays.
  g_PrimaryCalibration.table.count = 4096;
  g_FileCalibration.table.count = 1000;
  // A label exactly at the new count is kept, while 2048.5 and 3000 go. The positions are out of
  // order to show that the survivors L0, L2 and L4 close up in their old sequence.
  const double positions[] = {10, 2048.5, 2048, 3000, 100};
  for (int i = 0; i < 5; ++i) g_PeakLabels[i] = PeakLabel{positions[i], "L" + std::to_string(i)};
  g_PeakLabelCount = 5;
  Accept(2048);
  OnTruncateSpectrum();
  EXPECT_EQ(Calls("RecordUndoStep 26"), 1);
  EXPECT_EQ(g_PrimaryChannelCount, 2048);
  EXPECT_EQ(g_RecordChannelCounts[1], 2048);
  EXPECT_EQ(g_PrimaryCalibration.table.count, 2048);
  EXPECT_EQ(g_FileCalibration.table.count, 1000);
  ASSERT_EQ(g_PeakLabelCount, 3);
  EXPECT_EQ(g_PeakLabels[0].text, "L0");
  EXPECT_EQ(g_PeakLabels[1].text, "L2");
  EXPECT_EQ(g_PeakLabels[2].text, "L4");
  EXPECT_EQ(g_PlotPrimaryCount, 2048);
  EXPECT_DOUBLE_EQ(g_PrimaryCounts[4096], 1 + 4095 % 7);  // the counts stay in memory
}

TEST_F(Truncate, NothingAcceptedChangesNothing) {
  Accept(0);
  OnTruncateSpectrum();
  EXPECT_EQ(Calls("RecordUndoStep 26"), 0);
  EXPECT_EQ(g_PrimaryChannelCount, 4096);
}

TEST_F(Truncate, DialogCountRules) {
  struct Step {
    int typed, delta, result;
  };
  // The spin moves to the next power of two, and +1 goes down: 1000 gives 512 with +1 and 1024
  // with -1, and 1024 itself moves on to 512 or 2048. Upwards it stops at the current count, 4096.
  for (const Step& s : {Step{1000, 1, 512}, Step{1000, -1, 1024}, Step{1024, 1, 512}, Step{1024, -1, 2048},
                        Step{9, 1, 8}, Step{9, -1, 16}, Step{4000, -1, 4096}, Step{4096, -1, 4096}}) {
    EXPECT_EQ(TruncateSpinStep(s.typed, 4096, s.delta), s.result) << s.typed << " " << s.delta;
  }
  EXPECT_EQ(AcceptTruncateCount(4096, 2048, true), 2048);
  EXPECT_EQ(AcceptTruncateCount(4096, 5000, true), 0);  // above the current count: ignored
  EXPECT_EQ(AcceptTruncateCount(4096, 2048, false), 0);
  // Neither a count above the current one nor an unaccepted dialog brings up a box; only a count
  // below 8 is explained to the user.
  EXPECT_TRUE(host_->Boxes().empty());
  EXPECT_EQ(AcceptTruncateCount(4096, 7, true), 0);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text, "Number of Channels must be at least 8.");
  EXPECT_EQ(host_->Boxes()[0].caption, " Truncation Error");
}

class BatchProcessor : public Preferences {
 protected:
  // The list and its pending flag are globals, and a later test that loads files must not find a
  // batch still waiting.
  void TearDown() override {
    g_BatchPending = g_FileChosen = g_BatchFileCount = 0;
    g_CurrentFilePath[0] = '\0';
    Preferences::TearDown();
  }
};

TEST_F(BatchProcessor, OneFileIsAListOfOneACancelLeavesOpenNormal) {
  g_Busy = 1;  // no undo steps for the loads
  host_->QueueOpenFiles({"/data/one.spe"});
  OnBatchProcessor();
  EXPECT_EQ(g_BatchSelectMode, 0);
  EXPECT_EQ(g_BatchFileCount, 1);
  EXPECT_EQ(g_BatchPending, 1);
  EXPECT_EQ(g_BatchFiles[0], "/data/one.spe");
  // RunBatchOperation is only recorded here, so the list is still pending and the named file need
  // not exist.
  EXPECT_EQ(Calls("RunBatchOperation"), 1);

  log_.Clear();
  // An empty list is how the scripted host plays a cancelled file dialog. The log was cleared just
  // before, so the check below shows that the command made no up-call at all, while the select
  // mode is still switched off again.
  host_->QueueOpenFiles({});
  OnBatchProcessor();
  EXPECT_EQ(g_BatchSelectMode, 0);
  EXPECT_EQ(log_.Calls().size(), 0u);
  g_Busy = 0;
}

}  // namespace
