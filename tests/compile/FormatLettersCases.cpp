// Compiled, never linked: the case CASE must fail to compile with the error that
// its CTest entry expects; CASE 0 holds every accepted form and must compile.
#include <cstdint>

#include "base/file/RntFile.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/script/ScriptCall.h"

using base::file::CRntFile;
using base::math::CVector3D;

enum class EMode : int32_t { A, B };

void Cases(CRntFile& file, lua_State* pState, CProps* pProps) {
    char acText[CRntFile::kTextFieldSize] = {};
    char acShort[16] = {};
    int32_t iValue = 0;
    uint8_t uByte = 0;
    float fValue = 0.0f, afVector[3] = {};
    double dValue = 0.0;
    bool bValue = false;
    const char* pszText = nullptr;
    void* pObject = nullptr;
    CVector3D* pVector = nullptr;
    (void)acText, (void)acShort, (void)iValue, (void)uByte, (void)fValue, (void)dValue, (void)bValue, (void)pszText;
    (void)pObject, (void)pVector, (void)pProps, (void)pState;
#if CASE == 0
    file.WriteFormat("sifbcvo", "name", EMode::B, 0.5f, true, 'x', afVector, &iValue);
    file.WriteFormat("sibf", acText, 7u, 200, 1.0);
    file.ReadFormat("sibfvo", acText, &iValue, &uByte, &fValue, afVector, &pObject);
    LuaReadArgs(pState, "s|idfbvt_", &pszText, &iValue, &dValue, &fValue, &bValue, &pVector, pProps);
    LuaReadArgsEx(pState, "i", 1, true, &iValue);
    LuaPushResults(pState, "sidfbvt", nullptr, 1, 2.0, 3.0f, true, pVector, pProps);
    CallLuaFunction("Table.Function", "vvs", afVector, pVector, acText);
    CallLuaFunctionWithResults("Table.Function", pProps, "");
#elif CASE == 1
    file.WriteFormat("i", 1.5f);  // a float for an integer
#elif CASE == 2
    file.ReadFormat("s", acShort);  // a text target smaller than a text field
#elif CASE == 3
    file.WriteFormat("si", "name");  // a letter without its value
#elif CASE == 4
    file.WriteFormat("s", "name", 1);  // a value without its letter
#elif CASE == 5
    file.WriteFormat("x", 1);  // no such letter
#elif CASE == 6
    file.ReadFormat("b", &iValue);  // a 4-byte target for a 1-byte field
#elif CASE == 7
    LuaReadArgs(pState, "i", &fValue);  // a float target for an integer
#elif CASE == 8
    LuaPushResults(pState, "t", 1);  // a number for a table
#elif CASE == 9
    CallLuaFunction("Table.Function", "v", &iValue);  // an integer pointer for a vector
#elif CASE == 10
    const char* pszLetters = "i";
    file.WriteFormat(pszLetters, 1);  // letters made at run time need the unchecked call
#endif
}
