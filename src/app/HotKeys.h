// The main window's hot keys: Control combinations that run menu commands while the window is
// active.  RegisterHotKeys and UnregisterHotKeys (app/MenusAndKeys.h) install and release the
// table below on the main window's hot-key window (hotKeyWindow, app/AppUpcalls.h); without one,
// registering only keeps the flag.
#pragma once
#include "stores/AppStores.h"

// Windows modifier flags and the letter keys' virtual-key codes (their upper-case ASCII codes).
inline constexpr unsigned kHotKeyControl = 0x2;
inline constexpr unsigned kHotKeyShift = 0x4;

struct HotKeyEntry {
  int id;
  unsigned modifiers;
  unsigned key;
};

// In registration order: Ctrl+W first, then 401 .. 419, then the two Ctrl+Shift keys.
inline constexpr HotKeyEntry kHotKeyTable[] = {
    {611, kHotKeyControl, 'W'}, {401, kHotKeyControl, 'O'}, {402, kHotKeyControl, 'Z'},
    {403, kHotKeyControl, 'Y'}, {404, kHotKeyControl, 'S'}, {405, kHotKeyControl, 'G'},
    {406, kHotKeyControl, 'P'}, {407, kHotKeyControl, 'Q'}, {408, kHotKeyControl, 'F'},
    {409, kHotKeyControl, 'M'}, {410, kHotKeyControl, 'C'}, {411, kHotKeyControl, 'B'},
    {412, kHotKeyControl, 'L'}, {413, kHotKeyControl, 'H'}, {414, kHotKeyControl, 'E'},
    {415, kHotKeyControl, 'N'}, {416, kHotKeyControl, 'D'}, {417, kHotKeyControl, 'K'},
    {418, kHotKeyControl, 'J'}, {419, kHotKeyControl, 'I'}, {501, kHotKeyControl | kHotKeyShift, 'L'},
    {503, kHotKeyControl | kHotKeyShift, 'T'},
};

// The window the keys are registered on.
class HotKeyWindow {
 public:
  virtual ~HotKeyWindow() = default;
  // False when the combination is held elsewhere; the key is then simply not registered.
  virtual bool RegisterHotKey(int id, unsigned modifiers, unsigned key) = 0;
  virtual void UnregisterHotKey(int id) = 0;
};
