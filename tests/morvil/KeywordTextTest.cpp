/*
 * Checks the readers for the LSRM, Amptek, PGT, ATAS and PHD text formats on files that fixture
 * builders make from a few settings. Each test passes a built text and a reader to Read, then
 * checks counts, times, calibration and parent type in the record s. Many counts follow the
 * channel number, so a channel lost or read twice shows up at the far end. The last test gives
 * lists longer than the record can hold: too many channels refuse the file, too many calibration
 * points are cut with a warning.
 */
#include <gtest/gtest.h>

#include "VendorReaderTest.h"
#include "morvil/Calibration.h"
#include "morvil/Job.h"
#include "morvil/KeywordText.h"
#include "morvil/WriteDispatch.h"
#include "support/MorvilKeywordFixtures.h"

using namespace morvil;
using namespace morvil_fixtures;

class MorvilKeywordText : public MorvilReaderTest {};

TEST_F(MorvilKeywordText, LsrmCountsAndHeader) {
  // The flag and the coefficients are judged apart. A missing last comma or only 8 channels clears
  // the flag but leaves 1.5 and 2.9 in the record, while an offset that is no number gives 0 and
  // 1.
  struct Case {
    LsrmFile file;
    int valid;
    double offset;
    double gain;
  } cases[] = {
      {{1024, "3,1.5,2.9,0.0001,"}, 1, 1.5, 2.9},
      {{1024, "3,1.5,2.9,0.0001"}, 0, 1.5, 2.9},  // the last term is not ended by a comma
      {{8, "3,1.5,2.9,0.0001,"}, 0, 1.5, 2.9},    // too few channels for a plausible calibration
      {{1024, "3,x,2.9,0.0001,"}, 0, 0.0, 1.0},
  };
  for (const Case& c : cases) {
    Read(LsrmSpe(c.file), ReadLsrmSpe, 1, "in.spe");
    EXPECT_EQ(s.ReadOk, 1) << c.file.energy;
    EXPECT_EQ(s.ChannelCount, c.file.counts);
    // The last count equals the number of channels, so a count skipped or split on the way would
    // show here.
    EXPECT_EQ(s.Counts[c.file.counts], static_cast<float>(c.file.counts));
    EXPECT_EQ(s.CalibrationValid, c.valid) << c.file.energy << c.file.counts;
    EXPECT_DOUBLE_EQ(s.EnergyCoefficients[0], c.offset);
    EXPECT_DOUBLE_EQ(s.EnergyCoefficients[1], c.gain);
    EXPECT_EQ(s.DateTimeText, "3/4/2008 10:20:30");
    EXPECT_EQ(s.Title, "soil sample");
    EXPECT_DOUBLE_EQ(s.LiveTime, 100.0);
    EXPECT_EQ(s.ParentFileType, "LSRM SPE");
  }
  // A trailing part of a count is not a channel; nothing after "SPECTR=" still gives one.
  Read(LsrmSpe(LsrmFile{}) + "ab", ReadLsrmSpe, 1, "in.spe");
  EXPECT_EQ(s.ChannelCount, 1024);
  Read(LsrmSpe(LsrmFile{0, "x"}), ReadLsrmSpe, 1, "in.spe");
  EXPECT_EQ(s.ChannelCount, 1);
  Read("no counts at all", ReadLsrmSpe, 1, "in.spe");
  EXPECT_EQ(s.ReadOk, 0);
  // A text without counts must not be given the format's name either.
  EXPECT_EQ(s.ParentFileType, "None");
}

TEST_F(MorvilKeywordText, AmptekFitsItsPointsAndKeepsNone) {
  Read(AmptekMca(AmptekFile{}), ReadAmptekMca);
  ASSERT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.ChannelCount, 1024);
  EXPECT_EQ(s.Counts[1024], 1024.0f);
  EXPECT_EQ(s.Title, "soil sample");
  EXPECT_EQ(s.DateTimeText, "3/4/2008 10:20:30");
  EXPECT_DOUBLE_EQ(s.TrueTime, 120.0);
  EXPECT_EQ(s.CalibrationValid, 1);
  EXPECT_NEAR(s.EnergyCoefficients[0], 1.5, 1e-9);
  EXPECT_NEAR(s.EnergyCoefficients[1], 3.0, 1e-9);
  // The points served the fit to 1.5 + 3 * channel and are not kept in the record afterwards.
  EXPECT_EQ(s.CalibrationPointCount, 0);
  EXPECT_EQ(s.WidthCalibrationValid, 0);
  EXPECT_EQ(s.ParentFileType, "AmpTek");
}

TEST_F(MorvilKeywordText, PgtPairsOfChannelAndCount) {
  Read(PgtAsc(2048), ReadPgtAsc);
  ASSERT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.ChannelCount, 2048);
  EXPECT_EQ(s.Counts[2], 10.0f);
  EXPECT_EQ(s.DateTimeText, "3/4/2008 10:20:30");
  EXPECT_DOUBLE_EQ(s.EnergyCoefficients[2], 0.0001);
  EXPECT_EQ(s.CalibrationValid, 1);
  EXPECT_DOUBLE_EQ(s.LiveTime, 100.0);
  EXPECT_EQ(s.ParentFileType, "PGT ASC");
  // A line among the counts that is not the next channel and an integer count refuses the file:
  // passed over, it moved the later counts down a channel ("5 7" was read as channel 4).
  for (const char* bad : {"4 1.5\r\n", "word\r\n", "4\r\n", "4 1 5\r\n", "5 7\r\n", "\r\n"}) {
    // PgtAsc(3) ends with channel 3, so the next line should be channel 4. The bad line comes
    // first and a correct "4 7" after it, which must not rescue the file.
    Read(PgtAsc(3) + bad + "4 7\r\n", ReadPgtAsc);
    EXPECT_EQ(s.ReadOk, 0) << bad;
    EXPECT_TRUE(ReadRefused()) << bad;
  }
}

TEST_F(MorvilKeywordText, AtasEnergyTableAndCounts) {
  Read(AtasText(AtasFile{}), ReadAtasText);
  ASSERT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.ChannelCount, 1024);
  EXPECT_EQ(s.EnergyTableCalibration, 1);
  EXPECT_EQ(s.CalibrationValid, 1);
  EXPECT_EQ(s.SplinePointCount, 1024);
  EXPECT_DOUBLE_EQ(g_TableMaxEnergy, 3072.0);
  EXPECT_DOUBLE_EQ(g_SplineChannels[1024], 1023.5);
  // Point k of the table lies at channel k - 0.5 with energy 3 * k, as point 1024 at 1023.5 with
  // 3072 shows. Channel 100.5 is therefore point 101, which gives 303.
  EXPECT_NEAR(ChnToEgy(s, 100.5), 303.0, 1e-6);
  EXPECT_DOUBLE_EQ(s.LiveTime, 100.0);
  EXPECT_DOUBLE_EQ(s.TrueTime, 120.0);
  EXPECT_EQ(s.ParentFileType, "Atomtex ATAS");
  // Written out, the energy table's spectrum becomes 512 even channels up to its top energy.
  std::string pending;
  SaveSpectrumInFormat(CaptionForTypeKey("IaeaSpe"), folder / "out.spe", s, pending);
  EXPECT_EQ(s.ChannelCount, 512);
  EXPECT_EQ(s.ParentFileType, "Atomtex ATAS linearized");
  // Fewer count lines than announced: the rest of the announced channels are empty, and named.
  Read(AtasText(AtasFile{1024, 1000, "1024"}), ReadAtasText);
  EXPECT_EQ(s.ChannelCount, 1024);
  EXPECT_EQ(s.Counts[1024], 0.0f);
  EXPECT_NE(s.WarningText.find("The file ends early: 24 of its 1024 channels are missing and were read as 0."), std::string::npos);
}

TEST_F(MorvilKeywordText, PhdShortCountLinesGoOnWithTheNext) {
  struct Case {
    PhdFile file;
    int channels;
  } cases[] = {
      {{1024, {}}, 1024},
      {{1024, {0, 7}}, 1024},
      {{4096, {3}}, 4096},
  };
  for (const Case& c : cases) {
    Read(PhdText(c.file), ReadPhdText);
    ASSERT_EQ(s.ReadOk, 1);
    EXPECT_EQ(s.ChannelCount, c.channels);
    // Each count equals its channel number. If a short line made the reader drop counts or fill in
    // blanks, the later channels would be shifted.
    for (int k : {1, 4, 5, 17, c.channels}) EXPECT_EQ(s.Counts[k], static_cast<float>(k)) << k;
    EXPECT_EQ(s.DateTimeText, "3/4/2008 10:20:30");
    EXPECT_EQ(s.TimeZoneText, "+00:00");
    EXPECT_DOUBLE_EQ(s.TrueTime, 120.5);
    EXPECT_DOUBLE_EQ(s.LiveTime, 100.25);
    EXPECT_NEAR(s.EnergyCoefficients[1], 3.01, 1e-9);
    EXPECT_EQ(s.CalibrationPointCount, 0);
    EXPECT_EQ(s.ParentFileType, "CTBTO Gamma PHD");
  }
}

// Lists whose length only the file gives: the record's bounds hold, with a message.
TEST_F(MorvilKeywordText, ListsPastTheRecordAreRefusedOrCut) {
  Read(LsrmSpe(LsrmFile{300000, "3,1.5,2.9,0.0001,"}), ReadLsrmSpe, 1, "in.spe");
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_EQ(s.ErrorFlag, 1);
  EXPECT_NE(s.ErrorMessage.find("65536"), std::string::npos);

  Read(AtasText(AtasFile{10000, 1024, ""}), ReadAtasText);
  EXPECT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.SplinePointCount, kMaxSplinePoints);
  // The top energy has to be that of the last point kept, not of the 10000 in the file.
  EXPECT_DOUBLE_EQ(g_TableMaxEnergy, 3.0 * kMaxSplinePoints);
  EXPECT_NE(s.WarningText.find("8192"), std::string::npos);

  // The file announces 70000 channels but holds 10 count lines. A short file is otherwise filled
  // up with zeros, so the announced number has to be checked first.
  Read(AtasText(AtasFile{1024, 10, "70000"}), ReadAtasText);
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_EQ(s.ErrorFlag, 1);

  Read(AmptekMca(AmptekFile{1024, 2000}), ReadAmptekMca);
  EXPECT_EQ(s.ReadOk, 1);
  // The cut list still gives the right gain, since the points kept lie on the same line.
  EXPECT_NEAR(s.EnergyCoefficients[1], 3.0, 1e-6);
  EXPECT_EQ(s.CalibrationPointCount, 0);
  EXPECT_NE(s.WarningText.find("1026"), std::string::npos);
}
