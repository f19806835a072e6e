// The multi-record module on files written by the GR export, GR DAT and APL log generators: its
// request answers, its line and number readers, and each of its four kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <ctime>
#include <string>
#include <vector>

#include "load/LoadTestSupport.h"
#include "load/RecordNavigation.h"
#include "platform/Files.h"
#include "platform/ScratchFolder.h"
#include "readers/module/Module.h"
#include "readers/module/ModuleParts.h"
#include "stores/Stores.h"
#include "support/AplLogLayout.h"
#include "support/GrAsciiLayout.h"
#include "support/GrDatLayout.h"
#include "support/UtcZoneGuard.h"

namespace {

// Exercises the multi-record module through its single entry, ProcessSpectrumRecordRequest, and
// its line and number readers directly. A request carries an action, a slot and a path in a
// SpectrumRecord: 0 opens a file and answers with its first record, a positive number reads that
// record, and -1 empties the slot. Success returns the number of records, failure a code and an
// error text in the same record. Slots remember their files between requests, but the counts of
// every answer lie in one shared buffer. The last fixture links the module to record stepping.
class ModuleTest : public ::testing::Test {
 protected:
  // The slots and buffers are globals, so a file opened by one test would still be loaded in the
  // next.
  void SetUp() override { ResetAllStores(); }
  std::string Write(const std::string& bytes, const std::string& name = "file.txt") {
    const std::string path = folder_ / name;
    EXPECT_TRUE(platform::WriteWholeFile(path, bytes));
    return path;
  }
  int Request(int action, int slot = 0, const std::string& path = "") {
    // Each request starts from an empty record, so a value found afterwards was set by this
    // request and not by the one before.
    record_ = SpectrumRecord{};
    record_.Reset();
    record_.Action = action;
    record_.Slot = slot;
    CopyBounded(record_.Path, path);
    return ProcessSpectrumRecordRequest(record_);
  }
  int Open(const std::string& path, int slot = 0) { return Request(0, slot, path); }
  // Returns a copy, because Counts points into the shared buffer that the next request overwrites.
  std::vector<double> Channels() const { return std::vector<double>(record_.Counts, record_.Counts + record_.ChannelCount); }

  platform::testing::ScratchFolder folder_;
  SpectrumRecord record_;
  UtcZoneGuard utc_;
};

// ---- Requests ------------------------------------------------------------------------------------

TEST_F(ModuleTest, RequestsAnswerAsTheirFailureTableSays) {
  // Emptying a slot that is already empty is no error.
  EXPECT_EQ(Request(-1, 0), 0);
  EXPECT_EQ(Request(1, 0), kModuleFailed);
  EXPECT_STREQ(record_.ErrorText, "Memory Location Empty");
  EXPECT_EQ(Request(1, 3), kModuleFailed);
  EXPECT_STREQ(record_.ErrorText, "Invalid Memory Location");
  EXPECT_EQ(Request(-2, 0), kModuleFailed);
  EXPECT_STREQ(record_.ErrorText, "Action Not Recognized");
  // This request is built by hand because CopyBounded would end the path with a NUL, and a path
  // without an end is the case wanted here.
  record_.Reset();
  record_.Action = 0;
  std::fill(std::begin(record_.Path), std::end(record_.Path), 'x');  // 1000 characters, no end
  EXPECT_EQ(ProcessSpectrumRecordRequest(record_), kModuleFailed);
  EXPECT_STREQ(record_.ErrorText, "File Path Error");
  EXPECT_EQ(Open(folder_ / "missing.txt"), kModuleFailed);
  // The text for a file that cannot be opened is only required to be there and not to be the
  // default one.
  EXPECT_GT(std::string(record_.ErrorText).size(), 0u);
  EXPECT_STRNE(record_.ErrorText, "Error Not Defined");
  EXPECT_EQ(record_.ChannelCount, 0);
  EXPECT_EQ(record_.NeutronCounts, -1);

  // Also built by hand: Request would clear the live time of 42 that has to survive.
  record_ = SpectrumRecord{};
  record_.Reset();
  record_.Action = 0;
  CopyBounded(record_.Path, Write("just some text\r\n1 2 3\r\n"));
  record_.LiveTime = 42;
  // An unknown kind of file has its own code, apart from kModuleFailed.
  EXPECT_EQ(ProcessSpectrumRecordRequest(record_), kModuleNotRecognised);
  EXPECT_STREQ(record_.ErrorText, "Error Not Defined");
  EXPECT_EQ(record_.LiveTime, 42);  // the answer is left as the caller set it

  // Records with letter S are not listed. A file holding only these is recognised but has nothing
  // to give, so it fails instead of being unknown.
  GrDatLayout onlyS;
  onlyS.records = {GrRecordLayout::MakeVersion1(2099), GrRecordLayout::MakeVersion1(2099)};
  for (GrRecordLayout& r : onlyS.records) r.letter = 'S';
  EXPECT_EQ(Open(Write(onlyS.Build().Data(), "s.dat")), kModuleFailed);
  EXPECT_STREQ(record_.ErrorText, "Error Reading File");
}

TEST_F(ModuleTest, ReadingPastTheLastRecordLeavesTheSlotLoaded) {
  ASSERT_EQ(Open(Write(AplLogLayout{}.Text(), "log.txt")), 3);
  // A record number past the end is refused, but the slot keeps its file and record 3 can still be
  // read.
  EXPECT_EQ(Request(4), kModuleFailed);
  EXPECT_STREQ(record_.ErrorText, "Invalid Record Request");
  EXPECT_EQ(Request(3), 3);
  EXPECT_STREQ(record_.ErrorText, "No Error Message.");
  // -1 empties the slot, so the next read finds no file there.
  EXPECT_EQ(Request(-1), 0);
  EXPECT_EQ(Request(1), kModuleFailed);
  EXPECT_STREQ(record_.ErrorText, "Memory Location Empty");
  // An open of a file of no known kind leaves nothing of the former file readable.
  ASSERT_EQ(Open(Write(AplLogLayout{}.Text(), "log.txt")), 3);
  EXPECT_EQ(Open(Write("plain text\n", "plain.txt")), kModuleNotRecognised);
  EXPECT_EQ(Request(1), kModuleFailed);
  EXPECT_STREQ(record_.ErrorText, "Memory Location Empty");
}

TEST_F(ModuleTest, SlotsKeepTheirFilesButShareTheCountsBuffer) {
  // Counting fills record r, channel c with 1000 * r + c, so 1005 is channel 5 of record 1 and
  // 2005 the same channel of record 2.
  const std::string gr = Write(GrExportLayout::Counting({"Jan. 15 2006  10:11:12 counts Live time (s) 300",
                                                         "Jan. 16 2006  10:11:12 counts Live time (s) 300"},
                                                        40)
                                   .Text(),
                               "gr.txt");
  ASSERT_EQ(Open(gr, 0), 2);
  // The bare pointer is kept on purpose, to see the shared buffer change when another slot is
  // opened.
  const double* slot0Counts = record_.Counts;
  EXPECT_EQ(slot0Counts[5], 1005);
  ASSERT_EQ(Open(Write(AplLogLayout{}.Text(), "log.txt"), 2), 3);
  EXPECT_EQ(slot0Counts[1], 5);  // now slot 2's first record
  // Slot 0 needs no new path: it still knows its own file and reads the record again.
  ASSERT_EQ(Request(2, 0), 2);
  EXPECT_EQ(Channels()[5], 2005);
  EXPECT_STREQ(record_.DevicePath, "GR130/ASCII/PLUS");
}

// ---- Lines and numbers ---------------------------------------------------------------------------

TEST_F(ModuleTest, EveryLineEndIsOneLineEnd) {
  // A run such as CR CR LF counts as one line end, so no empty line appears between the two texts.
  for (const char* end : {"\r", "\n", "\r\n", "\n\r", "\r\r\n"}) {
    ModuleFile file;
    ASSERT_TRUE(file.Open(Write(std::string("first") + end + "second\n")));
    // at is both input and output: each call moves it past the line and its end, ready for the
    // next.
    int64_t at = 0;
    ASSERT_TRUE(ReadModuleLine(file, at, 0));
    EXPECT_EQ(g_ModuleLineBuffer, "first");
    ASSERT_TRUE(ReadModuleLine(file, at, 0));
    EXPECT_EQ(g_ModuleLineBuffer, "second") << "after a line end of " << std::string(end).size() << " bytes";
    EXPECT_FALSE(ReadModuleLine(file, at, 0));
  }
}

TEST_F(ModuleTest, LongLinesAreCutAndTheirRestSkipped) {
  ModuleFile file;
  ASSERT_TRUE(file.Open(Write(std::string(150000, '7') + "\r\nnext\r\n" + std::string(700, 'a') + "\nlast")));
  int64_t at = 0;
  ASSERT_TRUE(ReadModuleLine(file, at, 0));
  // The line is cut to the buffer's capacity, yet the next call starts at the following line and
  // not in the rest of this one.
  EXPECT_EQ(g_ModuleLineBuffer.size(), static_cast<size_t>(kModuleLineCapacity));
  ASSERT_TRUE(ReadModuleLine(file, at, 0));
  EXPECT_EQ(g_ModuleLineBuffer, "next");
  // The last argument lowers the limit for one call, here to 10 characters; 0 stands for the full
  // capacity.
  ASSERT_TRUE(ReadModuleLine(file, at, 10));
  EXPECT_EQ(g_ModuleLineBuffer, std::string(10, 'a'));
  ASSERT_TRUE(ReadModuleLine(file, at, 10));
  EXPECT_EQ(g_ModuleLineBuffer, "last");
  EXPECT_FALSE(ReadModuleLine(file, at, 60001));
}

TEST_F(ModuleTest, NumberLinesTakeEverySeparatorAndSignedExponents) {
  // Comma, tab and blanks all separate, and the two blanks before 7 count as one separator: four
  // numbers, not five.
  EXPECT_EQ(ParseNumberLine("5,0\t3  7"), 4);
  // The place after the last number reads 0.
  EXPECT_EQ(std::vector<double>(g_ModuleCounts, g_ModuleCounts + 5), (std::vector<double>{5, 0, 3, 7, 0}));
  EXPECT_EQ(ParseNumberLine("  1.5E+3 \r\n"), 1);
  EXPECT_EQ(g_ModuleCounts[0], 1500);
  // The 150 digits are one number of which 99 characters are used; the rest is skipped and does
  // not turn into a second number.
  EXPECT_EQ(ParseNumberLine(std::string(150, '9') + " 4"), 2);
  EXPECT_NEAR(g_ModuleCounts[0] / 1e99, 1.0, 1e-9);  // from its first 99 characters
  EXPECT_EQ(g_ModuleCounts[1], 4);
  EXPECT_EQ(ParseNumberLine(""), 0);
}

// ---- GR exports ----------------------------------------------------------------------------------

TEST_F(ModuleTest, PlusExportGivesRecordsTimesNeutronsAndColumns) {
  // Each cell heads one record's column. The neutron part may be left out, which is not the same
  // as neutron 0.
  const std::vector<std::string> cells = {"Jan. 15 2006  10:11:12 counts Live time (s) 300 neutron 5",
                                          "Feb. 01 2007  00:05:06 counts Live time (s) 60",
                                          "Mar. 02 2008  23:59:58 counts Live time (s) 12.5 neutron 0"};
  ASSERT_EQ(Open(Write(GrExportLayout::Counting(cells, 300).Text(), "plus.txt")), 3);
  EXPECT_STREQ(record_.DevicePath, "GR135/ASCII/PLUS");
  EXPECT_STREQ(record_.FileKindText, "GR-135 ASCII File");
  EXPECT_STREQ(record_.ErrorText, "No Error Message.");
  EXPECT_EQ(record_.GammaDetectorCount, 1);
  EXPECT_STREQ(record_.StartDate, "15 Jan 2006");
  EXPECT_STREQ(record_.StartTime, "10:11:12 AM");
  EXPECT_EQ(record_.LiveTime, 300);
  EXPECT_EQ(record_.NeutronCounts, 5);
  // The export gives no time for the neutrons, so they take the live time.
  EXPECT_EQ(record_.NeutronTime, 300);
  ASSERT_EQ(record_.ChannelCount, 300);
  EXPECT_EQ(Channels()[0], 1000);
  EXPECT_EQ(Channels()[299], 1299);
  EXPECT_EQ(record_.CalibForm, 1);

  ASSERT_EQ(Request(2), 3);
  // 00:05:06 is shortly after midnight and becomes 12:05:06 AM.
  EXPECT_STREQ(record_.StartTime, "12:05:06 AM");
  // -1 marks a record whose cell has no neutron entry.
  EXPECT_EQ(record_.NeutronCounts, -1);
  EXPECT_EQ(Channels()[7], 2007);
  ASSERT_EQ(Request(3), 3);
  EXPECT_STREQ(record_.StartTime, "11:59:58 PM");
  EXPECT_EQ(record_.LiveTime, 12.5);

  // The same cells with one channel line less: 300 channels make a GR-135 and 299 a GR-130.
  // Nothing else in the file differs.
  ASSERT_EQ(Open(Write(GrExportLayout::Counting(cells, 299).Text(), "short.txt")), 3);
  EXPECT_STREQ(record_.DevicePath, "GR130/ASCII/PLUS");
  EXPECT_STREQ(record_.FileKindText, "GR-130 ASCII File");
}

TEST_F(ModuleTest, AsciiExportScalesRatesByTheLiveTime) {
  // The cell's date is yy:mm:dd with a two-digit year, where 95 is 1995 and 06 is 2006.
  struct Case {
    const char* cell;
    const char* date;
    const char* time;
  } cases[] = {
      {"06:01:15 10:11:12 cpm Live time (s) 300", "15 Jan 2006", "10:11:12 AM"},
      {"95:12:31 12:00:01 cpm Live time (s) 300", "31 Dec 1995", "12:00:01 PM"},
      {"06:01:15 13:05:06 cpm Live time (s) 300", "15 Jan 2006", "01:05:06 PM"},
      {"05:07:04 00:00:00 cpm Live time (s) 300", "04 Jul 2005", "12:00:00 AM"},
  };
  for (const Case& c : cases) {
    GrExportLayout gr = GrExportLayout::Counting({c.cell, c.cell}, 320);
    gr.separator = "\t";
    ASSERT_EQ(Open(Write(gr.Text(), "ascii.txt")), 2) << c.cell;
    EXPECT_STREQ(record_.DevicePath, "GR135/ASCII/");
    EXPECT_STREQ(record_.StartDate, c.date);
    EXPECT_STREQ(record_.StartTime, c.time);
    EXPECT_EQ(record_.LiveTime, 300);
    // Counts per minute become counts over the live time: 300 s are 5 minutes, so a rate of 1003
    // gives 5 * 1003 = 5015.
    EXPECT_EQ(Channels()[3], 5 * 1003);
  }
}

TEST_F(ModuleTest, AHeaderStopsAtTheFirstCellWithoutItsMarker) {
  GrExportLayout gr = GrExportLayout::Counting({"Jan. 15 2006  10:11:12 counts Live time (s) 300", "no marker"}, 20);
  ASSERT_EQ(Open(Write(gr.Text(), "one.txt")), 1);
  // The channel lines start after the one record's cell: the rest of the header reads as a line.
  ASSERT_EQ(record_.ChannelCount, 21);
  // The rest of the header takes channel 0 with the value 0 and moves the 20 real channels up by
  // one, so channel 20 holds 1019.
  EXPECT_EQ(Channels()[0], 0);
  EXPECT_EQ(Channels()[20], 1019);
  // A header with no line end is no export at all.
  EXPECT_EQ(Open(Write("Jan. 15 2006  10:11:12 counts Live time (s) 300", "open.txt")), kModuleNotRecognised);
}

// ---- APL logs ------------------------------------------------------------------------------------

TEST_F(ModuleTest, AplLogGivesItsCalibrationTablesAndSpectra) {
  AplLogLayout apl;
  apl.records.resize(12);
  for (size_t r = 0; r < apl.records.size(); ++r) apl.records[r].gross = 100.0 + static_cast<double>(r);
  // Another identity ends the list: records 0 to 9 count, and record 11 does not although its own
  // identity is unchanged. That makes 10.
  apl.records[10].identity = "OTHER";
  apl.records[1].spectrum = {9, 8};
  // A start of 0 means that no time is known, and the record answers NA for date and time.
  apl.records[2].startMs = 0;
  ASSERT_EQ(Open(Write(apl.Text(), "apl.txt")), 10);
  EXPECT_STREQ(record_.DevicePath, "APL/LOG/");
  EXPECT_STREQ(record_.FileKindText, "APL Log File");
  EXPECT_EQ(record_.AplLogFile, 1);
  EXPECT_STREQ(record_.GammaDetectorNames[0], "GDet#0");
  EXPECT_EQ(record_.CalibForm, SpectrumRecord::kFullScaleForm);
  EXPECT_EQ(std::vector<double>(record_.CalibCoeffs, record_.CalibCoeffs + 4), (std::vector<double>{-3.2, 2.95, 0.0001, 0}));
  EXPECT_EQ(Channels(), (std::vector<double>{0, 5, 0, 7}));
  EXPECT_EQ(record_.LiveTime, 9.5);
  EXPECT_EQ(record_.RealTime, 10);
  EXPECT_STREQ(record_.StartDate, "11-Jan-06");
  EXPECT_STREQ(record_.StartTime, "10:11:12 AM");
  // The tables hold kModuleDetectors entries for each record, so the tenth record's first detector
  // is at 9 * kModuleDetectors. Its gross count is 100 + 9 = 109.
  EXPECT_EQ(record_.GammaRecordCounts[9 * kModuleDetectors], 109);
  EXPECT_EQ(record_.GammaRecordTimes[9 * kModuleDetectors], 9.5);
  ASSERT_EQ(Request(2), 10);
  EXPECT_EQ(Channels(), (std::vector<double>{9, 8}));
  ASSERT_EQ(Request(3), 10);
  EXPECT_STREQ(record_.StartDate, "NA");
  EXPECT_STREQ(record_.StartTime, "NA");

  // With a1, a2 and a3 all 0 every channel would get the same energy, so it counts as no
  // calibration: the form is 0 and even a0 is dropped.
  apl.calibration = "# Calibration Coefficcients: a0=1 a1=0 a2=0 a3=0 Elow=30";
  ASSERT_EQ(Open(Write(apl.Text(), "flat.txt")), 10);
  EXPECT_EQ(record_.CalibForm, 0);
  EXPECT_EQ(record_.CalibCoeffs[0], 0);
}

TEST_F(ModuleTest, OpensKeepTheirCapsAndSayTheyCut) {
  AplLogLayout apl;
  apl.records.clear();
  // With the records cleared, Text gives the head of a log, and the short spectrum lines are
  // appended to it directly.
  std::string text = apl.Text();
  for (int r = 0; r < 150000; ++r) text += "L\t1,2\r\n";
  // Set to 0 before each open, so that kReadTruncated can only come from that open.
  g_ReadStatusCode = 0;
  // One more line than the cap of 149999 is written, which is enough to make the open report the
  // cut.
  ASSERT_EQ(Open(Write(text, "many.txt")), 149999);
  EXPECT_EQ(g_ReadStatusCode, kReadTruncated);

  std::string packed;
  // Markers whose kind letter falls just before a block's end lose the bytes read ahead, so a
  // few more than the cap are written.
  for (int r = 0; r < 101000; ++r) packed += std::string("ZZZZA\x00\x04", 7);
  g_ReadStatusCode = 0;
  ASSERT_EQ(Open(Write(packed, "packed.dat")), 99999);
  EXPECT_EQ(g_ReadStatusCode, kReadTruncated);
}

TEST_F(ModuleTest, AnAplRecordLongerThanTheLineBufferIsReadFromItsStart) {
  AplLogLayout apl;
  // Each channel takes two characters, a digit and a separator, so 75000 channels are well over
  // what the line buffer holds.
  apl.records[1].spectrum.assign(75000, 3);  // about 150,000 characters
  ASSERT_EQ(Open(Write(apl.Text(), "long.txt")), 3);
  ASSERT_EQ(Request(2), 3);
  EXPECT_GT(record_.ChannelCount, 40000);
  // At two characters a channel, the buffer can hold at most half its capacity in channels, plus
  // one for a last digit without a separator.
  EXPECT_LE(record_.ChannelCount, kModuleLineCapacity / 2 + 1);  // what the line buffer kept
  EXPECT_EQ(Channels()[40000], 3);
  // The record after the long one must come out whole, so the unread rest of the long line is
  // skipped.
  ASSERT_EQ(Request(3), 3);
  EXPECT_EQ(Channels(), (std::vector<double>{0, 5, 0, 7}));
}

// ---- GR-135 version 1 ----------------------------------------------------------------------------

TEST_F(ModuleTest, Version1RecordsGiveDatesTimesAndCheckedCalibrations) {
  GrDatLayout dat;
  dat.records = {GrRecordLayout::MakeVersion1(2099), GrRecordLayout::MakeVersion1(2099)};
  // The S record is passed over without a number: three records are written and two are listed,
  // the C record first.
  dat.records[0].letter = 'S';
  dat.records[1].letter = 'C';
  dat.records[1].date = 61231000102;
  // All three coefficients are out of range, so the answer is the replacement set 0, 2.9, 0.
  dat.records[1].calibration[0] = 1500.0f;
  dat.records[1].calibration[1] = 25.0f;
  dat.records[1].calibration[2] = 0.02f;
  dat.records.push_back(GrRecordLayout::MakeVersion1(2099));
  ASSERT_EQ(Open(Write(dat.Build().Data(), "v1.dat")), 2);
  EXPECT_STREQ(record_.FileKindText, "GR-135 v1");
  EXPECT_STREQ(record_.DevicePath, "GR135/V1/CZT");
  EXPECT_STREQ(record_.StartDate, "31-Dec-2006");
  EXPECT_STREQ(record_.StartTime, "12:01:02 AM");
  // Version 1 answers its one time as the real time and leaves the live time at 0.
  EXPECT_EQ(record_.RealTime, 90);
  EXPECT_EQ(record_.LiveTime, 0);
  EXPECT_EQ(std::vector<double>(record_.CalibCoeffs, record_.CalibCoeffs + 3), (std::vector<double>{0, 2.9, 0}));
  ASSERT_EQ(record_.ChannelCount, 1024);
  // The first two channels answer 0; from channel 2 on the value is the channel number + 1.
  EXPECT_EQ(Channels()[0], 0);
  EXPECT_EQ(Channels()[1], 0);
  EXPECT_EQ(Channels()[2], 3);
  EXPECT_EQ(Channels()[1023], 1024);
  // Record 2 of the list is the third in the file, since the S record has no number.
  ASSERT_EQ(Request(2), 2);
  EXPECT_STREQ(record_.DevicePath, "GR135/V1/NAI");
  EXPECT_STREQ(record_.StartDate, "25-Jan-2008");
  EXPECT_STREQ(record_.StartTime, "10:59:03 AM");
  EXPECT_DOUBLE_EQ(record_.CalibCoeffs[1], 3.0);
}

// ---- Record stepping through the module -----------------------------------------------------------

class ModuleNavigation : public LoadFixture {
 protected:
  void SetUp() override {
    LoadFixture::SetUp();
    // Record stepping reaches the module only through this table entry. It is set after the base
    // fixture's own set-up, so that cannot replace it.
    LoadUpcallTable().moduleRequest = &ProcessSpectrumRecordRequest;
  }
  void TearDown() override {
    // The flag is global; left at 1 it would tell later tests that a module file is loaded.
    g_ModuleFileLoaded = 0;
    LoadFixture::TearDown();
  }
};

TEST_F(ModuleNavigation, NextRecordInstallsTheModulesRecordWithItsPolynomial) {
  AplLogLayout apl;
  apl.records[1].spectrum = {9, 8};
  SpectrumRecord open;
  open.Reset();
  open.Action = 0;
  const std::string path = Write("log.txt", apl.Text());
  std::snprintf(open.Path, sizeof open.Path, "%s", path.c_str());
  ASSERT_EQ(ProcessSpectrumRecordRequest(open), 3);
  // These globals are set by hand to the state of a loaded module file: record 1 of 3 is shown in
  // the only display slot with 4 channels. ReadNextRecord works from them, so the module must
  // already hold the file.
  g_ModuleFileLoaded = 1;
  g_DisplayCleared = 0;
  g_ShownRecordCount = 3;
  g_CurrentRecord = 1;
  g_DisplaySlotCount = 1;
  g_DisplaySlot = 1;
  g_SpectrumLoaded = 1;
  g_PrimaryChannelCount = 4;
  ReadNextRecord();
  EXPECT_EQ(g_CurrentRecord, 2);
  // The second record has only two channels, so the count has to shrink from the 4 set above.
  ASSERT_EQ(g_PrimaryChannelCount, 2);
  // g_PrimaryCounts counts from 1: channel 0 is at index 1.
  EXPECT_EQ(g_PrimaryCounts[1], 9);
  EXPECT_EQ(g_PrimaryCounts[2], 8);
  // x = (c + 1/2) / 2 expanded into a polynomial in the channel number.
  EXPECT_NEAR(g_RecordCalibCoeffs.offset[1], -3.2 + 2.95 / 4 + 0.0001 / 16, 1e-12);
  // With two channels x = c/2 + 1/4, so x squared = c*c/4 + c/4 + 1/16. The linear term collects
  // 2.95 / 2 from x and 0.0001 / 4 from x squared; the constants 1/4 and 1/16 went into the offset
  // above.
  EXPECT_NEAR(g_RecordCalibCoeffs.gain[1], 2.95 / 2 + 0.0001 / 4, 1e-12);
  EXPECT_NEAR(g_RecordCalibCoeffs.x2[1], 0.0001 / 4, 1e-12);
  // The step must succeed without showing the user a message.
  EXPECT_TRUE(host_->Boxes().empty());
}

}  // namespace
