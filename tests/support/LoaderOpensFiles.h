// The open-file slots of the libraries below the shell (the loader's drop of files, the second
// spectrum's library load, the batch engine's files), for programs without the shell's wiring:
// the loader alone opens the file (LoadSpectrumFile), without the reactions above it that the
// shell's open-file command adds.  Only the slots that were empty when this was made are filled.
#pragma once

#include <string>
#include <utility>

#include "load/LoadSpectrumFile.h"
#include "load/LoadUpcalls.h"
#include "stores/LoadStores.h"
#ifdef VANTOREL_TEST_LINKS_SECOND
#include "second/SecondUpcalls.h"
#endif
#ifdef VANTOREL_TEST_LINKS_WRITERS
#include "writers/WritersUpcalls.h"
#endif

class OpenFileSlotsEmpty {
 public:
  OpenFileSlotsEmpty() = default;

  // Each slot (empty when this was made) opens with the loader alone.
  void OpenWithTheLoader() const { Fill(false); }
  // Each slot (empty when this was made) runs its recorder, then opens with the loader alone.
  void RecordAndOpenWithTheLoader() const { Fill(true); }

 private:
  static void OpenWithLoader() { LoadSpectrumFile(); }
  static void OpenWithLoaderAt(const std::string& path) {
    g_LoadRequestPath = path;
    g_LoadMode = 1;
    LoadSpectrumFile();
    g_LoadMode = 0;
  }
  // `slot` runs `open`, after the recorder the slot held when `record` is set.
  template <typename Slot, typename Open>
  static void Wrap(Slot& slot, bool wasEmpty, bool record, Open open) {
    if (!wasEmpty) return;
    if (!record || !slot) {
      slot = open;
      return;
    }
    slot = [recorder = std::move(slot), open](auto&&... args) {
      recorder(args...);
      open(args...);
    };
  }
  void Fill(bool record) const {
    Wrap(LoadUpcallTable().openFile, load_, record, &OpenWithLoader);
#ifdef VANTOREL_TEST_LINKS_SECOND
    Wrap(SecondUpcallTable().openFile, second_, record, &OpenWithLoader);
#endif
#ifdef VANTOREL_TEST_LINKS_WRITERS
    Wrap(WritersUpcallTable().openFileAt, writers_, record, &OpenWithLoaderAt);
#endif
  }

  bool load_ = !LoadUpcallTable().openFile;
#ifdef VANTOREL_TEST_LINKS_SECOND
  bool second_ = !SecondUpcallTable().openFile;
#endif
#ifdef VANTOREL_TEST_LINKS_WRITERS
  bool writers_ = !WritersUpcallTable().openFileAt;
#endif
};
