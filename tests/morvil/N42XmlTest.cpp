// N42 XML files in the conversion library: the reader's choices, the writer, and the two real
// instrument files through a whole job.
#include <gtest/gtest.h>

#include <algorithm>

#include "MorvilTestSupport.h"
#include "morvil/Job.h"
#include "morvil/N42Xml.h"
#include "morvil/Settings.h"
#include "morvil/rtl/Rtl.h"
#include "stores/MorvilStores.h"

using namespace morvil;

namespace {

// The text goes in directly under the root element, so a test can also place shared calibrations,
// a probe type or dose data there. The line ends are CR LF; AllRecordsReadTheFileOnce strips the
// CRs from the result to get its LF variant.
std::string N42(const std::string& measurements) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<N42InstrumentData>\r\n" + measurements +
         "</N42InstrumentData>\r\n";
}

std::string Measurement(const std::string& spectra) { return "  <Measurement>\r\n" + spectra + "  </Measurement>\r\n"; }

// Attributes are passed without a leading space, which is added here only when there are some.
std::string Spectrum(const std::string& body, const std::string& attributes = "") {
  return "    <Spectrum" + (attributes.empty() ? "" : " " + attributes) + ">\r\n" + body + "\r\n    </Spectrum>\r\n";
}

// The text in more lands right after the model's closing quote, so it must bring its own leading
// space. The opening Calibration tag with its line end is 47 characters long, and
// PointTablesAndSharedCalibrations cuts it off with substr(47) to put in a tag with an ID. Change
// that tag and the number there has to change too.
std::string Polynomial(const std::string& coefficients, const std::string& model = "Polynomial",
                       const std::string& more = "") {
  return "<Calibration Type=\"Energy\" EnergyUnits=\"keV\">\r\n  <Equation Model=\"" + model + "\"" + more +
         ">\r\n    <Coefficients>" + coefficients + "</Coefficients>\r\n  </Equation>\r\n</Calibration>\r\n";
}

// Sixteen counts go on a line, so the reader meets both spaces and line ends as separators. All
// channels hold the same value, which lets a test mark a record by its counts.
std::string Channels(int count, int value = 1) {
  std::string t = "<ChannelData>";
  for (int k = 0; k < count; ++k) t += std::to_string(value) + (k % 16 == 15 ? "\r\n" : " ");
  return t + "</ChannelData>";
}

// Counts is filled from index 1 up to and including ChannelCount, so index 0 is left out of the
// sum.
double Sum(const TSpectrum& s) {
  double sum = 0;
  for (int k = 1; k <= s.ChannelCount; ++k) sum += s.Counts[k];
  return sum;
}

}  // namespace

// The spectrum s is a reference to the library's global store, not a copy. A test therefore sees
// what the last read, write or job left in it, and the fixture resets it only between tests, not
// between two reads of one test.
class MorvilN42 : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMorvilStores();
    SetDefaultSettings();
    g_WorkFolder = work / "";
  }
  void Read(const std::string& text, int record = 1) {
    s.InputPath = work / "in.n42";
    s.RecordNumber = record;
    morvil_test::WriteFile(s.InputPath, text);
    // The refusal is kept outside the spectrum, so it is cleared before the read; otherwise the
    // refusal of an earlier case could be taken for one of this text.
    ClearReadRefused();
    ReadN42File(s);
  }
  TSpectrum& s = g_ConversionSpectrum;
  platform::testing::ScratchFolder work;
};

TEST_F(MorvilN42, ChannelData) {
  struct Case {
    const char* data;
    std::vector<float> counts;  // empty: refused
  };
  // With CountedZeroes a 0 is followed by the length of its run: 5 0 3 7 gives 5, three zeros and
  // 7, while without the attribute the same text is four plain counts. A run length is rounded
  // (0.4 adds no channel, 2.6 adds three) and a negative one adds none. The last case is one
  // channel over the limit: 1 + 65536 = 65537.
  const Case cases[] = {
      {"<ChannelData Compression=\"CountedZeroes\">5 0 3 7</ChannelData>", {5, 0, 0, 0, 7}},
      {"<ChannelData>5 0 3 7</ChannelData>", {5, 0, 3, 7}},
      {"<ChannelData Compression=\"CountedZeroes\">5 0 -5 7</ChannelData>", {5, 7}},
      {"<ChannelData Compression=\"CountedZeroes\">5 0 0.4 7 0 2.6</ChannelData>", {5, 7, 0, 0, 0}},
      {"<ChannelData>5\t!6\r\n7</ChannelData>", {5, 6, 7}},
      {"<ChannelData Compression=\"CountedZeroes\">5 0 1e20 7</ChannelData>", {}},
      {"<ChannelData Compression=\"CountedZeroes\">5 0 65536</ChannelData>", {}},
  };
  for (const Case& c : cases) {
    Read(N42(Measurement(Spectrum(c.data))));
    if (c.counts.empty()) {
      EXPECT_EQ(s.ReadOk, 0) << c.data;
      EXPECT_NE(s.ErrorMessage.find("more than the 65536"), std::string::npos) << c.data;
      continue;
    }
    // A wrong channel count ends the test here, before the loop compares channels that this read
    // did not fill.
    ASSERT_EQ(s.ChannelCount, static_cast<int>(c.counts.size())) << c.data;
    for (size_t k = 0; k < c.counts.size(); ++k) EXPECT_EQ(s.Counts[k + 1], c.counts[k]) << c.data << " " << k;
  }
  // A word among the counts refuses the record: skipped, it moved every later count down.
  Read(N42(Measurement(Spectrum("<ChannelData>5 x 6</ChannelData>"))));
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_TRUE(ReadRefused());
  // A single count is still a successful kind of read: it is explained in the information text,
  // not reported as an error.
  Read(N42(Measurement(Spectrum("<ChannelData>42</ChannelData>"))));
  EXPECT_EQ(s.InformationText, "This spectrum has only one channel because it represents neutron counts");
  // No spectrum is no read: nothing may be written from it.
  Read(N42("<Measurement></Measurement>"));
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_EQ(s.ErrorFlag, 1);
  EXPECT_EQ(s.ErrorMessage, "No spectral data was found in this file!");
  // The read before this one left one channel in the same store, so a count of 0 shows that the
  // failed read cleared it.
  EXPECT_EQ(s.ChannelCount, 0);
}

TEST_F(MorvilN42, CalibrationChoices) {
  struct Case {
    std::string calibration;
    int channels;
    double c0, c1, c2, c3;
    int valid;
  };
  // This form names the highest power first, so the terms 0 0.001 2.9 5 are taken in reverse: c0 =
  // 5, c1 = 2.9, c2 = 0.001, c3 = 0. The values themselves are used as they stand and are not
  // squared or cubed.
  const std::string reversed = " Form=\"E = (Term0*Ch)^3 + (Term1*Ch)^2 + (Term2*Ch) + Term3\"";
  // An offset of 0 with a gain of 1 only repeats the channel number and counts as no calibration;
  // the MeV equation ends in that same state instead of being converted. A full range fraction is
  // divided by the channel count, where 1023 channels are scaled as 1024: 3072 / 1024 = 3 keV per
  // channel, and half a channel gives the offset 1.5. With 1000 channels and a quadratic term of
  // 100, c2 = 100 / 1000^2 = 0.0001, c1 = 3 + 0.0001 and c0 = 1.5 + 0.25 * 0.0001 = 1.500025.
  const Case cases[] = {
      {Polynomial("0 1"), 1024, 0, 1, 0, 0, 0},
      {Polynomial("0 1.5"), 1024, 0, 1.5, 0, 0, 1},
      {Polynomial("0 0.001 2.9 5", "Polynomial", reversed), 1024, 5, 2.9, 0.001, 0, 1},
      {Polynomial("1 2.5 x 1e-6 0 0 0 9"), 1024, 1, 2.5, 1e-6, 0, 1},  // "x" skipped, six terms kept
      {Polynomial("0 3072", "FullRangeFraction"), 1023, 1.5, 3, 0, 0, 1},
      // A full range fraction with a quadratic term keeps it in the polynomial, which counts from
      // the centre of the first channel at 0 as the linear one does.
      {Polynomial("0 3000 100", "FullRangeFraction"), 1000, 1.500025, 3.0001, 0.0001, 0, 1},
      {"<Calibration Type=\"Energy\" EnergyUnits=\"MeV\"><Equation Model=\"Polynomial\"><Coefficients>0 3"
       "</Coefficients></Equation></Calibration>",
       1024, 0, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Read(N42(Measurement(Spectrum("<RealTime>PT300.5S</RealTime>" + c.calibration + Channels(c.channels)))));
    ASSERT_EQ(s.ReadOk, 1) << c.calibration;
    EXPECT_EQ(s.ChannelCount, c.channels);
    // The tolerance shrinks with the power because a coefficient's error is multiplied by that
    // power of the channel: near channel 1024 the limits for c1, c2 and c3 each allow about 1e-6
    // keV.
    EXPECT_NEAR(s.EnergyCoefficients[0], c.c0, 1e-9) << c.calibration;
    EXPECT_NEAR(s.EnergyCoefficients[1], c.c1, 1e-9) << c.calibration;
    EXPECT_NEAR(s.EnergyCoefficients[2], c.c2, 1e-12) << c.calibration;
    EXPECT_NEAR(s.EnergyCoefficients[3], c.c3, 1e-15) << c.calibration;
    EXPECT_EQ(s.CalibrationValid, c.valid) << c.calibration;
    EXPECT_DOUBLE_EQ(s.TrueTime, 300.5);
  }
}

TEST_F(MorvilN42, PointTablesAndSharedCalibrations) {
  // The third point has an X without a Y and is dropped, so four entries give three spline points.
  const std::string points =
      "<Calibration Type=\"Energy\"><Array2D><PointXY><X>0</X><Y>0</Y></PointXY><PointXY><X>512</X><Y>1500</Y>"
      "</PointXY><PointXY><X>1</X></PointXY><PointXY><X>1024</X><Y>3000</Y></PointXY></Array2D></Calibration>";
  Read(N42(Measurement(Spectrum(points + Channels(1024)))));
  EXPECT_EQ(s.PointCalibration, 1);
  EXPECT_EQ(s.SplinePointCount, 3);
  EXPECT_EQ(s.CalibrationValid, 1);

  // Each spectrum names its own calibration, kept after the measurements.
  const std::string shared = "<Calibration Type=\"Energy\" ID=\"c1\">" + Polynomial("0 1.5").substr(47) +
                             "<Calibration Type=\"Energy\" ID=\"c2\">" + Polynomial("0 2.5").substr(47);
  // The attribute holds a list of IDs parted by spaces. The x matches no calibration, so the
  // second spectrum must go on to c2 and read 2.5, not stop at the first name or take the first
  // calibration in the file.
  const std::string file = N42(Measurement(Spectrum(Channels(1024), "CalibrationIDs=\"c1\"") +
                                           Spectrum(Channels(1024), "CalibrationIDs=\"x c2\"")) +
                               shared);
  for (int record : {1, 2}) {
    Read(file, record);
    ASSERT_EQ(s.ReadOk, 1);
    EXPECT_EQ(s.RecordCount, 2);
    EXPECT_DOUBLE_EQ(s.EnergyCoefficients[1], record == 1 ? 1.5 : 2.5) << record;
  }
}

TEST_F(MorvilN42, WritesAndAppends) {
  s.ChannelCount = 1024;
  // Counts 1 to 24 fill two output lines of twelve, and the 1000 zeros after them must come out as
  // the single run 0 1000. The 2.5 set next shows that a fractional count is written with three
  // decimals while whole ones have none.
  for (int k = 1; k <= 1024; ++k) s.Counts[k] = k <= 24 ? static_cast<float>(k) : 0.0f;
  s.Counts[2] = 2.5f;
  s.Title = "A&B <1> \"q\"";
  s.LiveTime = 300.5;
  s.LiveTimeRead = 1;
  s.PcfTagChar = 'x';
  s.ParentFileType = "IAEA SPE";
  s.CalibrationValid = 1;
  s.EnergyCoefficients[1] = 2.9;
  s.OutputPath = work / "out.n42";
  // Writing also changes the record in memory: the tag character x becomes N, and the parent file
  // type is kept as the original file type.
  WriteN42(s);
  EXPECT_EQ(s.PcfTagChar, 'N');
  EXPECT_EQ(s.OriginalFileType, "IAEA SPE");
  // The writer leaves its header as a file of its own in the work folder, and the output must
  // begin with exactly those bytes.
  const std::string header = morvil_test::ReadFile(work / "N42Header.txt");
  EXPECT_EQ(header.substr(0, 59), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<N42InstrumentData ");
  const std::string first = morvil_test::ReadFile(s.OutputPath);
  EXPECT_EQ(first.find(header), 0u);
  EXPECT_NE(first.find("    <Spectrum Type=\"PHA\">\r\n      <Remark>A&amp;B &lt;1&gt; &quot;q&quot;</Remark>\r\n"
                       "      <LiveTime>PT300.5S</LiveTime>\r\n"),
            std::string::npos)
      << first;
  EXPECT_NE(first.find("<Coefficients>0 2.9 0</Coefficients>"), std::string::npos);
  EXPECT_NE(first.find("<ChannelData Compression=\"CountedZeroes\">\r\n1 2.500 3 4 5 6 7 8 9 10 11 12\r\n"
                       "13 14 15 16 17 18 19 20 21 22 23 24\r\n0 1000\r\n      </ChannelData>\r\n"),
            std::string::npos)
      << first;
  EXPECT_NE(first.find("<Morvil:TagChar>N</Morvil:TagChar>"), std::string::npos);

  s.Title = "second";
  WriteN42(s);
  const std::string both = morvil_test::ReadFile(s.OutputPath);
  // The second record takes the place of the closing root tag, so the bytes before that tag stay
  // as they were and the new Measurement starts where it stood.
  const size_t firstEnd = first.find("</N42InstrumentData>");
  EXPECT_EQ(both.substr(0, firstEnd), first.substr(0, firstEnd));
  EXPECT_EQ(both.substr(firstEnd, 17), "  <Measurement>\r\n");

  // The store still holds the title "second" from the last write, so finding the first title again
  // proves that it came from record 1 of the file. The escaped characters must come back in their
  // plain form.
  s.InputPath = s.OutputPath;
  s.RecordNumber = 1;
  ReadN42File(s);
  ASSERT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.RecordCount, 2);
  EXPECT_EQ(s.Title, "A&B <1> \"q\"");
  EXPECT_EQ(s.ChannelCount, 1024);
  EXPECT_EQ(s.Counts[2], 2.5f);
  EXPECT_DOUBLE_EQ(s.LiveTime, 300.5);
  EXPECT_EQ(s.OriginalFileType, "IAEA SPE");
  EXPECT_EQ(s.PcfTagChar, 'N');
  s.RecordNumber = 2;
  ReadN42File(s);
  EXPECT_EQ(s.Title, "second");
}

TEST_F(MorvilN42, Sam940ProbeAndNeutrons) {
  // The first neutron entry has no number and the second is a gamma entry, so the count must come
  // from the third. Accepting the first neutron entry or the first number would give something
  // other than 12.
  const std::string file =
      N42("<ProbeType>NaI 2x2</ProbeType><CountDoseData DetectorType=\"neutron\"><Counts>bad</Counts></CountDoseData>"
          "<CountDoseData DetectorType=\"gamma\"><Counts>5</Counts></CountDoseData>"
          "<CountDoseData DetectorType=\"neutron\"><Counts>12</Counts></CountDoseData>" +
          Measurement(Spectrum(Channels(1024))));
  s.Sam940Source = 1;
  Read(file);
  ASSERT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.ParentFileType, "SAM940 N42 XML Probe: NaI 2x2");
  EXPECT_EQ(s.NeutronsPresent, 1);
  EXPECT_DOUBLE_EQ(s.NeutronCounts, 12);
}

// Runs the conversion through the settings file, as a caller of the library does, instead of
// calling the reader directly. The job works on the same global spectrum, so s can be checked
// after it.
class MorvilN42Job : public MorvilN42 {
 protected:
  // The special path makes the job look for MorvilDll.ini in the scratch folder. Only a numbered
  // record can be asked for here; the tests that need ALL write their own settings.
  std::string Convert(const std::string& input, int record) {
    g_SpecialPath = work / "";
    g_SpecialPathSet = 1;
    morvil_test::WriteFile(work / "MorvilDll.ini", "[ReadAnyWriteSpe]\r\nOpenFileSpec=" + input +
                                                       "\r\nRecordNumber=" + std::to_string(record) +
                                                       "\r\nSaveAsFileSpec=" + work / "out.spe" +
                                                       "\r\nSaveAsFileType=IaeaSpe\r\n");
    RunConversionJob("ReadAnyWriteSpe");
    return morvil_test::ReadFile(work / "out.spe");
  }
};

TEST_F(MorvilN42Job, RealInstrumentFiles) {
  const std::string fixtures = std::string(VANTOREL_FIXTURES) + "/n42/";
  std::string spe = Convert(fixtures + "VABCD_M001_Cs137.n42", 1);
  EXPECT_NE(spe.find("$MEAS_TIM:\r\n400.29 407.05\r\n"), std::string::npos) << spe;
  EXPECT_NE(spe.find("$DATA:\r\n1 1024\r\n"), std::string::npos);
  // The 4 is the number of coefficients, and the decimals grow with the power: three, six, twelve,
  // and then an exponent of three digits for the cubic term.
  EXPECT_NE(spe.find("$MCA_CAL:\r\n4\r\n-39.707 3.003185 -0.000102157596 1.475182470E-007\r\n"), std::string::npos) << spe;
  EXPECT_NE(spe.find("Date and time of acquisition read successfully from the original file: No"), std::string::npos);
  EXPECT_NE(spe.find("Parent file type: N42.42 XML"), std::string::npos);
  // The sum covers the whole spectrum in the store, where the text checks above see only a few
  // lines of the output.
  EXPECT_EQ(Sum(s), 1239451.0);

  spe = Convert(fixtures + "DUMMY_M001_Teeth_Teeth.n42", 2);
  EXPECT_NE(spe.find("$DATE_MEA:\r\n1/15/2016 16:44:27\r\n$DATA:\r\n1 8192\r\n"), std::string::npos) << spe.substr(0, 300);
  EXPECT_NE(spe.find("$MEAS_TIM:\r\n1200.00 1205.00\r\n"), std::string::npos);
  EXPECT_NE(spe.find("0.000 0.370000 0.000000000000"), std::string::npos);
  EXPECT_NE(spe.find("Number of spectral records in the parent file: 2"), std::string::npos);
  EXPECT_EQ(Sum(s), 20000.0);
  // A sum would not notice counts moved by one channel. The edge between the empty channel 2905
  // and the filled 2906 does.
  EXPECT_EQ(s.Counts[2905], 0.0f);
  EXPECT_GT(s.Counts[2906], 0.0f);
}

// Every record of a long N42 file: the job reads the file no more often than a job reading one of
// its records, whether its line ends need the repaired copy (LF alone) or not (CR LF).
TEST_F(MorvilN42Job, AllRecordsReadTheFileOnce) {
  std::string measurements;
  // Record r carries its number in the remark and in its counts, so a mixed-up record can be told
  // from the others.
  for (int r = 1; r <= 5; ++r)
    measurements += Measurement(Spectrum("<Remark>record " + std::to_string(r) + "</Remark>" + Channels(128, r)));
  std::string unixEnds = N42(measurements);
  unixEnds.erase(std::remove(unixEnds.begin(), unixEnds.end(), '\r'), unixEnds.end());
  for (const std::string& text : {N42(measurements), unixEnds}) {
    const bool crlf = text.find('\r') != std::string::npos;
    platform::testing::ScratchFolder data;
    const std::string input = data / "long.n42";
    morvil_test::WriteFile(input, text);
    // Counting is tied to this file name and starts at 0, so reads of the settings file are not
    // included.
    g_WholeFileReads = {"long.n42", 0};
    Convert(input, 1);
    const int oneRecord = g_WholeFileReads.reads;
    // Only the number is cleared; the name stays, and the ALL job is counted on the same file as
    // the single one.
    g_WholeFileReads.reads = 0;
    morvil_test::WriteFile(work / "MorvilDll.ini", "[ReadAnyWriteSpe]\r\nOpenFileSpec=" + input +
                                                       "\r\nRecordNumber=ALL\r\nSaveAsFileSpec=" + data / "all.spe" +
                                                       "\r\nSaveAsFileType=IaeaSpe\r\n");
    RunConversionJob("ReadAnyWriteSpe");
    const int allRecords = g_WholeFileReads.reads;
    g_WholeFileReads = {};
    // If the counter had missed the file, both numbers would be 0 and the next check would pass
    // without testing anything.
    EXPECT_GE(oneRecord, 1) << crlf;
    EXPECT_LE(allRecords, oneRecord) << crlf;
    for (int r = 1; r <= 5; ++r) {
      // An ALL job into a format with one spectrum per file puts the record number, in three
      // digits, before the extension: all-001.spe to all-005.spe.
      const std::string spe = morvil_test::ReadFile(data / ("all-00" + std::to_string(r) + ".spe"));
      EXPECT_NE(spe.find("record " + std::to_string(r)), std::string::npos) << crlf << r;
      EXPECT_NE(spe.find("$DATA:\r\n1 128\r\n"), std::string::npos) << crlf << r;
    }
  }
}

// Every record of a file into one PCF or ASC output: the job never reads back what it wrote, and
// the output is the one that jobs of one record each build, the first time and again.
TEST_F(MorvilN42Job, AllRecordsIntoOneOutputAreWrittenWithoutReadingItBack) {
  std::string measurements;
  // Record r has 128 * r channels, from 128 to 640, so the records differ in length and the size
  // chosen for the common output matters.
  for (int r = 1; r <= 5; ++r)
    measurements += Measurement(Spectrum("<Remark>record " + std::to_string(r) + "</Remark>" + Channels(128 * r, r)));
  platform::testing::ScratchFolder data;
  const std::string input = data / "long.n42";
  morvil_test::WriteFile(input, N42(measurements));
  g_SpecialPath = work / "";
  g_SpecialPathSet = 1;
  for (const std::string type : {"PCF", "TalmirAsc"}) {
    const std::string extension = type == "PCF" ? ".pcf" : ".asc";
    // The job writes its answers back into the same settings file, so the result is checked after
    // each run, before the next one replaces the file.
    auto run = [&](const std::string& record, const std::string& output) {
      morvil_test::WriteFile(work / "MorvilDll.ini", "[ReadAnyWriteSpe]\r\nOpenFileSpec=" + input +
                                                         "\r\nRecordNumber=" + record + "\r\nSaveAsFileSpec=" +
                                                         output + "\r\nSaveAsFileType=" + type + "\r\n");
      RunConversionJob("ReadAnyWriteSpe");
      const std::string answers = morvil_test::ReadFile(work / "MorvilDll.ini");
      EXPECT_NE(answers.find("ErrorMessage=No errors found"), std::string::npos) << answers;
    };
    const std::string one = data / ("one" + extension);
    const std::string all = data / ("all" + extension);
    // Five jobs of one record, all into the same file, build the reference that the single ALL job
    // has to match byte for byte.
    for (int r = 1; r <= 5; ++r) run(std::to_string(r), one);
    g_WholeFileReads = {"all" + extension, 0};
    run("ALL", all);
    EXPECT_EQ(g_WholeFileReads.reads, 0) << type;
    g_WholeFileReads = {};
    EXPECT_EQ(morvil_test::ReadFile(all), morvil_test::ReadFile(one)) << type;
    if (type == "PCF") {
      // The largest record has 640 channels of 4 bytes, which is 2560 bytes or 10 blocks of 256,
      // and one more block goes before them. All five records take these 11 blocks, even the one
      // with 128 channels, and the file adds 256 bytes at its start.
      EXPECT_EQ(morvil_test::ReadFile(all).size(), 256u + 5 * 11 * 256);  // the largest record's 11 blocks
    }
    // Again into the same files: a PCF keeps each record in its place (written over in place), an
    // ASC file takes them after its own.
    for (int r = 1; r <= 5; ++r) run(std::to_string(r), one);
    run("ALL", all);
    EXPECT_EQ(morvil_test::ReadFile(all), morvil_test::ReadFile(one)) << type;
  }
}
