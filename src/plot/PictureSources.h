// What the plot's picture file and printed page show of the loaded file: the main window's file box
// and the stores the loader and the reader fill.
#pragma once

#include "plot/PlotPicture.h"
#include "plot/PrintPage.h"

// The file box, record and live-time state a picture file's name and caption need.
PictureFileInfo CurrentPictureFileInfo();
// The texts and figures of the printed spectrum page.
PrintPageInputs CurrentPrintPageInputs();
