// The program's own small pictures: its icon (resource 128) and the toolbar bitmaps (resources
// 145 to 154, 180, 181 and 183), drawn as simple glyphs when first asked for.
#pragma once

#include <QIcon>
#include <QPixmap>

QIcon ProgramIcon();
// The toolbar bitmap with that resource number; a null pixmap for a number that has none.
QPixmap ToolbarBitmap(int resource);
