// A shared library loaded at run time (LoadLibrary/GetProcAddress/FreeLibrary stand-in).
// Load does not check where the file lives; LoadPrivate, for a library the program keeps in its
// own folders, loads only a file no other user could have put there or changed.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  ~DynamicLibrary();
  DynamicLibrary(DynamicLibrary&& other) noexcept;
  DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // dlopen with RTLD_NOW | RTLD_LOCAL; a library already loaded is freed first.  A path
  // without '/' is searched as the dynamic linker searches.  On failure LastError() holds
  // the dlerror text (which names the file).
  bool Load(const std::string& path);
  // Loads `path`, which must lie inside the folder `root`, only when no other user could have put
  // it there or changed it.  The folders from `root` down and then the file are opened one by one
  // without following a symbolic link, and each open one is checked: a folder or a regular file
  // owned by this user that group and others cannot write.  A folder its group may write passes
  // when that group is this user's own (OwnGroup below), as a umask of 002 makes them on systems
  // with one group per user.  The library is then loaded from that open file (/proc/self/fd/N),
  // so a file swapped in at the path after the checks is never the one loaded; a descriptor
  // number whose name the loader still has mapped (a library that stays after it was freed) is
  // passed over for another.  `root` itself may be reached through a link, but what it names is
  // checked too.  On failure LastError() says which file or folder was refused, why, and what to
  // change.
  bool LoadPrivate(const std::string& path, const std::string& root);
  // Called by LoadPrivate between the checks and the load (nullptr: nothing), for tests that
  // change the file at that moment.
  using CheckedHook = void (*)(const std::string& path);
  static void SetCheckedHook(CheckedHook hook);

  // What the system says of a group whose members may write a folder on the way to a library.
  struct GroupFacts {
    bool listed = false;              // the user's account and the group were found, and every account could be listed
    std::string groupName;
    std::string userName;
    gid_t userPrimaryGroup = 0;
    std::vector<std::string> members;   // the group's member list
    std::vector<uid_t> primaryMembers;  // the accounts whose primary group it is
  };
  // Gathers the facts of `group` for the user `user` (nullptr: the system's account and group
  // databases), for tests that must not depend on the machine's groups.
  using GroupLookup = GroupFacts (*)(gid_t group, uid_t user);
  static void SetGroupLookup(GroupLookup lookup);
  // Whether `group` is `user`'s own: the user's primary group, no other account's primary group,
  // with no member but the user.  When it is not, `why` says so.
  static bool OwnGroup(gid_t group, uid_t user, std::string& why);

  // The address of an exported symbol; nullptr (and LastError() naming it) when missing.
  void* Symbol(const std::string& name);
  // The symbol as a function pointer type: auto f = lib.Function<int (*)(int)>("name");
  template <typename F>
  F Function(const std::string& name) {
    return reinterpret_cast<F>(Symbol(name));
  }
  // Unloads; false (with LastError()) when dlclose fails.  Nothing loaded is not an error.
  bool Free();
  bool IsLoaded() const { return handle_ != nullptr; }
  const std::string& LastError() const { return error_; }

 private:
  // Refuses (false, error_ set) an open folder or file that is not private to this user.
  bool CheckPrivate(int fd, const std::string& path, bool folder);

  void* handle_ = nullptr;
  // The file a private load came from, kept open while the library is loaded: the loader knows the
  // library by the name /proc/self/fd/N, and a later load under the same name while this one is
  // loaded would be handed this library instead of reading its own file.
  int fd_ = -1;
  std::string error_;
};

}  // namespace platform
