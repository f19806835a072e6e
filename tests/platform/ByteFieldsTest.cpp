/*
 * Checks reading and writing of fixed-width numbers, packed decimal digits and texts at byte
 * offsets. ByteFields reads from a view of bytes, ByteCursor does the same while keeping a
 * position, and ByteWriter builds the bytes in memory. A read returns a bool and puts its value in
 * an output argument, so several tests fill that argument first and then look whether a refused
 * read left it alone. Byte strings with NULs in them are sv literals, because a plain C string
 * would end at the first NUL. The last test sends a layout through a real file.
 */
#include "platform/ByteFields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "platform/Files.h"
#include "platform/ScratchFolder.h"
#include "support/LayoutBuilder.h"

namespace platform {
namespace {

using namespace std::string_view_literals;

// Reads a T from `bytes` at `offset`, checks it, and checks that writing the value back gives
// the same bytes.
template <ByteFieldType T>
void ExpectField(std::string_view bytes, int64_t offset, ByteOrder order, T expected) {
  SCOPED_TRACE(::testing::Message() << "offset " << offset << (order == ByteOrder::Little ? " LE " : " BE ")
                                    << sizeof(T) << " bytes");
  T out{};
  // ASSERT returns from this helper only, so a failed read skips the comparisons below while the
  // calling test goes on with its other fields.
  ASSERT_TRUE(ByteFields(bytes).Read(offset, order, out));
  EXPECT_EQ(out, expected);
  ByteWriter writer;
  ASSERT_TRUE(writer.Put(0, order, expected));
  // The writer started from `expected`, not from `out`, so a wrong read cannot hide a wrong write.
  // The comparison also fixes the length: exactly sizeof(T) bytes may come out.
  EXPECT_EQ(writer.Bytes(), bytes.substr(static_cast<size_t>(offset), sizeof(T)));
}

TEST(ByteFieldsTest, ReadsEveryTypeInBothByteOrdersAtAnyAlignment) {
  // Offset 1 makes the wider types unaligned. The bytes 02 03 there are 0x0302 in little endian
  // and 0x0203 in big endian, and exactly eight bytes follow the first one, enough for a uint64_t.
  const std::string_view counting = "\x01\x02\x03\x04\x05\x06\x07\x08\x09"sv;
  ExpectField<uint8_t>(counting, 8, ByteOrder::Little, 0x09);
  ExpectField<uint16_t>(counting, 1, ByteOrder::Little, 0x0302);
  ExpectField<uint16_t>(counting, 1, ByteOrder::Big, 0x0203);
  ExpectField<uint32_t>(counting, 1, ByteOrder::Little, 0x05040302u);
  ExpectField<uint32_t>(counting, 1, ByteOrder::Big, 0x02030405u);
  ExpectField<uint64_t>(counting, 1, ByteOrder::Little, 0x0908070605040302ull);
  ExpectField<uint64_t>(counting, 1, ByteOrder::Big, 0x0203040506070809ull);

  // Signed fields take the sign from the most significant byte, wherever the order puts it.
  const std::string_view negative = "\xff\xfe\xff\xff\xff\xff\xff\xff"sv;
  ExpectField<int8_t>(negative, 1, ByteOrder::Big, -2);
  // The bytes ff fe are 0xfeff in little endian, which is -257 as an int16_t; in big endian they
  // are 0xfffe, which is -2.
  ExpectField<int16_t>(negative, 0, ByteOrder::Little, -257);
  ExpectField<int16_t>(negative, 0, ByteOrder::Big, -2);
  ExpectField<int32_t>(negative, 0, ByteOrder::Little, -257);
  // From offset 1 the bytes fe ff ff ff make 0xfeffffff, that is -0x01000001 or -16777217.
  ExpectField<int32_t>(negative, 1, ByteOrder::Big, -16777217);
  ExpectField<int64_t>(negative, 0, ByteOrder::Little, -257);
  ExpectField<int64_t>(negative, 0, ByteOrder::Big, -0x0001000000000001ll);

  // 1.5f has the bit pattern 0x3fc00000 and -2.25 has 0xc002000000000000. Both are exact in
  // binary, so comparing with == is sound.
  ExpectField<float>("\x3f\xc0\x00\x00"sv, 0, ByteOrder::Big, 1.5f);
  ExpectField<float>("\x00\x00\xc0\x3f"sv, 0, ByteOrder::Little, 1.5f);
  ExpectField<double>("\xc0\x02\x00\x00\x00\x00\x00\x00"sv, 0, ByteOrder::Big, -2.25);
  // The leading '-' is filler that pushes the double to offset 1.
  ExpectField<double>("-\x00\x00\x00\x00\x00\x00\x02\xc0"sv, 1, ByteOrder::Little, -2.25);
}

// Kept apart from ExpectField because a NaN is unequal even to itself, so its EXPECT_EQ would fail
// on a correct read.
TEST(ByteFieldsTest, NonFiniteFloatsComeBackAsStored) {
  float f = 0;
  ASSERT_TRUE(ByteFields("\x00\x00\x80\x7f"sv).ReadLE(0, f));
  EXPECT_EQ(f, std::numeric_limits<float>::infinity());
  double d = 0;
  ASSERT_TRUE(ByteFields("\x7f\xf8\x00\x00\x00\x00\x00\x00"sv).ReadBE(0, d));
  EXPECT_TRUE(std::isnan(d));
}

// A field ending exactly at the end is read; one byte short, a negative offset or one so large
// that offset + width overflows is refused and the output keeps its value.
template <ByteFieldType T>
void ExpectBoundsKept() {
  SCOPED_TRACE(::testing::Message() << sizeof(T) << " bytes");
  // Longer than the widest type, so even an 8-byte field has a valid offset above zero: 11 - 8 =
  // 3.
  const std::string bytes(11, '\x01');
  const ByteFields fields(bytes);
  const int64_t end = static_cast<int64_t>(bytes.size());
  constexpr int64_t kWidth = sizeof(T);
  T out{};
  EXPECT_TRUE(fields.Read(end - kWidth, ByteOrder::Big, out));
  // The last offset is the smallest one whose end overflows: for 8 bytes it is max - 7, and adding
  // 8 gives max + 1. A bounds check that adds before comparing would go wrong there.
  for (int64_t offset : {end - kWidth + 1, end, int64_t{-1}, std::numeric_limits<int64_t>::min(),
                         std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max() - kWidth + 1}) {
    // The bytes are 0x01 throughout, so no type can read 42 from them; a changed value means the
    // refused read wrote to its output.
    T kept = static_cast<T>(42);
    EXPECT_FALSE(fields.Read(offset, ByteOrder::Little, kept)) << offset;
    EXPECT_EQ(kept, static_cast<T>(42)) << offset;
  }
  T none = static_cast<T>(42);
  EXPECT_FALSE(ByteFields().Read(0, ByteOrder::Little, none));
}

TEST(ByteFieldsTest, EveryTypeIsBoundedByTheBytesRead) {
  ExpectBoundsKept<int8_t>();
  ExpectBoundsKept<uint8_t>();
  ExpectBoundsKept<int16_t>();
  ExpectBoundsKept<uint16_t>();
  ExpectBoundsKept<int32_t>();
  ExpectBoundsKept<uint32_t>();
  ExpectBoundsKept<int64_t>();
  ExpectBoundsKept<uint64_t>();
  ExpectBoundsKept<float>();
  ExpectBoundsKept<double>();
}

TEST(ByteFieldsTest, HasChecksTheWholeRange) {
  const ByteFields fields("abcd"sv);
  EXPECT_TRUE(fields.Has(0, 4));
  // An empty range may start right at the end, but not one past it, as the next line shows.
  EXPECT_TRUE(fields.Has(4, 0));
  EXPECT_FALSE(fields.Has(5, 0));
  EXPECT_FALSE(fields.Has(1, 4));
  EXPECT_FALSE(fields.Has(0, -1));
  // 2 + max overflows, so the length has to be compared with what is left after the offset.
  EXPECT_FALSE(fields.Has(2, std::numeric_limits<int64_t>::max()));
}

TEST(ByteFieldsTest, PackedBcd) {
  // Two decimal digits sit in each byte, high nibble first: 12 34 reads as 1234 and 09 as 9. The
  // bytes 1a and a1 carry a nibble that is no digit.
  const ByteFields fields("\x12\x34\x09\x1a\xa1\x99"sv);
  const struct {
    int64_t offset;
    int byteCount;
    bool read;
    uint64_t value;
  } cases[] = {
      {0, 2, true, 1234},  {2, 1, true, 9},   {5, 1, true, 99},
      {3, 1, false, 0},    // low nibble above 9
      {4, 1, false, 0},    // high nibble above 9
      {0, 4, false, 0},    // a bad nibble anywhere spoils the field
      {5, 2, false, 0},    // one byte short
      {0, 0, false, 0},    {0, kMostBcdBytes + 1, false, 0}, {-1, 1, false, 0},
  };
  for (const auto& c : cases) {
    // 77 is none of the table's values, so it shows whether a refused read touched the output.
    uint64_t out = 77;
    EXPECT_EQ(fields.ReadBcd(c.offset, c.byteCount, out), c.read) << c.offset << "+" << c.byteCount;
    EXPECT_EQ(out, c.read ? c.value : 77) << c.offset << "+" << c.byteCount;
  }

  ByteWriter writer;
  EXPECT_TRUE(writer.PutBcd(0, kMostBcdBytes, 999999999999999999ull));
  // The refused write must leave byte 0 alone too; the read of all eighteen nines below would show
  // a change.
  EXPECT_FALSE(writer.PutBcd(0, 1, 100));  // three digits in one byte
  // Starts right behind the nine bytes of the first number and makes the writer grow. 507 is
  // padded to four digits, 05 07.
  EXPECT_TRUE(writer.PutBcd(9, 2, 507));
  uint64_t most = 0, small = 0;
  EXPECT_TRUE(ByteFields(writer.Bytes()).ReadBcd(0, kMostBcdBytes, most));
  EXPECT_EQ(most, 999999999999999999ull);
  EXPECT_EQ(writer.Bytes().substr(9), "\x05\x07"sv);
  EXPECT_TRUE(ByteFields(writer.Bytes()).ReadBcd(9, 2, small));
  EXPECT_EQ(small, 507u);
}

TEST(ByteFieldsTest, Texts) {
  // Fifteen bytes: "NaI" at 0 with three NULs, "LaBr3" at 6, "CZT" at 11 and its NUL at 14.
  const ByteFields fields("NaI\0\0\0LaBr3CZT\0"sv);
  std::string text = "kept";
  EXPECT_TRUE(fields.ReadText(0, 6, text));
  EXPECT_EQ(text, "NaI");  // cut at the first NUL
  EXPECT_TRUE(fields.ReadText(6, 5, text));
  EXPECT_EQ(text, "LaBr3");  // no NUL: the whole width
  EXPECT_TRUE(fields.ReadText(15, 0, text));
  EXPECT_EQ(text, "");
  EXPECT_TRUE(fields.ReadBytes(0, 4, text));
  EXPECT_EQ(text, "NaI\0"sv);
  EXPECT_TRUE(fields.ReadTerminatedText(11, text));
  EXPECT_EQ(text, "CZT");
  // Starting on a NUL is a successful read of an empty text, unlike starting at the end, where no
  // terminator can be found.
  EXPECT_TRUE(fields.ReadTerminatedText(4, text));
  EXPECT_EQ(text, "");

  text = "kept";
  EXPECT_FALSE(fields.ReadText(11, 5, text));  // one byte short
  EXPECT_FALSE(fields.ReadText(0, -1, text));
  EXPECT_FALSE(fields.ReadBytes(std::numeric_limits<int64_t>::max(), 2, text));
  EXPECT_FALSE(ByteFields("LaBr3"sv).ReadTerminatedText(0, text));  // runs off the end
  EXPECT_FALSE(fields.ReadTerminatedText(15, text));               // starts at the end
  EXPECT_FALSE(fields.ReadTerminatedText(-1, text));
  EXPECT_EQ(text, "kept");
}

TEST(ByteFieldsTest, CursorMovesOnlyPastFieldsItRead) {
  // Eight bytes: two 2-byte numbers, "Ge" with its NUL, and one BCD byte. The position after the
  // name is 2 + 2 + 3 = 7, so the terminator is consumed as well.
  const std::string_view bytes = "\x02\x00\x00\x01Ge\0\x12"sv;
  ByteCursor cursor{ByteFields(bytes)};
  uint16_t count = 0;
  int16_t kind = 0;
  std::string name;
  uint64_t bcd = 0;
  EXPECT_TRUE(cursor.Read(ByteOrder::Little, count));
  EXPECT_TRUE(cursor.Read(ByteOrder::Big, kind));
  EXPECT_TRUE(cursor.ReadTerminatedText(name));
  EXPECT_EQ(cursor.Position(), 7);
  uint16_t past = 9;
  EXPECT_FALSE(cursor.Read(ByteOrder::Little, past));  // one byte left
  EXPECT_EQ(past, 9);
  EXPECT_EQ(cursor.Position(), 7);
  EXPECT_TRUE(cursor.ReadBcd(1, bcd));
  EXPECT_FALSE(cursor.Skip(1));
  EXPECT_EQ(cursor.Position(), 8);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(name, "Ge");
  EXPECT_EQ(bcd, 12u);

  cursor.Seek(-3);
  EXPECT_FALSE(cursor.ReadText(1, name));
  // From -3 this skip would land on 0, but the bytes passed over lie before the start, so it is
  // refused. Seek takes the negative position, and a later Seek makes the cursor usable again.
  EXPECT_FALSE(cursor.Skip(3));
  cursor.Seek(0);
  EXPECT_TRUE(cursor.ReadBytes(2, name));
  EXPECT_EQ(name, "\x02\x00"sv);
}

TEST(ByteFieldsTest, WriterGrowsWithZerosAndRefusesBadOffsets) {
  ByteWriter writer;
  // Writing at 4 in an empty writer first fills offsets 0 to 3 with zeros.
  EXPECT_TRUE(writer.Put<uint16_t>(4, ByteOrder::Big, 0x0102));
  EXPECT_EQ(writer.Bytes(), "\0\0\0\0\x01\x02"sv);
  EXPECT_TRUE(writer.Put<uint8_t>(0, ByteOrder::Little, 7));  // inside: no growth
  // Append goes to the current end, here 6, whatever offset was written last. -2 becomes fe ff ff
  // ff.
  writer.Append<int32_t>(ByteOrder::Little, -2);
  writer.AppendText("SPECTRUM", 4);        // cut to the width
  writer.AppendText("Ge", 4, ' ');         // padded
  writer.AppendBytes("\0x"sv);
  EXPECT_EQ(writer.Bytes(), "\x07\0\0\0\x01\x02\xfe\xff\xff\xffSPECGe  \0x"sv);

  // A separate copy, to show that the refused writes below change neither content nor length.
  const std::string before = writer.Bytes();
  EXPECT_FALSE(writer.Put<double>(-1, ByteOrder::Little, 1.0));
  EXPECT_FALSE(writer.PutText(-8, "x", 1));
  EXPECT_FALSE(writer.PutText(0, "x", -1));
  EXPECT_FALSE(writer.PutBytes(std::numeric_limits<int64_t>::min(), "x"));
  EXPECT_FALSE(writer.PutBcd(-1, 1, 1));
  EXPECT_EQ(writer.Bytes(), before);
}

TEST(ByteFieldsTest, LayoutBuilderFixtureReadsBackFromItsFile) {
  testing::ScratchFolder folder;
  const std::string path = folder / "layout.bin";
  // The fields leave gaps at 0x06 and from 0x0b to 0x0f. The last text takes six characters and a
  // NUL, 0x22 to 0x28, so the fill up to 64 begins at 0x29.
  LayoutBuilder()
      .Le<uint32_t>(0x00, 0xCAFE)
      .Be<int16_t>(0x04, -300)
      .Le<float>(0x07, 661.657f)  // unaligned on purpose
      .Be<double>(0x10, 1460.82)
      .Bcd(0x18, 2, 2024)
      .Text(0x1a, "HPGe", 8)
      .TerminatedText(0x22, "Cs-137")
      .SizeTo(64)
      .Save(path);

  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(path, bytes));
  ASSERT_EQ(bytes.size(), 64u);
  const ByteFields fields(bytes);
  uint32_t magic = 0;
  int16_t shift = 0;
  float line = 0;
  double other = 0;
  uint64_t year = 0;
  std::string detector, nuclide;
  EXPECT_TRUE(fields.ReadLE(0x00, magic));
  EXPECT_TRUE(fields.ReadBE(0x04, shift));
  EXPECT_TRUE(fields.ReadLE(0x07, line));
  EXPECT_TRUE(fields.ReadBE(0x10, other));
  EXPECT_TRUE(fields.ReadBcd(0x18, 2, year));
  EXPECT_TRUE(fields.ReadText(0x1a, 8, detector));
  EXPECT_TRUE(fields.ReadTerminatedText(0x22, nuclide));
  EXPECT_EQ(magic, 0xCAFEu);
  EXPECT_EQ(shift, -300);
  // Exact equality holds because the same float literal was stored and its bits come back
  // unchanged.
  EXPECT_EQ(line, 661.657f);
  EXPECT_EQ(other, 1460.82);
  EXPECT_EQ(year, 2024u);
  EXPECT_EQ(detector, "HPGe");
  EXPECT_EQ(nuclide, "Cs-137");
  EXPECT_EQ(bytes.substr(0x29), std::string(64 - 0x29, '\0'));  // the zero fill up to the size
}

}  // namespace
}  // namespace platform
