// Stands in for the end of the process during one test: EndProcess records its exit code and
// returns instead of exiting.
#pragma once

#include <vector>

#include "app/ProcessExit.h"

class EndProcessRecorder {
 public:
  EndProcessRecorder() {
    Codes().clear();
    previous_ = SetEndProcessHook(&Record);
  }
  ~EndProcessRecorder() { SetEndProcessHook(previous_); }
  EndProcessRecorder(const EndProcessRecorder&) = delete;
  EndProcessRecorder& operator=(const EndProcessRecorder&) = delete;

  // Exit codes passed to EndProcess, in order.
  const std::vector<int>& ExitCodes() const { return Codes(); }

 private:
  static std::vector<int>& Codes() {
    static std::vector<int> codes;
    return codes;
  }
  static void Record(int code) { Codes().push_back(code); }

  EndProcessHook previous_ = nullptr;
};
