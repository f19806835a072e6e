#include "nuclides/ui/CMainTab1Dlg.h"

#include <QLabel>
#include <QVBoxLayout>

#include "nuclides/ui/MessagePaneWidget.h"

CMainTab1Dlg::CMainTab1Dlg(QWidget* mainWindow) : MainTabPage(mainWindow) {
  messages_ = new MessagePaneWidget(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 4);
  layout->setSpacing(2);
  layout->addWidget(new QLabel(tr("Messages"), this));
  layout->addWidget(messages_);
}

void CMainTab1Dlg::AddMessageLine(const std::string& line, int kind) { messages_->AddMessageLine(line, kind); }
