// " Select Nuclide" as the line picker opens it: the detector's sources in one case-blind order,
// the preset text, and the choice that Sort or Full List leaves for the picker.
#include "nuclides/ui/CSortListDlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <string>
#include <vector>

#include "stores/AppStores.h"
#include "stores/IdentStores.h"
#include "stores/Stores.h"

namespace {

class SortListDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    const std::pair<const char*, char> rows[] = {
        {"cs-134", 'A'}, {"Co-60", 'A'}, {"Cs-137", 'A'}, {"HpgeOnly", 'N'}, {"Removed", '-'}, {"am-241", 'C'}};
    Lib1CalibLines& lines = g_Lib1CalibLines;
    for (const auto& [source, kind] : rows) {
      Lib1CalibLines::SortedLine& l = lines.byEnergy[lines.count++];
      l.source = source;
      l.kind = kind;
    }
    g_DetectorResolutionMask = 4;  // a scintillator
  }
  void TearDown() override { ResetAllStores(); }
  static std::vector<std::string> Items(const QComboBox* combo) {
    std::vector<std::string> items;
    for (int i = 0; i < combo->count(); ++i) items.push_back(combo->itemText(i).toStdString());
    return items;
  }
};

TEST_F(SortListDlgTest, ListsTheDetectorsSourcesWithoutCaseAndKeepsTheChoice) {
  CSortListDlg dlg("Make Selection");
  EXPECT_EQ(Items(dlg.Combo()), (std::vector<std::string>{"am-241", "Background", "Co-60", "cs-134", "Cs-137"}));
  EXPECT_EQ(dlg.Combo()->currentText().toStdString(), "Make Selection");
  dlg.Combo()->setEditText(QStringLiteral("Co-60"));
  dlg.OnSort();
  EXPECT_EQ(g_NuclidePickerChoice, "Co-60");
  EXPECT_EQ(dlg.result(), QDialog::Accepted);

  CSortListDlg full("Background");
  full.OnFullList();
  EXPECT_EQ(g_NuclidePickerChoice, "Full List");
}

}  // namespace
