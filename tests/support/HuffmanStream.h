// Builds coded blocks for the library's Huffman decoder: a bit writer (most significant bit
// first), the tree serialisation the decoder reads, and symbols coded from a table of codes.
// A finished block ends with one spare byte, since the decoder never delivers a block's last byte.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class BitStream {
 public:
  void Bit(bool bit) {
    if (used_ % 8 == 0) bytes_ += '\0';
    if (bit) bytes_.back() = static_cast<char>(bytes_.back() | (0x80 >> (used_ % 8)));
    ++used_;
  }
  // `code` as a text of '0' and '1'.
  void Bits(const std::string& code) {
    for (char c : code) Bit(c == '1');
  }
  void Value(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) Bit((value >> i) & 1u);
  }
  // The bytes with the spare byte the decoder needs after the last code bit.
  std::string Finish() const { return bytes_ + '\0'; }
  const std::string& Bytes() const { return bytes_; }
  int64_t Used() const { return used_; }

 private:
  std::string bytes_;
  int64_t used_ = 0;
};

struct HuffmanLeaf {
  uint8_t symbol;
  std::string code;  // '0' left, '1' right; "" for a one-symbol tree
};

// The tree of `leaves` in the decoder's serialisation: a leaf is 1 and its eight symbol bits, an
// inner node 0, then a presence bit before each of its two subtrees.
inline void WriteHuffmanTree(BitStream& out, const std::vector<HuffmanLeaf>& leaves, const std::string& prefix = "") {
  for (const HuffmanLeaf& leaf : leaves) {
    if (leaf.code == prefix) {
      out.Bit(true);
      out.Value(leaf.symbol, 8);
      return;
    }
  }
  out.Bit(false);
  for (char side : {'0', '1'}) {
    bool below = false;
    for (const HuffmanLeaf& leaf : leaves) below = below || leaf.code.compare(0, prefix.size() + 1, prefix + side) == 0;
    out.Bit(below);
    if (below) WriteHuffmanTree(out, leaves, prefix + side);
  }
}

// A whole block: the tree, then `symbols` coded, then the spare byte.
inline std::string EncodeHuffman(const std::vector<HuffmanLeaf>& leaves, const std::string& symbols) {
  BitStream out;
  WriteHuffmanTree(out, leaves);
  std::map<uint8_t, std::string> codes;
  for (const HuffmanLeaf& leaf : leaves) codes[leaf.symbol] = leaf.code;
  for (char c : symbols) out.Bits(codes.at(static_cast<uint8_t>(c)));
  return out.Finish();
}

// Every byte value coded as itself in eight bits.
inline std::vector<HuffmanLeaf> ByteIdentityCodes() {
  std::vector<HuffmanLeaf> leaves;
  for (int v = 0; v < 256; ++v) {
    std::string code;
    for (int i = 7; i >= 0; --i) code += ((v >> i) & 1) ? '1' : '0';
    leaves.push_back({static_cast<uint8_t>(v), code});
  }
  return leaves;
}
