// The script functions that the blackboard libraries share, each applied to
// the blackboard given (null: nothing done, and the answer of a read failure).
// Each reads its script arguments and answers the number of results pushed.
#pragma once

#include <lua.hpp>

class CBlackboard;

// ExistsProps (section): true when the section exists; creates nothing.
int BlackboardExistsProps(lua_State* pState, CBlackboard* pBlackboard);
// ExistsProp (section, name): true when the section (created when missing) holds the name.
int BlackboardExistsProp(lua_State* pState, CBlackboard* pBlackboard);
// GetProp (section, name): the b, i, f or s value; no result otherwise.
int BlackboardGetProp(lua_State* pState, CBlackboard* pBlackboard);
// SetProp (section, name, letter, value): writes through the blackboard's setters;
// a value never changes its letter.
int BlackboardSetProp(lua_State* pState, CBlackboard* pBlackboard);
// Reset (): removes every section.
int BlackboardReset(lua_State* pState, CBlackboard* pBlackboard);
// ResetWithExceptionList (names): removes every section not listed.
int BlackboardResetWithExceptionList(lua_State* pState, CBlackboard* pBlackboard);
// Log (): dumps the blackboard to the quiet debug log.
int BlackboardLog(lua_State* pState, CBlackboard* pBlackboard);
// Load (): true when the blackboard loaded from its files; no result otherwise.
int BlackboardLoad(lua_State* pState, CBlackboard* pBlackboard);
// AddPackage (name, section names): a package declaring those sections.
int BlackboardAddPackage(lua_State* pState, CBlackboard* pBlackboard);
// SetDefaultPackage (name): the package (made when missing) takes undeclared sections.
int BlackboardSetDefaultPackage(lua_State* pState, CBlackboard* pBlackboard);
