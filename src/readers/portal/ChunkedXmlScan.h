// Two XML scanners that read the file itself and leave it exactly where the scan stopped, so a
// reader may take the file position between two calls as a record's place, seek anywhere and go on
// with either scanner.  The portal and SAM940 readers walk their files with them.
//
// ReadXmlTagChunked returns the next tag, '<' to '>' inclusive, and leaves the file just after the
// '>'; bytes 0x20 to 0xFF are kept, control bytes (CR, LF, TAB, NUL ...) dropped, and anything
// before the first '<' skipped.  A '<' inside a tag that is not closed starts the tag again there.
// ReadXmlTextChunked returns the bytes up to the next '<' and leaves the file at that '<'; bytes
// 0x20 to 0x7F are kept.  Both keep at most kChunkedScanLimit characters (a tag its '>' besides)
// while the file position still follows the real end, and both return "#" at the end of the file,
// leaving the file there with its end-of-file mark set.
#pragma once

#include <string>

#include "platform/Files.h"

namespace portal {

inline constexpr size_t kChunkedScanLimit = 18000;

std::string ReadXmlTagChunked(platform::File& file);
std::string ReadXmlTextChunked(platform::File& file);

}  // namespace portal
