// CBitmapEx: an off-screen 32-bit colour image in the bottom-up layout of a device-independent
// bitmap, for the waterfall view of the count-rate chart: one pixel per record and column is
// painted into a record image, the displayed part of it is resampled into a picture the size of
// the drawing area, and the picture is put on a canvas at 1:1.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Canvas.h"
#include "stores/PlotStores.h"

// The display header of the image, as the Windows display interface lays it out.
struct BitmapInfoHeader {
  uint32_t size = 0;
  int32_t width = 0;
  int32_t height = 0;  // positive: rows stored bottom-up
  uint16_t planes = 0;
  uint16_t bitCount = 0;
  uint32_t compression = 0;
  uint32_t sizeImage = 0;
  int32_t xPelsPerMeter = 0;
  int32_t yPelsPerMeter = 0;
  uint32_t clrUsed = 0;
  uint32_t clrImportant = 0;
};

class CBitmapEx {
 public:
  CBitmapEx() = default;
  virtual ~CBitmapEx() = default;
  CBitmapEx(const CBitmapEx&) = delete;
  CBitmapEx& operator=(const CBitmapEx&) = delete;

  // Discards the old image and makes a new one of width x height pixels (a negative size counts
  // as 0).  The pixels are undefined until written.  An image of no pixels, or one too large to
  // allocate, has no pixel block.
  void Create(int width, int height);
  // Copies the whole image at 1:1 onto `canvas` with its top-left corner at (x, y).
  void Draw(platform::Canvas& canvas, int x, int y) const;
  // Resamples the source rectangle (sx, sy) + (sw, sh) into this image's rectangle (dx, dy) +
  // (dw, dh), both with inclusive ends; whole pixel words, nothing blended.
  void DrawStretched(int dx, int dy, int dw, int dh, const CBitmapEx& source, int sx, int sy, int sw, int sh);
  // Sets one pixel; a point outside the image lands on the nearest edge pixel.
  void SetPixel(int x, int y, uint32_t word);
  // Copies `count` words into row y from column x on, in one move; what falls outside the image
  // is left out.
  void SetPixels(int x, int y, const uint32_t* words, int count);

  int GetWidth() const { return header_.width; }
  int GetHeight() const { return header_.height; }
  int GetRowBytes() const { return rowBytes_; }
  int GetBitsPerPixel() const { return bytesPerPixel_ * 8; }
  int64_t GetImageSize() const { return imageSize_; }
  const BitmapInfoHeader& GetHeader() const { return header_; }
  const uint8_t* GetPixelData() const { return pixels_.get(); }
  bool HasImage() const { return pixels_ != nullptr; }
  // The word of pixel (x, y), which must lie inside an image that exists.
  uint32_t PixelAt(int x, int y) const;
  // The words of row y (top-down numbering), which must lie inside an image that exists.
  const uint32_t* RowWords(int y) const { return Row(y); }

 private:
  uint32_t* Row(int y) const;

  BitmapInfoHeader header_;
  int rowBytes_ = 0;
  int bytesPerPixel_ = 0;
  int64_t imageSize_ = 0;  // in bytes; 64-bit, so that no large record image wraps around
  std::unique_ptr<uint8_t[]> pixels_;
};
