// Every owner's stores, and one reset of them all.
#pragma once

#include "stores/AppStores.h"
#include "stores/BinaryStores.h"
#include "stores/CalibrationStores.h"
#include "stores/ChartStores.h"
#include "stores/DetectorLayoutStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/ModuleStores.h"
#include "stores/NeutronStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "stores/ReadResultStores.h"
#include "stores/SecondStores.h"
#include "stores/TextStores.h"
#include "stores/WriterStores.h"

// Puts every store of every owner back to its start value, by walking each owner's reset table.
void ResetAllStores();
