// Records, for one test, the calls that reach services not built yet (app/StandInCalls.h), in
// order.  A test may act on each call as it happens, for instance to look at the globals the
// caller set for it.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/StandInCalls.h"

class StandInLog {
 public:
  StandInLog() {
    previous_ = SetStandInObserver([this](const std::string& call) {
      calls_.push_back(call);
      if (onCall_) onCall_(call);
    });
  }
  ~StandInLog() { SetStandInObserver(std::move(previous_)); }
  StandInLog(const StandInLog&) = delete;
  StandInLog& operator=(const StandInLog&) = delete;

  const std::vector<std::string>& Calls() const { return calls_; }
  void Clear() { calls_.clear(); }
  void OnCall(std::function<void(const std::string&)> action) { onCall_ = std::move(action); }

 private:
  std::vector<std::string> calls_;
  std::function<void(const std::string&)> onCall_;
  StandInObserver previous_;
};
