#include "MorvilTestSupport.h"

namespace morvil_test {

std::vector<HostMessage>& Messages() {
  static std::vector<HostMessage> messages;
  return messages;
}

int& HostAnswer() {
  static int answer = 1;
  return answer;
}

}  // namespace morvil_test

// The host's message function, found by the library at run time.
extern "C" __attribute__((visibility("default"))) int MorvilHostMessage(const char* text, const char* caption) {
  morvil_test::Messages().push_back({text, caption});
  return morvil_test::HostAnswer();
}
