/*
 * Drives SaveSpectrumAs as a menu command would and checks what the analyst sees and what lands on
 * disk. The fixture displays a 64-channel spectrum and answers for the analyst: a test queues a
 * path for the save dialog and replies for question boxes, while answer_ settles the
 * replace-or-append prompt. These must be in place before the save that uses them. A save passes
 * the refusals for no spectrum and channel mode, then the dialog, then questions about an existing
 * file and the calibration, and ends in a writer. Outcomes are read from boxes, posted lines,
 * status text and files.
 */
#include "writers/SaveDispatcher.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/AppUpcalls.h"
#include "app/MainWindowControls.h"
#include "app/PromptDialogs.h"
#include "calibration/CalibrationStore.h"
#include "load/SpectrumDefaults.h"
#include "platform/FinalName.h"
#include "platform/ScratchFolder.h"
#include "plot/PlotFixture.h"
#include "stores/CalibrationStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"
#include "stores/ReadResultStores.h"
#include "stores/Stores.h"
#include "stores/WriterStores.h"
#include "support/NoWaitGuard.h"
#include "writers/PcfWriter.h"
#include "writers/WriterTestSupport.h"
#include "writers/WritersUpcalls.h"

namespace {

// Reduces the request to its filter texts in their order, so that a whole list is compared at once
// and a mismatch prints all of it.
std::vector<std::string> Descriptions(const platform::FileDialogRequest& r) {
  std::vector<std::string> out;
  for (const auto& f : r.filters) out.push_back(f.description);
  return out;
}

TEST(SaveDialogs, EachListStartsWithItsOwnLayoutAndEndsWithAllFiles) {
  struct Case {
    int code;
    const char* title;
    const char* extension;
    std::vector<std::string> filters;
  };
  // The layout of the command comes first because the dialog opens on its own format. The lists
  // are not the same otherwise: the CSV one offers no text format, the other two offer no CSV, and
  // the N42 one has DAT as its default extension.
  const Case cases[] = {
      {kSaveChn, "Save as CHN Format", "CHN",
       {"CHN Format (*.CHN)", "IAEA Format (*.SPE)", "TALMIR Format (*.PCF)", "N42.42 Format (*.N42)",
        "identiFINDER Format (*.spc)", "Text Format (*.TXT)", "All Files (*.*)"}},
      {kSaveN42, "Save as N42.42 Format", "DAT",
       {"N42.42 v2012 Format (*.N42)", "CHN Format (*.CHN)", "IAEA Format (*.SPE)", "TALMIR Format (*.PCF)",
        "identiFINDER Format (*.spc)", "Text Format (*.TXT)", "All Files (*.*)"}},
      {kSaveCsv, "Save as CSV Format", "CSV",
       {"CSV Format (*.CSV)", "CHN Format (*.CHN)", "IAEA Format (*.SPE)", "TALMIR Format (*.PCF)",
        "N42.42 Format (*.N42)", "identiFINDER Format (*.spc)", "All Files (*.*)"}},
  };
  for (const Case& c : cases) {
    const platform::FileDialogRequest r = SaveDialogRequest(c.code);
    EXPECT_EQ(r.title, c.title);
    EXPECT_EQ(r.defaultExtension, c.extension);
    // The dialog must not ask about an existing file, since the dispatcher does so itself and
    // offers to append where the layout allows it. With both, the analyst would be asked twice.
    EXPECT_FALSE(r.overwritePrompt);
    EXPECT_EQ(Descriptions(r), c.filters) << c.title;
  }
}

TEST(SaveDialogs, TheTypedExtensionPicksTheLayout) {
  struct Case {
    const char* path;
    int code;
    int expected;
  };
  // The extension beats the command and its case does not matter: x.spe under the CHN command is
  // saved as SPE. DAT under the N42 command stays N42, a name without an extension keeps the
  // command's layout, and the dot in the folder name /d.chn/ does not count as one.
  for (const Case& c : {Case{"/d/x.spe", kSaveChn, kSaveSpe}, Case{"/d/x.N42", kSaveText, kSaveN42},
                        Case{"/d/x.DAT", kSaveN42, kSaveN42}, Case{"/d/x", kSavePcf, kSavePcf},
                        Case{"/d.chn/x", kSaveCsv, kSaveCsv}, Case{"/d/x.Csv", kSaveChn, kSaveCsv}}) {
    EXPECT_EQ(SaveFormatForPath(c.path, c.code), c.expected) << c.path;
  }
}

// Fixture with a spectrum ready to save: 64 channels of 10 counts at 2 keV per channel, with
// times, a date and a file name. Tests change single stores from there. The scratch folder is also
// the save folder, so what a test writes goes there.
class SaveDispatch : public PlotFixture {
 protected:
  void SetUp() override {
    PlotFixture::SetUp();
    InitPlot();
    g_SpectrumLoaded = 1;
    // Any save would stop at the channel-mode warning with 0 here, which the tests of that warning
    // set themselves.
    g_StoredCalibrationChoice = 1;
    g_DisplaySlot = 1;
    g_RecordLiveTimes[1] = 90.0;
    g_RecordRealTimes[1] = 100.0;
    controls_->SetControlText(kDateBoxId, "26-Apr-2017");
    controls_->SetControlText(kTimeBoxId, "11:05:11");
    std::snprintf(g_DisplayedFileName, sizeof g_DisplayedFileName, "%s", "shown.v2.spe");
    g_SaveFolder = folder_.Path() + "/";
    Display(std::vector<double>(64, 10.0), 0.0, 2.0);
    // The analyst keeps the PCF title offered.
    WritersUpcallTable().askPcfTitle = [] { return true; };
    // Plays the replace-or-append prompt. The choice travels in g_SpecialMessageAnswer, not in the
    // returned button: 0 cancels, 1 replaces and 2 appends. The title is kept in asked_ so that a
    // test can tell which prompt came up.
    AppUpcallTable().runPromptDialog = [this](PromptDialog) {
      asked_.push_back(g_SpecialMessageTitle);
      g_SpecialMessageAnswer = answer_;
      return platform::IDOK;
    };
  }
  // Replaces the counts and the polynomial of the displayed spectrum. Counts are stored from index
  // 1, hence the + 1. Tests that need a table or deviation pairs set them after this call.
  static void Display(const std::vector<double>& counts, double offset, double gain) {
    g_PrimaryChannelCount = static_cast<int>(counts.size());
    std::copy(counts.begin(), counts.end(), g_PrimaryCounts + 1);
    g_PrimaryCalibration.SetPolynomial({offset, gain, 0.0, 0.0, 0.0});
  }
  // Looks for a whole line among those the host has collected so far, not just those of the latest
  // save. A test that must tell saves apart remembers the number of lines before it.
  bool Posted(const std::string& line) {
    const auto& lines = host_->Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  platform::testing::ScratchFolder folder_;
  std::vector<std::string> asked_;
  int answer_ = 0;
};

TEST_F(SaveDispatch, RefusesWithNothingLoadedAndStopsAtNoInChannelMode) {
  g_SpectrumLoaded = 0;
  SaveSpectrumAs(kSaveChn);
  // One box and no more: with nothing loaded the save ends before it gets to the calibration
  // question or the dialog.
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes().back().text, "Sorry!   No spectrum loaded.");
  EXPECT_EQ(host_->Boxes().back().caption, "File Save Error");

  g_SpectrumLoaded = 1;
  g_StoredCalibrationChoice = 0;
  // The warning quotes the gain of the displayed calibration, here the fixture's 2 keV per
  // channel. No path is queued, as the save has to end at this No.
  host_->QueueAnswer(platform::IDNO, "Calibration set to channel mode:  Gain = 2.00 keV/Chan");
  SaveSpectrumAs(kSaveSpe);
  EXPECT_EQ(host_->Boxes().back().caption, "Calibration Warning");
  EXPECT_TRUE(Posted("INFO> Save canceled."));
}

TEST_F(SaveDispatch, ProposesTheDisplayedNameAndKeepsTheFolder) {
  // An empty path means the dialog was cancelled; the request it was opened with can still be
  // examined.
  host_->QueueSaveFile("");
  SaveSpectrumAs(kSaveText);
  // The proposed name ends at the first dot, not the last: shown.v2.spe gives "shown", so that the
  // new extension does not follow an old one.
  EXPECT_EQ(host_->LastSaveRequest().initialName, "shown");
  EXPECT_EQ(host_->LastSaveRequest().initialFolder, folder_.Path() + "/");

  const std::string path = folder_ / "sub.txt";
  host_->QueueSaveFile(path);
  SaveSpectrumAs(kSaveText);
  EXPECT_TRUE(Posted("INFO> Data saved to: sub.txt"));
  EXPECT_FALSE(FileBytes(path).empty());
}

TEST_F(SaveDispatch, ExistingFilesAskBeforeTheyAreReplacedOrAppended) {
  const std::string spe = folder_ / "old.spe";
  const std::string chn = folder_ / "old.chn";
  ASSERT_TRUE(platform::WriteWholeFile(spe, "keep me"));
  ASSERT_TRUE(platform::WriteWholeFile(chn, "keep me too"));

  // Cancel at the replace-or-append question, and No at the replace question.
  answer_ = 0;
  host_->QueueSaveFile(spe);
  SaveSpectrumAs(kSaveSpe);
  // SPE files can be appended to, so the three-way prompt is used. The CHN file below cannot, and
  // gets a plain yes-or-no box instead.
  EXPECT_EQ(asked_, std::vector<std::string>{" Save File Warning "});
  host_->QueueSaveFile(chn);
  host_->QueueAnswer(platform::IDNO, "old.chn already exists.\nDo you want to replace it?");
  SaveSpectrumAs(kSaveChn);
  EXPECT_EQ(host_->Boxes().back().caption, "Warning");
  EXPECT_EQ(FileBytes(spe), "keep me");
  EXPECT_EQ(FileBytes(chn), "keep me too");
  // Status text and posted line are both checked because a cancelled save reports in two places,
  // each with its own wording.
  EXPECT_EQ(g_StatusText, "  Save Aborted");
  EXPECT_TRUE(Posted("INFO> Nothing saved."));

  // Append, through the CHN command: the typed extension makes it an SPE record after the old text.
  answer_ = 2;
  host_->QueueSaveFile(spe);
  SaveSpectrumAs(kSaveChn);
  const std::string appended = FileBytes(spe);
  // rfind with position 0 finds a match at the very start alone, so this proves that the old text
  // still leads the file and the new record follows it.
  EXPECT_EQ(appended.rfind("keep me", 0), 0u);
  EXPECT_NE(appended.find("$DATA:"), std::string::npos);
  EXPECT_TRUE(Posted("INFO> Data added to: old.spe"));
  EXPECT_EQ(g_StatusText, " Spectrum appended to: old.spe");
}

TEST_F(SaveDispatch, ChnSavesAskAboutCalibrationsTheLayoutCannotCarry) {
  const std::string path = folder_ / "out.chn";
  // A quartic term: the truncation question; Cancel writes nothing.
  g_PrimaryCalibration.SetPolynomial({0.0, 2.0, 0.0, 1e-9, 0.0});
  host_->QueueSaveFile(path);
  host_->QueueAnswer(platform::IDCANCEL, "higher order calibration coefficients will be truncated");
  SaveSpectrumAs(kSaveChn);
  // A refused question must come before the file is opened; otherwise an empty or partial file
  // would be left here.
  EXPECT_FALSE(platform::FileExists(path));

  // Deviation pairs: the re-binning question instead; OK re-bins onto offset 0 and a gain that ends
  // the last channel where the shown one ends, E(n - 0.5) / (n - 0.5).
  g_PrimaryCalibration.SetPolynomial({2.0, 2.0, 0.0, 0.0, 0.0});
  g_PrimaryCalibration.pairs.on = 1;
  g_PrimaryCalibration.pairs.count = 2;
  // The two pairs span the whole scale and are given no deviation, so the energies stay at 2 + 2x.
  // The upper end of the last channel is then E(63.5) = 2 + 127 = 129 keV, from which the expected
  // gain follows.
  g_PrimaryCalibration.pairs.energies[0] = -1e6;
  g_PrimaryCalibration.pairs.energies[1] = 1e6;
  host_->QueueSaveFile(path);
  host_->QueueAnswer(platform::IDOK, "The data will be linearized and rebinned.");
  SaveSpectrumAs(kSaveChn);
  EXPECT_EQ(host_->Boxes().back().caption, "WARNING");
  EXPECT_EQ(g_ReadChannelCount, 64);
  // The read result holds the calibration in descending order at its end: index 4 is the offset
  // and index 3 the gain.
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[4], 0.0);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 129.0 / 63.5);
  // A CHN file is a 32-byte header, 4 bytes per channel and a 512-byte trailer: 32 + 256 + 512 =
  // 800 bytes.
  EXPECT_EQ(FileBytes(path).size(), 32u + 64 * 4 + 512);
}

TEST_F(SaveDispatch, AFullSizeSpectrumWithATableIsRebinnedInItsOwnBuffers) {
  // 32,768 channels with an energy table, saved as CHN: the re-binning needs twice the channels
  // and more, which the read result's array does not hold.
  constexpr int kChannels = 32768;
  Display(std::vector<double>(kChannels, 3.0), 0.0, 1.0);
  g_PrimaryCalibration.table.count = kChannels;
  for (int k = 0; k < kChannels; ++k) g_PrimaryCalibration.table[k] = 0.25f * static_cast<float>(k);
  const std::string path = folder_ / "big.chn";
  host_->QueueSaveFile(path);
  host_->QueueAnswer(platform::IDOK, "linearized and rebinned");
  SaveSpectrumAs(kSaveChn);
  // The rebin keeps the channel count, so the file has 32 + 131072 + 512 = 131616 bytes. A shorter
  // file would mean that channels were lost on the way.
  EXPECT_EQ(g_ReadChannelCount, kChannels);
  EXPECT_EQ(FileBytes(path).size(), 32u + kChannels * 4 + 512);
}

// The rebin cannot place counts beyond a channel whose energies fall or are not numbers: the save
// is refused with that reason before its question, and no file is written (the file once held
// every channel from there on empty, under a line that said only "rebinned").
TEST_F(SaveDispatch, AFallingOrBrokenCalibrationIsRefusedWithItsReason) {
  for (bool falling : {true, false}) {
    Display(std::vector<double>(64, 10.0), 0.0, 2.0);
    if (falling) {
      // The entries run from 64 down to 1, so no channel has an upper edge above its lower one.
      g_PrimaryCalibration.table.count = 64;
      for (int k = 0; k < 64; ++k) g_PrimaryCalibration.table[k] = static_cast<float>(64 - k);
    } else {
      g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm] = std::nan("");
      // Pairs are switched on so that the save needs a rebin although there is no table; with a
      // count of 0 the list adds nothing, and the gain is what stops it.
      g_PrimaryCalibration.pairs.on = 1;
      g_PrimaryCalibration.pairs.count = 0;
    }
    const std::string path = folder_ / (falling ? "falling.chn" : "nan.chn");
    host_->QueueSaveFile(path);
    const size_t boxes = host_->Boxes().size();
    SaveSpectrumAs(kSaveChn);
    EXPECT_FALSE(platform::FileExists(path)) << falling;
    // Exactly one box more: the refusal itself. No answer was queued, so a rebin question asked
    // before it would show up here as a second box.
    ASSERT_EQ(host_->Boxes().size(), boxes + 1) << falling;
    EXPECT_NE(host_->Boxes().back().text.find("cannot be rebinned onto a plain calibration: its energies do not rise"),
              std::string::npos)
        << host_->Boxes().back().text;
  }
}

TEST_F(SaveDispatch, PcfTitlesComeFromTheRecordOrTheFileName) {
  struct Case {
    const char* description;
    const char* recordBox;
    const char* title;
  };
  // A description with text is taken as it is, outer blanks included. The default phrase, blanks
  // or an empty text give way to the file name, followed by the record number when that is above
  // 1: record 3 adds ", spec=3" and record 1 adds nothing. The description is that of display slot
  // 1 whatever the record box says.
  const Case cases[] = {
      {"  Truck 7 lane 2 ", "3", "  Truck 7 lane 2 "},
      {"No Description Provided.", "3", "shown.v2.spe, spec=3"},
      {"   ", "1", "shown.v2.spe"},
      {"", "2", "shown.v2.spe, spec=2"},
  };
  for (const Case& c : cases) {
    std::snprintf(g_RecordDescriptions[1], kRecordDescriptionSize, "%s", c.description);
    controls_->SetControlText(kRecordBoxId, c.recordBox);
    EXPECT_EQ(ProposedPcfTitle(), c.title) << c.description;
  }
  std::snprintf(g_RecordDescriptions[1], kRecordDescriptionSize, "%s", std::string(80, 'x').c_str());
  // A title keeps 59 characters at most, so 80 x's lose 21.
  EXPECT_EQ(ProposedPcfTitle(), std::string(59, 'x'));
}

TEST_F(SaveDispatch, PcfSavesLinearizeATableAndStopAtACancelledTitle) {
  const std::string path = folder_ / "out.pcf";
  std::string offered;
  bool accept = false;
  // Plays the title dialog: it finds the proposal in g_PcfTitle and leaves the typed title there.
  // Both variables are captured by reference, so setting accept later changes the answer for the
  // second save without a new handler.
  WritersUpcallTable().askPcfTitle = [&] {
    offered = g_PcfTitle;
    g_PcfTitle = "Foreground";
    return accept;
  };
  std::snprintf(g_RecordDescriptions[1], kRecordDescriptionSize, "%s", "shown record");
  host_->QueueSaveFile(path);
  SaveSpectrumAs(kSavePcf);
  EXPECT_EQ(offered, "shown record");
  // The title is asked for before anything is written, so a cancel leaves no file. That also means
  // the second save below meets no existing file and needs no answer for one.
  EXPECT_FALSE(platform::FileExists(path));
  EXPECT_EQ(g_StatusText, " Save Aborted ");
  EXPECT_TRUE(Posted("INFO> Save aborted."));

  // A table and a 2nd-order term above 0.001: 1024 channels whatever the spectrum's own count.
  accept = true;
  Display(std::vector<double>(300, 5.0), 1.0, 2.0);
  g_PrimaryCalibration.coeffs[EnergyCalibration::kQuadraticTerm] = 0.002;
  g_PrimaryCalibration.table.count = 300;
  for (int k = 0; k < 300; ++k) g_PrimaryCalibration.table[k] = static_cast<float>(k);
  host_->QueueSaveFile(path);
  host_->QueueAnswer(platform::IDOK, "The data will be linearized and rebinned.");
  SaveSpectrumAs(kSavePcf);
  EXPECT_EQ(host_->Boxes().back().caption, "PCF File Alert");
  EXPECT_EQ(g_ReadChannelCount, 1024);
  // The typed title has to survive the rebin, which replaces the channel count and the calibration
  // in the read result.
  EXPECT_EQ(g_PcfTitle, "Foreground");
  EXPECT_TRUE(Posted("INFO> Spectrum saved to: out.pcf"));
  EXPECT_FALSE(FileBytes(path).empty());
}

// Adding a wider spectrum to a PCF file of narrower ones: the spectrum is cut to the file's width,
// the analyst is told so, and the addition is reported as made.
TEST_F(SaveDispatch, APcfAppendOfMoreChannelsWarnsThatTheDataIsCut) {
  const std::string path = folder_ / "run.pcf";
  host_->QueueSaveFile(path);
  SaveSpectrumAs(kSavePcf);
  ASSERT_TRUE(Posted("INFO> Spectrum saved to: run.pcf"));
  // 64 channels need two records, one header and one of counts, so the file has 256 + 512 = 768
  // bytes.
  const size_t oneSpectrum = FileBytes(path).size();

  // 128 channels would need 512 bytes of counts and thus three records, one more than this file
  // has for each spectrum. WritePcfFile cuts the spectrum to 64 and returns 11, and the box below
  // tells the analyst.
  Display(std::vector<double>(128, 3.0), 0.0, 1.0);
  answer_ = 2;  // add to the file
  host_->QueueSaveFile(path);
  SaveSpectrumAs(kSavePcf);
  EXPECT_EQ(host_->Boxes().back().text, "Number of channels do not match current PCF file.\nData will be truncated.");
  EXPECT_EQ(host_->Boxes().back().caption, "PCF Append Warning");
  EXPECT_TRUE(Posted("INFO> Spectrum appended to: run.pcf"));
  // Growth by two records, 512 bytes, shows that the width stayed; with three, a reader stepping
  // by the file's record count would lose its place at the next spectrum.
  EXPECT_EQ(FileBytes(path).size(), oneSpectrum + 256u * PcfRecordsPerSpectrum(64))
      << "the second spectrum has the first one's width";
}

// Counts the places where a text occurs. The search goes on one character after each match, so
// overlapping matches count as well.
size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(SaveDispatch, N42AppendsOfOneSpectrumShareOneCalibration) {
  const std::string path = folder_ / "run.n42";
  host_->QueueSaveFile(path);
  SaveSpectrumAs(kSaveN42);
  EXPECT_TRUE(Posted("INFO> Data saved to: run.n42"));
  for (int k = 0; k < 2; ++k) {
    answer_ = 2;
    host_->QueueSaveFile(path);
    SaveSpectrumAs(kSaveN42);
  }
  // The number in brackets is that of the spectra now in the file: one from the first save and two
  // appended.
  EXPECT_TRUE(Posted("INFO> Appended to: run.n42 (3)"));
  EXPECT_EQ(g_StatusText, " Spectrum Appended to File:  run.n42 (3)");
  const std::string text = FileBytes(path);
  // The blank after the tag name keeps longer names with the same beginning from being counted.
  // All three measurements refer to this one element, since the displayed calibration did not
  // change between the saves.
  EXPECT_EQ(Occurrences(text, "<EnergyCalibration "), 1u);
  EXPECT_EQ(Occurrences(text, "energyCalibrationReference=\"ECal_1\""), 3u);
  // One closing tag means that the appended measurements were put inside the document; added after
  // its end they would make the XML invalid.
  EXPECT_EQ(Occurrences(text, "</RadInstrumentData>"), 1u);
}

TEST_F(SaveDispatch, N42FailuresLeaveTheTargetAsItWas) {
  // A file with no measurement cannot take an append.
  const std::string empty = folder_ / "empty.n42";
  // Well-formed XML with the right root, so the append is refused for the missing measurement and
  // not for a parsing error.
  const std::string head =
      "<?xml version=\"1.0\"?>\n<RadInstrumentData><RadInstrumentClassCode/></RadInstrumentData>\n";
  ASSERT_TRUE(platform::WriteWholeFile(empty, head));
  answer_ = 2;
  host_->QueueSaveFile(empty);
  SaveSpectrumAs(kSaveN42);
  EXPECT_EQ(host_->Boxes().back().text, "Append aborted.\nError reading target file.");
  EXPECT_EQ(host_->Boxes().back().caption, " File Append Error");
  EXPECT_EQ(FileBytes(empty), head);

  // A name without an extension gets the dialog's DAT, cannot be appended to and stays N42.
  const std::string dat = folder_ / "plain.DAT";
  ASSERT_TRUE(platform::WriteWholeFile(dat, "old"));
  // answer_ still asks for an append, but this name gets the yes-or-no box, so the queued Yes is
  // what replaces the old text.
  host_->QueueSaveFile(dat);
  host_->QueueAnswer(platform::IDYES, "plain.DAT already exists.");
  SaveSpectrumAs(kSaveN42);
  EXPECT_NE(FileBytes(dat).find("<RadInstrumentData"), std::string::npos);

  // The first step fails (the disk takes no more than 100 bytes): nothing later runs, the failure
  // is reported and the old file stays.
  const std::string full = folder_ / "full.n42";
  ASSERT_TRUE(platform::WriteWholeFile(full, "the old file"));
  answer_ = 1;
  // The checks made under the limit come back as a single number: 1 when the error box was shown
  // and no success line was posted, else 0.
  const int status = StatusUnderFileSizeLimit(100, [&] {
    NoWaitGuard waits;
    host_->QueueSaveFile(full);
    SaveSpectrumAs(kSaveN42);
    // The list is tested for being empty first, because back() on an empty vector is undefined
    // behaviour.
    const bool reported = !host_->Boxes().empty() && host_->Boxes().back().caption == " File Open Error";
    return reported && !Posted("INFO> Data saved to: full.n42") ? 1 : 0;
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(FileBytes(full), "the old file");
}

// The first column of a text or CSV save is the channel only for a system that counts in
// channels (system 88 or ICD type 11) shown at exactly 1 keV per channel without a table.
TEST_F(SaveDispatch, TextAndCsvWriteChannelsOnlyForChannelCountingSystemsAtUnitGain) {
  struct Case {
    const char* what;
    int system, icd;
    double gain;
    bool table;
    bool channels;
  };
  // Each condition fails on its own once: the gain at 2 keV, the table, and a system that is
  // neither 88 nor ICD type 11. The two systems that qualify are tried separately, with the other
  // store at 0.
  const Case cases[] = {
      {"system 88 at 1 keV", 88, 0, 1.0, false, true},   {"ICD 11 at 1 keV", 0, 11, 1.0, false, true},
      {"system 88 at 2 keV", 88, 0, 2.0, false, false},  {"ICD 11 with a table", 0, 11, 1.0, true, false},
      {"other system at 1 keV", 12, 3, 1.0, false, false},
  };
  for (const Case& c : cases) {
    g_SystemType = c.system;
    g_FileIcdType = c.icd;
    // Clears the table of the case before; left in place, it would turn a channel axis into an
    // energy axis.
    g_PrimaryCalibration = EnergyCalibration{};
    Display(std::vector<double>(64, 10.0), 0.0, c.gain);
    if (c.table) {
      g_PrimaryCalibration.table.count = 64;
      for (int k = 0; k < 64; ++k) g_PrimaryCalibration.table[k] = 1.5f * static_cast<float>(k);
    }
    for (int code : {kSaveText, kSaveCsv}) {
      const std::string path = folder_ / (code == kSaveText ? "axis.txt" : "axis.csv");
      // Without the removal the second case would meet the file of the first and be asked whether
      // to replace it.
      std::remove(path.c_str());
      host_->QueueSaveFile(path);
      SaveSpectrumAs(code);
      // at() throws on a file without lines, so an empty save fails the test instead of reading
      // past the end.
      const std::string head = FileLines(path).at(0);
      EXPECT_EQ(head.find("Channel") != std::string::npos, c.channels) << c.what << ": " << head;
      EXPECT_EQ(head.find("Energy") != std::string::npos, !c.channels) << c.what << ": " << head;
      // The switch has to be back at 0 after the save, or the next text file would get a channel
      // column that it should not have.
      EXPECT_EQ(g_WriteChannelAxis, 0) << c.what;
    }
  }
}

// The N42 save gives the measurement the position of the displayed sample, and none when that
// sample has none, whatever an earlier read left in the read result.
TEST_F(SaveDispatch, N42SavesCarryThePositionOfTheDisplayedSample) {
  g_CurrentRecord = 3;
  g_TimeSeries.SetGps(kGpsLatitude, 3, 45.5);
  g_TimeSeries.SetGps(kGpsLongitude, 3, -73.25);
  g_TimeSeries.SetGps(kGpsElevation, 3, 120.5);
  // Sample 2 has a position of its own, so a save that took the neighbour of the displayed sample
  // would miss the values looked for below.
  g_TimeSeries.SetGps(kGpsLatitude, 2, 10.0);
  g_TimeSeries.SetGps(kGpsLongitude, 2, 20.0);
  const std::string placed = folder_ / "placed.n42";
  host_->QueueSaveFile(placed);
  SaveSpectrumAs(kSaveN42);
  const std::string text = FileBytes(placed);
  EXPECT_NE(text.find("<Latitude>45.500000</Latitude>"), std::string::npos);
  EXPECT_NE(text.find("<Longitude>-73.250000</Longitude>"), std::string::npos);
  EXPECT_NE(text.find("<Elevation>120.50</Elevation>"), std::string::npos);

  // Sample 4 has no position. Neither that of sample 3 nor the 33.0 left in the read result may
  // take its place, so the whole element must be missing.
  g_CurrentRecord = 4;
  g_ReadGpsLatitude = 33.0;  // left by an earlier read
  const std::string unplaced = folder_ / "unplaced.n42";
  host_->QueueSaveFile(unplaced);
  SaveSpectrumAs(kSaveN42);
  EXPECT_EQ(FileBytes(unplaced).find("<Latitude>"), std::string::npos);
}

// From the save dialog on, every way out of a save gives the keyboard back to the plot, but a
// failed SPE write, whose system error box keeps it; the refusals before the dialog leave it.
TEST_F(SaveDispatch, EveryPathFromTheDialogOnReturnsTheKeysToThePlot) {
  const std::string existingSpe = folder_ / "old.spe";
  const std::string existingText = folder_ / "old.txt";
  ASSERT_TRUE(platform::WriteWholeFile(existingSpe, "old"));
  ASSERT_TRUE(platform::WriteWholeFile(existingText, "old"));
  struct Case {
    const char* what;
    int code;
    std::string path;  // empty: the dialog is cancelled
    // How often the plot gets the keyboard during the save: 1, or 0 where the error box keeps it.
    // A count also shows a path that hands it over twice.
    int focused;
    std::function<void()> prepare;
  };
  const Case cases[] = {
      {"dialog cancelled", kSaveChn, "", 1, nullptr},
      {"replace question cancelled", kSaveSpe, existingSpe, 1, [this] { answer_ = 0; }},
      {"replace refused", kSaveText, existingText, 1, [this] { host_->QueueAnswer(platform::IDNO); }},
      {"truncation refused", kSaveChn, folder_ / "q.chn", 1,
       [this] {
         g_PrimaryCalibration.coeffs[EnergyCalibration::kQuarticTerm] = 1e-12;
         host_->QueueAnswer(platform::IDCANCEL);
       }},
      {"CHN", kSaveChn, folder_ / "a.chn", 1, nullptr},
      {"SPE", kSaveSpe, folder_ / "a.spe", 1, nullptr},
      {"PCF", kSavePcf, folder_ / "a.pcf", 1, nullptr},
      {"N42", kSaveN42, folder_ / "a.n42", 1, nullptr},
      {"SPC", kSaveSpc, folder_ / "a.spc", 1, nullptr},
      {"text", kSaveText, folder_ / "a.txt", 1, nullptr},
      {"CSV", kSaveCsv, folder_ / "a.csv", 1, nullptr},
      {"CHN that cannot be written", kSaveChn, folder_ / "missing/a.chn", 1, nullptr},
      {"SPE that cannot be written", kSaveSpe, folder_ / "missing/a.spe", 0, nullptr},
  };
  for (const Case& c : cases) {
    // Undoes the quartic term set by an earlier case. The defaults come first and prepare after
    // them, so that a case can override the calibration or answer_.
    g_PrimaryCalibration = EnergyCalibration{};
    Display(std::vector<double>(64, 10.0), 0.0, 2.0);
    answer_ = 1;
    if (c.prepare) c.prepare();
    host_->QueueSaveFile(c.path);
    // Taken last, after the set-up, so that just the focus changes of the save itself are counted.
    const int before = plotHost_.FocusCount();
    {
      NoWaitGuard waits;  // the SPE append retry
      SaveSpectrumAs(c.code);
    }
    EXPECT_EQ(plotHost_.FocusCount() - before, c.focused) << c.what;
  }

  // Two refusals in a row: No at the channel-mode warning, then no spectrum loaded. The second
  // needs no queued answer, because the loaded check comes before the calibration one.
  const int before = plotHost_.FocusCount();
  g_StoredCalibrationChoice = 0;
  host_->QueueAnswer(platform::IDNO);
  SaveSpectrumAs(kSaveSpe);
  g_SpectrumLoaded = 0;
  SaveSpectrumAs(kSaveSpe);
  EXPECT_EQ(plotHost_.FocusCount(), before) << "the refusals before the dialog";
}

// What each layout does not keep of the displayed spectrum is named in one Messages-pane line after
// the save; a layout that keeps it all says nothing.  A spectrum without neutron data never gets a
// neutron reading: the N42 file leaves the element out, the PCF layout, which always holds a count,
// says its 0 is none.
TEST_F(SaveDispatch, EachLayoutNamesWhatItDoesNotKeep) {
  struct Spectrum {
    const char* what;
    const char* description;
    const char* time;
    const char* neutrons;  // the read-out; "NA" without neutron data
  };
  const Spectrum full{"full", "Shielded source", "11:05:11-07:00", "12"};
  const Spectrum bare{"bare", "No Description Provided.", "11:05:11", "NA"};
  struct Case {
    const Spectrum& spectrum;
    int code;
    const char* name;
    const char* warning;  // "" when none
  } cases[] = {
      {full, kSaveChn, "a.chn", "WARNING> a.chn: the CHN layout does not keep the time zone and the neutron counts."},
      {full, kSaveSpe, "a.spe", ""},
      {full, kSavePcf, "a.pcf",
       "WARNING> a.pcf: the PCF layout does not keep the whole time zone (-07:00) and the energies other programs show "
       "(a range of 128 keV over 64 channels is written per channel, which they read as the whole range)."},
      {full, kSaveN42, "a.n42", ""},
      {full, kSaveSpc, "a.spc", "WARNING> a.spc: the SPC layout does not keep the time zone and the description."},
      {full, kSaveText, "a.txt",
       "WARNING> a.txt: the text layout does not keep the live and real times, the start date and time, the "
       "description and the neutron counts."},
      {full, kSaveCsv, "a.csv",
       "WARNING> a.csv: the CSV layout does not keep the live and real times, the start date and time, the "
       "description and the neutron counts."},
      {bare, kSaveChn, "b.chn", ""},
      {bare, kSaveSpe, "b.spe", ""},
      {bare, kSavePcf, "b.pcf",
       "WARNING> b.pcf: the PCF layout does not keep the absence of neutron data (its neutron count of 0 is no "
       "reading) and the energies other programs show (a range of 128 keV over 64 channels is written per channel, "
       "which they read as the whole range)."},
      {bare, kSaveN42, "b.n42", ""},
      {bare, kSaveSpc, "b.spc", ""},
      {bare, kSaveCsv, "b.csv", "WARNING> b.csv: the CSV layout does not keep the live and real times and the start date and time."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.spectrum.what) + " " + c.name);
    std::snprintf(g_RecordDescriptions[1], kRecordDescriptionSize, "%s", c.spectrum.description);
    controls_->SetControlText(kTimeBoxId, c.spectrum.time);
    controls_->SetControlText(kNeutronBoxId, c.spectrum.neutrons);
    // Neutron data has two sources that must agree: the read-out box and the file's count, where
    // -1 stands for none. A 0 would be a reading.
    g_FileNeutronCounts = std::string(c.spectrum.neutrons) == "NA" ? -1.0 : 12.0;
    g_FileNeutronTime = 100.0;
    const size_t before = host_->Lines().size();
    host_->QueueSaveFile(folder_ / c.name);
    SaveSpectrumAs(c.code);
    ASSERT_TRUE(platform::FileExists(folder_ / c.name));
    std::vector<std::string> warnings;
    // Starts at the lines posted by this save, so a warning from an earlier case is not taken for
    // its own.
    for (size_t k = before; k < host_->Lines().size(); ++k)
      if (host_->Lines()[k].rfind("WARNING>", 0) == 0) warnings.push_back(host_->Lines()[k]);
    // An empty text in the table stands for an empty list: a layout that keeps everything posts no
    // warning, and the others post exactly one with all losses in it.
    EXPECT_EQ(warnings, std::string(c.warning).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning});
  }
  const std::string full42 = FileBytes(folder_ / "a.n42");
  // The description goes in as a remark directly before the measurement class; the search covers
  // both lines to fix that order, the indentation and the CRLF line ends.
  EXPECT_NE(full42.find("        <Remark>Shielded source</Remark>\r\n        <MeasurementClassCode>"), std::string::npos)
      << full42;
  // The displayed 26-Apr-2017 and 11:05:11-07:00 are joined into one ISO date and time that keeps
  // the zone.
  EXPECT_NE(full42.find("<StartDateTime>2017-04-26T11:05:11-07:00</StartDateTime>"), std::string::npos) << full42;
  EXPECT_NE(full42.find("<CountData>12.000000</CountData>"), std::string::npos) << full42;
  const std::string bare42 = FileBytes(folder_ / "b.n42");
  // The default phrase says that there is no description, so it must not be written as if it were
  // one.
  EXPECT_EQ(bare42.find("<Remark>No"), std::string::npos) << bare42;
  EXPECT_EQ(bare42.find("<GrossCounts"), std::string::npos) << bare42;
  const std::string bareSpc = FileBytes(folder_ / "b.spc");
  EXPECT_EQ(bareSpc.find("NeutronCounts"), std::string::npos) << bareSpc;
}

// PCF keeps counts as 4-byte numbers: the save counts the channel values they round, and names a
// neutron count they round; whole counts and fractions they hold exactly go unnamed.
TEST_F(SaveDispatch, PcfNamesTheValuesItsFourByteNumbersRound) {
  controls_->SetControlText(kNeutronBoxId, "9.6972");
  g_FileNeutronCounts = 9.6972;
  g_FileNeutronTime = 100.0;
  // In the first list 353.123456789, 1234567891 and 0.1 cannot be held exactly by a float, which
  // makes 3. The large 16777216 and 2147483648 are powers of two and are held exactly, so size
  // alone does not count. In the second list 1e-7 is the one value rounded, which also tests the
  // singular wording.
  const struct {
    std::vector<double> counts;
    const char* name;
    const char* warning;
  } cases[] = {
      {{10.0, 0.5, 353.123456789, 1234567891.0, 16777216.0, 0.1, 2147483648.0},
       "a.pcf",
       "WARNING> a.pcf: the PCF layout does not keep every digit of 3 channel values (written rounded to its 4-byte "
       "numbers' seven digits), every digit of the neutron count (written rounded to its 4-byte number's seven "
       "digits) and the energies other programs show (a range of 14 keV over 7 channels is written per channel, "
       "which they read as the whole range)."},
      {{10.0, 1e-7, 0.25},
       "b.pcf",
       "WARNING> b.pcf: the PCF layout does not keep every digit of 1 channel value (written rounded to its 4-byte "
       "numbers' seven digits), every digit of the neutron count (written rounded to its 4-byte number's seven "
       "digits) and the energies other programs show (a range of 6 keV over 3 channels is written per channel, "
       "which they read as the whole range)."},
  };
  for (const auto& c : cases) {
    Display(c.counts, 0.0, 2.0);
    const size_t before = host_->Lines().size();
    host_->QueueSaveFile(folder_ / c.name);
    SaveSpectrumAs(kSavePcf);
    // The line about the saved file comes first and the warning last, two lines in all.
    EXPECT_EQ(host_->Lines().back(), c.warning);
    EXPECT_EQ(host_->Lines().size(), before + 2);
  }
}

// A save that cannot be written tells the analyst which file and why, in every layout, whether
// the folder is missing or the file is one the analyst may not write (which stays as it was, replaced
// or appended to).
TEST_F(SaveDispatch, EveryRefusedSaveNamesItsFileAndTheReason) {
  const struct {
    const char* what;
    int code;
    const char* extension;
    bool appendable;  // an existing file of the layout is asked about with replace or append
  } layouts[] = {{"CHN", kSaveChn, "chn", false}, {"SPE", kSaveSpe, "spe", true},  {"PCF", kSavePcf, "pcf", true},
                 {"N42", kSaveN42, "n42", true},  {"SPC", kSaveSpc, "spc", false}, {"text", kSaveText, "txt", false},
                 {"CSV", kSaveCsv, "csv", false}};
  enum Target { kMissingFolder, kReadOnlyReplaced, kReadOnlyAppended };
  for (const auto& layout : layouts) {
    for (const Target target : {kMissingFolder, kReadOnlyReplaced, kReadOnlyAppended}) {
      // Layouts without append ask only whether to replace, so this target does not exist for
      // them.
      if (target == kReadOnlyAppended && !layout.appendable) continue;
      // The number of the target goes into the name (kept1, kept2), so the file made read-only for
      // one target is not in the way of the next.
      const std::string name = (target == kMissingFolder ? "a." : "kept" + std::to_string(target) + ".") +
                               std::string(layout.extension);
      const std::string path = target == kMissingFolder ? folder_ / ("missing/" + name) : folder_ / name;
      answer_ = target == kReadOnlyAppended ? 2 : 1;
      g_PrimaryCalibration = EnergyCalibration{};
      Display(std::vector<double>(64, 10.0), 0.0, 2.0);
      std::string kept = "kept";
      if (target == kReadOnlyAppended) {
        // A file of the layout, which an append would otherwise take.
        host_->QueueSaveFile(path);
        // The append target must be a real file of the layout, or the save would be refused for
        // its content and not for the write protection. The file does not exist yet, so no
        // question comes up here.
        SaveSpectrumAs(layout.code);
        kept = FileBytes(path);
        ASSERT_FALSE(kept.empty()) << layout.what;
      } else if (target == kReadOnlyReplaced) {
        ASSERT_TRUE(platform::WriteWholeFile(path, kept));
      }
      if (target != kMissingFolder) {
        ASSERT_EQ(chmod(path.c_str(), 0444), 0);
        // The appendable layouts get their answer through answer_; the others ask with a yes-or-no
        // box that needs a queued Yes to get as far as the write.
        if (!layout.appendable) host_->QueueAnswer(platform::IDYES, "already exists");
      }
      const size_t boxes = host_->Boxes().size();
      host_->QueueSaveFile(path);
      {
        NoWaitGuard waits;  // the retries of a failed write
        SaveSpectrumAs(layout.code);
      }
      const std::string reason = platform::SystemErrorText(target == kMissingFolder ? ENOENT : platform::kErrorReadOnlyFile);
      // A new box must have appeared before back() is judged; otherwise the message of the
      // previous round could pass for this one.
      ASSERT_GT(host_->Boxes().size(), boxes) << layout.what << " " << name;
      const std::string& text = host_->Boxes().back().text;
      EXPECT_NE(text.find(name), std::string::npos) << layout.what << ": " << text;
      EXPECT_NE(text.find(reason), std::string::npos) << layout.what << ": " << text;
      if (target != kMissingFolder) {
        // Checked for replacing and appending alike: the protected file must still hold its old
        // bytes after the retries.
        EXPECT_EQ(FileBytes(path), kept) << layout.what << " " << name;
      }
    }
  }
  // A PCF append stopped by the file's own bytes says so.
  const std::string other = folder_ / "other.pcf";
  // This file can be written, so the refusal comes from its content: its 14 bytes are fewer than a
  // PCF file header. The message must give that reason and not a system error.
  ASSERT_TRUE(platform::WriteWholeFile(other, "not a PCF file"));
  answer_ = 2;
  host_->QueueSaveFile(other);
  SaveSpectrumAs(kSavePcf);
  EXPECT_NE(host_->Boxes().back().text.find("It is not a PCF file a spectrum can be added to"), std::string::npos)
      << host_->Boxes().back().text;
  EXPECT_EQ(FileBytes(other), "not a PCF file");
}

}  // namespace
