// The script bindings' seams, empty until their subsystems exist.
#include "script/SScriptApiSeams.h"

SScriptApiSeams g_ScriptApiSeams;
