/*
 * Defines the single shared table of enemy hooks, empty at start.
 */
#include "game/components/enemies/SEnemySeams.h"

SEnemySeams g_EnemySeams;
