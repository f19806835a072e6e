#include "app/PromptDialogs.h"

#include <utility>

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
