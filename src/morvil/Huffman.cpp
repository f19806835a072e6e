#include "morvil/Huffman.h"

#include <utility>

#include "stores/MorvilStores.h"

namespace morvil {

namespace {

// `value` placed in the top `length` bits of a 32-bit word; a zero-length code is the empty word.
uint32_t Top(uint32_t value, uint32_t length) { return length == 0 ? 0u : value << (32 - length); }

void LoadByte(HuffmanSource& source) {
  g_HuffmanBitBuffer = static_cast<uint8_t>(source.bytes[source.position++]);
  g_HuffmanBitIndex = 0;
}

}  // namespace

uint32_t ReadHuffmanBits(HuffmanSource& source, int count) {
  uint32_t value = 0;
  for (int i = 0; i < count && i < 32; ++i) {
    if (source.position >= source.bytes.size()) break;
    value = (value << 1) | ((g_HuffmanBitBuffer >> (7 - g_HuffmanBitIndex)) & 1u);
    if (++g_HuffmanBitIndex > 7) LoadByte(source);
  }
  return value;
}

bool ReadHuffmanTree(HuffmanCode (&table)[kHuffmanTableEntries], HuffmanSource& source, uint32_t code,
                     int& leaves, uint32_t depth) {
  // The depth bound also bounds the recursion: a chain of inner nodes stops at 33 levels.
  if (depth > kHuffmanLongestCode) return false;
  if (ReadHuffmanBits(source, 1) == 1) {
    if (leaves >= kHuffmanTableEntries) return false;
    table[leaves++] = HuffmanCode{ReadHuffmanBits(source, 8), code, depth};
    return true;
  }
  if (ReadHuffmanBits(source, 1) == 1 && !ReadHuffmanTree(table, source, code * 2, leaves, depth + 1)) return false;
  if (ReadHuffmanBits(source, 1) == 1 && !ReadHuffmanTree(table, source, code * 2 + 1, leaves, depth + 1)) return false;
  return true;
}

bool HuffmanDecode(std::string_view bytes, std::string& output, int symbols) {
  output.clear();
  if (bytes.empty()) return true;
  HuffmanSource source{bytes, 0};
  LoadByte(source);
  HuffmanCode table[kHuffmanTableEntries];
  int leaves = 0;
  if (!ReadHuffmanTree(table, source, 0, leaves, 0)) return false;

  // Shortest codes first; codes of equal length keep the order the tree lists them in.
  for (bool exchanged = true; exchanged;) {
    exchanged = false;
    for (int i = 0; i + 1 < leaves; ++i) {
      if (table[i].length > table[i + 1].length) {
        std::swap(table[i], table[i + 1]);
        exchanged = true;
      }
    }
  }

  output.reserve(symbols > 0 ? static_cast<size_t>(symbols) : 0);
  for (int n = 0; n < symbols; ++n) {
    uint32_t have = 0;
    uint32_t word = 0;
    for (int i = 0; i < leaves; ++i) {
      const HuffmanCode& entry = table[i];
      if (entry.length > have) {
        word |= Top(ReadHuffmanBits(source, static_cast<int>(entry.length - have)), entry.length);
        have = entry.length;
      }
      if (Top(entry.code, entry.length) == word) {
        output += static_cast<char>(entry.symbol);
        break;
      }
    }
  }
  return true;
}

}  // namespace morvil
