// Conversions between script tables and property blocks (CProps).
//
// Table to block: every string key names a value. A number (or numeric text)
// is a float when the name starts with "f" or its text holds a ".", else an
// integer rounded as script integers are; other texts become s values and
// booleans b values. A name the block already holds keeps its letter: a
// number over an i or f value is written in that form, and a value the
// present letter cannot take is refused (nothing spills into the next value).
#pragma once

#include <lua.hpp>

class CProps;

// Merges the table at iIndex into the block; true when the value at iIndex is
// no table. False when some value could not be stored (the others are).
// Entries whose key is no string are skipped; with bNumberKeys a number key
// names its value by its text (the argument reader's letter t).
bool LuaTableToProps(lua_State* pState, CProps* pProps, int iIndex, bool bNumberKeys = false);
// Pushes a new table holding each b, i, f, s and v value of the block under its
// name, in the order the names were added (custom data is left out).
void LuaPushProps(lua_State* pState, CProps* pProps);
