/*
 * Defines the one chain table, null-filled before any constructor runs.
 */
#include "game/components/objects/SChainSeams.h"

SChainSeams g_ChainSeams;
