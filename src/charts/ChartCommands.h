// The commands of the chart window's menu that are not about its drawing, and the waterfall
// toggle that the chart's menu and the main window's Ctrl+W share.
//
// The save, export, background, sigma, energy-window and waterfall work arrive with their own
// capabilities (count-rate and GPS files, the background and sigma commands, energy
// discrimination, the waterfall image).  Until then each command's least body reports its call
// (app/StandInCalls.h) and changes nothing, so the menu items the chart enables lead somewhere
// visible and tests see which command was reached.
#pragma once

// Shows the waterfall image in place of the curves, or the curves again (charts/WaterfallBuild.h).
void BuildWaterfall();
// Menu 32886 "Display Waterfall Plot (On/Off)": BuildWaterfall with g_WaterfallToggleRequest 1
// around the call (the main window's hot keys are not registered again meanwhile).
void OnToggleWaterfall();
// Runs command `id` of the chart's menu (those the window handles itself, Exit and Copy Graphics,
// excepted); false for an id this menu does not have.
bool OnChartMenuCommand(int id);
