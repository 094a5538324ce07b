/*
 * Defines the one shared seam table, whose entry starts empty.
 */
#include "game/components/movement/motion/SEntityCollisionSeams.h"

SEntityCollisionSeams g_EntityCollisionSeams;
