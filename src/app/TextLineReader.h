// The line reader of every text file the program reads (settings, calibration files, the
// text spectrum formats): one call consumes exactly one line, whatever its length and line end.
#pragma once

#include <cstdint>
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

// The lines of one file as text_fgets gives them (the same texts, cuts, line ends and
// g_LastLineStart), served from a buffer filled in large blocks, so a line costs no system call
// of its own.  While a source is alive nothing else may read, write or move the file.  When it is
// destroyed the file is put where the next line starts, where text_fgets would have left it.
class BufferedLineSource {
 public:
  // Lines are read from the file's current position on.
  explicit BufferedLineSource(platform::File& file);
  ~BufferedLineSource();
  BufferedLineSource(const BufferedLineSource&) = delete;
  BufferedLineSource& operator=(const BufferedLineSource&) = delete;

  // As text_fgets(buffer, limit, file).
  int ReadLine(char* buffer, int limit);
  // Where the next line starts: file.Tell() after the same calls of text_fgets.
  int64_t Tell() const { return position_; }

 private:
  // How many of the `wanted` bytes from the next line's start are in the buffer, reading more
  // when needed; fewer only at the end of the file.
  size_t Available(size_t wanted);

  platform::File& file_;
  std::vector<char> data_;
  int64_t dataStart_ = 0;  // the file offset of data_[0]
  size_t dataLength_ = 0;
  int64_t position_ = 0;
  bool fileEnded_ = false;
};
