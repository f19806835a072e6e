// TALMIR PCF: a 256-byte file header, then spectrum records of NRPS 256-byte blocks, each a
// 256-byte spectrum header and one float32 count per channel.
#pragma once

#include <cstdint>

#include "morvil/Spectrum.h"

namespace morvil {

void ReadTalmirPcf(TSpectrum& s);
void WriteTalmirPcf(TSpectrum& s);

// While one lives, WritePcf keeps the file it writes in memory after its first save (which shows
// at once a file that cannot be saved) and saves it once more when the collection ends (or another
// output path is written): a job writing every record of a long file would otherwise read and
// write the whole output again for each record.
class PcfCollection {
 public:
  PcfCollection();
  // Saves what is kept, if it was not saved; a failure is lost here, so call Finish first.
  ~PcfCollection();
  PcfCollection(const PcfCollection&) = delete;
  PcfCollection& operator=(const PcfCollection&) = delete;
  // Saves what is kept; the path that could not be saved, or "" when all went well.
  std::string Finish();
};

// How many records a file of `fileBytes` holds with `blocksPerRecord` (not 0): whole records, and
// one more when what is left is longer than a spectrum header.
int64_t PcfRecordCount(int64_t fileBytes, int64_t blocksPerRecord);

}  // namespace morvil
