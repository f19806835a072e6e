// The second spectrum's chain and record loader over scripted readers: the count rules, the row
// warnings, the portal mark, the refused kinds, and a failed read after a good primary one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "load/ReadResult.h"
#include "second/SecondChain.h"
#include "second/SecondConversion.h"
#include "second/SecondTestSupport.h"

namespace {

// Runs the second spectrum's chain and record loader over readers that answer from a script
// instead of from a file. A test puts its own rows into the chain with Install; their calls lead
// to ScriptedSecond, which takes its answers from the slot of g_Second it is built for and logs
// the modes it is asked. The test then loads through LoadSecond or ReadSecondSpectrumRecord and
// checks the second spectrum's globals, the message boxes and the mode log. Scripts, rows and the
// read result are global, so the fixture resets the scripts before a test and takes the rows out
// after it.
struct SecondScript {
  int detect = 0;
  int open = 1;
  int read = 1;
  int records = 0;  // positions written by the open
  bool fills = true;  // a read writes a 16-channel record
  std::vector<int> modes = {};
};
SecondScript g_Second[4];

// A reader call gets a mode, a record and a position but no context, so the slot is a template
// argument: two rows with different slots are two functions, each with its own script and log.
template <int Slot>
int ScriptedSecond(int mode, int record, int64_t) {
  SecondScript& s = g_Second[Slot];
  // Logged before the switch, so a mode answered with the default 0 appears in the log too.
  s.modes.push_back(mode);
  switch (mode) {
    case READER_DETECT: return s.detect;
    case READER_OPEN:
    case READER_OPEN_SECOND:
      // Record numbers start at 1 and record r gets position r * 100, so with three records
      // position 3 is 300.
      for (int r = 1; r <= s.records; ++r) g_ScanRecordPositions.Set(r, r * 100);
      return s.open;
    case READER_READ:
    case READER_READ_SECOND:
      // Without `fills` the read result stays as the previous read left it, which is how a reader
      // that fails early is played.
      if (s.fills) {
        ResetReadResult();
        g_ReadChannelCount = 16;
        // The read result counts channels from 1. The level carries the record number: record 1
        // gives 6.0 in every channel, and the second spectrum shows it from index 0 on.
        for (int c = 1; c <= 16; ++c) g_ReadCounts[c] = 5.0 + record;
        g_ReadCalibCoeffs[EnergyCalibration::kGainTerm] = 3.0;
        g_ReadLiveTime = 100.0;
        g_ReadRealTime = 110.0;
      }
      return s.read;
    default: return 0;
  }
}

class SecondChain : public SecondFixture {
 protected:
  void SetUp() override {
    SecondFixture::SetUp();
    for (SecondScript& s : g_Second) s = SecondScript{};
    // A real primary spectrum is loaded first, so its read is still in the read result when the
    // scripted reader runs.
    Load(SpeFixture("digibase_5min_30_1.spe"));
    ASSERT_EQ(g_SpectrumLoaded, 1);
    // Drops what the primary's load recorded, so that the box counts in the tests belong to the
    // second load.
    host_->ClearRecords();
  }
  void TearDown() override {
    // The chain's rows outlast the fixture. Tests that ask SecondRowForCode before their own
    // Install need the built rows there, not rows from an earlier test.
    SetSecondChainRows({});
    SecondFixture::TearDown();
  }
  void Install(std::vector<SecondChainRow> rows) {
    // The member keeps the rows alive until the next Install or the end of the fixture, for as
    // long as the chain may use them.
    rows_ = std::move(rows);
    SetSecondChainRows(rows_);
  }
  // The content is filler: the scripts' detect values decide which row claims the file.
  std::string Bkg() { return Write("bkg.dat", std::string(200, 'x')); }
  std::vector<SecondChainRow> rows_;
};

constexpr SecondCodeRow kPlainRead = {.mode = READER_READ, .copy = SecondCopy::Plain, .marksPrimary = true};
// No mode is given, so the row's default counts; the device path test below sees it as
// READER_READ_SECOND.
constexpr SecondCodeRow kStandardRead = {.copy = SecondCopy::Standard};

// Both rows claim the file. The first has `zero` set to Next, so its count of 0 passes the file on
// to the second row; the second leaves `zero` at its default, under which a count of 0 ends the
// load.
TEST_F(SecondChain, ACountOfZeroGoesOnOrRefusesAsTheRowSays) {
  Install({{.number = 35, .reader = "A", .call = ScriptedSecond<0>, .open = SecondOpen::Open,
            .zero = SecondCountZero::Next, .device = SecondDevice::Kept, .cap = kSecondRecordCap, .code = 16,
            .read = {.mode = READER_READ, .copy = SecondCopy::Capped}},
           {.number = 36, .reader = "B", .call = ScriptedSecond<1>, .open = SecondOpen::Open,
            .device = SecondDevice::Kept, .cap = kSecondRecordCap, .code = 21,
            .read = {.mode = READER_READ, .copy = SecondCopy::Capped}}});
  g_Second[0] = {.detect = 1, .open = 0};
  g_Second[1] = {.detect = 1, .open = 150000, .records = 3};
  LoadSecond(Bkg());
  EXPECT_EQ(g_SecondFileKind, 21);
  // The open reports 150000 records and the row's cap cuts that to kSecondRecordCap, which the
  // record box shows as 99999.
  EXPECT_EQ(g_SecondRecordCount, kSecondRecordCap);
  EXPECT_EQ(g_SecondRecordPositions.Get(3), 300);
  EXPECT_EQ(g_SecondLoaded, 1);
  EXPECT_EQ(g_SecondCounts[0], 6.0);
  // The whole log is compared: one detect, one open and one read, in that order.
  EXPECT_EQ(g_Second[1].modes, (std::vector<int>{READER_DETECT, READER_OPEN, READER_READ}));
  EXPECT_EQ(Text(second_ids::kRecordBox), "1  of  99999");

  // The second row refuses its count of 0: the failure path, and a clear.
  g_Second[1].open = 0;
  LoadSecond(Bkg());
  // The boxes are not cleared between the two loads, so the last one is the one this load raised.
  ASSERT_FALSE(host_->Boxes().empty());
  EXPECT_EQ(host_->Boxes().back().caption, "Vantorel File Warning");
  EXPECT_EQ(g_SecondLoaded, 0);
}

// An open that answers -1 ends the load, and the row's `negative` picks the warning. A good
// spectrum is loaded first in each round so that there is something to clear and to bring back by
// undo.
TEST_F(SecondChain, RowWarningsEndTheLoadAndClear) {
  struct Case {
    SecondNegative negative;
    const char* caption;
  } cases[] = {{SecondNegative::Mismatch, "Multi-Detector File Warning"},
               {SecondNegative::ReadError, "File Read Error"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    LoadSecond(FlatSpe("good.spe", 5, 100));
    ASSERT_EQ(g_SecondLoaded, 1);
    Install({{.number = 25, .reader = "A", .call = ScriptedSecond<0>, .negative = c.negative, .code = 104,
              .read = kPlainRead}});
    g_Second[0] = {.detect = 1, .open = -1};
    host_->ClearRecords();
    // Taken after the good load, so the one step counted below belongs to the refused load alone.
    const int undoBefore = g_UndoDepth;
    LoadSecond(Bkg());
    ASSERT_EQ(host_->Boxes().size(), 1u);
    EXPECT_EQ(host_->Boxes()[0].caption, c.caption);
    EXPECT_EQ(g_SecondLoaded, 0);
    EXPECT_EQ(g_PlotSecondLoaded, 0);
    EXPECT_EQ(g_UndoDepth, undoBefore + 1) << "one undo step brings the previous one back";
    // The next round loads good.spe first. With the scripted row still in place, that row would
    // claim it and answer -1.
    SetSecondChainRows({});
  }
}

// The portal row claims the file but only leaves a mark, and the search goes on to the N42 row.
// When that one finds no records, the mark turns the plain failure into kind 88 with its own
// message.
TEST_F(SecondChain, APortalFileWithoutRecordsIsRefusedAsMultiParameterEvenQuietly) {
  Install({{.number = 41, .reader = "Portal", .call = ScriptedSecond<0>, .claim = SecondClaim::PortalMark},
           {.number = 47, .reader = "N42", .call = ScriptedSecond<1>, .open = SecondOpen::InfoThenSecond, .code = 20,
            .read = {.copy = SecondCopy::Plain}}});
  g_Second[0] = {.detect = 1};
  g_Second[1] = {.detect = 1, .open = 0};
  LoadSecond(Bkg());
  EXPECT_EQ(g_SecondFileKind, 88);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  // rfind with start position 0 can match at the very beginning only, so a result of 0 means that
  // the text starts with this prefix.
  EXPECT_EQ(host_->Boxes()[0].text.rfind("Sorry!\nThis multi-parameter file is not supported", 0), 0u);
  EXPECT_EQ(g_SecondLoaded, 0);

  host_->ClearRecords();
  // A quiet load drops the box but not the refusal: the second spectrum still ends up not loaded.
  g_QuietLoad = 1;
  g_LoadRequestPath = Bkg();
  RunLoadSecondSpectrum();
  EXPECT_TRUE(host_->Boxes().empty());
  EXPECT_EQ(g_SecondLoaded, 0);

  // Without the mark the same count of 0 takes the failure path.
  g_QuietLoad = 0;
  g_Second[0].detect = 0;
  LoadSecond(Bkg());
  // The quiet load raised no box, so the single one counted here comes from this load without a
  // clear in between.
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "Vantorel File Warning");
}

// A Neutron claim ends the load at detection: the mode log holds the detect and no open or read.
TEST_F(SecondChain, NeutronKindsAreRefusedByName) {
  Install({{.number = 51, .reader = "ReadNeutron2ALog", .call = ScriptedSecond<0>, .claim = SecondClaim::Neutron}});
  g_Second[0] = {.detect = 1};
  LoadSecond(Bkg());
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text,
            "Neutron 2A.Log File Type\n\nThis file type is not supported for loading as a second spectra.");
  EXPECT_EQ(g_SecondLoaded, 0);
  EXPECT_EQ(g_Second[0].modes, (std::vector<int>{READER_DETECT}));
}

// A failed read copies only what it read itself, never the spectrum an earlier read left behind.
TEST_F(SecondChain, AFailedUnguardedReadNeverShowsThePrimaryAsTheSecondSpectrum) {
  Install({{.number = 20, .reader = "Smiths", .call = ScriptedSecond<0>, .open = SecondOpen::Open,
            .device = SecondDevice::Kept, .code = 30, .read = kPlainRead}});
  // The open promises one record, but the read answers 0 and writes nothing, so the read result
  // still holds the primary's channels when the loader looks at it.
  g_Second[0] = {.detect = 1, .open = 1, .read = 0, .fills = false};
  // Without this precondition the test would prove nothing: an empty read result could not be
  // mistaken for a second spectrum.
  ASSERT_GT(g_ReadChannelCount, 2) << "the primary's read is still in the read result";
  LoadSecond(Bkg());
  EXPECT_EQ(g_SecondLoaded, 0);
  EXPECT_EQ(g_PlotSecondLoaded, 0);
  ASSERT_FALSE(host_->Boxes().empty());
  EXPECT_EQ(host_->Boxes()[0].text.rfind("Error encountered when reading this file!", 0), 0u);
}

// Both rows carry code 555, so the code alone does not name the reader; g_SecondDevicePath decides
// between them. A path that fits neither gets the multi-parameter message and the loaded spectrum
// is cleared.
TEST_F(SecondChain, DevicePathCodesReadThroughTheReaderTheirPathNames) {
  Install({{.number = 10, .reader = "ReadIdentifinderSpc", .call = ScriptedSecond<0>, .code = 555,
            .read = kStandardRead},
           {.number = 8, .reader = "ReadPccBinary", .call = ScriptedSecond<1>, .code = 555, .read = kStandardRead}});
  // The record loader does not ask for detection again: the reader is called although it would
  // answer 0, and its log holds the read alone.
  g_Second[1] = {.detect = 0};
  g_SecondDevicePath = "TALMIR/PCC/x";
  // The answer 1 does not mean success, since a refused file gives it as well; g_SecondLoaded
  // tells whether there is a spectrum.
  EXPECT_EQ(ReadSecondSpectrumRecord(Bkg(), "bkg.dat", 1, 555), 1);
  EXPECT_EQ(g_Second[1].modes, (std::vector<int>{READER_READ_SECOND}));
  EXPECT_TRUE(g_Second[0].modes.empty());
  EXPECT_EQ(g_SecondLoaded, 1);

  g_SecondDevicePath = "SOMETHING/ELSE";
  ReadSecondSpectrumRecord(Bkg(), "bkg.dat", 1, 555);
  ASSERT_FALSE(host_->Boxes().empty());
  EXPECT_EQ(host_->Boxes().back().text.rfind("Sorry!\nThis multi-parameter", 0), 0u);
  EXPECT_EQ(g_SecondLoaded, 0);
}

TEST_F(SecondChain, AFileTheLibraryRefusedBeforeIsRefusedAtOnce) {
  Install({{.number = 20, .reader = "A", .call = ScriptedSecond<0>, .code = 30, .read = kPlainRead}});
  const std::string path = Bkg();
  g_LastUnreadableFile = path;
  // The stamp is taken from the file as it is now, so both path and stamp match the remembered
  // refusal. The reader's empty log below shows that the row was not even asked.
  g_LastUnreadableStamp = SecondFileStamp(path);
  EXPECT_EQ(ReadSecondSpectrumRecord(path, "bkg.dat", 1, 30), 1);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text, "Sorry!  Could not read file:  bkg.dat");
  EXPECT_EQ(host_->Boxes()[0].caption, "File Load Error");
  EXPECT_TRUE(g_Second[0].modes.empty());
}

}  // namespace

namespace {

// Readers whose empty answer leaves the record to the conversion library.
TEST_F(SecondChain, AnArisReaderThatReadsNothingHandsTheRecordToTheLibrary) {
  std::string output = "$MEAS_TIM:\n40 41\n$DATA:\n1 64\n";
  for (int k = 1; k <= 64; ++k) output += "9\n";
  for (int code : {12, 312}) {
    SCOPED_TRACE(code);
    Install({{.number = 29, .reader = "Aris", .call = ScriptedSecond<0>, .code = code,
              .read = {.mode = READER_READ, .copy = SecondCopy::Quadratic}}});
    // The reader claims the file and counts two records but reads none, so the record has to come
    // from the library's output.
    g_Second[0] = {.detect = 1, .open = 2, .read = 0, .fills = false};
    FakeMorvilScript& library = FakeMorvil();
    // The four filler lines push the record count past the part of the job file where it is not
    // looked for.
    library.answers = {"a=1\r\nb=1\r\nc=1\r\nd=1\r\nNumber of spectral records = 2"};
    library.outputs = {output};
    // The fake's job list runs on across loads, so it is emptied for each code.
    library.jobs.clear();
    host_->ClearRecords();
    LoadSecond(Bkg());
    EXPECT_EQ(g_SecondFileKind, code);
    EXPECT_EQ(g_SecondLoaded, 1);
    EXPECT_EQ(g_SecondLoadStatus, 0);
    EXPECT_EQ(g_SecondChannelCount, 64);
    EXPECT_EQ(g_SecondCounts[5], 9.0);
    EXPECT_EQ(g_SecondLiveTime, 40.0);
    // One job for the record itself. The count came from the reader's open, so the library is not
    // asked for it first.
    EXPECT_EQ(library.jobs.size(), 1u);
    EXPECT_TRUE(host_->Boxes().empty());
    SetSecondChainRows({});
  }
}

}  // namespace

namespace {

// Gamma flags 1 and 2, then neutron flags 1 and 2, as they stood while the read ran.
int g_FlagsSeenInRead[4];
double g_ScriptedLive = 0.0, g_ScriptedReal = 0.0;

// A read that notes the detector selection it ran under and gives the scripted times.
int DetectorNotingRead(int mode, int record, int64_t position) {
  if (mode == READER_READ || mode == READER_READ_SECOND) {
    g_FlagsSeenInRead[0] = g_GammaSumFlags[1], g_FlagsSeenInRead[1] = g_GammaSumFlags[2];
    g_FlagsSeenInRead[2] = g_NeutronSumFlags[1], g_FlagsSeenInRead[3] = g_NeutronSumFlags[2];
  }
  const int result = ScriptedSecond<0>(mode, record, position);
  // Set after the scripted read, which resets the read result and writes its own 100 and 110
  // seconds; set earlier, these times would be lost.
  if (mode == READER_READ || mode == READER_READ_SECOND) {
    g_ReadLiveTime = g_ScriptedLive;
    g_ReadRealTime = g_ScriptedReal;
  }
  return result;
}

TEST_F(SecondChain, AMultiDetectorReadSumsEveryDetectorAndPutsTheSelectionBack) {
  // Asks the built row before Install replaces it: the test's own row sets allDetectors itself and
  // so says nothing about the built one.
  ASSERT_TRUE(SecondRowForCode(104) != nullptr && SecondRowForCode(104)->read.allDetectors);
  Install({{.number = 25, .reader = "A", .call = DetectorNotingRead, .code = 104,
            .read = {.mode = READER_READ_SECOND, .copy = SecondCopy::Plain, .allDetectors = true}}});
  g_Second[0] = {.detect = 1};
  g_ScriptedLive = 100.0, g_ScriptedReal = 110.0;
  // A mixed selection: the read must see all four on, and afterwards neither all on nor all off
  // would pass for the old state.
  g_GammaSumFlags[1] = 1, g_GammaSumFlags[2] = 0, g_NeutronSumFlags[1] = 0, g_NeutronSumFlags[2] = 0;
  LoadSecond(Bkg());
  ASSERT_EQ(g_SecondLoaded, 1);
  EXPECT_EQ(std::vector<int>(g_FlagsSeenInRead, g_FlagsSeenInRead + 4), (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(g_GammaSumFlags[1], 1);
  EXPECT_EQ(g_GammaSumFlags[2], 0);
  EXPECT_EQ(g_NeutronSumFlags[1], 0);
  EXPECT_EQ(g_NeutronSumFlags[2], 0);
  // The flags are global, so the one set above is turned off again for later tests.
  g_GammaSumFlags[1] = 0;
}

// Live and real time are judged separately against the floor of 0.03: a live time of 0.025 becomes
// 0 while its real time of 0.05 stays, and 0.05 with 0.029 goes the other way round. The built row
// is checked first, because the installed one brings its own floor.
TEST_F(SecondChain, TimesBelowTheRowsFloorAreTakenAsNotGiven) {
  ASSERT_TRUE(SecondRowForCode(56) != nullptr);
  EXPECT_EQ(SecondRowForCode(56)->read.timeFloor, 0.03);
  struct Case {
    double live, real;
    double keptLive, keptReal;
  } cases[] = {{0.025, 0.05, 0.0, 0.05}, {0.05, 0.029, 0.05, 0.0}, {60.0, 61.0, 60.0, 61.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.live);
    Install({{.number = 60, .reader = "Tka", .call = DetectorNotingRead, .open = SecondOpen::Open, .code = 56,
              .read = {.mode = READER_READ, .copy = SecondCopy::Capped, .timeFloor = 0.03}}});
    g_Second[0] = {.detect = 1};
    g_ScriptedLive = c.live, g_ScriptedReal = c.real;
    LoadSecond(Bkg());
    ASSERT_EQ(g_SecondLoaded, 1);
    EXPECT_EQ(g_SecondLiveTime, c.keptLive);
    EXPECT_EQ(g_SecondRealTime, c.keptReal);
    SetSecondChainRows({});
  }
}

}  // namespace
