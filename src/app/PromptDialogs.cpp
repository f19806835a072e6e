/*
 * Forwards prompt dialog requests through the application's up-call table.
 */
#include "app/PromptDialogs.h"

#include "app/AppUpcalls.h"

int RunPromptDialog(PromptDialog dialog) { return Upcall(AppUpcallTable().runPromptDialog, "RunPromptDialog", dialog); }
