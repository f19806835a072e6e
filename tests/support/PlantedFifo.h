// A FIFO planted at a name the program opens, for tests that check a step never waits on one.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

// Makes a FIFO at `path` and, should a step open it and wait, comes after three seconds as the
// other end (a writer for a step that reads, a reader kept open for a step that writes), so a step
// that waits fails its time check instead of holding the tests.
class PlantedFifo {
 public:
  explicit PlantedFifo(std::string path) : path_(std::move(path)) {
    EXPECT_EQ(mkfifo(path_.c_str(), 0600), 0) << path_;
    releaser_ = std::thread([this] {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
      while (!done_ && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (!done_) reader_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      while (!done_) {
        const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);  // fails while no reader waits
        if (fd >= 0) close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
  }
  ~PlantedFifo() {
    done_ = true;
    releaser_.join();
    if (reader_ >= 0) close(reader_);
  }
  PlantedFifo(const PlantedFifo&) = delete;
  PlantedFifo& operator=(const PlantedFifo&) = delete;

 private:
  std::string path_;
  std::atomic<bool> done_{false};
  int reader_ = -1;
  std::thread releaser_;
};

// Runs `step` and says whether it came back at once (well before the FIFO's writer comes).
template <typename Step>
bool ReturnsAtOnce(Step step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::steady_clock::now() - start < std::chrono::seconds(2);
}
