// The reading dispatch finds the identiFINDER, N42, TALMIR ASC, Tessan SP and Accuspec DAT
// readers by signature, by extension and as the first last try.
#include <gtest/gtest.h>

#include "MorvilTestSupport.h"
#include "morvil/AccuspecDat.h"
#include "morvil/ReadDispatch.h"
#include "morvil/Settings.h"
#include "morvil/rtl/Rtl.h"
#include "stores/MorvilStores.h"

using namespace morvil;

namespace {

// Uses the global spectrum as its work area and leaves it filled, so it must run before a test
// sets up s for itself. The test below calls it while building its table and resets s in the loop.
std::string AccuspecBytes(int year) {
  TSpectrum& s = g_ConversionSpectrum;
  ResetSpectrum(s);
  s.ChannelCount = 128;
  for (int k = 1; k <= 128; ++k) s.Counts[k] = static_cast<float>(k);
  s.LiveTime = s.TrueTime = 100;
  s.DateTimeRead = 1;
  s.AcquisitionDateTime = EncodeDateTime(year, 3, 4);
  platform::testing::ScratchFolder scratch;
  s.OutputPath = scratch / "x.dat";
  WriteAccuspecDat(s);
  return morvil_test::ReadFile(s.OutputPath);
}

// The head appears once, the line count times; an empty head gives the bare lines.
std::string Lines(const std::string& head, const std::string& line, int count) {
  std::string t = head;
  for (int k = 0; k < count; ++k) t += line;
  return t;
}

}  // namespace

TEST(MorvilTextAndXmlRows, EachFileFindsItsReader) {
  ResetMorvilStores();
  SetDefaultSettings();
  platform::testing::ScratchFolder folder;
  g_WorkFolder = folder / "";
  // Eight lines of sixteen values make the 128 counts that the times line announces.
  const std::string asc = Lines("128\r\n!      Record #1\r\nt\r\n\r\nd\r\nN\r\n12-Jan-2008 10:20:30\r\n100 120 128\r\n"
                                "0 0 0 0 0 0 0 0 0 0\r\n",
                                "100 200 300 400 500 600 700 800 900 1000 1100 1200 1300 1400 1500 1600\r\n", 8);
  struct Case {
    const char* name;
    std::string bytes;
    const char* parent;
  };
  // The two files named a.txt must reach different readers, so there the content decides. The two
  // Accuspec files differ in the year: 2008 is recognised under an extension that says nothing,
  // while 2040 is not and needs the .dat name.
  const Case cases[] = {
      {"a.txt",
       Lines("SpectrumName : x\r\nLength       : 256\r\nSpectrumText : 0\r\n", "1,2,3,4,5,6,7,8\r\n", 32),
       "ICx Radiation SPC Unknown Instrument"},
      {"a.xml",
       "<?xml version=\"1.0\"?>\r\n<N42InstrumentData>\r\n<Measurement>\r\n<Spectrum>\r\n<ChannelData>" +
           Lines("", "10 20 30 40 50 60 70 80\r\n", 16) + "</ChannelData>\r\n</Spectrum>\r\n</Measurement>\r\n"
           "</N42InstrumentData>\r\n",
       "N42.42 XML"},
      {"a.bin", AccuspecBytes(2008), "Canberra Accuspec DAT"},
      {"a.dat", AccuspecBytes(2040), "Canberra Accuspec DAT"},  // no signature: the extension
      {"a.asc", asc, "Varnes TALMIR ASC"},
      {"a.txt", asc, "Varnes TALMIR ASC"},  // the first last try
      {"a.sp", Lines("l1\r\nl2\r\nl3\r\nl4\r\nFREE, 128\r\n", "12\r\n", 128), "TESSAN SP"},
  };
  TSpectrum& s = g_ConversionSpectrum;
  for (const Case& c : cases) {
    // Guards the fixtures themselves: below 512 bytes a file is too small for the dispatch, and
    // the case would test nothing about its reader.
    ASSERT_GE(c.bytes.size(), 512u) << c.parent;
    // Without this, ReadOk and the file type left by the previous case could pass for this one's
    // result.
    ResetSpectrum(s);
    s.InputPath = folder / c.name;
    morvil_test::WriteFile(s.InputPath, c.bytes);
    ReadAnySpectrumFile(s);
    EXPECT_EQ(s.ReadOk, 1) << c.name << " " << c.parent;
    EXPECT_EQ(s.ParentFileType, c.parent) << c.name;
  }
}
