// The completion of a load: the detector line, the calibration choice, the record display with
// its detector class and read-outs, and the steps around them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "load/LoadTestSupport.h"
#include "load/SpectrumDefaults.h"
#include "platform/Numbers.h"

namespace {

// Runs the end of a load without reading a file. Slot writes the globals a reader would leave for
// record 1, and the tests then call BuildDetectorInfoLine, ChooseLoadCalibration,
// SelectDetectorClass or CompleteLoad on them. Results are read back from the globals, the control
// texts, the posted lines, the beeps and the message boxes. Order matters, because Slot overwrites
// the counts, times, neutron data and description of the record: a test sets its own values for
// these after calling it, and clears the host's records before it counts new lines or boxes.
class LoadCompletion : public LoadFixture {
 protected:
  // Record slot 1 as a reader's install leaves it: `channels` channels of counts 5, live and
  // real time, and a calibration (offset, gain, x^2).
  void Slot(int channels, double live = 100, double real = 100, double offset = 0, double gain = 0,
            double x2 = 0) {
    g_DisplaySlot = 1;
    g_RecordFirstChannel[1] = 0;
    g_RecordChannelCounts[1] = channels;
    g_PrimaryChannelCount = channels;
    // At least one channel is asked for and filled, so a call with 0 channels still works on a
    // valid span.
    double* counts = g_LoadedCounts.Span(0, std::max(channels, 1));
    std::fill(counts, counts + std::max(channels, 1), 5.0);
    g_RecordLiveTimes[1] = live;
    g_RecordRealTimes[1] = real;
    // Times up to 0.021 s count as not read, in line with the 0.02 s that the read-outs show as
    // NA.
    g_FileLiveTimeRead = live > 0.021 ? 1 : 0;
    g_FileRealTimeRead = real > 0.021 ? 1 : 0;
    // The coefficients run from the highest power down to the offset, and the two highest stay 0.
    // With the default arguments all five are 0, which is how a file without a calibration looks.
    const double coeffs[5] = {0, 0, x2, gain, offset};
    SetRecordCalibration(1, coeffs);
    g_RecordDeviationPairsOn[1] = 0;
    // -1 means that the record has no neutron count; 0 would be a measured zero.
    g_RecordNeutronCounts[1] = -1;
    g_RecordNeutronTimes[1] = 0;
    g_NeutronDataPresent = 0;
    CopyBounded(g_RecordDescriptions[1], "");
  }
  // Reads the calibration in use, not the record's own copy in g_RecordCalibCoeffs, so a test sees
  // what the choice made of the file's values.
  double Gain() const { return g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm]; }
  double Offset() const { return g_PrimaryCalibration.coeffs[EnergyCalibration::kOffsetTerm]; }
  bool Called(const std::string& call) {
    const auto& calls = upcalls_.Calls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
};

// ---- The detector line ---------------------------------------------------------------------------------

TEST_F(LoadCompletion, TheLastDetectorRowThatHoldsNamesTheInstrument) {
  // Several cases satisfy more than one row, and the later row has to win: an SPE file is named as
  // such until its ICD type of 7 makes it a Raytheon ASP. The expected texts include the double
  // blanks of some rows.
  struct Case {
    std::string name;
    std::function<void()> setup;
    std::string line;
  } cases[] = {
      {"nothing known", [] {}, "INFO> Detector: Unknown"},
      {"an SPE file", [] { g_LoadedByIaeaSpe = 1; }, "INFO> Detector: SPE File"},
      {"an SPE file of ICD type 7",
       [] {
         g_LoadedByIaeaSpe = 1;
         g_FileIcdType = 7;
       },
       "INFO> Detector: Raytheon ASP"},
      {"both RADSEEKER rows", [] { g_FileDevicePath = "RADSEEKER/NAI/"; }, "INFO> Detector: RADSEEKER NaI"},
      {"a Canberra ASP in N42",
       [] {
         g_LoadedByN42v2006 = 1;
         CopyBounded(g_FileInstrumentInfo, "Canberra ASP portal");
       },
       "INFO> Detector: Canberra ASP"},
      {"a Raytheon ASP-L portal",
       [] {
         g_SystemType = 7;
         g_PortalVariantL = 1;
       },
       "INFO> Detector: Raytheon ASP-L"},
      {"a Bacchus file", [] { g_LoadedByBacchusFile = 1; }, "INFO> FILE:  Bacchus Data"},
      {"a daily log", [] { g_FileDevicePath = "ASPDAILYLOG/SPM-T/1/"; }, "INFO> Detector: SPM-T (Daily Log)"},
      {"a GR-135 v1", [] { g_FileDevicePath = "GR135/V1/CZT"; }, "INFO> Detector: GR-135 v1"},
      {"an ORTEC HPRDS file",
       [] {
         g_FileDevicePath = "ORTEC/HPRDS/";
         CopyBounded(g_FileInstrumentInfo, "DetectiveEX100 unit");
       },
       "INFO> Detector: DetectiveEX100"},
      {"a plug-in Detective EX-100",
       [] {
         g_LoadedByQsrReader = 1;
         g_FileDevicePath = "ORTEC/DETECTIVE/EX/100/";
       },
       "INFO> Detector:  DetectiveEX-100"},
      {"a plug-in Detective EX and DX",
       [] {
         g_LoadedByQsrReader = 1;
         g_FileDevicePath = "DETECTIVE/EX/DX/";
       },
       "INFO> Detector:  DetectiveEX/DX"},
      {"a plug-in Detective DX-200",
       [] {
         g_LoadedByQsrReader = 1;
         g_FileDevicePath = "DETECTIVE/DX/200";
       },
       "INFO> Detector:  DetectiveDX-200"},
  };
  for (const Case& c : cases) {
    ResetReaderFileState();
    // The system and ICD types are zeroed by hand beside the reader state, so that the Raytheon
    // cases cannot name the instrument of a later case.
    g_SystemType = 0;
    g_FileIcdType = 0;
    c.setup();
    EXPECT_EQ(BuildDetectorInfoLine(), c.line) << c.name;
  }
}

// Building the line is not a pure formatting step: a matching row may also set the neutron alarm
// level, the system type, a menu command or the device path. Calling it merely to get the text
// would change these too.
TEST_F(LoadCompletion, SomeDetectorRowsSetStateToo) {
  CopyBounded(g_FileInstrumentInfo, "Model PFPA-2");
  EXPECT_EQ(BuildDetectorInfoLine(), "INFO> Detector: PFPA");
  EXPECT_EQ(g_NeutronAlarmLevel, 10000.0);
  EXPECT_EQ(g_SystemType, 1);
  EXPECT_TRUE(controls_->CommandAt(32807).enabled);

  // The reset drops the PFPA text and what goes with it, so the level of 1000 below comes from the
  // ARAM row.
  ResetReaderFileState();
  CopyBounded(g_FileInstrumentInfo, "ARAM");
  EXPECT_EQ(BuildDetectorInfoLine(), "INFO> Detector: ARAM");
  EXPECT_EQ(g_NeutronAlarmLevel, 1000.0);

  ResetReaderFileState();
  g_DetectiveKind = 2;
  EXPECT_EQ(BuildDetectorInfoLine(), "INFO> Detector: Ortec DetectiveEX");
  EXPECT_EQ(g_FileDevicePath, "HPGE/DETECTIVE/EX/") << "an empty device path is derived from the line";
}

// ---- The calibration choice ------------------------------------------------------------------------

TEST_F(LoadCompletion, FilesWithoutACalibrationGetTheirDefault) {
  // Two kinds of default are told apart. A NaI file is scaled to a fixed top energy, so the last
  // of 1024 channels, number 1023, lies at 3000 keV. The others get a fixed gain of 3 keV per
  // channel, which for 1024 channels is reported as 3 * 1024 = 3072 keV in the daily log case.
  struct Case {
    std::string name;
    std::function<void()> kind;
    int channels;
    double gain;
    std::string combo, line, dialog;
  } cases[] = {
      {"a NaI file", [] {}, 1024, 3000.0 / 1023, "Max Channel Set to 3000 keV",
       "WARNING> No File Calibration Found.  Setting to 3000 keV.",
       "CALIBRATION WARNING: Automatically setting calibration range to 3000 keV"},
      {"an ASP daily log", [] { g_LoadedByAspDailyFile = 1; }, 1024, 3.0, "Max Channel Set to 3072 keV",
       "WARNING> No File Calibration Found.  Setting to 3072 keV.",
       "CALIBRATION WARNING: Automatically setting calibration range to 3072 keV"},
      {"an identiFINDER", [] { g_FileDevicePath = "IDENTIFINDER/NAI/"; }, 1024, 3.0, "Gain set to 3 keV/Chan",
       "Warning> No File Calibration Found.  Gain set to 3 keV/Chan",
       "CALIBRATION WARNING: Automatically setting calibration to 3 keV/Chan."},
      {"an ICx file", [] { g_DialectIcx = 1; }, 512, 3.0, "Gain set to 3 keV/Chan",
       "Warning> No File Calibration Found.  Gain set to 3 keV/Chan",
       "CALIBRATION WARNING: Automatically setting calibration to 3 keV/Chan."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetReaderFileState();
    // The ICx flag and the 3 keV flag are cleared along with the reader state, so each case starts
    // from the plain NaI default.
    g_DialectIcx = 0;
    g_FileDefault3keV = 0;
    host_->ClearRecords();
    prompts_.clear();
    c.kind();
    // Called without a gain, so the record has no calibration and the default has to step in.
    Slot(c.channels);
    ChooseLoadCalibration(false);
    EXPECT_NEAR(Gain(), c.gain, 1e-12);
    // The default must land in three places: the calibration in use, the record's own copy and
    // g_FileDefaultGain. A missing one would let them disagree about the same record.
    EXPECT_NEAR(g_RecordCalibCoeffs.gain[1], c.gain, 1e-12);
    EXPECT_NEAR(g_FileDefaultGain, c.gain, 1e-12);
    EXPECT_EQ(Text(kStoredCalibrationComboId), c.combo);
    EXPECT_EQ(host_->Lines(), std::vector<std::string>{c.line});
    EXPECT_EQ(prompts_, std::vector<std::string>{c.dialog});
    EXPECT_EQ(host_->Beeps().size(), 1u);
  }
  // The last case leaves this flag at 1, and later tests would then get the ICx default.
  g_DialectIcx = 0;
}

TEST_F(LoadCompletion, FileCalibrationsAreTakenUnlessTheyMakeNoSense) {
  Slot(1024, 100, 100, 500.0, 1.0);
  ChooseLoadCalibration(false);
  EXPECT_EQ(Offset(), 500.0);
  EXPECT_EQ(Gain(), 1.0);
  EXPECT_EQ(Text(kStoredCalibrationComboId), "Using File Calibration or Default");
  EXPECT_EQ(Text(kOffsetEditId), "500.000");
  EXPECT_EQ(Text(kGainEditId), "1.000");
  EXPECT_TRUE(prompts_.empty());

  // With a gain of -1 the energy falls as the channel number rises, so the file's calibration is
  // refused as a whole: the offset of 500 goes back to 0 along with the gain.
  Slot(1024, 100, 100, 500.0, -1.0);
  ChooseLoadCalibration(false);
  EXPECT_EQ(host_->Lines()[0], " WARNING> Calibration Parameters in File Do Not Make Sense!");
  EXPECT_EQ(Offset(), 0.0);
  EXPECT_NEAR(Gain(), 3000.0 / 1023, 1e-12);

  // The gain field: four decimals below 1 keV per channel, three from 1, two from 10.
  struct Case {
    double gain;
    std::string text;
  } fields[] = {{0.1828039, "0.1828"}, {2.932551, "2.933"}, {12.5, "12.50"}};
  for (const Case& c : fields) {
    Slot(1024, 100, 100, -0.035087, c.gain);
    ChooseLoadCalibration(false);
    EXPECT_EQ(Text(kGainEditId), c.text);
    // The offset field keeps three decimals whatever the gain: -0.035087 is shown as -0.035.
    EXPECT_EQ(Text(kOffsetEditId), "-0.035");
  }
}

TEST_F(LoadCompletion, InstrumentDefaultsAndTheLockedCalibration) {
  // The device path alone selects the 1.5 keV per channel; the record has no calibration of its
  // own.
  g_FileDevicePath = "XMLGENERIC/RAIDER/NAI";
  Slot(1024);
  ChooseLoadCalibration(false);
  EXPECT_EQ(Gain(), 1.5);
  EXPECT_EQ(g_FileDefaultGain, 1.5);
  EXPECT_EQ(Text(kStoredCalibrationComboId), "Using Default Calibration");
  EXPECT_EQ(prompts_, std::vector<std::string>{"CALIBRATION WARNING: Gain set to 1.5 keV / Chan"});

  prompts_.clear();
  // Without this the RAIDER path would still be there when the GR135 case chooses its calibration.
  g_FileDevicePath.clear();
  g_Gr135Loaded = 1;
  Slot(1024, 100, 100, 0, 2.87);
  ChooseLoadCalibration(false);
  EXPECT_EQ(Gain(), 2.87);
  EXPECT_EQ(prompts_, std::vector<std::string>{"CALIBRATION WARNING: Gain set to defaut values for GR135"});
  g_Gr135Loaded = 0;

  // A locked calibration stays as it is; the combo says so unless a stored calibration is chosen.
  g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm] = 0.5;
  g_KeepCalibration = 1;
  // The record offers a gain of 3.0, so the 0.5 that remains shows that the lock wins over the
  // file.
  Slot(1024, 100, 100, 0, 3.0);
  ChooseLoadCalibration(false);
  EXPECT_EQ(Gain(), 0.5);
  EXPECT_EQ(Text(kStoredCalibrationComboId), "Using Previous Settings");
  controls_->SetControlText(kStoredCalibrationComboId, "My stored calibration");
  // A choice other than 0 means that the combo already names a stored calibration, and that name
  // must not be replaced by the text about previous settings.
  g_StoredCalibrationChoice = 3;
  ChooseLoadCalibration(false);
  EXPECT_EQ(Text(kStoredCalibrationComboId), "My stored calibration");
}

// With three entries 10, 14 and 18 the next is continued along the last step to 22, which is 10 +
// 4 * 3. It is written just past the table, and the count stays 3.
TEST_F(LoadCompletion, APerChannelTableIsTakenWithOneEntryExtrapolated) {
  for (int n : {3, 1}) {
    SCOPED_TRACE(n);
    g_FileCalibration.table.count = n;
    for (int k = 0; k < n; ++k) g_FileCalibration.table[k] = 10.0f + 4.0f * k;
    // A marker in the place just past the table: it is overwritten when there are two or more
    // entries to extrapolate from, and has to survive when there is one.
    g_PrimaryCalibration.table[n] = -7.0f;
    Slot(1024, 100, 100, 0, 1.0);
    ChooseLoadCalibration(false);
    EXPECT_EQ(g_PrimaryCalibration.table.count, n);
    EXPECT_EQ(Gain(), 1.0) << "the polynomial stays the identity";
    EXPECT_EQ(g_PrimaryCalibration.table[n], n >= 2 ? 10.0f + 4.0f * n : -7.0f)
        << "a single entry has no neighbour to extrapolate from";
  }
}

TEST_F(LoadCompletion, QuietLoadsChooseWithoutTellingAnyone) {
  // The default is still chosen and stored, but no line, beep, prompt or control text may come of
  // it.
  g_QuietLoad = 2;
  // A known text in the gain field makes an unwanted refresh visible; an empty field could not
  // show it.
  controls_->SetControlText(kGainEditId, "before");
  Slot(1024);
  ChooseLoadCalibration(false);
  EXPECT_NEAR(Gain(), 3000.0 / 1023, 1e-12);
  EXPECT_TRUE(host_->Lines().empty());
  EXPECT_TRUE(host_->Beeps().empty());
  EXPECT_TRUE(prompts_.empty());
  EXPECT_EQ(Text(kGainEditId), "before");
  EXPECT_EQ(Text(kStoredCalibrationComboId), "");
}

// ---- The record display and the detector class --------------------------------------------------------

TEST_F(LoadCompletion, TheResolutionClassComesFromChannelsDevicePathAndTexts) {
  // The channel count gives the first answer: 4 for 1024 channels, 2 for 2048 and 1 for 8192. A
  // crystal in the device path overrides it, so 8192 channels with NAI in the path give 4. LaBr3
  // in the texts gives 2, but NaI in the description beats LaBr3 in the instrument text.
  struct Case {
    int channels;
    std::string path, instrument, description;
    int cls;
  } cases[] = {
      {1024, "", "", "", 4},
      {2048, "", "", "", 2},
      {8192, "", "", "", 1},
      {1024, "ORTEC/HPRDS/HPGE/", "", "", 1},
      {8192, "X/NAI/", "", "", 4},
      {1024, "", "LaBr3 probe", "", 2},
      {1024, "", "LaBr3 probe", "NaI survey", 4},
      {1024, "", "", "LaBr3", 2},
      {1024, "", "HPGe", "", 4},  // a crystal named in the text keeps the class of the channel count
  };
  for (const Case& c : cases) {
    Slot(c.channels, 100, 100, 0, 1.0);
    g_FileDevicePath = c.path;
    CopyBounded(g_FileInstrumentInfo, c.instrument);
    // Written after Slot, which blanks the description of record 1.
    CopyBounded(g_RecordDescriptions[1], c.description);
    // The calibration choice does not run in this test, so the gain used by the display is set
    // directly.
    g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm] = 1.0;
    SelectDetectorClass();
    EXPECT_EQ(g_DetectorResolutionMask, c.cls) << c.channels << " " << c.path << " " << c.instrument;
  }
}

TEST_F(LoadCompletion, AChangeOfClassClearsLinesAndRoisOnce) {
  g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm] = 1.0;
  // Both widths are read before the class changes; the tolerance texts are compared with the
  // second, the one for the finer class.
  const double widths[] = {g_SearchWidthNai, g_SearchWidthHpge};
  Slot(1024, 100, 100, 0, 1.0);
  g_RoiCount = 2;
  SelectDetectorClass();
  EXPECT_EQ(g_RoiCount, 2) << "the first display clears nothing";
  // Going from 1024 to 8192 channels moves the class from 4 to 1, which is the change that clears
  // the lines and regions and resets both tolerance fields.
  Slot(8192, 100, 100, 0, 1.0);
  upcalls_.Clear();
  g_LineOverlay.count = 1;
  g_OverlayLines.count = 1;
  SelectDetectorClass();
  EXPECT_EQ(g_OverlayLines.count, 0) << "a new detector class clears the nuclide lines";
  EXPECT_EQ(g_LineOverlay.count, 0);
  EXPECT_EQ(g_RoiCount, 0);
  EXPECT_EQ(g_EnergySearch.toleranceText[0], platform::FormatPrintf("%1.1f", widths[1]));
  EXPECT_EQ(g_EnergySearch.toleranceText[1], platform::FormatPrintf("%1.1f", widths[1]));
  upcalls_.Clear();
  // The regions are set again, because the class change has just cleared them; a second display of
  // the same class must leave them alone.
  g_RoiCount = 2;
  SelectDetectorClass();
  EXPECT_EQ(g_RoiCount, 2) << "stepping within one class";
}

TEST_F(LoadCompletion, TheTimeDeadTimeAndNeutronReadOuts) {
  // The dead time is the part of the real time that is not live: 296 of 300 s gives 4 / 300 = 1.33
  // %. It is NA when the live time is missing or longer than the real time. Without a live time
  // the time box falls back to the real time, so 0 and 50 show 50.00 sec.
  struct Times {
    double live, real;
    std::string time, dead;
    bool warned;
  } times[] = {
      {90, 100, "90.00 sec", "10.00 %", false},  {40, 100, "40.00 sec", "60.00 %", true},
      {296, 300, "296.0 sec", "1.33 %", false},  {437817, 437903, "437817 sec", "0.02 %", false},
      {1.0, 1.0, "1.000 sec", "0.00 %", false},  {0.02, 0.02, "NA", "NA", false},
      {110, 100, "110.0 sec", "NA", false},      {0.0, 50, "50.00 sec", "NA", false},
  };
  g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm] = 1.0;
  for (const Times& t : times) {
    SCOPED_TRACE(t.time);
    // Cleared for each case, so that the line and the beep belong to this case and not to the one
    // at 60 %.
    host_->ClearRecords();
    Slot(1024, t.live, t.real);
    SelectDetectorClass();
    EXPECT_EQ(Text(kLiveTimeBoxId), t.time);
    EXPECT_EQ(Text(kDeadTimeBoxId), t.dead);
    EXPECT_EQ(Posted("WARNING> High dead time!", 1), t.warned);  // yellow
    EXPECT_EQ(host_->Beeps().size(), t.warned ? 1u : 0u);
  }
  // The state checked here is that of the last case, with a live time of 0 and a clock time of 50
  // s.
  EXPECT_FALSE(controls_->ControlAt(1048).shown) << "without a live time the box shows clock time";
  EXPECT_TRUE(controls_->ControlAt(1049).shown);

  // With system type 99 the box shows counts over time, so 12 in 100 s give 0.12 cps. With type 0
  // it shows the total, and 12.5 is rounded up to 13. The -1 of a record without neutrons gives
  // NA.
  struct Neutrons {
    double counts, time;
    int systemType;
    std::string text;
  } neutrons[] = {
      {150, 100, 99, "1.5 cps"}, {12, 100, 99, "0.12 cps"},  {5, 100, 99, "0.050 cps"},
      {2000, 1, 99, "2000 cps"}, {12.5, 100, 0, "13 total"}, {-1, 100, 99, "NA"},
  };
  for (const Neutrons& n : neutrons) {
    Slot(1024);
    g_RecordNeutronCounts[1] = n.counts;
    g_RecordNeutronTimes[1] = n.time;
    g_NeutronDataPresent = n.counts >= 0 ? 1 : 0;
    g_SystemType = n.systemType;
    SelectDetectorClass();
    EXPECT_EQ(Text(kNeutronBoxId), n.text) << n.counts;
  }
  // The record still has the counts of -1 from the last case, so even this low level must raise no
  // alarm.
  g_NeutronAlarmLevel = 1.0;
  host_->ClearRecords();
  SelectDetectorClass();
  EXPECT_FALSE(Posted("WARNING> Neutrons Detected!")) << "no neutron data";
  // Over the 100 s left from the last case this is 5 cps, above the level of 1.0 as a rate and as
  // a total.
  g_RecordNeutronCounts[1] = 500;
  g_NeutronDataPresent = 1;
  SelectDetectorClass();
  EXPECT_TRUE(Posted("WARNING> Neutrons Detected!", 2));  // red
  // The flag takes precedence over a count that is present: the box would otherwise show a value
  // for the 500 counts.
  g_NeutronCountsSeeFile = 1;
  SelectDetectorClass();
  EXPECT_EQ(Text(kNeutronBoxId), "See File");
  g_SystemType = 0;
}

TEST_F(LoadCompletion, MissingTimesAreReportedAsWarningLines) {
  // The two lines are muted by different things: system type 1 and a quiet load suppress the one
  // about live time, yet the quiet load still posts the one about clock time. g_NoTimeWarnings
  // suppresses both. A live time that the reader disowns counts as missing even at 100 s.
  struct Case {
    const char* what;
    double live, real;
    int noLiveTime, systemType, quiet, noTimeWarnings;
    bool liveWarned, clockWarned;
  } cases[] = {
      {"both times", 100, 100, 0, 0, 0, 0, false, false},
      {"no live time", 0, 100, 0, 0, 0, 0, true, false},
      {"a live time the reader disowned", 100, 100, 1, 0, 0, 0, true, false},
      {"no clock time", 100, 0, 0, 0, 0, 0, false, true},
      {"neither", 0, 0, 0, 0, 0, 0, true, true},
      {"system type 1 has none", 0, 100, 0, 1, 0, 0, false, false},
      {"a quiet load", 0, 0, 0, 0, 1, 0, false, true},
      {"the reader asked for no time warnings", 0, 0, 0, 0, 0, 1, false, false},
  };
  g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm] = 1.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host_->ClearRecords();
    // A gain of 1.0 gives the record a usable calibration, so the default and its warning stay out
    // of the posted lines.
    Slot(1024, c.live, c.real, 0, 1.0);
    g_NoLiveTime = c.noLiveTime;
    g_SystemType = c.systemType;
    g_QuietLoad = c.quiet;
    g_NoTimeWarnings = c.noTimeWarnings;
    CompleteLoad(LoadCompletionInput{});
    EXPECT_EQ(Posted("WARNING> No live-time found in file."), c.liveWarned);
    if (c.liveWarned) {
      EXPECT_TRUE(Posted("WARNING> No live-time found in file.", 1)) << "shown as a warning";
    }
    EXPECT_EQ(Posted("WARNING> No clock-time found in file."), c.clockWarned);
    if (c.clockWarned) {
      EXPECT_TRUE(Posted("WARNING> No clock-time found in file.", 0)) << "a plain line";
    }
    // The label follows the same rule as the warning: a disowned live time is not shown as one.
    const bool liveShown = c.live > 0 && c.noLiveTime == 0;
    if (c.quiet == 0) {
      EXPECT_EQ(controls_->ControlAt(1048).shown, liveShown) << "the live-time label";
    }
    // One of the two labels is shown and the other hidden, in quiet loads too.
    EXPECT_NE(controls_->ControlAt(1049).shown, controls_->ControlAt(1048).shown);
  }
  g_NoLiveTime = g_SystemType = g_QuietLoad = g_NoTimeWarnings = 0;
}

TEST_F(LoadCompletion, TheVisibleRangeEndsWhereTheCalibrationTurnsBack) {
  g_HistogramMode = 0;
  // E(c) = 2c - c^2 / 6000: highest at channel 6000, but the quartic term turns it at 3000.
  Slot(4096);
  g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm] = 1.0;
  // With a gain of 1 the energy is c - c^3 / (3 * 3000^2). Its slope, 1 - c^2 / 3000^2, reaches 0
  // at channel 3000, where the energy is 3000 - 1000 = 2000 keV. Beyond that the energies run back
  // down, so the visible range has to end there and not at channel 4095.
  g_PrimaryCalibration.coeffs[EnergyCalibration::kCubicTerm] = -1.0 / (3.0 * 3000.0 * 3000.0);
  g_PrimaryCalibration.form = kQuarticForm;
  SelectDetectorClass();
  const double top = 3000.0 - 3000.0 / 3.0;  // E(3000)
  EXPECT_NEAR(g_PlotXMax, top, 0.01);
  EXPECT_EQ(g_PlotXMin, 0.0);
}

TEST_F(LoadCompletion, ARecordOfOneChannelIsShownAsAnEmptySpectrum) {
  Slot(1);
  SelectDetectorClass();
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text, "Spectra data is invalid.\nOnly zero or one channel found in record.");
  EXPECT_EQ(host_->Boxes()[0].caption, " File Error");
  // After the message the single channel is replaced by 3000 channels with a gain of 1, and the
  // plot takes over the same count.
  EXPECT_EQ(g_PrimaryChannelCount, 3000);
  EXPECT_EQ(Gain(), 1.0);
  EXPECT_EQ(g_PlotPrimaryCount, 3000);
}

// The second trace is the Poisson distribution with the mean and the total of the measured
// histogram: channel k gets total * exp(-m) * m^k / k!. Here m is (1 * 30 + 2 * 10) / 40 = 1.25,
// and the 2 in the check of channel 2 is 2!.
TEST_F(LoadCompletion, AMultiplicityHistogramGetsItsPoissonTrace) {
  g_NeutronFileLoaded = 1;
  g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm] = 1.0;
  Slot(20);
  double* counts = g_LoadedCounts.Span(0, 20);
  // Slot fills the channels with 5 each, which would shift the mean, so they are emptied first.
  std::fill(counts, counts + 20, 0.0);
  counts[1] = 30;
  counts[2] = 10;  // mean 1.25, total 40
  SelectDetectorClass();
  ASSERT_EQ(g_PlotSecondLoaded, 1);
  EXPECT_EQ(g_SecondChannelCount, 20);
  EXPECT_NEAR(g_SecondCounts[0], 40 * std::exp(-1.25), 1e-9);
  EXPECT_NEAR(g_SecondCounts[2], 40 * std::exp(-1.25) * 1.25 * 1.25 / 2, 1e-9);
  // The distribution goes on past channel 19, but with a mean of 1.25 the rest is far below the
  // tolerance.
  EXPECT_NEAR(std::accumulate(g_SecondCounts, g_SecondCounts + 20, 0.0), 40.0, 0.01);

  // All counts at 0: the whole distribution lies there.  No counts: no trace, and nothing divided by 0.
  std::fill(counts, counts + 20, 0.0);
  counts[0] = 7;
  SelectDetectorClass();
  EXPECT_EQ(g_SecondCounts[0], 7.0);
  EXPECT_EQ(g_SecondCounts[1], 0.0);
  // Cleared by hand, since the flag is still set from the trace before; only then does a 0
  // afterwards show that no new trace was made.
  g_PlotSecondLoaded = 0;
  std::fill(counts, counts + 20, 0.0);
  SelectDetectorClass();
  EXPECT_EQ(g_PlotSecondLoaded, 0);
  g_NeutronFileLoaded = 0;
}

// ---- The completion around them -----------------------------------------------------------------------

TEST_F(LoadCompletion, AMultiRecordPortalFileEndsAtItsFirstRecord) {
  Slot(1024, 100, 100, 0, 1.0);
  g_SystemType = 99;
  g_RecordCount = 5;
  // The file has five records but one display slot, so the step past the end has to come back to
  // record 1 and not move on to a slot that was never filled.
  g_DisplaySlotCount = 1;
  const CompletionOutcome outcome = CompleteLoad(LoadCompletionInput{});
  EXPECT_EQ(g_CurrentRecord, 1) << "record navigation wraps to record 1";
  EXPECT_EQ(Text(kRecordBoxId), "1  of  5");
  EXPECT_FALSE(Posted("------- Spectrum Number Change ---------")) << "a step the program makes posts no line";
  EXPECT_TRUE(outcome.showChart) << "the open-file command opens the chart";
  EXPECT_TRUE(controls_->CommandAt(32807).enabled);
  g_SystemType = 0;
}

TEST_F(LoadCompletion, AChangedChannelCountUnlocksTheCalibrationWithoutAsking) {
  // The last load had 512 channels and this one has 1024, so the locked calibration no longer fits
  // and is released without a question. Regions and found peaks, which refer to the old channels,
  // go with it.
  g_LastLoadChannelCount = 512;
  g_KeepCalibration = 1;
  g_RoiCount = 4;
  g_FoundPeakCount = 9;
  Slot(1024, 100, 100, 0, 1.0);
  CompleteLoad(LoadCompletionInput{});
  EXPECT_EQ(g_KeepCalibration, 0);
  EXPECT_TRUE(prompts_.empty() || prompts_[0] != "other dialog");
  EXPECT_EQ(g_RoiCount, 0);
  EXPECT_EQ(g_FoundPeakCount, 0);
  // The new count is remembered, so the next load of 1024 channels counts as unchanged.
  EXPECT_EQ(g_LastLoadChannelCount, 1024);

  // The same channel count asks whether to keep the locked calibration.
  g_KeepCalibration = 1;
  g_KeepCalibrationAnswer = 1;
  Slot(1024, 100, 100, 0, 1.0);
  // CompleteLoad does not wait for an answer: it reports in its outcome that the question is due
  // and acts on the value in g_KeepCalibrationAnswer, where 1 keeps the lock and 0 releases it.
  EXPECT_TRUE(CompleteLoad(LoadCompletionInput{}).askKeepCalibration) << "the open-file command asks";
  EXPECT_EQ(g_KeepCalibration, 1);
  g_KeepCalibrationAnswer = 0;
  Slot(1024, 100, 100, 0, 1.0);
  CompleteLoad(LoadCompletionInput{});
  EXPECT_EQ(g_KeepCalibration, 0);
}

TEST_F(LoadCompletion, AMarkerLineBeyondTheNewSpectrumIsSwitchedOff) {
  // The same count as the new record, so the marker goes because of its energy and not because the
  // channel count changed.
  g_LastLoadChannelCount = 1001;
  g_MarkerLineOn = 1;
  g_MarkerEnergy = 2000.0;
  g_MarkerChannel = 2000.0 / 1.5;  // the plot places the line by its channel
  // At 1.5 keV per channel the last channel, number 1000, lies at 1500 keV, below the marker at
  // 2000 keV.
  Slot(1001, 100, 100, 0, 1.5);
  const CompletionOutcome outcome = CompleteLoad(LoadCompletionInput{});
  EXPECT_EQ(g_MarkerEnergy, 0.0);
  EXPECT_TRUE(outcome.switchOffMarkerLine) << "the open-file command switches the line off";
  g_MarkerLineOn = 0;
}

TEST_F(LoadCompletion, NothingReadFailsTheLoad) {
  Slot(1);
  // Set as if a load were under way; the failing path has to clear it, or the program would stay
  // busy.
  g_Busy = 1;
  CompleteLoad(LoadCompletionInput{});
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "File Read Error");
  EXPECT_EQ(g_Busy, 0);
  host_->ClearRecords();
  g_QuietLoad = 1;
  CompleteLoad(LoadCompletionInput{});
  // -1 tells the caller of a quiet load that it failed, in place of the message box shown
  // otherwise.
  EXPECT_EQ(g_QuietLoad, -1);
  EXPECT_TRUE(host_->Boxes().empty());
}

}  // namespace
