/*
 * Holds the shared table of attack hooks, constant-initialised before dynamic initialisers run.
 */
#include "game/components/combat/SAttackSeams.h"

SAttackSeams g_AttackSeams;
