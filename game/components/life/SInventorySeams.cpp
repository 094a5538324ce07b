/*
 * Defines the one shared table, whose entries all start null.
 */
#include "game/components/life/SInventorySeams.h"

SInventorySeams g_InventorySeams;
