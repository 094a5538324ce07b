/*
 * Defines the elevator query's table, constant-initialized to a null entry.
 */
#include "game/components/objects/SPlatformSeams.h"

SPlatformSeams g_PlatformSeams;
