// Picture files of the plot: JPEG, BMP, PNG and TIFF through Qt's image writers, GIF through
// giflib.
#pragma once

#include <string>

class QImage;

namespace platform::qt {

// Writes `image` in the format its extension names (.jpg/.jpeg, .bmp, .png, .tif/.tiff, .gif,
// any case).  The picture goes to a temporary file beside the target, which replaces the target
// only once it is complete, so a failed save leaves an existing file as it was.  False, with
// `error` set, on any failure.
bool SaveImage(const QImage& image, const std::string& path, std::string& error);
// The same in a format named by Qt's writer name ("JPEG", "BMP", "PNG", "TIFF" or "GIF"),
// whatever the extension.
bool SaveImageAs(const QImage& image, const std::string& path, const char* format, std::string& error);

}  // namespace platform::qt
