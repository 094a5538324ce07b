/*
 * Defines the single shared table of pose hooks, each null until something assigns it.
 */
#include "game/components/movement/model/SPoseSeams.h"

SPoseSeams g_PoseSeams;
