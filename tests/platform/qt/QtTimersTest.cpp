#include "platform/qt/QtTimers.h"

#include <gtest/gtest.h>

#include <QtWidgets>

#include "ModalTestSupport.h"

namespace platform::qt {
namespace {

using vantorel_test::SpinUntil;

TEST(QtTimers, FireOnceInsideAModalDialog) {
  QtTimers timers;
  int fired = 0;
  bool runningInHandler = true;
  QDialog dialog;
  timers.SetHandler([&](int id) {
    EXPECT_EQ(id, 5);
    ++fired;
    runningInHandler = timers.IsRunning(5);
    dialog.accept();
  });
  EXPECT_TRUE(timers.SetTimer(5, 10));
  EXPECT_TRUE(timers.IsRunning(5));
  QTimer::singleShot(2000, &dialog, &QDialog::reject);  // guard
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(runningInHandler);
  EXPECT_FALSE(timers.IsRunning(5));
}

TEST(QtTimers, SetReplacesARunningTimerAndKillStopsIt) {
  QtTimers timers;
  std::vector<int> fired;
  timers.SetHandler([&](int id) { fired.push_back(id); });
  timers.SetTimer(8, 5);
  timers.KillTimer(8);
  EXPECT_FALSE(timers.IsRunning(8));
  timers.KillTimer(99);  // never started
  timers.SetTimer(7, 60000);
  timers.SetTimer(7, 20);  // replaces the long one
  ASSERT_TRUE(SpinUntil([&] { return !fired.empty(); }));
  EXPECT_EQ(fired, std::vector<int>{7});
  EXPECT_FALSE(timers.IsRunning(7));
}

TEST(QtTimers, AHandlerMayStartItsTimerAgain) {
  QtTimers timers;
  int fired = 0;
  timers.SetHandler([&](int id) {
    if (++fired < 3) timers.SetTimer(id, 1);
  });
  timers.SetTimer(1, 1);
  EXPECT_TRUE(SpinUntil([&] { return fired == 3; }));
  EXPECT_FALSE(timers.IsRunning(1));
}

}  // namespace
}  // namespace platform::qt
