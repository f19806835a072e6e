// The record reads' kept files (load/SpectrumReader.h) and the frame over one.
#include <sys/stat.h>

#include <cstdio>

#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "load/XmlScan.h"

namespace {

constexpr size_t kKeptFileBuffer = 16384;

struct KeptFile {
  std::string path;  // empty while nothing usable is kept
  struct stat identity {};
  platform::File file;
  // The stream's buffer: a record of a few thousand channels comes in one read from the system
  // instead of several (the C library would size its own by the disk's block).
  char buffer[kKeptFileBuffer];
};

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mode == b.st_mode && a.st_uid == b.st_uid &&
         a.st_gid == b.st_gid;
}

// Element 0 the primary file's reads, element 1 the second spectrum's.
KeptFile& Kept(int mode) {
  static KeptFile kept[2];
  return kept[mode == READER_READ_SECOND ? 1 : 0];
}

}  // namespace

bool IsRecordReadMode(int mode) {
  return mode == READER_READ || mode == READER_READ_FOR_SUM || mode == READER_READ_FOR_CHART ||
         mode == READER_READ_FOR_WATERFALL || mode == READER_READ_SECOND;
}

KeptRecordFile KeepRecordFileOpen(const std::string& path, int mode) {
  KeptFile& k = Kept(mode);
  struct stat now {};
  // While the kept file is open its inode cannot be given to another file, so the same device and
  // inode under the path mean the same file.
  if (k.file.IsOpen() && !k.path.empty() && k.path == path && ::stat(path.c_str(), &now) == 0 &&
      SameFile(now, k.identity) && std::fflush(k.file.Handle()) == 0) {
    std::clearerr(k.file.Handle());  // as freshly opened: no end-of-file or error mark
    return {&k.file, static_cast<int64_t>(now.st_size)};
  }
  k.path.clear();
  k.file.Close();
  if (!k.file.Open(path, "rb")) return {};
  std::setvbuf(k.file.Handle(), k.buffer, _IOFBF, sizeof k.buffer);
  if (::fstat(fileno(k.file.Handle()), &k.identity) != 0) {
    k.file.Close();
    return {};
  }
  k.path = path;
  return {&k.file, static_cast<int64_t>(k.identity.st_size)};
}

void CloseKeptRecordFiles() {
  for (int mode : {READER_READ, READER_READ_SECOND}) {
    KeptFile& k = Kept(mode);
    k.path.clear();
    k.file.Close();
  }
}

ReaderFrame::ReaderFrame(platform::File& kept, int64_t length, int mode)
    : file_(&kept), length_(length < 0 ? 0 : length), mode_(mode) {
  g_CorruptCharCount = 0;
  file_->Seek(0);
  // The XML scanners' window may hold bytes of this file's last read.
  MarkXmlWindowUsedUp();
}
