/*
 * Opens the two Reachback web addresses and the program's own documents, and runs the contact and
 * set-up dialogs on g_ReachbackSettings. An address is checked each time it is opened, wherever
 * its text came from. Set-up edits a copy, and g_ReachbackBackup holds the former texts while the
 * undo step is recorded.
 */
#include "shell/Reachback.h"

#include <sys/stat.h>

#include <cerrno>

#include "app/MenusAndKeys.h"
#include "app/AppUpcalls.h"
#include "app/Settings.h"
#include "app/ShellHelpers.h"
#include "app/Undo.h"
#include "shell/KeysAndToggles.h"
#include "shell/ShellUpcalls.h"
#include "platform/HostServices.h"
#include "platform/Text.h"
#include "stores/IdentStores.h"
#include "plot/PlotMouse.h"

namespace {

using platform::StartsWithNoCase;

}  // namespace

bool IsOpenableWebAddress(const std::string& address) {
  std::string rest;
  if (StartsWithNoCase(address, "https://")) {
    rest = address.substr(8);
  } else if (StartsWithNoCase(address, "http://")) {
    rest = address.substr(7);
  } else {
    return false;
  }
  for (const char c : address) {
    // Where char is signed, bytes above 0x7F would be negative and refused as control characters;
    // the cast lets them through.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F) return false;
  }
  // The host runs to the first '/', '?' or '#'; user information before an '@' is no host.
  const size_t end = rest.find_first_of("/?#");
  std::string authority = rest.substr(0, end);
  // Traced on "me@host:80/x": the cut at the slash leaves "me@host:80", this one "host:80" and the
  // port cut "host". An address with nothing left is refused.
  const size_t at = authority.rfind('@');
  if (at != std::string::npos) authority = authority.substr(at + 1);
  const size_t colon = authority.rfind(':');
  // A bracketed IPv6 host has colons of its own, so with a ']' present nothing is cut.
  if (colon != std::string::npos && authority.find(']') == std::string::npos) authority = authority.substr(0, colon);
  return !authority.empty();
}

void OpenReachbackWebsite(int entry) {
  if (entry < 0 || entry > 1) return;
  const std::string& address = g_ReachbackSettings.webAddress[entry];
  if (!IsOpenableWebAddress(address)) {
    platform::Host().MessageBox("Only web addresses that begin with http:// or https:// are opened.\n"
                                "This address was not opened:\n" + address,
                                "Reachback", platform::MB_OK | platform::MB_ICONWARNING);
    return;
  }
  if (!platform::Host().OpenWebAddress(address)) {
    platform::Host().MessageBox("The web address could not be opened:\n" + address, "Reachback",
                                platform::MB_OK | platform::MB_ICONWARNING);
  }
}

void OpenProgramDocument(const char* name) {
  const std::string path = g_DataFolder + name;
  // Set before the call and cleared again only if opening fails.
  g_ShellDocumentOpen = 1;
  if (platform::Host().OpenDocument(path)) return;
  g_ShellDocumentOpen = 0;
  struct stat info{};
  // OpenDocument tells only success or failure, so stat supplies a cause: ENOTSUP for a regular
  // file that exists, EISDIR for anything else that exists, otherwise the error of stat itself.
  int code = ENOENT;
  if (stat(path.c_str(), &info) == 0) {
    code = S_ISREG(info.st_mode) ? ENOTSUP : EISDIR;
  } else if (errno != 0) {
    code = errno;
  }
  ShowSystemErrorBox(code, "Could Not Open File", path);
}

void TrimContactLines(ReachbackSettings& texts) {
  for (std::string& line : texts.contactLine) platform::TrimRight(line);
}

std::optional<std::string> PresetAddressFor(const std::string& label) {
  // The label must match exactly, including case; the first match wins.
  for (const WebPreset& preset : kReachbackPresets.web) {
    if (label == preset.label) return std::string(preset.address);
  }
  return std::nullopt;
}

void FillPresetAddresses(ReachbackSettings& texts) {
  for (int i = 0; i < 2; ++i) {
    // A label that is no preset leaves its address as it was.
    if (auto address = PresetAddressFor(texts.webLabel[i])) texts.webAddress[i] = *address;
  }
}

ReachbackSettings ReachbackResetTexts() {
  ReachbackSettings texts;
  for (int i = 0; i < 2; ++i) {
    texts.webLabel[i] = kReachbackPresets.web[i].label;
    texts.webAddress[i] = kReachbackPresets.web[i].address;
  }
  for (int i = 0; i < kContactLineCount; ++i) texts.contactLine[i] = kReachbackPresets.contactLines[i];
  return texts;
}

void OnContactInformation() {
  TrimContactLines(g_ReachbackSettings);
  g_NuclideTextPending = 0;
  Upcall(ShellUpcallTable().runContactDialog, "RunContactDialog", g_ReachbackSettings.contactLine);
  FocusKeysWhenLoaded();
}

void OnReachbackSetup() {
  g_NuclideTextPending = 0;
  // Must be noted before the dialog's texts are taken over, as the undo step relies on it.
  g_ReachbackBackup = g_ReachbackSettings;
  ReachbackSettings edited = g_ReachbackSettings;
  const bool saved = Upcall(ShellUpcallTable().runReachbackSetup, "RunReachbackSetup", edited);
  if (saved) {
    // The step keeps g_ReachbackBackup, the texts before the change.
    RecordUndoStep(kUndoReachbackSetup);
    g_ReachbackSettings = edited;
  }
  // Brings the backup level with the texts now in force, whether saved or cancelled.
  g_ReachbackBackup = g_ReachbackSettings;
  UpdateReachbackMenuTexts();
  SaveSettingsFile();
}
