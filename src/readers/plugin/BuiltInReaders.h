// The five built-in readers of the kit and the dispatch over them.  Every reader has one load and
// one record entry of the same shape; the shared checks around a reader's own header and record
// functions are RunReaderLoad and RunReaderGet.
#pragma once

#include <memory>
#include <string>

#include "platform/ByteFields.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "readers/plugin/ReaderRecords.h"

// Reader numbers, as the storage block's reader_id and the client's reader_id carry them.
inline constexpr int kChnReaderId = 1;
inline constexpr int kSpcReaderId = 2;
inline constexpr int kPdr78ReaderId = 3;
inline constexpr int kA004ReaderId = 4;
inline constexpr int kLynxReaderId = 5;

// What the client's I/O table works on: the open file, its size when the call began, the
// file-name part and, while a load shows it, the loading window.
struct KitIo {
  platform::File file;
  uint32_t size = 0;
  std::string name;
  std::unique_ptr<platform::ProgressWindow> window;
  bool running = false;
};
// The table over `io`; valid while `io` lives.
Reader_IO_Table TableOver(KitIo& io);

using ReaderHeaderFunction = int (*)(Reader_File_Data*, Reader_IO_Table*, int flags);
using ReaderRecordFunction = int (*)(Reader_File_Data*, Reader_IO_Table*, Reader_Record_Data*, int number, int,
                                     int, int);

int RunReaderLoad(Reader_File_Data* file, Reader_IO_Table* table, int flags, ReaderHeaderFunction header);
int RunReaderGet(Reader_File_Data* file, Reader_IO_Table* table, Reader_Record_Data* record, int number, int a,
                 int b, int c, ReaderRecordFunction read);

// Tries the readers in the order 3, 4, 5, 2, 1; the claiming reader's number goes to *readerId.
int BuiltIn_Load_File(Reader_File_Data* file, Reader_IO_Table* table, int flags, int* readerId);
int BuiltIn_Get_Record(Reader_File_Data* file, Reader_IO_Table* table, Reader_Record_Data* record, int number,
                       int a, int b, int c);

#define VANTOREL_KIT_READER(Name)                                                                          \
  int Name##_Load_File(Reader_File_Data* file, Reader_IO_Table* table, int flags);                         \
  int Name##_Get_Record(Reader_File_Data* file, Reader_IO_Table* table, Reader_Record_Data* record, int number, \
                        int a, int b, int c);
VANTOREL_KIT_READER(ChnReader)
VANTOREL_KIT_READER(SpcReader)
VANTOREL_KIT_READER(Pdr78Reader)
VANTOREL_KIT_READER(A004Reader)
VANTOREL_KIT_READER(LynxReader)
#undef VANTOREL_KIT_READER

// Reads what the reader's own header function needs: `count` bytes at `position`, false when the
// seek is refused or fewer bytes come back.
bool ReadBytesAt(Reader_IO_Table* table, uint32_t position, void* buffer, int64_t count);

// A little-endian field at `position`; false, with `out` unchanged, when it cannot be read whole.
template <platform::ByteFieldType T>
bool ReadLeAt(Reader_IO_Table* table, uint32_t position, T& out) {
  unsigned char bytes[sizeof(T)];
  if (!ReadBytesAt(table, position, bytes, sizeof(T))) return false;
  return platform::ByteFields(bytes, sizeof(T)).ReadLE(0, out);
}

// The month of a three-letter abbreviation in either case, by its shortest distinct prefix; 0
// when none matches.
int KitMonthFromLetters(std::string letters);

// A text behind a length byte at `position`, the length cut to `longest`; what the file holds.
std::string ReadCountedText(Reader_IO_Table* table, uint32_t position, int longest);
