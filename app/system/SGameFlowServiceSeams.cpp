// The seam table.
#include "app/system/SGameFlowServiceSeams.h"

SGameFlowServiceSeams g_GameFlowServiceSeams;
