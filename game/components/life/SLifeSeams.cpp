/*
 * Defines the one shared table, whose entries all start null.
 */
#include "game/components/life/SLifeSeams.h"

SLifeSeams g_LifeSeams;
