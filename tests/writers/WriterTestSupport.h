// Helpers of the writer tests: reading a written file, and running a writer where the disk fills
// up part-way.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/Files.h"

inline std::string FileBytes(const std::string& path) {
  std::string bytes;
  platform::ReadWholeFile(path, bytes);
  return bytes;
}

// The CR LF lines of a text.
inline std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

inline std::vector<std::string> FileLines(const std::string& path) { return CrLfLines(FileBytes(path)); }

// Runs `write` in a child process that may make files only up to `limitBytes` (a write beyond
// fails with EFBIG instead of ending the process) and ends the child with the writer's status;
// returns that status, or -1000 when the child did not end normally.
template <typename Write>
int StatusUnderFileSizeLimit(long limitBytes, Write write) {
  fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{static_cast<rlim_t>(limitBytes), static_cast<rlim_t>(limitBytes)};
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(write() & 0xff);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1000;
  return static_cast<signed char>(WEXITSTATUS(status));
}
