// The field-reading kit: bounded reads of binary fields out of bytes as read, and the writing
// twin that lays fields out for the writers.  Plain C++ over the standard library, no globals,
// so the program and the conversion library link the same code.
//
// Reading rule: a read names an offset and a width inside the bytes actually read.  When any
// byte of that range lies outside them (a negative offset, offset + width past the end, or an
// offset so large that offset + width overflows) the read returns false and leaves its output
// unchanged, so a caller may preset a default and test the result once.  A read never casts
// bytes to a struct and never loads from an unaligned address: values are assembled byte by
// byte.  Floats and doubles are IEEE 754 bit patterns in the stated byte order, returned as
// stored (a NaN or infinity comes back as such; checking it is the caller's work).
//
// Texts are bytes as read (Windows-1252 where the file is): nothing is converted or trimmed.
//
// Packed BCD: two decimal digits a byte, the high nibble first, the first byte the most
// significant ("0x12 0x34" is 1234).  A nibble above 9 makes the field invalid: the read
// returns false and leaves its output unchanged, as for a field past the end.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

enum class ByteOrder { Little, Big };

// The numeric types a field may hold.
template <typename T>
concept ByteFieldType = std::same_as<T, int8_t> || std::same_as<T, uint8_t> || std::same_as<T, int16_t> ||
                        std::same_as<T, uint16_t> || std::same_as<T, int32_t> || std::same_as<T, uint32_t> ||
                        std::same_as<T, int64_t> || std::same_as<T, uint64_t> || std::same_as<T, float> ||
                        std::same_as<T, double>;

// Most bytes a packed BCD field may have: 9 bytes are 18 digits, which always fit a uint64_t.
constexpr int kMostBcdBytes = 9;

// A read-only view over bytes and their length.  It does not own the bytes: they must outlive
// the view.  Copying is cheap.
class ByteFields {
 public:
  ByteFields() = default;
  ByteFields(const void* data, size_t size) : data_(static_cast<const unsigned char*>(data)), size_(size) {}
  explicit ByteFields(std::string_view bytes) : ByteFields(bytes.data(), bytes.size()) {}

  size_t Size() const { return size_; }

  // True when [offset, offset + width) lies wholly inside the bytes.  A width of 0 fits at any
  // offset from 0 to Size().
  bool Has(int64_t offset, int64_t width) const;

  // A number of sizeof(T) bytes at `offset` in the given byte order.  The output's type picks
  // the width: `int32_t channels; fields.Read(0x10, ByteOrder::Little, channels)`.
  template <ByteFieldType T>
  bool Read(int64_t offset, ByteOrder order, T& out) const;
  template <ByteFieldType T>
  bool ReadLE(int64_t offset, T& out) const {
    return Read(offset, ByteOrder::Little, out);
  }
  template <ByteFieldType T>
  bool ReadBE(int64_t offset, T& out) const {
    return Read(offset, ByteOrder::Big, out);
  }

  // `byteCount` bytes of packed BCD (1 to kMostBcdBytes) as their value.  False for a count out
  // of that range, for a field past the end, and for a nibble above 9.
  bool ReadBcd(int64_t offset, int byteCount, uint64_t& out) const;

  // A fixed-width text field of `width` bytes: the bytes up to its first NUL, or all `width`
  // bytes when it holds none.  Padding blanks are kept.
  bool ReadText(int64_t offset, int64_t width, std::string& out) const;
  // `width` bytes exactly as stored, NULs included.
  bool ReadBytes(int64_t offset, int64_t width, std::string& out) const;
  // A NUL-terminated text starting at `offset`, without its NUL.  False when no NUL follows
  // before the end of the bytes (the text would run past what was read).
  bool ReadTerminatedText(int64_t offset, std::string& out) const;

 private:
  const unsigned char* data_ = nullptr;
  size_t size_ = 0;
};

// Reads fields one after another.  Each read starts at Position() and, only when it succeeds,
// moves the position past the field; a failed read leaves both the position and the output
// unchanged.
class ByteCursor {
 public:
  explicit ByteCursor(ByteFields fields, int64_t position = 0) : fields_(fields), position_(position) {}

  int64_t Position() const { return position_; }
  // Any position may be set; reads from one outside the bytes fail.
  void Seek(int64_t position) { position_ = position; }
  // Moves past `width` bytes; false (and no move) when they are not all there.
  bool Skip(int64_t width);

  template <ByteFieldType T>
  bool Read(ByteOrder order, T& out) {
    return Advanced(fields_.Read(position_, order, out), static_cast<int64_t>(sizeof(T)));
  }
  bool ReadBcd(int byteCount, uint64_t& out) { return Advanced(fields_.ReadBcd(position_, byteCount, out), byteCount); }
  bool ReadText(int64_t width, std::string& out) { return Advanced(fields_.ReadText(position_, width, out), width); }
  bool ReadBytes(int64_t width, std::string& out) { return Advanced(fields_.ReadBytes(position_, width, out), width); }
  // Moves past the text and its NUL.
  bool ReadTerminatedText(std::string& out);

 private:
  bool Advanced(bool read, int64_t width);

  ByteFields fields_;
  int64_t position_ = 0;
};

// The writing twin: lays fields out in a byte buffer that grows as needed.  Put* writes at an
// offset, first growing the buffer with zero bytes up to offset + width; Append* writes at the
// end.  A Put at a negative offset, or one whose end would overflow or pass max_size(), writes
// nothing and returns false.  Field forms are those ByteFields reads, so what one writes the
// other reads back.
class ByteWriter {
 public:
  ByteWriter() = default;
  explicit ByteWriter(std::string bytes) : bytes_(std::move(bytes)) {}

  const std::string& Bytes() const { return bytes_; }
  std::string Take() { return std::move(bytes_); }
  size_t Size() const { return bytes_.size(); }
  // Grows the buffer with zero bytes, or cuts it, to exactly `size` bytes.
  void Resize(size_t size) { bytes_.resize(size, '\0'); }

  template <ByteFieldType T>
  bool Put(int64_t offset, ByteOrder order, T value);
  template <ByteFieldType T>
  void Append(ByteOrder order, T value) {
    Put(static_cast<int64_t>(bytes_.size()), order, value);
  }

  // `value` as `byteCount` bytes of packed BCD; false (nothing written) when the count is out
  // of 1..kMostBcdBytes or the value has more than 2 * byteCount digits.
  bool PutBcd(int64_t offset, int byteCount, uint64_t value);
  // `text` in a field of `width` bytes: cut to the width, or followed by `pad` bytes up to it.
  bool PutText(int64_t offset, std::string_view text, int64_t width, char pad = '\0');
  void AppendText(std::string_view text, int64_t width, char pad = '\0') {
    PutText(static_cast<int64_t>(bytes_.size()), text, width, pad);
  }
  // Bytes exactly as given.
  bool PutBytes(int64_t offset, std::string_view bytes);
  void AppendBytes(std::string_view bytes) { bytes_.append(bytes); }

 private:
  // The `width` bytes at `offset` after growing the buffer to hold them; nullptr when the
  // range is invalid.
  char* Room(int64_t offset, int64_t width);

  std::string bytes_;
};

}  // namespace platform
