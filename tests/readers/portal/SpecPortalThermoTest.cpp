// Thermo spectroscopic-portal files: detection, the open's lists, scale and positions, the
// potassium-40 gain check, the summed sample reads, the chart and waterfall reads, and whole loads
// through the probe chain.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "load/FileParameters.h"
#include "load/LoadTestSupport.h"
#include "load/ReaderEntry.h"
#include "load/RecordNavigation.h"
#include "readers/portal/SpecPortalThermo.h"
#include "readers/portal/SpecPortalThermoKit.h"

// The reader's entry (readers/portal/SpecPortalThermoEntry.cpp).
extern const ProbeRow kN42SpecPortalThermoEntry;

namespace {

// One spectrum, again with 1000 counts in 10 s by default. It has no coefficients of its own,
// since a single calibration in the header serves the file. Fields are set by designated
// initialisers and must keep their order.
struct Spec {
  std::string detector = "Gamma1";
  int sample = 1;
  std::string counts = "1000";
  double live = 10.0, real = 10.0;
  std::string type = "Item";
  // This sets the CountedZeroes attribute and leaves `counts` as given, so the caller writes the
  // runs: "3 0 5" means a 3 followed by five zeros.
  bool zeroes = false;
  std::string speed = "";  // a Speed element of the sample (taken from its first spectrum)
};

// The header parts that tests vary. The second default coefficient is the energy range of the
// whole spectrum and not a gain: 2900 over 512 channels makes 5.6640625 keV per channel.
struct Head {
  std::string coefficients = "0.5 2900";  // empty: no calibration element
  std::string extra = "";                 // further header elements
  std::string model = "SPM-1";
  int padding = 40;
};

std::string Seconds(double s) { return "PT" + std::to_string(s) + "S"; }

std::string SpectrumText(const Spec& s) {
  std::string t = "<Spectrum Detector=\"" + s.detector + "\" SampleNumber=\"" + std::to_string(s.sample) + "\">";
  t += "<RealTime>" + Seconds(s.real) + "</RealTime><LiveTime>" + Seconds(s.live) + "</LiveTime>";
  t += "<SourceType>" + s.type + "</SourceType>";
  t += s.zeroes ? "<ChannelData Compression=\"CountedZeroes\">" : "<ChannelData>";
  return t + s.counts + "</ChannelData></Spectrum>\n";
}

// A file of the given detectors (a name holding 'N' is a neutron detector) and spectra, one
// DetectorData element per sample number; `padding` filler elements make sure the detection finds
// its 100 tags.
std::string ThermoFile(const std::vector<std::string>& detectors, const std::vector<Spec>& spectra, const Head& head = {}) {
  std::string t = "<?xml version=\"1.0\"?>\n<N42InstrumentData xmlns=\"urn:n42\" xmlns:dndo=\"urn:dndo\">\n";
  t += "<Remark>DNDORadiationMeasurement Occupancy number = 23</Remark>\n";
  t += "<InstrumentInformation><InstrumentType>SpecPortal</InstrumentType><Manufacturer>Thermo Fisher</Manufacturer>"
       "<InstrumentModel>" + head.model + "</InstrumentModel><InstrumentID>T9</InstrumentID></InstrumentInformation>\n";
  for (const std::string& d : detectors) t += "<dndo:DetectorStatus Detector=\"" + d + "\" Operational=\"true\"/>\n";
  t += "<MeasurementLocationName>LANE_3</MeasurementLocationName><Coordinates>35.123456 -106.654321</Coordinates>\n";
  // The calibration comes ahead of the samples, and `extra` follows it directly, so a test can
  // leave out the standard element and put another form in the same place.
  if (!head.coefficients.empty())
    t += "<Calibration Type=\"Energy\"><Equation Model=\"Polynomial\"><Coefficients>" + head.coefficients +
         "</Coefficients></Equation></Calibration>\n";
  t += head.extra;
  for (int i = 0; i < head.padding; ++i) t += "<Pad>x</Pad>";
  t += "\n";
  int sample = -1;
  for (const Spec& s : spectra) {
    // Neighbouring spectra with the same number share an element, and the sample's speed is taken
    // from the first of them. A number that comes back later would open a second element.
    if (s.sample != sample) {
      if (sample >= 0) t += "</DetectorData>\n";
      t += "<DetectorData><Occupied>true</Occupied><StartTime>2011-03-04T05:06:07.89Z</StartTime>" + s.speed + "\n";
      sample = s.sample;
    }
    t += SpectrumText(s);
  }
  if (sample >= 0) t += "</DetectorData>\n";
  return t + "</N42InstrumentData>\n";
}

// A flat background of `level` counts over `channels` channels with a gaussian of `area` counts
// centred on channel `centre`.
std::string PeakCounts(int channels, double centre, double area, double level = 20.0, double sigma = 3.0) {
  // The area is divided by sigma * sqrt(2 pi) to get the height: 5000 / 7.52 is about 665, so with
  // the level of 20 the centre channel holds 685. Counts are rounded to whole numbers, as a file
  // would hold them.
  std::string out;
  for (int c = 0; c < channels; ++c) {
    const double g = area / (sigma * std::sqrt(2.0 * M_PI)) * std::exp(-(c - centre) * (c - centre) / (2 * sigma * sigma));
    out += std::to_string(static_cast<long>(std::lround(level + g))) + " ";
  }
  return out;
}

// Parses the text of PeakCounts instead of computing the curve again, so a direct call sees
// exactly the rounded counts that a file carries. The comparison to 1e-9 in the gain test rests on
// this.
std::vector<double> PeakValues(int channels, double centre, double area) {
  std::vector<double> v;
  const std::string text = PeakCounts(channels, centre, area);
  for (size_t at = 0; at < text.size();) {
    // The loop relies on the blank that PeakCounts writes after each number, the last included.
    // Without it, find would return npos and npos + 1 would wrap to 0, starting the text over
    // without end.
    const size_t blank = text.find(' ', at);
    v.push_back(std::stod(text.substr(at, blank - at)));
    at = blank + 1;
  }
  return v;
}

class ThermoPortal : public LoadFixture {
 protected:
  static int Call(int mode, const std::string& path, int record = 0, char* buffer = nullptr) {
    return g_SpectrumReader.ReadN42Icd1SpecPortalThermo(TextBufferReaderRequest{mode, record, path, buffer});
  }
  // Keeps the path for later reads and switches on the sum flags before the open, leaving the
  // first and last flag elements untouched.
  int Open(const std::string& text) {
    path_ = Write("thermo.n42", text);
    std::fill(g_GammaSumFlags + 1, g_GammaSumFlags + kSumFlagElements - 1, 1);
    std::fill(g_NeutronSumFlags + 1, g_NeutronSumFlags + kSumFlagElements - 1, 1);
    return Call(READER_OPEN, path_);
  }
  std::string path_;
};

TEST_F(ThermoPortal, DetectionInstrumentTextAndStraddleCarrier) {
  const std::string file = Write("t.n42", ThermoFile({"Gamma1"}, {Spec{}}, {.model = "RDPC"}));
  EXPECT_EQ(Call(READER_DETECT, file), 1);
  // Detection alone must not set the straddle carrier flag. It is the instrument text request that
  // reads the "RDPC" model and turns the flag on.
  EXPECT_EQ(g_StraddleCarrierModel, 0);
  char buffer[kTextBufferRequestSize] = {};
  EXPECT_EQ(Call(READER_INFO, file, 0, buffer), 1);
  EXPECT_STREQ(buffer, "ICD1:  SpecPortal:  Make: Thermo Fisher  Model: RDPC  Ident: T9  ");
  EXPECT_EQ(g_StraddleCarrierModel, 1);

  // Without a declaration the root must open the file, after white space only.
  std::string bare = ThermoFile({"Gamma1"}, {Spec{}});
  // Drops the first line, which is the XML declaration, so the text begins with the root element.
  bare.erase(0, bare.find('\n') + 1);
  EXPECT_EQ(Call(READER_DETECT, Write("bare.n42", "  \n" + bare)), 1);
  EXPECT_EQ(Call(READER_DETECT, Write("other.n42", "<Other/>" + bare)), 0);

  std::string raytheon = ThermoFile({"Gamma1"}, {Spec{}});
  // The 13 is the length of "Thermo Fisher". Nothing but the manufacturer changes, so the refusal
  // depends on that name.
  raytheon.replace(raytheon.find("Thermo Fisher"), 13, "Raytheon");
  EXPECT_EQ(Call(READER_DETECT, Write("r.n42", raytheon)), 0);
  // Without the filler elements the file stays below the 100 tags.
  EXPECT_EQ(Call(READER_DETECT, Write("short.n42", ThermoFile({"Gamma1"}, {Spec{}}, {.padding = 0}))), 0);
  for (const char* folder : {"n42", "n42-2011", "spe", "chn", "csv", "cnf"}) {
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VANTOREL_FIXTURES) + "/" + folder))
      EXPECT_EQ(Call(READER_DETECT, entry.path().string()), 0) << entry.path();
  }
}

TEST_F(ThermoPortal, OpenListsDetectorsScaleSamplesAndSeries) {
  // Samples 1, 2, 4 and 100001 give an open result of 4: the gap at 3 is counted in, while the
  // far-off number 100001 is left out.
  ASSERT_EQ(Open(ThermoFile({"Gamma1", "Det N1"},
                            {Spec{.sample = 1, .counts = "0 1000"}, Spec{.detector = "Det N1", .sample = 1, .counts = "40"},
                             Spec{.sample = 2}, Spec{.sample = 4}, Spec{.sample = 100001, .counts = "5"}})),
            4);
  EXPECT_EQ(g_GammaDetectorCount, 1);
  EXPECT_EQ(g_NeutronDetectorCount, 1);
  EXPECT_EQ(g_FileOccupancy, 23);
  EXPECT_EQ(g_MeasurementLocation, "LANE");
  EXPECT_EQ(g_ReadGpsText, "GPS Data\r\n   Latitude:   35.123456\r\nLongitude: -106.654000");
  // The common gain is the range over the channels, 2900 / 512. The offset adds half a channel to
  // the file's 0.5, so 0.5 + 5.6640625 / 2 = 3.33203125 is the energy at the middle of channel 0.
  EXPECT_DOUBLE_EQ(g_SumSlotCalibCoeffs[3][1], 5.6640625);
  EXPECT_DOUBLE_EQ(g_SumSlotCalibCoeffs[4][1], 3.33203125);
  // The listed spectra are far shorter, so 512 is the count used when they do not ask for more.
  EXPECT_EQ(g_RecordChannelCounts[1], 512);
  // Sample 3 is missing: it starts where sample 4 does and was not occupied.
  EXPECT_EQ(g_RecordPositions.Get(3), g_RecordPositions.Get(4));
  EXPECT_EQ(g_SampleOccupied[2], 1);
  EXPECT_EQ(g_SampleOccupied[3], 0);
  // The entry after the last sample is the file's end, which bounds the read of sample 4.
  EXPECT_EQ(g_RecordPositions.Get(5), static_cast<int64_t>(std::filesystem::file_size(path_)));
  // 1000 counts / 10 s for the gamma detector, and 40 / 10 s for the neutron detector below.
  EXPECT_NEAR(g_TimeSeries.Value(SeriesKind::Gamma, 1, 1), 100.0f, 1e-3);
  EXPECT_FLOAT_EQ(g_TimeSeries.Value(SeriesKind::Neutron, 1, 1), 4.0f);
}

TEST_F(ThermoPortal, CommonScaleFromTheRange) {
  // The first and third rows divide the range by the channels. In the second, 900 / 512 would be
  // 1.76, but the range is too small to be believed and the gain becomes 6. In all three the
  // offset gains half a channel, as in 0 + 6 / 2 = 3.
  struct Case {
    double offset, range;
    int channels;
    double gain, scaleOffset;
  } cases[] = {{0.5, 2900, 512, 5.6640625, 3.33203125}, {0.0, 900, 512, 6.0, 3.0}, {0.0, 3027.0, 1024, 3027.0 / 1024, 3027.0 / 2048}};
  for (const Case& c : cases) {
    const thermo::Scale s = thermo::ScaleFromRange(c.offset, c.range, c.channels);
    EXPECT_DOUBLE_EQ(s.gain, c.gain) << c.range;
    EXPECT_DOUBLE_EQ(s.offset, c.scaleOffset) << c.range;
  }
  // Without a Coefficients element the scale falls back to 3 keV and 6 keV per channel.
  ASSERT_EQ(Open(ThermoFile({"Gamma1"}, {Spec{}}, {.coefficients = ""})), 1);
  // This ends in the same pair as the 900 keV range: gain 6 and, with no offset in the file, half
  // of it.
  EXPECT_DOUBLE_EQ(g_SumSlotCalibCoeffs[3][1], 6.0);
  EXPECT_DOUBLE_EQ(g_SumSlotCalibCoeffs[4][1], 3.0);
}

TEST_F(ThermoPortal, LowerEdgeTables) {
  const std::string array = "<Calibration Type=\"Energy\"><ArrayXY>";
  // Builds n points whose Y starts with the edge energy, 3 keV apart: "0 0", "3 0", "6 0" for n =
  // 3.
  auto points = [&](int n) {
    std::string t = array;
    for (int k = 0; k < n; ++k) t += "<Point><X>" + std::to_string(k) + "</X><Y>" + std::to_string(k * 3) + " 0</Y></Point>";
    return t + "</ArrayXY></Calibration>\n";
  };
  // A short shared list marks the file and lets the open go on; a longer one ends it.
  EXPECT_EQ(Open(ThermoFile({"Gamma1"}, {Spec{}}, {.coefficients = "", .extra = points(3)})), 1);
  EXPECT_EQ(g_LowerEdgeCalibPresent, 1);
  EXPECT_EQ(g_ThermoCalibrations.lowerEdgeCounts[1], 3);
  EXPECT_DOUBLE_EQ(g_SumSlotCalibCoeffs[4][1], -0.5);
  // With six points the open returns 0, so the file is refused, yet the flag stays set for whoever
  // handles the file next.
  EXPECT_EQ(Open(ThermoFile({"Gamma1"}, {Spec{}}, {.coefficients = "", .extra = points(6)})), 0);
  EXPECT_EQ(g_LowerEdgeCalibPresent, 1);

  std::string edges;
  for (int k = 0; k < 1024; ++k) edges += std::to_string(k * 3) + " ";
  // The second way to give lower edges: an Equation whose Form says so, with the edges listed as
  // coefficients.
  const std::string equation = "<Calibration Type=\"Energy\"><Equation Model=\"Other\" Form=\"Lower edge\"><Coefficients>" +
                               edges + "</Coefficients></Equation></Calibration>\n";
  ASSERT_EQ(Open(ThermoFile({"Gamma1"}, {Spec{}}, {.coefficients = "", .extra = equation})), 1);
  EXPECT_EQ(g_ThermoCalibrations.lowerEdgeCounts[1], 1024);
  // 1024 lower edges do not say where the last channel ends, so one more is added 1000 above the
  // last: 1023 * 3 + 1000 = 4069.
  EXPECT_FLOAT_EQ(g_ThermoCalibrations.lowerEdges[1][1024], 1023 * 3 + 1000.0f);
  // The channel count follows the length of the edge list here, not the usual 512.
  EXPECT_EQ(g_RecordChannelCounts[1], 1024);
}

TEST_F(ThermoPortal, DeviationListGetsEndEntries) {
  const std::string list = "<NonlinearityCorrection Detector=\"Gamma1\"><Deviation>100 1.5</Deviation><Deviation>600 0.5</Deviation>"
                           "<Deviation>1000 -2</Deviation></NonlinearityCorrection>\n";
  ASSERT_EQ(Open(ThermoFile({"Gamma1"}, {Spec{}}, {.extra = list})), 1);
  const PortalDeviationTables& t = g_PortalDeviationTables;
  // Three deviations plus one entry at each end. The end entries repeat the nearest deviation, 1.5
  // below and -2 above, and the upper one lies at 100000 keV, nearer than the Raytheon reader's
  // 1000000.
  ASSERT_EQ(t.counts[1], 5);
  EXPECT_DOUBLE_EQ(t.energies[1][0], -100000.0);
  EXPECT_DOUBLE_EQ(t.deviations[1][0], 1.5);
  EXPECT_DOUBLE_EQ(t.energies[1][4], 100000.0);
  EXPECT_DOUBLE_EQ(t.deviations[1][4], -2.0);
}

TEST_F(ThermoPortal, PotassiumGainCheck) {
  // 0.5 keV + 2900 keV over 512 channels: the line belongs near channel 257; the peak sits at 262.
  const std::vector<double> peak = PeakValues(512, 262.0, 5000.0);
  // The last argument is the gain handed back when the check fails.
  const double moved = thermo::Potassium40Gain(peak, 512, 0.5, 2900.0, 5.66);
  // The peak's middle is taken at 262.5, half a channel past its number, so (1460.83 - 0.5) /
  // 262.5 gives about 5.563, a little below the nominal gain.
  EXPECT_NEAR(moved, (1460.83 - 0.5) / 262.5, 0.01);
  struct Case {
    const char* what;
    std::vector<double> counts;
    int channels;
    double offset;
  } failing[] = {
      {"small peak", PeakValues(512, 262.0, 300.0), 512, 0.5},
      {"peak at the window's edge", PeakValues(512, 208.0, 5000.0), 512, 0.5},
      {"offset above the line", peak, 512, 5000.0},
      {"window of 1,025 points", PeakValues(5120, 2578.0, 50000.0), 5120, 0.5},
  };
  // Each case must return the given gain unchanged. 5.66 differs from 2900 / 512 = 5.6640625, so a
  // gain worked out again from the range would not pass. With an offset of 5000 keV the line would
  // need a negative channel.
  for (const Case& c : failing) EXPECT_DOUBLE_EQ(thermo::Potassium40Gain(c.counts, c.channels, c.offset, 2900.0, 5.66), 5.66) << c.what;

  // Through the open: a background spectrum moves its detector's gain when the file asks for it.
  ASSERT_EQ(Open(ThermoFile({"Gamma1"}, {Spec{.counts = PeakCounts(512, 262.0, 5000.0), .type = "Background"}},
                            {.extra = "<EnergyCalibrationAdjust>true</EnergyCalibrationAdjust>\n"})),
            1);
  EXPECT_NEAR(g_ThermoCalibrations.gain[1], moved, 1e-9);
  // The offset is worked out again from the moved gain, so the half channel stays in step with it:
  // 0.5 + 5.563 / 2 is about 3.28.
  EXPECT_NEAR(g_ThermoCalibrations.offset[1], 0.5 + moved / 2, 1e-9);
  // The same background without the adjust element: the gain stays at 2900 / 512 although the peak
  // is just as good.
  ASSERT_EQ(Open(ThermoFile({"Gamma1"}, {Spec{.counts = PeakCounts(512, 262.0, 5000.0), .type = "Background"}})), 1);
  EXPECT_DOUBLE_EQ(g_ThermoCalibrations.gain[1], 5.6640625);
}

TEST_F(ThermoPortal, SummedSampleUsesTheEffectiveLiveTime) {
  ASSERT_EQ(Open(ThermoFile({"Gamma1", "Gamma2", "DetN1"},
                            {Spec{.counts = "0 0 1000", .live = 10, .real = 10},
                             Spec{.detector = "Gamma2", .counts = "0 0 500", .live = 5, .real = 5},
                             Spec{.detector = "DetN1", .counts = "3 0 5", .live = 1, .real = 2, .zeroes = true}})),
            1);
  // The open skips the neutron zero run, a record read adds every number.
  EXPECT_FLOAT_EQ(g_TimeSeries.Value(SeriesKind::Neutron, 1, 1), 3.0f);
  ASSERT_EQ(Call(READER_READ_FOR_SUM, path_, 1), 1);
  // Rates of 1000 / 10 and 500 / 5 add up to 200 per second, so 1500 counts stand for 7.5 s.
  EXPECT_NEAR(g_SumSlotLiveTime, 1500.0 / 200.0, 1e-9);
  // Here the zero run counts as numbers, 3 + 0 + 5 = 8, while the open took the 3 alone over 1 s
  // of live time. The neutron time below is the real time, 2 s.
  EXPECT_DOUBLE_EQ(g_SumSlotNeutronCounts, 8.0);
  EXPECT_DOUBLE_EQ(g_SumSlotNeutronTime, 2.0);
  double total = 0.0;
  // The sum over all 512 channels is compared, so the check holds wherever on the common scale the
  // counts land.
  for (int c = 0; c < 512; ++c) total += g_SumSlotSpectra[2 + c];
  EXPECT_NEAR(total, 1500.0, 1e-9);
  ASSERT_EQ(Call(READER_READ_FOR_WATERFALL, path_, 1), 1);
  EXPECT_EQ(g_ReadChannelCount, 512);
  EXPECT_NEAR(g_ReadLiveTime, 7.5, 1e-9);
}

TEST_F(ThermoPortal, ASpectrumWithoutTimeGetsNoRateAndIsLeftOutOfTheRates) {
  ASSERT_EQ(Open(ThermoFile({"Gamma1", "Gamma2"}, {Spec{.counts = "0 1000", .live = 10},
                                                  Spec{.detector = "Gamma2", .counts = "0 1000", .live = 0, .real = 0}})),
            1);
  // A rate of 0 is stored for the detector without time, where dividing would give infinity.
  EXPECT_FLOAT_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 2, 1), 0.0f);
  ASSERT_EQ(Call(READER_READ_FOR_SUM, path_, 1), 1);
  EXPECT_TRUE(std::isfinite(g_SumSlotLiveTime));
  // The counts of both detectors are summed, but the rate comes from Gamma1 alone: 2000 / 100 = 20
  // s.
  EXPECT_NEAR(g_SumSlotLiveTime, 2000.0 / 100.0, 1e-9);
}

TEST_F(ThermoPortal, LongSpectraStayWithinTheSlots) {
  std::string counts;
  for (int c = 0; c < 4000; ++c) counts += "1 ";
  // Samples 1 and 2 list 4000 channels in full. Sample 3 is three numbers long but stands for a
  // run of a hundred million zeros, so its length has to be held at the limit while it is
  // expanded, not after.
  ASSERT_EQ(Open(ThermoFile({"Gamma1"}, {Spec{.counts = counts, .type = "Background"}, Spec{.sample = 2, .counts = counts},
                                        Spec{.sample = 3, .counts = "1 0 100000000", .zeroes = true}})),
            3);
  EXPECT_EQ(g_RecordChannelCounts[1], 4000);
  ASSERT_EQ(Call(READER_READ_FOR_WATERFALL, path_, 2), 2);
  EXPECT_EQ(g_ReadChannelCount, 4000);
  ASSERT_EQ(Call(READER_READ_FOR_WATERFALL, path_, 3), 3);
  EXPECT_LE(g_ReadChannelCount, thermo::kScaleChannelLimit);
}

TEST_F(ThermoPortal, ChartRatesKeepTheWindowWithinTheSpectrum) {
  // A range of 3072 over 512 channels gives a gain of exactly 6.
  ASSERT_EQ(Open(ThermoFile({"Gamma1"}, {Spec{.counts = "10 20 30"}}, {.coefficients = "0 3072"})), 1);
  g_ChartSumChannelLow = 0;
  g_ChartSumChannelEnd = 2000;
  ASSERT_EQ(Call(READER_READ_FOR_CHART, path_, 1), 1);
  // The end of 2000 is cut back to the spectrum's 512 channels and written to the global. The rate
  // is 60 counts / 10 s = 6.
  EXPECT_EQ(g_ChartSumChannelEnd, 512);
  EXPECT_NEAR(g_TimeSeries.Value(SeriesKind::Gamma, 1, 1), 6.0f, 1e-4);
}

// Nothing is compared for the damaged inputs; the test passes when each of the calls returns
// without a crash.
TEST_F(ThermoPortal, CutAndDamagedFilesReadWithoutFault) {
  std::string bytes;
  // Without the seed file both loops below would produce no inputs and the test would pass without
  // trying anything.
  ASSERT_TRUE(platform::ReadWholeFile(std::string(VANTOREL_FIXTURES) + "/fuzz/n42_specportal_thermo/three_samples.n42", bytes));
  std::vector<std::string> inputs;
  // Prefixes in steps of 61 bytes, starting with the empty file.
  for (size_t cut = 0; cut < bytes.size(); cut += 61) inputs.push_back(bytes.substr(0, cut));
  for (size_t at = 0; at < bytes.size(); at += 37) {
    std::string flipped = bytes;
    // XOR with a value other than zero changes the byte in every case, so no input here equals the
    // seed.
    flipped[at] = static_cast<char>(flipped[at] ^ 0x5A);
    inputs.push_back(flipped);
  }
  char buffer[kTextBufferRequestSize] = {};
  for (const std::string& input : inputs) {
    const std::string path = Write("damaged.n42", input);
    Call(READER_DETECT, path);
    Call(READER_INFO, path, 0, buffer);
    const int samples = Open(input);
    // A damaged number can make the sample count large, so five samples at most are read. A result
    // of 0 or less skips the reads.
    for (int r = 1; r <= std::min(samples, 5); ++r)
      for (int mode : {READER_READ, READER_READ_FOR_SUM, READER_READ_FOR_CHART, READER_READ_FOR_WATERFALL}) Call(mode, path_, r);
  }
}

// ---- Through the loader ----

TEST_F(ThermoPortal, LoadShowsTheSamplesAsRecords) {
  Load(Write("thermo.n42", ThermoFile({"Gamma1", "Gamma2"},
                                      {Spec{.counts = "0 1000"}, Spec{.detector = "Gamma2", .counts = "0 500", .live = 5},
                                       Spec{.sample = 2, .counts = "0 4"}, Spec{.detector = "Gamma2", .sample = 2, .counts = "0 6"}},
                                      {.coefficients = "0 3072"})));
  EXPECT_EQ(g_SystemType, 9);
  ASSERT_EQ(g_RecordCount, 2);
  EXPECT_STREQ(g_RecordDescriptions[1], "Source = Item:   2 Gamma Detectors Summed");
  // 1000 / 10 + 500 / 5 = 200 per second, and 1500 / 200 = 7.5 s.
  EXPECT_NEAR(g_RecordLiveTimes[1], 7.5, 1e-6);
  ReadNextRecord();
  EXPECT_EQ(g_CurrentRecord, 2);
  // The gain is a whole 6 keV, and the 4 and 6 counts of the two detectors meet in channel 1.
  EXPECT_NEAR(g_LoadedCounts.Get(1), 10.0, 1e-9);
}

// Each sample read keeps the sample's speed, which the file parameters window shows.
TEST_F(ThermoPortal, SampleReadsKeepTheSpeed) {
  // The second speed has blanks around its number and another unit. Both forms must come out with
  // three decimals and the unit as written.
  const std::string path = Write("thermo.n42", ThermoFile({"Gamma1"}, {Spec{.speed = "<Speed Units=\"mph\">4.5</Speed>"},
                                                                       Spec{.sample = 2, .speed = "<Speed Units=\"km/h\"> 12 </Speed>"},
                                                                       Spec{.sample = 3}}));
  Load(path);
  ASSERT_EQ(g_RecordCount, 3);
  EXPECT_EQ(CurrentSampleTexts(1).speed, "4.500 mph");
  EXPECT_EQ(g_TimeSeries.SampleText(2), "") << "a sample not read yet";
  ReadNextRecord();
  EXPECT_EQ(CurrentSampleTexts(2).speed, "12.000 km/h");

  // The load has already stored this text. Clearing it proves that the waterfall read sets it
  // again by itself.
  g_TimeSeries.SetSampleText(1, "");
  ASSERT_EQ(Call(READER_READ_FOR_WATERFALL, path, 1), 1);
  EXPECT_EQ(g_TimeSeries.SampleText(1), "4.500 mph");
  ASSERT_EQ(Call(READER_READ_FOR_SUM, path, 3), 3);
  EXPECT_EQ(g_TimeSeries.SampleText(3), "") << "a sample without a speed";
}

TEST_F(ThermoPortal, ALowerEdgeFileIsHandedOn) {
  // Two points are few enough for the open to go on, so it is the step after the open that must
  // pass the file along.
  const std::string array = "<Calibration Type=\"Energy\"><ArrayXY><Point><Y>0 0</Y></Point><Point><Y>3 0</Y></Point></ArrayXY></Calibration>\n";
  Load(Write("edges.n42", ThermoFile({"Gamma1"}, {Spec{}}, {.coefficients = "", .extra = array})));
  EXPECT_NE(g_SystemType, 9);
  // The claim marks the few bins for the row that takes the file after it.
  g_LowerEdgeCalibPresent = 1;
  // Both flags are set by hand, so the step is tested apart from whatever the load left behind.
  g_FewBinSpectrum = 0;
  ClaimContext claim;
  // Next sends the file on to the rows after this one, and the flag checked below is how the step
  // tells them about the few bins.
  EXPECT_EQ(kN42SpecPortalThermoEntry.steps->afterOpen(claim), StepVerdict::Next);
  EXPECT_EQ(g_FewBinSpectrum, 1);
}

}  // namespace
