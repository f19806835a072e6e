/*
 * Hands the constant gamma-line records to the peak driver in its own record type, with order and
 * separators kept, so block markers survive the copy.
 */
#include "nuclides/GammaLineTable.h"

#include <vector>

#include "stores/PeakStores.h"

namespace nuclides {

::GammaLineTableView PeakGammaLineView() {
  static const std::vector<::GammaLine> records = [] {
    const GammaLineView table = GammaLineTableView();
    std::vector<::GammaLine> out;
    out.reserve(table.count);
    for (int i = 0; i < table.count; ++i)
      out.push_back({table.records[i].nuclide, table.records[i].energy, table.records[i].yield});
    return out;
  }();
  // The view points into the static vector, which must not be changed afterwards.
  return {records.data(), static_cast<int>(records.size())};
}

}  // namespace nuclides
