// CLuaNamedFunction: a function handle that names a global function by a
// dotted name (table name, ".", function name) and resolves it at each call,
// failing quietly while the name denotes no function.
#pragma once

#include <lua.hpp>

#include "base/global/RntString.h"
#include "game/core/script/ILuaFunction.h"

class CLuaNamedFunction : public ILuaFunction {
public:
    // Keeps a copy of the dotted name.
    CLuaNamedFunction(const base::global::CRntString& sName, lua_State* pState) : m_pState(pState), m_sName(sName) {}

    // Pushes the function the name denotes now.
    bool IsValid() override;
    // Resolves the name, pushes the values, calls it protected and merges its result.
    bool Call(CProps* pResult, const char* pszLetters, ...) override;
    // The dotted name.
    const char* GetName() override { return m_sName.CStr(); }

private:
    lua_State* m_pState;
    base::global::CRntString m_sName;
};
