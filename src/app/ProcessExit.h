// Ending the process after a start-up failure that leaves the program unusable (a missing
// embedded file, a timer that cannot be installed).  The failure's message has been shown by then.
#pragma once

// Ends the process with `code`.  In the program this does not return; a test that replaced the
// hook sees the call and gets control back, so callers return at once after it.
void EndProcess(int code);

// The function EndProcess calls; nullptr puts std::exit back.  Returns the previous one.
using EndProcessHook = void (*)(int code);
EndProcessHook SetEndProcessHook(EndProcessHook hook);
