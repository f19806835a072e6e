#include "platform/qt/Sound.h"

#include <cstring>
#include <string>

#include "platform/Paths.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/sound/SoundModule.h"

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

// The sound module's entry from `module`, or null.
VantorelPlayWaveFileFunction Resolve(const QString& module) {
  return reinterpret_cast<VantorelPlayWaveFileFunction>(QLibrary(module).resolve(VANTOREL_SOUND_ENTRY));
}

// The sound module's entry, loaded on the first sound from the program's folder (or the build
// folder, for programs run from elsewhere in it, when that folder is the user's own and no one else
// may change it); null where it is missing.  It stays loaded.
VantorelPlayWaveFileFunction SoundModule() {
  static const VantorelPlayWaveFileFunction entry = [] {
    if (auto found = Resolve(QCoreApplication::applicationDirPath() + QStringLiteral("/vantorel_sound"))) return found;
#ifdef VANTOREL_SOUND_MODULE_DIR
    std::string why;
    if (SoundModuleFolderTrusted(VANTOREL_SOUND_MODULE_DIR, why)) {
      return Resolve(PathToQString(std::string(VANTOREL_SOUND_MODULE_DIR) + "/" + kSoundModuleFile));
    }
#endif
    return VantorelPlayWaveFileFunction{};
  }();
  return entry;
}

bool Play(std::span<const uint8_t> wave, bool wait) {
  if (!LooksLikeWave(wave) || !QCoreApplication::instance()) return Beep();
  const VantorelPlayWaveFileFunction play = SoundModule();
  if (!play) return Beep();
  // The module plays files, so the sound goes to a temporary file in the private temporary
  // folder first.  It lives until the next sound (or the application's end): the sound loads and
  // plays asynchronously.
  const std::string folder = TempPath();
  if (folder.empty()) return Beep();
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
  const bool playing = play(next->fileName().toUtf8().constData(), wait);
  delete file.data();
  file = next;
  return playing || Beep();
}

}  // namespace

bool SoundModuleFolderTrusted(const std::string& folder, std::string& why) {
  return IsPrivateFile(folder + "/" + kSoundModuleFile, why);
}

bool PlayWaveBytes(std::span<const uint8_t> wave) { return Play(wave, false); }

bool PlayWaveBytesAndWait(std::span<const uint8_t> wave) { return Play(wave, true); }

}  // namespace platform::qt
