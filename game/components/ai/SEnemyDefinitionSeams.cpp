/*
 * Defines the shared enemy definition callback table; a null entry means unassigned.
 */
#include "game/components/ai/SEnemyDefinitionSeams.h"

SEnemyDefinitionSeams g_EnemyDefinitionSeams;
