/*
 * Holds the shared combat table, whose entries all begin null.
 */
#include "game/components/camera/SCombatCameraSeams.h"

SCombatCameraSeams g_CombatCameraSeams;
