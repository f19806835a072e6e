// Opening web addresses and documents with the desktop's own programs, never through a shell
// command line.
#pragma once

#include <functional>
#include <string>

namespace platform::qt {

// True for a well-formed http:// or https:// address that names a host: the only addresses
// the program opens.
bool IsWebAddress(const std::string& url);

// Opens a web address in the desktop's browser; false (and nothing opened) for any other kind
// of address or when the desktop cannot open it.
bool OpenUrl(const std::string& url);

// Opens an existing local file with the desktop's program for its type; false when the file
// does not exist or cannot be opened.
bool OpenDocument(const std::string& path);

// Text made safe to put into an address: everything but letters, digits and "-._~" is
// percent-encoded, non-ASCII as its UTF-8 bytes.
std::string PercentEncode(const std::string& text);

// What hands a checked, fully encoded address (http, https or file) to the desktop.  Tests put
// their own in its place; returns the previous one.  An empty one restores the desktop's.
using AddressOpener = std::function<bool(const std::string& address)>;
AddressOpener SetAddressOpener(AddressOpener opener);

}  // namespace platform::qt
