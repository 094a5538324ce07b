// The game flow's seams to components not built yet.
#include "game/flow/SGameFlowSeams.h"

SGameFlowSeams g_GameFlowSeams;
