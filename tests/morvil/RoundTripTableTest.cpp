// Every layout the library writes, over spectra of hard values (tiny, fractional and negative
// counts, counts in the first and last channels, no date, no neutrons, huge neutron counts,
// several records): what a writer wrote, the library reads back as the source held it, or the
// write's warning (or its refusal) names the field.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "MorvilTestSupport.h"
#include "morvil/ReadDispatch.h"
#include "morvil/Settings.h"
#include "morvil/Spectrum.h"
#include "morvil/WriteDispatch.h"
#include "morvil/rtl/Rtl.h"
#include "platform/ScratchFolder.h"
#include "stores/MorvilStores.h"
#include "support/HardValueSpectra.h"

using namespace morvil;

namespace {

constexpr int kGr130Channels = 256;

// A search from the end limited to position 0 can match only at the start, so this is a prefix
// test.
bool IsGr130(const std::string& caption) { return caption.rfind("GR-130", 0) == 0; }

// The record as a reader would leave it, from a case's record (a GR-130 file holds 256 channels).
std::unique_ptr<TSpectrum> SourceRecord(const hardvalues::Record& r, const std::string& caption, int number,
                                        int records) {
  auto s = std::make_unique<TSpectrum>();
  ResetSpectrum(*s);
  s->RecordNumber = number;
  s->RecordCount = records;
  s->Title = r.title;
  const int channels = IsGr130(caption) ? kGr130Channels : static_cast<int>(r.counts.size());
  // Channels count from 1 in TSpectrum, from 0 in the case. Narrowing to float here means the
  // later exact comparison sees only what writing and reading changed. For a GR-130 caption the
  // case must hold at least 256 counts.
  for (int k = 0; k < channels; ++k) s->Counts[k + 1] = static_cast<float>(r.counts[static_cast<size_t>(k)]);
  s->ChannelCount = channels;
  s->LiveTime = r.liveTime;
  s->TrueTime = r.realTime;
  s->LiveTimeRead = s->TrueTimeRead = 1;
  for (int k = 0; k < 5; ++k) s->EnergyCoefficients[k] = r.calibration[static_cast<size_t>(k)];
  s->CalibrationValid = 1;
  if (!r.start.date.empty()) {
    const std::string& d = r.start.date;
    // Reorders a year-first date: 2005-12-01 becomes 12/01/2005. The time is cut to its first
    // eight characters, hh:mm:ss, which drops any fraction of a second.
    s->DateTimeText = d.substr(5, 2) + "/" + d.substr(8, 2) + "/" + d.substr(0, 4) + " " + r.start.time.substr(0, 8);
  }
  s->NeutronsPresent = r.neutrons.has_value();
  s->NeutronCounts = r.neutrons.value_or(0.0);
  // Comes last, when the fields are filled in. Unnamed later compares DateTimeRead and
  // AcquisitionDateTime, which no assignment above sets.
  FinishSpectrumRead(*s);
  return s;
}

// Whether the warning (or the refusal) names what it says with one of `words`.
bool Names(const std::string& told, std::initializer_list<const char*> words) {
  // Only `told` is lowered, so `words` must be given in lower case. Matching is by substring:
  // "count" is also found in "Counts".
  std::string lower = told;
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  for (const char* w : words) {
    if (lower.find(w) != std::string::npos) return true;
  }
  return false;
}

// Every field of `back` that differs from `source` and that `told` does not name.
std::vector<std::string> Unnamed(const TSpectrum& source, const TSpectrum& back, const std::string& told) {
  std::vector<std::string> faults;
  // Collects differences instead of asserting, so one pass can report several fields; a difference
  // that `told` names is dropped here.
  auto check = [&](bool same, std::initializer_list<const char*> words, const std::string& what) {
    if (!same && !Names(told, words)) faults.push_back(what);
  };
  check(back.ChannelCount == source.ChannelCount, {"channel"},
        "channel count " + std::to_string(back.ChannelCount) + " for " + std::to_string(source.ChannelCount));
  // Runs only over the channels both records have; a difference in length was dealt with above.
  for (int k = 1; k <= std::min(source.ChannelCount, back.ChannelCount); ++k) {
    if (back.Counts[k] == source.Counts[k]) continue;
    check(false, {"count", "channel"},
          "channel " + std::to_string(k) + ": " + FloatToStr(back.Counts[k]) + " for " + FloatToStr(source.Counts[k]));
    // The first differing channel stands for the rest, which keeps a wholly shifted spectrum from
    // producing a fault per channel.
    break;
  }
  // The tolerance is relative for values above 1 and a flat 1e-6 below: a live time of 50 may be
  // off by 0.00005.
  auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b)); };
  // The flags must agree first; the value is compared only when the source has one, since
  // otherwise it means nothing.
  check(back.LiveTimeRead == source.LiveTimeRead && (!source.LiveTimeRead || near(back.LiveTime, source.LiveTime)),
        {"live time", "times"}, "live time " + FloatToStr(back.LiveTime) + " for " + FloatToStr(source.LiveTime));
  check(back.TrueTimeRead == source.TrueTimeRead && (!source.TrueTimeRead || near(back.TrueTime, source.TrueTime)),
        {"real time", "times"}, "real time " + FloatToStr(back.TrueTime) + " for " + FloatToStr(source.TrueTime));
  // The layouts keep a start to the second.
  check(back.DateTimeRead == source.DateTimeRead &&
            (!source.DateTimeRead || std::fabs(back.AcquisitionDateTime - source.AcquisitionDateTime) * 86400.0 < 0.999),
        {"date"}, "date " + back.DateTimeText + (back.DateTimeRead ? "" : " (none)") + " for " + source.DateTimeText);
  bool sameCalibration = back.CalibrationValid == source.CalibrationValid;
  // Stops at the first coefficient that differs, and is skipped when the source has no valid
  // calibration to compare.
  for (int k = 0; k < 5 && sameCalibration && source.CalibrationValid; ++k)
    sameCalibration = near(back.EnergyCoefficients[k], source.EnergyCoefficients[k]);
  check(sameCalibration, {"calibration"}, "calibration");
  // Neutron counts get no tolerance, so a huge count that lost digits in the file must be named in
  // the warning.
  check(back.NeutronsPresent == source.NeutronsPresent &&
            (!source.NeutronsPresent || back.NeutronCounts == source.NeutronCounts),
        {"neutron"},
        "neutrons " + (back.NeutronsPresent ? WholeNumberText(back.NeutronCounts) : std::string("none")) + " for " +
            (source.NeutronsPresent ? WholeNumberText(source.NeutronCounts) : std::string("none")));
  // Trimmed on both sides, so blanks around a title are not a difference.
  check(TrimText(back.Title) == TrimText(source.Title), {"title"}, "title '" + back.Title + "'");
  return faults;
}

// Two folders keep the library's work folder apart from the outputs under test.
class MorvilRoundTripTable : public ::testing::Test {
 protected:
  void SetUp() override {
    g_WorkFolder = work.Path() + "/";
    SetDefaultSettings();
  }
  platform::testing::ScratchFolder work;
  platform::testing::ScratchFolder data;
};

TEST_F(MorvilRoundTripTable, EveryWriterReadsBackWhatItWroteOrNamesIt) {
  const std::vector<std::string> captions = WriterCaptions();
  // Without a lower bound, an empty caption list would let the loops below pass with nothing
  // tested.
  ASSERT_GE(captions.size(), 13u);
  int file = 0;
  for (const std::string& caption : captions) {
    for (const hardvalues::Case& c : hardvalues::Cases()) {
      const int records = static_cast<int>(c.records.size());
      // A fresh number for each pairing of caption and case, so a writer that adds to an existing
      // file starts from none.
      const std::string base = data / ("out" + std::to_string(++file) + ".x");
      // Records are saved in ascending order and read back after each save, so a layout that keeps
      // every record is also checked while it grows.
      for (int n = 1; n <= records; ++n) {
        SCOPED_TRACE(caption + " / " + c.name + " / record " + std::to_string(n));
        const std::unique_ptr<TSpectrum> source = SourceRecord(c.records[static_cast<size_t>(n) - 1], caption, n, records);
        source->InputPath = data / "source.none";
        // The save works on a copy, as it may change the spectrum it is given; `source` stays as
        // the reference for the comparison.
        auto written = std::make_unique<TSpectrum>(*source);
        // This text means success, so any other text after the save is taken as a refusal.
        std::string pending = "No errors found";
        std::string path = base;
        // A layout that holds one record per file needs a separate name for each, or record 2
        // would replace record 1.
        if (!KeepsEveryRecord(caption)) MakeRecordOutputName(path, records, n);
        SaveSpectrumInFormat(caption, path, *written, pending);
        const std::string told = pending + " " + (written->WarningPresent ? written->WarningText : "");
        // A refused save names what it could not write.
        if (pending != "No errors found") {
          EXPECT_TRUE(Names(pending, {"neutron", "count", "channel"})) << pending;
          // A refused save leaves nothing to compare, so the next record follows.
          continue;
        }
        auto back = std::make_unique<TSpectrum>();
        ResetSpectrum(*back);
        // Takes the path from the saved record and not from `base`, since the name may have
        // changed on the way.
        back->InputPath = written->OutputPath;
        back->RecordNumber = n;
        ReadAnySpectrumFile(*back);
        ASSERT_EQ(back->ReadOk, 1) << written->OutputPath << ": " << back->ErrorMessage;
        if (KeepsEveryRecord(caption)) {
          // After the save of record n, the shared file must hold n records: more would mean a
          // duplicate, fewer a lost one.
          EXPECT_EQ(back->RecordCount, n);
        }
        for (const std::string& fault : Unnamed(*source, *back, told)) ADD_FAILURE() << fault << "; told: " << told;
      }
    }
  }
}

}  // namespace
