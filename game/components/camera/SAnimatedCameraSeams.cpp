/*
 * Holds the shared table, null before any dynamic initialiser runs.
 */
#include "game/components/camera/SAnimatedCameraSeams.h"

SAnimatedCameraSeams g_AnimatedCameraSeams;
