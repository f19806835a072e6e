// Sets TZ to UTC for one test, so local-time texts read the same on every machine, and puts the
// zone the test found back afterwards.
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

class UtcZoneGuard {
 public:
  UtcZoneGuard() {
    const char* tz = std::getenv("TZ");
    hadTz_ = tz != nullptr;
    savedTz_ = tz ? tz : "";
    setenv("TZ", "UTC", 1);
    tzset();
  }
  ~UtcZoneGuard() {
    if (hadTz_) {
      setenv("TZ", savedTz_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  UtcZoneGuard(const UtcZoneGuard&) = delete;
  UtcZoneGuard& operator=(const UtcZoneGuard&) = delete;

 private:
  bool hadTz_ = false;
  std::string savedTz_;
};
