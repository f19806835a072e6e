// For test programs that build the main window: installs the program's start-up wiring
// (InstallUpcalls and InstallDialogRunners) once before the first test, as main() does.
#pragma once

#include <gtest/gtest.h>

#include "app/ui/DialogRunners.h"
#include "shell/Upcalls.h"

class ProgramWiring : public ::testing::Environment {
 public:
  void SetUp() override {
    InstallUpcalls();
    InstallDialogRunners();
  }
};

inline ::testing::Environment* const g_programWiring = ::testing::AddGlobalTestEnvironment(new ProgramWiring);
