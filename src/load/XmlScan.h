// The window the XML scanners (SpectrumReader::ReadXmlText and SpectrumReader::ReadXmlTag) share.
//
// Both scanners read a file 300 bytes at a time into g_XmlWindow and hand out what they find
// there, so a reader may call them alternately.  The window lives across calls and across files:
// it is reloaded when used up or when the file stands at position 0 (a file just opened or
// rewound).  A reader that moves the file itself marks the window used up (ReaderFrame::SeekTo
// does), or the next scan would go on in the old window.
//
// At the start of a file the scanners pass over a byte-order mark: up to three leading bytes
// above 127 (and, for the text scanner, a leading 0 byte).  Zero bytes inside texts and tags are
// dropped, so UTF-16 text of 8-bit characters reads as plain text.  When the window holds the last
// part of the file, each scan leaves the file positioned at the end of what it returned.
#pragma once
#include "stores/LoadStores.h"

#include <cstdint>

// The longest tag ReadXmlTag returns: "<", the first 29,999 characters after it, and the last one
// read, which keeps overwriting the final place until ">" comes.
inline constexpr int kXmlTagCapacity = 30001;
// What both scanners return at the end of the file.
inline constexpr const char* kXmlEndOfFile = "#";

// Makes the next scan reload the window from the file's position.
void MarkXmlWindowUsedUp();

namespace platform {
class File;
}
// SpectrumReader::ReadXmlText without the copy: the text's length, the text itself in
// g_XmlText[0 .. length - 1] until the next scan; -1 where ReadXmlText returns kXmlEndOfFile.
int ScanXmlText(platform::File& file);
