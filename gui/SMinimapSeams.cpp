/*
 * Gives the minimap hooks their one instance, null before any dynamic initialiser runs.
 */
#include "gui/SMinimapSeams.h"

SMinimapSeams g_MinimapSeams;
