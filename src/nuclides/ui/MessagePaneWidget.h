// The Messages pane on screen: paints the pane model's shown lines in their kinds' colours and
// keeps its vertical scroll bar (1035) in step with the model.  Lines are measured with the pane's
// font, so the model wraps at the width actually drawn.
#pragma once

#include <QWidget>
#include <string>

#include "nuclides/MessagePane.h"

class QScrollBar;

class MessagePaneWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kScrollBarId = 1035;

  explicit MessagePaneWidget(QWidget* parent);

  // Adds one message (kinds 0 .. 3) or only redraws (100 and above); the pane repaints on the
  // next paint.
  void AddMessageLine(const std::string& text, int kind);
  const nuclides::MessagePane& Pane() const { return pane_; }
  QScrollBar* ScrollBar() const { return bar_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  nuclides::PaneGeometry Geometry() const;
  void SyncScrollBar();
  void OnScrollAction(int action);

  nuclides::MessagePane pane_;
  QScrollBar* bar_ = nullptr;
};
