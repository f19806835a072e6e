// The plot-picture commands of the main window: their menu items, button 1047 and hot key 410
// reach the picture, and printing with nothing loaded says so.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>

#include "app/ui/CVantorelDlg.h"
#include "stores/LoadStores.h"
#include "plot/PlotPicture.h"
#include "support/ScriptedHostGuard.h"

namespace {

int CopiedLines(const platform::ScriptedHost& host) {
  int n = 0;
  for (const std::string& line : host.Lines()) n += line == "INFO> Graphics copied to clipboard." ? 1 : 0;
  return n;
}

TEST(PictureCommands, MenuItemsCarryTheirTexts) {
  CVantorelDlg dlg;
  EXPECT_EQ(dlg.CommandStateOf(32825).text, "Copy Graphics to &ClipBoard      \tCtrl+C");
  EXPECT_EQ(dlg.CommandStateOf(32861).text, "Copy Graphics to &File ( jpg, bmp,...)   \tCtrl+J");
  EXPECT_EQ(dlg.CommandStateOf(57607).text, "&Print     ");
}

TEST(PictureCommands, MenuButtonAndHotKeyCopyThePicture) {
  CVantorelDlg dlg;
  ScriptedHostGuard host;
  dlg.CommandAction(32825)->trigger();
  auto* button = qobject_cast<QPushButton*>(dlg.Control(1047));
  ASSERT_NE(button, nullptr);
  button->click();
  dlg.OnHotKeyCommand(410);
  ASSERT_EQ(host->ClipboardPictures().size(), 3u);
  EXPECT_EQ(host->ClipboardPictures()[0].width, 1400);
  EXPECT_EQ(host->ClipboardPictures()[0].height, 900);
  EXPECT_EQ(host->SoundsPlayed(), 3);
  EXPECT_EQ(CopiedLines(*host), 3);
}

TEST(PictureCommands, PrintingWithNothingLoadedBeeps) {
  CVantorelDlg dlg;
  ScriptedHostGuard host;
  g_SpectrumLoaded = 0;
  dlg.CommandAction(57607)->trigger();
  ASSERT_FALSE(host->Lines().empty());
  EXPECT_EQ(host->Lines().back(), "INFO> Sorry, nothing to print.");
  EXPECT_EQ(host->Beeps().size(), 1u);
}

}  // namespace
