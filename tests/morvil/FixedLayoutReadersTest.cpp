// The small fixed-layout binary readers: QCC/ANS, Aptec, TRACS MPS and Oxford SPM.
#include <gtest/gtest.h>

#include "MorvilTestSupport.h"
#include "morvil/Aptec.h"
#include "morvil/Job.h"
#include "morvil/OxfordSpm.h"
#include "morvil/QccAns.h"
#include "morvil/ReadDispatch.h"
#include "morvil/Settings.h"
#include "morvil/TracsMps.h"
#include "morvil/rtl/Rtl.h"
#include "stores/MorvilStores.h"
#include "support/AptecLayout.h"
#include "support/MpsSpmLayout.h"
#include "support/QccLayout.h"

using namespace morvil;

// Every test starts from reset stores and default settings, but the reads inside one test share
// the record s. A reader therefore has to clear what the previous read left there.
class MorvilFixedLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMorvilStores();
    SetDefaultSettings();
  }
  // The path and record number are inputs the reader takes from the record itself, so both are set
  // before it is called. The name matters when the reader is ReadAnySpectrumFile, which can choose
  // by extension.
  void Read(const LayoutBuilder& file, void (*reader)(TSpectrum&), const std::string& name = "in.bin", int record = 1) {
    s.InputPath = folder / name;
    morvil_test::WriteFile(s.InputPath, file.Data());
    s.RecordNumber = record;
    reader(s);
  }
  // This is a reference to the global record, not a copy, so the checks see what a reader or a job
  // writes there.
  TSpectrum& s = g_ConversionSpectrum;
  platform::testing::ScratchFolder folder;
};

TEST_F(MorvilFixedLayout, QccAndAnsInBothVersions) {
  struct Case {
    uint16_t version;
    uint16_t kind;
    uint16_t first;
    const char* type;
  } cases[] = {{2, 4, 0, "SAM-935 QCC"}, {1, 4, 2, "SAM-935 QCC"}, {0, 7, 2, "PGT Avalon ANS"}, {3, 0, 0, "PGT Avalon ANS"}};
  // Kind 4 gives the QCC type in versions 1 and 2, while kinds 7 and 0 give ANS. Only the QCC
  // files are marked for QccBinning.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type + std::string(" version ") + std::to_string(c.version) + " F " + std::to_string(c.first));
    QccLayout qcc;
    qcc.version = c.version;
    qcc.kind = c.kind;
    qcc.firstChannel = c.first;
    Read(qcc.Build(), ReadQccAns);
    ASSERT_EQ(s.ReadOk, 1);
    EXPECT_EQ(s.ParentFileType, c.type);
    EXPECT_EQ(s.QccBinning, c.kind == 4);
    EXPECT_EQ(s.ChannelCount, 1024);
    EXPECT_EQ(s.TrueTime, 300.0);
    EXPECT_EQ(s.LiveTime, 290.0);
    EXPECT_EQ(s.DateTimeText, "7/6/2009 06:00:00");
    EXPECT_FLOAT_EQ(static_cast<float>(s.EnergyCoefficients[1]), 3.0f);
    // Channels 1..F and N-F+1..N are not stored; the others are channel * 3.
    for (int k : {1, 2, 3, 512, 1022, 1023, 1024}) {
      // With F = 2 the stored channels run from 3 to 1022: channel 3 holds 9, and channels 2 and
      // 1023 hold 0. With F = 0 all 1024 are stored.
      const bool stored = k > c.first && k <= 1024 - c.first;
      EXPECT_EQ(s.Counts[k], stored ? k * 3.0f : 0.0f) << k;
    }
  }
  // No coefficients in the file: the reset calibration, still marked valid.
  QccLayout bare;
  bare.calibrationWord = 0;
  Read(bare.Build(), ReadQccAns);
  EXPECT_EQ(s.EnergyCoefficients[0], 0.0);
  EXPECT_EQ(s.EnergyCoefficients[1], 1.0);
  EXPECT_EQ(s.CalibrationValid, 1);
}

// A file cut anywhere inside its stored counts is refused: the counts it lacks are not 0.
TEST_F(MorvilFixedLayout, AQccOrAnsFileCutInsideItsCountsIsRefused) {
  for (const uint16_t version : {uint16_t{1}, uint16_t{2}}) {
    QccLayout qcc;
    qcc.version = version;
    const size_t whole = qcc.Build().Data().size();
    // The cuts lose one byte, lose four bytes, leave ten bytes of counts, and leave a file of 300
    // bytes.
    for (const size_t cut : {whole - 1, whole - 4, static_cast<size_t>(qcc.CountsOffset()) + 10, size_t{300}}) {
      LayoutBuilder file = qcc.Build();
      file.SizeTo(cut);
      Read(file, ReadQccAns);
      EXPECT_EQ(s.ReadOk, 0) << "version " << version << " cut at " << cut;
    }
    // The uncut file is read last to show that the refusals come from the cuts and not from the
    // layout.
    Read(qcc.Build(), ReadQccAns);
    EXPECT_EQ(s.ReadOk, 1) << "version " << version;
  }
}

TEST_F(MorvilFixedLayout, QccFirstChannelBeyondTheSpectrumWritesNothingOutside) {
  QccLayout qcc;
  // A first channel of 2000 lies beyond all 1024 channels, so no channel counts as stored and the
  // whole spectrum must stay 0.
  qcc.firstChannel = 2000;
  LayoutBuilder file = qcc.Build();
  file.SizeTo(4096);
  // This marker is set before the read, just past the last channel. A write outside the spectrum
  // would change it.
  s.Counts[1025] = 55.0f;
  Read(file, ReadQccAns);
  EXPECT_EQ(s.ChannelCount, 1024);
  for (int k : {1, 512, 1024}) EXPECT_EQ(s.Counts[k], 0.0f) << k;
  EXPECT_EQ(s.Counts[1025], 55.0f);  // nothing written past the spectrum
  // An implausible date refuses the file.
  QccLayout late;
  late.start = 0.0;
  Read(late.Build(), ReadQccAns);
  EXPECT_EQ(s.ReadOk, 0);
}

TEST_F(MorvilFixedLayout, AQccJobWritesTheLinearisedSpectrum) {
  platform::testing::ScratchFolder work;
  // Joining with an empty name keeps the folder's trailing separator. The job finds MorvilDll.ini
  // through this path, so it must be set before RunConversionJob.
  g_SpecialPath = work / "";
  g_SpecialPathSet = 1;
  QccLayout qcc;
  const std::string input = folder / "sample.qcc";
  morvil_test::WriteFile(input, qcc.Build().Data());
  const std::string output = folder / "out.spe";
  // The section name must be the job name passed to RunConversionJob below.
  morvil_test::WriteFile(work / "MorvilDll.ini", "[ReadAnyWriteSpe]\r\nOpenFileSpec=" + input +
                                                     "\r\nRecordNumber=1\r\nSaveAsFileSpec=" + output +
                                                     "\r\nSaveAsFileType=IAEA SPE (*.spe)\r\n");
  RunConversionJob("ReadAnyWriteSpe");
  const std::string spe = morvil_test::ReadFile(output);
  // The linearised spectrum keeps its 1024 channels and gets a fit with offset 0 and slope 3.
  EXPECT_NE(spe.find("$DATA:\r\n1 1024\r\n"), std::string::npos) << spe;
  EXPECT_NE(spe.find("$ENER_FIT:\r\n0.000 3.000000 "), std::string::npos) << spe;
  EXPECT_NE(spe.find("Parent file type: SAM-935  linearized\r\n"), std::string::npos) << spe;
}

TEST_F(MorvilFixedLayout, AptecBothVersions) {
  for (bool v63 : {true, false}) {
    for (uint16_t groups : {0, 3}) {
      SCOPED_TRACE(std::string(v63 ? "6.3" : "4.3") + " groups " + std::to_string(groups));
      AptecLayout aptec;
      aptec.version63 = v63;
      // The group numbers are set to 0 and then to 3, and the same results are expected for both.
      for (uint16_t& g : aptec.groups) g = groups;
      Read(aptec.Build(), ReadAptecFile);
      ASSERT_EQ(s.ReadOk, 1);
      EXPECT_EQ(s.ParentFileType, v63 ? "Aptec Version 6.3" : "Aptec Version 4.3");
      EXPECT_EQ(s.ChannelCount, 1024);
      // The stored counts are the channel number plus 100, so a shift by one channel would show at
      // either end.
      EXPECT_EQ(s.Counts[1], 101.0f);
      EXPECT_EQ(s.Counts[1024], 1124.0f);
      EXPECT_EQ(s.Title, "First  Second Third");
      EXPECT_EQ(s.SampleDescription, "Sample");
      EXPECT_EQ(s.DateTimeText, "7/4/2005 09:05:00");
      EXPECT_EQ(s.TrueTime, 120.5);
      EXPECT_EQ(s.LiveTime, 100.25);
      EXPECT_EQ(s.CalibrationValid, 1);
      EXPECT_EQ(s.EnergyCoefficients[2], 1e-5);
    }
  }
}

TEST_F(MorvilFixedLayout, AptecCalibrationOnlyInKeV) {
  AptecLayout linear;
  // An order of 1 keeps only the offset and the slope: the 7.0 given as third coefficient must
  // come out as 0.
  linear.order = 1;
  linear.coefficients = {3.0, 0.5, 7.0};
  Read(linear.Build(), ReadAptecFile);
  EXPECT_EQ(s.EnergyCoefficients[0], 3.0);
  EXPECT_EQ(s.EnergyCoefficients[1], 0.5);
  EXPECT_EQ(s.EnergyCoefficients[2], 0.0);
  EXPECT_EQ(s.CalibrationValid, 1);
  AptecLayout mev;
  // Any coefficients in another unit are dropped for 0 and 1, and the calibration is marked not
  // valid.
  mev.unit = "MeV";
  Read(mev.Build(), ReadAptecFile);
  EXPECT_EQ(s.EnergyCoefficients[0], 0.0);
  EXPECT_EQ(s.EnergyCoefficients[1], 1.0);
  EXPECT_EQ(s.CalibrationValid, 0);
  // Another version: the reset record.
  LayoutBuilder other = AptecLayout().Build();
  other.Text(0, "VERSION5.1", 16, ' ');
  Read(other, ReadAptecFile);
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_EQ(s.ParentFileType, "None");
}

TEST_F(MorvilFixedLayout, MpsRecordsAndTheirPlaces) {
  const LayoutBuilder mps = BuildMps();
  const char* titles[] = {"Pod 1, Det 1", "Pod 1, Det 2", "Pod 2, Det 1", "Pod 2, Det 2"};
  // Records run through the detectors of one pod before the next pod, so record 3 is Pod 2, Det 1.
  // Its counts start at 3001, which tells the records apart.
  for (int d = 1; d <= 4; ++d) {
    Read(mps, ReadTracsMps, "in.mps", d);
    ASSERT_EQ(s.ReadOk, 1) << d;
    EXPECT_EQ(s.RecordCount, 4);
    EXPECT_EQ(s.Title, titles[d - 1]);
    EXPECT_EQ(s.Counts[1], d * 1000 + 1.0f);
    EXPECT_EQ(s.Counts[1024], d * 1000 + 1024.0f);
    EXPECT_EQ(s.TrueTime, 600.0 + d);
    EXPECT_EQ(s.LiveTime, 500.0 + d);
    EXPECT_EQ(s.NeutronCounts, 10.0 * d);
    EXPECT_EQ(s.ParentFileType, "TRACS MPS");
  }
  // A record past the fourth is refused here, not moved to the last one.
  Read(mps, ReadTracsMps, "in.mps", 5);
  EXPECT_EQ(s.ReadOk, 0);
  // A short file reads zeroes for what it lacks; the dispatch finds the reader by extension.
  LayoutBuilder shortFile = BuildMps();
  // 6400 bytes reach as far as channel 30 of record 3. Channel 31 is beyond the end and reads as
  // 0, and the read still succeeds.
  shortFile.SizeTo(6400);
  Read(shortFile, ReadAnySpectrumFile, "short.mps", 3);
  EXPECT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.NeutronCounts, 30.0);
  EXPECT_EQ(s.Counts[30], 3030.0f);
  EXPECT_EQ(s.Counts[31], 0.0f);
}

TEST_F(MorvilFixedLayout, SpmLiveTimeTitlesAndDate) {
  struct Case {
    // The live time is stored as two decimal digits per byte, lowest byte first: 45 23 01 is 45 +
    // 23 * 100 + 1 * 10000 = 12345 seconds.
    uint8_t live[3];
    double seconds;
  } cases[] = {{{0x00, 0x12, 0x00}, 1200.0}, {{0x45, 0x23, 0x01}, 12345.0}};
  for (const Case& c : cases) {
    SpmLayout spm;
    spm.realSeconds = 20000;
    std::copy(std::begin(c.live), std::end(c.live), spm.live);
    Read(spm.Build(), ReadOxfordSpm, "in.spm");
    ASSERT_EQ(s.ReadOk, 1);
    EXPECT_EQ(s.LiveTime, c.seconds);
  }
  EXPECT_EQ(s.Title, "Oxford title second");
  EXPECT_EQ(s.DateTimeText, "3/5/2004 10:20:30");
  EXPECT_EQ(s.TrueTime, 20000.0);
  EXPECT_EQ(s.EnergyCoefficients[3], 1e-7);
  EXPECT_EQ(s.Counts[1024], 2048.0f);
  EXPECT_EQ(s.ParentFileType, "Oxford SPM");
  // A live time that is no decimal number: the job's "could not open" error.
  SpmLayout bad;
  // The low half of 0x1A is 10, which is not a decimal digit.
  bad.live[1] = 0x1A;
  Read(bad.Build(), ReadOxfordSpm, "bad.spm");
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_EQ(s.ErrorMessage, "Could not open file " + s.InputPath);
}

TEST_F(MorvilFixedLayout, TheDispatchFindsEachReader) {
  struct Case {
    const char* name;
    LayoutBuilder file;
    const char* type;
  } cases[] = {
      {"aptec.bin", AptecLayout().Build(), "Aptec Version 6.3"},
      {"oxford.spm", SpmLayout().Build(), "Oxford SPM"},
      {"avalon.ans", QccLayout().Build(), "SAM-935 QCC"},
      {"unknown.xyz", QccLayout().Build(), "SAM-935 QCC"},  // the last try of binary files
  };
  // The type follows the contents, not the name: the file named avalon.ans holds the default QCC
  // layout and is reported as SAM-935 QCC.
  for (const Case& c : cases) {
    Read(c.file, ReadAnySpectrumFile, c.name);
    EXPECT_EQ(s.ReadOk, 1) << c.name;
    EXPECT_EQ(s.ParentFileType, c.type) << c.name;
  }
}
