/*
 * Provides storage for the subtitle hooks, which callers must test for null.
 */
#include "gui/SSubtitleSeams.h"

SSubtitleSeams g_SubtitleSeams;
