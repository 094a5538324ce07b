/*
 * Provides the single owner-name table shared through the header's extern.
 */
#include "game/components/objects/SEntityOwnerSeams.h"

SEntityOwnerSeams g_EntityOwnerSeams;
