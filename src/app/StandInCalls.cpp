/*
 * Passes each reported call to one process-wide observer, created on first use, and drops it while
 * none is set.
 */
#include "app/StandInCalls.h"

#include <utility>

namespace {
StandInObserver& Observer() {
  static StandInObserver observer;
  return observer;
}
}  // namespace

void ReportStandInCall(const std::string& call) {
  if (Observer()) Observer()(call);
}

StandInObserver SetStandInObserver(StandInObserver observer) {
  StandInObserver previous = std::move(Observer());
  Observer() = std::move(observer);
  return previous;
}
