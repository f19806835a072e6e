// Builds binary test fixtures field by field: numbers in either byte order, floats, doubles,
// packed BCD and texts at given offsets, in a buffer that grows with zero bytes.  Calls chain:
//
//   LayoutBuilder()
//       .Le<uint16_t>(0x00, 0x0101)        // a little-endian 16-bit field at offset 0
//       .Be<int32_t>(0x04, -2)             // a big-endian 32-bit one at offset 4
//       .Text(0x08, "DETECTOR", 16)        // a 16-byte text field, NUL-padded
//       .SizeTo(512)                       // the file is 512 bytes long
//       .Save(path);
//
// A field that cannot be placed (a negative offset, say) fails the running test.  Built on
// platform::ByteWriter, so fixtures use the same field forms as the program's writers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ByteFields.h"
#include "platform/Files.h"

class LayoutBuilder {
 public:
  template <platform::ByteFieldType T>
  LayoutBuilder& Le(int64_t offset, T value) {
    return Placed(writer_.Put(offset, platform::ByteOrder::Little, value), offset);
  }
  template <platform::ByteFieldType T>
  LayoutBuilder& Be(int64_t offset, T value) {
    return Placed(writer_.Put(offset, platform::ByteOrder::Big, value), offset);
  }
  LayoutBuilder& Bcd(int64_t offset, int byteCount, uint64_t value) {
    return Placed(writer_.PutBcd(offset, byteCount, value), offset);
  }
  // `text` cut or padded with `pad` to `width` bytes.
  LayoutBuilder& Text(int64_t offset, std::string_view text, int64_t width, char pad = '\0') {
    return Placed(writer_.PutText(offset, text, width, pad), offset);
  }
  // `text` and its terminating NUL.
  LayoutBuilder& TerminatedText(int64_t offset, std::string_view text) {
    return Placed(writer_.PutText(offset, text, static_cast<int64_t>(text.size()) + 1), offset);
  }
  LayoutBuilder& Bytes(int64_t offset, std::string_view bytes) {
    return Placed(writer_.PutBytes(offset, bytes), offset);
  }
  // Grows with zero bytes, or cuts, to exactly `size` bytes.
  LayoutBuilder& SizeTo(size_t size) {
    writer_.Resize(size);
    return *this;
  }

  const std::string& Data() const { return writer_.Bytes(); }
  platform::ByteFields Fields() const { return platform::ByteFields(writer_.Bytes()); }
  // Writes the bytes to `path`; a failure fails the running test.
  bool Save(const std::string& path) const {
    const bool saved = platform::WriteWholeFile(path, writer_.Bytes());
    EXPECT_TRUE(saved) << "cannot write the fixture " << path;
    return saved;
  }

 private:
  LayoutBuilder& Placed(bool placed, int64_t offset) {
    EXPECT_TRUE(placed) << "a fixture field cannot be placed at offset " << offset;
    return *this;
  }

  platform::ByteWriter writer_;
};
