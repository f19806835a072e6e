// A modeless window that a library's up-call table holds while it is open (the peak-label
// settings, the plot's pop-up): the window sets its handle when it opens and clears it as it is
// destroyed, so that whoever closes it only calls Destroy.
#pragma once

class ModelessWindow {
 public:
  virtual ~ModelessWindow() = default;
  // Clears the handle that holds the window, then hides and destroys it.
  virtual void Destroy() = 0;
};
