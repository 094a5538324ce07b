// The seam table.
#include "app/system/SSystemSeams.h"

SSystemSeams g_SystemSeams;
