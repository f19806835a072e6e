// Files with 64-bit positions, file and folder queries, safe copies and whole-file writes,
// and system error texts: the Linux stand-in for the Win32 and C runtime file functions.
//
// Functions that fail leave the reason in errno (LastError()); SystemErrorText turns it
// into the text the Windows message table would give.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FinalName.h"

namespace platform {

class SharedFileBytes;

// A binary file over FILE*, with 64-bit positions.  Move-only; the destructor closes it.
class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // fopen modes ("rb", "wb", "r+b", "ab", ...); a file already open is closed first.  The
  // descriptor is not inherited by programs the process starts.  On failure Error() keeps errno.
  // A read-only open is a user-named file's open (OpenUserFile): it never waits, and only a
  // regular file opens.
  bool Open(const std::string& path, const char* mode);
  // Opens a file the program keeps in its own folder for reading ("rb") or appending ("ab", made
  // when missing), as OpenRegularFile (below) does: only a regular file opens, and nothing else at
  // the name makes it wait.
  bool OpenRegular(const std::string& path, const char* mode = "rb");
  // Makes a new temporary file beside `target` with OpenTempBeside (FinalName.h) and opens it for
  // writing; its path goes to tempPath.  A file already open is closed first.  The file stays
  // private while it is written; Close gives it the mode a new file gets (0666 less the umask).
  bool OpenTempBeside(const std::string& target, std::string& tempPath);
  // Opens a stream of its own, read-only, over bytes read once (SharedFileBytes), without opening
  // the file again: reads, seeks (also beyond the end), positions, Size and Eof are as for the file.
  bool OpenShared(const SharedFileBytes& shared);
  bool IsOpen() const { return file_ != nullptr; }

  // Bytes actually read or written; fewer on end of file or error.
  size_t Read(void* buffer, size_t bytes);
  size_t Write(const void* buffer, size_t bytes);
  // whence is SEEK_SET, SEEK_CUR or SEEK_END.
  bool Seek(int64_t offset, int whence = SEEK_SET);
  int64_t Tell() const;  // -1 on error
  int64_t Size();        // bytes in the file including unflushed writes; -1 on error
  bool Eof() const;      // a read has hit the end of the file
  bool Flush();
  // Closes the file; false when the final flush or the close failed (the data may be lost).
  bool Close();

  // errno of the last failure of this object, 0 when none.
  int Error() const { return error_; }
  // The stream, for code that reads or writes with the C library directly.
  std::FILE* Handle() const { return file_; }

 private:
  bool Fail();

  std::FILE* file_ = nullptr;
  bool writable_ = false;
  int error_ = 0;
  int64_t sharedSize_ = -1;  // the size of the shared bytes a stream of OpenShared reads; -1 otherwise
  bool temporary_ = false;   // made by OpenTempBeside: Close sets its mode
};

// A file read once for many readers: its first bytes (all of a file no larger than the head) are
// read at one open, and File::OpenShared gives each reader its own stream over them.  Bytes beyond
// the head come from the same open descriptor, kept until the last stream and this object are gone.
class SharedFileBytes {
 public:
  // Reads `path` (its first `headBytes` bytes, or all of it when it is no larger); false with errno
  // when it cannot be opened (OpenUserFile: a folder, FIFO or device is refused) or read.
  bool Load(const std::string& path, size_t headBytes);
  bool IsLoaded() const { return state_ != nullptr; }
  const std::string& Path() const { return path_; }
  int64_t Size() const;

  struct State;

 private:
  friend class File;
  std::string path_;
  std::shared_ptr<const State> state_;
};

// The opens of one named file through this layer (File::Open and the whole-file reads), for tests
// and benchmarks that check how often a load opens its file.  Counting starts at 0 for `path`
// (matched by its exact name); an empty path stops it.
void CountOpensOf(const std::string& path);
int CountedOpens();

bool FileExists(const std::string& path);    // exists and is not a folder
bool FolderExists(const std::string& path);  // exists and is a folder
int64_t FileSize(const std::string& path);   // -1 when missing, a folder or unreadable
// The size of the file when it opens for reading (File::Open), else -1: a file removed or made
// unreadable since it was last read gives -1 where FileSize still tells its size.
int64_t ReadableFileSize(const std::string& path);

// GetFileAttributes stand-in (symbolic links followed).
struct FileAttributes {
  bool exists = false;
  bool isFolder = false;
  bool readOnly = false;  // no write permission bit at all, or this user cannot write it
  int64_t size = 0;
  time_t modified = 0;
};
FileAttributes GetFileAttributes(const std::string& path);

// Copies a regular file with its permission bits and modification time, as Windows
// CopyFile does.  The bytes go to a temporary file in the target's folder that is flushed and
// renamed over the target only when complete, so a failed copy never leaves a half file.
// Refuses (EINVAL) to copy a file onto itself, and (EEXIST) to replace an existing target
// when failIfExists.  A target that is a symbolic link is written through when it is the user's
// own (the final-name rules of WriteWholeFile); the source opens as OpenUserFile opens.
bool CopyFile(const std::string& source, const std::string& target, bool failIfExists);
bool DeleteFile(const std::string& path);    // a file, not a folder
bool CreateFolder(const std::string& path);  // one level; fails (EEXIST) when it exists
bool DeleteEmptyFolder(const std::string& path);  // an empty folder; a link or a folder with entries stays

// Entries of a folder whose names match `pattern` (* and ?, ASCII case-insensitive; "*.*"
// matches every name, as on Windows), without "." and "..", sorted case-insensitively.
// When `error` is given it receives errno of a failure (the folder cannot be read) or 0.
enum class ListKind { All, Files, Folders };
std::vector<std::string> ListFolder(const std::string& folder, std::string_view pattern = "*",
                                    ListKind kind = ListKind::All, int* error = nullptr);
// The wildcard match ListFolder uses.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// The working folder, without a trailing '/' (except "/" itself); "" on error.
std::string GetCurrentFolder();
bool SetCurrentFolder(const std::string& path);

// Makes `folder` the working folder for a scope and puts the previous one back on every way out.
class WorkingFolderScope {
 public:
  explicit WorkingFolderScope(const std::string& folder) : saved_(GetCurrentFolder()) { SetCurrentFolder(folder); }
  ~WorkingFolderScope() {
    if (!saved_.empty()) SetCurrentFolder(saved_);
  }
  WorkingFolderScope(const WorkingFolderScope&) = delete;
  WorkingFolderScope& operator=(const WorkingFolderScope&) = delete;

 private:
  std::string saved_;
};

// Reads every byte; `out` is empty when the read fails.
bool ReadWholeFile(const std::string& path, std::string& out);
// A whole-file read that knows the file's size first and says how it ended, for a reader that
// treats a read coming back short apart from a file that cannot be opened.
enum class SizedRead {
  kRead,         // `out` holds every byte
  kNotOpened,    // errno says why; `out` is empty
  kOutOfMemory,  // no buffer of the file's size; `out` is empty
  kShortRead,    // fewer bytes came back than the file holds; `out` holds those that did
};
// `fileSize` receives the size the file had when opened (0 when it could not be opened).
SizedRead ReadFileOfSize(const std::string& path, std::string& out, int64_t& fileSize);
// The piece read ReadFileOfSize goes through, `bytes` at most per call, as fread.  A local file
// on Linux is never read short, so tests put in one that stops early; empty puts fread back.
using FilePieceReader = size_t (*)(std::FILE* file, char* into, size_t bytes);
void SetFilePieceReader(FilePieceReader reader);


// What a whole-file write does with a symbolic link at its path: a file the user named is written
// where the link points, as the user meant, when the link is the user's own (another user's link is
// refused, kErrorForeignLink); a file the program keeps in its own folder replaces the link, so a
// link planted there cannot send the program's bytes elsewhere.  Every write keeps the final-name
// rules of FinalName.h.
enum class LinkAtPath { kWriteThrough, kReplace };

// Whether a save (WriteWholeFile) could put a file at `path` now, asked without changing anything:
// the name by the final-name rules (another user's link, a FIFO, a device, a folder or a read-only
// file is refused) and a folder that takes files.  False with errno.
bool CanSaveAt(const std::string& path);

// Writes to a staged file beside `path`, waits until its bytes are on the disk, then renames
// it over `path`, so a crash leaves the old file or the new one, never an empty one; false (with
// errno) when any step fails, in which case `path` is unchanged.  An existing file of this user
// keeps its permission bits; a new one (or one that replaces a link or another user's file) gets
// 0666 less the umask, as fopen would give it.
bool WriteWholeFile(const std::string& path, std::string_view bytes, LinkAtPath link = LinkAtPath::kWriteThrough);

// Whether whole-file replaces, copies and staged commits wait for their bytes to reach the disk
// before the rename (on unless switched off).  Only a program whose files are all scratch, such as
// a fuzz driver, switches it off.
void SetFlushBeforeReplace(bool on);
// Whether an append waits until its bytes are on the disk.  kLater suits a private file that a
// run appends to many times and flushes once (FlushFile) before putting it in place.
enum class AppendFlush { kNow, kLater };

// Adds `bytes` at the end of `path` (made, 0666 less the umask, when missing), the file opened once
// by the final-name rules (only a regular file; a link only when it is the user's own), O_APPEND,
// under an exclusive flock that every append and every staged rewrite of a kept file (StagedFile
// with keepBytes) takes, so two running copies never write at one offset.  The old bytes are never
// touched: when a write, the flush or the close fails the file is cut back to its old length (a
// file this call made is removed) and the result is false with errno.  An append killed half way
// is cut off by the next one: it marks the file with its lengths while it writes (an extended
// attribute); where the file system keeps no such mark the old bytes and the new go to a staged
// copy that replaces the file whole.
bool AppendWholeFile(const std::string& path, std::string_view bytes, AppendFlush flush = AppendFlush::kNow);
// The same for a file of records in blocks of `recordBytes`: the file must exist, and it is padded
// with zero bytes to a whole number of blocks before `bytes` are added, the padding reckoned under
// the lock, after what an append killed half way left was cut off.
bool AppendWholeRecords(const std::string& path, std::string_view bytes, int64_t recordBytes);
// The write an append's bytes go through, `bytes` at most per call, as write(2); tests put in one
// that stops part way, as a kill would.  nullptr puts write(2) back.
using AppendPieceWriter = ssize_t (*)(int fd, const void* data, size_t bytes);
void SetAppendPieceWriter(AppendPieceWriter writer);
// Whether appends mark the file (on unless switched off): a test switches it off to try the staged
// copy a file system without extended attributes gets.
void SetAppendMarks(bool on);

// Waits until what `path` holds is on the disk.  False with errno when it cannot.
bool FlushFile(const std::string& path);

// A file that several writes fill in turn before it replaces its target in one step.  Begin opens
// the target once (OpenOutputTarget) and takes its bytes and mode from that descriptor.  The staged
// bytes live in an unnamed file beside the target (OpenStagedBeside; a private named one where the
// file system has none), and every step goes through the descriptor that made it, never through a
// name, so nothing another user puts at a name in a shared folder receives the bytes or the mode.
// Commit sets the mode (the target's permission bits when it is the user's own, or 0666 less the
// umask), flushes it to the disk, checks that the target's name still holds the file Begin opened
// and renames the staged file over it (PutInPlace); Drop or the destructor removes it, so until the commit the target is
// untouched and a reader that has it open sees either the old or the new file, never a mix.
class StagedFile {
 public:
  StagedFile() = default;
  ~StagedFile() { Drop(); }
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Starts an empty staged file (keepBytes 0), or one holding the target's first keepBytes bytes
  // (below 0: all of them, less what an append killed half way left at the end; a missing target
  // gives an empty file).  Keeping bytes, it holds the target's append lock (AppendWholeFile) until
  // Commit or Drop, so no copy adds to the file while it is rewritten.  A staged file already begun
  // is dropped first.  False with errno when the target is a folder or the copy fails.
  bool Begin(const std::string& target, int64_t keepBytes = 0);
  bool IsOpen() const { return fd_ >= 0; }
  // The staged file's name (empty while it has none), for tests; nothing here opens or changes it
  // by name.
  const std::string& Path() const { return stagedPath_; }
  // Adds `bytes` at the end.  Not flushed to the disk (the commit flushes once); a write that
  // fails is cut back, so the staged file keeps what it held.  False with errno.
  bool Append(std::string_view bytes);
  // Cuts the staged file to its first `length` bytes; a shorter one stays as it is.
  bool CutTo(int64_t length);
  // Bytes staged so far; -1 with errno when nothing is staged or the size cannot be had.
  int64_t Size() const;
  // Opens `file` read-only over the staged bytes, at their start with a position of its own,
  // through the open descriptor (/proc/self/fd/N), not the staged file's name.
  bool OpenForReading(File& file) const;
  // Opens `file` for writing at the end of the staged bytes, through the open descriptor, not the
  // staged file's name.  Close it before the commit: what it still buffers is not staged.
  bool OpenForWriting(File& file) const;
  // Puts the staged file in the target's place; false with errno (the target then as it was and
  // the staged file dropped): kErrorOutputReplaced when the target's name changed since Begin,
  // kErrorStagedReplaced when a staged name no longer names the staged file.
  bool Commit();
  void Drop();

 private:
  bool OpenThrough(File& file, const char* mode) const;

  OutputTarget target_;
  std::string stagedPath_;  // empty for an unnamed staged file
  int fd_ = -1;
  int lockFd_ = -1;  // the target, locked while its bytes are kept and rewritten
};

// A group of whole-file replaces that go in place together.  While a Use scope names the group on
// this thread, WriteWholeFile writes its temporary file beside the target but neither flushes it
// to the disk nor renames it: the (temporary, target) pair waits in the group.  Commit
// flushes every waiting file with one file-system flush (each file's own flush where that fails),
// renames each over its target in the order written, then flushes each folder once, so a run of
// many small outputs costs one wait for the disk instead of one per file.  A later write of a
// target already waiting replaces the waiting file.  Dropped without Commit, the temporary files
// are removed and no target is touched.  Until Commit a waiting target still reads as it was, so
// a group is used only around writes whose targets nothing reads before the commit: other writes
// of the same thread outside the scope go in place at once.
class ReplaceBatch {
 public:
  static constexpr size_t kDefaultFiles = 64;
  static constexpr int64_t kDefaultBytes = int64_t{64} << 20;

  explicit ReplaceBatch(size_t maxFiles = kDefaultFiles, int64_t maxBytes = kDefaultBytes);
  ~ReplaceBatch();
  ReplaceBatch(const ReplaceBatch&) = delete;
  ReplaceBatch& operator=(const ReplaceBatch&) = delete;

  // Puts every waiting file in place.  False with errno of the first failure when any could not
  // be: FailedTargets then names them (their targets as they were, their temporary files gone).
  bool Commit();
  // True once the waiting files reach the group's bound in number or bytes: time to Commit, so
  // that outputs appear as a long run goes and the unflushed data stays bounded.
  bool Full() const;
  size_t Waiting() const { return waiting_.size(); }
  const std::vector<std::string>& FailedTargets() const { return failed_; }

  // Names the group whole-file replaces on this thread wait in while it lives (nullptr: none);
  // the one named before is restored when it ends.
  class Use {
   public:
    explicit Use(ReplaceBatch* group);
    ~Use();
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

   private:
    ReplaceBatch* saved_;
  };

  // The group WriteWholeFile defers to on this thread, or nullptr.
  static ReplaceBatch* Active();
  // Takes a finished, unflushed staged file (its descriptor, and its name when it has one; see
  // OpenStagedBeside) for `target`, in place of one already waiting for that target.
  void Defer(int fd, const std::string& temp, const OutputTarget& target, int64_t bytes);

 private:
  struct Pending {
    int fd = -1;
    std::string temp;  // empty for an unnamed file
    OutputTarget target;
    int64_t bytes = 0;
    int error = 0;  // why it could not be put in place
  };
  // Closes a waiting file and removes its staged name, if it has one.
  static void Release(Pending& file);
  void Discard();

  size_t maxFiles_;
  int64_t maxBytes_;
  int64_t bytes_ = 0;
  std::vector<Pending> waiting_;
  std::vector<std::string> failed_;
};

// errno, the stand-in for GetLastError().
int LastError();

}  // namespace platform
