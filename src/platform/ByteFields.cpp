/*
 * Converts between raw bytes and numbers, packed BCD or text. Reads pass their range through Has
 * before touching a byte, and the Put functions get their destination from Room, which grows the
 * buffer first. ShiftOf gives Read and Put the same byte order mapping, whatever the host's own
 * order. ByteCursor reads through ByteFields at its position and moves on only after a success.
 */
#include "platform/ByteFields.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

namespace platform {
namespace {

// The unsigned integer as wide as T, which carries T's bits between the bytes and the value.
template <typename T>
using Bits = std::conditional_t<sizeof(T) == 1, uint8_t,
                                std::conditional_t<sizeof(T) == 2, uint16_t,
                                                   std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;

// Byte i of a field in memory order holds the value's byte ShiftOf(i) * 8 bits up.
int ShiftOf(int i, int width, ByteOrder order) { return order == ByteOrder::Little ? i : width - 1 - i; }

}  // namespace

bool ByteFields::Has(int64_t offset, int64_t width) const {
  if (offset < 0 || width < 0) return false;
  const uint64_t start = static_cast<uint64_t>(offset);
  // Subtracting from the size, instead of adding offset and width, cannot wrap. With 10 bytes and
  // offset 8, width 2 fits (2 <= 2) and width 3 does not.
  return start <= size_ && static_cast<uint64_t>(width) <= size_ - start;
}

template <ByteFieldType T>
bool ByteFields::Read(int64_t offset, ByteOrder order, T& out) const {
  constexpr int kWidth = sizeof(T);
  if (!Has(offset, kWidth)) return false;
  const unsigned char* field = data_ + offset;
  uint64_t bits = 0;
  // Each byte is widened to 64 bits before the shift, which can reach 56. The bytes 0x12 0x34 give
  // 0x1234 in big order (shifts 8, 0) and 0x3412 in little order (shifts 0, 8).
  for (int i = 0; i < kWidth; ++i) bits |= static_cast<uint64_t>(field[i]) << (8 * ShiftOf(i, kWidth, order));
  // Narrowed to exactly sizeof(T) first, since bit_cast needs equal sizes. It copies the bit
  // pattern, so negative integers and floats need no case of their own.
  out = std::bit_cast<T>(static_cast<Bits<T>>(bits));
  return true;
}

bool ByteFields::ReadBcd(int64_t offset, int byteCount, uint64_t& out) const {
  if (byteCount < 1 || byteCount > kMostBcdBytes || !Has(offset, byteCount)) return false;
  uint64_t value = 0;
  for (int i = 0; i < byteCount; ++i) {
    const unsigned high = data_[offset + i] >> 4;
    const unsigned low = data_[offset + i] & 0x0F;
    if (high > 9 || low > 9) return false;
    // Each byte adds two digits: 0x12 0x34 goes from 0 to 12 to 1234. The sum stays local until
    // every nibble has passed, so a bad one leaves out unchanged.
    value = value * 100 + high * 10 + low;
  }
  out = value;
  return true;
}

bool ByteFields::ReadText(int64_t offset, int64_t width, std::string& out) const {
  if (!Has(offset, width)) return false;
  // Handled apart so that an empty view, whose data pointer may be null, never reaches the string
  // calls.
  if (width == 0) {
    out.clear();
    return true;
  }
  const char* field = reinterpret_cast<const char*>(data_ + offset);
  out.assign(field, strnlen(field, static_cast<size_t>(width)));
  return true;
}

bool ByteFields::ReadBytes(int64_t offset, int64_t width, std::string& out) const {
  if (!Has(offset, width)) return false;
  if (width == 0) {
    out.clear();
  } else {
    out.assign(reinterpret_cast<const char*>(data_ + offset), static_cast<size_t>(width));
  }
  return true;
}

bool ByteFields::ReadTerminatedText(int64_t offset, std::string& out) const {
  // Has accepts width 0 right at the end, so that offset is refused separately: no byte is left
  // there to hold a NUL.
  if (!Has(offset, 0) || static_cast<uint64_t>(offset) == size_) return false;
  const char* text = reinterpret_cast<const char*>(data_ + offset);
  const void* nul = std::memchr(text, '\0', size_ - static_cast<size_t>(offset));
  if (nul == nullptr) return false;
  out.assign(text, static_cast<const char*>(nul));
  return true;
}

bool ByteCursor::Skip(int64_t width) { return Advanced(fields_.Has(position_, width), width); }

bool ByteCursor::ReadTerminatedText(std::string& out) {
  if (!fields_.ReadTerminatedText(position_, out)) return false;
  // The text stops at its first NUL, so its length plus one is the distance covered: "abc" read at
  // 5 moves the position to 9.
  position_ += static_cast<int64_t>(out.size()) + 1;
  return true;
}

bool ByteCursor::Advanced(bool read, int64_t width) {
  if (read) position_ += width;
  return read;
}

// The returned pointer holds only until the buffer next grows, so callers fill the field at once.
// Width 0 still grows the buffer up to offset.
char* ByteWriter::Room(int64_t offset, int64_t width) {
  if (offset < 0 || width < 0) return nullptr;
  // Both are below 2^63, so the sum cannot wrap in 64 unsigned bits.
  const uint64_t end = static_cast<uint64_t>(offset) + static_cast<uint64_t>(width);
  if (end > bytes_.max_size()) return nullptr;
  if (end > bytes_.size()) bytes_.resize(static_cast<size_t>(end), '\0');
  return bytes_.data() + offset;
}

template <ByteFieldType T>
bool ByteWriter::Put(int64_t offset, ByteOrder order, T value) {
  constexpr int kWidth = sizeof(T);
  char* field = Room(offset, kWidth);
  if (field == nullptr) return false;
  // Going through the unsigned type of equal width stops sign extension: an int8_t of -1 becomes
  // 0xFF.
  const uint64_t bits = std::bit_cast<Bits<T>>(value);
  for (int i = 0; i < kWidth; ++i) field[i] = static_cast<char>((bits >> (8 * ShiftOf(i, kWidth, order))) & 0xFF);
  return true;
}

bool ByteWriter::PutBcd(int64_t offset, int byteCount, uint64_t value) {
  if (byteCount < 1 || byteCount > kMostBcdBytes) return false;
  uint64_t limit = 1;
  // The limit is 100 to the power byteCount, so two bytes take values up to 9999. Nine bytes give
  // 10^18, which still fits 64 bits. Checking before Room means a refused value does not grow the
  // buffer.
  for (int i = 0; i < byteCount; ++i) limit *= 100;
  if (value >= limit) return false;
  char* field = Room(offset, byteCount);
  if (field == nullptr) return false;
  // Filled from the last byte back, as the lowest two digits come off first: 1234 stores 0x34,
  // then 0x12 before it. Short values get leading zeros, so 5 in two bytes is 0x00 0x05.
  for (int i = byteCount - 1; i >= 0; --i) {
    const unsigned pair = static_cast<unsigned>(value % 100);
    value /= 100;
    field[i] = static_cast<char>(((pair / 10) << 4) | (pair % 10));
  }
  return true;
}

bool ByteWriter::PutText(int64_t offset, std::string_view text, int64_t width, char pad) {
  char* field = Room(offset, width);
  if (field == nullptr) return false;
  // A text as long as the field or longer fills it with no pad or NUL after it, a form ReadText
  // accepts.
  const size_t kept = std::min(text.size(), static_cast<size_t>(width));
  if (kept > 0) std::memcpy(field, text.data(), kept);
  std::memset(field + kept, pad, static_cast<size_t>(width) - kept);
  return true;
}

bool ByteWriter::PutBytes(int64_t offset, std::string_view bytes) {
  char* field = Room(offset, static_cast<int64_t>(bytes.size()));
  if (field == nullptr) return false;
  if (!bytes.empty()) std::memcpy(field, bytes.data(), bytes.size());
  return true;
}

// The field types, one instantiation each, so the templates' bodies stay in this file.
#define VANTOREL_BYTE_FIELD_TYPE(T)                                     \
  template bool ByteFields::Read<T>(int64_t, ByteOrder, T&) const; \
  template bool ByteWriter::Put<T>(int64_t, ByteOrder, T);
// A type added to ByteFieldType needs its own line here, or its callers in other files will not
// link.
VANTOREL_BYTE_FIELD_TYPE(int8_t)
VANTOREL_BYTE_FIELD_TYPE(uint8_t)
VANTOREL_BYTE_FIELD_TYPE(int16_t)
VANTOREL_BYTE_FIELD_TYPE(uint16_t)
VANTOREL_BYTE_FIELD_TYPE(int32_t)
VANTOREL_BYTE_FIELD_TYPE(uint32_t)
VANTOREL_BYTE_FIELD_TYPE(int64_t)
VANTOREL_BYTE_FIELD_TYPE(uint64_t)
VANTOREL_BYTE_FIELD_TYPE(float)
VANTOREL_BYTE_FIELD_TYPE(double)
#undef VANTOREL_BYTE_FIELD_TYPE

}  // namespace platform
