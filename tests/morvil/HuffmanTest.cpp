#include <gtest/gtest.h>

#include "morvil/Huffman.h"
#include "stores/MorvilStores.h"
#include "support/HuffmanStream.h"

using namespace morvil;

namespace {

// A source positioned as the decoder leaves it: its first byte in the bit buffer.
HuffmanSource Started(const std::string& bytes) {
  g_HuffmanBitBuffer = static_cast<uint8_t>(bytes[0]);
  g_HuffmanBitIndex = 0;
  return HuffmanSource{bytes, 1};
}

std::string Decode(const std::string& source, int symbols) {
  std::string out = "stale";
  EXPECT_TRUE(HuffmanDecode(source, out, symbols));
  return out;
}

}  // namespace

TEST(MorvilHuffman, BitsComeMostSignificantFirstAndTheLastByteNever) {
  const std::string bytes = "\xA5\x3C\xFF";
  HuffmanSource source = Started(bytes);
  EXPECT_EQ(ReadHuffmanBits(source, 4), 0xAu);
  EXPECT_EQ(ReadHuffmanBits(source, 8), 0x53u);  // across the byte boundary
  // 0xC remains of the second byte; the third byte is the source's last and is never delivered.
  EXPECT_EQ(ReadHuffmanBits(source, 12), 0xCu);
  EXPECT_EQ(ReadHuffmanBits(source, 1), 0u);
}

TEST(MorvilHuffman, DecodesWhatTheTreeCodes) {
  // A one-byte source delivers no bits at all: not even a tree.
  EXPECT_EQ(Decode("\xFF", 4), "");
  EXPECT_EQ(Decode("", 4), "");
  // A one-symbol tree codes its symbol in no bits.
  EXPECT_EQ(Decode(EncodeHuffman({{'A', ""}}, ""), 5), "AAAAA");
  // Codes of mixed lengths, the short one listed last by the tree.
  const std::vector<HuffmanLeaf> mixed = {{'x', "00"}, {'y', "01"}, {'z', "1"}};
  EXPECT_EQ(Decode(EncodeHuffman(mixed, "zzyxzyxx"), 8), "zzyxzyxx");
  // Every byte coded as itself: the bytes after the tree decode to themselves.
  std::string bytes;
  for (int v = 0; v < 256; ++v) bytes += static_cast<char>(255 - v);
  EXPECT_EQ(Decode(EncodeHuffman(ByteIdentityCodes(), bytes), 256), bytes);
  // The codes lie in the block's last byte once the spare byte is gone: they decode to nothing
  // (no code is all zeroes, so the empty bits match none).
  const std::vector<HuffmanLeaf> noZeroes = {{'w', "001"}, {'y', "01"}, {'z', "1"}};
  const std::string full = EncodeHuffman(noZeroes, "zzz");
  EXPECT_EQ(Decode(full, 3), "zzz");
  EXPECT_EQ(Decode(full.substr(0, full.size() - 1), 3), "");
}

TEST(MorvilHuffman, EqualLengthsKeepTheTreeOrder) {
  BitStream tree;
  const std::vector<HuffmanLeaf> leaves = {{'a', "00"}, {'b', "01"}, {'c', "10"}, {'d', "11"}};
  WriteHuffmanTree(tree, leaves);
  const std::string bytes = tree.Finish();
  HuffmanSource source = Started(bytes);
  HuffmanCode table[kHuffmanTableEntries];
  int leavesRead = 0;
  ASSERT_TRUE(ReadHuffmanTree(table, source, 0, leavesRead, 0));
  ASSERT_EQ(leavesRead, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(table[i].symbol, static_cast<uint32_t>('a' + i));
    EXPECT_EQ(table[i].code, static_cast<uint32_t>(i));
    EXPECT_EQ(table[i].length, 2u);
  }
  EXPECT_EQ(table[4].length, kHuffmanUnusedLength);
  EXPECT_EQ(Decode(EncodeHuffman(leaves, "dcba"), 4), "dcba");
}

// Trees the table cannot hold or whose codes do not fit 32 bits are refused.
TEST(MorvilHuffman, OversizedTreesAreRefused) {
  std::vector<HuffmanLeaf> many;
  for (int i = 0; i < 257; ++i) {
    std::string code;
    for (int b = 8; b >= 0; --b) code += ((i >> b) & 1) ? '1' : '0';
    many.push_back({static_cast<uint8_t>(i), code});
  }
  std::vector<HuffmanLeaf> deep = {{'a', std::string(33, '1')}, {'b', "0"}};
  std::vector<HuffmanLeaf> deepest = {{'a', std::string(32, '1')}, {'b', "0"}};
  // A megabyte of inner nodes, each announcing a left subtree.
  const std::string chain(1000000, '\x55');  // 0 1 0 1 ...

  struct Case {
    const char* name;
    std::string source;
    bool accepted;
  } cases[] = {
      {"257 leaves", EncodeHuffman(many, ""), false},
      {"256 leaves", EncodeHuffman(std::vector<HuffmanLeaf>(many.begin(), many.begin() + 256), ""), true},
      {"depth 33", EncodeHuffman(deep, ""), false},
      {"depth 32", EncodeHuffman(deepest, std::string("ab")), true},
      {"inner-node chain", chain, false},
  };
  for (const Case& c : cases) {
    std::string out = "stale";
    EXPECT_EQ(HuffmanDecode(c.source, out, 2), c.accepted) << c.name;
    if (!c.accepted) {
      EXPECT_TRUE(out.empty()) << c.name;
    }
  }
  std::string out;
  ASSERT_TRUE(HuffmanDecode(EncodeHuffman(deepest, "ab"), out, 2));
  EXPECT_EQ(out, "ab");
}
