// The built MorvilDLL.so, loaded and called as the program calls it, and its SPE output read by
// the program's own SPE reader.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "load/ReadResult.h"
#include "load/ReaderFuzzDriver.h"
#include "load/SpectrumReader.h"
#include "platform/DynamicLibrary.h"
#include "platform/ScratchFolder.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

std::vector<std::pair<std::string, std::string>> g_HostMessages;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class MorvilLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(library.Load(MORVIL_LIBRARY_PATH)) << library.LastError();
    g_HostMessages.clear();
  }
  template <typename F>
  F Get(const char* name) {
    F f = library.Function<F>(name);
    EXPECT_NE(f, nullptr) << name;
    return f;
  }
  // SetSpecialPath with a 1024-byte buffer, as the program passes it.
  int SetSpecialPath(const std::string& folder) {
    char buffer[1024] = {};
    std::memcpy(buffer, folder.data(), std::min<size_t>(folder.size(), sizeof buffer));
    return Get<int (*)(const char*)>("SetSpecialPath")(buffer);
  }
  platform::DynamicLibrary library;
  platform::testing::ScratchFolder folder;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) int MorvilHostMessage(const char* text, const char* caption) {
  g_HostMessages.emplace_back(text, caption);
  return 1;
}

TEST_F(MorvilLibrary, TheTestExportsCrossTheBoundary) {
  EXPECT_EQ(Get<int (*)(int, int)>("TestAddIntegers")(2147483647, 1), -2147483648);
  EXPECT_EQ(Get<double (*)(double, double)>("TestAddDouble")(1.25, 2.5), 3.75);
  char source[1024] = "abc";
  char destination[1024];
  std::memset(destination, 'x', sizeof destination);
  Get<void (*)(char*, const char*)>("TestCapitalize")(destination, source);
  EXPECT_EQ(std::string(destination, 3), "ABC");
  EXPECT_EQ(std::count(destination + 3, destination + 1024, '\0'), 1021);
  // 1024 letters: all taken, and no terminating NUL.
  std::memset(source, 'q', sizeof source);
  Get<void (*)(char*, const char*)>("TestCapitalize")(destination, source);
  EXPECT_EQ(std::string(destination, 1024), std::string(1024, 'Q'));
  EXPECT_EQ(SetSpecialPath(folder / "missing"), 0);
  EXPECT_EQ(SetSpecialPath(folder / ""), 1);
  EXPECT_EQ(Get<unsigned char (*)()>("ShowMorvilAbout")(), 1);
  ASSERT_EQ(g_HostMessages.size(), 1u);
  EXPECT_EQ(g_HostMessages[0].second, "About Morvil");
  EXPECT_NE(g_HostMessages[0].first.find("for Vantorel"), std::string::npos);
}

TEST_F(MorvilLibrary, UnloadingReallyUnloads) {
  // The once-per-load line shows again after a free and a new load.
  char buffer[1024] = "x";
  char out[1024];
  testing::internal::CaptureStderr();
  Get<void (*)(char*, const char*)>("TestCapitalize")(out, buffer);
  Get<void (*)(char*, const char*)>("TestCapitalize")(out, buffer);
  ASSERT_TRUE(library.Free());
  ASSERT_TRUE(library.Load(MORVIL_LIBRARY_PATH));
  Get<void (*)(char*, const char*)>("TestCapitalize")(out, buffer);
  const std::string err = testing::internal::GetCapturedStderr();
  size_t lines = 0;
  for (size_t at = err.find("Morvil for Vantorel"); at != std::string::npos; at = err.find("Morvil for Vantorel", at + 1))
    ++lines;
  EXPECT_EQ(lines, 2u);
}

TEST_F(MorvilLibrary, AConversionIsReadByTheProgramsSpeReader) {
  std::string input = "$SPEC_ID:\nfrom the library\n$MEAS_TIM:\n100 120\n$DATE_MEA:\n3/4/2010 10:20:30\n$DATA:\n0 1023\n";
  for (int k = 1; k <= 1024; ++k) input += std::to_string(k % 50) + "\n";
  input += "$MCA_CAL:\n4\n-2.5 1.5 0.0001 2.5E-8\n";
  const std::string in = folder / "input.txt";
  WriteFile(in, input);
  ASSERT_EQ(SetSpecialPath(folder.Path()), 1);
  const std::string out = folder / "RefData.spe";
  WriteFile(folder / "MorvilDll.ini", "[ReadAnyWriteSpe]\r\nOpenFileSpec=" + in + "\r\nRecordNumber=1\r\nSaveAsFileSpec=" +
                                          out + "\r\nSaveAsFileType=IaeaSpe\r\n");
  Get<void (*)()>("ReadAnyWriteSpe")();
  const std::string answers = ReadFile(folder / "MorvilDll.ini");
  EXPECT_NE(answers.find("[Morvil]\r\nErrorMessage=No errors found\r\n"), std::string::npos) << answers;
  ASSERT_TRUE(library.Free());

  ResetLoaderStores();
  ASSERT_EQ(g_SpectrumReader.ReadIaeaSpeFile(ShortReaderRequest{READER_READ, 1, out, 0}), 1);
  // The range "1 1024" is channels 1 to 1024 after an empty channel 0.
  EXPECT_EQ(g_ReadChannelCount, 1025);
  EXPECT_EQ(g_ReadLiveTime, 100);
  EXPECT_EQ(g_ReadRealTime, 120);
  for (int k = 1; k <= 1024; k += 97) EXPECT_EQ(g_ReadCounts[k + 1], k % 50) << k;
  // The cubic term reaches the program: x^4, x^3, x^2, gain, offset.
  EXPECT_EQ(std::vector<double>(g_ReadCalibCoeffs, g_ReadCalibCoeffs + 5),
            (std::vector<double>{0, 2.5e-8, 0.0001, 1.5, -2.5}));
}
