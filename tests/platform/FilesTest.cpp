/*
 * Checks the file layer on real files in a scratch folder that each test makes for itself. Put and
 * Get go through standard streams, so contents are prepared and verified without the code being
 * tested. Failing calls return a value and leave the reason in LastError, which has to be read
 * before other system calls. Replacing writes go to a temporary file first; tests list the folder
 * afterwards to see that none is left. ReplaceBatch and StagedFile put off that last step until
 * Commit. Umask, size limit, current folder and test hooks belong to the whole process and are put
 * back after use.
 */
#include "platform/Files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <csignal>
#include <fstream>
#include <sstream>

#include "ScratchFolder.h"

namespace platform {
namespace {

using testing::ScratchFolder;

// The stream is a temporary, so it is flushed and closed by the end of the statement and the file
// is complete when Put returns. Existing content is replaced.
void Put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A file that cannot be opened gives an empty string, the same as an empty file, so absence is
// checked with FileExists or a folder listing.
std::string Get(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The permission bits a new file gets: 0666 less the umask.
mode_t NewFileMode() {
  // The umask can be read only by setting it, so it is set to 0 and put back at once. With a umask
  // of 022 the result is 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666u & ~mask;
}

// Follows a symbolic link to its target. The mask 07777 keeps the set-id and sticky bits beside
// the permissions, so a stray one shows up too.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Limits the size of files this process may write, for one test, so a write fails midway.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // The old limit is saved and the signal ignored before the new limit takes effect; by default
    // SIGXFSZ would end the process at the first write past it.
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG
    struct rlimit limit = old_;
    // Lowers the soft limit and leaves the hard one, so the destructor may raise it again without
    // privileges.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Tests hold this object in an inner block, so the limit is gone before the next files are
  // written.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  struct rlimit old_ {};
  void (*oldHandler_)(int) = nullptr;
};

TEST(FileTest, WritesReadsSeeksWith64BitPositions) {
  ScratchFolder scratch;
  File file;
  ASSERT_TRUE(file.Open(scratch / "data.bin", "w+b")) << SystemErrorText(file.Error());
  EXPECT_EQ(file.Write("hello", 5), 5u);
  EXPECT_EQ(file.Size(), 5);  // counts bytes not yet flushed
  // 4294967306, which a 32-bit offset would cut to 10.
  const int64_t far = (int64_t{1} << 32) + 10;  // beyond 32-bit positions (a sparse file)
  ASSERT_TRUE(file.Seek(far, SEEK_SET));
  EXPECT_EQ(file.Tell(), far);
  EXPECT_EQ(file.Write("!", 1), 1u);
  EXPECT_EQ(file.Size(), far + 1);

  // A stream opened for update needs a seek between writing and reading, so this does more than
  // pick the position.
  ASSERT_TRUE(file.Seek(1, SEEK_SET));
  char buffer[8] = {};
  EXPECT_EQ(file.Read(buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, 4), "ello");
  ASSERT_TRUE(file.Seek(-1, SEEK_END));
  // Eight bytes are asked for and one is left; running into the end is what makes Eof true below.
  EXPECT_EQ(file.Read(buffer, 8), 1u);
  EXPECT_EQ(buffer[0], '!');
  EXPECT_TRUE(file.Eof());
  EXPECT_TRUE(file.Close());
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(FileSize(scratch / "data.bin"), far + 1);
}

TEST(FileTest, FailedOpenKeepsErrno) {
  ScratchFolder scratch;
  File file;
  EXPECT_FALSE(file.Open(scratch / "missing", "rb"));
  // The reason is kept in the File object, which holds no stream after the failure. The calls
  // below on that closed object return -1, 0 or false.
  EXPECT_EQ(file.Error(), ENOENT);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.Tell(), -1);
  EXPECT_EQ(file.Size(), -1);
  char c;
  EXPECT_EQ(file.Read(&c, 1), 0u);
  EXPECT_FALSE(file.Seek(0));
}

TEST(FileTest, MovesOwnershipOfTheStream) {
  ScratchFolder scratch;
  Put(scratch / "a", "AAA");
  Put(scratch / "b", "BBB");
  File a;
  ASSERT_TRUE(a.Open(scratch / "a", "rb"));
  // Move construction here and move assignment below: the stream opened on "a" ends up in `b`,
  // which then reads AAA instead of BBB.
  File moved(std::move(a));
  EXPECT_FALSE(a.IsOpen());  // NOLINT(bugprone-use-after-move): the moved-from state is defined
  File b;
  ASSERT_TRUE(b.Open(scratch / "b", "rb"));
  b = std::move(moved);  // closes b's own file, takes a's
  char buffer[3];
  ASSERT_EQ(b.Read(buffer, 3), 3u);
  EXPECT_EQ(std::string(buffer, 3), "AAA");
}

// Streams over bytes read once behave as the file would: each its own position, seeks beyond the
// end allowed and reading nothing, bytes past the head read from the one descriptor, and the file
// opened once for all of them.
TEST(FileTest, StreamsOverSharedBytesReadAsTheFile) {
  ScratchFolder scratch;
  std::string bytes;
  // Repeating letters make the expected bytes at an offset computable and show a read from a wrong
  // position.
  for (int i = 0; i < 5000; ++i) bytes += static_cast<char>('a' + i % 26);
  Put(scratch / "f", bytes);
  // With 100 bytes held in memory the other 4900 come from the descriptor; with 1 MiB the whole
  // file fits in the head.
  for (size_t head : {size_t{100}, size_t{1} << 20}) {
    SCOPED_TRACE(head);
    // Starts the count anew for each round: the check at the end of the loop expects 1 both times,
    // covering the load and both streams.
    CountOpensOf(scratch / "f");
    SharedFileBytes shared;
    ASSERT_TRUE(shared.Load(scratch / "f", head));
    EXPECT_EQ(shared.Size(), 5000);
    File one, two;
    ASSERT_TRUE(one.OpenShared(shared));
    ASSERT_TRUE(two.OpenShared(shared));
    EXPECT_EQ(one.Size(), 5000);
    char buffer[300];
    ASSERT_EQ(one.Read(buffer, 300), 300u);  // across the head's end when it is 100 bytes
    EXPECT_EQ(std::string(buffer, 300), bytes.substr(0, 300));
    // Moves `two` alone; `one` still stands at 300 further down.
    ASSERT_TRUE(two.Seek(4990));
    ASSERT_EQ(two.Read(buffer, 300), 10u);
    EXPECT_EQ(std::string(buffer, 10), bytes.substr(4990));
    EXPECT_TRUE(two.Eof());
    EXPECT_EQ(one.Tell(), 300);
    EXPECT_TRUE(one.Seek(7000));
    EXPECT_EQ(one.Tell(), 7000);
    EXPECT_EQ(one.Read(buffer, 10), 0u);
    // Before the start is refused, while beyond the end was accepted above.
    EXPECT_FALSE(one.Seek(-1));
    ASSERT_TRUE(one.Seek(-5, SEEK_END));
    ASSERT_EQ(one.Read(buffer, 5), 5u);
    EXPECT_EQ(std::string(buffer, 5), bytes.substr(4995));
    EXPECT_EQ(CountedOpens(), 1);
  }
  CountOpensOf("");
  SharedFileBytes none;
  EXPECT_FALSE(none.Load(scratch / "missing", 100));
  EXPECT_FALSE(none.Load(scratch.Path(), 100));
  File file;
  // `none` has had failed loads only, so there is nothing to open a stream over.
  EXPECT_FALSE(file.OpenShared(none));
}

TEST(FilesTest, ExistenceAndSize) {
  ScratchFolder scratch;
  Put(scratch / "file", "12345");
  ASSERT_EQ(mkdir((scratch / "folder").c_str(), 0700), 0);
  EXPECT_TRUE(FileExists(scratch / "file"));
  EXPECT_FALSE(FileExists(scratch / "folder"));
  EXPECT_FALSE(FileExists(scratch / "missing"));
  EXPECT_TRUE(FolderExists(scratch / "folder"));
  EXPECT_FALSE(FolderExists(scratch / "file"));
  EXPECT_EQ(FileSize(scratch / "file"), 5);
  EXPECT_EQ(FileSize(scratch / "folder"), -1);
  EXPECT_EQ(FileSize(scratch / "missing"), -1);
  // Belongs to the FileSize call just before. A folder gives -1 as well, so the return value alone
  // does not tell the two apart.
  EXPECT_EQ(LastError(), ENOENT);
}

TEST(FilesTest, Attributes) {
  ScratchFolder scratch;
  Put(scratch / "file", "123");
  ASSERT_EQ(chmod((scratch / "file").c_str(), 0444), 0);
  // The first entry is the access time and the second the modification time, which `modified`
  // gives back in whole seconds.
  struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (scratch / "file").c_str(), times, 0), 0);

  FileAttributes file = GetFileAttributes(scratch / "file");
  EXPECT_TRUE(file.exists);
  EXPECT_FALSE(file.isFolder);
  EXPECT_TRUE(file.readOnly);
  EXPECT_EQ(file.size, 3);
  EXPECT_EQ(file.modified, 1000000000);

  FileAttributes folder = GetFileAttributes(scratch.Path());
  EXPECT_TRUE(folder.exists);
  EXPECT_TRUE(folder.isFolder);
  EXPECT_FALSE(folder.readOnly);

  EXPECT_FALSE(GetFileAttributes(scratch / "missing").exists);
}

TEST(CopyFileTest, CopiesBytesPermissionsAndTime) {
  ScratchFolder scratch;
  // The length is passed because the text holds a NUL: 6 letters, NUL, CR, LF, ff and 5 more
  // characters make 15. A copy that stopped at a NUL or converted line ends would differ.
  std::string bytes("binary\0\r\n\xff data", 15);
  Put(scratch / "source", bytes);
  ASSERT_EQ(chmod((scratch / "source").c_str(), 0640), 0);
  struct timespec times[2] = {{1200000000, 0}, {1200000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (scratch / "source").c_str(), times, 0), 0);

  ASSERT_TRUE(CopyFile(scratch / "source", scratch / "target", true)) << SystemErrorText(LastError());
  EXPECT_EQ(Get(scratch / "target"), bytes);
  EXPECT_EQ(ModeOf(scratch / "target"), 0640u);
  EXPECT_EQ(GetFileAttributes(scratch / "target").modified, 1200000000);
  EXPECT_EQ(ListFolder(scratch.Path()), (std::vector<std::string>{"source", "target"}));  // no temporary left
}

TEST(CopyFileTest, ReplacesOnlyWhenAllowed) {
  ScratchFolder scratch;
  Put(scratch / "source", "new");
  Put(scratch / "target", "old");
  // With true as the last argument an existing target makes the copy fail; with false it is
  // replaced.
  EXPECT_FALSE(CopyFile(scratch / "source", scratch / "target", true));
  EXPECT_EQ(LastError(), EEXIST);
  EXPECT_EQ(Get(scratch / "target"), "old");
  EXPECT_TRUE(CopyFile(scratch / "source", scratch / "target", false));
  EXPECT_EQ(Get(scratch / "target"), "new");
}

TEST(CopyFileTest, RefusesToCopyAFileOntoItself) {
  ScratchFolder scratch;
  Put(scratch / "file", "keep me");
  ASSERT_EQ(symlink((scratch / "file").c_str(), (scratch / "link").c_str()), 0);
  ASSERT_EQ(link((scratch / "file").c_str(), (scratch / "hard").c_str()), 0);
  // Four ways to reach one file: the same path, another spelling, a symbolic link and a hard link.
  // Comparing paths would miss the last three, and opening such a target for writing could empty
  // the source. Replacing is allowed here, so the refusal comes from the sameness alone.
  for (const std::string& same : {scratch / "file", scratch / "./file", scratch / "link", scratch / "hard"}) {
    SCOPED_TRACE(same);
    EXPECT_FALSE(CopyFile(scratch / "file", same, false));
    EXPECT_EQ(LastError(), EINVAL);
    EXPECT_EQ(Get(scratch / "file"), "keep me");
  }
}

TEST(CopyFileTest, FailuresLeaveNoHalfFile) {
  ScratchFolder scratch;
  EXPECT_FALSE(CopyFile(scratch / "missing", scratch / "target", false));
  EXPECT_EQ(LastError(), ENOENT);
  EXPECT_FALSE(CopyFile(scratch.Path(), scratch / "target", false));  // a folder is no file
  Put(scratch / "source", "abc");
  EXPECT_FALSE(CopyFile(scratch / "source", scratch / "no/such/folder/target", false));

  // 20000 bytes against a limit of 4096, so the copy fails after it has begun and the old target
  // has to survive.
  Put(scratch / "big", std::string(20000, 'x'));
  Put(scratch / "target", "old contents");
  {
    FileSizeLimit limit(4096);
    EXPECT_FALSE(CopyFile(scratch / "big", scratch / "target", false));
    // Read inside the block, before the limit's destructor makes further system calls.
    EXPECT_EQ(LastError(), EFBIG);
  }
  EXPECT_EQ(Get(scratch / "target"), "old contents");
  EXPECT_EQ(ListFolder(scratch.Path()), (std::vector<std::string>{"big", "source", "target"}));
}

TEST(FilesTest, DeleteFileAndCreateFolder) {
  ScratchFolder scratch;
  Put(scratch / "file", "x");
  EXPECT_TRUE(DeleteFile(scratch / "file"));
  EXPECT_FALSE(FileExists(scratch / "file"));
  EXPECT_FALSE(DeleteFile(scratch / "file"));
  EXPECT_EQ(LastError(), ENOENT);

  EXPECT_TRUE(CreateFolder(scratch / "sub"));
  EXPECT_TRUE(FolderExists(scratch / "sub"));
  EXPECT_FALSE(CreateFolder(scratch / "sub"));
  EXPECT_EQ(LastError(), EEXIST);
  EXPECT_FALSE(CreateFolder(scratch / "a/b"));  // one level, as CreateDirectory
  EXPECT_FALSE(DeleteFile(scratch / "sub"));     // not a file
}

TEST(WildcardTest, MatchesStarAndQuestionMarkIgnoringCase) {
  // The pattern has to cover the whole name, so "*.spe" does not match "a.spe.bak". "*.*" matches
  // a name without a dot, which a literal reading of the dot would refuse. The \xe9 row covers
  // bytes above 0x7f, which are negative where char is signed.
  const struct {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*", "anything", true},        {"*", "", true},                {"*.spe", "A.SPE", true},
      {"*.spe", "a.spe.bak", false},  {"*.SPE", "x.spe", true},       {"?.txt", "a.txt", true},
      {"?.txt", "ab.txt", false},     {"a*b*c", "aXXbYYc", true},     {"a*b*c", "aXXbYY", false},
      {"*.*", "noextension", true},   {"data??.chn", "data01.CHN", true}, {"", "", true},
      {"", "a", false},               {"**a", "bba", true},           {"\xe9*", "\xe9t\xe9", true},
  };
  for (const auto& c : cases) EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
}

TEST(ListFolderTest, ListsMatchingNamesSorted) {
  ScratchFolder scratch;
  for (const char* name : {"b.SPE", "a.spe", "C.txt", "data.chn", "B.spe"}) Put(scratch / name, "x");
  ASSERT_EQ(mkdir((scratch / "sub.spe").c_str(), 0700), 0);

  int error = -1;
  // Sorting ignores case, so a.spe comes before B.spe although 'B' is the smaller byte. Names
  // equal apart from case fall back to byte order, which puts B.spe before b.SPE.
  EXPECT_EQ(ListFolder(scratch.Path(), "*.spe", ListKind::All, &error),
            (std::vector<std::string>{"a.spe", "B.spe", "b.SPE", "sub.spe"}));
  EXPECT_EQ(error, 0);
  EXPECT_EQ(ListFolder(scratch.Path(), "*.spe", ListKind::Files),
            (std::vector<std::string>{"a.spe", "B.spe", "b.SPE"}));
  EXPECT_EQ(ListFolder(scratch.Path(), "*", ListKind::Folders), (std::vector<std::string>{"sub.spe"}));
  // Five files and one folder; the entries "." and ".." are not listed.
  EXPECT_EQ(ListFolder(scratch.Path(), "*.*").size(), 6u);
  EXPECT_TRUE(ListFolder(scratch.Path(), "*.xyz").empty());

  // The result is empty just as when nothing matches, so the error output is what tells a missing
  // folder from an empty answer.
  EXPECT_TRUE(ListFolder(scratch / "missing", "*", ListKind::All, &error).empty());
  EXPECT_EQ(error, ENOENT);
}

TEST(FilesTest, CurrentFolder) {
  ScratchFolder scratch;
  // The current folder is shared by the whole process, so it is remembered here and set back
  // before the scratch folder goes away.
  std::string before = GetCurrentFolder();
  ASSERT_FALSE(before.empty());
  ASSERT_TRUE(SetCurrentFolder(scratch.Path()));
  // The system reports the folder with links resolved, and the scratch path may contain one, so
  // the resolved form is compared. realpath allocates the result, hence the free.
  char* real = realpath(scratch.Path().c_str(), nullptr);
  EXPECT_EQ(GetCurrentFolder(), real);
  free(real);
  EXPECT_FALSE(SetCurrentFolder(scratch / "missing"));
  EXPECT_EQ(LastError(), ENOENT);
  ASSERT_TRUE(SetCurrentFolder(before));
}

TEST(WholeFileTest, RoundTripsBytes) {
  ScratchFolder scratch;
  std::string bytes;
  // 7 is odd, so i * 7 runs through all 256 byte values, NUL and line ends among them.
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i * 7);
  ASSERT_TRUE(WriteWholeFile(scratch / "f", bytes));
  std::string read;
  ASSERT_TRUE(ReadWholeFile(scratch / "f", read));
  EXPECT_EQ(read, bytes);
  ASSERT_TRUE(WriteWholeFile(scratch / "empty", ""));
  // `read` still holds the 200000 bytes from before, so this also shows that an empty file clears
  // the output.
  EXPECT_TRUE(ReadWholeFile(scratch / "empty", read));
  EXPECT_EQ(read, "");
}

// The bytes ReadWithinBudget may still hand out; the count goes down across calls.
size_t g_pieceBudget = 0;
// Reads like fread until the budget is used up and then returns 0, so a file seems to end early
// although its size is unchanged.
size_t ReadWithinBudget(std::FILE* file, char* into, size_t bytes) {
  const size_t got = std::fread(into, 1, std::min(bytes, g_pieceBudget), file);
  g_pieceBudget -= got;
  return got;
}

TEST(WholeFileTest, SizedReadSaysHowItEnded) {
  ScratchFolder scratch;
  const std::string bytes(25000, 'q');  // three pieces
  Put(scratch / "f", bytes);
  // Stale contents and a size of -1 show that both outputs are really set.
  std::string read = "stale";
  int64_t size = -1;
  EXPECT_EQ(ReadFileOfSize(scratch / "f", read, size), SizedRead::kRead);
  EXPECT_EQ(read, bytes);
  EXPECT_EQ(size, 25000);
  EXPECT_EQ(ReadFileOfSize(scratch / "missing", read, size), SizedRead::kNotOpened);
  EXPECT_EQ(LastError(), ENOENT);
  EXPECT_EQ(read, "");
  // A folder counts as not opened, with EISDIR as the reason, and not as a short read.
  EXPECT_EQ(ReadFileOfSize(scratch.Path(), read, size), SizedRead::kNotOpened);
  EXPECT_EQ(LastError(), EISDIR);

  // A read that comes back short keeps what it got.
  g_pieceBudget = 12345;
  SetFilePieceReader(ReadWithinBudget);
  EXPECT_EQ(ReadFileOfSize(scratch / "f", read, size), SizedRead::kShortRead);
  // Puts the normal reader back before the results are checked. The size below is still the file's
  // 25000, so a caller can see how much is missing.
  SetFilePieceReader(nullptr);
  EXPECT_EQ(read, bytes.substr(0, 12345));
  EXPECT_EQ(size, 25000);
}

TEST(WholeFileTest, ReportsFailures) {
  ScratchFolder scratch;
  std::string read = "stale";
  EXPECT_FALSE(ReadWholeFile(scratch / "missing", read));
  EXPECT_EQ(LastError(), ENOENT);
  // A failed read empties the output, so old contents cannot be taken for the file's.
  EXPECT_EQ(read, "");
  EXPECT_FALSE(ReadWholeFile(scratch.Path(), read));  // a folder
  EXPECT_FALSE(WriteWholeFile(scratch / "no/folder/f", "x"));
  EXPECT_EQ(LastError(), ENOENT);
  EXPECT_FALSE(WriteWholeFile(scratch.Path(), "x"));

  Put(scratch / "target", "old contents");
  {
    FileSizeLimit limit(4096);
    EXPECT_FALSE(WriteWholeFile(scratch / "target", std::string(20000, 'y')));
    EXPECT_EQ(LastError(), EFBIG);
  }
  EXPECT_EQ(Get(scratch / "target"), "old contents");
  EXPECT_EQ(ListFolder(scratch.Path()), (std::vector<std::string>{"target"}));

  // An append past the limit is cut back whether it flushes at once or later.
  for (AppendFlush flush : {AppendFlush::kNow, AppendFlush::kLater}) {
    {
      FileSizeLimit limit(4096);
      // This append fits: the target grows from 12 to 13 bytes, well below 4096. The next one
      // would need 20013, so it fails and the file must go back to its length before that call.
      EXPECT_TRUE(AppendWholeFile(scratch / "target", "+", flush));
      EXPECT_FALSE(AppendWholeFile(scratch / "target", std::string(20000, 'y'), flush));
      EXPECT_EQ(LastError(), EFBIG);
    }
    // The successful "+" of each round stays, so the second round ends with two, and nothing of
    // the 20000 bytes remains.
    EXPECT_EQ(Get(scratch / "target"), flush == AppendFlush::kNow ? "old contents+" : "old contents++");
  }
  EXPECT_TRUE(FlushFile(scratch / "target"));
  EXPECT_FALSE(FlushFile(scratch / "missing"));
  EXPECT_EQ(LastError(), ENOENT);
}

TEST(WholeFileTest, KeepsModeAndWritesThroughLinks) {
  ScratchFolder scratch;
  Put(scratch / "target", "old");
  ASSERT_EQ(chmod((scratch / "target").c_str(), 0640), 0);
  ASSERT_EQ(symlink((scratch / "target").c_str(), (scratch / "link").c_str()), 0);
  // The path is a link, so the new content goes to the file it points to, which keeps its 0640,
  // and the link itself survives.
  ASSERT_TRUE(WriteWholeFile(scratch / "link", "new"));
  EXPECT_EQ(Get(scratch / "target"), "new");
  EXPECT_EQ(ModeOf(scratch / "target"), 0640u);
  struct stat st {};
  // lstat looks at the link itself, where stat would report the file behind it.
  ASSERT_EQ(lstat((scratch / "link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));

  // A file the program keeps replaces the link instead, and gets a new file's mode.
  ASSERT_TRUE(WriteWholeFile(scratch / "link", "ours", LinkAtPath::kReplace));
  EXPECT_EQ(Get(scratch / "target"), "new");
  ASSERT_EQ(lstat((scratch / "link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(Get(scratch / "link"), "ours");
  // The path is now a file of its own, so the mode is that of a new file and not the old target's
  // 0640.
  EXPECT_EQ(ModeOf(scratch / "link"), NewFileMode());
}

// The temporary names cannot be foretold, so names planted in advance neither fail a save nor
// catch its bytes; and a temporary file is private from the start, whatever it replaces.
TEST(OpenTempBesideTest, NamesCannotBeForetoldAndTheFileIsPrivateUntilItIsInPlace) {
  ScratchFolder scratch;
  Put(scratch / "victim", "theirs");
  std::string first;
  const int fd = OpenTempBeside(scratch / "out.txt", first);
  ASSERT_GE(fd, 0);
  struct stat st {};
  ASSERT_EQ(fstat(fd, &st), 0);
  // 0600 whatever the umask or the later mode, so other users cannot read the contents while they
  // are being written.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  close(fd);
  // rfind with position 0 tests for a prefix. The name is hidden and sits in the target's folder,
  // where a rename does not cross file systems.
  EXPECT_EQ(first.rfind(scratch / ".out.txt.", 0), 0u) << first;
  // Compares lengths alone: six characters vary between the fixed prefix and ".tmp".
  EXPECT_EQ(first.size(), (scratch / ".out.txt.XXXXXX.tmp").size()) << first;
  // Links at every name a process-id-and-count scheme would give next, one of them dangling.
  const std::string prefix = scratch / (".out.txt." + std::to_string(getpid()) + ".");
  for (int n = 0; n < 3000; ++n) {
    // Even numbers point at an existing file and odd ones at nothing. Writing through the first
    // kind would change "victim", and through the second would create "missing"; the end of the
    // test checks both.
    const std::string at = scratch / (n % 2 == 0 ? "victim" : "missing");
    ASSERT_EQ(symlink(at.c_str(), (prefix + std::to_string(n) + ".tmp").c_str()), 0);
  }
  File file;
  std::string second;
  ASSERT_TRUE(file.OpenTempBeside(scratch / "out.txt", second)) << SystemErrorText(file.Error());
  EXPECT_NE(second, first);
  EXPECT_EQ(ModeOf(second), 0600u);
  EXPECT_EQ(file.Write("ours", 4), 4u);
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(ModeOf(second), NewFileMode());  // closed: the mode a new file gets
  EXPECT_EQ(Get(second), "ours");
  ASSERT_TRUE(WriteWholeFile(scratch / "out.txt", "saved"));
  EXPECT_EQ(Get(scratch / "out.txt"), "saved");
  EXPECT_EQ(Get(scratch / "victim"), "theirs");
  EXPECT_FALSE(FileExists(scratch / "missing"));
}

TEST(ReplaceBatchTest, CommitPutsTheWaitingFilesInPlaceAndTheTargetsWaitUntilThen) {
  ScratchFolder scratch;
  Put(scratch / "old", "old");
  ASSERT_EQ(chmod((scratch / "old").c_str(), 0640), 0);
  {
    ReplaceBatch group;
    EXPECT_EQ(ReplaceBatch::Active(), nullptr);
    // Making a group does not put it in use; a Use object does, for as long as it lives. Declared
    // after the group, it is destroyed first, so the group is no longer active when it goes.
    ReplaceBatch::Use use(&group);
    EXPECT_EQ(ReplaceBatch::Active(), &group);
    // WriteWholeFile takes no group argument: it finds the active one and leaves its finished file
    // waiting there, so the target still reads "old" below.
    ASSERT_TRUE(WriteWholeFile(scratch / "old", "replaced"));
    ASSERT_TRUE(WriteWholeFile(scratch / "new", "made"));
    EXPECT_EQ(group.Waiting(), 2u);
    EXPECT_EQ(Get(scratch / "old"), "old");
    EXPECT_FALSE(FileExists(scratch / "new"));
    ASSERT_TRUE(group.Commit());
    EXPECT_EQ(group.Waiting(), 0u);
    EXPECT_TRUE(group.FailedTargets().empty());
    EXPECT_EQ(Get(scratch / "old"), "replaced");
    EXPECT_EQ(ModeOf(scratch / "old"), 0640u);
    EXPECT_EQ(Get(scratch / "new"), "made");
    EXPECT_EQ(ListFolder(scratch.Path()), (std::vector<std::string>{"new", "old"}));
  }
  EXPECT_EQ(ReplaceBatch::Active(), nullptr);
  ASSERT_TRUE(WriteWholeFile(scratch / "new", "at once"));  // no group: written in place at once
  EXPECT_EQ(Get(scratch / "new"), "at once");
}

TEST(ReplaceBatchTest, DroppedWithoutCommitTouchesNothingAndLeavesNoTemporaryFile) {
  ScratchFolder scratch;
  Put(scratch / "old", "old");
  {
    ReplaceBatch outer;
    ReplaceBatch::Use useOuter(&outer);
    {
      ReplaceBatch inner;
      ReplaceBatch::Use useInner(&inner);  // the group named last is the one written to
      ASSERT_TRUE(WriteWholeFile(scratch / "old", "replaced"));
      ASSERT_TRUE(WriteWholeFile(scratch / "new", "made"));
      EXPECT_EQ(inner.Waiting(), 2u);
      EXPECT_EQ(outer.Waiting(), 0u);
      {
        // Null turns grouping off for this block. When it ends, the group active before it is in
        // use again, as the check on `inner` shows.
        ReplaceBatch::Use none(nullptr);  // writes outside the group go in place at once
        ASSERT_TRUE(WriteWholeFile(scratch / "at once", "x"));
        EXPECT_EQ(Get(scratch / "at once"), "x");
      }
      EXPECT_EQ(ReplaceBatch::Active(), &inner);
    }
    EXPECT_EQ(ReplaceBatch::Active(), &outer);
  }
  EXPECT_EQ(ReplaceBatch::Active(), nullptr);
  // `inner` went out of scope without a commit, so its two waiting files were removed and "new"
  // was not created.
  EXPECT_EQ(Get(scratch / "old"), "old");
  EXPECT_EQ(ListFolder(scratch.Path()), (std::vector<std::string>{"at once", "old"}));
}

TEST(ReplaceBatchTest, TheLastWriteOfATargetWinsHoweverItIsSpelled) {
  ScratchFolder scratch;
  Put(scratch / "target", "old");
  ASSERT_EQ(symlink((scratch / "target").c_str(), (scratch / "link").c_str()), 0);
  ReplaceBatch group;
  ReplaceBatch::Use use(&group);
  ASSERT_TRUE(WriteWholeFile(scratch / "target", "first"));
  // The link leads to the target already waiting, so this write takes the place of "first". With
  // "other" that makes two waiting files, not three.
  ASSERT_TRUE(WriteWholeFile(scratch / "link", "second, longer"));
  ASSERT_TRUE(WriteWholeFile(scratch / "other", "x"));
  EXPECT_EQ(group.Waiting(), 2u);
  ASSERT_TRUE(group.Commit());
  EXPECT_EQ(Get(scratch / "target"), "second, longer");
  EXPECT_EQ(Get(scratch / "other"), "x");
  EXPECT_EQ(ListFolder(scratch.Path()), (std::vector<std::string>{"link", "other", "target"}));
}

TEST(ReplaceBatchTest, AFailedRenameIsReportedAndTheOthersStillGoInPlace) {
  ScratchFolder scratch;
  ReplaceBatch group;
  ReplaceBatch::Use use(&group);
  for (const char* name : {"a", "b", "c"}) ASSERT_TRUE(WriteWholeFile(scratch / name, name));
  // Something takes b's place before the commit: a folder cannot be renamed over.
  ASSERT_TRUE(CreateFolder(scratch / "b"));
  // Content inside the folder shows that the failed commit did not clear the way by removing it.
  Put(scratch / "b/inside", "kept");
  EXPECT_FALSE(group.Commit());
  EXPECT_NE(LastError(), 0);
  // Names the target that failed, so a caller can report it. "c" comes after it and is still put
  // in place, and the listing below shows that b's temporary file is gone.
  EXPECT_EQ(group.FailedTargets(), (std::vector<std::string>{scratch / "b"}));
  EXPECT_EQ(Get(scratch / "a"), "a");
  EXPECT_EQ(Get(scratch / "c"), "c");
  EXPECT_EQ(Get(scratch / "b/inside"), "kept");
  EXPECT_EQ(ListFolder(scratch.Path()), (std::vector<std::string>{"a", "b", "c"}));
  ASSERT_TRUE(WriteWholeFile(scratch / "d", "d"));  // the group goes on after a failure
  EXPECT_TRUE(group.Commit());
  // The list describes the latest commit, so the earlier failure on "b" is no longer in it.
  EXPECT_TRUE(group.FailedTargets().empty());
}

TEST(ReplaceBatchTest, IsFullAtItsBoundInFilesOrBytes) {
  ScratchFolder scratch;
  {
    // The bounds are a number of files and a number of bytes. Three writes to two targets leave
    // this group below 3; the third target fills it.
    ReplaceBatch group(3, 1000);
    ReplaceBatch::Use use(&group);
    ASSERT_TRUE(WriteWholeFile(scratch / "1", "ab"));
    ASSERT_TRUE(WriteWholeFile(scratch / "1", "abc"));  // the same target counts once
    ASSERT_TRUE(WriteWholeFile(scratch / "2", "ab"));
    EXPECT_FALSE(group.Full());
    ASSERT_TRUE(WriteWholeFile(scratch / "3", "ab"));
    EXPECT_TRUE(group.Full());
    ASSERT_TRUE(group.Commit());
    EXPECT_FALSE(group.Full());
  }
  ReplaceBatch group(100, 10);
  ReplaceBatch::Use use(&group);
  // Nine of ten bytes, so there is room left. The one byte written next reaches the bound, and
  // reaching it already counts as full.
  ASSERT_TRUE(WriteWholeFile(scratch / "4", "123456789"));
  EXPECT_FALSE(group.Full());
  ASSERT_TRUE(WriteWholeFile(scratch / "5", "0"));
  EXPECT_TRUE(group.Full());
}

// The bytes a staged file holds so far and its mode, read through its own descriptor.
std::string StagedBytes(const StagedFile& staged, mode_t* mode = nullptr) {
  File file;
  EXPECT_TRUE(staged.OpenForReading(file));
  struct stat st {};
  EXPECT_EQ(fstat(fileno(file.Handle()), &st), 0);
  if (mode != nullptr) *mode = st.st_mode & 07777;
  std::string bytes(static_cast<size_t>(st.st_size), '\0');
  bytes.resize(file.Read(bytes.data(), bytes.size()));
  return bytes;
}

TEST(StagedFileTest, FillsInTurnAndReplacesTheTargetOnlyOnCommit) {
  ScratchFolder scratch;
  Put(scratch / "target", "0123456789");
  ASSERT_EQ(chmod((scratch / "target").c_str(), 0640), 0);
  // This descriptor stays on the old file. Reading all ten old digits from it after the commit
  // proves that the name was given to a new file and the old one was not rewritten in place.
  int reader = open((scratch / "target").c_str(), O_RDONLY);  // a reader holding the old file
  ASSERT_GE(reader, 0);
  StagedFile staged;
  // Begins with the target's first 4 bytes, "0123", and the appends add to that: "0123abcd".
  ASSERT_TRUE(staged.Begin(scratch / "target", 4));
  mode_t stagedMode = 0;
  EXPECT_EQ(StagedBytes(staged, &stagedMode), "0123");
  EXPECT_EQ(stagedMode, 0600u);
  EXPECT_EQ(ListFolder(scratch.Path()), (std::vector<std::string>{"target"}));  // no name until the commit
  ASSERT_TRUE(staged.Append("ab"));
  ASSERT_TRUE(staged.Append("cd"));
  EXPECT_EQ(Get(scratch / "target"), "0123456789");
  ASSERT_TRUE(staged.Commit());
  EXPECT_FALSE(staged.IsOpen());
  EXPECT_EQ(Get(scratch / "target"), "0123abcd");
  // The staged file was 0600 while it was filled; the commit gives it the mode of the file it
  // replaces.
  EXPECT_EQ(ModeOf(scratch / "target"), 0640u);
  EXPECT_EQ(ListFolder(scratch.Path()), (std::vector<std::string>{"target"}));
  // One byte more than is read and zero-filled, so the text is terminated for EXPECT_STREQ.
  char old[11] = {};
  EXPECT_EQ(read(reader, old, 10), 10);
  EXPECT_STREQ(old, "0123456789");
  close(reader);
}

TEST(StagedFileTest, StartsEmptyOrWholeAndDropsWithoutTrace) {
  ScratchFolder scratch;
  Put(scratch / "target", "old");
  {
    StagedFile staged;
    // -1 keeps the whole target, and leaving the argument out, as in the second Begin, starts
    // empty.
    ASSERT_TRUE(staged.Begin(scratch / "target", -1));
    EXPECT_EQ(StagedBytes(staged), "old");
    ASSERT_TRUE(staged.Append("replaced"));
    ASSERT_TRUE(staged.Begin(scratch / "target"));  // begun again: the first one goes
    EXPECT_EQ(StagedBytes(staged), "");
  }  // never committed
  EXPECT_EQ(Get(scratch / "target"), "old");
  EXPECT_EQ(ListFolder(scratch.Path()), (std::vector<std::string>{"target"}));

  StagedFile fresh;
  ASSERT_TRUE(fresh.Begin(scratch / "new", -1));  // a missing target stages an empty file
  ASSERT_TRUE(fresh.Append("x"));
  ASSERT_TRUE(fresh.Commit());
  EXPECT_EQ(Get(scratch / "new"), "x");
  EXPECT_EQ(ModeOf(scratch / "new"), NewFileMode());
}

TEST(StagedFileTest, Failures) {
  ScratchFolder scratch;
  StagedFile staged;
  // Committing without a Begin is refused.
  EXPECT_FALSE(staged.Commit());
  EXPECT_FALSE(staged.Begin(scratch.Path()));
  EXPECT_EQ(LastError(), EISDIR);
  EXPECT_FALSE(staged.Begin(scratch / "no/folder/f"));
  Put(scratch / "big", std::string(20000, 'b'));
  {
    FileSizeLimit limit(4096);
    // Keeping the whole target means copying 20000 bytes, which breaks off at the 4096 limit. The
    // object must then be closed again, with no half copy in the folder.
    EXPECT_FALSE(staged.Begin(scratch / "big", -1));
    EXPECT_EQ(LastError(), EFBIG);
  }
  EXPECT_FALSE(staged.IsOpen());
  EXPECT_EQ(ListFolder(scratch.Path()), (std::vector<std::string>{"big"}));
}

TEST(FilesTest, SystemErrorTexts) {
  EXPECT_EQ(SystemErrorText(2), "No such file or directory");
  EXPECT_EQ(SystemErrorText(ENOSPC), "No space left on device");
  // An unknown number still appears in the text, so a message is of use without a known
  // description.
  EXPECT_NE(SystemErrorText(99999).find("99999"), std::string::npos);
  // LastError reports errno as it stands, so it has to be asked right after the call that failed.
  errno = EACCES;
  EXPECT_EQ(LastError(), EACCES);
}

}  // namespace
}  // namespace platform
