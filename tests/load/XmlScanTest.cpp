/*
 * Runs the tag scanner, the text scanner and the declaration check of g_SpectrumReader over small
 * files written byte for byte into a scratch folder. The tests mostly call the two scanners in
 * turn, because a text ends just before the "<" at which the next tag call starts. Two globals
 * carry results beside the returned strings: g_CorruptCharCount adds up over calls, so a test that
 * checks it sets it to 0 first, and g_XmlTagStart holds the file offset of the tag read last.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "load/XmlScan.h"
#include "platform/Files.h"
#include "platform/ScratchFolder.h"

namespace {

// A file made for one test, open for reading at its start.
class XmlFile {
 public:
  // The checks are EXPECT and not ASSERT because a fatal assertion returns from its function,
  // which a constructor does not allow. The test body therefore still runs after a failed write or
  // open.
  explicit XmlFile(const std::string& bytes) {
    path_ = scratch_ / "scan.xml";
    EXPECT_TRUE(platform::WriteWholeFile(path_, bytes));
    EXPECT_TRUE(file_.Open(path_, "rb"));
  }
  platform::File& operator*() { return file_; }

 private:
  // Declared before file_ so that it is destroyed after it: the open file goes first, then the
  // folder it lies in.
  platform::testing::ScratchFolder scratch_;
  std::string path_;
  platform::File file_;
};

// Widens each character to two bytes by adding a zero byte, so "<" becomes 00 3C in big-endian
// order and 3C 00 in little-endian order. This holds for ASCII only, and the caller adds any byte
// order mark.
std::string Utf16(const std::string& ascii, bool bigEndian) {
  std::string out;
  for (char c : ascii) {
    if (bigEndian) out += '\0';
    out += c;
    if (!bigEndian) out += '\0';
  }
  return out;
}

const std::string kDocument = "<?xml version=\"1.0\"?>\r\n<N42>\r\n<Remark>cs 137</Remark>\r\n</N42>\r\n";

// What a reader sees calling tag, text, tag, text ... until the end of the file.
std::vector<std::string> ScanAlternately(const std::string& bytes) {
  XmlFile file(bytes);
  std::vector<std::string> got;
  // The limit turns a scanner that never reports the end into a failure instead of a hang.
  // kDocument needs ten calls: nine pieces and then the end mark.
  for (int call = 0; call < 100; ++call) {
    std::string piece =
        call % 2 == 0 ? g_SpectrumReader.ReadXmlTag(*file) : g_SpectrumReader.ReadXmlText(*file);
    if (piece == kXmlEndOfFile) return got;
    got.push_back(piece);
  }
  ADD_FAILURE() << "the scanners never reached the end of the file";
  return got;
}

// The line break after "</N42>" is missing on purpose: a text that runs into the end of the file
// comes back as kXmlEndOfFile, not as its characters.
const std::vector<std::string> kExpected = {
    "<?xml version=\"1.0\"?>", "\r\n", "<N42>", "\r\n", "<Remark>", "cs 137", "</Remark>", "\r\n", "</N42>"};

struct EncodingCase {
  const char* name;
  std::string bytes;
};

class ScannersOnEncodings : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(ScannersOnEncodings, ReturnTheSameTagsAndTexts) {
  g_CorruptCharCount = 0;
  EXPECT_EQ(ScanAlternately(GetParam().bytes), kExpected);
  EXPECT_EQ(g_CorruptCharCount, 0u) << "the declaration's \"?\" are no sign of damage";
}

// The last case has no mark, so its file starts with a zero byte followed by "<", and the width
// has to be found from that alone.
INSTANTIATE_TEST_SUITE_P(
    Files, ScannersOnEncodings,
    ::testing::Values(EncodingCase{"Plain", kDocument}, EncodingCase{"Utf8Mark", "\xEF\xBB\xBF" + kDocument},
                      EncodingCase{"Utf16LittleEndianMark", "\xFF\xFE" + Utf16(kDocument, false)},
                      EncodingCase{"Utf16BigEndianMark", "\xFE\xFF" + Utf16(kDocument, true)},
                      EncodingCase{"Utf16BigEndian", Utf16(kDocument, true)}),
    [](const ::testing::TestParamInfo<EncodingCase>& info) { return std::string(info.param.name); });

// The other encoding tests begin with a tag call; here the text scanner makes the first read and
// must drop the mark itself.
TEST(ReadXmlText, DropsTheByteOrderMarkBeforeTheFirstText) {
  XmlFile file("\xEF\xBB\xBFlead<a>");
  EXPECT_EQ(g_SpectrumReader.ReadXmlText(*file), "lead");
  EXPECT_EQ(g_SpectrumReader.ReadXmlTag(*file), "<a>");
}

TEST(ReadXmlTag, CountsSuspiciousBytesOnlyOutsideTheDeclaration) {
  g_CorruptCharCount = 0;
  XmlFile file("<?xml version=\"1.0\"?><a b = ? c>text?\x01<d>");
  EXPECT_EQ(g_SpectrumReader.ReadXmlTag(*file), "<?xml version=\"1.0\"?>");
  EXPECT_EQ(g_CorruptCharCount, 0u);
  // Nothing stands between the two tags. The empty text must leave the "<" unread, or the next tag
  // call would miss its start.
  EXPECT_EQ(g_SpectrumReader.ReadXmlText(*file), "");
  EXPECT_EQ(g_SpectrumReader.ReadXmlTag(*file), "<a b = ? c>");
  EXPECT_EQ(g_CorruptCharCount, 1u) << "a \"?\" between two blanks";
  EXPECT_EQ(g_SpectrumReader.ReadXmlText(*file), "text?\x01");
  // The count runs on from the tag: 1 before, plus the "?" and the control byte of this text. Both
  // are still returned as part of the text.
  EXPECT_EQ(g_CorruptCharCount, 3u) << "in a text every \"?\" and control byte counts";
}

TEST(ReadXmlTag, CutsAnOverlongTagAndKeepsItsEnd) {
  const std::string longTag = "<" + std::string(39998, 'a') + ">";
  XmlFile file(longTag + "<next>");
  const std::string tag = g_SpectrumReader.ReadXmlTag(*file);
  // The tag has 40,000 characters in the file. Kept are "<", the first 29,999 letters and the
  // closing ">", which makes 30,001; the other 9,999 letters are dropped.
  EXPECT_EQ(tag.size(), 30001u);
  EXPECT_EQ(tag.front(), '<');
  EXPECT_EQ(tag.back(), '>');
  EXPECT_EQ(tag.substr(1, 29999), std::string(29999, 'a'));
  EXPECT_EQ(g_SpectrumReader.ReadXmlTag(*file), "<next>") << "the scan goes on after the cut tag";
}

TEST(ReadXmlText, KeepsTheFirstCharactersOfAnOverlongText) {
  // These are 200,003 characters for 200,000 places. The "b", "c" and "d" are written one after
  // the other into the last place, so 199,999 times "a" and the "d" remain.
  const std::string longText = std::string(200000, 'a') + "bcd";
  XmlFile file("<a>" + longText + "</a>");
  EXPECT_EQ(g_SpectrumReader.ReadXmlTag(*file), "<a>");
  const std::string text = g_SpectrumReader.ReadXmlText(*file);
  EXPECT_EQ(text.size(), 200000u);
  EXPECT_EQ(text.back(), 'd') << "later characters overwrite the last place";
  EXPECT_EQ(g_SpectrumReader.ReadXmlTag(*file), "</a>");
}

// A text ending on either side of a window reload, with a zero byte, a "?" and a control byte
// by the reload: the same text, count and next tag wherever the window boundary falls.
TEST(ReadXmlText, ReadsATextAcrossWindowReloads) {
  // "<a>" fills offsets 0 to 2 and the text has end - 3 characters, so "<b>" starts exactly at
  // offset end. The final check of g_XmlTagStart relies on this.
  for (int end : {297, 298, 299, 300, 301, 302, 599, 600, 601}) {
    std::string text(static_cast<size_t>(end - 3), 'x');
    for (int at : {296, 297, 298, 299, 300, 301}) {
      // Puts the special bytes at file offsets 296 to 301 as far as the text reaches. With end 299
      // the text has 296 characters and takes the zero, the "?" and the control byte: 295
      // characters are expected back, two of them suspicious.
      if (at - 3 < static_cast<int>(text.size())) text[static_cast<size_t>(at - 3)] = "\0?\x02z\0y"[at - 296];
    }
    // Between 0 and 6 blanks follow the last tag, so the end of the file also falls at varying
    // distances: none for 301, six for 300.
    XmlFile file("<a>" + text + "<b>" + std::string(static_cast<size_t>(end % 7), ' '));
    std::string expected;
    unsigned suspicious = 0;
    for (char c : text) {
      if (c != 0) expected += c;
      if (c == '?' || c == '\x02') ++suspicious;
    }
    g_CorruptCharCount = 0;
    EXPECT_EQ(g_SpectrumReader.ReadXmlTag(*file), "<a>");
    EXPECT_EQ(g_SpectrumReader.ReadXmlText(*file), expected) << end;
    EXPECT_EQ(g_CorruptCharCount, suspicious) << end;
    EXPECT_EQ(g_SpectrumReader.ReadXmlTag(*file), "<b>") << end;
    EXPECT_EQ(g_XmlTagStart, end) << end;
    EXPECT_EQ(g_SpectrumReader.ReadXmlText(*file), kXmlEndOfFile) << end;
  }
}

// Texts are copied a run at a time when no byte in the run needs a look: each byte that does
// (a zero, a control byte, "?") is still found at every place in a run, and high bytes are plain.
TEST(ReadXmlText, FindsEveryByteThatNeedsALookWhereverItStands) {
  for (const char special : {'\0', '\x01', '\x08', '?', '\x09', '>', '\x80', '\x88', '\xbf'}) {
    for (int at = 0; at < 24; ++at) {
      std::string text(24, '7');
      text[static_cast<size_t>(at)] = special;
      XmlFile file("<a>" + text + "<b>");
      const bool dropped = special == '\0';
      // Holds whether char is signed or not: 0x80 and above are either negative or at least 128,
      // and fail one of the two comparisons. Tab is 9 and so counts as plain.
      const bool suspicious = (special > 0 && special < 9) || special == '?';
      g_CorruptCharCount = 0;
      ASSERT_EQ(g_SpectrumReader.ReadXmlTag(*file), "<a>");
      std::string expected = text;
      if (dropped) expected.erase(static_cast<size_t>(at), 1);
      EXPECT_EQ(g_SpectrumReader.ReadXmlText(*file), expected) << int(special) << " at " << at;
      EXPECT_EQ(g_CorruptCharCount, suspicious ? 1u : 0u) << int(special) << " at " << at;
    }
  }
}

TEST(ReadXmlTag, RecordsWhereEachTagStartsAcrossWindows) {
  // Records far enough apart that the window is reloaded between them, one straddling a reload.
  std::string bytes = "<?xml version=\"1.0\"?><List>";
  std::vector<int64_t> starts;
  // The first record starts at 21 + 6 + 157 = 184 and each is 33 bytes long, so the second starts
  // at 374. The wider gap before the third shifts the rest, which puts the fourth on bytes 868 to
  // 900.
  for (int r = 0; r < 6; ++r) {
    bytes += std::string(r == 2 ? 271 : 157, ' ');
    starts.push_back(static_cast<int64_t>(bytes.size()));
    bytes += "<Spectrum id=\"" + std::to_string(r) + "\">1 2 3</Spectrum>";
  }
  bytes += "</List>";
  XmlFile file(bytes);
  std::vector<int64_t> found;
  // Only tags are asked for, so each call has to skip the text in front of its tag. g_XmlTagStart
  // is taken before the next call replaces it; "</Spectrum>" does not match the prefix.
  for (std::string tag = g_SpectrumReader.ReadXmlTag(*file); tag != kXmlEndOfFile;
       tag = g_SpectrumReader.ReadXmlTag(*file)) {
    if (tag.rfind("<Spectrum", 0) == 0) found.push_back(g_XmlTagStart);
  }
  EXPECT_EQ(found, starts);
}

TEST(ReaderFrame, SeekingMarksTheWindowUsedUpSoTheScanRestartsThere) {
  platform::testing::ScratchFolder scratch;
  const std::string path = scratch / "records.xml";
  ASSERT_TRUE(platform::WriteWholeFile(path, "<a>one</a><b>two</b>"));
  ReaderFrame frame(path, READER_READ);
  ASSERT_TRUE(frame.IsOpen());
  EXPECT_EQ(g_SpectrumReader.ReadXmlTag(frame.File()), "<a>");
  // Offset 10 is the "<" of "<b>". If bytes read before the seek were still used, the next tag
  // would be "</a>".
  ASSERT_TRUE(frame.SeekTo(10));
  EXPECT_EQ(g_SpectrumReader.ReadXmlTag(frame.File()), "<b>");
  EXPECT_EQ(g_XmlTagStart, 10);
  EXPECT_EQ(g_SpectrumReader.ReadXmlText(frame.File()), "two");
}

TEST(XmlScanners, ReturnTheEndMarkAtTheEndAndOnATagCutByIt) {
  // The four files end before any byte, within a search for a tag, within a text and within a tag.
  for (const std::string& bytes : {std::string(), std::string("no tags at all"), std::string("<a>text"),
                                   std::string("<a><unfinished")}) {
    XmlFile file(bytes);
    std::string last;
    for (int call = 0; call < 10 && last != kXmlEndOfFile; ++call) {
      last = call % 2 == 0 ? g_SpectrumReader.ReadXmlTag(*file) : g_SpectrumReader.ReadXmlText(*file);
    }
    EXPECT_EQ(last, kXmlEndOfFile) << bytes;
  }
}

struct DeclarationCase {
  const char* name;
  std::string bytes;
  // Bytes per character, 1 or 2, or 0 where no declaration is recognised at the start.
  int expected;
};

class DetectXmlDeclarationCases : public ::testing::TestWithParam<DeclarationCase> {};

TEST_P(DetectXmlDeclarationCases, TellsTheCharacterWidth) {
  XmlFile file(GetParam().bytes);
  EXPECT_EQ(g_SpectrumReader.DetectXmlDeclaration(*file), GetParam().expected);
  // The check leaves the file position behind the bytes it read, so a caller that wants to scan
  // from the start has to go back. A shorter file is read to its end: "<?xml" leaves position 5,
  // the empty file 0.
  EXPECT_EQ((*file).Tell(), std::min<int64_t>(20, GetParam().bytes.size())) << "20 bytes are read";
}

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><N42/>";

// In 16-bit files the 20 bytes hold only ten characters, "<?xml vers", or nine after a mark.
// Blanks before the "<" give 0 even though the declaration begins within those bytes.
INSTANTIATE_TEST_SUITE_P(
    Files, DetectXmlDeclarationCases,
    ::testing::Values(DeclarationCase{"EightBit", kDeclaration, 1},
                      DeclarationCase{"Utf8Mark", "\xEF\xBB\xBF" + kDeclaration, 1},
                      DeclarationCase{"Utf16LittleEndian", Utf16(kDeclaration, false), 2},
                      DeclarationCase{"Utf16LittleEndianMark", "\xFF\xFE" + Utf16(kDeclaration, false), 2},
                      DeclarationCase{"Utf16BigEndian", Utf16(kDeclaration, true), 2},
                      DeclarationCase{"Utf16BigEndianMark", "\xFE\xFF" + Utf16(kDeclaration, true), 2},
                      DeclarationCase{"RootElementFirst", "<N42 version=\"1\"/>", 0},
                      DeclarationCase{"LateAngle", "      <?xml version=\"1.0\"?>", 0},
                      DeclarationCase{"ShortFile", "<?xml", 0}, DeclarationCase{"Empty", "", 0}),
    [](const ::testing::TestParamInfo<DeclarationCase>& info) { return std::string(info.param.name); });

}  // namespace
