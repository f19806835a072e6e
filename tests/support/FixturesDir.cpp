/*
 * Turns the VANTOREL_FIXTURES_PATH macro into a function other objects link against.
 */
#include "support/FixturesDir.h"

namespace test_support {

const char* FixturesDir() { return VANTOREL_FIXTURES_PATH; }

}  // namespace test_support
