/*
 * Checks how a calibration is written to a CALv text file and read back, using real files in the
 * scratch folder and a host that records message boxes. Round trips export the primary
 * calibration, reset the stores and import the same file, so whatever is found afterwards can only
 * have come from the file. The import installs into the targets chosen by g_CalibrationTarget, and
 * the channel counts must be set before a table is imported. Refused files must leave one warning
 * box, no upcalls and both calibrations unchanged.
 */
#include "calibration/CalvFile.h"
#include "calibration/CalibrationUpcalls.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "calibration/CalibrationTestSupport.h"
#include "calibration/CalibrationWindow.h"
#include "calibration/EnergyConversion.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "support/RecordingUpcalls.h"

namespace {

// The leading blank is part of the expected caption, because captions are compared exactly.
constexpr const char* kImportCaption = " Calibration Import Error";

// Ends every line with CR LF, the last one included, because exported files are compared with this
// text byte for byte.
std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The header and five coefficient lines of an identity-like calibration, then `rest`.
std::string CalvWith(const std::vector<std::string>& rest) {
  // The header line is 30 characters plus CR LF, and the version 3.90 case below cuts off exactly
  // these 32 to put its own header in front. The gain of 2.0 differs from the start-up gain of
  // 3.0, so an installed file can be told from an untouched store.
  std::vector<std::string> lines{
      "#Vantorel CALv File Ver:  4.00",         "Offset (keV)           :  1.00000e+000",
      "Gain (keV / Chan)      :  2.00000e+000", "2nd Order Coef         :  0.00000e+000",
      "3rd Order Coef         :  0.00000e+000", "4th Order Coef         :  0.00000e+000"};
  lines.insert(lines.end(), rest.begin(), rest.end());
  return Join(lines);
}

// Gives n pairs with energies rising by 10 from 100, so PairLines(3) holds 100, 110 and 120. No
// end line is added, which lets callers build truncated files as well.
std::vector<std::string> PairLines(int n) {
  std::vector<std::string> lines{"Deviation Pairs        :  " + std::to_string(n)};
  for (int k = 0; k < n; ++k) lines.push_back(std::to_string(100 + 10 * k) + ".0  1.0");
  return lines;
}

// The declared count and the number of lines written are separate so that a table can stop short
// of its own heading. Entries are 0.5, 3.5, 6.5, 9.5 and so on, all exact as floats.
std::vector<std::string> TableLines(int declared, int written) {
  std::vector<std::string> lines{"Exact Energies         :  " + std::to_string(declared)};
  for (int k = 0; k < written; ++k) lines.push_back(std::to_string(3 * k) + ".5");
  return lines;
}

// Compares whole objects byte by byte instead of chosen fields, so a refused import that touched
// any field would show.
bool SameCalibration(const EnergyCalibration& a, const EnergyCalibration& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

using CalvFile = CalibrationTest;

// A minus sign takes the column a positive number leaves blank, so -1.50000e+000 and 5.00000e-001
// end in the same column. With neither pairs nor a table set, the end line follows the
// coefficients directly.
TEST_F(CalvFile, ExportLinesUpNumbersWhateverTheirSign) {
  SetPolynomial(g_PrimaryCalibration, -1.5, 0.5);
  ASSERT_TRUE(ExportCalibrationToCalv(Path("cal.CALv")));
  EXPECT_EQ(
      Read("cal.CALv"),
      Join({"#Vantorel CALv File Ver:  4.00", "Offset (keV)           : -1.50000e+000",
            "Gain (keV / Chan)      :  5.00000e-001", "2nd Order Coef         :  0.00000e+000",
            "3rd Order Coef         :  0.00000e+000", "4th Order Coef         :  0.00000e+000", "#END"}));
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text,
            "Current Calibration Saved to: " + Path("cal.CALv") +
                "\n\nNOTE:  You may drag this file into Vantorel to import calibration.");
  EXPECT_EQ(host_->Boxes()[0].caption, "Calibration Saved");
}

// A save that cannot be made says why, with the reason the save layer gives.
TEST_F(CalvFile, AnExportThatCannotBeSavedSaysWhy) {
  // A FIFO exists under its name but is not a regular file, which must be refused with its own
  // error.
  ASSERT_EQ(mkfifo(Path("fifo.CALv").c_str(), 0600), 0);
  ASSERT_TRUE(platform::WriteWholeFile(Path("ro.CALv"), "old"));
  ASSERT_EQ(chmod(Path("ro.CALv").c_str(), 0444), 0);
  ASSERT_EQ(symlink(Path("elsewhere").c_str(), Path("link.CALv").c_str()), 0);
  struct Case {
    std::string path;
    int error;
  };
  // The second path fails because its folder was never created; the other three name things that
  // exist but must not be written.
  const Case cases[] = {
      {Path("ro.CALv"), platform::kErrorReadOnlyFile},
      {Path("missing/cal.CALv"), ENOENT},
      {Path("fifo.CALv"), platform::kErrorNotRegularFile},
      {Path("link.CALv"), platform::kErrorForeignLink},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Boxes pile up over the cases, so each one is checked as one more than before, and back() is
    // the newest.
    const size_t before = host_->Boxes().size();
    // Reports symbolic links as owned by another user and everything else as the test's own, since
    // an ordinary user cannot create a link owned by someone else. The seam is taken out again
    // before the assertions, because a failing ASSERT leaves the test at once and would keep it in
    // place for later tests.
    platform::SetOwnerSeam([](const struct stat& st) { return S_ISLNK(st.st_mode) ? geteuid() + 1 : geteuid(); });
    EXPECT_FALSE(ExportCalibrationToCalv(c.path));
    platform::SetOwnerSeam(nullptr);
    ASSERT_EQ(host_->Boxes().size(), before + 1);
    EXPECT_EQ(host_->Boxes().back().text, "Could Not Open File: " + c.path + "\n\n" + platform::SystemErrorText(c.error));
  }
}

TEST_F(CalvFile, PairsTravelWithoutTheirEndEntries) {
  EnergyCalibration& c = g_PrimaryCalibration;
  SetPolynomial(c, 0.5, 1.25);
  // The first and last entries are the end entries: they sit at -100000 and 100000 and repeat the
  // deviation of their neighbour. Five stored entries therefore become three pairs in the file.
  const double energies[5] = {-100000.0, 122.0, 661.5, 1332.5, 100000.0};
  const double deviations[5] = {0.5, 0.5, -0.25, 1.0, 1.0};
  std::memcpy(c.pairs.energies, energies, sizeof energies);
  std::memcpy(c.pairs.deviations, deviations, sizeof deviations);
  c.pairs.count = 5;
  c.pairs.on = 1;
  ASSERT_TRUE(ExportCalibrationToCalv(Path("pairs.CALv")));
  EXPECT_NE(Read("pairs.CALv")
                .find("Deviation Pairs        :  3\r\n1.22000e+002  5.00000e-001\r\n"
                      "6.61500e+002 -2.50000e-001\r\n1.33250e+003  1.00000e+000\r\n#END\r\n"),
            std::string::npos);

  // Wipes the pairs and puts the gain back to 3.0, the value that must later turn up as the
  // previous calibration.
  ResetStores();
  g_CalibrationPoints.count = 2;
  // Both flags start set, so finding them 0 afterwards proves that the import cleared them.
  g_PrimaryPairsOffByHand = g_PrimaryTableOffByHand = 1;
  UpcallLog log;
  ASSERT_TRUE(ImportCalibrationFromCalv(Path("pairs.CALv")));
  // The order counts too: the point table is cleared before the undo step is recorded.
  EXPECT_EQ(log.Calls(), (std::vector<std::string>{"ClearCalibrationPointTable", "RecordUndoStep 1"}));
  EXPECT_EQ(g_PreviousCalibration.primary.gain, 3.0) << "the calibration before the import is kept";
  EXPECT_EQ(c.coeffs[EnergyCalibration::kOffsetTerm], 0.5);
  EXPECT_EQ(c.coeffs[EnergyCalibration::kGainTerm], 1.25);
  EXPECT_EQ(c.form, kQuadraticForm);
  EXPECT_EQ(c.pairs.on, 1);
  // The import puts the two end entries back around the three pairs it read, giving five again.
  ASSERT_EQ(c.pairs.count, 5);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(c.pairs.energies[k], energies[k]) << k;
    EXPECT_EQ(c.pairs.deviations[k], deviations[k]) << k;
  }
  EXPECT_EQ(g_PrimaryPairsOffByHand, 0);
  EXPECT_EQ(g_PrimaryTableOffByHand, 0);
  EXPECT_EQ(host_->Boxes().size(), 1u) << "only the export's confirmation";
}

TEST_F(CalvFile, AnImportInsideASuppressedStepRecordsNoStepOfItsOwn) {
  SetPolynomial(g_PrimaryCalibration, 0.5, 1.25);
  ASSERT_TRUE(ExportCalibrationToCalv(Path("cal.CALv")));
  ResetStores();
  // Inside a step whose undo is suppressed (put back as the test found it).
  struct Suppressed {
    // The destructor restores the flag even when a failing ASSERT leaves the test early.
    int kept = g_Busy;
    Suppressed() { g_Busy = 1; }
    ~Suppressed() { g_Busy = kept; }
  } suppressed;
  UpcallLog log;
  ASSERT_TRUE(ImportCalibrationFromCalv(Path("cal.CALv")));
  // The streamed message is evaluated only when the expectation fails, so front() is never called
  // on an empty list.
  EXPECT_TRUE(log.Calls().empty()) << log.Calls().front();
  EXPECT_EQ(g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm], 1.25);
}

TEST_F(CalvFile, BoundaryTableTravelsAsChannelCentres) {
  g_PrimaryChannelCount = 1024;
  EnergyCalibration& c = g_PrimaryCalibration;
  SetPolynomial(c, 0.0, 1.0);
  // 1024 channels have 1025 edges, yet the file must hold one energy per channel, hence 1024
  // entries and a cleared boundary flag after the import.
  c.table.count = 1025;
  c.table.boundary = 1;
  // The quadratic part makes the channels unequally wide, so the energies do not lie on a straight
  // line.
  for (int k = 0; k < 1025; ++k) c.table[k] = static_cast<float>(0.5 * k + 1e-4 * k * k);
  std::vector<double> before;
  for (int k = 0; k < 1024; ++k) before.push_back(ChannelToEnergy(k));

  ASSERT_TRUE(ExportCalibrationToCalv(Path("edges.CALv")));
  EXPECT_NE(Read("edges.CALv").find("Exact Energies         :  1024\r\n"), std::string::npos);
  ResetStores();
  // The reset set the channel count to 0, and a table is only accepted when its length matches the
  // count.
  g_PrimaryChannelCount = 1024;
  ASSERT_TRUE(ImportCalibrationFromCalv(Path("edges.CALv")));
  EXPECT_EQ(c.table.count, 1024);
  EXPECT_EQ(c.table.boundary, 0);
  // The tolerance grows with the energy: about 0.001 near zero and about 0.6 near 616, the top of
  // this table.
  for (int k = 0; k < 1024; ++k) EXPECT_NEAR(ChannelToEnergy(k), before[k], 1e-3 * (1.0 + before[k])) << k;
}

TEST_F(CalvFile, TableGoesIntoEveryTargetThatHasItsLength) {
  g_PrimaryChannelCount = 4;
  g_SecondChannelCount = 4;
  // Target 3 addresses both spectra, and target 2 further down only the second.
  g_CalibrationTarget = 3;
  Write("t.CALv", CalvWith([] {
          std::vector<std::string> lines = TableLines(4, 4);
          lines.push_back("#END");
          return lines;
        }()));
  ASSERT_TRUE(ImportCalibrationFromCalv(Path("t.CALv")));
  for (const EnergyCalibration* c : {&g_PrimaryCalibration, &g_SecondCalibration}) {
    ASSERT_EQ(c->table.count, 4);
    EXPECT_EQ(c->table[3], 9.5f);
    EXPECT_EQ(c->coeffs[EnergyCalibration::kGainTerm], 2.0);
  }

  // The second spectrum's own channel count decides for it.
  ResetStores();
  // The four-entry table does not fit 1024 primary channels, but that must not stop an import
  // aimed at the second spectrum alone.
  g_PrimaryChannelCount = 1024;
  g_SecondChannelCount = 4;
  g_CalibrationTarget = 2;
  const EnergyCalibration primary = g_PrimaryCalibration;
  ASSERT_TRUE(ImportCalibrationFromCalv(Path("t.CALv")));
  EXPECT_EQ(g_SecondCalibration.table.count, 4);
  EXPECT_TRUE(SameCalibration(g_PrimaryCalibration, primary));
}

TEST_F(CalvFile, RefusedFilesInstallNothing) {
  struct Case {
    const char* what;
    std::string text;
    std::string message;
  };
  std::vector<std::string> pairsThenEnd = PairLines(3);
  pairsThenEnd.push_back("#END");
  std::vector<std::string> pairsAndTable = PairLines(2);
  for (const std::string& line : TableLines(4, 4)) pairsAndTable.push_back(line);
  std::string tooManyEnergies = CalvWith(TableLines(1100, 1100));
  // Each text breaks one rule. The cut of 16 characters removes the last pair line, 12 with its CR
  // LF, and 4 more, so the text ends in "110.0  1" with the third pair gone. The value 1e60 is a
  // valid double but exceeds the float range of a table entry.
  const Case cases[] = {
      {"first line starts with a blank", " " + CalvWith({"#END"}),
       "This is not a Vantorel calibration file! (*.CALv)"},
      {"version 3.90", "#Vantorel CALv File Ver:  3.90\r\n" + CalvWith({"#END"}).substr(32),
       "Sorry, this calibration file version is not supported."},
      {"99 pairs", CalvWith(PairLines(99)), "Maximum number of 98 Deviation Pairs exceeded!"},
      {"pairs and table", CalvWith(pairsAndTable),
       "Devation Pairs and Exact Energies \nmay not be used together"},
      {"table of the wrong length", CalvWith(TableLines(5, 5)),
       "Mismatch with Exact Energies and current number"},
      {"table above 1050", tooManyEnergies, "Maximum number of 1024 Exact Energies exceeded!"},
      {"truncated inside the pairs", CalvWith(PairLines(3)).substr(0, CalvWith(PairLines(3)).size() - 16),
       "This calibration file is incomplete or damaged!"},
      {"truncated after the coefficients", CalvWith({}), "This calibration file is incomplete or damaged!"},
      {"truncated inside the table", CalvWith(TableLines(4, 2)),
       "This calibration file is incomplete or damaged!"},
      {"coefficient line missing",
       Join({"#Vantorel CALv File Ver:  4.00", "Offset (keV)           :  1.0", "#END"}),
       "This calibration file is incomplete or damaged!"},
      {"pair line without a deviation", CalvWith({"Deviation Pairs        :  1", "500.0", "#END"}),
       "This calibration file is incomplete or damaged!"},
      {"table line without a number",
       CalvWith({"Exact Energies         :  4", "1", "2", "three", "4", "#END"}),
       "This calibration file is incomplete or damaged!"},
      {"coefficient not a number",
       Join({"#Vantorel CALv File Ver:  4.00", "Offset (keV)           :  nan", "Gain (keV / Chan)      :  1",
             "2nd Order Coef         :  0", "3rd Order Coef         :  0", "4th Order Coef         :  0",
             "#END"}),
       "This calibration file holds a number that cannot be used!"},
      {"table entry beyond a float", CalvWith({"Exact Energies         :  4", "1", "2", "1e60", "4", "#END"}),
       "This calibration file holds a number that cannot be used!"},
      {"pairs not rising", CalvWith({"Deviation Pairs        :  2", "700.0 1.0", "600.0 1.0", "#END"}),
       "Deviation Pair energies must rise"},
      {"pair beyond the end entries", CalvWith({"Deviation Pairs        :  1", "200000.0 1.0", "#END"}),
       "Deviation Pair energies must rise"},
  };
  // Four channels on both spectra let the four-entry tables pass the length check, so those cases
  // fail for the reason they name.
  g_PrimaryChannelCount = 4;
  g_CalibrationTarget = 3;
  g_SecondChannelCount = 4;
  const EnergyCalibration primary = g_PrimaryCalibration;
  const EnergyCalibration second = g_SecondCalibration;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // With four channels this table would also have the wrong length; matching counts leave the
    // size limit as the only reason to refuse it.
    if (std::string(c.what) == "table above 1050") g_PrimaryChannelCount = g_SecondChannelCount = 1100;
    Write("bad.CALv", c.text);
    host_->ClearRecords();
    UpcallLog log;
    EXPECT_FALSE(ImportCalibrationFromCalv(Path("bad.CALv")));
    ASSERT_EQ(host_->Boxes().size(), 1u);
    // Only the beginning is compared, so a message may go on with further details.
    EXPECT_TRUE(host_->Boxes()[0].text.starts_with(c.message)) << host_->Boxes()[0].text;
    EXPECT_EQ(host_->Boxes()[0].caption, kImportCaption);
    EXPECT_EQ(host_->Boxes()[0].style, platform::MB_OK | platform::MB_ICONWARNING);
    EXPECT_TRUE(log.Calls().empty());
    EXPECT_TRUE(SameCalibration(g_PrimaryCalibration, primary));
    EXPECT_TRUE(SameCalibration(g_SecondCalibration, second));
    g_PrimaryChannelCount = g_SecondChannelCount = 4;
  }
}

TEST_F(CalvFile, NinetyEightPairsAndAnUnreadableFile) {
  std::vector<std::string> lines = PairLines(98);
  lines.push_back("#END");
  Write("98.CALv", CalvWith(lines));
  ASSERT_TRUE(ImportCalibrationFromCalv(Path("98.CALv")));
  // 98 real pairs plus two end entries make 100. The low end entry shifts the real ones up by one,
  // so index 98 holds the last pair, 100 + 10 * 97 = 1070.
  EXPECT_EQ(g_PrimaryCalibration.pairs.count, 100);
  EXPECT_EQ(g_PrimaryCalibration.pairs.energies[98], 1070.0);

  EXPECT_FALSE(ImportCalibrationFromCalv(Path("missing.CALv")));
  // The successful import above showed no box, so the only one belongs to the missing file.
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "Could Not Open File");
  EXPECT_EQ(host_->Boxes()[0].text, "No such file or directory\nFile:  " + Path("missing.CALv"));
}

}  // namespace
