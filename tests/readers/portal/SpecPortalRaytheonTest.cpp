// Raytheon spectroscopic-portal files: detection, the open's lists and positions, the summed sample
// reads, the gain question, the chart's window rates, and whole loads through the probe chain.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppUpcalls.h"
#include "load/LoadTestSupport.h"
#include "load/RecordNavigation.h"
#include "readers/portal/SpecPortalRaytheon.h"

namespace {

// One spectrum of a made-up portal file. The defaults give a gamma spectrum with 1000 counts in a
// single channel over 10 s, so 100 counts per second. The tests fill it with designated
// initialisers, which C++ wants in declaration order, so moving a field breaks them.
struct Spec {
  std::string detector = "Gamma1";
  int sample = 1;
  std::string counts = "1000";
  double live = 10.0, real = 10.0;
  std::string type = "Item";
  std::string coefficients = "0 3";  // empty: no calibration element
  std::string second = "";           // a second Coefficients element (the other gain)
  std::string size = "";             // a SpectrumSize element after the channel data
  std::string speed = "";            // a Speed element of the sample (taken from its first spectrum)
};

// Writes an ISO 8601 duration. std::to_string prints a double with six decimals, so 10.0 becomes
// "PT10.000000S".
std::string Seconds(double s) { return "PT" + std::to_string(s) + "S"; }

std::string SpectrumText(const Spec& s) {
  std::string t = "<Spectrum Detector=\"" + s.detector + "\" SampleNumber=\"" + std::to_string(s.sample) + "\">";
  t += "<RealTime>" + Seconds(s.real) + "</RealTime><LiveTime>" + Seconds(s.live) + "</LiveTime>";
  t += "<SourceType>" + s.type + "</SourceType>";
  // An empty list drops the whole Calibration element and `second` with it, so a second gain needs
  // a first one.
  if (!s.coefficients.empty()) {
    t += "<Calibration Type=\"Energy\"><Coefficients>" + s.coefficients + "</Coefficients>";
    if (!s.second.empty()) t += "<Coefficients>" + s.second + "</Coefficients>";
    t += "</Calibration>";
  }
  t += "<ChannelData>" + s.counts + "</ChannelData>";
  if (!s.size.empty()) t += "<SpectrumSize>" + s.size + "</SpectrumSize>";
  return t + "</Spectrum>\n";
}

// A file of the given detectors (a name with 'N' after its first letter is a neutron detector)
// and spectra, grouped into one DetectorData element per sample number; `padding` filler
// elements make sure the detection finds its 100 tags.
std::string PortalFile(const std::vector<std::string>& detectors, const std::vector<Spec>& spectra, int padding = 40,
                       const std::string& model = "RSP Model 2") {
  std::string t = "<?xml version=\"1.0\"?>\n<N42InstrumentData xmlns=\"urn:n42\" xmlns:dndo=\"urn:dndo\">\n";
  t += "<Remark>DNDORadiationMeasurement Occupancy number = 17</Remark>\n";
  t += "<InstrumentInformation><InstrumentType>SpecPortal</InstrumentType><Manufacturer>Raytheon</Manufacturer>"
       "<InstrumentModel>" + model + "</InstrumentModel><InstrumentID>L4</InstrumentID></InstrumentInformation>\n";
  for (const std::string& d : detectors) t += "<dndo:DetectorStatus Detector=\"" + d + "\" Operational=\"true\"/>\n";
  t += "<MeasurementLocationName>Lane3_East</MeasurementLocationName><Coordinates>38.5 -77.25</Coordinates>\n";
  for (int i = 0; i < padding; ++i) t += "<Pad>x</Pad>";
  t += "\n";
  int sample = -1;
  for (const Spec& s : spectra) {
    // A new DetectorData element opens where the number differs from the spectrum before, so the
    // spectra of one sample must stand next to each other: numbers 1, 2, 1 would give three
    // elements. Starting from -1 keeps a closing tag from being written before the first element.
    if (s.sample != sample) {
      if (sample >= 0) t += "</DetectorData>\n";
      t += "<DetectorData><Occupied>1</Occupied><StartTime>2020-01-02T03:04:05.6Z</StartTime>" + s.speed + "\n";
      sample = s.sample;
    }
    t += SpectrumText(s);
  }
  if (sample >= 0) t += "</DetectorData>\n";
  return t + "</N42InstrumentData>\n";
}

class RaytheonPortal : public LoadFixture {
 protected:
  // Sends one request to the reader. The mode decides what the result means: detection answers 1
  // or 0, an open gives the last sample number, and a successful sample read returns the number it
  // was asked for.
  static int Call(int mode, const std::string& path, int record = 0, char* buffer = nullptr) {
    return g_SpectrumReader.ReadN42Icd1SpecPortalRaytheon(TextBufferReaderRequest{mode, record, path, buffer});
  }
  // Writes the text, then opens it. The path stays in path_ because the later sample reads go back
  // to the same file.
  int Open(const std::string& text) {
    path_ = Write("portal.n42", text);
    // Both fills cover elements 1 to kSumFlagElements - 2 and leave the first and last alone. With
    // the flags on before the open, the expected sums can count on the listed detectors being
    // included.
    std::fill(g_GammaSumFlags + 1, g_GammaSumFlags + kSumFlagElements - 1, 1);
    std::fill(g_NeutronSumFlags + 1, g_NeutronSumFlags + kSumFlagElements - 1, 1);
    return Call(READER_OPEN, path_);
  }
  std::string path_;
};

TEST_F(RaytheonPortal, DetectionAndInstrumentText) {
  const std::string file = Write("p.n42", PortalFile({"Gamma1"}, {Spec{}}));
  EXPECT_EQ(Call(READER_DETECT, file), 1);
  char buffer[kTextBufferRequestSize] = {};
  EXPECT_EQ(Call(READER_INFO, file, 0, buffer), 1);
  EXPECT_STREQ(buffer, "ICD1:  SpecPortal:  Make: Raytheon  Model: RSP Model 2  Ident: L4  ");
  // Fewer than 100 tags, or analysis results among them, is not this reader's.
  EXPECT_EQ(Call(READER_DETECT, Write("short.n42", PortalFile({"Gamma1"}, {Spec{}}, 0))), 0);
  std::string analysed = PortalFile({"Gamma1"}, {Spec{}});
  // Just the opening tag goes in, without a closing one, so the refusal must come from meeting the
  // tag and not from a complete element.
  analysed.insert(analysed.find("<Remark>"), "<AnalysisResults>");
  EXPECT_EQ(Call(READER_DETECT, Write("a.n42", analysed)), 0);
  // An over-long instrument text stays within the buffer.
  const std::string longModel(400, 'M');
  EXPECT_EQ(Call(READER_INFO, Write("l.n42", PortalFile({"Gamma1"}, {Spec{}}, 40, longModel)), 0, buffer), 1);
  // The 400-letter model fills the buffer to its last character but one, which leaves room for the
  // terminating null that this length is measured by.
  EXPECT_EQ(std::string(buffer).size(), kTextBufferRequestSize - 1);
  // The fixtures of other formats must be refused too, since a wrong claim here would take their
  // files away from the reader that can load them.
  for (const char* folder : {"n42", "n42-2011", "spe", "chn", "csv", "cnf"}) {
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VANTOREL_FIXTURES) + "/" + folder))
      EXPECT_EQ(Call(READER_DETECT, entry.path().string()), 0) << entry.path();
  }
}

TEST_F(RaytheonPortal, OpenListsDetectorsAndSamplesAndSkippedNumbersShareAPosition) {
  // Samples 1, 2 and 5 make an open result of 5: it is the highest number, not the three samples
  // present. Numbers 3 and 4 still need positions, and they get the one of sample 5.
  ASSERT_EQ(Open(PortalFile({"Gamma1", "DetN1"}, {Spec{.sample = 1}, Spec{.detector = "DetN1", .sample = 1, .counts = "40"},
                                                Spec{.sample = 2}, Spec{.sample = 5}})),
            5);
  EXPECT_EQ(g_GammaDetectorCount, 1);
  EXPECT_EQ(g_NeutronDetectorCount, 1);
  EXPECT_EQ(g_FileOccupancy, 17);
  EXPECT_EQ(g_MeasurementLocation, "Lane3");
  EXPECT_EQ(g_ReadGpsText, "GPS Data\r\n   Latitude:   38.500000\r\nLongitude: -77.250000");
  EXPECT_EQ(g_RecordPositions.Get(3), g_RecordPositions.Get(5));
  // One entry past the last sample holds the file size, which marks where sample 5 ends.
  EXPECT_EQ(g_RecordPositions.Get(6), static_cast<int64_t>(std::filesystem::file_size(path_)));
  // The open already fills the series with rates: 1000 counts / 10 s = 100 for the gamma detector
  // and 40 / 10 s = 4 for the neutron detector.
  EXPECT_FLOAT_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, 1), 100.0f);
  EXPECT_FLOAT_EQ(g_TimeSeries.Value(SeriesKind::Neutron, 1, 1), 4.0f);
  EXPECT_DOUBLE_EQ(g_SumSlotCalibCoeffs[3][1], 3.0);
}

TEST_F(RaytheonPortal, CorrectionListsGetEndEntriesAndTheFirstCalibratedDetectorsBecomeTheScales) {
  // Gamma2 is second in the detector list but comes first among the spectra, and it alone gets a
  // correction list. Index 2 below is therefore its place in the list, counted from 1.
  std::string text = PortalFile({"Gamma1", "Gamma2"}, {Spec{.detector = "Gamma2"}, Spec{}});
  text.insert(text.find("<MeasurementLocationName>"),
              "<NonlinearityCorrection Detector=\"Gamma2\"><Deviation>100 1.5</Deviation><Deviation>1000 -2</Deviation>"
              "</NonlinearityCorrection>\n");
  ASSERT_EQ(Open(text), 1);
  const PortalDeviationTables& t = g_PortalDeviationTables;
  // Two deviations become four entries: one far below with the first deviation (1.5) and one far
  // above with the last (-2), so the table also covers energies outside the listed 100 to 1000.
  ASSERT_EQ(t.counts[2], 4);
  EXPECT_EQ(t.read, 1);
  EXPECT_DOUBLE_EQ(t.energies[2][0], -100000.0);
  EXPECT_DOUBLE_EQ(t.deviations[2][0], 1.5);
  EXPECT_DOUBLE_EQ(t.energies[2][3], 1000000.0);
  EXPECT_DOUBLE_EQ(t.deviations[2][3], -2.0);
  EXPECT_EQ(t.firstCalibrated, 2);
  EXPECT_EQ(g_PrimaryCalibration.pairs.on, 1);
  // The main scale takes over all four of Gamma2's entries, end entries included.
  EXPECT_EQ(g_PrimaryCalibration.pairs.count, 4);
}

TEST_F(RaytheonPortal, SummedSampleUsesTheEffectiveLiveTime) {
  ASSERT_EQ(Open(PortalFile({"Gamma1", "Gamma2", "DetN1", "DetN2"},
                            {Spec{.counts = "0 1000", .live = 10, .real = 10},
                             Spec{.detector = "Gamma2", .counts = "0 1000", .live = 5, .real = 5},
                             Spec{.detector = "DetN1", .counts = "3", .live = 1, .real = 2},
                             Spec{.detector = "DetN2", .counts = "0 5 7", .live = 1, .real = 2}})),
            1);
  ASSERT_EQ(Call(READER_READ_FOR_SUM, path_, 1), 1);
  // The live time is the summed counts over the summed rates: 1000 / 10 + 1000 / 5 = 300 per
  // second, and 2000 / 300 = 6.67 s. Adding or averaging the times would give 15 or 7.5.
  EXPECT_NEAR(g_SumSlotLiveTime, 2000.0 / 300.0, 1e-9);
  // Channel c of the summed spectrum sits at element 2 + c, so this is channel 1.
  EXPECT_NEAR(g_SumSlotSpectra[2 + 1], 2000.0, 1e-9);
  // Neutrons use the real time of 2 s, not the live time of 1 s, and the two detectors' times are
  // not added up to 4.
  EXPECT_DOUBLE_EQ(g_SumSlotNeutronTime, 2.0);
  EXPECT_DOUBLE_EQ(g_SumSlotNeutronCounts, 15.0);  // 3 + 12
}

TEST_F(RaytheonPortal, ASpectrumWithoutTimeIsLeftOutOfTheRates) {
  ASSERT_EQ(Open(PortalFile({"Gamma1", "Gamma2"}, {Spec{.counts = "0 1000", .live = 10},
                                                  Spec{.detector = "Gamma2", .counts = "0 1000", .live = 0, .real = 0}})),
            1);
  ASSERT_EQ(Call(READER_READ_FOR_SUM, path_, 1), 1);
  EXPECT_TRUE(std::isfinite(g_SumSlotLiveTime));
  // Gamma2 would divide 1000 by zero. Its counts stay in the sum but its rate does not, so 2000
  // counts over Gamma1's 100 per second give 20 s.
  EXPECT_NEAR(g_SumSlotLiveTime, 2000.0 / 100.0, 1e-9);
}

TEST_F(RaytheonPortal, OversizedSpectrumSizeStaysWithinTheSlots) {
  // The size element claims 100000 channels for a list of three numbers. The reader must hold the
  // count at its own limit, or writing the channels would run past the slot arrays.
  ASSERT_EQ(Open(PortalFile({"Gamma1"}, {Spec{.counts = "1 2 3", .size = "100000"}})), 1);
  ASSERT_EQ(Call(READER_READ_FOR_WATERFALL, path_, 1), 1);
  EXPECT_EQ(g_ReadChannelCount, raytheon::ChannelCountLimit(false));
}

TEST_F(RaytheonPortal, TheLastSampleOfACompactFileIsSummed) {
  std::string text = PortalFile({"Gamma1", "Gamma2"}, {Spec{}, Spec{.detector = "Gamma2", .counts = "0 0 9"}});
  // The 11 is the length of "</Spectrum>", so the cut keeps that tag and drops the line break, the
  // DetectorData end and the root end. The last sample must be closed by the end of the file
  // alone.
  text.resize(text.rfind("</Spectrum>") + 11);  // nothing after the last spectrum
  ASSERT_EQ(Open(text), 1);
  ASSERT_EQ(Call(READER_READ_FOR_SUM, path_, 1), 1);
  EXPECT_NEAR(g_SumSlotSpectra[2 + 2], 9.0, 1e-9);
}

TEST_F(RaytheonPortal, ChartWindowIsKeptWithinTheSpectrum) {
  ASSERT_EQ(Open(PortalFile({"Gamma1"}, {Spec{.counts = "10 20 30"}})), 1);
  g_ChartSumChannelLow = 0;
  // The window end lies beyond the spectrum. The read pulls it back to 1024 in the global itself,
  // and the rate is (10 + 20 + 30) / 10 s = 6.
  g_ChartSumChannelEnd = 2000;
  ASSERT_EQ(Call(READER_READ_FOR_CHART, path_, 1), 1);
  EXPECT_EQ(g_ChartSumChannelEnd, 1024);
  EXPECT_FLOAT_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, 1), 6.0f);
}

TEST_F(RaytheonPortal, CoefficientLists) {
  // A lone number is the gain with offset 0, extra blanks do no harm, and a quadratic term of
  // 0.001 is dropped to 0 while 0.02 is kept.
  struct Case {
    const char* text;
    double offset, gain, x2;
  } cases[] = {{"3.1 2.95 0.001", 3.1, 2.95, 0.0}, {"2.5", 0.0, 2.5, 0.0}, {" -1  3 0.02 ", -1.0, 3.0, 0.02}};
  for (const Case& c : cases) {
    const raytheon::Coefficients r = raytheon::ParseCoefficients(c.text);
    EXPECT_DOUBLE_EQ(r.offset, c.offset) << c.text;
    EXPECT_DOUBLE_EQ(r.gain, c.gain) << c.text;
    EXPECT_DOUBLE_EQ(r.x2, c.x2) << c.text;
  }
}

// ---- Through the loader ----

TEST_F(RaytheonPortal, LoadShowsTheSamplesAsRecords) {
  Load(Write("portal.n42", PortalFile({"Gamma1", "Gamma2"}, {Spec{.counts = "0 1000"}, Spec{.detector = "Gamma2", .counts = "0 1000", .live = 5},
                                                           Spec{.sample = 2, .counts = "0 4"}, Spec{.detector = "Gamma2", .sample = 2, .counts = "0 6"}})));
  EXPECT_EQ(g_SystemType, 7);
  ASSERT_EQ(g_RecordCount, 2);
  EXPECT_STREQ(g_RecordDescriptions[1], "Source = Item:   2 Gamma Detectors Summed");
  // The same effective live time as in a direct summed read: 2000 counts at 100 + 200 per second.
  EXPECT_NEAR(g_RecordLiveTimes[1], 2000.0 / 300.0, 1e-6);
  ReadNextRecord();
  EXPECT_EQ(g_CurrentRecord, 2);
  // Channel 1 of sample 2 adds the two detectors, 4 + 6.
  EXPECT_NEAR(g_LoadedCounts.Get(1), 10.0, 1e-9);
}

TEST_F(RaytheonPortal, SampleReadsKeepTheSpeed) {
  ASSERT_EQ(Open(PortalFile({"Gamma1"}, {Spec{.speed = "<Speed Units=\"mph\">3.25</Speed>"}, Spec{.sample = 2}})), 2);
  ASSERT_EQ(Call(READER_READ, path_, 1), 1);
  EXPECT_EQ(g_TimeSeries.SampleText(1), "3.250 mph");
  ASSERT_EQ(Call(READER_READ_FOR_SUM, path_, 2), 2);
  // Sample 2 has no Speed element, so its text must stay empty and not inherit the speed of sample
  // 1.
  EXPECT_EQ(g_TimeSeries.SampleText(2), "");
}

TEST_F(RaytheonPortal, TheGainQuestionIsAskedOnceAndCancelEndsTheLoadQuietly) {
  std::string counts;
  // The 2048 channels hold two gains one after the other. The 77 sits at channel 1027, which is
  // channel 3 of the second half.
  for (int c = 0; c < 2048; ++c) counts += c == 1024 + 3 ? "77 " : "0 ";
  const std::string text = PortalFile({"Gamma1", "Gamma2"}, {Spec{.counts = counts, .coefficients = "0 9", .second = "0 2.5"},
                                                             Spec{.detector = "Gamma2", .counts = counts, .coefficients = "0 9", .second = "0 2.5"}});
  // The dialog handler captures both by reference, so changing `answer` later changes the reply
  // without installing a new handler.
  int asked = 0, answer = 2;
  AppUpcallTable().runPromptDialog = [&](PromptDialog dialog) {
    if (dialog == PromptDialog::DataSet) {
      ++asked;
      g_DataSetChoice = answer;
    }
    return platform::IDOK;
  };
  Load(Write("two.n42", text));
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(g_SystemType, 7);
  // Choice 2 reads the second half, so channel 3 holds 77 from each of the two detectors, 154 in
  // all, and the scale takes the second list's gain of 2.5 instead of 9.
  EXPECT_NEAR(g_LoadedCounts.Get(3), 154.0, 1e-9);
  EXPECT_DOUBLE_EQ(g_SumSlotCalibCoeffs[3][1], 2.5);

  ResetReaderFileState();
  // Cleared by hand, as the 7 left from the first load would otherwise hide what the cancelled
  // load does.
  g_SystemType = 0;
  answer = 0;
  const size_t boxes = host_->Boxes().size();
  Load(Write("two-again.n42", text));
  // One more question for the second load makes two in all. The handler returns IDOK here as well,
  // so the cancel travels in g_DataSetChoice.
  EXPECT_EQ(asked, 2);
  EXPECT_NE(g_SystemType, 7);
  EXPECT_EQ(host_->Boxes().size(), boxes);
}

TEST_F(RaytheonPortal, VariantLLeavesLongItemSpectraAfterTheFirstSampleOut) {
  Load(Write("l.n42", PortalFile({"Gamma1", "Gamma2"},
                                 {Spec{.counts = "0 5", .live = 12}, Spec{.detector = "Gamma2", .counts = "0 1"},
                                  Spec{.sample = 2, .counts = "0 5", .live = 12}, Spec{.detector = "Gamma2", .sample = 2, .counts = "0 1"}},
                                 40, "RSP Variant L")));
  ASSERT_EQ(g_SystemType, 7);
  EXPECT_EQ(g_PortalVariantL, 1);
  // The first sample keeps both detectors, the 12 s spectrum too: 5 + 1 = 6.
  EXPECT_NEAR(g_LoadedCounts.Get(1), 6.0, 1e-9);
  ReadNextRecord();
  ASSERT_EQ(g_CurrentRecord, 2);
  // In sample 2 the 12 s Item spectrum is left out and the 10 s one stays, so channel 1 holds 1
  // and the description counts one detector. Element 1 of the descriptions belongs to the record
  // on show, here record 2.
  EXPECT_NEAR(g_LoadedCounts.Get(1), 1.0, 1e-9);
  EXPECT_STREQ(g_RecordDescriptions[1], "Source = Item:   1 Gamma Detectors Summed");
}

TEST_F(RaytheonPortal, AQuietBatchAsksTheGainOnceForItsFiles) {
  const std::string text = PortalFile({"Gamma1"}, {Spec{.counts = "1 2", .coefficients = "0 9", .second = "0 2.5"}});
  int asked = 0;
  AppUpcallTable().runPromptDialog = [&](PromptDialog dialog) {
    if (dialog == PromptDialog::DataSet) {
      ++asked;
      g_DataSetChoice = 2;
    }
    return platform::IDOK;
  };
  g_QuietLoad = 1;
  ASSERT_EQ(Open(text), 1);
  // The first open stores the answer here, and the second open takes it from here without raising
  // the dialog, which is why `asked` stays at 1.
  EXPECT_EQ(g_BatchGainChoice, 2);
  ASSERT_EQ(Open(text), 1);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(g_SecondGainChosen, 1);
  // The flag is a global, so the test puts it back.
  g_QuietLoad = 0;
}

TEST_F(RaytheonPortal, AGammaSpectrumWithoutCalibrationStopsTheRead) {
  // The fourth spectrum, Gamma2 in sample 2, has no Calibration element. Sample 1 is complete, so
  // the load succeeds and the trouble shows up when the next record is read.
  Load(Write("nocal.n42", PortalFile({"Gamma1", "Gamma2"}, {Spec{}, Spec{.detector = "Gamma2"}, Spec{.sample = 2},
                                                           Spec{.detector = "Gamma2", .sample = 2, .coefficients = ""}})));
  ASSERT_EQ(g_SystemType, 7);
  const std::string before = g_RecordDescriptions[1];
  ReadNextRecord();
  bool told = false;
  // The list is searched for the exact text because other boxes may have been shown too.
  for (const auto& box : host_->Boxes()) told = told || box.text == "Calibration not found for Sample:2  Det:Gamma2";
  EXPECT_TRUE(told);
  // The failed read must leave the user on record 1.
  EXPECT_EQ(g_CurrentRecord, 1);
}

}  // namespace
