#include "app/HotKeys.h"

#include <utility>

namespace {
HotKeyWindow* g_hotKeyWindow = nullptr;
void (*g_registeredObserver)() = nullptr;
}  // namespace

HotKeyWindow* SetHotKeyWindow(HotKeyWindow* window) { return std::exchange(g_hotKeyWindow, window); }
HotKeyWindow* GetHotKeyWindow() { return g_hotKeyWindow; }

void SetHotKeysRegisteredObserver(void (*observer)()) { g_registeredObserver = observer; }
void NotifyHotKeysRegistered() {
  if (g_registeredObserver != nullptr) g_registeredObserver();
}
