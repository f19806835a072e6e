/*
 * Keeps page 2's combo names sorted as they arrive, and hands category and refresh requests on to
 * the overlay and the page's upcall.
 */
#include "nuclides/NuclideCombos.h"

#include <algorithm>
#include <cctype>

#include "nuclides/LineOverlay.h"
#include "nuclides/NuclidesUpcalls.h"
#include "stores/IdentStores.h"

namespace {

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  // The casts are needed because tolower is undefined for negative char values other than EOF.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

void AddNuclideDataComboItem(const std::string& name) {
  auto& items = g_NuclideDataComboItems;
  items.insert(std::upper_bound(items.begin(), items.end(), name, LessIgnoringCase), name);
}

void OnCategoryAll() { OnOverlayCategory(6); }

void ShowNuclideDataComboItems() {
  Upcall(NuclidesUpcallTable().refreshDataPage, "RefreshDataPage");
}
