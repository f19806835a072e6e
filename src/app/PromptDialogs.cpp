#include "app/PromptDialogs.h"

#include <utility>

int g_SpecialMessageKind = 1;
std::string g_SpecialMessageTitle;
std::string g_SpecialMessageText;
platform::Point g_SpecialMessagePos;
int g_SpecialMessageAnswer = 0;
int g_SpecialMessageRemember = 0;

int g_DataSetDialogMode = 0;
int g_RpmRunCount = 1;
std::string g_RpmModelText;
std::string g_IdentifierModelText;
int g_DataSetChoice = 0;
int g_SelectedRun = 1;
int g_DataSetChoiceMemory = 0;
int g_LastDataSetDialogMode = 0;

std::string g_CalibrationWarningText;

int g_KeepCalibrationAnswer = 1;
int g_NoCalibChangeQuestion = 0;

int g_ClearSecondAfterAdd = 0;
int g_AddTimesOnAdd = 0;
platform::Point g_AddSpectraAnchors[2];
double g_AddFactor = 1.0;
int g_AddConfirmed = 0;

namespace {
PromptRunner& Runner() {
  static PromptRunner runner;
  return runner;
}
}  // namespace

int RunPromptDialog(PromptDialog dialog) { return Runner() ? Runner()(dialog) : platform::IDCANCEL; }

PromptRunner SetPromptRunner(PromptRunner runner) {
  PromptRunner previous = std::move(Runner());
  Runner() = std::move(runner);
  return previous;
}
