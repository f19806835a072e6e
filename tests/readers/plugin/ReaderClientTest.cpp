#include "readers/plugin/ReaderClient.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "platform/Files.h"
#include "platform/ScratchFolder.h"
#include "readers/plugin/BuiltInReaders.h"
#include "support/ChnLayout.h"
#include "support/ScriptedHostGuard.h"

using platform::testing::ScratchFolder;

namespace {

// One kit pair, freed however the test ends.
struct KitPair {
  QSR_File_Data file;
  QSR_Record_Data record;
  ~KitPair() {
    QSR_Free_Record(&record);
    QSR_Free_File(&file);
  }
  int Load(const std::string& path, int flags = 0) { return QSR_Load_File(&file, path.c_str(), flags); }
  int Get(int number) { return QSR_Get_Record(&file, &record, number, 0, 0, 1); }
};

const std::string kRealChn = std::string(VANTOREL_FIXTURES) + "/chn/1110C NAA cave background May 2017.CHN";

TEST(ReaderClient, RealChnFileThroughTheKit) {
  KitPair kit;
  ASSERT_EQ(kit.Load(kRealChn), 1) << kit.file.error_message;
  EXPECT_EQ(kit.file.reader_id, 1);
  EXPECT_STREQ(kit.file.file_reader_string, "ORTEC/CHN/");
  EXPECT_STREQ(kit.file.instrument_description, "SPE Formatted File");
  EXPECT_EQ(kit.file.num_of_gamma_dets, 1);
  EXPECT_STREQ(kit.file.gamma_det_string[0], "Gam#1");
  ASSERT_EQ(kit.Get(1), 0) << kit.file.error_message;
  const QSR_Record_Data& r = kit.record;
  EXPECT_STREQ(r.record_description, "No sample description was entered.");
  ASSERT_EQ(r.number_of_channels, 16384);
  EXPECT_EQ(std::accumulate(r.channel_data, r.channel_data + 16384, 0.0), 1052900.0);
  EXPECT_EQ(std::max_element(r.channel_data, r.channel_data + 16384) - r.channel_data, 506);
  EXPECT_EQ(r.channel_data[506], 1507.0);
  EXPECT_DOUBLE_EQ(r.live_time, 437817.0);
  EXPECT_DOUBLE_EQ(r.real_time, 437903.0);
  EXPECT_EQ(r.start_year, 2017);
  EXPECT_EQ(r.start_month, 4);
  EXPECT_EQ(r.start_day, 26);
  EXPECT_EQ(r.start_hour, 11);
  EXPECT_EQ(r.start_minute, 5);
  EXPECT_EQ(r.start_second, 11.0);
  EXPECT_NEAR(r.calib_coef[0], -0.035087, 1e-6);
  EXPECT_NEAR(r.calib_coef[1], 0.1828039, 1e-7);
  EXPECT_NEAR(r.calib_coef[2], -6.866e-10, 1e-13);
  EXPECT_NEAR(r.fwhm_coef[0], 4.714864, 1e-6);
  EXPECT_NEAR(r.fwhm_coef[1], 0.001056482, 1e-9);
  EXPECT_NEAR(r.fwhm_coef[2], -2.506e-08, 1e-11);
  EXPECT_EQ(r.calib_num_of_coef, 3);
  EXPECT_STREQ(r.energy_units_string, "keV");
  EXPECT_EQ(r.energy_calib_type, 1);
}

// The SPC reader is tried before CHN and takes any file with 1 at byte 0 or 2: only the extension
// rule keeps CHN files out of it.
TEST(ReaderClient, WhichReaderAFileNameReaches) {
  ScratchFolder folder;
  std::string bytes;
  ASSERT_TRUE(platform::ReadWholeFile(kRealChn, bytes));
  struct Case {
    const char* name;
    int result;
    int reader;
  } cases[] = {{"a.CHN", 1, 1}, {"x.dat", -1, 0}, {"x.chnx", 1, 1}, {"x.chn", 1, 1}};
  for (const Case& c : cases) {
    const std::string path = folder / c.name;
    ASSERT_TRUE(platform::WriteWholeFile(path, bytes));
    KitPair kit;
    EXPECT_EQ(kit.Load(path), c.result) << c.name << " " << kit.file.error_message;
    EXPECT_EQ(kit.file.reader_id, c.reader) << c.name;
    if (c.result == -1) {
      EXPECT_STREQ(kit.file.error_message, "File Not Recognized.");
      EXPECT_EQ(kit.file.reader_file_data->storage, nullptr) << "a declined file leaves no reader storage";
    }
  }
}

TEST(ReaderClient, LoadRefusalsAndLimits) {
  ScratchFolder folder;
  {
    KitPair kit;
    kit.file.header_version = 17;
    EXPECT_EQ(kit.Load(kRealChn), -2);
    EXPECT_STREQ(kit.file.error_message, "QSR_HEADER_VERSION does not match.");
    EXPECT_EQ(kit.file.valid_marker, 0u) << "nothing further changes";
  }
  {
    // A path of 1001 characters is refused before any file is touched; 1000 goes on to the file.
    KitPair kit;
    const std::string longPath = "/" + std::string(1000, 'a');
    EXPECT_EQ(kit.Load(longPath), -2);
    EXPECT_STREQ(kit.file.error_message, "File path to long for QSR, 1000 max char.");
    EXPECT_EQ(kit.Load(longPath.substr(0, 1000)), -2);
    EXPECT_STREQ(kit.file.error_message, "Could Not Open File.");
  }
  {
    // A sparse file of exactly 4294967295 bytes passes the size test, one more byte does not.
    const std::string big = folder / "big.dat";
    ASSERT_TRUE(platform::WriteWholeFile(big, ""));
    ASSERT_EQ(truncate(big.c_str(), 4294967295LL), 0);
    KitPair kit;
    EXPECT_EQ(QSR_File_Size(big.c_str()), 4294967295LL);
    EXPECT_EQ(kit.Load(big), -1);
    EXPECT_STREQ(kit.file.error_message, "File Not Recognized.");
    ASSERT_EQ(truncate(big.c_str(), 4294967296LL), 0);
    EXPECT_EQ(kit.Load(big), -2);
    EXPECT_STREQ(kit.file.error_message, "File too large for 32 bit operating system.");
    unlink(big.c_str());
  }
  EXPECT_EQ(QSR_File_Size((folder / "missing").c_str()), -8);
}

TEST(ReaderClient, GetRecordRefusals) {
  ScratchFolder folder;
  ChnLayout().Build().Save(folder / "x.chn");
  KitPair kit;
  EXPECT_EQ(kit.Get(1), -2);
  EXPECT_STREQ(kit.file.error_message, "Invalid QSR_File_Data structure.");
  ASSERT_EQ(kit.Load(folder / "x.chn"), 1);
  for (int number : {0, 2}) {
    EXPECT_EQ(kit.Get(number), -2);
    EXPECT_STREQ(kit.file.error_message, "Invalid record requested");
  }
  // A second read reuses the storage, and clears the earlier values first.
  ASSERT_EQ(kit.Get(1), 0);
  Reader_Record_Data* reader = kit.record.reader_record_data;
  double* channels = reader->channel_data;
  reader->channel_data[1100] = 77;  // beyond the 1024 the file has
  ASSERT_EQ(kit.Get(1), 0);
  EXPECT_EQ(kit.record.reader_record_data, reader);
  EXPECT_EQ(reader->channel_data, channels);
  EXPECT_EQ(channels[1100], 0.0);
  // A failed load leaves reader_id 0, and a record read then fails.
  EXPECT_EQ(kit.Load(folder / "missing.chn"), -2);
  EXPECT_EQ(kit.Get(1), -2);
  EXPECT_STREQ(kit.file.error_message, "Invalid QSR_File_Data structure.");
}

TEST(ReaderClient, SeekStopsAtTheFileSizeAndLinesEndOnce) {
  ScratchFolder folder;
  const std::string path = folder / "lines.txt";
  ASSERT_TRUE(platform::WriteWholeFile(path, "abc\r\ndef"));
  KitIo io;
  ASSERT_TRUE(io.file.Open(path, "rb"));
  io.size = 8;
  io.name = GetFileNamePart(path);
  const Reader_IO_Table t = TableOver(io);
  EXPECT_STREQ(t.file_name(t.context), "lines.txt");
  EXPECT_EQ(t.size(t.context), 8);
  EXPECT_EQ(t.seek(t.context, 9), -1);
  EXPECT_EQ(t.seek(t.context, 8), 0);
  EXPECT_EQ(t.seek(t.context, 0), 0);
  char line[16];
  EXPECT_EQ(ReadTextLine(&t, line, 15), 3);
  EXPECT_STREQ(line, "abc");
  EXPECT_EQ(t.tell(t.context), 5);
  EXPECT_EQ(ReadTextLine(&t, line, 15), 3);
  EXPECT_STREQ(line, "def");
  EXPECT_EQ(ReadTextLine(&t, line, 15), -1);
  EXPECT_EQ(t.seek(t.context, 0), 0);
  EXPECT_EQ(ReadTextLine(&t, line, 2), 2) << "a longer line goes on in the next call";
  EXPECT_STREQ(line, "ab");
  EXPECT_EQ(ReadTextLine(&t, line, 2), 1);
  EXPECT_STREQ(line, "c");
  EXPECT_EQ(t.progress(t.context, 1, 2, 0, 0), 0) << "no window, nothing to cancel";
}

TEST(ReaderClient, LoadingWindowIsCentredAndStopped) {
  ScratchFolder folder;
  const std::string path = folder / "x.dat";
  ASSERT_TRUE(platform::WriteWholeFile(path, "nothing a reader takes"));
  ScriptedHostGuard host;
  KitPair kit;
  kit.file.dialog_centre_x = 500;
  kit.file.dialog_centre_y = 300;
  EXPECT_EQ(kit.Load(path, kQsrShowLoadingWindow), -1);
  ASSERT_EQ(host->ProgressWindows().size(), 1u);
  const auto& window = *host->ProgressWindows()[0];
  EXPECT_EQ(window.title, "Loading File ...");
  EXPECT_EQ(window.cancelText, "Cancelling the operation");
  ASSERT_FALSE(window.steps.empty());
  EXPECT_EQ(window.steps.front(), 0);
  EXPECT_TRUE(window.shown);
  EXPECT_TRUE(window.stopped);
  EXPECT_EQ(window.window.left + window.window.Width() / 2, 500);
  EXPECT_EQ(window.window.top + window.window.Height() / 2, 300);
  EXPECT_EQ(kit.Load(path, 0), -1);
  EXPECT_EQ(host->ProgressWindows().size(), 1u) << "no window without the flag";

  // While a window runs, progress writes its line and passes on the cancel.
  KitIo io;
  io.window = platform::Host().CreateProgressWindow();
  io.running = true;
  const Reader_IO_Table t = TableOver(io);
  EXPECT_EQ(t.progress(t.context, 3, 10, 2, 7), 0);
  EXPECT_EQ(t.progress(t.context, 3, 10, 0, 0), 0);
  auto& second = *host->ProgressWindows()[1];
  EXPECT_EQ(second.lines, (std::vector<std::string>{"Records Processed:  2 of 7", "Progress:  3 of 10"}));
  second.cancelled = true;
  EXPECT_EQ(t.progress(t.context, 3, 10, 0, 0), -1);
}

}  // namespace

namespace {

// A reader file record as a claiming reader leaves it: 60 detector slots, 5 records.
struct ReaderFile {
  Reader_File_Data data;
  ReaderFile() { EXPECT_EQ(Alloc_File_Data(&data, 60, 0, 0, 0, 500, 5, 0), 0); }
  ~ReaderFile() { Free_File_Data(&data); }
};

TEST(ReaderClient, CopyFileDataChecksInOrder) {
  struct Case {
    void (*spoil)(Reader_File_Data&);
    const char* message;
  } cases[] = {
      {[](Reader_File_Data& r) { std::memset(r.error_message, 'e', sizeof r.error_message); },
       "reader_file_data->error_message to large."},
      {[](Reader_File_Data& r) { r.num_of_records = 6; }, "num_of_records larger than storage."},
      {[](Reader_File_Data& r) { r.num_of_gamma_dets = 61; }, "reader_file_data->num_of_gamma_dets larger than storage."},
      {[](Reader_File_Data& r) { r.num_of_neut_dets = 61; }, "reader_file_data->num_of_neut_dets larger than storage."},
      {[](Reader_File_Data& r) {
         r.num_of_gamma_dets = 2;
         KitCopyText(r.gamma_det_string[1], 100, std::string(30, 'g').c_str());
       },
       "reader_file_data->gamma_det_string larger than 29 char."},
      {[](Reader_File_Data& r) {
         r.num_of_neut_dets = 1;
         KitCopyText(r.neut_det_string[0], 100, std::string(30, 'n').c_str());
       },
       "reader_file_data->neut_det_string larger than 29 char."},
      {[](Reader_File_Data& r) { std::memset(r.instrument_serial, 's', 100); },
       "reader_file_data->instrument_serial larger than 99."},
      {[](Reader_File_Data& r) { std::memset(r.instrument_manufacturer, 'm', 100); },
       "reader_file_data->instrument_manufacturer larger than 99."},
      {[](Reader_File_Data& r) { std::memset(r.instrument_description, 'd', 200); },
       "reader_file_data->instrument_description larger than 199."},
      {[](Reader_File_Data& r) { std::memset(r.file_analysis_summary, 'a', 500); },
       "file_analysis_summary larger than file_analysis_summary_size."},
      {[](Reader_File_Data& r) { std::memset(r.file_reader_string, 'p', 200); },
       "reader_file_data->file_reader_string larger than 511."},
  };
  for (const Case& c : cases) {
    ReaderFile reader;
    c.spoil(reader.data);
    QSR_File_Data client;
    EXPECT_EQ(QSR_Copy_File_Data(&client, &reader.data), -2) << c.message;
    EXPECT_STREQ(client.error_message, c.message);
  }
}

TEST(ReaderClient, CopyFileDataNamesCutsAndKeepsLongDescriptions) {
  ReaderFile reader;
  Reader_File_Data& r = reader.data;
  r.num_of_records = 5;
  r.num_of_gamma_dets = 51;
  r.num_of_neut_dets = 2;
  KitCopyText(r.gamma_det_string[0], 100, "NaI front");
  r.gamma_det_flag[2] = 1;
  // A 150-character description (an SPC detector record may hold that many) is copied whole.
  const std::string description(150, 'D');
  KitCopyText(r.instrument_description, 200, description.c_str());
  QSR_File_Data client;
  ASSERT_EQ(QSR_Copy_File_Data(&client, &r), 0) << client.error_message;
  EXPECT_EQ(client.num_of_gamma_dets, 50);
  EXPECT_STREQ(client.error_message, "");
  EXPECT_STREQ(client.gamma_det_string[0], "NaI front");
  EXPECT_STREQ(client.gamma_det_string[2], "Gam#3");
  EXPECT_STREQ(r.gamma_det_string[2], "Gam#3") << "the name is written into the reader's buffer first";
  EXPECT_STREQ(client.neut_det_string[1], "Neut#2");
  EXPECT_STREQ(client.neut_det_string[2], "");
  EXPECT_EQ(client.gamma_det_flag[2], 1);
  EXPECT_EQ(client.instrument_description, description);
}

TEST(ReaderClient, CopyRecordDataChecksAndCopiesDeviationPairs) {
  struct Case {
    void (*spoil)(Reader_Record_Data&);
    const char* message;
  } cases[] = {
      {[](Reader_Record_Data& r) { std::memset(r.error_message, 'e', sizeof r.error_message); },
       "reader_file_data->error_message to large."},
      {[](Reader_Record_Data& r) { r.number_of_channels = 1201; }, "number_of_channels larger than storage."},
      {[](Reader_Record_Data& r) { std::memset(r.channel_units_string, 'c', 100); },
       "channel_units_string larger than 99."},
      {[](Reader_Record_Data& r) {
         r.energy_calib_type = 4;
         r.number_of_channels = 11;
       },
       "exact energies larger than storage."},
      {[](Reader_Record_Data& r) {
         r.energy_calib_type = 5;
         r.number_of_channels = 10;
       },
       "border energies larger than storage."},
      {[](Reader_Record_Data& r) { r.calib_num_of_coef = 6; }, "calib_num_of_coef is larger than 5."},
      {[](Reader_Record_Data& r) { r.fwhm_num_of_coef = 6; }, "fwhm_num_of_coef is larger than 5."},
      {[](Reader_Record_Data& r) { std::memset(r.gps_elevation_units, 'm', 10); }, "gps_elevation_units larger than 9."},
  };
  for (const Case& c : cases) {
    Reader_Record_Data reader;
    ASSERT_EQ(Alloc_Record_Data(&reader), 0);
    c.spoil(reader);
    QSR_Record_Data client;
    EXPECT_EQ(QSR_Copy_Record_Data(&client, &reader), -2) << c.message;
    EXPECT_STREQ(client.error_message, c.message);
    Free_Record_Data(&reader);
  }

  Reader_Record_Data reader;
  ASSERT_EQ(Alloc_Record_Data(&reader), 0);
  reader.number_of_channels = 10;  // one energy per channel fits the 10 a new record has
  reader.energy_calib_type = 4;
  reader.deviation_energy[0] = 100;
  reader.deviation_value[0] = 1;
  reader.deviation_energy[1] = 200;
  reader.deviation_value[1] = 2;
  KitCopyText(reader.record_description, 300, std::string(299, 'x').c_str());
  QSR_Record_Data client;
  ASSERT_EQ(QSR_Copy_Record_Data(&client, &reader), 0) << client.error_message;
  EXPECT_EQ(client.deviation_count, 2);
  EXPECT_EQ(client.deviation_energy[2], 0.0f);
  EXPECT_EQ(client.channel_data, reader.channel_data);
  EXPECT_EQ(client.channel_energies, reader.channel_energies);
  EXPECT_EQ(std::strlen(client.record_description), 299u);
  Free_Record_Data(&reader);
}

}  // namespace

namespace {

// A file held in memory behind a reader table, counting the calls that reach it.
struct CountedBytes {
  std::string bytes;
  int64_t at = 0;
  int reads = 0;
  int seeks = 0;

  static CountedBytes& Of(void* context) { return *static_cast<CountedBytes*>(context); }
  Reader_IO_Table Table() {
    Reader_IO_Table t;
    t.read = [](void* c, void* buffer, int64_t n) -> int64_t {
      CountedBytes& b = Of(c);
      ++b.reads;
      const int64_t got = std::max<int64_t>(0, std::min<int64_t>(n, static_cast<int64_t>(b.bytes.size()) - b.at));
      if (got > 0) std::memcpy(buffer, b.bytes.data() + b.at, static_cast<size_t>(got));
      b.at += got;
      return got;
    };
    t.seek = [](void* c, uint32_t position) {
      CountedBytes& b = Of(c);
      ++b.seeks;
      if (position > b.bytes.size()) return -1;
      b.at = position;
      return 0;
    };
    t.tell = [](void* c) { return Of(c).at; };
    t.size = [](void* c) { return static_cast<int64_t>(Of(c).bytes.size()); };
    t.context = this;
    return t;
  }
};

// The kit's line rule: a NUL, LF or CR ends a line; LF CR and CR LF are one end, as far as the
// `maximum` bytes from the line's start show it; a longer line goes on in the next call.
TEST(KitLineSource, GivesTheKitsLinesAndLeavesThePositionAtTheNextOne) {
  struct Case {
    std::string bytes;
    int maximum;
    std::vector<std::pair<int64_t, std::string>> lines;  // then -1
  };
  const Case cases[] = {
      {"abc\r\ndef", 15, {{3, "abc"}, {3, "def"}}},
      {std::string("a\n\rb\r\rc\0d", 9), 15, {{1, "a"}, {1, "b"}, {0, ""}, {1, "c"}, {1, "d"}}},
      {"ab\r\nc", 3, {{2, "ab"}, {0, ""}, {1, "c"}}},
      {"abcdef\n", 4, {{4, "abcd"}, {2, "ef"}}},
      {"", 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes + " / " + std::to_string(c.maximum));
    CountedBytes file{c.bytes};
    const Reader_IO_Table table = file.Table();
    KitLineSource lines(&table);
    char line[16];
    for (const auto& [length, text] : c.lines) {
      EXPECT_EQ(lines.ReadLine(line, c.maximum), length);
      EXPECT_EQ(std::string(line), text);
    }
    EXPECT_EQ(lines.ReadLine(line, c.maximum), -1);
    EXPECT_STREQ(line, "");
  }
  // Put down after one line, the source leaves the file at the next one.
  CountedBytes file{"first\r\nsecond\r\n"};
  const Reader_IO_Table table = file.Table();
  {
    KitLineSource lines(&table);
    char line[16];
    ASSERT_EQ(lines.ReadLine(line, 15), 5);
  }
  EXPECT_EQ(file.at, 7);
  char line[16];
  EXPECT_EQ(ReadTextLine(&table, line, 15), 6);
  EXPECT_STREQ(line, "second");
  EXPECT_EQ(file.at, 15);
}

// The text readers of the kit take their lines from large reads: a table of 3000 rows costs a few
// reads, not a read and a seek for every line.
TEST(KitLineSource, TextReadersReadTheirFilesInLargeBlocks) {
  std::string text = "Start Time,2019-01-02 03:04:05\r\nSpectrum,Lynx\r\nLive Time (s),95.5\r\n"
                     "Channel, Energy (keV), Counts\r\n";
  for (int i = 0; i < 3000; ++i) text += std::to_string(i) + ", " + std::to_string(0.7 * i) + ", 7\r\n";
  CountedBytes file{text};
  Reader_IO_Table table = file.Table();
  KitPair kit;
  ASSERT_GE(QSR_Alloc_File_Data(&kit.file), 0);
  ASSERT_GE(QSR_Alloc_Record_Data(&kit.record), 0);
  ASSERT_EQ(LynxReader_Load_File(kit.file.reader_file_data, &table, 0), 1);
  kit.file.reader_id = kit.record.reader_id = kLynxReaderId;
  ASSERT_EQ(LynxReader_Get_Record(kit.file.reader_file_data, &table, kit.record.reader_record_data, 1, 1, 1, 1), 0);
  EXPECT_EQ(kit.record.reader_record_data->number_of_channels, 3000);
  EXPECT_EQ(kit.record.reader_record_data->channel_data[2999], 7.0);
  EXPECT_LE(file.reads + file.seeks, 12);
}

}  // namespace
