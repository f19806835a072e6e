// The program's TALMIR PCF reader on files written by the PCF generator (with the optional
// deviation-pairs and energy-bins sections), and the loader stepping through one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calibration/DeviationPairEnds.h"
#include "calibration/EnergyConversion.h"
#include "load/LoadTestSupport.h"
#include "load/RecordNavigation.h"
#include "readers/binary/BinaryReaders.h"
#include "support/PcfLayout.h"
#include "support/ReaderTestBase.h"

namespace {

// Binds the harness to ReadPcfBinary. A test fills a PcfLayout with its header, optional sections
// and records; the open finds where the first record starts, and the read then fills the g_Read
// values checked here.
class PcfTest : public ReaderTestBase<&SpectrumReader::ReadPcfBinary> {
 protected:
  std::string Save(const PcfLayout& pcf, const std::string& name = "spectra.pcf") { return Write(pcf.Build().Data(), name); }
  // Open and read record 1 of a one-record file.
  void ReadOne(const PcfLayout& pcf) {
    // A failed ASSERT leaves only this helper, not the test that called it; the test goes on with
    // its own checks.
    ASSERT_GE(Open(Save(pcf)), 1);
    ASSERT_EQ(Read(1), 1);
  }
  std::vector<std::pair<double, double>> PairTable() const {
    std::vector<std::pair<double, double>> table;
    // Just the entries within the count are taken, so leftovers behind it from an earlier read do
    // not disturb the comparison.
    for (int k = 0; k < g_ReadDeviationPairCount; ++k) table.emplace_back(g_ReadDeviationEnergies[k], g_ReadDeviations[k]);
    return table;
  }
};

TEST_F(PcfTest, ClaimByNameAndNonZeroBlockCount) {
  struct Case {
    const char* name;
    uint16_t blocks;
    bool claimed;
  };
  for (const Case& c : {Case{"spectra.pcf", 4, true}, Case{"SPECTRA.PCF  ", 4, true}, Case{"spectra.pcf", 0, false},
                        Case{"spectra.pcc", 4, false}}) {
    LayoutBuilder b;
    b.Le<uint16_t>(0, c.blocks).SizeTo(2000);
    EXPECT_EQ(Claims(Write(b.Data(), c.name)), c.claimed) << c.name << " " << c.blocks;
  }
}

TEST_F(PcfTest, RecordCountTakesACutRecordAboveAQuarter) {
  // Four blocks of 256 bytes make a record of 1024, a quarter of which is 256. A rest of 300 bytes
  // is therefore a fourth record, and one of 200 is not.
  for (const auto& [extra, records] : {std::pair{300, 4}, std::pair{200, 3}, std::pair{0, 3}}) {
    LayoutBuilder b;
    b.Le<uint16_t>(0, 4).SizeTo(256 + 3 * 1024 + extra);
    EXPECT_EQ(Open(Write(b.Data(), "count.pcf")), records) << extra;
  }
  EXPECT_STREQ(g_ReadInstrumentInfo, "TALMIR PCF Formatted File.");
  EXPECT_EQ(positions_[3], 256 + 2 * 1024);
}

TEST_F(PcfTest, SectionsMoveTheFirstRecordAndNameThemselvesInTheDevicePath) {
  struct Case {
    bool pairs, energy;
    int64_t first;
    const char* device;
  };
  // Without sections the records follow the 256-byte header. The pairs section moves them to
  // 20992, the energy bins add 5 * 256 = 1280 bytes, and both together give 22272.
  const Case cases[] = {
      {false, false, 256, "TALMIR/PCF/"},
      {true, false, 20992, "TALMIR/PCF/DevPairs/"},
      {false, true, 256 + 5 * 256, "TALMIR/PCF/EnergyBins/"},
      {true, true, 20992 + 5 * 256, "TALMIR/PCF/DevPairs/EnergyBins/"},
  };
  for (const Case& c : cases) {
    PcfLayout pcf;
    pcf.blocks = 4;
    pcf.records.resize(2);
    pcf.sections.pairs = c.pairs;
    // Filled in for each case; the pairs flag above decides whether the section is written.
    pcf.sections.pairList = {{100, 1}};
    pcf.sections.energyBins = c.energy;
    ASSERT_EQ(Open(Save(pcf)), 2);
    EXPECT_EQ(positions_[1], c.first);
    EXPECT_EQ(positions_[2], c.first + 1024);
    EXPECT_EQ(g_FileDevicePath, c.device);
  }
}

// The pairs as the file lists them, without end entries of the reader's own: the calibration adds
// those, as for every other reader.
TEST_F(PcfTest, DeviationPairsAsTheFileListsThem) {
  // Both storage forms must give the same table. The values are exact in binary, so comparing with
  // == is sound.
  for (bool compressed : {true, false}) {
    PcfLayout pcf;
    pcf.sections.pairs = true;
    pcf.sections.compressed = compressed;
    pcf.sections.pairList = {{100, 2.5}, {600, -3.0}};
    ReadOne(pcf);
    const std::vector<std::pair<double, double>> expected = {{100, 2.5}, {600, -3.0}};
    EXPECT_EQ(PairTable(), expected) << compressed;
    EXPECT_EQ(g_ReadDeviationPairsOn, 1);
  }
}

// A calibration holds 98 real pairs between its end entries; a longer list keeps its first 98.
TEST_F(PcfTest, LongPairListKeepsTheFirst98) {
  for (int listed : {98, 99, 100, 150}) {
    PcfLayout pcf;
    pcf.sections.pairs = true;
    // The energies are 10 * k, so the last kept entry shows which part survived: 980 is pair 98,
    // whatever the list's length.
    for (int k = 1; k <= listed; ++k) pcf.sections.pairList.emplace_back(10.0 * k, 0.5);
    ReadOne(pcf);
    ASSERT_EQ(g_ReadDeviationPairCount, kPcfDeviationPairLimit) << listed;
    EXPECT_EQ(g_ReadDeviationEnergies[0], 10.0);
    EXPECT_EQ(g_ReadDeviationEnergies[kPcfDeviationPairLimit - 1], 980.0);
  }
}

TEST_F(PcfTest, FullRangeGainBecomesAChannelPolynomial) {
  PcfLayout pcf;
  // Entry 0 is the offset, entry 1 the range or gain, entry 2 the quadratic term.
  pcf.records[0].fullScale[0] = 0.0f, pcf.records[0].fullScale[1] = 3000.0f;
  ReadOne(pcf);
  EXPECT_NEAR(g_ReadCalibCoeffs[3], 3000.0 / 1024, 1e-9);
  // The offset gains half a channel: 3000 / 1024 = 2.93 keV per channel, so the constant term is
  // 1.46 keV.
  EXPECT_NEAR(g_ReadCalibCoeffs[4], 3000.0 / 2048, 1e-9);

  // A range of 800 keV or less is the full range where the per-channel reading would end the last
  // channel beyond 20 MeV (here near 819 MeV) ...
  pcf.records[0].fullScale[0] = 5.0f, pcf.records[0].fullScale[1] = 800.0f, pcf.records[0].fullScale[2] = 0.0f;
  ReadOne(pcf);
  EXPECT_NEAR(g_ReadCalibCoeffs[3], 800.0 / 1024, 1e-9);
  // The stored offset of 5 is kept and the half channel of 0.39 keV added to it.
  EXPECT_NEAR(g_ReadCalibCoeffs[4], 5.0 + 800.0 / 2048, 1e-9);

  // ... and keV per channel where it ends at 20 MeV or below: the coefficients as stored.
  pcf.records[0].fullScale[0] = 5.0f, pcf.records[0].fullScale[1] = 2.0f, pcf.records[0].fullScale[2] = 0.25e-6f;
  ReadOne(pcf);
  // No half channel is added in this form. The last of 1024 channels lies near 5 + 2 * 1023 = 2051
  // keV, well under 20 MeV.
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[4], 5.0);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 2.0);
  // The file holds a float, so the expected value is the widened float and not the double 0.25e-6.
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[2], static_cast<double>(0.25e-6f));
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[0], 0.0);
}

TEST_F(PcfTest, StartDateForms) {
  // The field is split at the T or the space. A closing Z is set off by a space, the date keeps
  // its own form, and an empty field gives "NA" for both.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"2009-06-15T12:30:45.00Z", "2009-06-15", "12:30:45.00 Z"},
      {"2009-06-15T12:30:45.00", "2009-06-15", "12:30:45.00"},
      {"15-Jun-2009 12:30:45.00", "15-Jun-2009", "12:30:45.00"},
      {"", "NA", "NA"},
  };
  for (const auto& [field, date, time] : cases) {
    PcfLayout pcf;
    pcf.records[0].date = field;
    ReadOne(pcf);
    EXPECT_EQ(g_ReadStartDate, date) << field;
    EXPECT_EQ(g_ReadStartTime, time) << field;
  }
}

TEST_F(PcfTest, TitleTimesNeutronsAndMultiplier) {
  PcfLayout pcf;
  // The byte FF ends the title, so the text behind it is dropped. The literal is broken up because
  // \xFF137 would be read as one long hex escape.
  pcf.records[0].title = "  Cs\xFF" "137 check\xFFrest";
  pcf.records[0].liveTime = 90.0f, pcf.records[0].realTime = 100.0f, pcf.records[0].neutrons = 12.0f;
  pcf.records[0].counts = {4, 6};
  pcf.records[0].multiplier = 2.0f;
  ReadOne(pcf);
  EXPECT_EQ(g_ReadRemark, "Cs");
  // The remark is trimmed, but this text keeps the two leading spaces of the field after "Title:
  // ".
  EXPECT_EQ(g_ReadAnalysisText, "Title:   Cs");
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 90.0);
  EXPECT_DOUBLE_EQ(g_ReadNeutronCounts, 12.0);
  EXPECT_DOUBLE_EQ(g_ReadNeutronTime, 100.0);  // the real time wins
  // A multiplier of 2 makes 8 of the 4 counts; the 0.5 further down is not above 1 and changes
  // nothing.
  EXPECT_EQ(Counts()[0], 8);

  pcf.records[0].title = "X";
  pcf.records[0].multiplier = 0.5f;
  ReadOne(pcf);
  EXPECT_EQ(g_ReadRemark, "X");
  EXPECT_EQ(g_ReadAnalysisText, "");  // one character is no title
  EXPECT_EQ(Counts()[0], 4);
}

TEST_F(PcfTest, ChannelCountZeroFailsAndAHugeOneIsCut) {
  PcfLayout pcf;
  pcf.records[0].channels = 0;
  Open(Save(pcf));
  // A record without channels still counts at the open; it is the read that refuses it.
  EXPECT_EQ(Read(1), 0);

  pcf.records[0].channels = 1 << 30;
  Open(Save(pcf));
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadChannelCount, kReadChannelCapacity);
  EXPECT_EQ(g_ReadStatusCode, kReadTruncated);
  // The file is far shorter than the capacity, and channels it does not hold read as 0.
  EXPECT_EQ(Counts()[kReadChannelCapacity - 1], 0);
}

TEST_F(PcfTest, CutCopyAfterAFullOneLeavesNoOldChannel) {
  PcfLayout pcf;
  pcf.records[0].channels = 1024;
  const std::string full = Save(pcf);
  Open(full);
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(Counts()[1000], 1001);
  // 256 bytes of file header, 256 of record header and 4 per channel. The record keeps 1856 of its
  // 4352 bytes, above the quarter of 1088, so it is counted.
  pcf.cutTo = 256 + 256 + 4 * 400;  // 400 channels: more than a quarter of the record
  ASSERT_EQ(Open(Save(pcf, "cut.pcf")), 1);
  ASSERT_EQ(Read(1), 1);
  // The stated channel count is kept and the missing counts become 0, unlike the PCC reader, which
  // refuses such a record.
  ASSERT_EQ(g_ReadChannelCount, 1024);
  EXPECT_EQ(Counts()[399], 400);
  EXPECT_EQ(Counts()[400], 0);
  EXPECT_EQ(Counts()[1000], 0);
}

// Runs the PCF reader through the loader, to check what reaches the primary calibration and the
// record box.
class PcfLoad : public LoadFixture {};

TEST_F(PcfLoad, PairsAndRecordStepsThroughTheLoader) {
  PcfLayout pcf;
  pcf.blocks = 4;
  pcf.sections.pairs = true;
  pcf.sections.compressed = true;
  pcf.sections.pairList = {{100, 2.5}, {600, -3.0}};
  pcf.sections.energyBins = true;
  pcf.records.resize(3);
  for (int r = 0; r < 3; ++r) {
    pcf.records[r].channels = 128;
    // Channel 0 holds 10, 20 and 30, so its value tells which record is loaded after a step
    // forward or back.
    pcf.records[r].counts = {static_cast<float>(10 * (r + 1))};
  }
  Load(Write("spectra.pcf", pcf.Build().Data()));
  ASSERT_EQ(g_LoadedByPcfBinary, 1);
  EXPECT_EQ(g_RecordCount, 3);
  EXPECT_EQ(g_ReadDeviationPairCount, 2);
  EXPECT_DOUBLE_EQ(g_ReadDeviationEnergies[0], 100.0);
  EXPECT_DOUBLE_EQ(g_ReadDeviations[1], -3.0);
  EXPECT_EQ(g_PrimaryCalibration.pairs.count, 4);  // the two real pairs between the calibration's ends
  EXPECT_EQ(g_LoadedCounts.Get(0), 10);
  ReadNextRecord();
  EXPECT_EQ(Text(kRecordBoxId), "2  of  3");
  EXPECT_EQ(g_LoadedCounts.Get(0), 20);
  ReadPreviousRecord();
  EXPECT_EQ(Text(kRecordBoxId), "1  of  3");
  EXPECT_EQ(g_LoadedCounts.Get(0), 10);
}

// A file written before the reader handed its pairs over bare loads with the energies it loaded
// with when the reader framed them itself (-10000 keV and 1000000 keV, the end deviations repeated):
// outside the pairs the correction stays flat either way.
TEST_F(PcfLoad, AnOlderFileLoadsWithTheSameEnergies) {
  for (bool compressed : {true, false}) {
    SCOPED_TRACE(compressed ? "compressed" : "floats");
    PcfLayout pcf;
    pcf.sections.pairs = true;
    pcf.sections.compressed = compressed;
    pcf.sections.pairList = {{100, 2.5}, {600, -3.0}, {1400, 1.5}};
    Load(Write("older.pcf", pcf.Build().Data()));
    ASSERT_EQ(g_SpectrumLoaded, 1);
    ASSERT_EQ(g_PrimaryCalibration.pairs.on, 1);
    const DeviationPairs loaded = g_PrimaryCalibration.pairs;
    const double framedEnergies[] = {-10000, 100, 600, 1400, 1000000};
    const double framedDeviations[] = {2.5, 2.5, -3.0, 1.5, 1.5};
    // Starts as a copy so that everything except the pair list, the on flag included, matches the
    // loaded calibration.
    DeviationPairs framed = loaded;
    SetRealDeviationPairs(framed, framedEnergies, framedDeviations, 5);
    // The range runs past both ends of the spectrum, into the flat parts outside the pairs. Steps
    // of 0.25 are exact in binary, so no rounding builds up.
    for (double channel = -20.0; channel <= 1100.0; channel += 0.25) {
      // The conversions take the pairs from the global calibration, so the two lists are swapped
      // in there in turn for each value.
      g_PrimaryCalibration.pairs = loaded;
      const double now = ChannelToEnergy(channel);
      g_PrimaryCalibration.pairs = framed;
      ASSERT_EQ(now, ChannelToEnergy(channel)) << "channel " << channel;
    }
    // The inverse is checked separately, with exact equality again: a tiny shift would already
    // change energies of older files.
    for (double energy = -50.0; energy <= 3200.0; energy += 0.5) {
      g_PrimaryCalibration.pairs = loaded;
      const double now = EnergyToChannel(energy);
      g_PrimaryCalibration.pairs = framed;
      ASSERT_EQ(now, EnergyToChannel(energy)) << energy << " keV";
    }
    // Puts the loaded pairs back before the next pass loads its file.
    g_PrimaryCalibration.pairs = loaded;
  }
}

}  // namespace
