// The main window's tests of this program need the same large offscreen screen as the main
// window's own tests.
#include "app/ui/OffscreenScreen.cpp"
