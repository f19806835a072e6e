// Energy windows end to end: a portal file of 30 samples loaded through the loader, the chart
// window and the Energy Discrimination window on top of it, "Cs-137" applied; and the windows as
// bands on the main spectrum.  Pictures go to chart-pictures/ beside the test program.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <cmath>
#include <string>
#include <vector>

#include "ChartPictures.h"
#include "charts/ChartEngine.h"
#include "charts/ChartEnergyDialog.h"
#include "charts/ChartsUpcalls.h"
#include "charts/ChartWindow.h"
#include "charts/ui/CTimePlotEnergyDlg.h"
#include "charts/ui/CTimePlotWindow.h"
#include "load/LoadTestSupport.h"
#include "platform/Numbers.h"
#include "plot/ui/SurfacePlotFixture.h"
#include "readers/portal/Icd1PortalFixture.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"

namespace {

using namespace energy_ids;

constexpr int kSamples = 30;
constexpr int kChannels = 1024;
constexpr int kDetectors = 2;
const double kLiveSeconds[kDetectors] = {9.5, 10.25};

// Counts of channel c of gamma detector d (0 or 1) in sample s: a continuum with some texture and
// a line near 662 keV whose height changes from sample to sample, so that the window rates and
// their ratio differ from the gross rates and between samples.
int Counts(int s, int d, int c) {
  int n = 20 + (c * 7 + s * 3 + d * 5) % 11 + (c < 100 ? 40 : 0);
  if (c >= 220 && c <= 231) n += 30 * (1 + (s + d) % 5);
  return n;
}

std::string PortalFile() {
  icd1test::File file;
  file.detectors = {{"Ga1"}, {"Ga2"}, {"DetN1"}};
  for (int s = 1; s <= kSamples; ++s) {
    std::vector<icd1test::Spectrum> spectra;
    for (int d = 0; d < kDetectors; ++d) {
      std::string counts;
      for (int c = 0; c < kChannels; ++c) counts += (c ? " " : "") + std::to_string(Counts(s, d, c));
      spectra.emplace_back("Ga" + std::to_string(d + 1), s, counts, platform::FormatPrintf("PT%gS", kLiveSeconds[d]));
    }
    spectra.emplace_back("DetN1", s, std::to_string(s % 4));
    file.samples.push_back(spectra);
  }
  return file.Text();
}

// Channel of `keV` on the file's default scale (3000 keV over channels 0 .. 1023), truncated.
int ChannelOf(double keV) { return static_cast<int>(std::floor(keV * (kChannels - 1) / 3000.0)); }

// Rate of detector d in sample s over the channels of low .. high keV, both ends' channels included.
double WindowRate(int s, int d, double lowKeV, double highKeV) {
  double sum = 0.0;
  for (int c = ChannelOf(lowKeV); c <= ChannelOf(highKeV); ++c) sum += Counts(s, d, c);
  return sum / kLiveSeconds[d];
}

class EnergyWindowsPortalTest : public LoadFixture {
 protected:
  void SetUp() override {
    LoadFixture::SetUp();
    ResetChartEngine();
  }
  void TearDown() override {
    delete window_;
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    g_ChartOpen = 0;
    ResetChartEngine();
    LoadFixture::TearDown();
  }
  CTimePlotWindow& OpenChart() {
    g_ChartFilePath = g_CurrentFilePath;
    g_ChartOpen = 1;
    window_ = new CTimePlotWindow(nullptr);
    QApplication::processEvents();
    return *window_;
  }
  // The chart box inside the window's surface, without its frame.
  static QRect Box() {
    const platform::Rect r = ChartBoxFor(0, 0, g_ChartNeutronAxisOn == 1);
    return QRect(r.left + 1, r.top + 1, r.right - r.left - 2, r.bottom - r.top - 2);
  }
  static QRgb Rgb(platform::Colour c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

  CTimePlotWindow* window_ = nullptr;
};

TEST_F(EnergyWindowsPortalTest, Cs137AppliedToA30SamplePortalFilePlotsTheWindowRatios) {
  Load(Write("portal.n42", PortalFile()));
  ASSERT_EQ(g_LoadedByN42Icd1Portal, 1);
  ASSERT_EQ(g_RecordCount, kSamples);
  ASSERT_EQ(g_PrimaryChannelCount, kChannels);
  ASSERT_EQ(g_EnergyWindowsAvailable, 1);

  CTimePlotWindow& chart = OpenChart();
  ASSERT_EQ(g_ChartSampleCount, kSamples);
  EXPECT_TRUE(chart.MenuAction(chart_ids::kEnergyDiscrimination)->isEnabled());
  // Before: the gross rates of the opening scan.
  for (int s = 1; s <= kSamples; ++s) {
    double gross = 0.0;
    for (int d = 0; d < kDetectors; ++d) gross += WindowRate(s, d, 0.0, 3000.0);
    ASSERT_NEAR(g_ChartGammaTotal.Get(s), gross, gross * 1e-5) << s;
  }

  ChartsUpcallTable().createEnergyDialog = &CTimePlotEnergyDlg::Create;
  OnEnergyDiscrimination();
  auto* dialog = chart.findChild<CTimePlotEnergyDlg*>();
  ASSERT_NE(dialog, nullptr);
  QApplication::processEvents();
  dialog->Presets()->activated(5);  // Cs-137, Low Res; normalisation is on in a new program
  EXPECT_EQ(dialog->Controls().Text(kSumLow), "575.0");
  qobject_cast<QAbstractButton*>(dialog->Controls().Find(kRecalculate))->click();
  QApplication::processEvents();

  const ChartEnergyWindows& w = g_ChartEnergyWindows;
  EXPECT_EQ(w.applied, 1);
  EXPECT_EQ(w.norm_mode, 2);
  EXPECT_EQ(OpenEnergyWindowDialog(), nullptr) << "Re-Calculate closes the window";
  EXPECT_EQ(g_ChartSumChannelLow, ChannelOf(575));
  EXPECT_EQ(g_ChartSumChannelEnd, ChannelOf(740) + 1);
  EXPECT_EQ(g_ChartNormChannelLow, ChannelOf(800));
  EXPECT_EQ(g_ChartNormChannelEnd, ChannelOf(2800) + 1);

  // Every sample re-read: each detector's window rates, and the plotted ratio of their sums.
  for (int s = 1; s <= kSamples; ++s) {
    SCOPED_TRACE(s);
    double sum = 0.0, norm = 0.0;
    for (int d = 0; d < kDetectors; ++d) {
      const double rate = WindowRate(s, d, 575, 740);
      const double normRate = WindowRate(s, d, 800, 2800);
      EXPECT_NEAR(g_TimeSeries.Value(SeriesKind::Gamma, d + 1, s), rate, rate * 1e-5);
      EXPECT_NEAR(g_TimeSeries.Value(SeriesKind::GammaNorm, d + 1, s), normRate, normRate * 1e-5);
      sum += rate;
      norm += normRate;
    }
    EXPECT_NEAR(g_ChartGammaTotal.Get(s), sum / norm, 1e-6);
  }
  EXPECT_NE(g_ChartGammaTotal.Get(1), g_ChartGammaTotal.Get(2));

  const std::string title = chart.windowTitle().toStdString();
  EXPECT_NE(title.find("Using Energy Discrimination:  575 - 740 KeV"), std::string::npos) << title;
  EXPECT_NE(title.find("Normalized:  800 - 2800 KeV"), std::string::npos) << title;
  EXPECT_EQ(ChartLeftTitle(), "ROI Normalized");

  // The picture: the gamma curve purple, no green gross-rate curve left.
  QApplication::processEvents();
  const QImage& image = chart.SurfaceImage();
  KeepChartPicture(image, "energy-windows-applied.png");
  EXPECT_GT(CountPixelsOf(image, Box(), Rgb(kChartEnergyGammaColour)), 50) << "purple ratio steps";
  EXPECT_EQ(CountPixelsOf(image, Box(), Rgb(kChartGammaColour)), 0);
}

// ---- The bands on the main spectrum ------------------------------------------------------------

class EnergyBandsPictureTest : public SurfacePlotFixture {
 protected:
  void SetUp() override {
    SurfacePlotFixture::SetUp();
    g_ColorPrefs[kColorPrefBackgroundInEffect] = kBackground;
    ChartEnergyWindows& w = g_ChartEnergyWindows;
    w.sum_color = platform::RGB(220, 80, 220), w.sum_color_dark = platform::RGB(120, 0, 120);
    w.norm_color = platform::RGB(0, 255, 0), w.norm_color_dark = platform::RGB(0, 100, 0);
    g_PrimaryChannelCount = 1000;
    double record[kPlotDataRecordSize] = {1, 1000};
    std::vector<double> counts(1000);
    for (int c = 0; c < 1000; ++c) counts[c] = 200.0 + (c >= 650 && c <= 675 ? 500.0 : 0.0);
    SetPrimaryPlotData(record, counts);
  }
  static platform::Colour Pixel(int x, int y) { return g_AplotState.plotPicture->GetPixel(x, y); }
  // Picture column of `keV` on the fixture's scale (200 columns over 0 .. 1000 keV), inside the
  // band rather than on its edge.
  static int Column(double keV) { return static_cast<int>(keV * 0.199) + 1; }
  static QImage Picture() {
    const platform::Canvas& p = *g_AplotState.plotPicture;
    QImage image(p.Width(), p.Height(), QImage::Format_RGB32);
    for (int y = 0; y < p.Height(); ++y)
      for (int x = 0; x < p.Width(); ++x) {
        const platform::Colour c = p.GetPixel(x, y);
        image.setPixel(x, y, qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
      }
    return image;
  }
};

TEST_F(EnergyBandsPictureTest, BothBandsInTheirDarkShadesWithTheSelectedOneOnTop) {
  ChartEnergyWindows& w = g_ChartEnergyWindows;
  w.shown = 1;
  w.norm_mode = 2;
  w.sum_low = 200, w.sum_high = 400, w.norm_low = 300, w.norm_high = 600;
  const platform::Colour sum = w.sum_color_dark, norm = w.norm_color_dark;
  struct Case {
    int sumOnTop;
    const char* file;
    platform::Colour overlap;
  } cases[] = {{1, "energy-bands-summation-on-top.png", sum}, {0, "energy-bands-normalization-on-top.png", norm}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    w.sum_on_top = c.sumOnTop;
    RedrawPlot();
    KeepChartPicture(Picture(), c.file);
    const int row = 90;  // below the spectrum's trace
    EXPECT_EQ(Pixel(Column(250), row), sum);
    EXPECT_EQ(Pixel(Column(350), row), c.overlap);
    EXPECT_EQ(Pixel(Column(500), row), norm);
    EXPECT_EQ(Pixel(Column(800), row), kBackground);
    // The bands reach up behind the spectrum's line.
    EXPECT_EQ(Pixel(Column(250), 10), sum);
  }
  // Without normalisation only the summation band is drawn.
  w.norm_mode = 0;
  RedrawPlot();
  EXPECT_EQ(Pixel(Column(500), 90), kBackground);
  EXPECT_EQ(Pixel(Column(350), 90), sum);
}

}  // namespace
