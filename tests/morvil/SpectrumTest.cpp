/*
 * Tests the operations on a spectrum record that the readers share: resetting it, checking limits,
 * settling dates and times, bounded writes, converting between channel and energy, fitting a
 * calibration and rebinning. The tests work on the global conversion record, which the fixture
 * resets before each one. Within a test, ResetSpectrum separates the steps, but it keeps the
 * counts and the request, so a step that depends on counts fills them itself. Failures are
 * expected as return values or as text in ErrorMessage, not as exceptions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>

#include "MorvilTestSupport.h"
#include "morvil/Calibration.h"
#include "morvil/Settings.h"
#include "morvil/rtl/Rtl.h"
#include "stores/MorvilStores.h"

using namespace morvil;

class MorvilSpectrum : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMorvilStores();
    SetDefaultSettings();
  }
  // A reference to the global, not a copy: without the reset in SetUp one test's values would
  // reach the next.
  TSpectrum& s = g_ConversionSpectrum;
};

TEST_F(MorvilSpectrum, ResetKeepsTheRequestAndClearsWhatAReaderFills) {
  s.InputPath = "/x/in.spe";
  s.RecordNumber = 3;
  s.OutputPath = "/x/out.spe";
  s.Counts[5] = 9;
  s.PcfTagChar = 'T';
  s.Title = "t";
  s.ReadOk = 1;
  s.EnergyCoefficients[3] = 4;
  ResetSpectrum(s);
  EXPECT_EQ(s.RecordNumber, 3);
  EXPECT_EQ(s.OutputPath, "/x/out.spe");
  EXPECT_EQ(s.InputFileName, "in.spe");
  // Counts survive the reset, so code that reuses the record for another spectrum has to clear or
  // overwrite them itself.
  EXPECT_EQ(s.Counts[5], 9);
  EXPECT_EQ(s.PcfTagChar, 'N');
  EXPECT_EQ(s.Title, "");
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_EQ(s.ChannelCount, 8);
  // The default calibration is the identity, energy = channel. Later tests set only the
  // coefficients they need on top of it.
  EXPECT_EQ(s.EnergyCoefficients[1], 1.0);
  EXPECT_EQ(s.EnergyCoefficients[3], 0.0);
  EXPECT_EQ(s.ErrorMessage, "No errors reported");
}

TEST_F(MorvilSpectrum, ChecksUseTheLimits) {
  // Both limits are inclusive: 125 and 65536 pass, their outer neighbours fail.
  for (auto [channels, ok] : {std::pair{125, true}, {124, false}, {65536, true}, {65537, false}}) {
    s.ChannelCount = channels;
    EXPECT_EQ(CheckChannelCount(s), ok) << channels;
  }
  ResetSpectrum(s);
  // With energy = channel after the reset, the channel count alone sets the energy span: the same
  // coefficients pass at 4096 channels and fail at 128.
  s.ChannelCount = 4096;
  EXPECT_TRUE(CheckCalibration(s));
  s.ChannelCount = 128;
  EXPECT_FALSE(CheckCalibration(s));
  EXPECT_EQ(g_Limits.DateMin, EncodeDateTime(1975, 1, 1));
}

TEST_F(MorvilSpectrum, FinishSettlesDatesAndTimes) {
  platform::testing::ScratchFolder folder;
  // The file has to exist, because a record without a usable date takes the file's own
  // modification time.
  s.InputPath = folder / "in.spe";
  morvil_test::WriteFile(s.InputPath, "x");
  // Inputs first, then the expected state. A time that was filled in has its read flag at 0: in
  // the third case the true time copies the live time's 50 but stays marked as not read. With
  // neither time given both become 0.02.
  struct Case {
    const char* date;
    double live, trueTime;
    int liveRead, trueRead;
    int dateRead;
    double liveAfter, trueAfter;
    int liveReadAfter, trueReadAfter;
  } cases[] = {
      {"12-01-2005 10:00:00", 100, 90, 1, 1, 1, 90, 90, 0, 1},  // live above true: live falls back
      {"", 0, 0, 0, 0, 0, 0.02, 0.02, 0, 0},
      {"garbage", 50, 0, 1, 0, 0, 50, 50, 1, 0},
  };
  for (const Case& c : cases) {
    ResetSpectrum(s);
    s.DateTimeText = c.date;
    s.LiveTime = c.live;
    s.TrueTime = c.trueTime;
    s.LiveTimeRead = c.liveRead;
    s.TrueTimeRead = c.trueRead;
    // CR and LF each become one blank, hence the two blanks expected in "a  b".
    s.Title = "a\r\nb";
    FinishSpectrumRead(s);
    EXPECT_EQ(s.DateTimeRead, c.dateRead) << c.date;
    EXPECT_EQ(s.LiveTime, c.liveAfter) << c.date;
    EXPECT_EQ(s.TrueTime, c.trueAfter) << c.date;
    EXPECT_EQ(s.LiveTimeRead, c.liveReadAfter) << c.date;
    EXPECT_EQ(s.TrueTimeRead, c.trueReadAfter) << c.date;
    EXPECT_EQ(s.Title, "a  b");
    // Always a time, midnight too.
    EXPECT_EQ(s.DateTimeText.size() >= 17, true) << s.DateTimeText;
  }
  // The month comes first in the input: 12-01-2005 is 1 December. The text is rewritten with
  // slashes and without leading zeros, so its shortest form, as in "1/1/2005 10:00:00", has the 17
  // characters required above.
  ResetSpectrum(s);
  s.DateTimeText = "12-01-2005 10:00:00";
  FinishSpectrumRead(s);
  EXPECT_EQ(s.DateTimeDisplay, "01-Dec-2005 10:00:00");
  EXPECT_EQ(s.DateTimeText, "12/1/2005 10:00:00");
  ResetSpectrum(s);
  FinishSpectrumRead(s);  // no date: the file's own
  double modified = 0.0;
  ASSERT_TRUE(FileDateTime(s.InputPath, modified));
  EXPECT_EQ(s.AcquisitionDateTime, modified);
}

TEST_F(MorvilSpectrum, BoundedWritersNeverPassTheRecord) {
  // Channels count from 1, so 0 is refused as well as 65537. An accepted write raises ChannelCount
  // to its channel; a refused one leaves it alone.
  EXPECT_TRUE(PutCount(s, 65536, 1));
  EXPECT_FALSE(PutCount(s, 65537, 1));
  EXPECT_FALSE(PutCount(s, 0, 1));
  EXPECT_EQ(s.ChannelCount, 65536);
  s.CalibrationPointCount = 0;
  for (int k = 0; k < 1026; ++k) ASSERT_TRUE(PutCalibrationPoint(s, k, k));
  EXPECT_FALSE(PutCalibrationPoint(s, 1, 1));
  EXPECT_EQ(s.CalibrationPointCount, 1026);
  // Setting the counter directly puts the table at its limit without writing 8192 points.
  s.SplinePointCount = 8192;
  EXPECT_FALSE(PutSplinePoint(s, 1, 1));
}

TEST_F(MorvilSpectrum, ChannelEnergyConversions) {
  ResetSpectrum(s);
  s.EnergyCoefficients[0] = 10;
  s.EnergyCoefficients[1] = 2;
  // 10 + 2x = 110 gives x = 50.
  EXPECT_DOUBLE_EQ(EgyToChn(s, 110), 50);
  s.EnergyCoefficients[2] = 0.5;
  EXPECT_DOUBLE_EQ(EgyToChn(s, -100), -4);  // below the parabola's reach: -c1/c2
  // 10 + 2x + 0.5x^2: the root nearest channel 0.
  for (auto [energy, channel] : {std::pair{80.0, 10.0}, {26.0, 4.0}, {10.0, 0.0}, {8.5, -1.0}}) {
    // The equation has two roots; for 8.5 they are -1 and -3, and -1 is expected.
    EXPECT_DOUBLE_EQ(EgyToChn(s, energy), channel) << energy;
  }
  ResetSpectrum(s);
  s.QccBinning = 1;
  s.ChannelCount = 256;
  s.EnergyCoefficients[0] = 1;
  s.EnergyCoefficients[1] = 2;
  s.EnergyCoefficients[2] = 3;
  // With this binning the channel is mapped before the polynomial is applied: channel 0 of 256
  // becomes 6.75, whose square is 45.5625, and the energy is 1 + 13.5 + 136.6875 = 151.1875.
  EXPECT_DOUBLE_EQ(ChnToEgy(s, 0), 1 + 6.75 * 2 + 45.5625 * 3);
  // A spline table: above the top gives N, below the bottom 0.
  ResetSpectrum(s);
  s.PointCalibration = 1;
  s.ChannelCount = 100;
  s.SplinePointCount = 0;
  // Five knots at channels 0, 25, 50, 75 and 100 with energies 0, 101, 204, 309 and 416. Channel
  // 50 is itself a knot, so the spline must give 204 there whatever its curvature.
  for (int k = 0; k <= 4; ++k) PutSplinePoint(s, k * 25.0, k * 100.0 + k * k);
  // The second derivatives are computed from the finished table, so this has to follow the last
  // PutSplinePoint and precede any conversion.
  SetupSpline(g_SplineChannels, g_SplineEnergies, g_SplineSecondDerivatives, s.SplinePointCount);
  EXPECT_NEAR(ChnToEgy(s, 50), 204, 1e-9);
  EXPECT_EQ(EgyToChn(s, 1e6), 100);
  EXPECT_EQ(EgyToChn(s, -1e6), 0);
  EXPECT_NEAR(EgyToChn(s, 204), 50, 1e-6);
  // A falling scale is refused in the record.
  ResetSpectrum(s);
  s.ChannelCount = 100;
  s.EnergyCoefficients[1] = -1;
  // The cubic term hardly bends the scale: channel 100 lies at -100 + 0.001 = -99.999, below the 0
  // of channel 0, so the upper end has the lower energy.
  s.EnergyCoefficients[3] = 1e-9;
  EXPECT_EQ(EgyToChn(s, 5), 0);
  EXPECT_EQ(s.ErrorMessage, "uTyp.EgyToChn error: YLo > YHi");
  // A division by zero is an error in the record, not a crash.
  ResetSpectrum(s);
  s.QccBinning = 1;
  s.ChannelCount = 0;
  ChnToEgy(s, 1);
  EXPECT_EQ(s.ErrorMessage, "uTyp.ChnToEgy error");
}

TEST_F(MorvilSpectrum, FitsLinesAndParabolasToPoints) {
  // Each call starts from an emptied point list, since PutCalibrationPoint appends; points left
  // from an earlier fit would distort the next.
  auto fit = [&](std::vector<std::pair<double, double>> points) {
    ResetSpectrum(s);
    for (auto [x, e] : points) PutCalibrationPoint(s, x, e);
    FitCalibrationFromPoints(s);
  };
  fit({});
  EXPECT_EQ(s.CalibrationValid, 0);
  // A single point gives a line through the origin: 30 / 10 = 3.
  fit({{10, 30}});
  EXPECT_DOUBLE_EQ(s.EnergyCoefficients[1], 3);
  fit({{10, 30}, {20, 50}});
  EXPECT_DOUBLE_EQ(s.EnergyCoefficients[0], 10);
  EXPECT_DOUBLE_EQ(s.EnergyCoefficients[1], 2);
  auto parabola = [](double x) { return 1 + 2 * x + 0.01 * x * x; };
  fit({{10, parabola(10)}, {100, parabola(100)}, {500, parabola(500)}});
  EXPECT_EQ(s.EnergyCoefficients[2], 0.0);  // three points: a line
  EXPECT_EQ(s.CalibrationValid, 1);
  // The fourth point brings in the quadratic term. The points (10, 22), (100, 301), (500, 3501)
  // and (900, 9901) lie exactly on the parabola, so the fit must return its coefficients up to
  // rounding.
  fit({{10, parabola(10)}, {100, parabola(100)}, {500, parabola(500)}, {900, parabola(900)}});
  EXPECT_NEAR(s.EnergyCoefficients[0], 1, 1e-6);
  EXPECT_NEAR(s.EnergyCoefficients[1], 2, 1e-8);
  EXPECT_NEAR(s.EnergyCoefficients[2], 0.01, 1e-10);
  // All points at channel 0: a singular system still gives finite numbers.
  fit({{0, 1}, {0, 2}, {0, 3}, {0, 4}});
  EXPECT_TRUE(std::isfinite(s.EnergyCoefficients[1]));
}

TEST_F(MorvilSpectrum, FullScaleRoundTripAndRebinOntoItself) {
  ResetSpectrum(s);
  s.ChannelCount = 1024;
  s.CalibrationValid = 1;
  const double c[4] = {-3, 2.9, 1e-4, 2e-8};
  for (int k = 0; k < 4; ++k) s.EnergyCoefficients[k] = c[k];
  double a[4];
  ASSERT_TRUE(PolynomialToFullScale(s, a));
  FullScaleToPolynomial(s, a);
  // The tolerance is relative for coefficients above 1 in size and an absolute 1e-9 for smaller
  // ones.
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(s.EnergyCoefficients[k], c[k], 1e-9 * std::max(1.0, std::fabs(c[k])));
  s.QccBinning = 1;
  EXPECT_FALSE(PolynomialToFullScale(s, a));

  ResetSpectrum(s);
  s.ChannelCount = 256;
  s.EnergyCoefficients[1] = 3;
  for (int k = 1; k <= 256; ++k) s.Counts[k] = static_cast<float>(k % 17);
  // On the heap because a record has room for 65536 float counts, at least 256 KB. The copy
  // carries the same calibration, so rebinning must put each channel's counts back in that
  // channel.
  auto copy = std::make_unique<TSpectrum>(s);
  RebinSpectrum(s, *copy);
  for (int k = 1; k <= 256; ++k) EXPECT_NEAR(copy->Counts[k], s.Counts[k], 1e-3) << k;
}
