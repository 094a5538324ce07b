// Script arguments to message streams and method-call records.
#include "game/core/script/LuaArgsPack.h"

#include <cstring>

#include "base/file/RntFile.h"
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/script/LuaInteger.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/script/ScriptVector.h"

namespace {

// Metatable of the display-object script values.
constexpr const char kDisplayObjectTypeName[] = "__DisplayObjectType";
// First argument of the message parameters (after the five of SendMsgToEntity).
constexpr int kFirstStreamArg = 6;
// Arguments after the object that make the record refused.
constexpr int kTooManyCallArgs = 16;

}  // namespace

// Walks letters and arguments in step, writing each field as soon as its argument passes the
// check. A false result or a raised error therefore leaves the earlier fields in the stream.
bool LuaArgsToStream(lua_State* pState, const char* pszLetters, base::file::CRntFile& stream) {
    if (pszLetters == nullptr) return true;  // no letters: nothing to write
    int n = kFirstStreamArg;
    bool bOptional = false;
    for (const char* p = pszLetters; *p != '\0'; ++p) {
        if (*p == '|') {
            bOptional = true;
            continue;
        }
        // Tests for a missing argument only; an explicit nil goes on to its letter's check, and
        // under s, for example, raises an error.
        if (bOptional && lua_isnone(pState, n)) return true;
        switch (*p) {
            case 's': stream.WriteFormat("s", luaL_checklstring(pState, n, nullptr)); break;
            case 'i': stream.WriteFormat("i", LuaCheckInteger(pState, n)); break;
            // The argument is checked and its index consumed, yet no field is written, so a reader
            // of the stream must not expect one.
            case 'd': luaL_checknumber(pState, n); break;
            case 'f':
                stream.WriteFormat("f", static_cast<double>(static_cast<float>(luaL_checknumber(pState, n))));
                break;
            case 'b': stream.WriteFormat("b", LuaCheckBoolean(pState, n) ? 1 : 0); break;
            // Passes the address of x, the start of the vector's three floats.
            case 'v': stream.WriteFormat("v", &LuaCheckVector(pState, n)->x); break;
            case '_': break;
            default: return false;
        }
        ++n;
    }
    return true;
}

// Picks the letters from the Lua type of each argument, then appends the values to the stream and
// the letters to the text, so both stay in the same order. Arguments (true, nil, 3) after the
// object give the letters "bf": the nil leaves no placeholder.
SScriptCallArgs* LuaArgsToCallArgs(lua_State* pState) {
    int iTop = lua_gettop(pState);
    // The object itself is not counted, so 15 arguments after it pass and 16 do not.
    if (iTop - 1 >= kTooManyCallArgs) return nullptr;
    SScriptCallArgs* pArgs = base::mem::New<SScriptCallArgs>(base::mem::E_ALLOC_LUA);
    if (pArgs == nullptr) return nullptr;  // no memory
    int iLetters = 0;
    for (int n = 2; n <= iTop; ++n) {
        const char* pszLetters = nullptr;
        // The actual type decides, not what it could convert to; the text "12" is packed as s, not
        // f.
        switch (lua_type(pState, n)) {
            case LUA_TBOOLEAN: pszLetters = "b"; break;
            case LUA_TNUMBER: pszLetters = "f"; break;
            case LUA_TSTRING: pszLetters = "s"; break;
            // Userdata is told apart by its metatable; a block of neither type keeps the null
            // letters and is skipped.
            case LUA_TUSERDATA:
                if (LuaTestUserdata(pState, n, kVectorTypeName) != nullptr) pszLetters = "fff";
                else if (LuaTestUserdata(pState, n, kDisplayObjectTypeName) != nullptr) pszLetters = "o";
                break;
            default: break;
        }
        if (pszLetters == nullptr) continue;
        int iLength = static_cast<int>(std::strlen(pszLetters));
        // Checked before anything is written, so a vector goes in with all three letters or not at
        // all.
        if (iLetters + iLength > SScriptCallArgs::kMaxLetters) break;
        switch (pszLetters[0]) {
            case 'b': pArgs->m_values.WriteFormat("b", lua_toboolean(pState, n) ? 1 : 0); break;
            case 's': pArgs->m_values.WriteFormat("s", lua_tostring(pState, n)); break;
            case 'o': pArgs->m_values.WriteFormat("o", lua_touserdata(pState, n)); break;
            default:
                // Both numbers and vectors start with f, so the length separates them.
                if (iLength == 3) {
                    const base::math::CVector3D* pVector =
                        static_cast<const base::math::CVector3D*>(lua_touserdata(pState, n));
                    pArgs->m_values.WriteFormat("fff", static_cast<double>(pVector->x), static_cast<double>(pVector->y),
                                                static_cast<double>(pVector->z));
                } else {
                    pArgs->m_values.WriteFormat("f", static_cast<double>(static_cast<float>(lua_tonumber(pState, n))));
                }
                break;
        }
        // Copies the letters without a terminator; iLetters marks where the next ones go.
        std::memcpy(pArgs->m_szLetters + iLetters, pszLetters, static_cast<size_t>(iLength));
        iLetters += iLength;
    }
    return pArgs;
}
