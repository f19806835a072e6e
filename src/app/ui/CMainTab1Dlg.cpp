/*
 * Builds the Messages pane and refills it from the stored history each time that history accepts a
 * line.
 */
#include "app/ui/CMainTab1Dlg.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "platform/qt/QtConvert.h"

CMainTab1Dlg::CMainTab1Dlg(QWidget* mainWindow) : MainTabPage(mainWindow) {
  messages_ = new QListWidget(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 4);
  layout->setSpacing(2);
  layout->addWidget(new QLabel(tr("Messages"), this));
  layout->addWidget(messages_);
}

void CMainTab1Dlg::AddMessageLine(const std::string& line) {
  if (!history_.Add(line)) return;
  // The list is rebuilt whole, since an accepted line can change more than the end, as "CLEAR"
  // does.
  messages_->clear();
  for (int i = 0; i < history_.Count(); ++i) messages_->addItem(platform::qt::ToQString(history_.Line(i)));
  messages_->scrollToBottom();
}
