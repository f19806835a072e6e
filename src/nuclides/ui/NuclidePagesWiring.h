// Fills the nuclide pages' window slots (nuclides/NuclidesUpcalls.h) with the live pages 1 to 3
// of the main window; each does nothing while its page does not exist.
#pragma once

void InstallNuclidePageViews();
