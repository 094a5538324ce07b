/*
 * Storage for the thrower-trap hooks, null from static initialization on.
 */
#include "game/components/objects/SEntitySoundSeams.h"

SEntitySoundSeams g_EntitySoundSeams;
