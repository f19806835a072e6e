// TALMIR ASC text files and Accuspec DAT binary files.
#include <gtest/gtest.h>

#include "MorvilTestSupport.h"
#include "morvil/AccuspecDat.h"
#include "morvil/ReaderHelpers.h"
#include "morvil/Settings.h"
#include "morvil/TalmirAsc.h"
#include "morvil/rtl/Rtl.h"
#include "platform/ByteFields.h"
#include "stores/MorvilStores.h"

using namespace morvil;

// SetUp puts the stores, the settings and the message list back to their start, because s is a
// reference to one global spectrum that outlives each test. Within a test nothing resets s between
// calls, so fields set before a Read or a writer call are what that call works with.
class MorvilTalmirAccuspec : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMorvilStores();
    SetDefaultSettings();
    morvil_test::Messages().clear();
  }
  // Goes through a real file, since the reader is given nothing but the spectrum and finds its
  // input by InputPath. The refusal flag is cleared first, so ReadRefused() afterwards speaks for
  // this read and not for an earlier one. RecordNumber is left as the test set it.
  void Read(const std::string& name, const std::string& bytes, void (*reader)(TSpectrum&)) {
    s.InputPath = folder / name;
    morvil_test::WriteFile(s.InputPath, bytes);
    ClearReadRefused();
    reader(s);
  }
  // Channels count from 1, so channel k holds first + k: Fill(128, 500) gives 501 in channel 1 and
  // 628 in channel 128.
  void Fill(int channels, double first) {
    s.ChannelCount = channels;
    for (int k = 1; k <= channels; ++k) s.Counts[k] = static_cast<float>(first + k);
  }
  TSpectrum& s = g_ConversionSpectrum;
  platform::testing::ScratchFolder folder;
};

namespace {

// Builds one record in line order. The channel number is the third value of the times line and is
// independent of the counts passed in, so a test can make the two disagree. The 7 that ends the
// row of ten numbers is the neutron count.
std::string AscRecord(int number, const std::string& title, const std::string& tag, const std::string& counts,
                      int channels = 128) {
  return "!      Record #" + std::to_string(number) + "\r\n" + title + "\r\n\r\ndescription\r\n" + tag +
         "\r\n12-Jan-2008 10:20:30\r\n100.5   120   " + std::to_string(channels) + "\r\n0 0 0 0 0 0 0 0 0 7\r\n" +
         counts + "\r\n";
}

// The separator also follows the last number: Numbers(3, 1) gives "1 2 3 " with the blank at the
// end.
std::string Numbers(int count, int first, const char* separator = " ") {
  std::string t;
  for (int k = 0; k < count; ++k) t += std::to_string(first + k) + separator;
  return t;
}

}  // namespace

TEST_F(MorvilTalmirAccuspec, TalmirRecordsTagsAndDates) {
  // The second record separates its counts by comma and blank and starts at 1000, so its third
  // count is 1002. That one value shows both that the right record was taken and that commas are
  // accepted.
  const std::string file = "128\r\n" + AscRecord(1, "first", "X", Numbers(128, 1)) +
                           AscRecord(2, "second", "k", Numbers(128, 1000, ", "));
  struct Case {
    int request, record;
    const char* title;
    char tag;
    float third;
  };
  // Asking for record 5 of 2 yields the last, and RecordNumber is corrected to 2. The tag line "X"
  // reads as 'N', while "k" is kept.
  for (const Case& c : {Case{1, 1, "first", 'N', 3}, Case{2, 2, "second", 'k', 1002}, Case{5, 2, "second", 'k', 1002}}) {
    s.RecordNumber = c.request;
    Read("a.asc", file, ReadTalmirAsc);
    ASSERT_EQ(s.ReadOk, 1) << c.request;
    EXPECT_EQ(s.RecordCount, 2);
    EXPECT_EQ(s.RecordNumber, c.record);
    EXPECT_EQ(s.Title, c.title);
    EXPECT_EQ(s.SampleDescription, "description");
    EXPECT_EQ(s.PcfTagChar, c.tag);
    EXPECT_EQ(s.ChannelCount, 128);
    EXPECT_EQ(s.Counts[3], c.third);
    EXPECT_DOUBLE_EQ(s.LiveTime, 100.5);
    EXPECT_DOUBLE_EQ(s.TrueTime, 120);
    EXPECT_EQ(s.NeutronsPresent, 1);
    EXPECT_DOUBLE_EQ(s.NeutronCounts, 7);
    EXPECT_EQ(s.DateTimeText, "1/12/2008 10:20:30");
    EXPECT_EQ(s.ParentFileType, "Varnes TALMIR ASC");
  }
  // A two-character tag line leaves the tag as reset.
  s.RecordNumber = 1;
  Read("a.asc", AscRecord(1, "t", "kk", Numbers(128, 1)), ReadTalmirAsc);
  EXPECT_EQ(s.PcfTagChar, 'N');
  EXPECT_TRUE(morvil_test::Messages().empty());
}

TEST_F(MorvilTalmirAccuspec, TalmirDamage) {
  // A value that is not a count refuses the record (read as 0 it was a count the file lacks), and so
  // does a record whose counts stop before its channel count; no box for either.
  std::string counts = Numbers(128, 1);
  // The first " 5 " is the fifth count. Swapping it for text of the same length leaves 128 tokens,
  // so the refusal comes from the bad token and not from a shortage.
  counts.replace(counts.find(" 5 "), 3, " x ");
  Read("a.asc", AscRecord(1, "t", "N", counts), ReadTalmirAsc);
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_TRUE(ReadRefused());
  Read("a.asc", AscRecord(1, "t", "N", Numbers(127, 1)), ReadTalmirAsc);
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_TRUE(ReadRefused());
  EXPECT_TRUE(morvil_test::Messages().empty());
  // Text that does not start as an ASC file is left to the other readers, damaged or not.
  Read("a.asc", "notes!\r\n" + AscRecord(1, "t", "N", counts), ReadTalmirAsc);
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_FALSE(ReadRefused());

  // The leading "!" makes this text count as an ASC file, so the unusable date and times lines end
  // in an error message and not in a silent pass to another reader.
  Read("a.asc", "!\r\nt\r\n\r\nd\r\nN\r\nno date here at all\r\nlive real\r\n" + std::string(600, ' '), ReadTalmirAsc);
  EXPECT_EQ(s.ErrorMessage, "Error reading TALMIR ASC format");
  EXPECT_EQ(s.ReadOk, 0);
  // The record announces 70000 channels but carries 100 numbers. The message names the limit of
  // 65536, not the missing counts.
  Read("a.asc", AscRecord(1, "t", "N", Numbers(100, 1), 70000), ReadTalmirAsc);
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_NE(s.ErrorMessage.find("more than the 65536"), std::string::npos) << s.ErrorMessage;
  Read("a.asc", std::string(600, 'a'), ReadTalmirAsc);
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_EQ(s.RecordCount, 0);
}

TEST_F(MorvilTalmirAccuspec, TalmirRoundTripAppends) {
  s.OutputPath = folder / "out.asc";
  Fill(128, 0);
  // The fractional count is written as 12.500 and ends its line. The break after channel 16 stays
  // where it was, so the next line holds the 13 values 4 to 16: breaks follow the channel number,
  // not the values since the last break.
  s.Counts[3] = 12.5f;
  s.Title = "one";
  s.RecordNumber = 1;
  s.LiveTime = 99.5;
  s.TrueTime = 100;
  s.AcquisitionDateTime = EncodeDateTime(2008, 1, 12, 10, 20, 30);
  WriteTalmirAsc(s);
  Fill(128, 500);
  s.Title = "two";
  s.RecordNumber = 2;
  s.NeutronsPresent = 1;
  // Neutron counts go out as whole numbers: 41.6 becomes the 42 at the end of the second record's
  // row of ten.
  s.NeutronCounts = 41.6;
  WriteTalmirAsc(s);
  const std::string text = morvil_test::ReadFile(s.OutputPath);
  EXPECT_EQ(text.find("128\r\n!      Record #1\r\none\r\n\r\n\r\nN\r\n12-Jan-2008 10:20:30\r\n99.5   100   128\r\n"
                      "0 0 0 0 0 0 0 0 0 0\r\n1 2 12.500 \r\n4 5 "),
            0u)
      << text;
  EXPECT_NE(text.find("\r\n!      Record #2\r\ntwo\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n0 0 0 0 0 0 0 0 0 42\r\n501 "), std::string::npos);
  EXPECT_NE(text.find(" 15 16 \r\n17 "), std::string::npos);  // sixteen values to a line
  s.RecordNumber = 1;
  Read("out.asc", text, ReadTalmirAsc);
  ASSERT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.RecordCount, 2);
  EXPECT_EQ(s.Counts[3], 12.5f);
  EXPECT_EQ(s.Counts[128], 128.0f);
  s.RecordNumber = 2;
  Read("out.asc", text, ReadTalmirAsc);
  EXPECT_EQ(s.Title, "two");
  EXPECT_EQ(s.Counts[128], 628.0f);
}

// ---- Accuspec DAT

TEST_F(MorvilTalmirAccuspec, AccuspecTemplateAndNumberForms) {
  const auto& t = AccuspecTemplate();
  int nonZero = 0;
  for (uint8_t b : t) nonZero += b != 0;
  // The total moves if a non-zero byte is lost or a stray one appears anywhere in the table; the
  // checks after it pin single positions.
  EXPECT_EQ(nonZero, 60);
  EXPECT_EQ(t[2], 0x2C);
  EXPECT_EQ(t[20], 0x16);
  EXPECT_EQ(t[181], 0x40);
  EXPECT_EQ(t[277], 0x42);
  EXPECT_EQ(t[311], 0x84);
  EXPECT_EQ(std::string(t.begin() + 460, t.begin() + 464), "NULL");
  struct Case {
    double value;
    uint32_t stored;  // as the little-endian reading of the four bytes
  };
  // In a VAX single the first 16-bit word holds the sign, an exponent biased by 128 and the top of
  // a fraction from 0.5 up to 1. For 1.0 that word is 0x4080: exponent 129, so 0.5 x 2. For -2.0
  // it is 0xC100: sign set, exponent 130, so 0.5 x 4. Zero is four zero bytes.
  for (const Case& c : {Case{1.0, 0x00004080u}, Case{0.5, 0x00004000u}, Case{0.0, 0u}, Case{-2.0, 0x0000C100u}}) {
    EXPECT_EQ(ToVaxSingle(c.value), c.stored) << c.value;
    EXPECT_EQ(VaxSingle(c.stored), c.value) << c.value;
  }
}

TEST_F(MorvilTalmirAccuspec, AccuspecRoundTrip) {
  Fill(1024, 0);
  // Counts are stored as whole numbers, so 2.5 comes back as 2. The real time of 310.4 likewise
  // comes back as 310.
  s.Counts[5] = 2.5f;
  s.LiveTime = 300;
  s.TrueTime = 310.4;
  s.EnergyCoefficients[0] = 1.0;
  s.EnergyCoefficients[1] = 0.5;
  s.EnergyCoefficients[2] = 0.0;
  s.CalibrationValid = 1;
  // Longer than the title's room: 63 characters survive, and the reader joins the description to
  // them after a blank.
  s.Title = std::string(70, 'T');
  s.SampleDescription = "ABC";
  s.AcquisitionDateTime = EncodeDateTime(2008, 2, 1, 1, 0, 0);
  s.DateTimeRead = 1;
  s.OutputPath = folder / "out.dat";
  WriteAccuspecDat(s);
  const std::string bytes = morvil_test::ReadFile(s.OutputPath);
  // A head of 1024 bytes, then four bytes for each of the 1024 channels.
  ASSERT_EQ(bytes.size(), 1024u + 4096u);
  // The live time of 300 is 0x012C. The high 16-bit word comes first and each word is
  // little-endian, hence 00 00 2C 01. The 3600 seconds in the next check follow the same order.
  EXPECT_EQ(bytes.substr(48, 4), std::string("\x00\x00\x2C\x01", 4));
  EXPECT_EQ(bytes.substr(80, 8), std::string("\x20\x00\xD8\x07\x00\x00\x10\x0E", 8));  // day 32, 2008, 3600 s
  // The offset 1.0 and the slope 0.5 as VAX singles, the same byte patterns as in the number test
  // above.
  EXPECT_EQ(bytes.substr(108, 8), std::string("\x80\x40\x00\x00\x00\x40\x00\x00", 8));
  Read("out.dat", bytes, ReadAccuspecDat);
  ASSERT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.ChannelCount, 1024);
  EXPECT_EQ(s.Counts[5], 2.0f);
  EXPECT_EQ(s.Counts[1024], 1024.0f);
  EXPECT_DOUBLE_EQ(s.LiveTime, 300);
  EXPECT_DOUBLE_EQ(s.TrueTime, 310);
  EXPECT_DOUBLE_EQ(s.EnergyCoefficients[1], 0.5);
  EXPECT_EQ(s.CalibrationValid, 1);
  EXPECT_EQ(s.DateTimeText, "2/1/2008 01:00:00");
  EXPECT_EQ(s.Title, std::string(63, 'T') + " ABC");
  EXPECT_EQ(s.ParentFileType, "Canberra Accuspec DAT");

  // Without a date or a calibration none is written: not the template's example (5 January 1998),
  // not 0 + 1 x channel.
  s.DateTimeRead = 0;
  s.CalibrationValid = 0;
  s.SampleDescription.clear();
  s.OutputPath = folder / "out2.dat";
  WriteAccuspecDat(s);
  const std::string undated = morvil_test::ReadFile(s.OutputPath);
  EXPECT_EQ(undated.substr(80, 8), std::string(8, '\0'));
  Read("out.dat", undated, ReadAccuspecDat);
  ASSERT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.DateTimeRead, 0);
  EXPECT_EQ(s.CalibrationValid, 0);

  // An implausible real time, a short file, and too many channels to write.
  std::string broken = bytes;
  // The four bytes at 56 are the real time; the rest of the file is still the good one written
  // above.
  broken.replace(56, 4, std::string("\xFF\xFF\xFF\xFF", 4));
  Read("b.dat", broken, ReadAccuspecDat);
  EXPECT_EQ(s.ReadOk, 0);
  // 3000 bytes hold the whole head and 494 of the 1024 counts.
  Read("b.dat", bytes.substr(0, 3000), ReadAccuspecDat);
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_EQ(s.ErrorFlag, 1);
  s.ChannelCount = 65536;
  // The writer reports this by throwing, unlike the readers, which leave ReadOk and ErrorFlag to
  // be looked at.
  EXPECT_THROW(WriteAccuspecDat(s), MorvilError);
}
