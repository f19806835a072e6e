#include "platform/qt/sound/SoundModule.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

namespace {

// Returns once the effect, loading or playing, has stopped playing after starting, or loading
// failed, or three seconds have gone.
void WaitUntilPlayed(QSoundEffect* effect) {
  QEventLoop loop;
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  bool started = effect->isPlaying();
  QObject::connect(effect, &QSoundEffect::playingChanged, &loop, [&] {
    if (effect->isPlaying()) {
      started = true;
    } else if (started) {
      loop.quit();
    }
  });
  QObject::connect(effect, &QSoundEffect::statusChanged, &loop, [&] {
    if (effect->status() == QSoundEffect::Error) loop.quit();
  });
  limit.start(3000);
  if (effect->status() != QSoundEffect::Error) loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) bool VantorelPlayWaveFile(const char* path, bool wait) {
  if (!QCoreApplication::instance() || QMediaDevices::audioOutputs().isEmpty()) return false;
  // One effect for the application's life: it loads and plays asynchronously, and a new sound
  // replaces the one playing.
  static QPointer<QSoundEffect> effect;
  if (!effect) effect = new QSoundEffect(QCoreApplication::instance());
  effect->stop();
  effect->setSource(QUrl::fromLocalFile(QString::fromUtf8(path)));
  effect->play();
  if (wait) WaitUntilPlayed(effect);
  return true;
}
