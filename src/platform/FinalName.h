// The one way files are opened, by the program and by the conversion library: a file the user
// names or a file read is opened here and nowhere else.  Reads never wait on a FIFO and take only
// a regular file; safe writes at the name the user saves to, in a folder other users may write
// too: which file a name stands for, opening it once, and putting the finished output in its
// place.  Plain POSIX and nothing else of the platform core, so the conversion library builds it
// in as well.
//
// The rules:
// - A symbolic link at the output's name is followed only when this user owns it (as the kernel
//   does in sticky shared folders); another user's link is refused (kErrorForeignLink).
// - The folders on the way are walked one name at a time and the output's folder is held open;
//   every later step (open, staging, rename, removal) names entries relative to it.  A link on the
//   way follows the same owner rule.
// - Below a folder that others may write and that has no sticky bit, no link is followed at all,
//   the user's own neither (kErrorLinkInOpenFolder): others may rename the entries there, and two of
//   the user's links exchanged would send a save into the other link's target.  Real folders there
//   are walked through.
// - The file the name stands for is opened once, without following a link and without waiting on
//   a FIFO, and checked on that descriptor: its bytes, its mode and its device and inode come from
//   it, never again by name.
// - The output is written to a file with no name (O_TMPFILE) beside the target, so a killed job
//   leaves nothing behind; it gets a name only at the end.  Where the file system cannot make one,
//   a private named file (0600, exclusive) stands in.
// - Just before the rename the name must still hold the same device and inode (or still nothing,
//   for a new output), else the save is refused (kErrorOutputReplaced) and the staged bytes go.
// - An output keeps the mode of the file it replaces when that file is this user's; a new output
//   (or one replacing another user's file) gets 0666 less the umask.
// - A file the user may not write (no write permission at all, or none for this user) is not
//   replaced or added to (kErrorReadOnlyFile), although a rename in a writable folder could.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <memory>
#include <string>

namespace platform {

// Error codes of these rules, beyond the system's errno values; SystemErrorText words them.
constexpr int kErrorNotRegularFile = 0x7101;  // a FIFO, device or socket where a file was named
constexpr int kErrorForeignLink = 0x7102;     // another user's symbolic link at the output's name
constexpr int kErrorOutputReplaced = 0x7103;  // the name changed hands while the output was written
constexpr int kErrorForeignFile = 0x7104;     // an append to a file another user owns
constexpr int kErrorReadOnlyFile = 0x7105;    // a save over a file this user may not write
constexpr int kErrorLinkedFile = 0x7106;      // an append in place to a file that has other names
constexpr int kErrorStagedReplaced = 0x7107;  // the staged copy's name changed hands before the rename
constexpr int kErrorLinkInOpenFolder = 0x7108;  // a link below a folder others may rename entries in
// The text of one of the codes above, or nullptr for any other code.
const char* FinalNameErrorText(int code);
// The text of an errno value or of a code above, e.g. 2 -> "No such file or directory".
std::string SystemErrorText(int code);

// Opens `path`, a file the program keeps in its own folder, with `flags` and `mode` as open(2)
// takes them, but neither following a symbolic link nor waiting: a FIFO planted at the name would
// otherwise hold start-up until a writer came.  Only a regular file is opened; anything else there
// is no copy of the program's and fails, ELOOP for a symbolic link, EINVAL for a FIFO, device or
// socket, EISDIR for a folder, so the caller can take it as stale and replace it.  Returns the
// descriptor (blocking, close-on-exec) or -1 with errno.
int OpenRegularFile(const std::string& path, int flags, mode_t mode = 0);

// Opens a file the user named, for reading unless `flags` (as open(2) takes them, with `mode` for
// a file it makes) say otherwise: a symbolic link is followed (a spectrum reached through a link
// opens), but what it names must be a regular file, and nothing at the name makes the open wait.
// EISDIR for a folder, kErrorNotRegularFile for a FIFO, device or socket.  Returns the descriptor
// (blocking, close-on-exec) or -1 with errno.
int OpenUserFile(const std::string& path, int flags = 0, mode_t mode = 0666);

// Reads the open file `fd` from its current position to its end into `out`, in one allocation of
// the file's size where it tells it.  False with errno (`out` then empty).
bool ReadOpenFile(int fd, std::string& out);
// OpenUserFile and ReadOpenFile in one.
bool ReadUserFile(const std::string& path, std::string& out);

// Whether this user (the effective user) owns a file or link, as lstat or fstat described it.  The
// owner is st_uid, unless a test sets a seam that says who owns what (CI has no second user);
// nullptr puts st_uid back.
bool OwnedByUser(const struct stat& st);
using OwnerSeam = uid_t (*)(const struct stat& st);
void SetOwnerSeam(OwnerSeam seam);

// The permission bits a new file gets: 0666 less the umask (read without changing it).
mode_t NewFileMode();

// The steps of a save, for tests that change the name between them.
enum class SaveStep {
  kResolved,  // the name's link decision is made; the target is not opened yet
  kOpened,    // the target is opened and checked; nothing is staged yet
  kWritten,   // the staged bytes are complete; the name is about to be checked and replaced
};
using SaveStepHook = void (*)(SaveStep step, const std::string& target);
void SetSaveStepHook(SaveStepHook hook);
void RunSaveStepHook(SaveStep step, const std::string& target);

// A folder opened once (O_PATH) and held: a save names its entries relative to it, so nothing
// another user does to the folders on the way changes which folder the save works in.
class HeldFolder {
 public:
  explicit HeldFolder(int fd) : fd_(fd) {}
  ~HeldFolder();
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

// Opens the folder `path` names, one name at a time from "/" or the working folder, each opened
// without following it: a symbolic link on the way is followed only when this user (or the
// superuser, who could change the folder anyway) owns it; another user's is refused
// (kErrorForeignLink), and below a folder open to others' renames none is (kErrorLinkInOpenFolder).
// ENOTDIR where a name on the way is not a folder.  Returns the descriptor (O_PATH, close-on-exec)
// or -1 with errno.
int OpenFolderPath(const std::string& path);

// Opens the folder `path` names as a folder private to this user that no one else can move: walked
// from "/" one name at a time (a relative path from the working folder's own path), every folder
// above it the user's or the superuser's and not open to others' renames (written by others without
// the sticky bit), a link on the way only the user's or the superuser's, and the folder itself a
// real folder (the last name no link) of this user's that no one else may write.  Returns the
// descriptor (O_PATH, close-on-exec), through which the folder is reached whatever is renamed later,
// or -1 with errno: EPERM for a refusal, with `parentAtFault` naming the folder above at fault
// (empty when the folder itself is refused).
int OpenPrivateFolder(const std::string& path, std::string& parentAtFault);
// The same walk and the same rule for the folders above, but the folder itself, still a real
// folder of this user's, may be one others may write: a place where a file of the user's that no
// one else can move is reached by its descriptor, as an answer saying why a folder is refused is.
int OpenKeptFolder(const std::string& path, std::string& parentAtFault);
// Opens `name` in the held folder `dir` (open flags `flags`, close-on-exec) without following a
// link or waiting: only a regular file of this user's that has no other name is kept.  -1 with errno.
int OpenSoleOwnFileAt(int dir, const std::string& name, int flags);

// stat(2) (flags 0) or lstat(2) (AT_SYMLINK_NOFOLLOW) of `path`, also past PATH_MAX, where the
// folders are walked as OpenFolderPath walks them.  False with errno.
bool StatPath(const std::string& path, struct stat& st, int flags = 0);

// Whether anything (a file, a folder, a link) is at `path` now, asked as a save asks: the folders
// walked as OpenFolderPath walks them (a path past PATH_MAX too) and the last name looked at in the
// folder held, without following it.  True with `exists` set, or false with errno for any failure
// but a missing name or folder, which a save that goes on would meet too: a question "is a file
// there?" that could not be answered is not answered "no".
bool EntryAtName(const std::string& path, bool& exists);

// What an output's name stood for when the save began.
struct OutputTarget {
  std::string path;     // the file to replace: the name, or what this user's own link names
  std::shared_ptr<const HeldFolder> folder;  // the folder holding it, walked as OpenFolderPath walks
  std::string name;                          // its name in that folder
  bool exists = false;  // something was there (for kReplace, maybe a link or a FIFO)
  dev_t device = 0;
  ino_t inode = 0;
  mode_t mode = 0;  // the permission bits the output is to get
};

// What a save does with a symbolic link at the name: follow it (by the owner rule) to the file the
// user meant, or replace the link itself (a file the program keeps in its own folder).
enum class OutputLinks { kFollowOwn, kReplace };

// Opens the file `name` stands for.  With `bytesFd` the file is opened for reading and the
// descriptor handed back (-1 when there is no file yet); otherwise only looked at.  Anything but a
// regular file is refused (kErrorNotRegularFile), except that a FIFO or device at the name of a
// file the program keeps (kReplace) is replaced as a stale entry would be.  A folder is refused
// (EISDIR).  False with errno.
bool OpenOutputTarget(const std::string& name, OutputLinks links, OutputTarget& target, int* bytesFd = nullptr);

// A new, empty file beside `target` for the output's bytes, 0600: unnamed where the file system
// allows it (tempPath empty), else a hidden private name in tempPath.  -1 with errno.
int OpenStagedBeside(const std::string& target, std::string& tempPath);
// The same in the folder OpenOutputTarget holds for `target`, without walking to it again.
int OpenStagedBeside(const OutputTarget& target, std::string& tempPath);

// Whether OpenStagedBeside makes unnamed files (on unless switched off): a test switches it off to
// try the named stand-in that a file system without O_TMPFILE gets.
void SetUnnamedStaging(bool on);
// A new hidden file beside `target`, ".<name>.XXXXXX.tmp" with six random letters, 0600, opened
// for reading and writing, close-on-exec, created exclusively: a name that exists (a link another
// user planted among them) is passed over, never opened.  Returns the descriptor, its path in
// tempPath, or -1 with errno.
int OpenTempBeside(const std::string& target, std::string& tempPath);

// Whether `name` (without its folder) is named as OpenTempBeside names staged copies.
bool IsStagedName(const std::string& name);
// Removes the staged copies that saves killed before their end left in `folder` (where files could
// not be unnamed): this user's own regular files named as staged copies are, unchanged for
// kStagedLeftoverAge seconds.  OpenStagedBeside calls it before it makes a named staged copy.
constexpr time_t kStagedLeftoverAge = 600;
void RemoveLeftoverStaged(const std::string& folder);

// Puts the staged file (descriptor `fd`; `tempPath` its name, empty when unnamed) at the target's
// name, after checking that the name still holds what OpenOutputTarget found.  With noReplace an
// existing target is refused (EEXIST).  The descriptor stays open; on failure the staged name, if
// any, is removed (only while it still names the staged file).  When the staged name no longer
// names the staged file (another user moved something there), nothing is renamed:
// kErrorStagedReplaced.
// False with errno.
bool PutInPlace(int fd, const std::string& tempPath, const OutputTarget& target, bool noReplace = false);

// Removes a staged name while it still names the file open at `fd`.
void RemoveStagedName(int fd, const std::string& tempPath);

// ---- the lock every copy of the program and the library takes on a file it adds to or rewrites

// The mark a file that replaced a locked file in one rename carries: the device and inode of the file
// it replaced.  Another copy waiting for the old file's lock meanwhile knows by it that the name
// moved on to a successor (maybe several: the first copy may rewrite the file again before the
// waiting one wakes), and opens the name again rather than refuse a file someone else put there.
inline constexpr const char* kSuccessorMarkName = "user.vantorel.replaces";
// The mark an append leaves on the file while it writes: "<length before> <length after>".  Should
// the append be killed half way, the next append finds the mark and cuts the file back to its old
// length before it adds anything, so a torn record never stays under a whole one.
inline constexpr const char* kAppendMark = "user.vantorel.append";
// Tries at most this often when the file at the name keeps being replaced under the lock.  Each
// try after the first follows a rewrite another copy finished meanwhile, so the bound only stops a
// copy that other copies keep overtaking for that long; a small one failed appends of a copy that
// lost the lock to a busier one a hundred times in a row.
inline constexpr int kLockTries = 1000000;

// Marks the staged file `staged` as the successor of the locked file `locked`.  Where the file
// system keeps no mark, a copy that waited for the lock refuses instead of trying again.
void MarkSuccessor(int staged, int locked);

// Takes the exclusive lock every copy of the program takes before it reads, adds to, rewrites or
// cuts a file in place, on the open descriptor `fd`, and checks that the target's name still names
// that file.  0 when it does.  When it does not: ESTALE if the name holds the file's successor
// (another copy rewrote it while this one waited, and a lock on the file replaced protects nothing:
// the caller opens the name again), else kErrorOutputReplaced (something else was put at the name,
// which the save refuses as it refuses any such change).  Otherwise the error of the lock.
int LockAsNamed(int fd, const OutputTarget& target);

// The lengths an append killed half way left in its mark on the file open at `fd`; false when the
// file has no mark (or the file system keeps none).
bool ReadAppendMark(int fd, off_t& before, off_t& after);

// The length the file's whole records end at: its size, or the old length of an append that was
// killed before it wrote all its bytes (its mark, kAppendMark, tells).
off_t WholeLength(int fd, off_t size);

}  // namespace platform
