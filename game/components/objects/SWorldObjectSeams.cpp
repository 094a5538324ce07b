/*
 * Storage for the mover hooks; launch records travel as arguments.
 */
#include "game/components/objects/SWorldObjectSeams.h"

SWorldObjectSeams g_WorldObjectSeams;
