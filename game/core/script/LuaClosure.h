// CLuaClosure: a function handle that keeps a script function value alive
// through a reference in the script registry, whatever becomes of the
// variables that held it.
#pragma once

#include <lua.hpp>

#include "game/core/script/ILuaFunction.h"

class CLuaClosure : public ILuaFunction {
public:
    // Takes over a registry reference of a function value.
    CLuaClosure(lua_State* pState, int iReference) : m_pState(pState), m_iReference(iReference) {}
    // Gives the registry reference back.
    ~CLuaClosure() override;

    // Pushes the referenced value when it is a function.
    bool IsValid() override;
    // Pushes the function and the values, calls it protected and merges its result.
    bool Call(CProps* pResult, const char* pszLetters, ...) override;
    // "__[ANONYMOUS CLOSURE]__".
    const char* GetName() override { return "__[ANONYMOUS CLOSURE]__"; }

    // The registry reference.
    int GetReference() const { return m_iReference; }

private:
    lua_State* m_pState;
    int m_iReference;
};
