// The seam table of the game state that conditions read.
#include "game/core/expression/SGameQuerySeams.h"

SGameQuerySeams g_GameQuerySeams;
