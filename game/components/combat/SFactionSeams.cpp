/*
 * Holds the shared table of faction hooks, constant-initialised before dynamic initialisers run.
 */
#include "game/components/combat/SFactionSeams.h"

SFactionSeams g_FactionSeams;
