#include "plot/BitmapEx.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "calibration/CalibrationStore.h"
#include "calibration/EnergyConversion.h"
#include "stores/ChartStores.h"

namespace {

// min(v, top), then 0 if that is negative.
int Clamp(int64_t v, int64_t top) {
  const int64_t m = std::min(v, top);
  return m < 0 ? 0 : static_cast<int>(m);
}

// A double truncated toward zero into the int range (NaN as 0).
int64_t Trunc(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 9.0e18) return std::numeric_limits<int64_t>::max() / 2;
  if (v <= -9.0e18) return std::numeric_limits<int64_t>::min() / 2;
  return static_cast<int64_t>(v);
}

// The image as a canvas reads it, so that any canvas can copy it with BitBlt: pixel words turned
// into colours, every drawing call a no-op.
class PixelSource : public platform::Canvas {
 public:
  explicit PixelSource(const CBitmapEx& image) : image_(image) {}
  int Width() const override { return image_.GetWidth(); }
  int Height() const override { return image_.GetHeight(); }
  platform::Pen SelectPen(const platform::Pen&) override { return {}; }
  platform::Brush SelectBrush(const platform::Brush&) override { return {}; }
  platform::Font SelectFont(const platform::Font&) override { return {}; }
  platform::Colour SetTextColour(platform::Colour) override { return 0; }
  platform::Colour SetBackgroundColour(platform::Colour) override { return 0; }
  platform::BackgroundMode SetBackgroundMode(platform::BackgroundMode) override {
    return platform::BackgroundMode::Opaque;
  }
  void FillRect(const platform::Rect&, platform::Colour) override {}
  void Rectangle(const platform::Rect&) override {}
  void MoveTo(int, int) override {}
  void LineTo(int, int) override {}
  void Polyline(const std::vector<platform::Point>&) override {}
  void Polygon(const std::vector<platform::Point>&) override {}
  void PolyPolygon(const std::vector<std::vector<platform::Point>>&) override {}
  void FillPath(const std::vector<platform::Point>&) override {}
  void TextOut(int, int, const std::string&) override {}
  platform::Size GetTextExtent(const std::string&) override { return {}; }
  void SetPixel(int, int, platform::Colour) override {}
  // The word's blue, green and red bytes as a colour; the unused top byte is dropped.
  platform::Colour GetPixel(int x, int y) const override {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
    const uint32_t word = image_.PixelAt(x, y);
    return platform::RGB((word >> 16) & 0xFF, (word >> 8) & 0xFF, word & 0xFF);
  }
  const uint32_t* PixelRow(int y) const override {
    if (y < 0 || y >= Height() || !image_.HasImage()) return nullptr;
    return image_.RowWords(y);
  }
  void BitBlt(int, int, int, int, const Canvas&, int, int, platform::RasterOp) override {}
  void StretchBlt(int, int, int, int, const Canvas&, int, int, int, int) override {}

 private:
  const CBitmapEx& image_;
};

}  // namespace

void CBitmapEx::Create(int width, int height) {
  pixels_.reset();
  bytesPerPixel_ = 4;
  header_ = BitmapInfoHeader{};
  header_.size = 40;
  header_.width = std::max(width, 0);
  header_.height = std::max(height, 0);
  header_.planes = 1;
  header_.bitCount = static_cast<uint16_t>(bytesPerPixel_ * 8);
  // Row bytes fit an int for any width below 2^29; the block size is counted in 64 bits.
  rowBytes_ = static_cast<int>(std::min<int64_t>(int64_t{header_.width} * bytesPerPixel_,
                                                 std::numeric_limits<int>::max()));
  imageSize_ = int64_t{header_.width} * bytesPerPixel_ * header_.height;
  // Images beyond 1 GiB are treated as a failed allocation.
  constexpr int64_t kLargestImage = int64_t{1} << 30;
  if (imageSize_ <= 0 || imageSize_ > kLargestImage) return;
  pixels_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(imageSize_)]);
}

uint32_t* CBitmapEx::Row(int y) const {
  const int64_t offset = int64_t{header_.height - 1 - y} * rowBytes_;
  return reinterpret_cast<uint32_t*>(pixels_.get() + offset);
}

uint32_t CBitmapEx::PixelAt(int x, int y) const {
  uint32_t word;
  std::memcpy(&word, Row(y) + x, sizeof word);
  return word;
}

void CBitmapEx::SetPixel(int x, int y, uint32_t word) {
  if (!pixels_) return;
  x = std::clamp(x, 0, header_.width - 1);
  y = std::clamp(y, 0, header_.height - 1);
  std::memcpy(Row(y) + x, &word, sizeof word);
}

void CBitmapEx::SetPixels(int x, int y, const uint32_t* words, int count) {
  if (!pixels_ || y < 0 || y >= header_.height) return;
  const int first = std::max(x, 0);
  const int64_t end = std::min<int64_t>(int64_t{x} + std::max(count, 0), header_.width);
  if (end <= first) return;
  std::memcpy(Row(y) + first, words + (first - x), static_cast<size_t>(end - first) * sizeof(uint32_t));
}

void CBitmapEx::Draw(platform::Canvas& canvas, int x, int y) const {
  if (!pixels_) return;
  const PixelSource source(*this);
  canvas.BitBlt(x, y, header_.width, header_.height, source, 0, 0);
}

void CBitmapEx::DrawStretched(int dx, int dy, int dw, int dh, const CBitmapEx& source, int sx, int sy, int sw,
                              int sh) {
  if (!pixels_ || !source.pixels_) return;
  if (sx < 0) sx = 0;
  if (sy < 1) sy = 1;  // row 0 of the source is never shown
  const int64_t W = header_.width, H = header_.height;
  const int X0 = Clamp(dx, W - 1), Y0 = Clamp(dy, H - 1);
  const int X1 = Clamp(int64_t{dx} + dw, W - 1), Y1 = Clamp(int64_t{dy} + dh, H - 1);
  const int n = X1 - X0 + 1, m = Y1 - Y0 + 1;
  const int64_t SW = source.header_.width, SH = source.header_.height;
  const int SX0 = Clamp(sx, SW - 1), SY0 = Clamp(sy, SH - 1);
  const int SX1 = Clamp(int64_t{sx} + sw, SW - 1), SY1 = Clamp(int64_t{sy} + sh, SH - 1);
  const int spanX = SX1 - SX0, spanY = SY1 - SY0;
  if (n <= 0 || m <= 0 || spanX <= 0 || spanY <= 0) return;

  const bool energy = g_WaterfallEnergyAxis == 1;
  // Source row of each destination row, worked out once.
  std::vector<int> rows(static_cast<size_t>(m));
  for (int j = 0; j < m; ++j) {
    const double ratio = energy ? static_cast<double>(j) / (m + 1)
                                : static_cast<double>(static_cast<float>(static_cast<double>(j) / (m + 1)));
    rows[static_cast<size_t>(j)] = SY0 + static_cast<int>(Trunc(spanY * ratio + 0.00001));
  }
  // Exact channel energies in the primary table put a column's centre on its channel.
  const ChannelEnergyTable& table = g_PrimaryCalibration.table;
  const double q = table.count > 0 && table.boundary == 0 ? 0.0 : 0.5;
  const int perColumn = std::max(1, g_WaterfallChannelsPerColumn);
  for (int i = 0; i < n; ++i) {
    int64_t c;
    if (energy) {
      const double e = g_WaterfallEnergyMin + ((i + 0.5) / n) * (g_WaterfallEnergyMax - g_WaterfallEnergyMin);
      c = Trunc(EnergyToChannel(e) + q) / perColumn;
      // No read may leave the source image.
      c = std::clamp<int64_t>(c, 0, SW - 1);
    } else {
      const float r = static_cast<float>(static_cast<double>(i) / n);
      c = SX0 + Trunc(spanX * static_cast<double>(r));
    }
    const int column = static_cast<int>(c);
    for (int j = 0; j < m; ++j) {
      std::memcpy(Row(Y0 + j) + X0 + i, source.Row(rows[static_cast<size_t>(j)]) + column, sizeof(uint32_t));
    }
  }
}
