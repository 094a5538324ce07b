/*
 * Defines the one shared table of achievement hooks, null until assigned.
 */
#include "game/flow/SAchievementSeams.h"

SAchievementSeams g_AchievementSeams;
