/*
 * Handles a call through an empty slot: a build macro chooses between ending the process and
 * posting a line, after which Upcall goes on.
 */
#include "app/Upcall.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/ShellHelpers.h"

void EmptyUpcall(const char* slot) {
#ifdef VANTOREL_ABORT_ON_EMPTY_UPCALL
  std::fprintf(stderr, "empty up-call slot %s\n", slot);
  std::abort();
#else
  PostMessageLine(std::string("ERROR> Nothing installed for ") + slot);
#endif
}
