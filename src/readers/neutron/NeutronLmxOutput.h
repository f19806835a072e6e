// What an LMX open may write besides its analysis: the text dump of the records (the diagnostics
// file of a whole load, or the text export of a sample range) or a binary LMX file holding the
// records of a sample range with clocks counted from its start.
//
// The output is written to a temporary file beside the target and renamed over it when the pass
// ends, so a target that cannot be written, or a pass that fails, never leaves half a file where
// an old one was; a target naming the file being read is refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "readers/neutron/NeutronEngine.h"

namespace neutron {

class LmxOutput {
 public:
  enum class Kind { None, Binary, Text };

  // Opens `target` for `kind`; false when it cannot be written or names `source`.  A binary output
  // starts with `headerLines`, each followed by CR LF.
  bool Open(Kind kind, const std::string& target, const std::string& source,
            const std::vector<std::string>& headerLines, int clockWidth);
  Kind OutputKind() const { return kind_; }
  bool IsText() const { return kind_ == Kind::Text; }
  bool IsBinary() const { return kind_ == Kind::Binary; }

  // An event in range: its number in the file, its channel word as read, its clock and its time
  // counted from the start of the range.
  void Event(int64_t number, uint32_t word, uint32_t clock, int64_t relative);
  // A flag record in range: the two Flag lines (text), the Gate Start or Gate End record (binary).
  void Flag(int32_t code, uint32_t clock, int64_t relative);
  // A stop of the pass (text only): for -16 the Flag line of code 0 first, then the Error line.
  void Stop(int code, uint32_t value, uint32_t clock);
  // The separator line of sample `sample` (text only).
  void Separator(int sample);
  // The end of the range or of the data (binary only): End of Data one tick after `relative`.
  void EndOfData(int64_t relative);

  // Ends the output and moves it onto its target; false when that failed.
  bool Finish();
 private:
  void Word(uint32_t w);
  void Record(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
  void Line(const std::string& text);
  // Rollover records while the time from the output's last base does not fit 32 bits.
  uint32_t Relative(int64_t relative);

  Kind kind_ = Kind::None;
  ReplacingFile out_;
  int64_t base_ = 0;
  int64_t step_ = 0;
};

}  // namespace neutron
