/*
 * Defines the one shared table of function pointers, each null until assigned.
 */
#include "game/world/scenario/SScenarioCollisionSeams.h"

SScenarioCollisionSeams g_ScenarioCollisionSeams;
