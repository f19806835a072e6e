/*
 * Hands pictures and text to Qt's application clipboard and reads text back, converting between
 * std::string and QString.
 */
#include "platform/qt/Clipboard.h"

#include "platform/qt/QtConvert.h"

namespace platform::qt {

void SetClipboardImage(const QImage& image) { QGuiApplication::clipboard()->setImage(image); }

void SetClipboardText(const std::string& text) { QGuiApplication::clipboard()->setText(ToQString(text)); }

std::string GetClipboardText() { return ToStdString(QGuiApplication::clipboard()->text()); }

}  // namespace platform::qt
