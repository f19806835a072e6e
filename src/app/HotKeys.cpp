#include "app/HotKeys.h"

#include <utility>

#include "app/AppUpcalls.h"

namespace {
HotKeyWindow* g_hotKeyWindow = nullptr;
}  // namespace

HotKeyWindow* SetHotKeyWindow(HotKeyWindow* window) { return std::exchange(g_hotKeyWindow, window); }
HotKeyWindow* GetHotKeyWindow() { return g_hotKeyWindow; }

void NotifyHotKeysRegistered() { Upcall(AppUpcallTable().hotKeysRegistered, "HotKeysRegistered"); }
