// The probe chain over scripted readers: the order of the rows, the claim sequence column by
// column, the failure path and its messages, the checks between rows, and the built table.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/CProgressBarDlg.h"
#include "app/ProgramInfo.h"
#include "load/LoadTestSupport.h"
#include "load/ScriptedRows.h"
#include "load/SpectrumDefaults.h"

namespace {

// A test here follows one order: reset the scripts, build the rows, Install them, adjust what the
// scripts return, load a file, then inspect the globals the load left behind. Rows and scripts are
// separate things: a row carries the table settings, while g_Scripts[slot] decides what its reader
// answers and records the calls it received. The scripts are global, so a test that runs several
// cases resets them on each pass.
class ProbeChain : public LoadFixture {
 protected:
  // The scripts and the binning choice are globals that outlive a test, so they are put back here,
  // after the base fixture is up, and no test starts with the values of the one before.
  void SetUp() override {
    LoadFixture::SetUp();
    ResetScripts();
    g_BatchBinningChoice = 0;
  }
  // The scope ends first, while rows_ and the base fixture are both still intact.
  void TearDown() override {
    scope_.reset();
    LoadFixture::TearDown();
  }
  // The old scope is ended before rows_ is assigned, because it was built over that very vector;
  // otherwise the rows would change under a live scope. A second call within a test therefore
  // replaces the first table completely.
  void Install(std::vector<ProbeRow> rows) {
    scope_.reset();
    rows_ = std::move(rows);
    scope_.emplace(rows_);
  }
  // A file the front end lets through to the chain.
  std::string File(const std::string& name) { return Write(name, std::string(200, 'x')); }

  std::vector<ProbeRow> rows_;
  // Declared after rows_ so that it is destroyed before it: members go in reverse order of
  // declaration.
  std::optional<ProbeRowsScope> scope_;
};

// This also changes the script of the slot, not just the returned row, so call it after
// ResetScripts; a reset takes the claim away again. The slot picks the script and the number is
// the row's place in the table, so Claiming(0, 6) is script 0 acting as row 6.
ProbeRow Claiming(int slot, int number) {
  g_Scripts[slot].detect = 1;
  return ScriptedRow(slot, number);
}

TEST_F(ProbeChain, TheEarlierOfTwoClaimantsOwnsTheFileAndIsReadAsTheTableSays) {
  // Row 1 does not claim, so the chain has to move past it before it reaches the two claimants.
  Install({ScriptedRow(0, 1), Claiming(1, 2), Claiming(2, 3)});
  // The open result is the number of records, which is why g_RecordCount is 3 below.
  g_Scripts[1].open = 3;
  Load(File("two.dat"));

  EXPECT_EQ(g_ScriptLoadedBy[1], 1);
  EXPECT_EQ(g_ScriptLoadedBy[2], 0);
  EXPECT_TRUE(g_Scripts[2].calls.empty()) << "the later claimant is not even asked";
  const std::vector<ReaderCall>& calls = g_Scripts[1].calls;
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].mode, READER_DETECT);
  EXPECT_EQ(calls[1].mode, READER_OPEN);
  EXPECT_EQ(calls[2].mode, READER_READ);
  EXPECT_EQ(calls[2].record, 1);
  // A script gives record r the position 1000 * r, so the first record is read at 1000, not at 0.
  EXPECT_EQ(calls[2].position, 1000);
  EXPECT_EQ(g_RecordCount, 3);
  EXPECT_STREQ(g_FileInstrumentInfo, "Scripted instrument");
  EXPECT_EQ(g_SpectrumLoaded, 1);
  EXPECT_EQ(g_Busy, 0);
  EXPECT_TRUE(Posted("CLEAR"));
  EXPECT_EQ(g_ProgressDialog, nullptr);
}

TEST_F(ProbeChain, ANextReaderThatFailsPassesTheFileOnAndKeepsWhatItSet) {
  struct Case {
    int open, read;
  };
  // Three ways to fail after a claim: an open that finds no records, an open that returns a
  // negative number, and an open that finds two records followed by a first read that returns 0.
  // Each must hand the file to row 8.
  for (const Case c : {Case{0, 1}, Case{-3, 1}, Case{2, 0}}) {
    ResetScripts();
    ProbeRow passing = Claiming(0, 6);
    passing.failure = {FailureMessage::Next};
    Install({passing, Claiming(1, 8)});
    g_Scripts[0].open = c.open;
    g_Scripts[0].read = c.read;
    // The switch is set during the open, which all three cases reach, so it is in place before
    // each of the failures.
    g_Scripts[0].effect = [](const ReaderCall& call) {
      if (call.mode == READER_OPEN) g_PortalReaderState = 1;
    };
    Load(File("next.dat"));
    EXPECT_EQ(g_ScriptLoadedBy[0], 0) << c.open << " " << c.read;
    EXPECT_EQ(g_ScriptLoadedBy[1], 1);
    EXPECT_EQ(g_PortalReaderState, 1) << "a switch set before the failure stays";
    // Handing the file on is silent even in an interactive load; only a failure that ends the load
    // has a message.
    EXPECT_TRUE(host_->Boxes().empty());
  }
}

TEST_F(ProbeChain, AFailedClaimShowsItsMessageByTheQuietRulesAndEndsWithNoFile) {
  struct Case {
    FailureRule rule;
    bool quiet;
    bool boxShown;
  };
  // The last member of the rule decides about quiet loads. With false the box appears only in an
  // interactive load, with true it appears in a quiet one as well. The reset mark has no influence
  // on the box: both marks give the same pair of results when that member is false.
  const Case cases[] = {
      {{FailureMessage::NoSpectraFound, ResetMark::WhenInteractive, false}, false, true},
      {{FailureMessage::NoSpectraFound, ResetMark::WhenInteractive, false}, true, false},
      {{FailureMessage::NoSpectraFound, ResetMark::WhenInteractive, true}, true, true},  // rows 2 to 4
      {{FailureMessage::ProblemReadingFile, ResetMark::WhenInteractive, true}, true, true},  // row 5
      {{FailureMessage::ProblemReadingSpectra, ResetMark::WhenQuiet, false}, false, true},
      {{FailureMessage::ProblemReadingSpectra, ResetMark::WhenQuiet, false}, true, false},
  };
  for (const Case& c : cases) {
    ResetScripts();
    // The number of boxes is compared exactly, so those of the previous pass have to go first.
    host_->ClearRecords();
    ProbeRow row = Claiming(0, 1);
    row.failure = c.rule;
    Install({row, Claiming(1, 2)});
    // A claim followed by an open with no records is the failure under test; row 2 would claim the
    // file too, which shows that the load really stops.
    g_Scripts[0].open = 0;
    const std::string path = File("bad.dat");
    if (c.quiet) {
      LoadQuietly(path);
      // A quiet load reports its failure by leaving -1 here. The value is set back to 0 so that
      // the next pass can be interactive again.
      EXPECT_EQ(g_QuietLoad, -1);
      g_QuietLoad = 0;
    } else {
      Load(path);
    }
    EXPECT_TRUE(g_Scripts[1].calls.empty()) << "a failed claim ends the load";
    ASSERT_EQ(host_->Boxes().size(), c.boxShown ? 1u : 0u);
    if (c.boxShown) {
      // The message names the file without its directory, although the load was given the full
      // path.
      EXPECT_EQ(host_->Boxes()[0].text, FailureMessageText(c.rule.message, "bad.dat"));
      EXPECT_EQ(host_->Boxes()[0].caption, "Vantorel Warning");
      EXPECT_EQ(host_->Boxes()[0].style, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
    EXPECT_EQ(g_Busy, 0);
    EXPECT_EQ(g_ProgressDialog, nullptr);
    EXPECT_EQ(g_SpectrumLoaded, 0);
  }
}

// The expected texts are spelled out here rather than taken from FailureMessageText, because other
// tests compare with that function and would follow it if a text changed. The comparison is exact,
// down to spelling, punctuation and line breaks.
TEST_F(ProbeChain, TheFailureMessagesWordForWord) {
  const std::string send = std::string("please send copy to ") + kSupportEmail;
  // The blank before the second line break belongs to the text.
  const std::string valid = "\n\nIf this file contains valid spectra, \n" + send;
  struct Case {
    FailureMessage message;
    std::string text;
    std::string caption;
    unsigned style;
  };
  const unsigned warn = platform::MB_OK | platform::MB_ICONEXCLAMATION;
  // The XML and MPS messages stand apart: their caption is empty and they have an OK button
  // without the warning icon. Those two and the RPM log message also leave out the file name.
  const Case cases[] = {
      {FailureMessage::NoSpectraFound, "No Spectra Found in file \"m.dat\"" + valid, "Vantorel Warning", warn},
      {FailureMessage::ProblemReadingFile, "Problem reading file \"m.dat\"" + valid, "Vantorel Warning", warn},
      {FailureMessage::ProblemReadingSpectraColon, "Problem reading spectra in file: \"m.dat\"" + valid, "Vantorel Warning", warn},
      {FailureMessage::ProblemReadingSpectra, "Problem reading spectra in file \"m.dat\"" + valid, "Vantorel Warning", warn},
      {FailureMessage::TwoALogError, "Error Reading 2A.Log File \"m.dat\"\n\nIf this a vaild 2A.Log file, " + send,
       "Vantorel Warning", warn},
      {FailureMessage::LmxError, "Error Reading LMX File \"m.dat\"\n\nIf this a vaild LMX file, " + send, "LMX File Error",
       warn},
      {FailureMessage::RpmLogError, "Error Reading RPM Log file.\n\nIf this file contains valid data, \n" + send,
       "Vantorel Warning", warn},
      {FailureMessage::XmlFileProblem, "Problem Reading XML File." + valid, "", platform::MB_OK},
      {FailureMessage::MpsFileProblem, "Problem Reading MPS File." + valid, "", platform::MB_OK},
      {FailureMessage::ErrorReadingFile, "Error reading file \"m.dat\"" + valid, "Vantorel Warning", warn},
  };
  for (const Case& c : cases) {
    ResetScripts();
    host_->ClearRecords();
    ProbeRow row = Claiming(0, 1);
    row.failure = {c.message};
    Install({row});
    // The open succeeds by default, so the failure comes from the first read.
    g_Scripts[0].read = 0;
    Load(File("m.dat"));
    ASSERT_EQ(host_->Boxes().size(), 1u);
    EXPECT_EQ(host_->Boxes()[0].text, c.text);
    EXPECT_EQ(host_->Boxes()[0].caption, c.caption);
    EXPECT_EQ(host_->Boxes()[0].style, c.style);
  }
}

TEST_F(ProbeChain, ALongFormFailureEmptiesTheDevicePathAndAShortFormOneKeepsIt) {
  for (RequestForm form : {RequestForm::Long, RequestForm::Short}) {
    ResetScripts();
    ProbeRow row = Claiming(0, 1);
    row.form = form;
    Install({row});
    g_Scripts[0].devicePath = "VENDOR/MODEL/";
    g_Scripts[0].read = 0;
    // The path is written during the same read that then fails. Emptying it before the read would
    // not be enough; a long-form failure has to clear it afterwards.
    g_Scripts[0].effect = [](const ReaderCall& call) {
      if (call.mode == READER_READ) g_FileDevicePath = "VENDOR/MODEL/";
    };
    Load(File("f.dat"));
    EXPECT_EQ(g_FileDevicePath, form == RequestForm::Long ? "" : "VENDOR/MODEL/");
  }
}

// Each case opens with 120000 records. Under kMaxRecordCount the count becomes 99999, so position
// 99999 is 99999000 and entry 100000 must read 0; the other two caps let all 120000 through, with
// entry 120001 reading 0.
TEST_F(ProbeChain, TheRecordCountIsCutAtTheRowsCap) {
  struct Case {
    int cap, expected;
  };
  for (const Case c : {Case{kMaxRecordCount, 99999}, Case{kWideRecordCap, 120000}, Case{kNoRecordCap, 120000}}) {
    ResetScripts();
    ProbeRow row = Claiming(0, 1);
    row.cap = c.cap;
    Install({row});
    g_Scripts[0].open = 120000;
    LoadQuietly(File("many.dat"));
    EXPECT_EQ(g_RecordCount, c.expected);
    EXPECT_EQ(g_RecordPositions.Get(c.expected), 1000LL * c.expected);
    EXPECT_EQ(g_RecordPositions.Get(c.expected + 1), 0);
    g_QuietLoad = 0;
  }
}

// With three records opened and a sample count of 2, the ranges end at entry 3, 4, 2 and 0. The
// check runs to entry 5, one past the longest range, so a copy that goes too far is noticed.
TEST_F(ProbeChain, PositionsAreCopiedOverTheRowsRange) {
  struct Case {
    PositionRange range;
    int lastCopied;
  };
  for (const Case c : {Case{PositionRange::ToN, 3}, Case{PositionRange::ToNPlusOne, 4},
                       Case{PositionRange::ToSampleCount, 2}, Case{PositionRange::None, 0}}) {
    ResetScripts();
    // Without this the positions of the previous pass would still be there and the None case could
    // not show that nothing was copied.
    g_RecordPositions.Clear();
    ProbeRow row = Claiming(0, 1);
    row.positions = c.range;
    row.firstRead = FirstRead::Record1Untested;
    Install({row});
    g_Scripts[0].open = 3;
    // The sample count is known only once the reader has opened the file, so the positions must be
    // copied after the open.
    g_Scripts[0].effect = [](const ReaderCall& call) {
      if (call.mode == READER_OPEN) g_ListModeSampleCount = 2;
    };
    Load(File("p.dat"));
    for (int r = 1; r <= 5; ++r) {
      EXPECT_EQ(g_RecordPositions.Get(r), r <= c.lastCopied ? 1000 * r : 0) << static_cast<int>(c.range) << " " << r;
    }
  }
}

TEST_F(ProbeChain, TheLastRecordReadersStartAtTheirLastRecord) {
  struct Case {
    FirstRead read;
    int64_t position;
  };
  // Both kinds ask for record 5 of 5; they differ only in the position passed along, 5 * 1000 or
  // 0.
  for (const Case c : {Case{FirstRead::LastAtItsPosition, 5000}, Case{FirstRead::LastAtZero, 0}}) {
    ResetScripts();
    ProbeRow row = Claiming(0, 54);
    row.firstRead = c.read;
    Install({row});
    g_Scripts[0].open = 5;
    Load(File("log.dat"));
    // The last call made must be the read of the last record, so a further read after it would
    // fail the test.
    const ReaderCall& read = g_Scripts[0].calls.back();
    EXPECT_EQ(read.mode, READER_READ);
    EXPECT_EQ(read.record, 5);
    EXPECT_EQ(read.position, c.position);
    EXPECT_EQ(g_StartAtFirstRecord, 0);
    EXPECT_EQ(g_CurrentRecord, 5);
    EXPECT_EQ(Text(kRecordBoxId), "5  of  5");
  }
}

TEST_F(ProbeChain, AnUntestedFirstReadGoesOnWhateverItReturns) {
  ProbeRow row = Claiming(0, 40);
  row.firstRead = FirstRead::Record1Untested;
  Install({row});
  // A result of 0 would normally end the claim. The effect fills record 1 all the same, so there
  // is data to go on with.
  g_Scripts[0].read = 0;
  g_Scripts[0].effect = [](const ReaderCall& call) {
    if (call.mode == READER_READ) FillScriptedRecord(1);
  };
  Load(File("u.dat"));
  EXPECT_EQ(g_ScriptLoadedBy[0], 1);
}

TEST_F(ProbeChain, EachClaimSettingSetsItsSwitch) {
  struct Case {
    ClaimSetting setting;
    int* flag;
  };
  const Case cases[] = {
      {kBackgroundLabel, &g_RecordKindLabelBackground},   {kStabilizationLabel, &g_RecordKindLabelStabilization},
      {kDescriptionLabel, &g_RecordKindLabelDescription}, {kNeutronCountsValid, &g_NeutronCountsValid},
      {kWaterfallAvailable, &g_WaterfallAvailable},       {kEnergyWindowsAvailable, &g_EnergyWindowsAvailable},
      {kNeutronCountsSeeFile, &g_NeutronCountsSeeFile},   {kNoRecordDescription, &g_NoDescription},
      {kNoTimeWarnings, &g_NoTimeWarnings},               {kQuietRecordStep, &g_QuietRecordStep},
  };
  // Each pass checks all ten switches by comparing addresses: the one that belongs to the setting
  // must be 1 and the other nine 0. That also shows that the switch of the previous pass was put
  // back. A new setting needs an entry in both lists, or a switch set by mistake goes unnoticed.
  int* const all[] = {&g_RecordKindLabelBackground, &g_RecordKindLabelStabilization, &g_RecordKindLabelDescription,
                      &g_NeutronCountsValid,        &g_WaterfallAvailable,           &g_EnergyWindowsAvailable,
                      &g_NeutronCountsSeeFile,      &g_NoDescription,                &g_NoTimeWarnings,
                      &g_QuietRecordStep};
  for (const Case& c : cases) {
    ResetScripts();
    ProbeRow row = Claiming(0, 1);
    row.settings = c.setting;
    Install({row});
    g_Scripts[0].effect = [](const ReaderCall& call) {
      if (call.mode == READER_READ) g_ReadRemark = "A description";
    };
    LoadQuietly(File("s.dat"));
    for (int* flag : all) EXPECT_EQ(*flag, flag == c.flag ? 1 : 0) << c.setting;
    g_QuietLoad = 0;
  }
}

TEST_F(ProbeChain, TheClaimStateFromTheTable) {
  ProbeRow row = Claiming(0, 15);
  row.settings = kNeutronCountsValid | kEnergyWindowsAvailable | kTakesFileVariant;
  row.systemType = 104;
  row.icdType = 8;
  Install({row});
  // The variant is set by the read, and kTakesFileVariant is what carries it over to
  // g_FileVariant.
  g_Scripts[0].effect = [](const ReaderCall& call) {
    if (call.mode == READER_READ) g_ReadFileVariant = 7;
  };
  Load(File("c.dat"));
  EXPECT_EQ(g_SystemType, 104);
  EXPECT_EQ(g_FileIcdType, 8);
  EXPECT_EQ(g_FileVariant, 7);
  EXPECT_EQ(g_DisplayCleared, 0);
  EXPECT_EQ(g_DisplaySlotCount, 1);

  // The display stays marked cleared.
  ResetScripts();
  // Assigning a fresh row drops the system type, ICD type and settings of the first one.
  row = Claiming(0, 13);
  row.settings = kNeutronCountsValid | kWaterfallAvailable | kEnergyWindowsAvailable | kKeepsDisplayCleared;
  Install({row});
  Load(File("c2.dat"));
  EXPECT_EQ(g_DisplayCleared, 1);
}

TEST_F(ProbeChain, AnAnalysisTextGoesToTheCopiesTheRowTakes) {
  struct Case {
    AnalysisCopies copies;
    bool file, record;
  };
  // Where a copy is not taken the text must be empty, not left from the pass before: the FileOnly
  // case follows one that filled both copies. Both and BothAfterInstall give the same final result
  // here.
  for (const Case c : {Case{AnalysisCopies::Both, true, true}, Case{AnalysisCopies::FileOnly, true, false},
                       Case{AnalysisCopies::None, false, false}, Case{AnalysisCopies::BothAfterInstall, true, true}}) {
    ResetScripts();
    ProbeRow row = Claiming(0, 1);
    row.analysis = c.copies;
    Install({row});
    g_Scripts[0].effect = [](const ReaderCall& call) {
      if (call.mode == READER_OPEN || call.mode == READER_READ) g_ReadAnalysisText = "Cs-137";
    };
    LoadQuietly(File("a.dat"));
    EXPECT_EQ(g_FileAnalysisText, c.file ? "Cs-137" : "");
    EXPECT_EQ(g_RecordAnalysisText, c.record ? "Cs-137" : "");
    g_QuietLoad = 0;
  }
}

TEST_F(ProbeChain, AnyReaderThatCutItsDataSaysSoAfterItsOpenEvenInAQuietLoad) {
  Install({Claiming(0, 3)});
  g_Scripts[0].open = 2;
  g_Scripts[0].effect = [](const ReaderCall& call) {
    if (call.mode == READER_OPEN) NoteReadTruncated();
  };
  LoadQuietly(File("big.dat"));
  g_QuietLoad = 0;
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "Vantorel Error");
  // A find result of 0 means the text starts with this sentence; whatever follows it is not
  // compared.
  EXPECT_EQ(host_->Boxes()[0].text.find("File size exceeded Vantorel memory. Data will be truncated."), 0u);
  EXPECT_EQ(g_ScriptLoadedBy[0], 1) << "the claim goes on with what fitted";
}

// ---- Checks between the rows ----------------------------------------------------------------------

TEST_F(ProbeChain, AnXmlFileThatCannotBeOpenedEndsTheLoadBeforeRow12) {
  // Row 11 is asked once and declines. Row 12 is given no script, since the load has to end at the
  // check in front of it, and row 14 would claim the file if the chain ever got that far.
  Install({ScriptedRow(0, 11), ProbeRow{.number = 12, .reader = "ReadWfsXml", .xmlCheckBefore = true}, Claiming(1, 14)});
  // Names that exist are opened; this one vanished after the size test (it never existed).
  Load(files_ / "gone.XmL");
  EXPECT_EQ(g_Scripts[0].Count(READER_DETECT), 1);
  EXPECT_TRUE(g_Scripts[1].calls.empty());
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "Could Not Open File");
  EXPECT_NE(host_->Boxes()[0].text.find("gone.XmL"), std::string::npos);
  EXPECT_EQ(g_Busy, 0);

  host_->ClearRecords();
  // The extension is recognised in any case, here in lower case and above in mixed case. Quiet,
  // the same failure shows no box and leaves only -1.
  LoadQuietly(files_ / "gone.xml");
  EXPECT_TRUE(host_->Boxes().empty());
  EXPECT_EQ(g_QuietLoad, -1);
}

TEST_F(ProbeChain, AWfsFileGoesStraightToRow12AndAnMpsNameToRow13) {
  ProbeRow wfs = ScriptedRow(0, 12);
  wfs.form = RequestForm::Own;
  wfs.condition = ProbeCondition::WfsXml;
  wfs.xmlCheckBefore = true;
  wfs.failure = {FailureMessage::XmlFileProblem};
  wfs.settings = kNeutronCountsValid | kKeepsDisplayCleared;
  wfs.systemType = 4;
  ProbeRow mps = ScriptedRow(1, 13);
  mps.form = RequestForm::Own;
  mps.condition = ProbeCondition::MpsName;
  mps.failure = {FailureMessage::MpsFileProblem, ResetMark::WhenQuiet};
  Install({wfs, mps, Claiming(2, 14)});
  g_Scripts[0].open = 0;  // an own-form reader fails with 1 only

  // The WFS root element in the content selects row 12, not the file name; the next file is also
  // .xml and is passed over by it. The blanks bring the file up to the size that File uses.
  Load(Write("scan.xml", "<WFS version=\"1\">\n" + std::string(200, ' ')));
  EXPECT_EQ(g_Scripts[0].Count(READER_DETECT), 0) << "row 12 is not probed";
  EXPECT_EQ(g_Scripts[0].Count(READER_OPEN), 1);
  EXPECT_EQ(g_SystemType, 4);
  EXPECT_TRUE(g_Scripts[1].calls.empty());
  EXPECT_TRUE(g_Scripts[2].calls.empty());

  ResetScripts();
  // The rows are still installed, but the reset removed the claim of slot 2, so it is given back.
  g_Scripts[2].detect = 1;
  // Neither condition holds for this file, so rows 12 and 13 are not called at all, not even to
  // detect, and the file reaches row 14.
  Load(Write("other.xml", "<?xml version=\"1.0\"?>\n" + std::string(200, ' ')));
  EXPECT_TRUE(g_Scripts[0].calls.empty());
  EXPECT_TRUE(g_Scripts[1].calls.empty());
  EXPECT_EQ(g_ScriptLoadedBy[2], 1);

  ResetScripts();
  host_->ClearRecords();
  // For an own-form reader 1 is the failure, whereas for the other forms an open result of 1 means
  // one record.
  g_Scripts[1].open = 1;
  Load(File("run.mps"));
  EXPECT_EQ(g_Scripts[1].Count(READER_DETECT), 0);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text, FailureMessageText(FailureMessage::MpsFileProblem, "run.mps"));
  EXPECT_TRUE(g_Scripts[2].calls.empty());
}

TEST_F(ProbeChain, AnUnclaimedXmnNameEndsAfterRow48WithM1) {
  // The row itself declines the file; the end comes from xmnEndAfter, before row 49 could claim.
  ProbeRow last = ScriptedRow(0, 48);
  last.xmnEndAfter = true;
  Install({last, Claiming(1, 49)});
  Load(File("data.Xmn"));
  EXPECT_EQ(g_Scripts[0].Count(READER_DETECT), 1);
  EXPECT_TRUE(g_Scripts[1].calls.empty()) << "no later row sees an XMN file";
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text, FailureMessageText(FailureMessage::NoSpectraFound, "data.Xmn"));

  // With no row past 48 the end still comes before the fallbacks.
  ResetScripts();
  host_->ClearRecords();
  Install({ScriptedRow(0, 7)});
  LoadQuietly(File("data.xmn"));
  EXPECT_TRUE(host_->Boxes().empty());
  EXPECT_EQ(g_QuietLoad, -1);
}

// ---- The fault mended: a failure never leaves the old spectrum under the new name ------------------

TEST_F(ProbeChain, AnInteractiveFailureOfAnRRowLeavesTheNoFileDisplay) {
  Install({Claiming(0, 1)});
  Load(File("good.dat"));
  // There has to be an old spectrum on display, or its absence after the failed load would prove
  // nothing.
  ASSERT_EQ(g_SpectrumLoaded, 1);

  ResetScripts();
  ProbeRow row = Claiming(0, 14);
  // The mark names quiet loads, yet the load below is interactive, and the display must still be
  // emptied.
  row.failure = {FailureMessage::NoSpectraFound, ResetMark::WhenQuiet};
  Install({row});
  g_Scripts[0].open = 0;
  Load(File("broken.dat"));
  EXPECT_EQ(g_SpectrumLoaded, 0);
  EXPECT_EQ(g_PrimaryChannelCount, kClearedDisplayChannels);
  EXPECT_EQ(Text(kRecordBoxId), kNoRecordsText);
}

// ---- The built table ----------------------------------------------------------------------------------

TEST(ProbeRows, TheBuiltTableKeepsTheChainsOrderAndEachRowIsComplete) {
  // The real table needs neither host nor scripts, hence a plain TEST without the fixture.
  const std::span<const ProbeRow> rows = BuiltProbeRows();
  ASSERT_FALSE(rows.empty());
  EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const ProbeRow& row) { return row.number == 7; }))
      << "the IAEA SPE reader";
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_NE(rows[i].call, nullptr) << rows[i].reader;
    if (i > 0) {
      // Strictly ascending, so a repeated number fails as well as a wrong order. Gaps are allowed:
      // 7 followed by 9 passes, 7 followed by 7 does not.
      EXPECT_LT(rows[i - 1].number, rows[i].number) << rows[i].reader;
    }
    EXPECT_GE(rows[i].number, 1);
    EXPECT_LE(rows[i].number, 70);
    // A reader of its own request form reads and stores its records itself.
    if (rows[i].form == RequestForm::Own) {
      EXPECT_EQ(rows[i].install, Install::Own) << rows[i].reader;
      EXPECT_EQ(rows[i].firstRead, FirstRead::None) << rows[i].reader;
    }
  }
}

}  // namespace
