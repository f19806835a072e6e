// The text-log readers' fuzz seeds, run through the fuzz driver whole, cut short at many places
// and with bytes overwritten: none may crash or read out of bounds (the sanitizers watch).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "stores/Stores.h"
#include "support/ReaderFuzzDriver.h"

namespace {

// Exactly one of `full` and `shortForm` is set in a row, and RunSeed picks the driver overload by
// it. The extension matters because some readers, such as the Smiths and SPAWAR ones, claim a file
// only by its name.
struct Seed {
  const char* file;
  FullFormReader full;
  ShortFormReader shortForm;
  const char* extension;
  bool info;
};

std::string SeedText(const char* file) {
  std::string text;
  // A function that returns a value cannot use ASSERT, so a failed read is recorded here and the
  // caller stops on the empty text.
  EXPECT_TRUE(platform::ReadWholeFile(std::string(VANTOREL_FIXTURES) + "/fuzz/" + file, text)) << file;
  return text;
}

// The callers ignore the result: a refused file is as good as a read one here, as long as nothing
// crashes.
int RunSeed(const Seed& seed, const std::string& bytes) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const FuzzReaderOptions options{seed.extension, seed.info, true};
  return seed.full ? FuzzReader(data, bytes.size(), seed.full, options)
                   : FuzzReader(data, bytes.size(), seed.shortForm, options);
}

TEST(TextLogSeeds, WholeCutAndDamagedSeedsReadSafely) {
  const std::vector<Seed> seeds = {
      {"csv_rate_rows/three_rows.csv", &SpectrumReader::ReadSimpleCsv, nullptr, ".csv", false},
      {"csv_report/report.csv", &SpectrumReader::ReadCsvReport, nullptr, ".csv", false},
      {"smiths_csv/export.csv", nullptr, &SpectrumReader::ReadSmithsCsv, ".csv", true},
      {"radassist_text/export.txt", &SpectrumReader::ReadRadAssistText, nullptr, ".txt", false},
      {"spawar_log/run.log", &SpectrumReader::ReadSpawarLog, nullptr, ".log", false},
      {"ppczt_data/runs.txt", &SpectrumReader::ReadPpcztData, nullptr, ".txt", false},
      {"bacchus_file/drum.txt", &SpectrumReader::ReadBacchusFile, nullptr, ".txt", false},
      {"p3t_file/run.p3t", nullptr, &SpectrumReader::ReadP3tFile, ".p3t", true},
      {"spalax_file/drum.txt", nullptr, &SpectrumReader::ReadSpalaxFile, ".txt", true},
      {"protect_us/unit.txt", nullptr, &SpectrumReader::ReadProtectUs, ".txt", true},
      {"rsl_ps_text/ps.txt", &SpectrumReader::ReadRslPsText, nullptr, ".txt", false},
  };
  for (const Seed& seed : seeds) {
    SCOPED_TRACE(seed.file);
    const std::string text = SeedText(seed.file);
    ASSERT_FALSE(text.empty());
    RunSeed(seed, text);
    // The step gives at most 40 cuts: 4,000 bytes are cut at 1, 102, 203 and so on. Texts under 40
    // bytes are cut at every length.
    for (size_t cut = 1; cut < text.size(); cut += 1 + text.size() / 40) RunSeed(seed, text.substr(0, cut));
    for (const char* damage : {"\0", "\r", ",", "-9", "99999999999", "\xFF"}) {
      for (size_t at = 0; at < text.size(); at += 1 + text.size() / 12) {
        std::string bad = text;
        // Two bytes give way to one to eleven, so the text behind them can shift as well. strlen
        // is 0 for "\0", hence the explicit length 1 that puts in a real zero byte.
        bad.replace(at, std::min<size_t>(2, bad.size() - at), std::string(damage, damage[0] ? std::strlen(damage) : 1));
        RunSeed(seed, bad);
      }
    }
  }
  // The last damaged seed may leave data in the global stores, which later tests in the same
  // process would see.
  ResetAllStores();
}

}  // namespace
