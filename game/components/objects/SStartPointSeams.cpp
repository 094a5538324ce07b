/*
 * Defines the shared start-point table, null before dynamic initialization begins.
 */
#include "game/components/objects/SStartPointSeams.h"

SStartPointSeams g_StartPointSeams;
