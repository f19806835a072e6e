// The small modeless "Loading..." window with one bar, stepped in percent by long operations.
// Callers create it only while g_ProgressDialog is null, keep it there, step it, and close it
// with CloseProgressWindow when they finish, whether they succeeded or not.
#pragma once

#include <memory>
#include <string>

#include "platform/HostServices.h"
#include "stores/AppStores.h"

class CProgressBarDlg {
 public:
  // Creates, lays out, places and shows the window at once.  Without a window system the
  // object exists without a window and every step is a no-op.
  CProgressBarDlg();
  ~CProgressBarDlg();
  CProgressBarDlg(const CProgressBarDlg&) = delete;
  CProgressBarDlg& operator=(const CProgressBarDlg&) = delete;

  // pos in percent; a value equal to the last one sent changes nothing (callers step often).
  void SetProgress(int pos);
  // The end of a long read: the bar at 100, the window painted and no longer above the others.
  void Finish();
  // The window's caption ("Re-Loading Data ...").
  void SetCaption(const std::string& caption);
  // The window painted again and kept above the others while a long read goes on.
  void Raise();

  bool HasWindow() const { return window_ != nullptr; }
  // The position most recently sent to a bar, shared by all windows.
  static int LastPosition();

 private:
  std::unique_ptr<platform::ProgressWindow> window_;
};

// Deletes the live progress window, if any, and sets g_ProgressDialog back to null.
void CloseProgressWindow();
