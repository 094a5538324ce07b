// The entity lifecycle's seam table.
#include "game/core/entity/SEntityLifecycleSeams.h"

SEntityLifecycleSeams g_EntityLifecycleSeams;
