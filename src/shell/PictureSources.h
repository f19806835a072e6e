// What the plot's picture file and printed page show of the loaded file.  The plot sits below the
// loader and cannot ask it; the shell, above both, reads the loader's state here, and
// InstallUpcalls installs these functions as the plot's sources.
#pragma once

#include "plot/PlotPicture.h"
#include "plot/PrintPage.h"

// The file box, record and live-time state a picture file's name and caption need.
PictureFileInfo CurrentPictureFileInfo();
// The texts and figures of the printed spectrum page.
PrintPageInputs CurrentPrintPageInputs();
