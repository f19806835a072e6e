// A main-window template as the system could lay it out (client 900 x 640, the calibration group
// at its design size), shared by the layout tests of the rules and of the window logic.
#pragma once

#include "app/MainLayout.h"

inline MainTemplate SampleMainTemplate() {
  MainTemplate t;
  t.clientWidth = 900;
  t.clientHeight = 640;
  t.xScrollBar = {240, 32, 870, 45};
  t.yScrollBar = {870, 47, 882, 370};
  t.secondBar = {888, 47, 900, 370};
  t.tabs = {225, 470, 885, 626};
  t.zeroGroup = {225, 406, 405, 455};
  t.gainGroup = {420, 406, 870, 455};
  t.zeroSlider = {226, 419, 400, 442};
  t.gainSlider = {421, 419, 866, 442};
  t.secondGroup = {6, 487, 196, 626};
  t.calibrationGroup = {6, 130, 197, 325};
  t.labelsButton = {255, 325, 360, 348};
  t.stripSpin = {870, 383, 882, 406};
  return t;
}
