// The files the program carries inside itself (the conversion library, the three data libraries
// and the reference documents), written out to the data folder on the first tick.
//
// One table of target files drives every unpack.  A copy already in the data folder is kept only
// when its bytes equal the embedded ones and this version has run before; anything else (missing,
// damaged, planted, or left by another version) is replaced.  Each file is written to a temporary
// name and renamed into place, so a failed write never leaves a half file behind; a symbolic link
// at a target's name is replaced by the file, never written through.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// The conversion library's file name in the data folder; the bridge loads it by this name.
inline constexpr const char* kMorvilLibraryFileName = "MorvilDLL.so";
// The conversion library's job file in the data folder, written by the program and answered by
// the library.
inline constexpr const char* kMorvilJobFileName = "MorvilDll.ini";

namespace FileManager {

enum class UnpackKind {
  // A file the program loads or reads back; replaced unless its bytes are the embedded ones.
  Library,
  // A document the user opens in a viewer: the same rule, but a copy that cannot be opened for
  // lack of permission (EACCES, a viewer may hold it) is left alone without a message.
  Document,
};

struct UnpackTarget {
  const char* fileName;
  int resourceId;                   // embedded-file number
  const char* nullResourceMessage;  // shown, then the process ends, when the build lacks the file
  const char* writeFailureMessage;  // shown when the write fails; nullptr: the failure is silent
  UnpackKind kind;
  bool built;                       // false until the capability that brings the file is built
};

// Every target, in the order the program writes them: library, data libraries 1 to 3, then the
// three documents.
std::span<const UnpackTarget> Targets();

enum class UnpackAction { Keep, Write };
// The keep-or-rewrite rule.  openError is errno of opening the existing copy for reading (0 when it
// opened); sameBytes says it opened and holds exactly the embedded bytes.
UnpackAction DecideUnpack(UnpackKind kind, int openError, bool sameBytes, bool firstRunOfVersion);

enum class UnpackResult {
  Skipped,       // the target is not part of this build yet
  Kept,          // the copy in the folder stays
  Written,
  WriteFailed,   // reported by the target's message when it has one; the old copy is untouched
  ProcessEnded,  // the embedded file is missing: its message was shown and EndProcess(0) called
};

// Unpacks `target` into `folder` (ending in '/') from `embedded`, the embedded bytes, or nullptr
// when the build lacks them.  Reads g_FirstRunOfVersion.  Ignores the target's `built` mark.
UnpackResult UnpackBytes(const UnpackTarget& target, const std::string& folder,
                         const std::span<const uint8_t>* embedded);
// The same with the bytes looked up by the target's resource number; a target not yet built is
// skipped.
UnpackResult Unpack(const UnpackTarget& target, const std::string& folder);

// The program's operations, into g_DataFolder.  Each returns false when it ended the process.
bool UnpackMorvil();
bool UnpackLib1();
bool UnpackLib2();
bool UnpackLib3();
bool UnpackDocuments();

}  // namespace FileManager
