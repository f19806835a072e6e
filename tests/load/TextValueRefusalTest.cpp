// A count or calibration term that a text file spells as "nan", "inf", "-inf" or as a number
// beyond 1e30 ("1e308") makes the record malformed in every text reader family: the load refuses
// it with the message naming the file, never reading the text as 0 or leaving the term out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "load/LoadTestSupport.h"
#include "platform/Files.h"
#include "readers/module/Module.h"
#include "support/A004Layout.h"
#include "support/LynxLayout.h"
#include "support/PagerXLayout.h"

namespace {

// Small files of the layouts that have no fixture large enough to load.
std::string Type3Text() {
  // Channel c holds the count c, all 256 on one line. The text therefore begins "1 2 3", which the
  // Type_3 case turns into "1 @ 3", spoiling channel 2.
  std::string t;
  for (int c = 1; c <= 256; ++c) t += std::to_string(c) + " ";
  return t + "\r\n";
}
std::string Type5Text() {
  std::string t;
  for (int line = 0; line < 32; ++line) {
    for (int c = 1; c <= 8; ++c) t += std::to_string(line * 8 + c) + (c < 8 ? " " : "\r\n");
  }
  return t;
}
std::string GrAsciiText() {
  std::string t = "06:01:15 10:11:12 cpm Live time (s) 300\r\n";
  // Counts run from 1000 to 1255, so no two rows are alike and "1001" between its line breaks
  // picks out the second channel.
  for (int c = 0; c < 256; ++c) t += std::to_string(1000 + c) + "\r\n";
  return t;
}
std::string Type1Text() {
  std::string t = "Energy, Data\r\n";
  // Row c pairs the energy 3c + 0.5 with the count c % 9. For c = 1 that is "3.5, 1", the row both
  // Type_1 cases change: one spoils the 1, the other the 3.5.
  for (int c = 0; c < 256; ++c) t += std::to_string(3 * c) + ".5, " + std::to_string(c % 9) + "\r\n";
  return t;
}
std::string TracsText(bool tabs) {
  std::string t = tabs ? "300.0\t-2.5\t2.94\t0.0001\r\n" : "300.0 -2.5 2.94 0.0001\r\n";
  // With tabs the counts form one line, "5,5,5,", and without them each channel has a row such as
  // "1 5". The rows end their own lines, so only the tabbed form needs the closing line break
  // added below.
  for (int c = 0; c < 256; ++c) t += tabs ? "5," : std::to_string(c) + " 5\r\n";
  return tabs ? t + "\r\n" : t;
}
std::string PagerXText() {
  PagerXLayout layout;
  // Apart from the title, the layout keeps its own values, and the Pager-X case depends on them:
  // it looks for "1001,1002," in the text.
  layout.title = false;
  return layout.Text();
}
std::string A004Text() {
  A004Layout layout;
  // The 256 at the end of this line agrees with the 256 counts assigned next. Each of them is 7,
  // which gives the "A004 0 7 7" that the count case looks for.
  layout.line2 = "A004     3564.00     3600.00   256";
  layout.counts.assign(256, 7.0);
  return layout.Text();
}
std::string LynxText() {
  LynxLayout layout;
  // Only the number of rows is set. The Lynx cases rely on the layout's other values, since they
  // search for "Slope: 0.7 keV" and for the row "1, 0.700000, 1".
  layout.rows = 256;
  return layout.Text();
}

// 10^40, beyond the bound, in digits.
const std::string kHugeDigits = "1" + std::string(40, '0');
// Borrows the characters of kHugeDigits, which is const and defined above it, so it is built first
// and the pointer stays good while the case table uses it.
const char* const kHugeInDigits = kHugeDigits.c_str();

// One place in one file where a number is spoiled. Rows are filled by position, so a row that
// names a question must also spell out huge, even when it is the usual "1e308", as the ARAM rows
// do.
struct TextValueCase {
  const char* reader;
  std::string fixture;  // under tests/fixtures, or the file's text after a '='
  const char* name;     // of the copy loaded; the bad text's name is put in front of it
  const char* from;     // the text replaced (its first occurrence)
  const char* to;       // its replacement; '@' stands for the bad text
  // "1e308" as the layout spells it where its claim wants more: a TKA or Type_5 exponent carries
  // its sign; a CSV report or SPAWAR log admits only digits and points in short lines, so there
  // the value beyond the bound is 10^40 in digits.
  const char* huge = "1e308";
  const char* question = nullptr;  // a question the load asks of this file, answered No
};

// The test swaps the last entry for the row's own huge spelling by comparing it with "1e308", so
// the two spellings must stay the same.
const char* const kBadTexts[] = {"nan", "inf", "-inf", "1e308"};

// The identiFINDER seed with its damaged count block made whole: its empty cell ("9,,11") is no
// count, and its 17 values overrun its length of 16.
const std::string kSoundIdentifinder = [] {
  // Runs while the file's constants are being built and must stand above kCases, which copies the
  // result.
  std::string bytes;
  platform::ReadWholeFile(std::string(VANTOREL_FIXTURES) + "/fuzz/identifinder_spc/nai.spc", bytes);
  const std::string damaged = "9,,11,12,13,14,15,16,17,\n";
  const size_t at = bytes.find(damaged);
  // Puts eight values, 9 to 16, in place of nine cells of which one is empty. If the damaged line
  // is not found, the bytes stay as they were read.
  if (at != std::string::npos) bytes.replace(at, damaged.size(), "9,10,11,12,13,14,15,16\n");
  // The leading '=' makes Replaced take this as the file's text and not as a path.
  return "=" + bytes;
}();

// The text to replace carries enough of its surroundings to pin down the value, because only its
// first occurrence changes. Some rows add a value instead of replacing one: the N42 2006 count
// case puts an extra count in front of the channel data, and the SPE calibration cases insert a
// whole block before "$DATA:". When adding a row, make sure the file still loads with 7 in place
// of '@', as the test tries that first.
const TextValueCase kCases[] = {
    // n42
    {"N42 2006 count", "n42/VABCD_M001_Cs137.n42", "count.n42", "<ChannelData>", "<ChannelData>@ "},
    {"N42 2006 gain", "n42/VABCD_M001_Cs137.n42", "gain.n42", "3.0031845430e+000", "@"},
    {"N42 2011 count", "n42-2011/SimpleSpectrometer.xml", "count.xml", "\"None\"> 0 0 0 22", "\"None\"> 0 @ 0 22"},
    {"N42 2011 gain", "n42-2011/SimpleSpectrometer.xml", "gain.xml", "12.1", "@"},
    {"N42 2011 hand-held count", "n42-2011/kromek.n42", "count.n42", "0 13 21 51", "0 13 @ 51"},
    {"N42 2011 hand-held gain", "n42-2011/kromek.n42", "gain.n42", "1.46484375 2.92968750", "1.46484375 @"},
    {"N42 2011 system count", "n42-2011/SRPM.xml", "count.xml", "0 57 15 23", "0 57 @ 23"},
    {"N42 2011 system gain", "n42-2011/SRPM.xml", "gain.xml", "0 .3662 0", "0 @ 0"},
    {"N42 RSI count", "fuzz/n42_rsi/one_sample.n42", "count.n42", "5 0 3 7 9", "5 0 3 @ 9"},
    {"N42 RSI gain", "fuzz/n42_rsi/one_sample.n42", "gain.n42", "0 3 0.0001", "0 @ 0.0001"},
    {"N42 ICD1 ORTEC count", "fuzz/n42_icd1_ortec/survey.n42", "count.n42", "5 0 3 7 1 2", "5 0 3 @ 1 2"},
    {"N42 ICD1 ORTEC gain", "fuzz/n42_icd1_ortec/survey.n42", "gain.n42", "1 0.5 0.001", "1 @ 0.001"},
    {"N42 ICD2 HPRDS count", "fuzz/n42_icd2_hprds/two_measurements.n42", "count.n42", "5 0 3 7 9", "5 0 3 @ 9"},
    {"N42 RIIDEye count", "fuzz/n42_riideye/two_spectra.n42", "count.n42", "5 0 3 7 12", "5 0 3 @ 12"},
    {"N42 RIIDEye gain", "fuzz/n42_riideye/two_spectra.n42", "gain.n42", "0.5 2.9", "0.5 @"},
    {"N42 ARDIMS count", "fuzz/n42_ardims/survey.n42", "count.n42", "<ChannelData>1 1 1 1", "<ChannelData>1 @ 1 1"},
    {"N42 Symetrica count", "fuzz/n42_icd2_symetrica/results_and_spectra.n42", "count.n42", "5 0 3 7 1 2",
     "5 0 3 @ 1 2"},
    {"N42 Symetrica gain", "fuzz/n42_icd2_symetrica/results_and_spectra.n42", "gain.n42", "1 2.5 0 0.001",
     "1 @ 0 0.001"},
    {"N42 RadSeeker count", "fuzz/n42_icd1_radseeker/item_stabilization_neutron.n42", "count.n42", "5 0 3 7 1 2",
     "5 0 3 @ 1 2"},
    {"N42 RadSeeker gain", "fuzz/n42_icd1_radseeker/item_stabilization_neutron.n42", "gain.n42", "1 2.5 0 0.001",
     "1 @ 0 0.001"},
    {"N42 SAM940 count", "fuzz/n42_sam940/two_records.n42", "count.n42", "7 0 3 9 12", "7 0 3 @ 12"},
    {"N42 SAM940 gain", "fuzz/n42_sam940/two_records.n42", "gain.n42", "0.5 3.0 0.0001", "0.5 @ 0.0001"},
    // spe
    {"SPE count", "spe/nai_detector.spe", "count.spe", "0 1000\n     0\n     0\n", "0 1000\n     0\n@\n"},
    {"SPE MCA_CAL gain", "spe/nai_detector.spe", "mcacal.spe", "$DATA:", "$MCA_CAL:\n3\n0 @ 0 keV\n$DATA:"},
    {"SPE MCA_CAL offset", "spe/nai_detector.spe", "mcaoff.spe", "$DATA:", "$MCA_CAL:\n2\n@ 3 keV\n$DATA:"},
    {"SPE ENER_FIT offset", "spe/nai_detector.spe", "fitoff.spe", "$DATA:", "$ENER_FIT:\n@ 3\n$DATA:"},
    {"SPE ENER_FIT gain", "spe/nai_detector.spe", "fitgain.spe", "$DATA:", "$ENER_FIT:\n0 @\n$DATA:"},
    // text
    {"TKA count", "tka/LaBr.TKA", "count.tka", "\n0\n0\n0\n", "\n0\n@\n0\n", "1E+308"},
    {"Type_2 CSV count", "csv/sim_spec.csv", "count.csv", "\n2,1\n", "\n2,@\n"},
    {"Type_3 count", "=" + Type3Text(), "count.txt", "1 2 3", "1 @ 3"},
    {"Type_5 count", "=" + Type5Text(), "count.dat", "1 2 3", "1 @ 3", "1e+308"},
    {"Type_1 count", "=" + Type1Text(), "count.txt", "\n3.5, 1\r", "\n3.5, @\r"},
    {"Type_1 energy", "=" + Type1Text(), "energy.txt", "\n3.5, 1\r", "\n@, 1\r"},
    {"CSV report count", "fuzz/csv_report/report.csv", "count.csv", "\n1.,Detector Serial", "\n@.,Detector Serial",
     kHugeInDigits},
    {"CSV report energy", "fuzz/csv_report/report.csv", "energy.csv", "200,610", "200,@"},
    {"CSV rate rows count", "fuzz/csv_rate_rows/three_rows.csv", "count.csv", "000001,2,0.0,0.5,", "000001,2,0.0,@,"},
    {"Protect-US count", "fuzz/protect_us/unit.txt", "count.txt", "\r\n58\r\n", "\r\n@\r\n"},
    {"Protect-US gain", "fuzz/protect_us/unit.txt", "gain.txt", "\r\n3000\r\n", "\r\n@\r\n"},
    {"TRACS 1 count", "=" + TracsText(false), "count.dat", "\n1 5\r", "\n1 @\r"},
    {"TRACS 1 gain", "=" + TracsText(false), "gain.dat", " 2.94 ", " @ "},
    {"TRACS 2 count", "=" + TracsText(true), "count.dat", "\n5,5,", "\n5,@,"},
    {"TRACS 2 gain", "=" + TracsText(true), "gain.dat", "\t2.94\t", "\t@\t"},
    {"Pager-X count", "=" + PagerXText(), "count.txt", "1001,1002,", "1001,@,"},
    {"P3T count", "fuzz/p3t_file/run.p3t", "count.p3t", "DATA 5 5", "DATA 5 @"},
    {"P3T gain", "fuzz/p3t_file/run.p3t", "gain.p3t", "GAIN 3.0", "GAIN @"},
    {"P3T offset", "fuzz/p3t_file/run.p3t", "offset.p3t", "ZERO 1.5", "ZERO @"},
    {"PPCZT count", "fuzz/ppczt_data/runs.txt", "count.txt", "SPECTRUM\r\n0\r\n1\r\n", "SPECTRUM\r\n0\r\n@\r\n"},
    {"PPCZT gain", "fuzz/ppczt_data/runs.txt", "gain.txt", " 1.5 3.0 0.0001", " 1.5 @ 0.0001"},
    {"Raider SPC count", "fuzz/raider_spc/walk.spc", "count.spc", "10,20,30", "10,@,30"},
    {"Raider SPC gain", "fuzz/raider_spc/walk.spc", "gain.spc", "b=1.5", "b=@"},
    {"identiFINDER SPC count", kSoundIdentifinder, "count.spc", "1,2,3,4", "1,@,3,4"},
    {"identiFINDER SPC gain", kSoundIdentifinder, "gain.spc", "b=3.0", "b=@"},
    {"RSL PS count", "fuzz/rsl_ps_text/ps.txt", "count.txt", "1 [4.0] 2", "1 [4.0] @"},
    {"RSL PS energy", "fuzz/rsl_ps_text/ps.txt", "energy.txt", "1 [4.0] 2", "1 [@] 2"},
    {"Smiths CSV count", "fuzz/smiths_csv/export.csv", "count.csv", "\n1,1,2,3", "\n1,@,2,3"},
    {"Smiths CSV gain", "fuzz/smiths_csv/export.csv", "gain.csv", "0.0001,3.0,-5", "0.0001,@,-5"},
    {"Spalax count", "fuzz/spalax_file/drum.txt", "count.txt", "8 8 9 10", "8 8 @ 10"},
    {"Spalax energy", "fuzz/spalax_file/drum.txt", "energy.txt", "600 200", "600 @"},
    {"Bacchus count", "fuzz/bacchus_file/drum.txt", "count.txt", "12 0.001", "12 @"},
    {"ARIS text count", "fuzz/aris_text/run.asc", "count.asc", "1 2 3 4 5 6 7 8", "1 @ 3 4 5 6 7 8"},
    {"ARIS text gain", "fuzz/aris_text/run.asc", "gain.asc", "0 0 16 0 2.93", "0 0 16 0 @"},
    {"SPAWAR log count", "fuzz/spawar_log/run.log", "count.log", "0,1,2,3", "0,@,2,3", kHugeInDigits},
    {"SPAWAR log gain", "fuzz/spawar_log/run.log", "gain.log", "1.5\t3.0", "1.5\t@", kHugeInDigits},
    {"RadAssist count", "fuzz/radassist_text/export.txt", "count.txt", "1,4,1,2,3,4", "1,4,@,2,3,4"},
    {"RadAssist energy", "fuzz/radassist_text/export.txt", "energy.txt", "1,4,1,2,3,4", "1,@,1,2,3,4"},
    // plugin
    {"A004 count", "=" + A004Text(), "count.txt", "A004 0 7 7", "A004 0 7 @"},
    {"A004 gain", "=" + A004Text(), "gain.txt", "2.00000000E+00", "@"},
    {"Lynx count", "=" + LynxText(), "count.csv", "\n1, 0.700000, 1", "\n1, 0.700000, @"},
    {"Lynx gain", "=" + LynxText(), "gain.csv", "Slope: 0.7 keV", "Slope: @ keV"},
    // neutron
    {"2A log count", "fuzz/neutron_2a_log/run.log", "count.log", "1,  250", "1,  @"},
    {"Fission Meter bin", "fuzz/fission_meter_log/fm.txt", "bin.txt", "10\t990\t8", "10\t@\t8"},
    {"Fission Meter row", "fuzz/fission_meter_log/fm.txt", "row.txt", "\n10\t990", "\n@\t990"},
    // module
    {"GR ASCII count", "=" + GrAsciiText(), "count.txt", "\n1001\r", "\n@\r"},
    // portal
    {"ARAM count", "fuzz/aram_xml/plain.xml", "count.xml", ">9 9 9 9<", ">9 @ 9 9<", "1e308", "Display profile too?"},
    {"ARAM gain", "fuzz/aram_xml/plain.xml", "gain.xml", "0.5 3 0.001", "0.5 @ 0.001", "1e308", "Display profile too?"},
    {"RAIDER short XML count", "fuzz/raider_short_xml/result.xml", "count.xml", "<Spectrum>1 2", "<Spectrum>1 @"},
    {"ICD1 portal count", "fuzz/n42_icd1_portal/two_samples.n42", "count.n42", "1 2 0 3 4 5", "1 @ 0 3 4 5"},
    {"ICD1 portal gain", "fuzz/n42_icd1_portal/two_samples.n42", "gain.n42", "0 3000 0 0", "0 @ 0 0"},
    {"ICD2 Canberra count", "fuzz/n42_icd2_canberra/two_by_two.n42", "count.n42", "<ChannelData>2 2 2",
     "<ChannelData>2 @ 2"},
    {"ICD2 Raytheon count", "fuzz/n42_icd2_raytheon/three_blocks.n42", "count.n42", "<ChannelData>9 9 9",
     "<ChannelData>9 @ 9"},
    {"SpecPortal Raytheon count", "fuzz/n42_specportal_raytheon/three_samples.n42", "count.n42", "0 5 9 0 3",
     "0 @ 9 0 3"},
    {"SpecPortal Raytheon gain", "fuzz/n42_specportal_raytheon/three_samples.n42", "gain.n42", "<Coefficients>0 3",
     "<Coefficients>0 @"},
    {"SpecPortal Thermo count", "fuzz/n42_specportal_thermo/three_samples.n42", "count.n42", "5 0 3 7 2 9 1",
     "5 0 3 @ 2 9 1"},
    {"SpecPortal Thermo gain", "fuzz/n42_specportal_thermo/three_samples.n42", "gain.n42",
     "<Coefficients>0.5 2900", "<Coefficients>0.5 @"},
    {"WFS XML count", "fuzz/wfs_xml/three_samples.xml", "count.xml", "<SpectrumMeasurement>3 1  2 3",
     "<SpectrumMeasurement>3 1  @ 3"},
    {"ARIS XML count", "fuzz/aris_xml/two_records.xml", "count.xml", "\n1 2 3\n", "\n1 @ 3\n"},
    {"ARIS XML gain", "fuzz/aris_xml/two_records.xml", "gain.xml", "0 0 0 0 1.5", "0 0 0 0 @"},
    {"Canberra AVA count", "fuzz/canberra_ava/one_spectrum.xml", "count.xml", ">1 2 3 4", ">1 @ 3 4"},
    {"Canberra AVA gain", "fuzz/canberra_ava/one_spectrum.xml", "gain.xml", "\"50\" value=\"3.0\"",
     "\"50\" value=\"@\""},
    {"ASP daily file count", "fuzz/asp_daily_file/spm_t.txt", "count.txt", "GB,AaG,1,2,3,4", "GB,AaG,1,@,3,4"},
    {"MPS Pod count", "fuzz/n42_mps_pod/three_records.n42", "count.n42", "ChannelData>1 2 3<", "ChannelData>1 @ 3<"},
    {"SpecPortal CSV count", "fuzz/specportal_csv/two_rows.csv", "count.csv", "0 4 5   0.5 2", "0 4 @   0.5 2"},
    {"SpecPortal CSV gain", "fuzz/specportal_csv/two_rows.csv", "gain.csv", "<Coefficients>0 3<",
     "<Coefficients>0 @<"},
};

std::string Replaced(const TextValueCase& c, const std::string& bad) {
  // Right for a row that carries its text after '='. For a path it is only a placeholder that the
  // read below overwrites. The fixture must not be empty, as its first character is looked at.
  std::string bytes = c.fixture.substr(1);
  if (c.fixture[0] != '=') {
    EXPECT_TRUE(platform::ReadWholeFile(std::string(VANTOREL_FIXTURES) + "/" + c.fixture, bytes));
  }
  const size_t at = bytes.find(c.from);
  EXPECT_NE(at, std::string::npos);
  // EXPECT_NE notes the failure but does not stop, and replace would throw on npos, so the
  // unchanged bytes go back.
  if (at == std::string::npos) return bytes;
  std::string to = c.to;
  // The search resumes after the inserted text. With "1 @ 3" and "nan", the '@' at 2 gives "1 nan
  // 3" and the next search starts at 5.
  for (size_t p = to.find('@'); p != std::string::npos; p = to.find('@', p + bad.size())) to.replace(p, 1, bad);
  // Only the matched stretch is removed; the new text may be longer or shorter, so the file's
  // length can change.
  bytes.replace(at, std::string(c.from).size(), to);
  return bytes;
}

// The built-in kit wired as the program wires it, and the multi-record module.
class TextValues : public KitChnLoad {
 protected:
  void SetUp() override {
    // The base set-up goes first, so the module handler is placed over whatever it left in the
    // upcall table.
    KitChnLoad::SetUp();
    LoadUpcallTable().moduleRequest = &ProcessSpectrumRecordRequest;
  }
};

// Loads each case twice for each bad text: first with a plain 7 in its place, then with the bad
// text. The first load proves that the file is readable and that the altered place does no harm by
// itself, so a refusal of the second can be put down to the value alone.
TEST_F(TextValues, NotNumbersAndValuesBeyondTheBoundRefuseTheRecordInEveryTextReader) {
  for (const TextValueCase& c : kCases) {
    // Taken as a string of its own, since the next line may change it to the row's spelling.
    for (std::string bad : kBadTexts) {
      if (bad == "1e308") bad = c.huge;
      SCOPED_TRACE(std::string(c.reader) + " \"" + bad + "\"");
      // The name tells the loads apart, and the message is searched for it later. A leading minus
      // is spelled out, so "-inf" and "count.n42" make "minusinfcount.n42".
      const std::string name = (bad[0] == '-' ? "minus" + bad.substr(1) : bad) + c.name;
      // The reader reads the file with a plain number in the bad text's place.
      if (c.question != nullptr) host_->QueueAnswer(platform::IDNO, c.question);
      // Prompts pile up over the whole test, so the numbers before and after each load are kept
      // and only their differences are compared.
      const size_t plainPrompts = prompts_.size();
      Load(Write("plain" + name, Replaced(c, "7")));
      EXPECT_EQ(g_SpectrumLoaded, 1);
      // Taken after the plain load on purpose. That file's name is "plain" followed by this one,
      // so a message about it would also contain the name searched for below.
      const size_t boxes = host_->Boxes().size();
      // Marks the end of the plain load's prompts and the start of the bad one's. If the counter
      // stood at 4 before the plain load and stands at 5 now, the bad load may bring it to 6 at
      // most.
      const size_t prompts = prompts_.size();
      // Queued again because each load asks the question afresh and the first answer was meant for
      // the plain load.
      if (c.question != nullptr) host_->QueueAnswer(platform::IDNO, c.question);
      Load(Write(name, Replaced(c, bad)));
      // The plain load left this at 1, so a refused load has to clear it; leaving the earlier
      // spectrum marked as loaded would fail here.
      EXPECT_EQ(g_SpectrumLoaded, 0);
      // Refused, not shown uncalibrated: no prompt for a missing calibration beyond those the file
      // with a plain number gets.
      EXPECT_LE(prompts_.size() - prompts, prompts - plainPrompts);
      bool refused = false;
      // Starts at the first box shown since the plain load, so refusals from earlier rounds cannot
      // satisfy the check.
      for (size_t b = boxes; b < host_->Boxes().size(); ++b) {
        const std::string& text = host_->Boxes()[b].text;
        // Name and wording must stand in the same box. Other boxes may appear before or after it,
        // as one match is kept through the rest of the loop.
        refused = refused || (text.find(name) != std::string::npos && text.find("is malformed") != std::string::npos);
      }
      EXPECT_TRUE(refused);
    }
  }
}

}  // namespace
