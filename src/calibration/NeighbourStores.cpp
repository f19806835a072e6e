/*
 * Defines the empty-state globals that calibration shares with stores owned elsewhere.
 */
#include "calibration/NeighbourStores.h"

int g_PrimaryChannelCount = 0;

int g_SecondChannelCount = 0;
int g_SecondLoaded = 0;
EnergyCalibration g_SecondFileCalibration;
int g_SecondPairsSwitchedOff = 0;
int g_SecondTableSwitchedOff = 0;

Lib1CalibLines g_Lib1CalibLines;
