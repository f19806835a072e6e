/*
 * Checks where a window is placed, how running copies share one position file, and how those
 * copies are counted. PlaceFirstWindow uses g_AnotherCopyRunning to choose between starting the
 * file anew and continuing after its last line, and leaves its number and position in globals.
 * SaveWindowPosition takes the same globals to rewrite that copy's line, so a test must set them
 * before the call. The race test forks real processes, while the count runs on a made-up process
 * folder.
 */
#include "app/WindowPositions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <set>
#include <string>

#include "platform/Files.h"
#include "platform/ScratchFolder.h"
#include "support/ScratchDataFolder.h"

using platform::testing::ScratchFolder;

namespace {

// A 1920 x 1200 desktop and a window whose frame adds 8 pixels a side and a 31-pixel caption.
WindowMetrics TallScreen() {
  WindowMetrics m;
  m.windowWidth = 1100, m.windowHeight = 900;
  m.clientWidth = 1084, m.clientHeight = 861;
  m.clientLeft = 300, m.clientTop = 200;
  m.virtualScreenWidth = 1920, m.virtualScreenHeight = 1200;
  m.cascadeStep = 28;
  return m;
}

// The left edge is clientLeft less the excess plus the point's x: 300 - 12 + 40 = 328; the top is
// 200 - 35 + 20 = 185. From (0, 0) the top would be -15 and is raised to 2. The first case's chart
// space is 1920 + 314 = 2234 wide.
TEST(FirstPlacement, PlacesTheWindowNearTheTopLeftOfTheScreen) {
  // Excesses: horizontal 1100 - 1084 - 4 = 12, vertical 900 - 861 - 4 = 35.
  struct Case {
    int clientLeft, clientTop, screenHeight;
    int left, top, chartWidth, chartHeight;
  } cases[] = {
      {300, 200, 1200, 328, 185, 1920 - (12 - 328 + 2), 1200 - (35 - 185 + 2)},  // tall screen: point (40, 20)
      {300, 200, 1100, 289, 166, 1920 - (12 - 289 + 2), 1100 - (35 - 166 + 2)},  // otherwise (1, 1)
      {0, 0, 1200, 28, 2, 1920 - (12 - 28 + 2), 1200 - (35 - 2 + 2)},           // raised to 2
      {-50, -50, 900, 2, 2, 1920 - (12 - 2 + 2), 900 - (35 - 2 + 2)},
  };
  for (const Case& c : cases) {
    WindowMetrics m = TallScreen();
    m.clientLeft = c.clientLeft, m.clientTop = c.clientTop, m.virtualScreenHeight = c.screenHeight;
    const FirstPlacement p = ComputeFirstPlacement(m);
    EXPECT_EQ(p.left, c.left) << c.clientLeft << "," << c.clientTop << " " << c.screenHeight;
    EXPECT_EQ(p.top, c.top);
    EXPECT_EQ(p.chartSpaceWidth, c.chartWidth);
    EXPECT_EQ(p.chartSpaceHeight, c.chartHeight);
  }
}

TEST(PositionFile, ReadsLinesUpToTheFirstWithoutEnoughColons) {
  std::string hundredFifty;
  for (int i = 1; i <= 150; ++i) hundredFifty += std::to_string(i) + ":" + std::to_string(i) + ":0:\r\n";
  struct Case {
    std::string content;
    int colons;
    size_t count;
    int lastInstance, lastLeft, lastTop;
  } cases[] = {
      {"1:10:20:\r\n2:30:40:\r\nEND\r\n", 3, 2, 2, 30, 40},
      {"1:10:20:\n2:30:40:\rEND", 3, 2, 2, 30, 40},                  // LF and CR line ends
      {"1:10:20:\r\n2:30:40:", 3, 2, 2, 30, 40},                      // no line end at all
      {"1:10:20:\r\n\r\n2:30:40:\r\n", 3, 1, 1, 10, 20},              // an empty line stops the read
      {"1:10:20:\r\n2:30\r\n3:1:1:\r\n", 3, 1, 1, 10, 20},            // so does a short one
      {"1:10:\r\n", 3, 0, 0, 0, 0},
      {"1:10:\r\n", 2, 1, 1, 10, 0},
      {"", 3, 0, 0, 0, 0},
      {hundredFifty, 3, 99, 99, 99, 0},                               // 99 lines at most
      {"99999999999:-99999999999:7:", 3, 1, INT_MAX, INT_MIN, 7},      // saturated, not wrapped
  };
  for (const Case& c : cases) {
    // The second argument is the number of colons a line needs. With 2, "1:10:" is accepted and
    // its missing top reads as 0.
    const std::vector<PositionLine> lines = ParsePositionLines(c.content, c.colons);
    ASSERT_EQ(lines.size(), c.count) << c.content.substr(0, 40);
    if (lines.empty()) continue;
    EXPECT_EQ(lines.back().instance, c.lastInstance);
    EXPECT_EQ(lines.back().left, c.lastLeft);
    EXPECT_EQ(lines.back().top, c.lastTop);
  }
}

class Positions : public ::testing::Test {
 protected:
  // The globals outlive a test, so they are put back to a lone first copy before and after each
  // one; a leftover g_AnotherCopyRunning would change how PlaceFirstWindow treats the file.
  void SetUp() override {
    g_AnotherCopyRunning = 0;
    g_InstanceNumber = 1;
  }
  void TearDown() override {
    g_AnotherCopyRunning = 0;
    g_InstanceNumber = 1;
  }
  std::string PositionFile() const { return folder_.Read(kPositionFileName); }
  void WritePositionFile(const std::string& content) { folder_.Write(kPositionFileName, content); }

  ScratchDataFolder folder_;
};

TEST_F(Positions, TheOnlyCopyTakesNumberOneAndWritesTheFileAnew) {
  WritePositionFile("4:1:1:\r\n5:2:2:\r\nEND\r\n");
  const platform::Point p = PlaceFirstWindow(TallScreen());
  EXPECT_EQ(p.x, 328);
  EXPECT_EQ(p.y, 185);
  EXPECT_EQ(g_InstanceNumber, 1);
  EXPECT_EQ(g_LastWindowLeft, 328);
  EXPECT_EQ(g_LastWindowTop, 185);
  EXPECT_EQ(g_ChartSpaceWidth, 1920 - (12 - 328 + 2));
  EXPECT_EQ(PositionFile(), "1:328:185:\r\nEND\r\n");
}

// The last number, 1, gives 2, and the position is the last line's plus cascadeStep: 100 + 28 =
// 128 and 50 + 28 = 78. Lines read with LF are written back with CR LF.
TEST_F(Positions, ALaterCopyCascadesFromTheLastLine) {
  g_AnotherCopyRunning = 1;
  WritePositionFile("1:100:50:\nEND\n");
  const platform::Point p = PlaceFirstWindow(TallScreen());
  EXPECT_EQ(g_InstanceNumber, 2);
  EXPECT_EQ(p.x, 128);
  EXPECT_EQ(p.y, 78);
  EXPECT_EQ(PositionFile(), "1:100:50:\r\n2:128:78:\r\nEND\r\n");
}

TEST_F(Positions, ALaterCopyWithoutReadableLinesTakesNumberOneOneStepOn) {
  g_AnotherCopyRunning = 1;
  // The cast gives the braced list one element type, which a bare nullptr would prevent; null
  // stands for no file at all. With no line to cascade from, the first placement moves one step:
  // 328 + 28 = 356 and 185 + 28 = 213.
  for (const char* content : {static_cast<const char*>(nullptr), "END\r\n", "garbage\r\n"}) {
    platform::DeleteFile(folder_ / kPositionFileName);
    if (content != nullptr) WritePositionFile(content);
    const platform::Point p = PlaceFirstWindow(TallScreen());
    EXPECT_EQ(g_InstanceNumber, 1);
    EXPECT_EQ(p.x, 328 + 28);
    EXPECT_EQ(p.y, 185 + 28);
    EXPECT_EQ(PositionFile(), "1:356:213:\r\nEND\r\n");
  }
}

TEST_F(Positions, AFileThatCannotBeWrittenStillGivesTheNumber) {
  g_AnotherCopyRunning = 1;
  WritePositionFile("3:10:10:\r\nEND\r\n");
  ASSERT_EQ(chmod((folder_ / kPositionFileName).c_str(), 0444), 0);
  PlaceFirstWindow(TallScreen());
  EXPECT_EQ(g_InstanceNumber, 4);
  // Root may write a file of mode 0444, so the content is checked only for other users.
  if (geteuid() != 0) {
    EXPECT_EQ(PositionFile(), "3:10:10:\r\nEND\r\n");
  }
}

// Number and left edge are already at INT_MAX and stay there instead of wrapping. The top at
// INT_MIN has room, so the step of 28 is added as usual.
TEST_F(Positions, ANumberAtTheTopOfTheRangeSaturates) {
  g_AnotherCopyRunning = 1;
  WritePositionFile("2147483647:2147483647:-2147483648:\r\nEND\r\n");
  const platform::Point p = PlaceFirstWindow(TallScreen());
  EXPECT_EQ(g_InstanceNumber, INT_MAX);
  EXPECT_EQ(p.x, INT_MAX);
  EXPECT_EQ(p.y, INT_MIN + 28);
}

// The line is found by its leading number and written anew with CR LF. Other lines keep their
// fields, even trailing junk, and END is written even when the file lacked it.
TEST_F(Positions, ASaveRewritesOnlyThisCopysLine) {
  struct Case {
    int instance;
    std::string before, after;
  } cases[] = {
      {2, "1:0:0:\r\n2:5:5:\n3:9:9:junk\r\nEND\r\n", "1:0:0:\r\n2:70:80:\r\n3:9:9:junk\r\nEND\r\n"},
      {4, "1:0:0:\r\n2:5:5:\r\nEND\r\n", "1:0:0:\r\n2:5:5:\r\nEND\r\n"},  // its line is gone: none is added
      {1, "1:0:\r\n2:5:\r\n", "1:70:80:\r\n2:5:\r\nEND\r\n"},             // two colons are enough here
      {1, "", "END\r\n"},
  };
  g_LastWindowLeft = 70;
  g_LastWindowTop = 80;
  for (const Case& c : cases) {
    g_InstanceNumber = c.instance;
    WritePositionFile(c.before);
    SaveWindowPosition();
    EXPECT_EQ(PositionFile(), c.after) << c.before;
  }
}

// Started together, two copies race for the file; the race is run a few times, since without the
// lock a single round picks the same number only now and then.
TEST_F(Positions, TwoCopiesStartedTogetherTakeNumbersOneAndTwo) {
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    platform::DeleteFile(folder_ / kPositionFileName);
    int go[2], results[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(results), 0);
    pid_t children[2];
    for (pid_t& child : children) {
      child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        char start = 0;
        // Blocks until the parent writes; each child takes one of the two bytes.
        if (read(go[0], &start, 1) != 1) _exit(1);
        g_AnotherCopyRunning = 1;  // each sees the other running
        PlaceFirstWindow(TallScreen());
        const char number = static_cast<char>(g_InstanceNumber);
        // _exit ends the child without running destructors, so the fixture it inherited is not
        // torn down while the parent still uses the folder.
        _exit(write(results[1], &number, 1) == 1 ? 0 : 1);
      }
    }
    ASSERT_EQ(write(go[1], "gg", 2), 2);  // release both at once
    // A multiset, because the children may answer in either order and two equal numbers must still
    // show as two entries.
    std::multiset<int> numbers;
    for (int i = 0; i < 2; ++i) {
      char number = 0;
      ASSERT_EQ(read(results[0], &number, 1), 1);
      numbers.insert(number);
    }
    for (pid_t child : children) {
      int status = 0;
      waitpid(child, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int fd : {go[0], go[1], results[0], results[1]}) close(fd);
    ASSERT_EQ(numbers, (std::multiset<int>{1, 2}));
    // The second copy cascades from the first one's computed position plus a step.
    ASSERT_EQ(PositionFile(), "1:356:213:\r\n2:384:241:\r\nEND\r\n");
  }
}

TEST(RunningCopies, CountsThisUsersProcessesWhoseExecutableIsTheProgram) {
  ScratchFolder proc;
  // Builds one process entry; null leaves out the exe link or the comm file. The executables need
  // not exist, since symlink does not check its target.
  const auto process = [&](const std::string& pid, const char* exe, const char* comm) {
    ASSERT_TRUE(platform::CreateFolder(proc / pid));
    if (exe != nullptr) {
      ASSERT_EQ(symlink(exe, (proc / pid + "/exe").c_str()), 0);
    }
    if (comm != nullptr) {
      ASSERT_TRUE(platform::WriteWholeFile(proc / pid + "/comm", comm));
    }
  };
  process("101", "/opt/vantorel/bin/Vantorel", nullptr);
  process("102", "/usr/bin/bash", "bash\n");
  process("103", nullptr, "vantorel\n");        // exe unreadable: its short name decides
  process("104", "/home/u/VANTOREL (deleted)", nullptr);
  process("105", "/opt/vantorel/bin/helper", "helper\n");  // only the executable's own name counts
  process("self", "/opt/vantorel/bin/vantorel", nullptr);  // not a process entry
  // Counted are 101, 103 and 104: names are compared without regard to case, and the " (deleted)"
  // that Linux adds to the link of a removed executable is ignored.
  EXPECT_EQ(CountRunningCopies(proc.Path(), geteuid()), 3);
  EXPECT_EQ(CountRunningCopies(proc.Path(), geteuid() + 1), 0);
  EXPECT_EQ(CountRunningCopies(proc / "none", geteuid()), 0);
}

}  // namespace
