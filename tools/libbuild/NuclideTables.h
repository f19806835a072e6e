// The nuclide source tables of data/nuclides/ as the build reads them: parsing, the content
// rules every library and the gamma-line table must meet, and the generated table source.
// Every broken rule comes back as one message naming the table and the row.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "LibraryLayouts.h"

namespace libbuild {

// One line of the built-in gamma-line table, with the texts it was written with (the table's
// precision rules are about those texts).
struct GammaRow {
  std::string block;
  std::string energyText;
  std::string yieldText;
  double energy = 0;
  double yield = 0;
  int row = 0;  // row of gamma_table.tsv, for messages
};

// A block of the gamma-line table as fixed: order, line count and extreme energies.
struct GammaBlock {
  std::string name;
  int lines = 0;
  double highest = 0;
  double lowest = 0;
};

struct Tables {
  Lib1File lib1;
  std::vector<Lib2Record> lib2;
  std::vector<Lib3Entry> lib3;
  std::vector<GammaRow> gamma;
  std::vector<GammaBlock> blocks;
  // Where each entry was read, by library and name, for the messages of the checks.
  std::map<std::string, std::string> where;
};

// The tables the build reads, relative to data/nuclides/.
std::vector<std::string> SourceTableNames();

// Reads the tables (texts by relative name) into `out`; returns the messages of every row that
// is malformed or breaks a rule of its own (a text over its width, a count out of range).
std::vector<std::string> ReadTables(const std::map<std::string, std::string>& texts, Tables& out);

// The rules that span rows and libraries: capacities, order, required and shared names.
std::vector<std::string> CheckTables(const Tables& tables);

// The C++ source of g_GammaLineTable: a separator before every block and the end marker.
std::string GammaTableSource(const std::vector<GammaRow>& rows);

}  // namespace libbuild
