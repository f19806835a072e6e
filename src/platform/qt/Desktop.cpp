/*
 * Turns web addresses and local file paths into fully encoded addresses and passes them to one
 * shared, replaceable opener, after checking that the address is http or https with a host, or
 * that the path is an existing file.
 */
#include "platform/qt/Desktop.h"

#include "platform/Text.h"

#include "platform/qt/QtConvert.h"

namespace platform::qt {

namespace {

bool OpenWithDesktop(const std::string& address) {
  return QDesktopServices::openUrl(QUrl(QString::fromStdString(address), QUrl::StrictMode));
}

AddressOpener& Opener() {
  static AddressOpener opener = OpenWithDesktop;
  return opener;
}

}  // namespace

AddressOpener SetAddressOpener(AddressOpener opener) {
  // Moving out leaves the shared opener unspecified, so the next line must assign it.
  AddressOpener previous = std::move(Opener());
  Opener() = opener ? std::move(opener) : AddressOpener(OpenWithDesktop);
  return previous;
}

bool IsWebAddress(const std::string& url) {
  QUrl parsed(ToQString(url), QUrl::StrictMode);
  const QString scheme = parsed.scheme().toLower();
  return parsed.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
         !parsed.host().isEmpty();
}

bool OpenUrl(const std::string& url) {
  if (!IsWebAddress(url)) return false;
  return Opener()(ToStdString(QUrl(ToQString(url), QUrl::StrictMode).toString(QUrl::FullyEncoded)));
}

bool OpenDocument(const std::string& path) {
  QFileInfo info(PathToQString(path));
  // Directories fail this test as well as missing paths.
  if (!info.isFile()) return false;
  return Opener()(ToStdString(QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)));
}

// The platform:: qualifier below matters: unqualified, the call would find this function again.
std::string PercentEncode(const std::string& text) {
  // Texts from files may be Windows-1252: send them as UTF-8, as browsers expect.
  return platform::PercentEncode(ToStdString(ToQString(text)));
}

}  // namespace platform::qt
