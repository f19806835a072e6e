// The line reader of every text file the program reads (settings, calibration files, the
// text spectrum formats): one call consumes exactly one line, whatever its length and line end.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/Files.h"
#include "stores/AppStores.h"

// The longest line a caller may ask for.
inline constexpr int kTextLineLimit = 60000;

// Reads the next line of `file` into `buffer` (room for limit + 1 bytes) without its line end.
// A line end is CR, LF, CR LF, LF CR or CR CR LF and counts once.  The first `limit` characters
// of a longer line are returned and the rest of it is skipped (up to 100 blocks of 1000 bytes;
// a line longer still goes on at the next call).  Returns 1 when a line was read, an empty one
// too, and 0 at the end of the file with `buffer` empty.  The file then stands at the start of
// the next line.  A limit above kTextLineLimit is a programming error: a message box, then the
// program ends.
int text_fgets(char* buffer, int limit, platform::File& file);

// Where a BufferedLineSource takes its bytes from when it is not a platform::File.
class LineBytes {
 public:
  virtual ~LineBytes() = default;
  // Up to `bytes` bytes into `buffer`: fewer only at the end.
  virtual size_t Read(char* buffer, size_t bytes) = 0;
  virtual void Seek(int64_t position) = 0;
  virtual int64_t Tell() = 0;
};

// The lines of one file as text_fgets gives them (the same texts, cuts, line ends and
// g_LastLineStart), served from a buffer filled in large blocks, so a line costs no system call
// of its own.  While a source is alive nothing else may read, write or move the file.  When it is
// destroyed the file is put where the next line starts, where text_fgets would have left it.
class BufferedLineSource {
 public:
  // Lines are read from the file's current position on.
  explicit BufferedLineSource(platform::File& file);
  explicit BufferedLineSource(LineBytes& bytes);
  ~BufferedLineSource();
  BufferedLineSource(const BufferedLineSource&) = delete;
  BufferedLineSource& operator=(const BufferedLineSource&) = delete;

  // As text_fgets(buffer, limit, file).
  int ReadLine(char* buffer, int limit);
  // Where the next line starts: file.Tell() after the same calls of text_fgets.
  int64_t Tell() const { return position_; }

  // For readers whose lines end by other rules: up to `wanted` bytes from where the next line
  // starts (fewer only at the end of the file), valid until the next call; and moving that start
  // `count` of those bytes on.
  std::string_view Peek(size_t wanted);
  void Skip(size_t count);

 private:
  class FileBytes : public LineBytes {
   public:
    explicit FileBytes(platform::File& file) : file_(file) {}
    size_t Read(char* buffer, size_t bytes) override { return file_.Read(buffer, bytes); }
    void Seek(int64_t position) override { file_.Seek(position); }
    int64_t Tell() override { return file_.Tell(); }

   private:
    platform::File& file_;
  };

  // How many of the `wanted` bytes from the next line's start are in the buffer, reading more
  // when needed; fewer only at the end of the file.
  size_t Available(size_t wanted);

  std::optional<FileBytes> fileBytes_;
  LineBytes& file_;
  // Not zero-filled when made: only bytes read from the file are looked at, and a probe that reads
  // a few lines of a small file would otherwise clear a buffer sized for its longest line.
  std::unique_ptr<char[]> data_;
  size_t dataCapacity_ = 0;
  int64_t dataStart_ = 0;  // the file offset of data_[0]
  size_t dataLength_ = 0;
  int64_t position_ = 0;
  bool fileEnded_ = false;
};
