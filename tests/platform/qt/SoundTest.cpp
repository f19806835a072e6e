#include "platform/qt/Sound.h"

#include <gtest/gtest.h>
#include <link.h>
#include <sys/stat.h>

#include <QtWidgets>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/ScratchFolder.h"

namespace platform::qt {
namespace {

// A short, complete WAVE file: 8-bit mono at 11,025 Hz.
std::vector<uint8_t> Wave(size_t samples) {
  auto put32 = [](std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto put16 = [](std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  std::vector<uint8_t> out;
  auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  tag("RIFF");
  put32(out, static_cast<uint32_t>(36 + samples));
  tag("WAVE");
  tag("fmt ");
  put32(out, 16);
  put16(out, 1);
  put16(out, 1);
  put32(out, 11025);
  put32(out, 11025);
  put16(out, 1);
  put16(out, 8);
  tag("data");
  put32(out, static_cast<uint32_t>(samples));
  for (size_t i = 0; i < samples; ++i) out.push_back(static_cast<uint8_t>(128 + ((i / 8) % 2 ? 40 : -40)));
  return out;
}

TEST(Sound, PlayingNeverBlocksOrFailsWithoutADevice) {
  // Twenty seconds of sound: waiting for it would show plainly, however slowly the sound
  // module and the audio service load on a busy machine.
  std::vector<uint8_t> wave = Wave(20 * 11025);
  QElapsedTimer clock;
  clock.start();
  PlayWaveBytes(wave);
  PlayWaveBytes(wave);  // a second sound replaces the first
  EXPECT_LT(clock.elapsed(), 15000);

  const uint8_t junk[] = {'R', 'I', 'F', 'F', 0, 0};
  EXPECT_FALSE(PlayWaveBytes(junk));
  EXPECT_FALSE(PlayWaveBytes({}));
}

// The libraries the test program itself was linked against (its DT_NEEDED entries), as the
// program's own start-up loads them.
std::vector<std::string> LinkedLibraries() {
  std::vector<std::string> names;
  const char* strings = nullptr;
  for (const ElfW(Dyn)* d = _DYNAMIC; d->d_tag != DT_NULL; ++d) {
    if (d->d_tag == DT_STRTAB) strings = reinterpret_cast<const char*>(d->d_un.d_ptr);
  }
  if (!strings) return names;
  for (const ElfW(Dyn)* d = _DYNAMIC; d->d_tag != DT_NULL; ++d) {
    if (d->d_tag == DT_NEEDED) names.emplace_back(strings + d->d_un.d_val);
  }
  return names;
}

bool Loaded(const std::string& part) {
  bool found = false;
  auto visit = [](dl_phdr_info* info, size_t, void* data) {
    auto* seek = static_cast<std::pair<const std::string*, bool*>*>(data);
    if (info->dlpi_name && std::string(info->dlpi_name).find(*seek->first) != std::string::npos) *seek->second = true;
    return 0;
  };
  std::pair<const std::string*, bool*> seek{&part, &found};
  dl_iterate_phdr(visit, &seek);
  return found;
}

// The module is taken from a folder beside the build only when no one else could have put it there.
TEST(Sound, TheModuleIsTakenOnlyFromAFolderNoOneElseCanChange) {
  platform::testing::ScratchFolder scratch;
  ASSERT_EQ(mkdir((scratch / "open").c_str(), 0700), 0);
  ASSERT_EQ(chmod((scratch / "open").c_str(), 0777), 0);
  const struct {
    const char* folder;
    mode_t mode;
    bool trusted;
  } cases[] = {{"", 0600, true}, {"", 0666, false}, {"open", 0600, false}, {"missing", 0600, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " " + std::to_string(c.mode));
    const std::string folder = scratch / c.folder;
    const std::string module = folder + "/" + kSoundModuleFile;
    if (std::string(c.folder) != "missing") {
      ASSERT_TRUE(platform::WriteWholeFile(module, "module"));
      ASSERT_EQ(chmod(module.c_str(), c.mode), 0);
    }
    std::string why;
    EXPECT_EQ(SoundModuleFolderTrusted(folder, why), c.trusted) << why;
    if (!c.trusted) {
      EXPECT_FALSE(why.empty());
    }
  }
}

TEST(Sound, MultimediaLoadsWithTheFirstSoundNotAtStart) {
  ASSERT_FALSE(LinkedLibraries().empty());
  for (const std::string& name : LinkedLibraries()) EXPECT_EQ(name.find("Multimedia"), std::string::npos) << name;
#ifdef VANTOREL_HAVE_SOUND_MODULE
  PlayWaveBytes(Wave(64));
  EXPECT_TRUE(Loaded("vantorel_sound"));
  EXPECT_TRUE(Loaded("Qt6Multimedia"));
#endif
}

}  // namespace
}  // namespace platform::qt
