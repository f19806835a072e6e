// Shared by the conversion library's tests: a scratch work folder, the job file, and the
// message calls the library made (the test program exports the host's MorvilHostMessage).
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ScratchFolder.h"

namespace morvil_test {

struct HostMessage {
  std::string text;
  std::string caption;
};
std::vector<HostMessage>& Messages();
// What the recording host answers (1 = closed with OK).
int& HostAnswer();

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An SPE text with LF line ends and `channels` counts 1, 2, 3, ...
inline std::string SpeText(int channels, const std::string& title = "test", double gain = 2.0) {
  std::string t = "$SPEC_ID:\n" + title + "\n$MEAS_TIM:\n100 120\n$DATE_MEA:\n3/4/2010 10:20:30\n$DATA:\n0 " +
                  std::to_string(channels - 1) + "\n";
  for (int k = 1; k <= channels; ++k) t += std::to_string(k) + "\n";
  t += "$ENER_FIT:\n1.5 " + std::to_string(gain) + "\n";
  return t;
}

}  // namespace morvil_test
