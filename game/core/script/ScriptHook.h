// The script state's count hook, which stops running scripts once the program
// is being ended, and the debug library's hook functions over it: a script's
// own hook runs from inside it, so no script can switch the check off.
#pragma once

#include <lua.hpp>

// Installs the count hook on the state and replaces the debug library's
// `sethook` and `gethook` (the debug library must be open).
void InstallScriptHook(lua_State* pState);
