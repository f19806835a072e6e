// The calibration files of the data folder are read at start-up and added to by the analyst: a FIFO
// (or anything else but a regular file) at one of their names is no file of the program's and
// never makes a step wait.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "calibration/CalibrationLines.h"
#include "calibration/CalibrationTestSupport.h"
#include "calibration/StoredCalibrations.h"
#include "support/PlantedFifo.h"

namespace {

class CalibrationFilesFifo : public CalibrationTest {};

TEST_F(CalibrationFilesFifo, NoStartUpReadOrAddedLineWaitsOnAFifo) {
  for (const char* name : {kStoredCalibrationsV2Name, kStoredCalibrationsName, kCalibrationListSubName,
                           kCalibrationListAddName}) {
    SCOPED_TRACE(name);
    {
      PlantedFifo fifo(Path(name));
      EXPECT_TRUE(ReturnsAtOnce([] {
        LoadStoredCalibrations();
        ApplyCalibrationListSub();
        ApplyCalibrationListAdd();
      }));
    }
    EXPECT_EQ(g_StoredCalibrations[0].empty, 1);
    EXPECT_EQ(g_Lib1CalibLines.userLineCount, 0);
    unlink(Path(name).c_str());
  }
  // A line the analyst adds is appended to the additions file: refused there, never waited on.
  PlantedFifo fifo(Path(kCalibrationListAddName));
  ASSERT_TRUE(AcceptNewCalibrationLine("Cs-137", "661.657", "", "User Data"));
  bool added = true;
  EXPECT_TRUE(ReturnsAtOnce([&] { added = AddUserCalibrationLine(); }));
  EXPECT_FALSE(added);
}

}  // namespace
