/*
 * Holds the program's single instance of the script event table.
 */
#include "game/components/script/SScriptEventSeams.h"

SScriptEventSeams g_ScriptEventSeams;
