/*
 * Defines the single shared table, whose entries all start null.
 */
#include "script/SScriptApiSeams.h"

SScriptApiSeams g_ScriptApiSeams;
