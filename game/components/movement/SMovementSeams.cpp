// The movement seams, all empty until their components exist.
#include "game/components/movement/SMovementSeams.h"

SMovementSeams g_MovementSeams;
