// The folder of the committed test fixtures, for every test program (included on the command line).
// It comes from one compiled file so that no other test object carries the checkout's absolute
// path, and a fresh clone still finds every other test object in the compiler cache.
#pragma once

namespace test_support {
const char* FixturesDir();
}  // namespace test_support

#define VANTOREL_FIXTURES (::test_support::FixturesDir())
