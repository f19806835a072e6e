// The system clipboard: pictures of the plot and texts.
#pragma once

#include <string>

class QImage;

namespace platform::qt {

void SetClipboardImage(const QImage& image);
// Texts are UTF-8 (or Windows-1252 bytes, see ToQString).
void SetClipboardText(const std::string& text);
// The clipboard's text as UTF-8; empty when it holds none.
std::string GetClipboardText();

}  // namespace platform::qt
