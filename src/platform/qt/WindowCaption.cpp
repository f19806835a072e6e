#include "platform/qt/WindowCaption.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace platform::qt {

int CaptionFitWidth(const QString& caption) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  font.setBold(true);
  return QFontMetrics(font).horizontalAdvance(caption) + kTitleBarAllowance;
}

void FitCaption(QMessageBox& box) {
  // The box fixes its size from its layout's minimum when it is shown: a spacer across the
  // whole grid is the one way to raise that minimum.
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr) return;
  const QMargins margins = grid->contentsMargins();
  const int width = CaptionFitWidth(box.windowTitle()) - margins.left() - margins.right();
  if (width <= 0) return;
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                grid->columnCount());
}

}  // namespace platform::qt
