#include "morvil/ToolkitTka.h"

#include <algorithm>
#include <string>
#include <vector>

#include "morvil/CountStore.h"
#include "morvil/rtl/Rtl.h"

namespace morvil {

void ReadToolkitTka(TSpectrum& s) {
  ResetSpectrum(s);
  s.ParentFileType = "Canberra \"Toolkit\" TKA";
  try {
    const std::vector<std::string> lines = ReadTextLines(s.InputPath);
    double value = 0.0;
    if (lines.size() > 0 && TryStrToFloat(lines[0], value)) {
      s.LiveTime = value;
      s.LiveTimeRead = 1;
    }
    if (lines.size() > 1 && TryStrToFloat(lines[1], value)) {
      s.TrueTime = value;
      s.TrueTimeRead = 1;
    }
    // A file of this layout whose time lines are not its times is damaged: another reader would
    // take its every line for a count.
    if (!s.LiveTimeRead || !s.TrueTimeRead) RefuseRecord("The first two lines of the TKA file are not its live and real times");
    if (CheckTrueTime(s) && CheckLiveTime(s)) {
      // Each count stays on the channel of its line number: the two time lines make channels 1
      // and 2, which hold nothing.
      StoreCount(s, 1, 0.0);
      StoreCount(s, 2, 0.0);
      int64_t channel = 2;
      for (size_t i = 2; i < lines.size(); ++i) {
        const bool number = TryCountOrTerm(lines[i], value) && !HoldsControlCharacter(lines[i]);
        // Only a blank line ends the counts, and only where nothing but blank lines follows it (its
        // channel 0, as before); any other line that is no count is a count damaged, and ends the
        // record: it was read as 0 and the counts after it dropped unseen.
        if (!number && std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(i), lines.end(),
                                   [](const std::string& l) { return !TrimText(l).empty(); }))
          RefuseRecord("Line " + std::to_string(i + 1) + " is not a count");
        StoreCount(s, ++channel, number ? value : 0.0);
        if (!number) break;
      }
      s.ChannelCount = static_cast<int32_t>(channel);
    }
    FinishSpectrumRead(s);
    s.ReadOk = s.TrueTimeRead && s.LiveTimeRead && CheckChannelCount(s);
  } catch (const ChannelLimitError& e) {
    FailRead(s, e.what());
  } catch (const std::exception&) {
    s.ReadOk = 0;
  }
}

}  // namespace morvil
