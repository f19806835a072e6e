#include "morvil/ChannelValueText.h"

#include <algorithm>

#include "morvil/FreeFormatText.h"
#include "morvil/rtl/Rtl.h"

namespace morvil {

namespace {

void WriteChannelLines(TSpectrum& s, char separator) {
  std::string out;
  const int n = std::min(s.ChannelCount, kMaxChannels);
  for (int k = 1; k <= n; ++k) {
    out += std::to_string(k);
    out += separator;
    out += CountValueText(s.Counts[k]);
    out += "\r\n";
  }
  SaveFileReplacing(s.OutputPath, out, WriterSource(s));
}

}  // namespace

void WriteChnTabVal(TSpectrum& s) { WriteChannelLines(s, '\t'); }
void WriteExcelCsv(TSpectrum& s) { WriteChannelLines(s, ','); }

}  // namespace morvil
