// Saving the plot picture to a file: the save dialog, the format from the name or the filter, and
// the picture written through CopyPlotGraphics.
#pragma once
#include "stores/PlotStores.h"

#include <string>

// The name the dialog offers for the loaded file's name: its text before the first '.', or empty
// when the name is empty or 100 characters or longer.
std::string DefaultPictureName(const std::string& loadedFileName);

// The file and the format a name chosen under a filter gives: ".jpg", ".bmp", ".tif" or ".gif"
// (any case) choose the format, filter 5 the upload picture whatever the name; otherwise ".jpg" is
// appended and the format is JPEG.
struct PictureTarget {
  std::string path;
  int format = 1;
};
PictureTarget ChoosePictureTarget(const std::string& path, int filterIndex);

// The folder of a chosen path, with its separator ('/' or '\\'); empty when the path has none or
// its only separator is the first character.
std::string PictureFolderOf(const std::string& path);

// The command: asks for the file and writes the picture.  `loadedFileName` is the displayed
// file's name (no folder).
void SaveGraphicsToFile(const std::string& loadedFileName);
