// Runs a check as a user without rights (uid and gid 65534) in a child process, for the paths
// where the program meets "access denied": root is never denied, so CI, which runs as root,
// would otherwise never take them.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

// `traversable` folders are opened for reading and traversal first (the scratch folders are
// private to root).  Fails the test when the check fails in the child; skips it when the child
// cannot give up root.
inline void ExpectWithoutRoot(const std::function<bool()>& check, const std::vector<std::string>& traversable) {
  if (geteuid() != 0) {
    EXPECT_TRUE(check());
    return;
  }
  for (const std::string& folder : traversable) chmod(folder.c_str(), 0755);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    _exit(check() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot give up root here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
