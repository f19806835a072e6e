// The spectrum library's two menu items in the whole window: "Save as Spectrum VantorelLib File"
// writes the displayed spectrum into the library folder through the description dialog, and
// "Compare Spectrum from VantorelLib" brings it back as the second spectrum.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include "app/ui/CVantorelDlg.h"
#include "load/LoadCompletion.h"
#include "load/LoadSpectrumFile.h"
#include "platform/Files.h"
#include "platform/ScratchFolder.h"
#include "platform/qt/ModalTestSupport.h"
#include "second/SecondLoadFile.h"
#include "shell/LibraryFileCommands.h"
#include "stores/AppStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"
#include "stores/SecondStores.h"
#include "stores/Stores.h"
#include "support/ScriptedHostGuard.h"
#include "writers/ui/CDescriptionDlg.h"
#include "support/LoadByPath.h"

namespace {

// One record of 1024 channels with times and a calibration, so that the load asks nothing.
std::string ShownSpectrum(const platform::testing::ScratchFolder& folder) {
  std::string content = "$SPEC_ID:\nshown\n$DATE_MEA:\n03/26/2018 00:00:00\n$MEAS_TIM:\n100 101\n$ENER_FIT:\n0 3\n"
                        "$DATA:\n0 1023\n";
  for (int c = 0; c < 1024; ++c) content += std::to_string(10 + c % 7) + "\n";
  const std::string path = folder / "shown.spe";
  EXPECT_TRUE(platform::WriteWholeFile(path, content));
  return path;
}

void SaveIntoTheLibraryAndCompare() {
  platform::testing::ScratchFolder folder;
  ASSERT_TRUE(platform::CreateFolder(folder / "VantorelLib(2.7)"));
  ASSERT_TRUE(platform::CreateFolder(folder / "VantorelLib(2.7)/nai"));
  CVantorelDlg dlg;
  dlg.show();
  LoadFileByPath(ShownSpectrum(folder));
  ASSERT_EQ(g_SpectrumLoaded, 1);

  QAction* save = dlg.CommandAction(kSaveLibraryFileCommand);
  QAction* compare = dlg.CommandAction(kCompareLibraryCommand);
  ASSERT_NE(save, nullptr);
  ASSERT_NE(compare, nullptr);
  EXPECT_TRUE(save->isEnabled()) << "the load offers the save";

  const std::string path = folder / "VantorelLib(2.7)/nai/reference.spe";
  {
    ScriptedHostGuard host;
    host->QueueSaveFile(path);
    vantorel_test::WhenModal<CDescriptionDlg>([](CDescriptionDlg* d) {
      d->Edit()->setText("Cs-137 at 1 m");
      d->ContinueButton()->click();
    });
    save->trigger();
    EXPECT_EQ(host->LastSaveRequest().title, "Save As Vantorel Library File");
  }
  std::string bytes;
  ASSERT_TRUE(platform::ReadWholeFile(path, bytes));
  EXPECT_EQ(bytes.substr(0, 47), "$SPEC_ID:\r\nVantorel Library File: Cs-137 at 1 m");
  EXPECT_EQ(g_LibraryFolder, folder / "VantorelLib(2.7)");

  {
    ScriptedHostGuard host;
    host->QueueOpenFiles({path}, 3);
    compare->trigger();
  }
  ASSERT_EQ(g_SecondLoaded, 1);
  EXPECT_EQ(g_SecondIsLibraryFile, 1);
  EXPECT_EQ(g_SecondFileKind, 1);
  EXPECT_EQ(g_SecondChannelCount, 1024);
  EXPECT_EQ(g_SecondCounts[3], 13.0);
  EXPECT_EQ(dlg.ControlText(second_ids::kFileNameBox), "reference.spe");
  EXPECT_FALSE(dlg.Control(second_ids::kLibraryFileLabel)->isHidden()) << "\"This is a Vantorel Library File\"";
  EXPECT_EQ(g_StatusText, " Duplicate Second Spectrum Loaded ");
}

TEST(LibraryMenusWindow, SaveIntoTheLibraryAndCompareWithIt) {
  SaveIntoTheLibraryAndCompare();
  // The window is gone: the spectra it showed go too, so later tests start without them.
  ResetAllStores();
}

}  // namespace
