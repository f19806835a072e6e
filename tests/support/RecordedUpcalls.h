// Installs the recording table around every test of a program: before each test, every empty
// slot of the up-call tables the program links gets a recorder (tests/support/RecordingUpcalls.h);
// after it the tables go back to what they held before.  Included once per test program by a
// generated source that first defines VANTOREL_TEST_LINKS_<LIBRARY> for each library linked.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/RecordingUpcalls.h"

#ifdef VANTOREL_TEST_LINKS_APP
#include "app/AppUpcalls.h"
#endif
#ifdef VANTOREL_TEST_LINKS_CALIBRATION
#include "calibration/CalibrationUpcalls.h"
#endif
#ifdef VANTOREL_TEST_LINKS_PLOT
#include "plot/PlotUpcalls.h"
#endif
#ifdef VANTOREL_TEST_LINKS_NUCLIDES
#include "nuclides/NuclidesUpcalls.h"
#endif
#ifdef VANTOREL_TEST_LINKS_LOAD
#include "load/LoadUpcalls.h"
#endif
#ifdef VANTOREL_TEST_LINKS_SECOND
#include "second/SecondUpcalls.h"
#endif
#ifdef VANTOREL_TEST_LINKS_WRITERS
#include "writers/WritersUpcalls.h"
#endif
#ifdef VANTOREL_TEST_LINKS_CHARTS
#include "charts/ChartsUpcalls.h"
#endif

namespace {

class RecordedUpcalls : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
#ifdef VANTOREL_TEST_LINKS_APP
    Record(AppUpcallTable());
#endif
#ifdef VANTOREL_TEST_LINKS_CALIBRATION
    Record(CalibrationUpcallTable());
#endif
#ifdef VANTOREL_TEST_LINKS_PLOT
    Record(PlotInput());
#endif
#ifdef VANTOREL_TEST_LINKS_NUCLIDES
    Record(NuclidesUpcallTable());
#endif
#ifdef VANTOREL_TEST_LINKS_LOAD
    Record(LoadUpcallTable());
#endif
#ifdef VANTOREL_TEST_LINKS_SECOND
    Record(SecondUpcallTable());
#endif
#ifdef VANTOREL_TEST_LINKS_WRITERS
    Record(WritersUpcallTable());
#endif
#ifdef VANTOREL_TEST_LINKS_CHARTS
    Record(ChartsUpcallTable());
#endif
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    for (auto it = restores_.rbegin(); it != restores_.rend(); ++it) (*it)();
    restores_.clear();
  }

 private:
  template <typename Table>
  void Record(Table& table) {
    restores_.push_back([&table, saved = table] { table = saved; });
    FillEmptySlotsWithRecorders(table);
  }

  std::vector<std::function<void()>> restores_;
};

const bool g_recordedUpcalls = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new RecordedUpcalls);
  return true;
}();

}  // namespace
