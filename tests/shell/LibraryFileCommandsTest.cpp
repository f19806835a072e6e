// "Save as Spectrum VantorelLib File" and the library file it writes, read back as the second
// spectrum and opened as a spectrum file.
#include "shell/LibraryFileCommands.h"
#include "load/LoadUpcalls.h"
#include "calibration/CalibrationUpcalls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "calibration/CalibrationEntry.h"
#include "calibration/CalibrationPage.h"
#include "calibration/CalibrationPageView.h"
#include "calibration/CalibrationStore.h"
#include "load/SpectrumDefaults.h"
#include "platform/Files.h"
#include "second/LibrarySpectrumFile.h"
#include "second/SecondTestSupport.h"
#include "shell/CalibrationPageCommands.h"
#include "writers/LibraryFileWriter.h"
#include "writers/WritersUpcalls.h"

namespace {

// The defaults give a plain spectrum of 1024 channels with a quadratic calibration. Tests name
// just the fields they change, and designated initializers must follow the order of declaration,
// so moving a field breaks the cases below. The default neutronTime of 0 still means neutrons are
// present.
struct Shown {
  int channels = 1024;
  bool quartic = false;
  bool pairs = false;
  bool table = false;
  double neutronTime = 0.0;  // neutrons when not negative
  bool labels = false;
};

// The save command asks for a path and a description. This fixture answers both without a dialog:
// the path comes from the host's queue, the description from typed_ and accept_.
class LibrarySave : public SecondFixture {
 protected:
  void SetUp() override {
    SecondFixture::SetUp();
    LoadUpcallTable().loadLibrarySpectrum = &RunLoadLibrarySpectrum;
    WritersUpcallTable().askLibraryDescription = [this](std::string& text) {
      // The suggestion has to be kept before the next line overwrites it, since text carries both
      // the offer and the answer.
      offered_ = text;
      text = typed_;
      return accept_;
    };
  }

  // The displayed spectrum, as the save takes it from the stores.
  static void Show(const Shown& s) {
    g_DisplaySlot = 1;
    std::snprintf(g_RecordDescriptions[1], kRecordDescriptionSize, "%s", "first line\r\nsecond line");
    g_RecordLiveTimes[1] = 299.5;
    g_RecordRealTimes[1] = 300.25;
    g_PrimaryChannelCount = s.channels;
    g_LoadedCounts.Set(s.channels - 1, 0.0);
    for (int c = 0; c < s.channels; ++c) {
      // Each value is a multiple of 0.25, which a double holds exactly, so the test can ask for
      // equality after the trip through the file. Channel 5 gives 1.25 + 1000 = 1001.25 and
      // channel 16 gives 4.
      const double value = (c % 17) * 0.25 + (c % 5 == 0 ? 1000 : 0);
      // g_PrimaryCounts starts at index 1 and g_LoadedCounts at 0, so channel 0 goes to [1] in the
      // one and [0] in the other.
      g_PrimaryCounts[c + 1] = value;
      g_LoadedCounts.Set(c, value);
    }
    EnergyCalibration& cal = g_PrimaryCalibration;
    // Starts from an empty calibration, because the cases run in one test and the pairs and table
    // of an earlier case would otherwise stay for the next.
    cal = EnergyCalibration{};
    cal.coeffs[EnergyCalibration::kOffsetTerm] = 1.25;
    cal.coeffs[EnergyCalibration::kGainTerm] = 0.75;
    cal.coeffs[EnergyCalibration::kQuadraticTerm] = 2.5e-7;
    cal.coeffs[EnergyCalibration::kCubicTerm] = s.quartic ? 1.5e-10 : 0.0;
    cal.coeffs[EnergyCalibration::kQuarticTerm] = s.quartic ? -2.5e-14 : 0.0;
    cal.form = s.quartic ? kQuarticForm : kQuadraticForm;
    if (s.pairs) {
      // Two end entries around the real pairs.
      const double energies[] = {-10000, 100, 662, 1460, 100000};
      // Each end entry repeats the deviation of its neighbour: 1.5 at -10000 as at 100, and 0.25
      // at 100000 as at 1460.
      const double deviations[] = {1.5, 1.5, -2, 0.25, 0.25};
      std::copy(std::begin(energies), std::end(energies), cal.pairs.energies);
      std::copy(std::begin(deviations), std::end(deviations), cal.pairs.deviations);
      cal.pairs.count = 5;
      cal.pairs.on = 1;
    }
    if (s.table) {
      cal.table.count = s.channels;
      cal.table.boundary = 1;
      // Entry k is 0.5 + 3k. Even the last of 16384, 49149.5, is exact in a float, so it can be
      // compared for equality.
      for (int k = 0; k < s.channels; ++k) cal.table[k] = 0.5f + 3.0f * static_cast<float>(k);
    }
    // Zero counts as present. The 42 counts are set in either case, so with a negative time this
    // flag is what says that there are none.
    g_NeutronDataPresent = s.neutronTime >= 0.0 ? 1 : 0;
    g_FileNeutronCounts = 42;
    g_FileNeutronTime = s.neutronTime;
    // The labels below are filled in either way; the count and the shown flag decide whether the
    // spectrum has them.
    g_PeakLabelCount = s.labels ? 2 : 0;
    g_PeakLabels[0] = {100.5, "Cs-137"};
    g_PeakLabels[1] = {200, "K-40"};
    g_PeakLabelsShown = s.labels ? 1 : 0;
  }

  // Saves through the command as `path` with the description typed.
  void Save(const std::string& path, const std::string& typed = "reference") {
    // The path must be queued before the command runs, because the command asks the host for it.
    host_->QueueSaveFile(path);
    typed_ = typed;
    OnSaveAsLibrarySpectrum();
  }

  std::string offered_;
  std::string typed_;
  bool accept_ = true;
};

// Parses each saved file directly, without loading it, and compares the result with the globals
// that Show filled. The last case combines the long quartic spectrum, pairs and table with absent
// neutrons.
TEST_F(LibrarySave, EverySavedSpectrumReadsBackAsItWasShown) {
  const Shown cases[] = {{},
                         {.channels = 16384, .quartic = true},
                         {.pairs = true, .table = true},
                         {.neutronTime = 30.0, .labels = true},
                         {.channels = 16384, .quartic = true, .pairs = true, .table = true, .neutronTime = -1.0}};
  int n = 0;
  for (const Shown& s : cases) {
    SCOPED_TRACE(++n);
    Show(s);
    // A separate name for each case keeps a failed save from passing on the file of the case
    // before.
    const std::string path = files_ / ("saved" + std::to_string(n) + ".spe");
    Save(path);
    LibrarySpectrumData d;
    int error = 0;
    ASSERT_EQ(ParseLibrarySpectrumFile(path, d, error), LibraryParse::Read);
    // The description typed was just "reference", so the mark that makes this true was added by
    // the save.
    EXPECT_TRUE(d.libraryFile);
    ASSERT_EQ(d.channelCount, s.channels);
    for (int c = 0; c < s.channels; ++c) ASSERT_EQ(d.counts[static_cast<size_t>(c)], g_PrimaryCounts[c + 1]) << c;
    EXPECT_EQ(d.liveTime, 299.5);
    EXPECT_EQ(d.realTime, 300.25);
    const double* k = g_PrimaryCalibration.coeffs;
    // Picks the terms by name in rising power, the order in which the parser returns them.
    const double expected[] = {k[EnergyCalibration::kOffsetTerm], k[EnergyCalibration::kGainTerm],
                               k[EnergyCalibration::kQuadraticTerm], k[EnergyCalibration::kCubicTerm],
                               k[EnergyCalibration::kQuarticTerm]};
    for (int t = 0; t < 5; ++t) EXPECT_DOUBLE_EQ(d.coeffs[static_cast<size_t>(t)], expected[t]) << t;
    EXPECT_EQ(d.pairsOn, s.pairs);
    if (s.pairs) {
      ASSERT_EQ(d.pairs.size(), 3u);
      // The end entries are not saved, so pair p of the file is entry p + 1 of the calibration:
      // pair 0 is 100 with 1.5.
      for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(d.pairs[static_cast<size_t>(p)][0], g_PrimaryCalibration.pairs.energies[p + 1]);
        EXPECT_EQ(d.pairs[static_cast<size_t>(p)][1], g_PrimaryCalibration.pairs.deviations[p + 1]);
      }
    }
    ASSERT_EQ(d.energies.size(), s.table ? static_cast<size_t>(s.channels) : 0u);
    if (s.table) {
      EXPECT_TRUE(d.boundaryEnergies);
      EXPECT_EQ(d.energies.back(), g_PrimaryCalibration.table[s.channels - 1]);
    }
    // A time of 0 still brings back the 42 counts; -1 is the parser's value for no neutron data.
    EXPECT_EQ(d.neutronCounts, s.neutronTime >= 0.0 ? 42.0 : -1.0);
    EXPECT_EQ(d.neutronTime, s.neutronTime > 0.02 ? s.neutronTime : 0.0);
    std::map<double, std::string> labels;
    // Keyed by position, so the order of the labels in the file does not matter.
    for (const SecondPeakLabel& label : d.labels) labels[label.position] = label.text;
    const std::map<double, std::string> shownLabels{{100.5, "Cs-137"}, {200, "K-40"}};
    using Labels = std::map<double, std::string>;
    EXPECT_EQ(labels, s.labels ? shownLabels : Labels());
  }
}

TEST_F(LibrarySave, TheSavedFileComparesAsALibraryFileAndOpensAsOne) {
  // A description of two lines (the record's default) still leaves one marker line.
  Show({.pairs = true, .table = true, .neutronTime = 30.0, .labels = true});
  accept_ = true;
  const std::string path = files_ / "two lines.spe";
  host_->QueueSaveFile(path);
  typed_ = "first line\r\nsecond line";
  OnSaveAsLibrarySpectrum();
  EXPECT_EQ(offered_, "first line\r\nsecond line");

  Load(FlatSpe("primary.spe", 10, 100));
  ASSERT_EQ(g_SpectrumLoaded, 1);
  // LoadLibrarySpectrum takes no arguments; path and mode have to be in these globals before the
  // call.
  g_LoadRequestPath = path;
  g_LoadMode = 1;
  LoadLibrarySpectrum();
  ASSERT_EQ(g_SecondLoaded, 1);
  EXPECT_EQ(g_SecondIsLibraryFile, 1);
  EXPECT_EQ(g_SecondChannelCount, 1024);
  EXPECT_EQ(g_SecondCalibration.table.count, 1024);
  EXPECT_EQ(g_SecondCalibration.table.boundary, 1);
  // The file held entries 0 to 1023. Index 1024 lies one past them and continues the step of 3:
  // 3069.5 + 3 = 3072.5.
  EXPECT_FLOAT_EQ(g_SecondCalibration.table[1024], 0.5f + 3.0f * 1024.0f);
  // The three real pairs come back between the calibration's two end entries.
  EXPECT_EQ(g_SecondFileCalibration.pairs.count, 5);
  // Index 0 is the lower end entry, so the third real pair is at 3.
  EXPECT_EQ(g_SecondFileCalibration.pairs.energies[3], 1460.0);
  EXPECT_EQ(g_SecondNeutronTime, 30.0);
  EXPECT_EQ(g_SecondPeakLabelCount, 2);

  // File > Open reads it through the SPE reader, marked as a library file.
  Load(path);
  EXPECT_EQ(g_LibraryFileLoaded, 1);
  EXPECT_EQ(g_PrimaryChannelCount, 1024);
}

TEST_F(LibrarySave, TheReadShowsTheTargetsCalibrationAndTheLoadThePagesValues) {
  Show({});  // offset 1.25, gain 0.75
  const std::string path = files_ / "ref.spe";
  Save(path);
  // A copy, not a reference: the install below changes the table, and the last line puts these
  // entries back.
  const CalibrationUpcalls previousActions = CalibrationUpcallTable();
  InstallCalibrationPageCommands();
  Load(FlatSpe("primary.spe", 10, 100));  // gain 3
  ASSERT_EQ(g_SpectrumLoaded, 1);

  // While the second spectrum is the calibration target, the main window's boxes show what the
  // read brought.
  g_CalibrationTarget = 2;
  ASSERT_EQ(ReadLibrarySpectrumFile(path, "ref.spe"), 1);
  EXPECT_EQ(Text(kMainOffsetBoxId), MainOffsetText(1.25, true));
  EXPECT_EQ(Text(kMainGainBoxId), MainGainText(0.75, true));

  // The load chooses "Primary" and shows the page's values, also when "Primary" was chosen already.
  g_CalibrationTarget = 1;
  // Blanked first, so that text found after the load must have been written by it.
  for (int id : calib_page::kEdits) PageView().SetControlText(id, "");
  PageView().SetControlText(calib_page::kThresholdEdit, "");
  g_CalibrationPage.thresholdText = "3.5";
  g_LoadRequestPath = path;
  g_LoadMode = 1;
  LoadLibrarySpectrum();
  ASSERT_EQ(g_SecondLoaded, 1);
  EXPECT_EQ(g_CalibrationTarget, 1);
  // The gain box shows 3, the primary's, and not the 0.75 of the library file just loaded.
  EXPECT_EQ(PageView().ControlText(calib_page::kEdits[1]), FormatCoefficientBox(1, 3.0));
  EXPECT_EQ(PageView().ControlText(calib_page::kThresholdEdit), "3.5");
  EXPECT_EQ(Text(kMainGainBoxId), MainGainText(3.0, false));
  CalibrationUpcallTable() = previousActions;
}

// Three saves in a row: one cancelled at the description, one that succeeds and one whose folder
// does not exist.
TEST_F(LibrarySave, CancelFolderMessageAndFailure) {
  Show({});
  g_LibraryFolder = "/start/here";
  ASSERT_TRUE(platform::CreateFolder(files_ / "VantorelLib (2.7)"));
  ASSERT_TRUE(platform::CreateFolder(files_ / "VantorelLib (2.7)/nai"));
  const std::string path = files_ / "VantorelLib (2.7)/nai/ref.SPE";

  accept_ = false;  // "CANCEL": nothing written, the folder stays
  Save(path);
  EXPECT_FALSE(platform::FileExists(path));
  EXPECT_EQ(g_LibraryFolder, "/start/here");
  EXPECT_EQ(host_->LastSaveRequest().initialFolder, "/start/here");
  EXPECT_EQ(host_->LastSaveRequest().title, "Save As Vantorel Library File");
  EXPECT_EQ(host_->LastSaveRequest().defaultExtension, "SPE");

  accept_ = true;
  // The typed text already begins with the marker, and the save must not add a second one.
  Save(path, "Vantorel Library File: Cs-137 at 1 m");
  ASSERT_TRUE(platform::FileExists(path));
  std::string bytes;
  platform::ReadWholeFile(path, bytes);
  // 47 characters are the 9 of "$SPEC_ID:", the line break's 2 and the description's 36.
  EXPECT_EQ(bytes.substr(0, 47), "$SPEC_ID:\r\nVantorel Library File: Cs-137 at 1 m");
  // The file lies in "nai", but the folder remembered is the library folder above it.
  EXPECT_EQ(g_LibraryFolder, files_ / "VantorelLib (2.7)");
  EXPECT_TRUE(Posted("INFO> Data saved to: ref.SPE (Library File)"));

  // Empties the host's record so that the single box expected below can come from the failing save
  // alone.
  host_->ClearRecords();
  Save(files_ / "no such folder/ref.spe");
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "Could Not Open File");
}

}  // namespace
