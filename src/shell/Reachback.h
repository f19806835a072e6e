// The Reachback menu (two web links, the contact lines and their set-up) and the Help menu's
// three documents.  Addresses and documents go to the desktop through the host services; only
// http and https addresses are ever handed over.
#pragma once

#include <optional>
#include <string>

#include "app/StartupConfig.h"
#include "stores/AppStores.h"

inline constexpr int kWebsite1Command = 32804;
inline constexpr int kWebsite2Command = 32796;
inline constexpr int kContactInformationCommand = 32792;
inline constexpr int kReachbackSetupCommand = 32803;
inline constexpr int kHelpDocumentMenuCommand = 32805;
inline constexpr int kFissionProductDataCommand = 32828;
inline constexpr int kElementNamesCommand = 32817;

inline constexpr const char* kHelpDocumentName = "VantorelHelp.RTF";
inline constexpr const char* kFissionProductDocumentName = "FissionProductData.RTF";
inline constexpr const char* kElementNamesDocumentName = "ElementNames.RTF";

// True for an http:// or https:// address (either case) that names a host and holds no blank or
// control character.
bool IsOpenableWebAddress(const std::string& address);

// Menu 32804 (entry 0) and 32796 (entry 1): opens that web address.  Any other kind of address
// is refused with a box that names it; a failed open says so.
void OpenReachbackWebsite(int entry);
// The Help menu's documents: opens `name` in the data folder with the desktop's program for it
// and sets g_ShellDocumentOpen; a failed open shows "Could Not Open File" with the path.
void OpenProgramDocument(const char* name);

// Removes the trailing white space of the three contact lines, for good.
void TrimContactLines(ReachbackSettings& texts);
// The preset address of a label that equals one of the five preset labels; nothing otherwise.
std::optional<std::string> PresetAddressFor(const std::string& label);
// The set-up window's timer: each label that equals a preset label takes that preset's address.
void FillPresetAddresses(ReachbackSettings& texts);
// "Reset to\nDefaults": preset 1 for entry 1, preset 2 for entry 2, the default contact lines.
ReachbackSettings ReachbackResetTexts();

// Menu 32792 and 32803: the main window's contact box and set-up dialog (shell/ShellUpcalls.h).
void OnContactInformation();
void OnReachbackSetup();
