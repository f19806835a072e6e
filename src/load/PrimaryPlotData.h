// Hands the displayed spectrum (g_PrimaryCounts under g_PrimaryCalibration) to the plot engine.
#pragma once

void HandPrimaryToPlot();
