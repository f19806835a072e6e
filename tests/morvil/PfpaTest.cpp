/*
 * Checks the PFPA monitor reader on files made from PfpaRecord descriptions. BuildPfpa turns the
 * records into bytes, the fixture's Read writes them to a file with a fixed date and runs a reader
 * for one record number, and the test then inspects the shared conversion spectrum. The file date
 * matters because the records carry only a time of day. One test assembles a damaged record by
 * hand, and the last goes through the general dispatch.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MorvilTestSupport.h"
#include "morvil/Pfpa.h"
#include "morvil/ReadDispatch.h"
#include "morvil/Settings.h"
#include "morvil/rtl/Rtl.h"
#include "stores/MorvilStores.h"
#include "support/PfpaLayout.h"

using namespace morvil;

namespace {

// Counts rise with the channel, so a shifted or swapped channel shows up as a wrong value; the
// remainder keeps them within 16 bits.
std::vector<uint16_t> Ramp(int n, int scale) {
  std::vector<uint16_t> v;
  for (int k = 1; k <= n; ++k) v.push_back(static_cast<uint16_t>(k * scale % 60000));
  return v;
}

}  // namespace

class MorvilPfpa : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMorvilStores();
    SetDefaultSettings();
  }
  // A test may read several records in turn; `s` then holds the result of the latest call only.
  // The stamp is set after the write, which would otherwise leave today's date.
  void Read(const std::string& bytes, int record, void (*reader)(TSpectrum&) = ReadPfpaBinary) {
    s.InputPath = folder / "monitor.bin";
    morvil_test::WriteFile(s.InputPath, bytes);
    // The date of the file: 3 March 2021.
    const std::string stamp = "touch -d '2021-03-03 18:00:00' '" + s.InputPath + "'";
    ASSERT_EQ(std::system(stamp.c_str()), 0);
    s.RecordNumber = record;
    reader(s);
  }
  TSpectrum& s = g_ConversionSpectrum;
  platform::testing::ScratchFolder folder;
};

TEST_F(MorvilPfpa, PlainAndCodedPedestrianRecordsReadAlike) {
  PfpaRecord plain;
  plain.counts = Ramp(1024, 7);
  PfpaRecord coded = plain;
  coded.coded = true;
  coded.fillerWords = 3;  // words between records that are no marker are stepped over
  // 45296 is 12 * 3600 + 34 * 60 + 56 seconds after midnight.
  coded.timeWord = 0xAB000000u | 45296;  // 12:34:56, and a top byte that is not part of the time
  const std::string file = BuildPfpa({plain, coded});
  for (int record : {1, 2}) {
    Read(file, record);
    ASSERT_EQ(s.ReadOk, 1) << record;
    EXPECT_EQ(s.RecordCount, 2);
    EXPECT_EQ(s.ParentFileType, "PFPA Pedestrian");
    EXPECT_EQ(s.ChannelCount, 1024);
    EXPECT_EQ(s.Counts[1], 7.0f);
    EXPECT_EQ(s.Counts[1024], static_cast<float>(1024 * 7 % 60000));
    EXPECT_EQ(s.NeutronsPresent, 0);
  }
  // The loop ended on record 2, so the time is that record's; the day comes from the file stamp,
  // whose own 18:00 is not used.
  EXPECT_EQ(DateTimeToStr(s.AcquisitionDateTime), "3/3/2021 12:34:56");
  EXPECT_EQ(s.TimeZoneText, "+00:00");
  EXPECT_EQ(s.TrueTime, 1.0);
  EXPECT_EQ(s.LiveTime, 1.0);  // not in the file: the real time
  EXPECT_EQ(s.EnergyCoefficients[1], 3.0);
  EXPECT_EQ(s.CalibrationValid, 1);
  EXPECT_EQ(s.InformationText, "Time of day is UTC. Real time and energy calibration are assumed from system defaults.");
  EXPECT_EQ(s.WarningText, "Warning: The date has been assumed from the file date. Edit if need be before saving. ");
}

TEST_F(MorvilPfpa, WaypointsSumTheirDetectorsAndCarryNeutrons) {
  PfpaRecord waypoint;
  waypoint.marker = kPfpaWaypointMarker;
  waypoint.counts = Ramp(2048, 3);
  waypoint.neutrons = 17;
  PfpaRecord vehicle;
  vehicle.marker = kPfpaVehicleMarker;
  vehicle.counts = Ramp(1024, 5);
  vehicle.neutrons = 9;
  vehicle.coded = true;
  const std::string file = BuildPfpa({waypoint, vehicle});
  Read(file, 1);
  ASSERT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.ParentFileType, "PFPA Waypoint");
  // The 2048 counts are two runs of 1024, added channel by channel: channel 1 is 3 + 3075 = 3078,
  // and channel 1024 is 3072 + 6144 = 9216.
  EXPECT_EQ(s.Counts[1], 3.0f + 1025 * 3);
  EXPECT_EQ(s.Counts[1024], 1024.0f * 3 + 2048 * 3);
  EXPECT_EQ(s.NeutronCounts, 17.0);
  EXPECT_EQ(s.NeutronsPresent, 1);
  Read(file, 2);
  ASSERT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.ParentFileType, "PFPA Vehicle");
  EXPECT_EQ(s.Counts[2], 10.0f);
  EXPECT_EQ(s.NeutronCounts, 9.0);
  // A record past the last: nothing read, the defaults still given.
  Read(file, 3);
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_EQ(s.RecordCount, 2);
  EXPECT_EQ(s.WarningPresent, 1);
}

TEST_F(MorvilPfpa, ACodedRecordWithAnOversizedTreeFailsClearly) {
  PfpaRecord good;
  good.counts = Ramp(1024, 1);
  std::vector<HuffmanLeaf> many;
  // 257 leaves are one more than a byte has values. The codes are the 9-bit binary forms of 0 to
  // 256, equal in length, so none is a prefix of another and the count is what is wrong with the
  // tree.
  for (int i = 0; i < 257; ++i) {
    std::string code;
    for (int b = 8; b >= 0; --b) code += ((i >> b) & 1) ? '1' : '0';
    many.push_back({static_cast<uint8_t>(i), code});
  }
  std::string file = BuildPfpa({good});
  // Four marker bytes, 24 header bytes and 1024 two-byte counts make 2076, so the hand-made record
  // starts right behind the first one's counts.
  file.resize(4 + 24 + 2048);
  const std::string tree = EncodeHuffman(many, "");
  platform::ByteWriter bad;
  bad.Append(platform::ByteOrder::Little, kPfpaPedestrianMarker);
  bad.Resize(4 + 24);
  // The tree's length goes in the last four of the 24 header bytes.
  bad.Put(4 + 20, platform::ByteOrder::Little, static_cast<uint32_t>(tree.size()));
  bad.AppendBytes(tree);
  Read(file + bad.Bytes(), 2);
  // The damaged record is still counted, but asking for it gives an error message and no spectrum.
  EXPECT_EQ(s.RecordCount, 2);
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_EQ(s.ErrorFlag, 1);
  EXPECT_NE(s.ErrorMessage.find("damaged compressed spectrum"), std::string::npos) << s.ErrorMessage;
}

TEST_F(MorvilPfpa, TheDispatchKnowsTheMarkers) {
  PfpaRecord vehicle;
  vehicle.marker = kPfpaVehicleMarker;
  vehicle.counts = Ramp(1024, 2);
  Read(BuildPfpa({vehicle}), 1, ReadAnySpectrumFile);
  EXPECT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.ParentFileType, "PFPA Vehicle");
}
