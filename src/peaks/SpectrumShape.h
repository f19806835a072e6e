// Two small measures of the displayed spectrum that the automatic peak finder, the found-peak list
// and the plot share: where the searchable part of a spectrum starts, and the continuum under a
// search peak.
#pragma once

// The channel where the peak search starts: past the rising threshold edge and the noise at the
// low end, judged from the first 5 % of the spectrum (7 % below 1000 channels).  `counts` holds
// `channelCount` values, channel c at c; reads outside them count as 0.  `detectorClass` is the
// finder's class (0 counts as 1).  Reads the calibration and the plot's copy of the counts for
// the 40 keV floor; changes nothing.
int ScanSpectrumShape(int channelCount, const double* counts, int detectorClass);

// The continuum of search region `region` (an index of g_SearchRegions) at `channel`: its cubic
// in the distance from the region's reference channel, never below 0.  0 for an index outside
// the regions held.
double EvaluateContinuumSegment(double channel, int region);
