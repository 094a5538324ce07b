// The script component's seam table.
#include "game/components/script/SScriptComponentSeams.h"

SScriptComponentSeams g_ScriptComponentSeams;
