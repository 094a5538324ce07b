// Scheduling a script call from script arguments.
#include "game/core/script/LuaScheduledCall.h"

#include <cstdio>

#include "base/global/RntString.h"
#include "base/global/StringAllocCountPause.h"
#include "base/mem/Memory.h"
#include "game/core/script/ILuaFunction.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/script/LuaFunctionCall.h"
#include "game/core/script/LuaInteger.h"
#include "game/core/script/ScheduledFunctionManager.h"
#include "game/core/types/Props.h"

namespace {

// Turns the arguments of a script call into a function handle and a block of named values, and
// hands both to the scheduler. LuaAddScheduledCall lets CheckValues raise any argument error
// first, since an error raised later would skip the code that frees the handle and the block.
// FillValues then reads the same arguments again, from number 4 on. Both helpers must accept the
// same letters and step through the arguments alike, or the second pass would read a value the
// first never checked.
constexpr int kFirstValueArg = 4;

// Checks the value of each known letter (raising the argument errors).
void CheckValues(lua_State* pState, const char* pszLetters) {
    int n = kFirstValueArg;
    for (const char* p = pszLetters; *p != '\0'; ++p) {
        switch (*p) {
            case 'i': LuaCheckInteger(pState, n); break;
            case 'f': luaL_checknumber(pState, n); break;
            // A number passes this check too and is turned into text in place on the stack, so the
            // second read in FillValues finds a string.
            case 's': luaL_checkstring(pState, n); break;
            case 'b': LuaCheckBoolean(pState, n); break;
            // The continue belongs to the loop, so an unknown letter skips the ++n below and uses
            // up no argument.
            default: continue;
        }
        ++n;
    }
}

// Appends one value per known letter, named after the letter's position.
void FillValues(lua_State* pState, const char* pszLetters, CProps& params) {
    int n = kFirstValueArg;
    // Counts every letter, while n counts only known ones. With "ixf", Param1 comes from argument
    // 4, x takes the name Param2 but stores nothing, and Param3 comes from argument 5.
    int iPosition = 0;
    for (const char* p = pszLetters; *p != '\0'; ++p) {
        char szName[32];
        std::snprintf(szName, sizeof(szName), "Param%d", ++iPosition);
        base::global::CRntString sName(szName);
        switch (*p) {
            case 'i': params.AddInt(sName, LuaCheckInteger(pState, n)); break;
            case 'f': params.AddFloat(sName, static_cast<float>(luaL_checknumber(pState, n))); break;
            case 's': params.AddString(sName, luaL_checkstring(pState, n)); break;
            case 'b': params.AddBool(sName, LuaCheckBoolean(pState, n)); break;
            default: continue;
        }
        ++n;
    }
}

}  // namespace

int LuaAddScheduledCall(lua_State* pState, bool bPersistent, bool bRunsWhilePaused) {
    float fDelay = static_cast<float>(luaL_checknumber(pState, 1));
    int iFunctionType = lua_type(pState, 2);
    if (iFunctionType != LUA_TFUNCTION && iFunctionType != LUA_TSTRING && iFunctionType != LUA_TNUMBER) return -1;
    const char* pszLetters = luaL_checkstring(pState, 3);
    CheckValues(pState, pszLetters);

    // Nothing below raises: the handle and the block cannot be left behind.
    ILuaFunction* pFunction = LuaGetFunctionHandle(pState, 2);
    if (pFunction == nullptr) return -1;  // no memory
    CProps* pParams = base::mem::New<CProps>(base::mem::E_ALLOC_LUA, static_cast<uint32_t>(base::mem::E_ALLOC_RNTHASH),
                                             static_cast<uint32_t>(base::mem::E_ALLOC_APP));
    if (pParams == nullptr) {
        // No scheduled call owns the handle yet, so it must be freed here.
        base::mem::Delete(pFunction);
        return -1;
    }
    base::global::CStringAllocCountPause pause;
    FillValues(pState, pszLetters, *pParams);
    // Handle and block now belong to the scheduler, which also frees them when it fails; its
    // unsigned answer 0xFFFFFFFF becomes -1 again here.
    return static_cast<int>(AddScheduledFunction(bPersistent, bRunsWhilePaused, fDelay, pFunction,
                                                 base::global::CRntString(pszLetters), pParams));
}
