// A reset entry puts its store back to the value the store had when the entry was made, whether
// that value is kept as a copy or restored by value-initialisation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "stores/StoreReset.h"

namespace {

struct Settings {
  int mode = 2;
  double gain = 0.0;
  char name[6] = {};
};

int t_zero = 0;
int t_five = 5;
double t_negativeZero = -0.0;
std::string t_empty;
std::string t_text = "start";
std::string t_texts[3] = {"", "", "x"};
Settings t_settings;
Settings t_changedSettings = {3, 1.5, "abc"};
int t_large[1000] = {};  // over the copy limit: always value-initialised

const stores::ResetTable kTable = {
    stores::ResetEntry(t_zero),     stores::ResetEntry(t_five),     stores::ResetEntry(t_negativeZero),
    stores::ResetEntry(t_empty),    stores::ResetEntry(t_text),     stores::ResetEntry(t_texts),
    stores::ResetEntry(t_settings), stores::ResetEntry(t_changedSettings), stores::ResetEntry(t_large),
};

}  // namespace

TEST(StoreReset, EveryStoreGoesBackToItsStartValue) {
  t_zero = 7;
  t_five = 0;
  t_negativeZero = 1.0;
  t_empty = "changed";
  t_text.clear();
  t_texts[0] = "a";
  t_texts[2].clear();
  t_settings = {9, 9.0, "zz"};
  t_changedSettings = {};
  t_large[999] = 4;

  kTable.Apply();

  EXPECT_EQ(t_zero, 0);
  EXPECT_EQ(t_five, 5);
  EXPECT_EQ(t_negativeZero, 0.0);
  EXPECT_TRUE(std::signbit(t_negativeZero));
  EXPECT_EQ(t_empty, "");
  EXPECT_EQ(t_text, "start");
  EXPECT_EQ(t_texts[0], "");
  EXPECT_EQ(t_texts[2], "x");
  EXPECT_EQ(t_settings.mode, 2);
  EXPECT_EQ(t_settings.gain, 0.0);
  EXPECT_STREQ(t_settings.name, "");
  EXPECT_EQ(t_changedSettings.mode, 3);
  EXPECT_EQ(t_changedSettings.gain, 1.5);
  EXPECT_STREQ(t_changedSettings.name, "abc");
  EXPECT_EQ(t_large[999], 0);
}
