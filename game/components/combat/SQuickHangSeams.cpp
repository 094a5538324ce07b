/*
 * Holds the shared table of grip and quick-hang hooks, constant-initialised to null.
 */
#include "game/components/combat/SQuickHangSeams.h"

SQuickHangSeams g_QuickHangSeams;
