/*
 * Defines the one shared table with the user-reset hook, initially null.
 */
#include "game/flow/SUserServicesSeams.h"

SUserServicesSeams g_UserServicesSeams;
