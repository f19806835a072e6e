// The built-in gamma-line table: lines of 73 sources (nuclides with their chains, capture and
// inelastic reactions, K X-ray groups), each block opened by a separator {"0", 0, 0} and the
// table closed by two separators in a row.  Within a block the energies never rise.  The
// records are constants made at build time from data/nuclides/gamma_table.tsv; nothing writes
// them.
#pragma once

struct GammaLineTableView;

namespace nuclides {

struct GammaLine {
  const char* nuclide;  // the block's name in every line; "0" in a separator
  double energy;        // keV; 0 only in a separator
  double yield;         // photons per decay, per capture or per event of the block
};

// The records and their count, read-only: what the peak driver's table scan walks.
struct GammaLineView {
  const GammaLine* records = nullptr;
  int count = 0;
};

extern const GammaLine g_GammaLineTable[];

GammaLineView GammaLineTableView();

// The built-in table as the peak driver's line-table scan reads it (records that own their
// names): copied once, on the first call, and kept for the life of the program.
::GammaLineTableView PeakGammaLineView();

}  // namespace nuclides
