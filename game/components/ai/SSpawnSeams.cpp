/*
 * Defines the shared spawn callback table; its entries are null until assigned.
 */
#include "game/components/ai/SSpawnSeams.h"

SSpawnSeams g_SpawnSeams;
