// The private library load: folders the user's own group may write, and a library that stays
// loaded after it was freed.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "platform/DynamicLibrary.h"
#include "platform/Files.h"

namespace platform {
namespace private_load_test {

using testing::ScratchFolder;
using Facts = DynamicLibrary::GroupFacts;

// A private copy of a library file at `path`.
void CopyLibraryFile(const std::string& from, const std::string& path) {
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(from, bytes)) << from;
  ASSERT_TRUE(WriteWholeFile(path, bytes));
  ASSERT_EQ(chmod(path.c_str(), 0700), 0);
}

// A copy of the system's maths library, found as the loader finds it.
std::string MathLibraryFile() {
  DynamicLibrary lib;
  if (!lib.Load("libm.so.6")) return "";
  Dl_info info {};
  void* cosine = lib.Symbol("cos");
  return cosine != nullptr && dladdr(cosine, &info) != 0 && info.dli_fname != nullptr ? info.dli_fname : "";
}

Facts g_facts;
Facts FakeFacts(gid_t, uid_t) { return g_facts; }

class FakeGroups {
 public:
  FakeGroups() { DynamicLibrary::SetGroupLookup(FakeFacts); }
  ~FakeGroups() { DynamicLibrary::SetGroupLookup(nullptr); }
};

// A cache root the group may write (umask 002), with the library in a private folder inside: loaded
// only when the group is the user's own alone, else refused with the folder, the reason and the fix.
TEST(PrivateLoadGroups, AFolderOnlyTheUsersOwnGroupMayWriteIsAccepted) {
  ScratchFolder scratch;
  ASSERT_EQ(mkdir((scratch / "data").c_str(), 0700), 0);
  const std::string libm = MathLibraryFile();
  ASSERT_FALSE(libm.empty());
  CopyLibraryFile(libm, scratch / "data/lib.so");
  ASSERT_EQ(chmod(scratch.Path().c_str(), 0770), 0);
  struct stat root {};
  ASSERT_EQ(stat(scratch.Path().c_str(), &root), 0);
  const gid_t group = root.st_gid;
  const uid_t me = geteuid();
  Facts own;
  own.listed = true;
  own.groupName = "me";
  own.userName = "me";
  own.userPrimaryGroup = group;
  own.primaryMembers = {me};

  struct Case {
    const char* name;
    Facts facts;
    const char* reason;  // nullptr: loaded
  };
  std::vector<Case> cases = {{"own group, no members", own, nullptr}};
  cases.push_back({"own group, the user its member", own, nullptr});
  cases.back().facts.members = {"me"};
  cases.push_back({"another member", own, "has other members"});
  cases.back().facts.members = {"me", "colleague"};
  cases.push_back({"another account's primary group", own, "another account's primary group"});
  cases.back().facts.primaryMembers = {me, me + 1};
  cases.push_back({"another primary group", own, "not your own primary group"});
  cases.back().facts.userPrimaryGroup = group + 1;
  cases.push_back({"accounts not listed", own, "cannot all be listed"});
  cases.back().facts.listed = false;

  FakeGroups fake;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_facts = c.facts;
    DynamicLibrary lib;
    const bool loaded = lib.LoadPrivate(scratch / "data/lib.so", scratch.Path());
    if (c.reason == nullptr) {
      ASSERT_TRUE(loaded) << lib.LastError();
      EXPECT_NE(lib.Symbol("cos"), nullptr);
      continue;
    }
    EXPECT_FALSE(loaded);
    const std::string& error = lib.LastError();
    EXPECT_EQ(error.rfind(scratch.Path() + " can be written by other users", 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_NE(error.find("(chmod g-w " + scratch.Path() + ")"), std::string::npos) << error;
  }

  // Others' write permission is never the user's own, whatever the group.
  g_facts = own;
  ASSERT_EQ(chmod(scratch.Path().c_str(), 0773), 0);
  DynamicLibrary lib;
  EXPECT_FALSE(lib.LoadPrivate(scratch / "data/lib.so", scratch.Path()));
  EXPECT_NE(lib.LastError().find("(chmod o-w,g-w " + scratch.Path() + ")"), std::string::npos) << lib.LastError();
  ASSERT_EQ(chmod(scratch.Path().c_str(), 0700), 0);
}

// The loader knows a library by the name /proc/self/fd/N.  One that stays after it is freed must
// not be handed to a later load of another file whose descriptor has the same number.
TEST(PrivateLoadReuse, ALibraryStillLoadedIsNotHandedToTheNextLoad) {
  ScratchFolder scratch;
  ASSERT_EQ(mkdir((scratch / "data").c_str(), 0700), 0);
  CopyLibraryFile(STAYING_LIBRARY_PATH, scratch / "data/staying.so");
  const std::string libm = MathLibraryFile();
  ASSERT_FALSE(libm.empty());
  CopyLibraryFile(libm, scratch / "data/lib.so");
  {
    DynamicLibrary staying;
    ASSERT_TRUE(staying.LoadPrivate(scratch / "data/staying.so", scratch.Path())) << staying.LastError();
    auto mark = staying.Function<int (*)()>("staying_library_mark");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark(), 7);
    EXPECT_TRUE(staying.Free());
  }
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load);
    DynamicLibrary lib;
    ASSERT_TRUE(lib.LoadPrivate(scratch / "data/lib.so", scratch.Path())) << lib.LastError();
    // The staying library would also give "cos", from the maths library it depends on.
    EXPECT_EQ(lib.Symbol("staying_library_mark"), nullptr) << "the library still loaded was handed back";
    auto cosine = lib.Function<double (*)(double)>("cos");
    ASSERT_NE(cosine, nullptr);
    Dl_info info {};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(cosine), &info), 0);
    EXPECT_EQ(std::string(info.dli_fname).rfind("/proc/self/fd/", 0), 0u) << info.dli_fname;
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  }
}

}  // namespace private_load_test
}  // namespace platform
