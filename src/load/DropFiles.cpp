#include "load/DropFiles.h"

int g_DropRetryArmed = 0;
