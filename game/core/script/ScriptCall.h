// The routines through which every part of the program calls a global script
// function by its dotted name ("Table.Function", split at the first "."). Each
// call is protected and asks for one result; a missing table or function is no
// error, a script error gives a false result and its message goes to the
// script error hook (ReportScriptError), and the script stack is always left
// as it was. Argument letters: b (int, true above 0), i, f, d,
// s (null gives nil), t (CProps*), v (CVector3D*). Constant letters are checked
// against the values' types at compile time (game/core/script/LuaLetters.h).
#pragma once

#include <utility>

#include "game/core/script/LuaLetters.h"

class CProps;

// Calls the function; true when it was found and ran without a script error.
template <class... Args>
bool CallLuaFunction(const char* pszName, TLuaPushLetters<Args...> letters, Args&&... values);
// Calls the function named after removing every space from the name.
template <class... Args>
void CallLuaFunctionByName(const char* pszName, TLuaPushLetters<Args...> letters, Args&&... values);
// As CallLuaFunctionByName, merging a table result into pResult; true when it ran
// and every result entry could be stored (also for a non-table result).
template <class... Args>
bool CallLuaFunctionWithResults(const char* pszName, CProps* pResult, TLuaPushLetters<Args...> letters,
                                Args&&... values);
// As CallLuaFunctionWithResults without an answer.
template <class... Args>
void CallLuaFunctionIntoProps(const char* pszName, CProps* pResult, TLuaPushLetters<Args...> letters, Args&&... values);

// The unchecked calls behind them, for letters made at run time.
bool CallLuaFunctionUnchecked(const char* pszName, const char* pszFormat, ...);
void CallLuaFunctionByNameUnchecked(const char* pszName, const char* pszFormat, ...);
bool CallLuaFunctionWithResultsUnchecked(const char* pszName, CProps* pResult, const char* pszFormat, ...);
void CallLuaFunctionIntoPropsUnchecked(const char* pszName, CProps* pResult, const char* pszFormat, ...);

template <class... Args>
bool CallLuaFunction(const char* pszName, TLuaPushLetters<Args...> letters, Args&&... values) {
    return CallLuaFunctionUnchecked(pszName, letters.Get(), LuaPass(std::forward<Args>(values))...);
}

template <class... Args>
void CallLuaFunctionByName(const char* pszName, TLuaPushLetters<Args...> letters, Args&&... values) {
    CallLuaFunctionByNameUnchecked(pszName, letters.Get(), LuaPass(std::forward<Args>(values))...);
}

template <class... Args>
bool CallLuaFunctionWithResults(const char* pszName, CProps* pResult, TLuaPushLetters<Args...> letters,
                                Args&&... values) {
    return CallLuaFunctionWithResultsUnchecked(pszName, pResult, letters.Get(), LuaPass(std::forward<Args>(values))...);
}

template <class... Args>
void CallLuaFunctionIntoProps(const char* pszName, CProps* pResult, TLuaPushLetters<Args...> letters,
                              Args&&... values) {
    CallLuaFunctionIntoPropsUnchecked(pszName, pResult, letters.Get(), LuaPass(std::forward<Args>(values))...);
}
