// Linked into every fuzz program.  Its files are scratch, written and thrown away thousands of
// times a second, so replacing one need not wait for the disk.
#include "platform/Files.h"

namespace {
[[maybe_unused]] const bool kScratchWrites = (platform::SetFlushBeforeReplace(false), true);
}  // namespace
