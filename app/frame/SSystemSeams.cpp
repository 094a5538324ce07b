// The seam table.
#include "app/frame/SSystemSeams.h"

SSystemSeams g_SystemSeams;
