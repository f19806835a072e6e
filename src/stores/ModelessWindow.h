// A modeless window that a store keeps while it is open (the peak-label settings, the plot's
// pop-up, the sum and escape peak tool): whoever closes it destroys it and clears the store.
#pragma once

class ModelessWindow {
 public:
  virtual ~ModelessWindow() = default;
  // Destroys the window; the pointer that held it is cleared by the caller.
  virtual void Destroy() = 0;
};
