/*
 * Loads real system libraries through DynamicLibrary and checks symbol lookup, error texts,
 * unloading and moves. The LoadPrivate tests work on copies in scratch folders, so that modes,
 * links and names can be changed freely. The cosine function serves as the probe: libm has it and
 * libgcc_s does not, which tells which file was really loaded. One test sets a process-wide hook
 * that runs between the check and the load, and has to clear it again.
 */
#include "platform/DynamicLibrary.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <utility>

#include "ScratchFolder.h"
#include "platform/Files.h"

namespace platform {
namespace {

using CosFunction = double (*)(double);
using testing::ScratchFolder;

// The file the dynamic linker found for a library name.
std::string SystemLibraryFile(const char* name) {
  // Opening by bare name lets the linker do its usual search; the link map then tells which file
  // it chose. The name is copied into `file` before dlclose, since the map belongs to the open
  // handle. An empty result means the library was not found.
  void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return "";
  struct link_map* map = nullptr;
  std::string file;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr) file = map->l_name;
  dlclose(handle);
  return file;
}

// A private copy of a system library at `path`.
void CopyLibrary(const char* name, const std::string& path) {
  const std::string from = SystemLibraryFile(name);
  ASSERT_FALSE(from.empty()) << name;
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(from, bytes)) << from;
  ASSERT_TRUE(WriteWholeFile(path, bytes));
  // Sets the mode outright, so the copy is closed to other users whatever the umask gave it.
  ASSERT_EQ(chmod(path.c_str(), 0700), 0);
}

// Puts another library in the checked one's place, as another process could between the check
// and the load.
std::string g_swapIn;
// The hook is handed just the checked path, so the replacement's name comes from g_swapIn. A
// rename swaps the file in one step, and `path` then names a different file.
void SwapInOtherLibrary(const std::string& path) { ASSERT_EQ(rename(g_swapIn.c_str(), path.c_str()), 0); }

TEST(DynamicLibraryPrivateTest, ALibrarySwappedInAfterTheCheckIsNotTheOneLoaded) {
  ScratchFolder scratch;
  ASSERT_EQ(mkdir((scratch / "data").c_str(), 0700), 0);
  const std::string path = scratch / "data/lib.so";
  CopyLibrary("libm.so.6", path);  // has cos
  g_swapIn = scratch / "data/other.so";
  CopyLibrary("libgcc_s.so.1", g_swapIn);  // has no cos
  DynamicLibrary::SetCheckedHook(SwapInOtherLibrary);
  DynamicLibrary lib;
  const bool loaded = lib.LoadPrivate(path, scratch.Path());
  // Cleared before the assertion below, which would leave the test on failure and keep the hook
  // set for later tests.
  DynamicLibrary::SetCheckedHook(nullptr);
  ASSERT_TRUE(loaded) << lib.LastError();
  auto cosine = lib.Function<CosFunction>("cos");
  ASSERT_NE(cosine, nullptr) << "the library swapped in was loaded";
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_TRUE(lib.Free());
}

TEST(DynamicLibraryPrivateTest, RefusesWhatAnotherUserCouldHavePutOrChanged) {
  ScratchFolder scratch;
  ASSERT_EQ(mkdir((scratch / "data").c_str(), 0700), 0);
  CopyLibrary("libm.so.6", scratch / "data/lib.so");
  DynamicLibrary lib;
  // The unchanged library loads, so a refusal further down comes from what that case planted or
  // how it spells the path.
  ASSERT_TRUE(lib.LoadPrivate(scratch / "data/lib.so", scratch.Path())) << lib.LastError();
  EXPECT_NE(lib.Function<CosFunction>("cos"), nullptr);

  // `plant` builds the situation just before the load, `path` is what gets loaded, and `reason`
  // must occur in the error text, so a refusal on other grounds does not pass.
  struct Case {
    const char* name;
    std::function<void()> plant;
    std::string path;
    const char* reason;
  };
  ScratchFolder outside;
  CopyLibrary("libm.so.6", outside / "lib.so");
  // What a case plants stays there for the later ones, so the cases use different names. The last
  // case points at the very library accepted above and is refused for the ".." in its path.
  const Case cases[] = {
      {"a link at the library", [&] { symlink((outside / "lib.so").c_str(), (scratch / "data/link.so").c_str()); },
       scratch / "data/link.so", "symbolic link"},
      {"a linked folder", [&] { symlink(outside.Path().c_str(), (scratch / "linked").c_str()); },
       scratch / "linked/lib.so", "symbolic link"},
      {"a library others may write", [&] { CopyLibrary("libm.so.6", scratch / "data/open.so"); chmod((scratch / "data/open.so").c_str(), 0766); },
       scratch / "data/open.so", "other users"},
      {"a folder others may write", [&] {
         mkdir((scratch / "shared").c_str(), 0700);
         CopyLibrary("libm.so.6", scratch / "shared/lib.so");
         // An explicit chmod, because the umask could take the write bits out of a mode given to
         // mkdir.
         chmod((scratch / "shared").c_str(), 0777);
       },
       scratch / "shared/lib.so", "other users"},
      {"a folder above others may write", [&] {
         // The inner folder stays at 0700 and just the one above it is opened up, so checking the
         // library's own folder is not enough.
         mkdir((scratch / "open").c_str(), 0700);
         mkdir((scratch / "open/inner").c_str(), 0700);
         CopyLibrary("libm.so.6", scratch / "open/inner/lib.so");
         chmod((scratch / "open").c_str(), 0777);
       },
       scratch / "open/inner/lib.so", "other users"},
      {"a pipe", [&] { mkfifo((scratch / "data/pipe.so").c_str(), 0600); }, scratch / "data/pipe.so", "not a regular file"},
      {"outside the root", [] {}, outside / "lib.so", "not a file inside"},
      {"a step back out", [] {}, scratch / "data/../data/lib.so", "not a file inside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.plant();
    EXPECT_FALSE(lib.LoadPrivate(c.path, scratch.Path()));
    // In the first round `lib` still holds the library loaded above, so a refused load also lets
    // go of the earlier one.
    EXPECT_FALSE(lib.IsLoaded());
    EXPECT_NE(lib.LastError().find(c.reason), std::string::npos) << lib.LastError();
  }
}

TEST(DynamicLibraryTest, LoadsALibraryAndCallsAFunction) {
  DynamicLibrary lib;
  EXPECT_FALSE(lib.IsLoaded());
  ASSERT_TRUE(lib.Load("libm.so.6")) << lib.LastError();
  EXPECT_TRUE(lib.IsLoaded());
  auto cosine = lib.Function<CosFunction>("cos");
  ASSERT_NE(cosine, nullptr) << lib.LastError();
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_TRUE(lib.Free());
  EXPECT_FALSE(lib.IsLoaded());
  EXPECT_TRUE(lib.Free());  // nothing loaded is not an error
}

TEST(DynamicLibraryTest, AMissingLibraryOrSymbolGivesAClearError) {
  DynamicLibrary lib;
  EXPECT_FALSE(lib.Load("/nonexistent/libVantorelMissing.so"));
  EXPECT_FALSE(lib.IsLoaded());
  EXPECT_NE(lib.LastError().find("libVantorelMissing.so"), std::string::npos) << lib.LastError();

  EXPECT_EQ(lib.Symbol("cos"), nullptr);
  EXPECT_NE(lib.LastError().find("no library is loaded"), std::string::npos) << lib.LastError();

  ASSERT_TRUE(lib.Load("libm.so.6")) << lib.LastError();
  // A successful load clears the text left by the failed calls before it.
  EXPECT_TRUE(lib.LastError().empty());
  EXPECT_EQ(lib.Symbol("vantorel_no_such_symbol"), nullptr);
  EXPECT_NE(lib.LastError().find("vantorel_no_such_symbol"), std::string::npos) << lib.LastError();
  EXPECT_TRUE(lib.IsLoaded());  // a missing symbol does not unload the library
}

// Covers move construction and move assignment: the handle goes from first to second to third, and
// the last owner can still look up symbols.
TEST(DynamicLibraryTest, MovesOwnershipOfTheHandle) {
  DynamicLibrary first;
  ASSERT_TRUE(first.Load("libm.so.6"));
  DynamicLibrary second(std::move(first));
  EXPECT_FALSE(first.IsLoaded());  // NOLINT(bugprone-use-after-move): the moved-from state is defined
  EXPECT_TRUE(second.IsLoaded());
  DynamicLibrary third;
  third = std::move(second);
  EXPECT_TRUE(third.IsLoaded());
  EXPECT_NE(third.Function<CosFunction>("cos"), nullptr);
}

}  // namespace
}  // namespace platform
