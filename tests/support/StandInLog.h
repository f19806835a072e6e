// Records, for one test, the calls that reach services not built yet (app/StandInCalls.h), in
// order, and among them every undo step recorded (app/Undo.h's observer) as "RecordUndoStep n",
// so that a test sees which steps its command records and where.  A test may act on each call as
// it happens, for instance to look at the globals the caller set for it.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/StandInCalls.h"
#include "app/Undo.h"

class StandInLog {
 public:
  StandInLog() {
    previous_ = SetStandInObserver([this](const std::string& call) { Add(call); });
    previousUndo_ = SetUndoStepObserver([this](int action) { Add("RecordUndoStep " + std::to_string(action)); });
  }
  ~StandInLog() {
    SetUndoStepObserver(std::move(previousUndo_));
    SetStandInObserver(std::move(previous_));
  }
  StandInLog(const StandInLog&) = delete;
  StandInLog& operator=(const StandInLog&) = delete;

  const std::vector<std::string>& Calls() const { return calls_; }
  void Clear() { calls_.clear(); }
  void OnCall(std::function<void(const std::string&)> action) { onCall_ = std::move(action); }

 private:
  void Add(const std::string& call) {
    calls_.push_back(call);
    if (onCall_) onCall_(call);
  }

  std::vector<std::string> calls_;
  std::function<void(const std::string&)> onCall_;
  StandInObserver previous_;
  UndoStepObserver previousUndo_;
};
