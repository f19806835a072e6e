// The column text readers (Type_2 and Type_1), and the loader opening the real CSV samples and
// the bare-number files through the probe order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <utime.h>

#include "load/LoadTestSupport.h"
#include "platform/LocalTime.h"
#include "support/NoWaitGuard.h"
#include "support/ReaderTestBase.h"

namespace {

// Rows of `columns` comma-separated numbers; field k of row i is what `field` says.
std::string Rows(int rows, int columns, const std::function<std::string(int, int)>& field, const char* gap = ",") {
  // The gap goes between fields and not after the last, so a row has exactly `columns` fields and
  // no empty one at its end.
  std::string text;
  for (int i = 0; i < rows; ++i) {
    for (int k = 0; k < columns; ++k) text += field(i, k) + (k + 1 < columns ? gap : "\n");
  }
  return text;
}

// One line of numbers from 1 to `count`, with a blank after the last and no line end.
std::string Numbers(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += std::to_string(i) + " ";
  return text;
}

class Type2Test : public ReaderTestBase<&SpectrumReader::ReadTextType2> {
 protected:
  NoWaitGuard noWait_;
};

TEST_F(Type2Test, ProbeRefusalsWithNoPause) {
  // Good rows of three numbers, reused below so that a refusal comes from the header, the
  // extension or a stray byte and not from the data.
  const std::string rows = Rows(12, 3, [](int i, int k) { return std::to_string(i * 10 + k); });
  EXPECT_TRUE(Claims(Write("a,b,c\n" + rows, "a.csv")));
  EXPECT_TRUE(noWait_.Waits().empty());
  EXPECT_TRUE(Claims(Write("title\nx y z\n" + rows, "a.TXT")));
  EXPECT_TRUE(Claims(Write(rows, "a.asc")));
  // The same rows were claimed as .asc just above, so the extension alone decides here.
  EXPECT_FALSE(Claims(Write(rows, "a.dat")));
  EXPECT_FALSE(Claims(Write("title\nLive time 300\n" + rows, "a.txt")));
  EXPECT_FALSE(Claims(Write("Temp\n" + rows, "a.txt")));
  // A header of exactly these two names is refused in either case, while a third name makes the
  // file acceptable again.
  EXPECT_FALSE(Claims(Write("Energy, Data\n" + rows, "a.csv")));
  EXPECT_FALSE(Claims(Write("energy, data\n" + rows, "a.csv")));
  EXPECT_TRUE(Claims(Write("Energy, Data, More\n" + rows, "a.csv")));
  // Three lines without numbers before the data are too many; the two in the .TXT file above still
  // pass.
  EXPECT_FALSE(Claims(Write("a\nb\nc\n" + rows, "a.csv")));
  // One stray character after good rows is enough to refuse the file, and so is the byte 0x80
  // below.
  EXPECT_FALSE(Claims(Write(rows + "~\n", "a.csv")));
  EXPECT_FALSE(Claims(Write("1\n2\n", "a.csv")));
  EXPECT_FALSE(Claims(Write(rows + "\x80", "a.csv")));
}

TEST_F(Type2Test, IndexColumnGivesTheOtherColumnsAsRecords) {
  // The index starting at 1 puts every value one channel higher.
  for (const int first : {0, 1}) {
    // Column 0 is the index and column k holds i * k, so record 2, the third column, holds twice
    // the row number.
    const std::string text =
        "chan,a,b\n" + Rows(1024, 3, [first](int i, int k) { return std::to_string(k == 0 ? i + first : i * k); });
    ASSERT_EQ(Open(Write(text, "cols.csv")), 2) << first;
    // For column files a position is the column's number, counted from 1 with the index as column
    // 1, and not a byte offset.
    EXPECT_EQ(positions_[1], 2);
    EXPECT_EQ(positions_[2], 3);
    ASSERT_EQ(Read(2), 2);
    // 1025 channels with the index from 1 lie just above 1024: the trim keeps 1024.
    ASSERT_EQ(g_ReadChannelCount, 1024) << first;
    EXPECT_EQ(Counts()[0], 0);
    // Row 10 holds 10 * 2 = 20 and lands in channel 10 or 11, depending on where the index starts.
    EXPECT_EQ(Counts()[first + 10], 20) << first;
    // An index column is no calibration, so the gain stays zero.
    EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 0.0);
    EXPECT_DOUBLE_EQ(g_ReadLiveTime, 0.02);
  }
}

TEST_F(Type2Test, EnergyColumnFitsTheCalibration) {
  const std::string text = Rows(1024, 3, [](int i, int k) {
    // Cutting to seven characters loses nothing: the first energy becomes 10.5000 and the last,
    // 10.5 + 3 * 1023, becomes 3079.50.
    return k == 0 ? std::to_string(10.5 + 3 * i).substr(0, 7) : std::to_string(i + k);
  }, "\t");
  ASSERT_EQ(Open(Write(text, "energy.txt")), 2);
  EXPECT_EQ(g_TextColumnEnergyIndex, 1);
  ASSERT_EQ(Read(1), 1);
  EXPECT_NEAR(g_ReadCalibCoeffs[3], 3.0, 1e-9);
  EXPECT_NEAR(g_ReadCalibCoeffs[4], 10.5, 1e-9);
  // Evenly spaced energies are reduced to a gain and an offset, so no table of channel energies is
  // kept.
  EXPECT_EQ(g_ReadChannelEnergyCount, 0);
}

TEST_F(Type2Test, EnergyHeaderGivesAChannelTable) {
  const std::string text = "  energy counts\n" + Rows(100, 2, [](int i, int k) {
    return k == 0 ? std::to_string(5 + 2 * i) : std::to_string(i);
  }, " ");
  ASSERT_EQ(Open(Write(text, "e.txt")), 1);
  ASSERT_EQ(Read(1), 1);
  // The table carries the energies, and the gain is set to 1 beside it. The last entry is 5 + 2 *
  // 99 = 203.
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 1.0);
  ASSERT_EQ(g_ReadChannelEnergyCount, 100);
  EXPECT_FLOAT_EQ(g_ReadChannelEnergies[99], 203.0f);
  EXPECT_EQ(g_ReadBoundaryEnergies, 0);
}

TEST_F(Type2Test, ShapesAndTheirLimits) {
  // Sixty lines are too few to judge the columns.
  EXPECT_EQ(OpenUnclaimed(Write(Rows(60, 2, [](int i, int) { return std::to_string(i); }), "short.csv")), 0);
  // Rows of eight numbers are one row-wise record, every number a channel in order.
  const std::string rowWise = Rows(5, 8, [](int i, int k) { return std::to_string(i * 8 + k); }, " ");
  // Five rows of eight give 40 channels. The value equals the channel number, so a row or column
  // taken out of order would show.
  ASSERT_EQ(Open(Write(rowWise, "rows.txt")), 1);
  ASSERT_EQ(Read(1), 1);
  ASSERT_EQ(g_ReadChannelCount, 40);
  EXPECT_EQ(Counts()[39], 39);
  EXPECT_EQ(g_ReadStartDate, "NA");
}

TEST_F(Type2Test, TimesFromTheFirstTwoValues) {
  const struct {
    std::string first, second;
    bool taken;
  } cases[] = {{"300.0", "305.2", true}, {"300.00", "305.2", false}, {"300", "305", false}};
  for (const auto& c : cases) {
    const std::string text = Rows(300, 2, [&c](int i, int k) {
      if (k == 0) return std::to_string(i);
      return i == 0 ? c.first : i == 1 ? c.second : std::to_string(i);
    });
    ASSERT_EQ(Open(Write(text, "t.csv")), 1);
    ASSERT_EQ(Read(1), 1);
    EXPECT_DOUBLE_EQ(g_ReadLiveTime, c.taken ? 300.0 : 0.02) << c.first;
    EXPECT_DOUBLE_EQ(g_ReadRealTime, c.taken ? 305.2 : 0.02) << c.first;
    // A live time taken from the column is removed from channel 0, so it does not appear as 300
    // counts.
    EXPECT_EQ(Counts()[0], c.taken ? 0 : 300) << c.first;
    // 300 values lie just above 256 ... 265: the trim keeps 256.
    EXPECT_EQ(g_ReadChannelCount, 300) << c.first;
  }
  // Of 260 values 256 are kept, while the 300 values above stay whole.
  ASSERT_EQ(Open(Write(Rows(260, 2, [](int i, int) { return std::to_string(i); }), "p.csv")), 1);
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadChannelCount, 256);
}

class Type1Test : public ReaderTestBase<&SpectrumReader::ReadTextType1> {};

TEST_F(Type1Test, ProbeTable) {
  // The header is case-sensitive and takes no trailing comma, though leading blanks may pass. The
  // first data row needs exactly one comma: neither a blank nor a third field will do.
  const struct {
    std::string text;
    bool claimed;
  } cases[] = {
      {"Energy, Data\n1.5,3\n", true},
      {"     Channel, Data\n0,3\n", true},
      {"      Energy, Count\n1.5,3\n", false},
      {"energy, data\n1.5,3\n", false},
      {"Energy, Data,\n1.5,3\n", false},
      {"Energy, Data\n1.5 3\n", false},
      {"Energy, Data\n1.5,3,4\n", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Claims(Write(c.text, "x.csv")), c.claimed) << c.text;
}

TEST_F(Type1Test, ClosingEdgeMakesTheEnergiesLowerEdges) {
  // The last row has an energy but no count and closes the third bin, so three counts come with
  // four edges. The row "30 3" shows that a blank may separate the fields after the first data
  // row.
  ASSERT_EQ(Open(Write("Energy, Data\n10,1\n20,2\n30 3\n40,\n", "e.csv")), 1);
  Call(READER_INFO, path_);
  EXPECT_STREQ(g_ReadInstrumentInfo, "Text Data File: Type_1");
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(Counts(), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(g_ReadIcdType, 11);
  EXPECT_EQ(g_ReadChannelEnergyCount, 4);
  EXPECT_EQ(g_ReadBoundaryEnergies, 1);
  EXPECT_FLOAT_EQ(g_ReadChannelEnergies[3], 40.0f);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 1.0);

  // The empty line ends the data, leaving two rows. Without a closing edge there are as many
  // energies as counts, and they are not marked as boundaries.
  ASSERT_EQ(Open(Write("Energy, Data\n10,1\n20,2\n\n30,3\n", "c.csv")), 1);
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadIcdType, 0);
  EXPECT_EQ(g_ReadChannelEnergyCount, 2);
  EXPECT_EQ(g_ReadBoundaryEnergies, 0);
}

class ColumnTextLoad : public LoadFixture {
 protected:
  // Loads a copy with a fixed file time, because the samples' start date and time are taken from
  // the file itself.
  std::string CopyOf(const std::string& name) {
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(std::string(VANTOREL_FIXTURES) + "/csv/" + name, bytes));
    const std::string path = Write(name, bytes);
    const utimbuf times{stamp_, stamp_};
    EXPECT_EQ(utime(path.c_str(), &times), 0);
    return path;
  }
  double LoadedSum() const {
    double sum = 0;
    for (int c = 0; c < g_PrimaryChannelCount; ++c) sum += g_LoadedCounts.Get(c);
    return sum;
  }
  NoWaitGuard noWait_;
  // Built as local time, so the expected 09:08:07 AM holds in any time zone.
  const time_t stamp_ = platform::MakeLocalTime(2020, 11, 2, 9, 8, 7);
};

TEST_F(ColumnTextLoad, RealCsvSamplesLoadByTheColumnReader) {
  const struct {
    const char* name;
    int channels;
    double sum;
    int channel;
    double count;
  } samples[] = {{"nai_detector.csv", 1001, 398163, 54, 3017}, {"sim_spec.csv", 1024, 9964, 18, 189}};
  for (const auto& s : samples) {
    // Cleared before each load; otherwise the second sample could pass on the flag left by the
    // first.
    g_LoadedByTextType2 = 0;
    Load(CopyOf(s.name));
    ASSERT_EQ(g_LoadedByTextType2, 1) << s.name;
    EXPECT_EQ(Text(kRecordBoxId), "1  of  1") << s.name;
    EXPECT_EQ(g_PrimaryChannelCount, s.channels) << s.name;
    // The sum alone would miss a spectrum shifted by a channel; the single channel checked below
    // catches that.
    EXPECT_EQ(LoadedSum(), s.sum) << s.name;
    EXPECT_EQ(g_LoadedCounts.Get(s.channel), s.count) << s.name;
    EXPECT_EQ(g_ReadStartDate, "2-Nov-2020") << s.name;
    EXPECT_EQ(g_ReadStartTime, "09:08:07 AM") << s.name;
    EXPECT_EQ(g_FileLiveTimeRead, 0) << s.name;
  }
}

TEST_F(ColumnTextLoad, ProbeOrderOfTheNumberFiles) {
  std::string oneLine;
  std::string oneNumberLines;
  for (int i = 0; i < 257; ++i) oneLine += std::to_string(i % 7) + " ";
  for (int i = 0; i < 40; ++i) oneNumberLines += std::to_string(i) + "\n";
  const struct {
    const char* name;
    std::string text;
    int* loadedBy;
  } files[] = {
      {"one_a_line.txt", oneNumberLines, &g_LoadedByCanberraTka},
      {"x.num", "100 200 300 400 500 600 700 800 900 1000\n" + Numbers(40), &g_LoadedByTextType5},
      {"line.txt", oneLine, &g_LoadedByTextType3},
  };
  for (const auto& f : files) {
    // The flags are cleared together so that a reader which claimed an earlier file cannot satisfy
    // the check for this one.
    g_LoadedByCanberraTka = g_LoadedByTextType5 = g_LoadedByTextType3 = g_LoadedByTextType2 = 0;
    Load(Write(f.name, f.text));
    EXPECT_EQ(*f.loadedBy, 1) << f.name;
    EXPECT_EQ(g_LoadedByTextType2, 0) << f.name;
  }
  // Belongs to the last file loaded, line.txt, whose 257 numbers become 256 channels.
  EXPECT_EQ(g_PrimaryChannelCount, 256);
}

TEST_F(ColumnTextLoad, RealFixturesKeepTheirRows) {
  Load(SpeFixture("nai_detector.spe"));
  EXPECT_EQ(g_LoadedByIaeaSpe, 1);
  Load(std::string(VANTOREL_FIXTURES) + "/n42/VABCD_M001_Cs137.n42");
  EXPECT_EQ(g_LoadedByN42v2006, 1);
}

TEST_F(ColumnTextLoad, Type1EdgeRowInstallsLowerEdges) {
  std::string text = "Energy, Data\n";
  for (int i = 0; i < 20; ++i) text += std::to_string(100 * i) + "," + std::to_string(i + 1) + "\n";
  // The 20 rows run from 0 to 1900 keV. This closing row adds the 21st edge without adding a
  // channel.
  text += "2000,\n";
  Load(Write("bins.csv", text));
  ASSERT_EQ(g_LoadedByTextType1, 1);
  EXPECT_EQ(g_FewBinSpectrum, 1);
  EXPECT_EQ(g_FileIcdType, 11);
  EXPECT_EQ(g_PrimaryChannelCount, 20);
}

}  // namespace
