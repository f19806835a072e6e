/*
 * Lays out and steps a small progress window. The last position lives outside the object, so it
 * outlasts a window and is tracked even when no window could be made.
 */
#include "app/CProgressBarDlg.h"

void CloseProgressWindow() {
  delete g_ProgressDialog;
  g_ProgressDialog = nullptr;
}

namespace {
int s_lastPosition = 0;
}

CProgressBarDlg::CProgressBarDlg() {
  // Starting at 0 means a first SetProgress(0) sends nothing to the bar.
  s_lastPosition = 0;
  window_ = platform::Host().CreateProgressWindow();
  if (!window_) return;

  // The template carries a record text and a Cancel button that this window never uses:
  // hide them and take back the 10 pixels they occupied above the bar.
  platform::Rect outer = window_->WindowRect();
  platform::Rect bar = window_->BarRect();
  const int width = outer.Width();
  const int height = outer.Height() - 10;
  window_->HideTextAndButton();
  window_->SetWindowRect(platform::Rect{outer.left, outer.top, outer.left + width, outer.top + height});
  // The bar moves up by the same 10 pixels the window lost, keeping its height: top 30, bottom 50
  // become 20 and 40.
  window_->SetBarRect(platform::Rect{bar.left, bar.top - 10, bar.right, bar.bottom - 10});

  int x, y;
  // An x of 0 counts as no position given, whatever y holds, and centres on the main window: left
  // 100, width 1000 and a window 300 wide give x = 450.
  if (g_ProgressPos.x == 0) {
    const platform::Rect parent = platform::Host().MainWindowRect();
    x = parent.left + (parent.Width() - width) / 2;
    y = parent.top + (parent.Height() - height) / 2;
  } else {
    const platform::Rect client = window_->ClientRect();
    x = g_ProgressPos.x - client.Width() / 2 - 40;
    y = g_ProgressPos.y + client.Height() / 2 + 30;
  }
  window_->SetWindowRect(platform::Rect{x, y, x + width, y + height});
  window_->Show();  // shows and paints at once
}

CProgressBarDlg::~CProgressBarDlg() = default;

void CProgressBarDlg::SetProgress(int pos) {
  if (pos == s_lastPosition) return;
  s_lastPosition = pos;
  if (window_) window_->SetBar(pos);
}

void CProgressBarDlg::SetCaption(const std::string& caption) {
  if (window_) window_->SetTitle(caption);
}

void CProgressBarDlg::Finish() {
  SetProgress(100);
  if (!window_) return;
  window_->Repaint();
  window_->SetTopmost(false);
}

void CProgressBarDlg::Raise() {
  if (!window_) return;
  window_->Repaint();
  window_->SetTopmost(true);
}

int CProgressBarDlg::LastPosition() { return s_lastPosition; }
