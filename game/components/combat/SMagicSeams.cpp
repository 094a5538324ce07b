/*
 * Holds the shared table of magic hooks, constant-initialised before dynamic initialisers run.
 */
#include "game/components/combat/SMagicSeams.h"

SMagicSeams g_MagicSeams;
