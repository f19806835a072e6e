// The work folders the running copies give the conversion library under the data folder,
// "Conversion-<process id>/": a copy removes its own as it ends, and a later copy removes those of
// copies that are gone, so no process that happens to get an old id finds another's job or outputs.
#pragma once

#include <string>

// Removes `dataFolder`'s "Conversion-<process>/" with the files in it.  Only a real folder owned by
// this user is touched (a link of that name is left, and nothing it points to is followed); the
// entries in it are unlinked, never followed; a folder in it keeps the work folder.  True when the
// work folder is gone.
bool RemoveConversionFolder(const std::string& dataFolder, long process);

// Removes the work folders under `dataFolder` of processes that no longer run; this copy's own and
// those of live processes (another running copy) stay.  Returns how many were removed.
int RemoveStaleConversionFolders(const std::string& dataFolder);

// At a normal exit: this copy's own work folder, when it made one.
void RemoveOwnConversionFolder();
