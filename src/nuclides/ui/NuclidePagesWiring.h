// Connects the nuclide pages' logic (nuclides/NuclidePagesView.h) to the live pages 1 to 3 of
// the main window; each hook does nothing while its page does not exist.
#pragma once

void InstallNuclidePageViews();
