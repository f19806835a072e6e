// Drives modal dialogs from a test: the dialog's exec() runs an event loop, in which a polling
// timer finds the dialog and acts on it.  A dialog that never appears, or an action that does
// not close it, fails the test instead of hanging it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace vantorel_test {

// Runs `action` on the first modal widget of type T that opens within `timeoutMs`.  If a modal
// dialog is still open after the timeout, it is rejected and the test fails.  The timeout only
// bounds a failing run: a sanitized build on a busy machine can take seconds to show a dialog.
template <typename T>
void WhenModal(std::function<void(T*)> action, int timeoutMs = 15000) {
  auto* poll = new QTimer(qApp);
  auto clock = std::make_shared<QElapsedTimer>();
  auto done = std::make_shared<bool>(false);
  clock->start();
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [poll, clock, done, action, timeoutMs] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!*done) {
      if (auto* widget = qobject_cast<T*>(modal)) {
        *done = true;
        action(widget);
        clock->restart();
        return;
      }
    }
    if (clock->elapsed() > timeoutMs) {
      if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        ADD_FAILURE() << "a modal dialog was left open";
        dialog->reject();
      } else if (!*done) {
        ADD_FAILURE() << "the expected modal dialog did not open";
      }
      poll->stop();
      poll->deleteLater();
    } else if (*done && !modal) {
      poll->stop();
      poll->deleteLater();
    }
  });
  poll->start();
}

// Runs the event loop until `condition` holds or `timeoutMs` passes; returns the condition.
inline bool SpinUntil(const std::function<bool()>& condition, int timeoutMs = 2000) {
  QElapsedTimer clock;
  clock.start();
  while (!condition() && clock.elapsed() < timeoutMs) {
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return condition();
}

}  // namespace vantorel_test
