// ILuaFunction: a handle on a script function kept by program code to call it
// later: either the function value itself (CLuaClosure) or a dotted global
// name resolved at each call (CLuaNamedFunction). Handles are not copied; the
// maker owns one and deletes it before the script state is closed.
#pragma once

class CProps;

class ILuaFunction {
public:
    ILuaFunction() = default;
    ILuaFunction(const ILuaFunction&) = delete;
    ILuaFunction& operator=(const ILuaFunction&) = delete;
    // Releases what the handle holds of the script state.
    virtual ~ILuaFunction() = default;

    // Pushes the function and answers true; false with the stack unchanged when there is none.
    virtual bool IsValid() = 0;
    // Calls the function with the values pushed by the letters and merges a table
    // result into pResult (may be null); false when there is no function, the call
    // failed or a result value could not be stored.
    virtual bool Call(CProps* pResult, const char* pszLetters, ...) = 0;
    // A name for messages.
    virtual const char* GetName() = 0;
};
