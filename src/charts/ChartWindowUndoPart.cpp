/*
 * Supplies an undo part whose two callbacks do nothing and whose last member is null.
 */
#include "charts/ChartWindowUndoPart.h"

#include <memory>

UndoPart ChartWindowUndoPart() {
  return UndoPart{[](std::unique_ptr<UndoPartRecord>&, const UndoPartContext&) {},
                  [](const UndoPartRecord&, const UndoPartContext&) {}, nullptr};
}
