// Setting a member variable of a typed object from a script value.
#pragma once

#include <lua.hpp>

class CTypedObject;

// Sets the variable of the short name on the object from the script value at
// iIndex, read by the name's first letter (b boolean, f number, i integer,
// s text, v vector) whatever the variable was registered with; false for an
// empty name, another first letter, no object, or a refused setter. A value of
// the wrong type raises the script library's argument error.
bool SetVariableFromScript(lua_State* pState, int iIndex, const char* pszShortName, CTypedObject* pObject);
