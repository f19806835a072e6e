#include "platform/qt/Sound.h"

#include <cstring>
#include <string>

#include "platform/Paths.h"
#include "platform/qt/QtConvert.h"

#ifdef VANTOREL_HAVE_QT_MULTIMEDIA
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#endif

namespace platform::qt {

namespace {

bool LooksLikeWave(std::span<const uint8_t> bytes) {
  return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
         std::memcmp(bytes.data() + 8, "WAVE", 4) == 0;
}

bool Beep() {
  QApplication::beep();
  return false;
}

#ifdef VANTOREL_HAVE_QT_MULTIMEDIA
// The effect of the last sound started.
QPointer<QSoundEffect> current;
#endif

}  // namespace

bool PlayWaveBytes(std::span<const uint8_t> wave) {
  if (!LooksLikeWave(wave) || !QCoreApplication::instance()) return Beep();
#ifdef VANTOREL_HAVE_QT_MULTIMEDIA
  if (QMediaDevices::audioOutputs().isEmpty()) return Beep();
  // QSoundEffect plays files, so the sound goes to a temporary file in the private temporary
  // folder first.  Both live until the next sound (or the application's end): the effect loads
  // and plays asynchronously.
  const std::string folder = TempPath();
  if (folder.empty()) return Beep();
  static QPointer<QSoundEffect> effect;
  static QPointer<QTemporaryFile> file;
  auto* next = new QTemporaryFile(PathToQString(folder) + QStringLiteral("vantorel-sound-XXXXXX.wav"),
                                  QCoreApplication::instance());
  const auto size = static_cast<qint64>(wave.size());
  if (!next->open() || next->write(reinterpret_cast<const char*>(wave.data()), size) != size ||
      !next->flush()) {
    delete next;
    return Beep();
  }
  next->close();
  if (!effect) effect = new QSoundEffect(QCoreApplication::instance());
  effect->stop();
  effect->setSource(QUrl::fromLocalFile(next->fileName()));
  effect->play();
  delete file.data();
  file = next;
  current = effect;
  return true;
#else
  return Beep();
#endif
}

bool PlayWaveBytesAndWait(std::span<const uint8_t> wave) {
  if (!PlayWaveBytes(wave)) return false;
#ifdef VANTOREL_HAVE_QT_MULTIMEDIA
  QSoundEffect* effect = current.data();
  if (!effect) return true;
  QEventLoop loop;
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  // Loading comes first, then playing: the loop ends when it has stopped playing after starting,
  // or when loading failed.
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
#endif
  return true;
}

}  // namespace platform::qt
