// The engine's seam table.
#include "engine/seams/SEngineSeams.h"

SEngineSeams g_EngineSeams;
