// The script value type "__EntityType": a full userdata holding one pointer to
// a CLuaEntity. Scripts read and write the entity's script-visible properties
// by name, call its script methods and compare handles; a handle never keeps
// its entity alive. Its errors unwind to the protected call running the script
// by longjmp: a caller of a function that may raise owns nothing with a
// destructor in its own frame at that moment (hand it the Lua-owned text).
#pragma once

#include <lua.hpp>

#include "base/global/RntString.h"

class CEntity;
class CLuaEntity;

// Registry name and global of the entity metatable.
inline constexpr const char kEntityTypeName[] = "__EntityType";

// Makes the metatable "__EntityType" (and its global) on g_pScriptState.
void RegisterEntityScriptType();
// The same on a given state.
void RegisterEntityScriptType(lua_State* pState);

// Pushes a new handle holding a new, empty CLuaEntity; answers its slot.
CLuaEntity** PushNewEntityUserdata(lua_State* pState);
// Pushes a new handle of the entity (null: a handle of nothing); 1.
int PushEntityHandle(lua_State* pState, CEntity* pEntity);
// Pushes a handle of the entity of that exact name; 1. A missing entity
// raises "Entity '%s' not found".
int PushEntityByName(lua_State* pState, const base::global::CRntString& sName);
// As PushEntityByName, with the name as a plain text.
int PushEntityByNameText(const char* pszName, lua_State* pState);
// Pushes a handle of an entity of the cutscene player: with bLike false the
// first whose name equals the name (letter case ignored), with bLike true the
// first whose name holds the text (letter case kept); the update list first,
// then the entities waiting to join it. 1; a miss raises "Entity '%s' not found".
int PushCutsceneEntity(lua_State* pState, const base::global::CRntString& sName, bool bLike);
// As PushCutsceneEntity, with the name as a plain text (safe to raise from a
// binding whose frame owns nothing).
int PushCutsceneEntityText(const char* pszName, lua_State* pState, bool bLike);
// The slot of the handle at the index. A value that is not a userdata raises
// the argument error, expected "userdata"; another userdata type, expected
// "__EntityType".
CLuaEntity** CheckEntity(lua_State* pState, int iIndex);
// The entity of the handle at the index (CheckEntity), null when it is gone.
CEntity* CheckEntityTarget(lua_State* pState, int iIndex);
