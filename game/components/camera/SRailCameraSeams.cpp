/*
 * Holds the shared rail table, whose single entry begins null.
 */
#include "game/components/camera/SRailCameraSeams.h"

SRailCameraSeams g_RailCameraSeams;
