// Small LSRM SPE, Amptek MCA, PGT ASC, Atomtex ATAS and CTBTO PHD files for the conversion
// library's tests, built from a few settings so that each edge case is one field.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace morvil_fixtures {

// `energy` goes into the file unchanged, so a test can shorten or spoil it.
struct LsrmFile {
  int counts = 1024;
  std::string energy = "3,1.5,2.9,0.0001,";
};

// The counts follow "SPECTR=" directly as binary, with no line end. They contain zero bytes, so
// the result must be handled by its size, not as a C string.
inline std::string LsrmSpe(const LsrmFile& f) {
  std::string text = "TLIVE=100\r\nTREAL=120\r\nENERGY=" + f.energy +
                     "\r\nMEASBEGIN=04-03-2008 10:20:30\r\nCOMMENT=soil sample\r\nSPECTR=";
  for (int k = 1; k <= f.counts; ++k) {
    const uint32_t v = static_cast<uint32_t>(k);
    // Lowest byte first: count 258 becomes the bytes 2, 1, 0, 0.
    for (int b = 0; b < 4; ++b) text += static_cast<char>((v >> (8 * b)) & 0xFF);
  }
  return text;
}

struct AmptekFile {
  int counts = 1024;
  int points = 2;  // channel 10 k, energy 1.5 + 3 x channel
};

inline std::string AmptekMca(const AmptekFile& f) {
  std::string text = "<<PMCA SPECTRUM>>\r\nDESCRIPTION - soil sample\r\nLIVE_TIME - 100\r\nREAL_TIME - 120\r\n"
                     "START_TIME - 03/04/2008 10:20:30\r\n<<CALIBRATION>>\r\nLABEL - Channel\r\n";
  // Point 2 is "20 61.500000"; with no points the section holds only its label.
  for (int k = 1; k <= f.points; ++k) text += std::to_string(10 * k) + " " + std::to_string(1.5 + 30.0 * k) + "\r\n";
  text += "<<DATA>>\r\n";
  for (int k = 1; k <= f.counts; ++k) text += std::to_string(k) + "\r\n";
  return text + "<<END>>\r\n";
}

// Counts are five times the channel number, so the two columns cannot be mistaken for each other.
inline std::string PgtAsc(int counts) {
  std::string text = "PGT ASC export\r\nAcquisition Date: 04-Mar-2008 10:20:30\r\nElapsed Real Time: 120\r\n"
                     "Elapsed Live Time: 100\r\nA = 1.5\r\nB = 2.9\r\nC = 0.0001\r\nChannel     Contents\r\n";
  for (int k = 1; k <= counts; ++k) text += std::to_string(k) + "  " + std::to_string(5 * k) + "\r\n";
  return text;
}

// The two lists have separate lengths, so a test can make them differ.
struct AtasFile {
  int energies = 1024;
  int counts = 1024;
  std::string announcedCounts;  // "" for the number of counts
};

inline std::string AtasText(const AtasFile& f) {
  std::string text = "ATOMTEXSPECTRUM\r\nDATE = 03/04/2008 10:20:30\r\nTIME = 100\r\nREALTIME = 120\r\nECALIBRATION = " +
                     std::to_string(f.energies) + "\r\n";
  for (int k = 1; k <= f.energies; ++k) text += std::to_string(3 * k) + "\r\n";
  // An announced text replaces only the number in this line; `counts` still decides how many
  // values follow.
  text += "SPECTR = " + (f.announcedCounts.empty() ? std::to_string(f.counts) : f.announcedCounts) + "\r\n";
  for (int k = 1; k <= f.counts; ++k) text += std::to_string(k) + "\r\n";
  return text;
}

struct PhdFile {
  int counts = 1024;
  std::vector<int> shortRows;  // rows (from 0) that hold three counts only
};

// Each row opens with the number of its first channel, then up to five counts, each equal to its
// channel: "1 1 2 3 4 5", then "6 6 7 8 9 10". The default 1,024 counts take 205 rows, the last
// with four.
inline std::string PhdText(const PhdFile& f) {
  std::string text = "BEGIN IMS2.0\r\nMSG_TYPE DATA\r\nMSG_ID 1 TEST\r\nDATA_TYPE SAMPLEPHD\r\n#Acquisition\r\n"
                     "2008/03/04 10:20:30.0 120.5 100.25\r\n#g_Energy\r\n59.5 20.0 0.1\r\n661.5 220.0 0.1\r\n"
                     "#g_Spectrum\r\n" + std::to_string(f.counts) + " 3000\r\n";
  int k = 1, row = 0;
  while (k <= f.counts) {
    bool isShort = false;
    for (int r : f.shortRows) isShort = isShort || r == row;
    text += std::to_string(k);
    // `k` moves on only per count written, so a short row skips no channel: after "1 1 2 3" the
    // next row starts at 4.
    for (int i = 0; i < (isShort ? 3 : 5) && k <= f.counts; ++i) text += " " + std::to_string(k++);
    text += "\r\n";
    ++row;
  }
  return text + "STOP\r\n";
}

}  // namespace morvil_fixtures
