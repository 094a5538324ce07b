// The routines through which every part of the program calls a global script
// function by its dotted name ("Table.Function", split at the first "."). Each
// call is protected and asks for one result; a missing table or function is no
// error, a script error shows only as a false result, and the script stack is
// always left as it was. Argument letters: b (int, true above 0), i, f, d,
// s (null gives nil), t (CProps*), v (CVector3D*).
#pragma once

class CProps;

// Calls the function; true when it was found and ran without a script error.
bool CallLuaFunction(const char* pszName, const char* pszFormat, ...);
// Calls the function named after removing every space from the name.
void CallLuaFunctionByName(const char* pszName, const char* pszFormat, ...);
// As CallLuaFunctionByName, merging a table result into pResult; true when it ran
// and every result entry could be stored (also for a non-table result).
bool CallLuaFunctionWithResults(const char* pszName, CProps* pResult, const char* pszFormat, ...);
// As CallLuaFunctionWithResults without an answer.
void CallLuaFunctionIntoProps(const char* pszName, CProps* pResult, const char* pszFormat, ...);
