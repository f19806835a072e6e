#include "app/FileManager.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "app/ProcessExit.h"
#include "app/Settings.h"
#include "app/StartupConfig.h"
#include "platform/EmbeddedFiles.h"
#include "platform/Files.h"
#include "platform/HostServices.h"

namespace FileManager {
namespace {

// Each row is switched on (built = true) by the capability that embeds its file.
constexpr UnpackTarget kTargets[] = {
    // The conversion library: embedded by the conversion library's own build.
    {kMorvilLibraryFileName, 500, "Error 002: FileManager::UnpackMorvil:Null Resource", nullptr,
     UnpackKind::Library, true},
    // Data library 1, nuclide categories and calibration lines: built from data/nuclides/ by tools/.
    {"VT_lib1.bin", 503, "Error 035: FileManager::Unpack VT_lib1.bin  :Null Resource", nullptr,
     UnpackKind::Library, true},
    // Data library 2, nuclide data with decay lines: built from data/nuclides/ by tools/.
    {"VT_lib2.bin", 504, "Error 045: FileManager::Unpack VT_lib2.bin  :Null Resource", nullptr,
     UnpackKind::Library, true},
    // Data library 3, the identification library: built from data/nuclides/ by tools/.
    {"VT_lib3.bin", 507, "Error 045: FileManager::Unpack VT_lib3.bin  :Null Resource", nullptr,
     UnpackKind::Library, true},
    // The reference documents of data/nuclides/docs/.
    {"VantorelHelp.RTF", 505, "Error 045: FileManager::Unpack VantorelHelp.RTF  :Null Resource",
     "Error 046: Failed to write out VantorelHelp.RTF\n\nRe-boot computer if this message continues.",
     UnpackKind::Document, true},
    {"ElementNames.RTF", 506, "Error 047e: FileManager::Unpack ElementNames.RTF  :Null Resource",
     "Error 048e: Failed to write out ElementNames.RTF\n\nRe-boot computer if this message continues.",
     UnpackKind::Document, true},
    {"FissionProductData.RTF", 190, "Error 047f: FileManager::Unpack FissionProductData.RTF  :Null Resource",
     nullptr, UnpackKind::Document, true},
};

constexpr size_t kMorvilRow = 0;
constexpr size_t kFirstLibraryRow = 1;
constexpr size_t kFirstDocumentRow = 4;

// Opens the copy in the folder and compares it with `embedded` (when given).  Returns errno of the
// open, 0 when it opened.  Only a regular file is a copy of ours: a symbolic link (ELOOP, whatever
// it points to), a FIFO or a device (EINVAL) is stale and replaced, and never waited on.
int ExamineExistingCopy(const std::string& path, const std::span<const uint8_t>* embedded, bool& sameBytes) {
  sameBytes = false;
  platform::File file;
  if (!file.OpenRegular(path)) return file.Error() != 0 ? file.Error() : EIO;
  if (embedded == nullptr || file.Size() != static_cast<int64_t>(embedded->size())) return 0;
  char chunk[65536];
  size_t offset = 0;
  while (offset < embedded->size()) {
    const size_t want = std::min(sizeof chunk, embedded->size() - offset);
    if (file.Read(chunk, want) != want || std::memcmp(chunk, embedded->data() + offset, want) != 0) return 0;
    offset += want;
  }
  sameBytes = true;
  return 0;
}

// The data folder is private, but the library is also refused by its loader when group or others
// may write it, whatever the umask gave the new file.
void DropSharedWriteBits(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) chmod(path.c_str(), st.st_mode & 07777 & ~(S_IWGRP | S_IWOTH));
}

void ShowNotice(const char* text) { platform::Host().MessageBox(text, "", platform::MB_OK); }

bool UnpackRows(size_t first, size_t count) {
  for (size_t i = first; i < first + count; ++i) {
    if (Unpack(kTargets[i], g_DataFolder) == UnpackResult::ProcessEnded) return false;
  }
  return true;
}

}  // namespace

std::span<const UnpackTarget> Targets() { return kTargets; }

UnpackAction DecideUnpack(UnpackKind kind, int openError, bool sameBytes, bool firstRunOfVersion) {
  if (openError != 0) {
    return kind == UnpackKind::Document && openError == EACCES ? UnpackAction::Keep : UnpackAction::Write;
  }
  return sameBytes && !firstRunOfVersion ? UnpackAction::Keep : UnpackAction::Write;
}

UnpackResult UnpackBytes(const UnpackTarget& target, const std::string& folder,
                         const std::span<const uint8_t>* embedded) {
  const std::string path = folder + target.fileName;
  bool sameBytes = false;
  const int openError = ExamineExistingCopy(path, embedded, sameBytes);
  // A document a viewer holds needs no embedded bytes to be left alone.
  if (target.kind == UnpackKind::Document && openError == EACCES) return UnpackResult::Kept;
  if (embedded == nullptr) {
    ShowNotice(target.nullResourceMessage);
    EndProcess(0);
    return UnpackResult::ProcessEnded;
  }
  if (DecideUnpack(target.kind, openError, sameBytes, g_FirstRunOfVersion != 0) == UnpackAction::Keep) {
    return UnpackResult::Kept;
  }
  const std::string_view bytes(reinterpret_cast<const char*>(embedded->data()), embedded->size());
  if (!platform::WriteWholeFile(path, bytes, platform::LinkAtPath::kReplace)) {
    if (target.writeFailureMessage != nullptr) ShowNotice(target.writeFailureMessage);
    return UnpackResult::WriteFailed;
  }
  DropSharedWriteBits(path);
  return UnpackResult::Written;
}

UnpackResult Unpack(const UnpackTarget& target, const std::string& folder) {
  if (!target.built) return UnpackResult::Skipped;
  const platform::EmbeddedFile* file = platform::FindEmbeddedFile(target.resourceId);
  return UnpackBytes(target, folder, file != nullptr ? &file->bytes : nullptr);
}

bool UnpackMorvil() {
  const UnpackResult result = Unpack(kTargets[kMorvilRow], g_DataFolder);
  g_MorvilUnpackResult = static_cast<int>(result);
  return result != UnpackResult::ProcessEnded;
}
bool UnpackLib1() { return UnpackRows(kFirstLibraryRow, 1); }
bool UnpackLib2() { return UnpackRows(kFirstLibraryRow + 1, 1); }
bool UnpackLib3() { return UnpackRows(kFirstLibraryRow + 2, 1); }
bool UnpackDocuments() { return UnpackRows(kFirstDocumentRow, 3); }

}  // namespace FileManager
