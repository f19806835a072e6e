#include "writers/TextSpectrumWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "calibration/EnergyConversion.h"
#include "platform/Numbers.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "stores/WriterStores.h"

namespace {

constexpr int kMostChannels = 32768;
// From this energy on the fixed-width layout gives one decimal less, keeping 11 characters.
constexpr double kWideEnergy = 10000.0;

// The energy or channel in the layout's decimals where they read back as the 4-byte number its
// reader keeps, else in the shortest text that does: six decimals moved an energy of 0.123456789 keV
// by 1.7 parts in a million.
std::string AxisText(TextLayout layout, double x) {
  const char* format = layout == TextLayout::kCsv ? "%.6f" : x < kWideEnergy ? "%11.6f" : "%11.5f";
  std::string text = platform::FormatPrintf(format, x);
  const float kept = static_cast<float>(x);
  if (std::isfinite(kept) && static_cast<float>(platform::Atof(text)) != kept) {
    char digits[32];
    text.assign(digits, std::to_chars(digits, digits + sizeof digits, kept).ptr);
    // Read as a double first, the shortest float text can land on the next float: then every digit.
    if (static_cast<float>(platform::Atof(text)) != kept) text = KeptValueText("%.17g", x);
    if (layout != TextLayout::kCsv && text.size() < 11) text.insert(0, 11 - text.size(), ' ');
  }
  return text + ", ";
}

}  // namespace

std::string BuildTextSpectrum(TextLayout layout) {
  if (g_ReadChannelCount < 2) {
    // A spectrum of one channel is written as two; the second holds nothing.
    g_ReadCounts[2] = 0.0;
    if (g_ReadChannelCount < 1) g_ReadCounts[1] = 0.0;
  }
  g_ReadChannelCount = std::clamp(g_ReadChannelCount, 2, kMostChannels);
  const bool csv = layout == TextLayout::kCsv;
  const bool channelAxis = g_StoredCalibrationChoice <= 0 || g_WriteChannelAxis == 1;
  const bool energies = !channelAxis && g_NeutronFileLoaded == 0;
  std::string out;
  if (energies) {
    out += csv ? "Energy, Data  " : "     Energy, Data    ";
  } else {
    out += csv ? "Channel, Data " : "    Channel, Data    ";
  }
  out += "\r\n";
  // A table of channel boundaries is written as boundaries, each channel's lower one on its row
  // and the last channel's upper one after it: its reader takes the rows' energies so.
  const bool edges = channelAxis || g_ReadBoundaryEnergies == 1;
  auto axis = [&](int position) {
    double x = ChannelToEnergy(edges ? position - 0.5 : position);
    if (g_NeutronFileLoaded != 0) x -= 0.5;
    return x;
  };
  for (int i = 0; i < g_ReadChannelCount; ++i) {
    const double v = g_ReadCounts[i + 1];
    out += AxisText(layout, axis(i));
    out += v == std::trunc(v) ? platform::FormatPrintf("%.0f", v) : KeptValueText("%.4f", v);
    out += "\r\n";
  }
  if (g_ReadBoundaryEnergies == 1) {
    out += AxisText(layout, axis(g_ReadChannelCount)) + "      \r\n";
  }
  // The program opens no file of 100 bytes or less (it holds no spectrum): a spectrum of a few
  // channels gets empty lines after its rows, which end them for every reader of the layout.
  constexpr size_t kSmallestOpenedFile = 101;
  while (out.size() < kSmallestOpenedFile) out += "\r\n";
  return out;
}

int WriteTextSpectrum(WriterRequest request) {
  return WriteWriterOutput(request.path, BuildTextSpectrum(TextLayout::kFixedWidth), WriteKind::kReplace, false) ? 1 : 0;
}

int WriteCsvSpectrum(WriterRequest request) {
  return WriteWriterOutput(request.path, BuildTextSpectrum(TextLayout::kCsv), WriteKind::kReplace, false) ? 1 : 0;
}
