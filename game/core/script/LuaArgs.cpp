// Reading script arguments and pushing script results by letters.
#include "game/core/script/LuaArgs.h"

#include <cmath>
#include <cstring>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/StringAllocCountPause.h"
#include "base/math/Vector3D.h"
#include "game/core/script/LuaInteger.h"
#include "game/core/script/LuaProps.h"
#include "game/core/script/ScriptVector.h"

using base::global::CRntList;
using base::global::CRntString;

namespace {

// Moves values between C variadic lists and the Lua stack, steered by a string of letters.
// LuaReadArgsV walks the letters together with an argument index and stores through the target
// pointers; PushResults walks them together with the value list and leaves one stack slot per
// letter. A wrong push letter met where raising is not allowed is parked in one global record.
// LuaRaiseDeferredPushError later swaps the function about to be called for a closure that raises
// the parked error, and LuaForgetDeferredPushError drops it.
constexpr const char kInvalidPushLetter[] = "Invalid parameter type in function call: '%c'";

// A wrong push letter that could not be raised where it was met.
struct SDeferredPushError {
    lua_State* pState = nullptr;
    char cLetter = 0;
};
// There is one record for all states, so a later wrong letter replaces an earlier one; pState
// tells whose error it is.
SDeferredPushError g_deferredPushError;

// Appends every value of the table at iArg to the list of the letter.
void ReadList(lua_State* pState, int iArg, char cLetter, void* pTarget) {
    // Anything but a table leaves the list as it was and raises nothing.
    if (lua_type(pState, iArg) != LUA_TTABLE) return;
    base::global::CStringAllocCountPause pause;
    lua_pushnil(pState);
    // lua_next promises no order, and iArg must be an absolute index because the key and value
    // pushed here would shift a negative one.
    while (lua_next(pState, iArg) != 0) {
        switch (cLetter) {
            case 'F': {
                // lua_isnumber also accepts numeric text, so "2.5" gives 2.5; other values add 0,
                // which keeps one list entry per table entry.
                float fValue = lua_isnumber(pState, -1) ? static_cast<float>(lua_tonumber(pState, -1)) : 0.0f;
                static_cast<CRntList<float>*>(pTarget)->PushBack(fValue);
                break;
            }
            case 'I': {
                // Truncates, unlike the letter i, which rounds: 2.7 becomes 2 here but 3 there.
                int32_t iValue = lua_isnumber(pState, -1) ? LuaTruncToInt(lua_tonumber(pState, -1)) : 0;
                static_cast<CRntList<int32_t>*>(pTarget)->PushBack(iValue);
                break;
            }
            case 'B': {
                // Only a real boolean true counts; the number 1 gives false, whereas
                // LuaCheckBoolean takes it as true.
                bool bValue = lua_type(pState, -1) == LUA_TBOOLEAN && lua_toboolean(pState, -1) != 0;
                static_cast<CRntList<bool>*>(pTarget)->PushBack(bValue);
                break;
            }
            default: {
                // The value is the top slot, so an in-place conversion of a number
                // never touches the key that lua_next needs.
                const char* pszText = lua_isstring(pState, -1) ? lua_tostring(pState, -1) : "";
                static_cast<CRntList<CRntString>*>(pTarget)->PushBack(CRntString(pszText));
                break;
            }
        }
        // Drops the value and keeps the key, from which the next lua_next goes on.
        lua_pop(pState, 1);
    }
}

// Must list the same letters as the cases of PushResults, since LuaArePushLetters answers from it.
bool IsPushLetter(char c) { return c == 's' || c == 'i' || c == 'd' || c == 'f' || c == 'b' || c == 'v' || c == 't'; }

// Pushes by the letters; a wrong letter raises when bMayRaise, else it is kept
// and nil is pushed for it and for every letter after it (their values can no
// longer be taken from the list).
int PushResults(lua_State* pState, const char* pszLetters, va_list args, bool bMayRaise) {
    if (pszLetters == nullptr) return 0;  // no letters: nothing to push
    int iCount = 0;
    bool bBroken = false;
    for (const char* p = pszLetters; *p != '\0'; ++p, ++iCount) {
        // Keeps the result count equal to the number of letters: "i?s" without raising pushes the
        // integer, nil and nil, and returns 3.
        if (bBroken) {
            lua_pushnil(pState);
            continue;
        }
        switch (*p) {
            case 's': {
                const char* pszText = va_arg(args, const char*);
                if (pszText != nullptr) lua_pushstring(pState, pszText);
                else lua_pushnil(pState);
                break;
            }
            // Variadic passing promotes small integers and bool to int and float to double, so the
            // types named in va_arg here must stay the promoted ones.
            case 'i': lua_pushnumber(pState, static_cast<lua_Number>(va_arg(args, int))); break;
            case 'd': lua_pushnumber(pState, va_arg(args, double)); break;
            // The trip through float drops the extra digits, so 0.1 reaches the script as about
            // 0.10000000149.
            case 'f': lua_pushnumber(pState, static_cast<double>(static_cast<float>(va_arg(args, double)))); break;
            case 'b': lua_pushboolean(pState, va_arg(args, int) > 0); break;
            case 'v': {
                const float* pValues = va_arg(args, const float*);
                if (pValues == nullptr) {
                    lua_pushnil(pState);
                    break;
                }
                base::math::CVector3D* pVector = LuaNewVector(pState);
                pVector->x = pValues[0];
                pVector->y = pValues[1];
                pVector->z = pValues[2];
                break;
            }
            case 't': {
                CProps* pProps = va_arg(args, CProps*);
                if (pProps != nullptr) LuaPushProps(pState, pProps);
                else lua_pushnil(pState);
                break;
            }
            default:
                if (bMayRaise) {
                    // luaL_error does not return; it jumps to the enclosing protected call.
                    luaL_error(pState, kInvalidPushLetter, *p);
                    return iCount;
                }
                g_deferredPushError.pState = pState;
                g_deferredPushError.cLetter = *p;
                bBroken = true;
                lua_pushnil(pState);
                break;
        }
    }
    return iCount;
}

int RaiseDeferredPushError(lua_State* pState) {
    // Upvalue 1 is the message text that LuaRaiseDeferredPushError bound to this closure.
    lua_pushvalue(pState, lua_upvalueindex(1));
    return lua_error(pState);
}

}  // namespace

int32_t LuaTruncToInt(double dValue) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(dValue)) return 0;
    // The limits are tested before the cast because converting an out-of-range double is
    // undefined; 3e9 gives INT32_MAX, while 2.9 gives 2 and -2.9 gives -2.
    if (dValue >= 2147483647.0) return INT32_MAX;
    if (dValue <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(dValue);
}

bool LuaCheckBoolean(lua_State* pState, int iArg) {
    if (lua_isnoneornil(pState, iArg)) luaL_typerror(pState, iArg, "boolean");
    // Follows Lua's truth rule, so 0 and the empty text are true.
    return lua_toboolean(pState, iArg) != 0;
}

namespace {

// The letter t takes text and number keys; any other key raises the argument
// error, before anything is stored (the conversion holds objects that a Lua
// error would skip).
void CheckTableKeys(lua_State* pState, int iArg) {
    if (lua_type(pState, iArg) != LUA_TTABLE) return;
    lua_pushnil(pState);
    while (lua_next(pState, iArg) != 0) {
        lua_pop(pState, 1);
        // Looks at the key's type without converting it; lua_tostring on a number key would change
        // it in place and confuse lua_next.
        const int iKeyType = lua_type(pState, -1);
        if (iKeyType != LUA_TSTRING && iKeyType != LUA_TNUMBER) {
            lua_pop(pState, 1);
            luaL_typerror(pState, iArg, "string");
        }
    }
}

}  // namespace

// n is the index of the next argument and m that of the letter handled last, which the final count
// check compares with the stack top. Letters "s|i" from index 1 accept one or two arguments: with
// one, the loop returns early at i; with two, m ends at 2 and matches; with three, the result is
// false.
bool LuaReadArgsV(lua_State* pState, const char* pszLetters, int iFirst, bool bExtraAllowed, va_list args) {
    if (pszLetters == nullptr) pszLetters = "";
    int iTop = lua_gettop(pState);
    int n = iFirst;
    int m = 0;
    bool bOptional = false;
    for (const char* p = pszLetters; *p != '\0'; ++p) {
        m = n;
        // Targets of absent optional arguments are not written, so the caller's defaults survive.
        if (bOptional && n > iTop) return true;
        switch (*p) {
            case 's': *va_arg(args, const char**) = luaL_checklstring(pState, n, nullptr); break;
            case 'i': *va_arg(args, int32_t*) = LuaCheckInteger(pState, n); break;
            case 'd': *va_arg(args, double*) = static_cast<double>(luaL_checknumber(pState, n)); break;
            case 'f': *va_arg(args, float*) = static_cast<float>(luaL_checknumber(pState, n)); break;
            case 'b': *va_arg(args, bool*) = LuaCheckBoolean(pState, n); break;
            case 'v': *va_arg(args, base::math::CVector3D**) = LuaCheckVector(pState, n); break;
            case 't':
                // Runs first so that a bad key raises before the conversion begins.
                CheckTableKeys(pState, n);
                LuaTableToProps(pState, va_arg(args, CProps*), n, true);
                break;
            case 'F':
            case 'I':
            case 'B':
            case 'S': ReadList(pState, n, *p, va_arg(args, void*)); break;
            case '_': break;
            // The continue skips ++n, because the bar stands for no argument.
            case '|': bOptional = true; continue;
            default: return false;
        }
        ++n;
    }
    if (!bExtraAllowed && iTop != m) return false;
    return true;
}

// The last named parameter is an int: va_start after a promoted type (bool) is undefined.
bool LuaReadArgsUnchecked(lua_State* pState, const char* pszLetters, int iSkip, int iExtraAllowed, ...) {
    va_list args;
    va_start(args, iExtraAllowed);
    // Lua indices start at 1, so skipping 5 arguments makes index 6 the first one read.
    bool bResult = LuaReadArgsV(pState, pszLetters, iSkip + 1, iExtraAllowed != 0, args);
    va_end(args);
    return bResult;
}

int LuaPushResultsUnchecked(lua_State* pState, const char* pszLetters, ...) {
    va_list args;
    va_start(args, pszLetters);
    int iCount = LuaPushResultsV(pState, pszLetters, args);
    va_end(args);
    return iCount;
}

int LuaPushResultsV(lua_State* pState, const char* pszLetters, va_list args) {
    // Without a running function there is no protected call to catch the error.
    lua_Debug ar;
    bool bInsideCall = lua_getstack(pState, 0, &ar) != 0;
    return PushResults(pState, pszLetters, args, bInsideCall);
}

int LuaPushResultsDeferred(lua_State* pState, const char* pszLetters, va_list args) {
    return PushResults(pState, pszLetters, args, false);
}

bool LuaArePushLetters(const char* pszLetters) {
    if (pszLetters == nullptr) return true;  // no letters: none wrong
    for (const char* p = pszLetters; *p != '\0'; ++p) {
        if (!IsPushLetter(*p)) return false;
    }
    return true;
}

void LuaRaiseDeferredPushError(lua_State* pState, int iArgs) {
    // Leaves the stack alone when nothing is parked or the error belongs to another state.
    if (g_deferredPushError.pState != pState || g_deferredPushError.cLetter == 0) return;
    lua_pushfstring(pState, kInvalidPushLetter, g_deferredPushError.cLetter);
    lua_pushcclosure(pState, RaiseDeferredPushError, 1);
    // With two arguments the stack is function, a, b, closure, so the function sits at -4, which
    // is -(2 + 2). lua_replace pops the closure into that slot and the arguments stay in place
    // above it.
    lua_replace(pState, -(iArgs + 2));
    // Cleared before the call is made, so the error is raised once.
    g_deferredPushError = SDeferredPushError();
}

void LuaForgetDeferredPushError(lua_State* pState) {
    // Without this, a new state created at the same address could raise an error left by the
    // closed one.
    if (g_deferredPushError.pState == pState) g_deferredPushError = SDeferredPushError();
}
