#include "plot/PlotStore.h"


