// Expands the Huffman-coded channel blocks of PFPA records.  A block carries its own code tree
// ahead of the coded symbols; bits are taken most significant first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace morvil {

inline constexpr int kHuffmanTableEntries = 256;
// Codes are compared as 32-bit words, so no code may be longer.
inline constexpr uint32_t kHuffmanLongestCode = 32;
inline constexpr uint32_t kHuffmanUnusedLength = 2147483647u;

struct HuffmanCode {
  uint32_t symbol = 0;
  uint32_t code = 0;
  uint32_t length = kHuffmanUnusedLength;
};

// The coded block and the offset of the next byte to load into the bit buffer (the buffer holds
// the byte before it).
struct HuffmanSource {
  std::string_view bytes;
  size_t position = 0;
};

// The next `count` bits (at most 32), the first read most significant.  Stops early, returning
// what it gathered, once the source position has reached the end: the last byte is never
// delivered.
uint32_t ReadHuffmanBits(HuffmanSource& source, int count);

// Reads one subtree into `table` (`leaves` entries already used).  False when the tree has more
// leaves than the table holds or a code longer than 32 bits; the table is then not to be used.
bool ReadHuffmanTree(HuffmanCode (&table)[kHuffmanTableEntries], HuffmanSource& source, uint32_t code,
                     int& leaves, uint32_t depth);

// Decodes `symbols` symbols of `source` into `output` (replaced).  A symbol no code matches
// writes nothing.  False, with `output` empty, when the tree is refused.
bool HuffmanDecode(std::string_view source, std::string& output, int symbols);

}  // namespace morvil
