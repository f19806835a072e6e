// What the chart window's picture tests share: keeping a picture beside the test program for a
// look by eye, and counting the pixels of one colour in part of it.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <filesystem>

inline void KeepChartPicture(const QImage& image, const char* name) {
  const std::filesystem::path folder = std::filesystem::current_path() / "chart-pictures";
  std::filesystem::create_directories(folder);
  image.save(QString::fromStdString((folder / name).string()), "PNG");
}

// Pixels of `area` whose red, green and blue are those of `want`.
inline int CountPixelsOf(const QImage& image, const QRect& area, QRgb want) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if ((image.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF)) ++n;
    }
  }
  return n;
}
