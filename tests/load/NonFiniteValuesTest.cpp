// Counts and calibration terms that are not numbers ("nan"), or beyond the bound of 1e30, make a file
// malformed: the load refuses the record with one message naming the file and the field, and ends
// as a file with nothing read.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

#include "load/LoadTestSupport.h"
#include "load/RecordNavigation.h"
#include "platform/Files.h"
#include "support/PcfLayout.h"

namespace {

// Two counts of 10^308 written out in digits: each lies beyond the bound (their sum would overflow).
const std::string kHugeCountLines = "\n1" + std::string(308, '0') + "\n1" + std::string(308, '0') + "\n";

struct MalformedCase {
  const char* format;
  const char* fixture;  // under tests/fixtures
  const char* name;     // of the copy loaded
  const char* from;     // the text replaced (its first occurrence)
  std::string to;
  const char* field;    // what the message names
};

const MalformedCase kCases[] = {
    {"CSV nan count", "csv/sim_spec.csv", "nan.csv", "\n500,", "\n500,nan\n501,", "channel counts"},
    {"CSV counts beyond the bound", "csv/sim_spec.csv", "huge.csv", "\n1,5\n2,1\n", "\n1,1e308\n2,1e308\n",
     "lies beyond 1e30"},
    {"SPE nan count", "spe/nai_detector.spe", "nan.spe", "0 1000\n     0\n", "0 1000\n   nan\n", "channel counts"},
    {"SPE counts beyond the bound", "spe/nai_detector.spe", "huge.spe", "0 1000\n     0\n     0\n",
     "0 1000\n1e308\n1e308\n", "lies beyond 1e30"},
    {"SPE calibration gain", "spe/nai_detector.spe", "gain.spe", "$DATA:", "$ENER_FIT:\n0 1e999\n$DATA:",
     "energy calibration"},
    {"TKA counts beyond the bound", "tka/LaBr.TKA", "huge.tka", "\n0\n0\n", kHugeCountLines, "lies beyond 1e30"},
    {"TKA counts spelled with an exponent", "tka/LaBr.TKA", "exponent.tka", "\n0\n0\n", "\n1e308\n1e308\n",
     "lies beyond 1e30"},
    {"N42 2006 counts beyond the bound", "n42/VABCD_M001_Cs137.n42", "huge.n42", "<ChannelData>",
     "<ChannelData>1e308 1e308 ", "lies beyond 1e30"},
    {"N42 2006 calibration offset", "n42/VABCD_M001_Cs137.n42", "offset.n42", "-3.9706510970e+001", "1e309",
     "energy calibration"},
    {"N42 2011 counts beyond the bound", "n42-2011/SimpleSpectrometer.xml", "huge.xml", "\"None\"> 0 0 0 22",
     "\"None\"> 1e308 1e308 0 22", "lies beyond 1e30"},
    {"N42 2011 quadratic term", "n42-2011/SimpleSpectrometer.xml", "quadratic.xml", "6.55e-03", "1e308",
     "energy calibration"},
};

using NonFiniteValues = LoadFixture;

TEST_F(NonFiniteValues, RefuseTheRecordInOneBoxNamingTheFileAndTheField) {
  for (const MalformedCase& c : kCases) {
    SCOPED_TRACE(c.format);
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(std::string(VANTOREL_FIXTURES) + "/" + c.fixture, bytes));
    const size_t at = bytes.find(c.from);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, std::string(c.from).size(), c.to);
    const size_t boxes = host_->Boxes().size();
    Load(Write(c.name, bytes));
    EXPECT_EQ(g_SpectrumLoaded, 0);
    // One refused record, one box: the one naming the file and the field.
    ASSERT_EQ(host_->Boxes().size(), boxes + 1);
    const std::string& text = host_->Boxes()[boxes].text;
    EXPECT_NE(text.find(c.name), std::string::npos) << text;
    EXPECT_NE(text.find(c.field), std::string::npos) << text;
    EXPECT_EQ(text.find("Error encountered when reading this file!"), std::string::npos) << text;
  }
}

// A record past the first holds the same values: stepping to it (">", "<" or a typed number) refuses
// it with the same one box as opening, and the record shown before stays shown with its own values.
struct LaterRecordCase {
  const char* name;
  std::string (*file)();  // the file's bytes; record 2 is the malformed one
  const char* extension;
  const char* field;
};

std::string SpeWithRecordTwo(const char* from, const char* to) {
  std::string text = MultiRecordSpeText(3);
  const size_t record2 = text.find("record 2");
  const size_t at = text.find(from, record2);
  text.replace(at, std::string(from).size(), to);
  return text;
}

// Record 2's full-scale gain of 1e31: the terms per channel it gives (about 1e28) lie within the
// bound, the term the file holds does not.
std::string PcfWithHugeGain(int records, int malformed) {
  PcfLayout pcf;
  pcf.records.resize(static_cast<size_t>(records));
  pcf.records[static_cast<size_t>(malformed)].fullScale[1] = 1e31f;
  return pcf.Build().Data();
}

const LaterRecordCase kLaterRecordCases[] = {
    {"SPE nan count", [] { return SpeWithRecordTwo("\n20\n", "\nnan\n"); }, ".spe", "channel counts"},
    {"SPE count 1e31", [] { return SpeWithRecordTwo("\n20\n", "\n1e31\n"); }, ".spe", "lies beyond 1e30"},
    {"SPE nan gain", [] { return SpeWithRecordTwo("0 3\n", "0 nan\n"); }, ".spe", "energy calibration"},
    {"SPE gain 1e31", [] { return SpeWithRecordTwo("0 3\n", "0 1e31\n"); }, ".spe", "energy calibration"},
    {"PCF full-scale gain 1e31", [] { return PcfWithHugeGain(3, 1); }, ".pcf", "energy calibration"},
};

TEST_F(NonFiniteValues, SteppingToALaterRecordRefusesItWithTheSameBox) {
  for (const LaterRecordCase& c : kLaterRecordCases) {
    for (const auto& [step, reach] : std::initializer_list<std::pair<const char*, void (*)()>>{
             {">", [] { ReadNextRecord(); }},
             {"<", [] { ReadPreviousRecord(), ReadPreviousRecord(); }},
             {"typed", [] { ReadTypedRecord(1, 2); }}}) {
      SCOPED_TRACE(std::string(c.name) + ", " + step);
      const std::string name = std::string("later") + c.extension;
      Load(Write(name, c.file()));
      ASSERT_EQ(g_SpectrumLoaded, 1);
      ASSERT_EQ(g_ShownRecordCount, 3);
      const double firstCount = g_PrimaryCounts[1];
      const size_t boxes = host_->Boxes().size();
      reach();
      // "<" from 1 shows record 3 first (a good one), then steps to 2.
      ASSERT_EQ(host_->Boxes().size(), boxes + 1);
      const std::string& text = host_->Boxes()[boxes].text;
      EXPECT_NE(text.find("\"" + name + "\" is malformed"), std::string::npos) << text;
      EXPECT_NE(text.find(c.field), std::string::npos) << text;
      EXPECT_NE(g_CurrentRecord, 2);
      EXPECT_TRUE(std::isfinite(g_PrimaryCounts[1]));
      if (std::string(step) != "<") {
        EXPECT_EQ(g_PrimaryCounts[1], firstCount);
      }
      EXPECT_TRUE(std::isfinite(g_PrimaryCalibration.Polynomial().gain));
      EXPECT_LT(std::fabs(g_PrimaryCalibration.Polynomial().gain), 1e3);
    }
  }
}

// The same gain in a file's only record refuses the opening.
TEST_F(NonFiniteValues, APcfFullScaleGainBeyondTheBoundRefusesTheOpening) {
  const size_t boxes = host_->Boxes().size();
  Load(Write("gain.pcf", PcfWithHugeGain(1, 0)));
  EXPECT_EQ(g_SpectrumLoaded, 0);
  ASSERT_EQ(host_->Boxes().size(), boxes + 1);
  EXPECT_NE(host_->Boxes()[boxes].text.find("energy calibration"), std::string::npos);
}

}  // namespace
