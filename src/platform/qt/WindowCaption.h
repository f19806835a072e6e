// The room a window's caption needs.  A window manager elides a title that is wider than the
// title bar leaves free beside its icon and buttons, so a window narrower than its caption plus
// that allowance shows the caption cut.
#pragma once

#include <QString>

class QMessageBox;

namespace platform::qt {

// The title bar's own width need beside the caption: the window icon with its margin (about
// 30 px) and the close box with the frame's edges (about 70 px).
inline constexpr int kTitleBarAllowance = 100;

// The least window width that shows `caption` whole: its width in the title font (the system's
// title font, bold as most window managers draw it) plus kTitleBarAllowance.
int CaptionFitWidth(const QString& caption);

// Widens a message box, which sizes itself to its text, so that its caption shows whole.
void FitCaption(QMessageBox& box);

}  // namespace platform::qt
