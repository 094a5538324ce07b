/*
 * Defines the one program-wide callback table, whose entry is null until assigned.
 */
#include "game/components/ai/SAiSeams.h"

SAiSeams g_AiSeams;
