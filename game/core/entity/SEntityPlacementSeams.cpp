// The entity placement's seam table.
#include "game/core/entity/SEntityPlacementSeams.h"

SEntityPlacementSeams g_EntityPlacementSeams;
