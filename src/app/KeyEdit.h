// The hidden key box of the main window, which turns the plot's keys into private characters,
// and the switch the plot reads while the box erases its own characters.
#pragma once
#include "stores/AppStores.h"

#include <functional>
#include <string>

// The keys a key box reacts to.  Control and Shift only change its held state.
enum class EditKey { Up, Down, Right, Left, Delete, Home, End, Control, Shift, Other };

// The private character of a key with the held modifiers; 0 for a key the box does not pass on.
// Shift wins over Control for Right and Left; Up and Down have no Shift variant.
char KeyEditCharacter(EditKey key, bool controlHeld, bool shiftHeld);

// One key box: it holds the characters of the key being pressed and empties itself when the key
// is released.  The held modifiers and the count of characters to erase are shared by every box
// (the main window's and the count-rate chart's), since one keyboard drives them all.
class KeyEditBox {
 public:
  // `changed` receives each character added while no erase runs (the plot's change handler).
  explicit KeyEditBox(std::function<void(char)> changed) : changed_(std::move(changed)) {}

  // A key went down `repeat` times (auto-repeat folds several presses into one report).
  void KeyDown(EditKey key, int repeat);
  // A key came up: the box erases everything it holds.
  void KeyUp(EditKey key);

  const std::string& Text() const { return text_; }
  static int ControlHeld() { return g_KeyEditControlHeld; }
  static int ShiftHeld() { return g_KeyEditShiftHeld; }
  static int PendingCharacters() { return g_KeyEditPending; }
  // Puts the shared state back to its start (tests).
  static void ResetSharedState() { g_KeyEditControlHeld = g_KeyEditShiftHeld = g_KeyEditPending = 0; }

 private:
  void Erase();

  std::function<void(char)> changed_;
  std::string text_;
};
