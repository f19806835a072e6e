#include "app/HotKeys.h"

#include <utility>

int g_HotKeysRegistered = 0;
int g_WaterfallToggleRequest = 0;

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
