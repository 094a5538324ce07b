// The object argument of the GUI bindings: a path text under the GUI root
// ("[Root]" for the root itself) or a display-object handle.
#pragma once

#include <lua.hpp>

namespace GUI {
class CDisplayObject;
}

// The display object the argument at the index names; null for a missing
// value, a path that leads nowhere (or any text before the GUI has a root), a
// dead handle and a value of any other type (a number is not taken as a path).
// A userdata of another type raises the argument error, expected
// "__DisplayObjectType".
GUI::CDisplayObject* GetDisplayObjectArg(lua_State* pState, int iIndex);
