// Library files read back into the second spectrum, and the command that loads one beside the
// displayed spectrum.
#include <gtest/gtest.h>

#include <string>

#include "calibration/EnergyConversion.h"
#include "load/LoadUpcalls.h"
#include "platform/Files.h"
#include "second/LibrarySpectrumFile.h"
#include "second/SecondTestSupport.h"
#include "stores/PlotStores.h"

namespace {

using namespace second_ids;

// Builds small SPE texts, writes them to files and reads them back at two levels. The LibraryFile
// tests call ParseLibrarySpectrumFile and look at the data it returns, while the LibraryLoad tests
// run LoadLibrarySpectrum and look at the global stores, the status text and the message boxes.
// The text helpers nest: value lines go into the body of a flat spectrum, and the body goes under
// two header lines, the second of which can carry the library marker. Load tests that want a
// second spectrum need a primary first, because without one the library file takes the primary's
// place.
std::string Lines(int count, const std::string& value) {
  std::string text;
  for (int k = 0; k < count; ++k) text += value + "\n";
  return text;
}

// A library file (or, without the marker, a plain SPE file) of `body` after the two header lines.
std::string LibraryText(const std::string& body, bool marker = true) {
  return std::string("$SPEC_ID:\n") + (marker ? "Vantorel Library File: reference\n" : "plain\n") + body;
}

// 1024 channels of `level` counts, 3 keV a channel.
std::string FlatLibraryText(double level, const std::string& extra = "") {
  // The data range names its first and last channel, so 0 1023 needs 1024 value lines. The level
  // is cut to a whole number: 2.5 would be written as 2. Extra keys go in ahead of the
  // end-of-record line.
  return LibraryText("$MEAS_TIM:\n100 101\n$DATA:\n0 1023\n" + Lines(1024, std::to_string(static_cast<int>(level))) +
                     "$ENER_FIT:\n0.000 3.000000 0.00000e+00\n" + extra + "$ENDRECORD:\n");
}

class LibraryFile : public SecondFixture {
 protected:
  LibrarySpectrumData Parse(const std::string& text, const std::string& name = "lib.spe") {
    LibrarySpectrumData data;
    int error = 0;
    // A fatal assertion cannot be used in a function that returns a value, so a failed read is
    // reported here and the caller goes on with whatever data there is.
    EXPECT_EQ(ParseLibrarySpectrumFile(Write(name, text), data, error), LibraryParse::Read);
    return data;
  }
};

TEST_F(LibraryFile, DataRangesLoadFromChannelZeroAndStayInsideTheStore) {
  struct Case {
    const char* what;
    std::string body;
    bool marker;
    int channels;
    int firstValueAt;  // channel of the first value read, -1: none
  };
  // The channel count follows the declared range, not the number of values: ten values declared to
  // 40000 still give 32901 channels, the most the store takes. A library file that starts at
  // channel 1 is moved down to 0, a plain file is not. Channels below zero are dropped, so -5 to
  // 10 leaves 11 channels, and the last case has its single value far below zero and stores none.
  const Case cases[] = {
      {"library file from channel 1", "$DATA:\n1 1024\n" + Lines(1024, "7"), true, 1024, 0},
      {"plain file from channel 1", "$DATA:\n1 1024\n" + Lines(1024, "7"), false, 1024, 1},
      {"declared to 40000, ends early", "$DATA:\n0 40000\n" + Lines(10, "7"), true, 32901, 0},
      {"a negative first channel", "$DATA:\n-5 10\n" + Lines(16, "7"), true, 11, 0},
      {"first above last", "$DATA:\n20 10\n" + Lines(16, "7"), true, 0, -1},
      {"first far below zero at the file's end", "$DATA:\n-2000000000 3\n7\n", true, 4, -1},
  };
  for (const Case& c : cases) {
    const LibrarySpectrumData d = Parse(LibraryText(c.body, c.marker));
    EXPECT_EQ(d.channelCount, c.channels) << c.what;
    EXPECT_LE(d.counts.size(), 32901u) << c.what;
    if (c.firstValueAt >= 0) {
      ASSERT_GT(d.counts.size(), static_cast<size_t>(c.firstValueAt)) << c.what;
      EXPECT_EQ(d.counts[static_cast<size_t>(c.firstValueAt)], 7.0) << c.what;
      // A plain file that starts at channel 1 leaves channel 0 empty, and it has to read as zero.
      if (c.firstValueAt > 0) {
        EXPECT_EQ(d.counts[0], 0.0) << c.what;
      }
    }
  }
  // "-5 10": the values for channels -5 to -1 are passed over, channel 0 takes the sixth.
  const LibrarySpectrumData shifted = Parse(LibraryText("$DATA:\n-5 10\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n"));
  ASSERT_EQ(shifted.counts.size(), 11u);
  EXPECT_EQ(shifted.counts[0], 6.0);
  EXPECT_EQ(shifted.counts[10], 16.0);
}

TEST_F(LibraryFile, ADollarLineEndsTheDataAndIsReadAsTheNextKey) {
  const LibrarySpectrumData d =
      Parse(LibraryText("$DATA:\n0 9\n1\n2.5\n3\n$ENER_FIT:\n1.5 3.0\n$MEAS_TIM:\n  12.5 13.25  \n"));
  // Ten channels are declared, but a key line after three values cuts the count to 3. That differs
  // from data that stops at the end of the file, where the declared range stands.
  EXPECT_EQ(d.channelCount, 3);
  EXPECT_EQ(d.counts[1], 2.5);
  // The line gives two coefficients, so the other three have to be zero.
  EXPECT_EQ(d.coeffs, (std::array<double, 5>{1.5, 3.0, 0.0, 0.0, 0.0}));
  EXPECT_EQ(d.liveTime, 12.5);
  EXPECT_EQ(d.realTime, 13.25);
  // Runs of blanks between the coefficients split like one.
  EXPECT_EQ(Parse(LibraryText("$ENER_FIT:\n1   2  0.5 0.25 0.125\n")).coeffs,
            (std::array<double, 5>{1.0, 2.0, 0.5, 0.25, 0.125}));
}

TEST_F(LibraryFile, NeutronsPairsTableAndLabels) {
  const LibrarySpectrumData rate = Parse(LibraryText("$NEUTRONS:\n12.5\n$NEUTRONS_LIVETIME:\n60\n"));
  // A bare neutron figure is a rate and is multiplied by the neutron live time, 12.5 x 60 = 750.
  // With "(total)" behind it, the figure is taken as it stands.
  EXPECT_EQ(rate.neutronCounts, 750.0);
  const LibrarySpectrumData total = Parse(LibraryText("$NEUTRONS:\n12.5  (total)\n$NEUTRONS_LIVETIME:\n60\n"));
  EXPECT_EQ(total.neutronCounts, 12.5);

  const LibrarySpectrumData d = Parse(LibraryText(
      "$NON_LINEAR_DEVIATIONS:\n2\n1.0000e+02 1.5000e+00\n6.6200e+02 -2.0000e+00\n"
      "$BOUNDARY_ENERGIES:\n3\n100\n110\n121\n"
      "$PEAKLABELS:\n456.000, \"  Cs-137 \"\n-1, \"gone\"\n12, \"no second quote\n20, \"after\"\n"));
  EXPECT_TRUE(d.pairsOn);
  ASSERT_EQ(d.pairs.size(), 2u);
  EXPECT_EQ(d.pairs[1][0], 662.0);
  EXPECT_EQ(d.pairs[1][1], -2.0);
  EXPECT_TRUE(d.boundaryEnergies);
  EXPECT_EQ(d.energies, (std::vector<float>{100.0f, 110.0f, 121.0f}));
  // Four label lines leave two entries: the first with the blanks inside its quotes trimmed, and
  // an empty one at position 0. Neither the text at the negative position nor the line after the
  // unclosed quote comes through.
  ASSERT_EQ(d.labels.size(), 2u);
  EXPECT_EQ(d.labels[0].position, 456.0);
  EXPECT_EQ(d.labels[0].text, "Cs-137");
  EXPECT_EQ(d.labels[1].position, 0.0);
  EXPECT_EQ(d.labels[1].text, "");

  std::string many = "$PEAKLABELS:\n";
  for (int k = 1; k <= 600; ++k) many += std::to_string(k) + ", \"L" + std::to_string(k) + "\"\n";
  EXPECT_EQ(Parse(LibraryText(many)).labels.size(), 500u);
}

TEST_F(LibraryFile, OtherNamesAndHeadersAreRefusedQuietly) {
  LibrarySpectrumData d;
  int error = 0;
  EXPECT_EQ(ParseLibrarySpectrumFile(Write("lib.txt", FlatLibraryText(5)), d, error), LibraryParse::Refused);
  // The library text itself is good; the line put ahead of it is what gets the file refused.
  EXPECT_EQ(ParseLibrarySpectrumFile(Write("lib.spe", "SPEC\n" + FlatLibraryText(5)), d, error), LibraryParse::Refused);
  // A file that cannot be opened has a result of its own with a non-zero error, which keeps it
  // apart from a refusal.
  EXPECT_EQ(ParseLibrarySpectrumFile(files_ / "missing.spe", d, error), LibraryParse::OpenFailed);
  EXPECT_NE(error, 0);
  // The exact marker with its blank, in this case.
  EXPECT_TRUE(Parse("$MCA_X\nVantorel Library File: x\n").libraryFile);
  // The marker in capitals does not count, yet the file is still read; it is just not flagged as a
  // library file.
  EXPECT_FALSE(Parse("$SPEC_ID:\nVANTOREL LIBRARY FILE: x\n").libraryFile);
  EXPECT_TRUE(host_->Boxes().empty());
}

// ---- The load command ---------------------------------------------------------------------------

class LibraryLoad : public SecondFixture {
 protected:
  void SetUp() override {
    SecondFixture::SetUp();
    // Set after the base set-up, so that this entry replaces whatever the fixture put there.
    LoadUpcallTable().loadLibrarySpectrum = &RunLoadLibrarySpectrum;
  }
  void TearDown() override {
    SecondFixture::TearDown();
  }
  static void LoadLibrary(const std::string& path) {
    // The path and mode are set before the call so that the command loads this file without
    // asking. The dialog test below sets neither and queues an answer instead.
    g_LoadRequestPath = path;
    g_LoadMode = 1;
    LoadLibrarySpectrum();
  }
};

TEST_F(LibraryLoad, AMuchStrongerLibrarySpectrumIsDrawnAtThePrimarysLevel) {
  Load(FlatSpe("primary.spe", 10, 100));
  ASSERT_EQ(g_SpectrumLoaded, 1);
  // The axis has to be linear here: on a logarithmic one, a library only four times as strong is
  // left unscaled.
  g_PlotLogY = 0;
  LoadLibrary(Write("strong.spe", FlatLibraryText(40)));
  ASSERT_EQ(g_SecondLoaded, 1);
  EXPECT_EQ(g_SecondFileKind, 1);
  EXPECT_EQ(g_SecondIsLibraryFile, 1);
  EXPECT_EQ(g_SecondChannelCount, 1024);
  EXPECT_EQ(g_SecondRecordCount, 1);
  // The library has 40 counts a channel against 10 in the primary, and 40 x 0.375 draws it at 15.
  // The status line rounds the factor to 0.38, the stores keep it in full.
  EXPECT_DOUBLE_EQ(g_SecondMultiplier, 0.375);
  EXPECT_DOUBLE_EQ(g_SecondFactor, 0.375);
  EXPECT_EQ(g_StatusText, " VantorelLib File Normalized by 0.38");
  EXPECT_TRUE(controls_->ControlAt(kLibraryFileLabel).shown);
  EXPECT_EQ(Text(kFileNameBox), "strong.spe");
  EXPECT_EQ(g_LoadMode, 0);

  // Not scaled: on a logarithmic axis within ten times, weaker ones, and over a primary without
  // counts in the band.
  struct Case {
    const char* what;
    double primary, library;
    int logY;
  } cases[] = {{"log axis", 10, 40, 1}, {"weaker", 10, 2, 0}, {"no primary counts", 0, 40, 0}};
  for (const Case& c : cases) {
    Load(FlatSpe("p.spe", c.primary, 100));
    g_PlotLogY = c.logY;
    // Emptied so that a message from an earlier load cannot be mistaken for one from this load.
    g_StatusText.clear();
    LoadLibrary(Write("l.spe", FlatLibraryText(c.library)));
    ASSERT_EQ(g_SecondLoaded, 1) << c.what;
    EXPECT_EQ(g_SecondMultiplier, 1.0) << c.what;
    EXPECT_EQ(g_StatusText.find("Normalized"), std::string::npos) << c.what;
  }
}

TEST_F(LibraryLoad, LabelsTablesAndNeutronsArriveInTheSecondSpectrum) {
  Load(FlatSpe("primary.spe", 10, 100));
  std::string labels = "$PEAKTEXT:\n";
  for (int k = 1; k <= 600; ++k) labels += std::to_string(3 * k) + ".0, \"L" + std::to_string(k) + "\"\n";
  LoadLibrary(Write("labels.spe", FlatLibraryText(10, "$MULTI_COEFFICIENTS:\n3\n100\n110\n121\n$NEUTRONS:\n2\n"
                                                      "$NEUTRONS_LIVETIME:\n30\n" + labels)));
  ASSERT_EQ(g_SecondLoaded, 1);
  EXPECT_EQ(g_SecondPeakLabelCount, 500);
  // Counts the warnings, because a hundred labels over the limit must give one box and not a
  // hundred.
  int warnings = 0;
  for (const auto& box : host_->Boxes()) warnings += box.text == "Number of PeakLabels may not exceed 500!" ? 1 : 0;
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(g_SecondCalibration.table.count, 3);
  // The table has three energies, and the entry after them carries on with the last width: 121 +
  // (121 - 110) = 132.
  EXPECT_FLOAT_EQ(g_SecondCalibration.table[3], 132.0f);
  EXPECT_EQ(g_SecondFileCalibration.table.count, 3);
  // The rate of 2 over a neutron live time of 30 gives 60 counts.
  EXPECT_EQ(g_SecondNeutronCounts, 60.0);
  // Energies became channels of the second spectrum.
  EXPECT_NEAR(g_SecondPeakLabels[0].position, SecondEnergyToChannel(3.0), 1e-9);
  EXPECT_EQ(g_StatusText, "  Peak Labels Available:  Use Button Above  ");
}

TEST_F(LibraryLoad, RefusalsQuestionsAndNoPrimary) {
  // No primary shown: the library file becomes the primary spectrum.
  LoadLibrary(Write("first.spe", FlatLibraryText(10)));
  // The steps below rely on this primary: with it shown, a library load goes to the second
  // spectrum.
  EXPECT_EQ(g_SpectrumLoaded, 1);
  EXPECT_EQ(g_SecondLoaded, 0);
  EXPECT_STREQ(g_CurrentFileName, "first.spe");

  host_->ClearRecords();
  LoadLibrary(Write("x.Exe", "MZ"));
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text, "(*.Exe)   This file type is not supported for loading a library spectrum.");

  host_->ClearRecords();
  LoadLibrary(files_ / "gone.spe");
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text, "Error 804: Could Not Open Library File: gone.spe");

  // Without the marker: "No" leaves the second spectrum empty, "Yes" loads it the ordinary way.
  const std::string plain = FlatSpe("plain.spe", 10, 100);
  // The answer is tied to the text of the question, which gives the file name in capitals.
  host_->QueueAnswer(platform::IDNO, "PLAIN.SPE is not an energy calibrated VantorelLib file!");
  LoadLibrary(plain);
  EXPECT_EQ(g_SecondLoaded, 0);
  host_->QueueAnswer(platform::IDYES, "CONTINUE ANYWAY?");
  LoadLibrary(plain);
  EXPECT_EQ(g_SecondLoaded, 1);
  EXPECT_EQ(g_SecondIsLibraryFile, 0);
  EXPECT_EQ(g_LoadMode, 0);
}

TEST_F(LibraryLoad, TheOpenDialogStartsInTheLibraryFolderAndRemembersItsNewPlace) {
  Load(FlatSpe("primary.spe", 10, 100));
  for (const char* folder : {"VantorelLib(2.7)", "VantorelLib(2.7)/gammas", "VantorelLib(2.7)/gammas/nai"}) {
    ASSERT_TRUE(platform::CreateFolder(files_ / folder));
  }
  const std::string chosen = Write("VantorelLib(2.7)/gammas/nai/cs137.spe", FlatLibraryText(10));
  // The remembered folder does not exist, so the command reports it and settles on the library
  // folder that is there.
  g_LibraryFolder = files_ / "nowhere/VantorelLib(2.6)";
  host_->QueueOpenFiles({chosen}, 3);
  LoadLibrarySpectrum();
  ASSERT_FALSE(host_->Boxes().empty());
  EXPECT_EQ(host_->Boxes()[0].caption, "VantorelLib  Not  Found");
  EXPECT_EQ(g_LibraryFolder, files_ / "VantorelLib(2.7)");
  EXPECT_EQ(g_SecondLoaded, 1);
  // The same spectrum as the primary is pointed out.
  EXPECT_EQ(g_StatusText, " Duplicate Second Spectrum Loaded ");
}

TEST_F(LibraryLoad, DeviationPairsArriveBetweenEndEntries) {
  Load(FlatSpe("primary.spe", 10, 100));
  LoadLibrary(Write("pairs.spe", FlatLibraryText(10, "$NON_LINEAR_DEVIATIONS:\n2\n1.0000e+02 1.5000e+00\n"
                                                     "6.6200e+02 -2.0000e+00\n")));
  ASSERT_EQ(g_SecondLoaded, 1);
  for (const DeviationPairs* pairs : {&g_SecondCalibration.pairs, &g_SecondFileCalibration.pairs}) {
    EXPECT_EQ(pairs->on, 1);
    // Two pairs in the file become four entries. The added first entry repeats the first
    // deviation, 1.5, and the added last one repeats -2, which puts the pair at 662 at index 2.
    ASSERT_EQ(pairs->count, 4);
    EXPECT_EQ(pairs->energies[2], 662.0);
    EXPECT_EQ(pairs->deviations[0], 1.5);
    EXPECT_EQ(pairs->deviations[3], -2.0);
  }
}

}  // namespace
