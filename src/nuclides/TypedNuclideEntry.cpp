/*
 * Turns text typed into the nuclide combo into overlay selections. Edits and the names of a list
 * ended by Enter both go through LookUp, which strips what is already displayed, normalises the
 * rest, completes metastable and background names, and selects the first library match.
 * g_NuclideTextPending links the two entry points: an edit sets it, and Enter acts only while it
 * is 1. Completion relies on the names and times that g_NuclideTyping keeps between calls.
 */
#include "nuclides/TypedNuclideEntry.h"

#include <algorithm>
#include <vector>

#include "nuclides/LineOverlay.h"
#include "nuclides/NuclideNameInput.h"
#include "nuclides/NuclidesUpcalls.h"
#include "platform/Text.h"
#include "stores/AppStores.h"
#include "stores/IdentStores.h"

namespace {

std::string Trimmed(std::string s) { return platform::Trim(s); }

std::string WithoutDashesUpper(std::string s) {
  platform::Replace(s, "-", "");
  return platform::MakeUpper(s);
}

void TickAllowMultiple() {
  // Returns early when multiple display is already on, so appendNext and lastFromSearch keep their
  // values.
  if (g_AllowMultipleNuclides == 1) return;
  g_AllowMultipleNuclides = 1;
  g_LineOverlay.capacity = kOverlaySlotCapacity;
  g_LineOverlay.appendNext = 1;
  g_LineOverlay.lastFromSearch = 0;
  Upcall(NuclidesUpcallTable().refreshOverlayPage, "RefreshOverlayPage");
}

// A comma whose second preceding character is "(" belongs to a reaction name: Al(n,g).
bool ReactionComma(const std::string& text, size_t comma) { return comma >= 2 && text[comma - 2] == '('; }

bool DisplayedMetastableBase(const std::string& name) {
  for (int i = 0; i < g_LineOverlay.count; ++i)
    if (WithoutDashesUpper(g_LineOverlay.slot[i].name) == name &&
        std::find(g_Lib1MetastableNames.begin(), g_Lib1MetastableNames.end(), name) != g_Lib1MetastableNames.end())
      return true;
  return false;
}

void LookUp(std::string text, bool fromEnter, int64_t nowMs) {
  LineOverlayState& o = g_LineOverlay;
  NuclideTypingState& t = g_NuclideTyping;
  if (text == g_OverlayNuclidesText && !fromEnter) return;
  g_NuclideTextPending = fromEnter ? 0 : 1;
  // With "Co-60" displayed, an edit to "Co-60,cs137" leaves ",cs137"; the leading comma then turns
  // multiple display on and "cs137" is looked up.
  if (!g_OverlayNuclidesText.empty() && platform::StartsWith(text, g_OverlayNuclidesText))
    text = Trimmed(text.substr(g_OverlayNuclidesText.size()));
  if (platform::StartsWith(text, ",")) {
    TickAllowMultiple();
    text = Trimmed(text.substr(1));
    if (text.empty()) return;
  }
  const std::string raw = text;
  const size_t lastComma = text.rfind(',');
  const bool reaction = o.count > 0 && lastComma != std::string::npos && lastComma > 0 && ReactionComma(text, lastComma);
  const nuclides::NormalisedNuclideName typedName = nuclides::NormaliseNuclideName(text);
  text = typedName.text;
  if (typedName.expandedBack) t.lastBackgroundMs = nowMs;
  if (nuclides::ContinuesBackground(t.previousName, text, nowMs - t.lastBackgroundMs)) {
    text = "BACKGROUND";
    // Renewing the time here makes the window run from the latest continuing edit, not from the
    // first.
    t.lastBackgroundMs = nowMs;
  }
  if (DisplayedMetastableBase(text)) return;  // an m or n may follow
  bool replace = false;
  const bool recent = nowMs - t.lastLookupMs < 2000;
  for (const char* state : {"m", "n"}) {
    std::string upper = state;
    platform::MakeUpper(upper);
    // The letter may arrive in front of the text saved after the last pick: previousText "Tc-99",
    // raw "mTc-99" and previousName "TC99" give "TC99m", which replaces the base nuclide.
    if (o.count >= 2 && recent && (raw == state + t.previousText || raw == upper + t.previousText)) {
      text = t.previousName + state;
      replace = true;
    } else if (text == upper && o.count >= 1 && !reaction && recent) {
      // A lone letter completes the previous name if it comes less than 2000 ms after the last
      // lookup, unless it belongs to a reaction such as Al(n,g).
      text = t.previousName + state;
      replace = g_AllowMultipleNuclides == 1;
    }
  }
  t.previousName = text;
  t.lastLookupMs = nowMs;
  o.appendNext = 1;
  for (int category = 1; category <= kLib1CategoryCount; ++category) {
    const Lib1Category& list = g_Lib1Categories[category - 1];
    for (size_t e = 0; e < list.nuclides.size(); ++e) {
      std::string name = list.nuclides[e].name;
      platform::Replace(name, "-", "");
      const int blank = platform::Find(name, ' ');
      if (blank >= 0) name = platform::Left(name, blank);
      if (!platform::EqualsNoCase(name, text)) continue;
      // Cleared only once the completed name is found, so a failed completion leaves the base
      // nuclide displayed.
      if (replace) OnClearLastNuclide();
      o.typingGuard = 1;
      OnOverlayCategory(category);
      o.typingGuard = 0;
      g_OverlayComboIndex = static_cast<int>(e);
      o.appendNext = 1;
      OnOverlayNuclideSelected();
      Upcall(NuclidesUpcallTable().focusOverlayCombo, "FocusOverlayCombo");
      o.lastFromSearch = 0;
      if (o.count >= 2) t.previousText = g_OverlayComboText;
      return;
    }
  }
  o.appendNext = 0;
}

}  // namespace

void OnOverlayTextChanged(const std::string& editText, int64_t nowMs) { LookUp(editText, false, nowMs); }

void OnOverlayEnter(const std::string& editText, int64_t nowMs) {
  // Pending returns to 0 with each name looked up below, so a second Enter without a new edit does
  // nothing.
  if (g_NuclideTextPending != 1) return;
  std::string text = Trimmed(editText);
  if (text.empty()) {
    OnClearAllLines();
    return;
  }
  // The added comma ends the last name, so the loop needs no separate step for it: "co60, Al(n,g)"
  // gives "co60" and "Al(n,g)".
  text += ",";
  std::vector<std::string> names;
  size_t start = 0;
  for (size_t i = 0; i < text.size() && names.size() < static_cast<size_t>(kOverlaySlotCapacity); ++i) {
    if (text[i] != ',' || ReactionComma(text, i)) continue;
    const std::string name = Trimmed(text.substr(start, i - start));
    if (!name.empty()) names.push_back(name);
    start = i + 1;
  }
  if (names.size() > 1) TickAllowMultiple();
  OnClearAllLines();
  for (const std::string& name : names) {
    g_NuclideNameTyping = 1;
    LookUp(name, true, nowMs);
    g_NuclideNameTyping = 0;
  }
}

void OnOverlayComboFocus(bool focused) {
  // Gaining and losing the focus both drop the pending state, so Enter needs an edit made since
  // the last focus change.
  g_NuclideTextPending = 0;
  g_NuclideComboFocused = focused ? 1 : 0;
}
