// The chart's "Detector Graphics" windows of QMT and LMX files, the Qelt totals and the KV-15
// channel window, each shown over the open chart window (ChartsUpcalls::chartWindow): fills and
// empties those window slots of charts/ChartsUpcalls.h.  The main window fills them for its life.
#pragma once

void FillChartDetectorWindowSlots();
void EmptyChartDetectorWindowSlots();
