// Build step: turns the nuclide source tables into the three data libraries and the source of
// the built-in gamma-line table, after checking every content rule.  Any broken rule fails the
// build with one line per rule, naming the table and the row.
//
//   libbuild <data/nuclides folder> <output folder>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "LibraryLayouts.h"
#include "NuclideTables.h"

namespace {

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: libbuild <data/nuclides folder> <output folder>\n");
    return 2;
  }
  const std::string in = argv[1], out = argv[2];
  std::map<std::string, std::string> texts;
  for (const auto& name : libbuild::SourceTableNames()) {
    std::string text;
    if (ReadFile(in + "/" + name, text)) texts[name] = std::move(text);
  }
  libbuild::Tables tables;
  auto errors = libbuild::ReadTables(texts, tables);
  if (errors.empty()) errors = libbuild::CheckTables(tables);
  if (!errors.empty()) {
    for (const auto& e : errors) std::fprintf(stderr, "nuclide tables: %s\n", e.c_str());
    return 1;
  }
  const std::pair<const char*, std::string> outputs[] = {
      {"VT_lib1.bin", libbuild::WriteLib1(tables.lib1)},
      {"VT_lib2.bin", libbuild::WriteLib2(tables.lib2)},
      {"VT_lib3.bin", libbuild::WriteLib3(tables.lib3)},
      {"GammaLineTable.cpp", libbuild::GammaTableSource(tables.gamma)},
  };
  for (const auto& [name, bytes] : outputs)
    if (!WriteFile(out + "/" + name, bytes)) {
      std::fprintf(stderr, "nuclide tables: cannot write %s/%s\n", out.c_str(), name);
      return 1;
    }
  return 0;
}
