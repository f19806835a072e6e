#include "readers/n42/N42v2006Reader.h"

#include <sys/stat.h>

#include <cstdio>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "platform/Files.h"

N42DialectSet CurrentN42Dialects() {
  N42DialectSet d;
  d.totemPlus = g_DialectTotemPlus;
  d.icx = g_DialectIcx;
  d.flir = g_DialectFlir;
  d.microDetective2 = g_DialectMicroDetective2;
  d.icd1Hprds = g_DialectIcd1Hprds;
  d.saicRpm8 = g_DialectSaicRpm8;
  d.nucsafePredator = g_DialectNucsafePredator;
  d.mirionSpirIdent = g_DialectMirionSpirIdent;
  d.rsiSpectrometer = g_DialectRsiSpectrometer;
  d.canberra = g_DialectCanberra;
  d.thermoIcd1 = g_DialectThermoIcd1;
  return d;
}

namespace {

// Stepping through a file of thousands of records would otherwise open, measure and close the
// file for every record.  The open file is reused while the path still names the same file
// (device and inode) with the same owner and permissions; its stream buffer is dropped at every
// read, so bytes changed in place are read afresh.
constexpr size_t kRecordFileBuffer = 16384;

struct RecordFileCache {
  std::string path;
  struct stat identity {};
  platform::File file;
  char buffer[kRecordFileBuffer];  // the stream's buffer (the C library sizes its own by the disk)
};

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mode == b.st_mode && a.st_uid == b.st_uid &&
         a.st_gid == b.st_gid;
}

}  // namespace

platform::File* N42v2006RecordFile(const std::string& path) {
  static RecordFileCache cache;
  struct stat now {};
  if (cache.file.IsOpen() && cache.path == path && ::stat(path.c_str(), &now) == 0 &&
      SameFile(now, cache.identity) && std::fflush(cache.file.Handle()) == 0) {
    std::clearerr(cache.file.Handle());  // as freshly opened: no end-of-file or error mark
    return &cache.file;
  }
  cache.path.clear();
  if (!cache.file.Open(path, "rb")) return nullptr;
  // A record of a few thousand channels comes in one read from the system instead of several.
  std::setvbuf(cache.file.Handle(), cache.buffer, _IOFBF, sizeof cache.buffer);
  if (::fstat(fileno(cache.file.Handle()), &cache.identity) == 0) cache.path = path;
  return &cache.file;
}

int SpectrumReader::ReadN42v2006(ReaderRequest request) {
  if (request.mode == READER_READ || request.mode == READER_READ_FOR_SUM || request.mode == READER_READ_SECOND) {
    // What ReaderFrame does for the other modes, on the file kept open.
    g_CorruptCharCount = 0;
    platform::File* file = N42v2006RecordFile(request.path);
    if (file == nullptr) return 0;
    return N42v2006Read(*this, *file, request);
  }
  return RunReaderCall(request.path, request.mode,
                       {READER_DETECT, READER_INFO, READER_OPEN, READER_READ, READER_READ_FOR_SUM, READER_OPEN_SECOND,
                        READER_READ_SECOND},
                       [&](ReaderFrame& frame) {
                         switch (request.mode) {
                           case READER_DETECT:
                             return N42v2006Detect(*this, frame);
                           case READER_INFO:
                             return N42v2006Info(*this, frame);
                           case READER_OPEN:
                           case READER_OPEN_SECOND:
                             return N42v2006Open(*this, frame, request);
                           default:
                             return 0;
                         }
                       });
}
