/*
 * Creates the only grab table; callers test entries before calling.
 */
#include "game/components/objects/SGrabSeams.h"

SGrabSeams g_GrabSeams;
