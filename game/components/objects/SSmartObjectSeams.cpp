/*
 * Home of the smart-object table that its users share.
 */
#include "game/components/objects/SSmartObjectSeams.h"

SSmartObjectSeams g_SmartObjectSeams;
