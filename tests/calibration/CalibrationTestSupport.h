// A clean calibration state for one test: the calibration files of the data folder point into a
// private scratch folder, message boxes go to a scripted host, and every store the calibration code
// touches starts in its start-up state and is put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/StartupConfig.h"
#include "calibration/CalibrationStore.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"
#include "stores/SecondStores.h"
#include "plot/PlotStore.h"
#include "support/ScratchDataFolder.h"
#include "support/ScriptedHostGuard.h"
#include "stores/Stores.h"

class CalibrationTest : public ::testing::Test {
 protected:
  CalibrationTest() : savedPaths_(g_FilePaths) {
    ResetAllStores();
    folder_.PointDataFolderHere();
    g_FilePaths.storedCalibrationsV2 = folder_ / kStoredCalibrationsV2Name;
    g_FilePaths.storedCalibrations = folder_ / kStoredCalibrationsName;
    g_FilePaths.calibrationListAdd = folder_ / kCalibrationListAddName;
    g_FilePaths.calibrationListSub = folder_ / kCalibrationListSubName;
    ResetStores();
  }
  ~CalibrationTest() override {
    g_FilePaths = savedPaths_;
    ResetStores();
  }

  // The calibration stores a test may put back in the middle of its run (the data folder and the
  // file paths stay).
  static void ResetStores() {
    g_PrimaryCalibration = EnergyCalibration{};
    g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm] = 3.0;
    g_SecondCalibration = EnergyCalibration{};
    g_PrimaryChannelCount = 0;
    g_SecondChannelCount = 0;
    g_SecondLoaded = 0;
    g_CalibrationTarget = 1;
    g_PreciseInverseLines = 0;
    g_PreciseInverseRois = 0;
    g_PrimaryPairsOffByHand = 0;
    g_PrimaryTableOffByHand = 0;
    g_CalibrationPoints.count = 0;
    g_PlotScales = PlotScales{};
    for (StoredCalibration& slot : g_StoredCalibrations) slot = StoredCalibration{};
    SetDefaultDetCalibCaptions();
    g_Lib1CalibLines.count = 0;
    g_Lib1CalibLines.libraryCount = 0;
    g_Lib1CalibLines.userLineCount = 0;
    g_RestoreDeletedCalibLines = 1;
    g_DeleteUserCalibLines = 1;
  }

  // A calibration with only a polynomial, in slot order.
  static void SetPolynomial(EnergyCalibration& c, double offset, double gain, double second = 0.0,
                            double third = 0.0, double fourth = 0.0) {
    c.SetPolynomial(CalibrationPolynomial{offset, gain, second, third, fourth});
  }

  std::string Path(const std::string& name) const { return folder_ / name; }
  std::string Read(const std::string& name) const { return folder_.Read(name); }
  void Write(const std::string& name, const std::string& bytes) const { folder_.Write(name, bytes); }

  ScratchDataFolder folder_;
  ScriptedHostGuard host_;

 private:
  FilePaths savedPaths_;
};
