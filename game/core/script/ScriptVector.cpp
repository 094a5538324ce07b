// The script vector type.
#include "game/core/script/ScriptVector.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/math/Vector3D.h"
#include "game/core/script/LuaInteger.h"

using base::math::CVector3D;

// Gives scripts a vector value with operators, component access and methods.
// RegisterVectorScriptType must run before the first vector is pushed, because LuaNewVector marks
// each block with the metatable made there and LuaCheckVector accepts a block by that metatable
// alone. Operators and methods answer with a new value; only VectorNewIndex changes an existing
// vector. A wrong argument leaves through a script error, so code after a check can rely on the
// pointer.
static_assert(sizeof(CVector3D) == 12, "a script vector is 12 bytes: x, y, z");

namespace {

constexpr const char kInvalidElement[] = "Invalid access to base::math::CVector3D element";

CVector3D* PushVector(lua_State* pState, float fX, float fY, float fZ) {
    CVector3D* pResult = LuaNewVector(pState);
    pResult->x = fX;
    pResult->y = fY;
    pResult->z = fZ;
    return pResult;
}

int VectorGc(lua_State*) { return 0; }

int VectorToString(lua_State* pState) {
    const CVector3D* pV = LuaCheckVector(pState, 1);
    char szText[128];
    // The text is cut at 127 characters if need be: three components near the negative float limit
    // take 43 characters each, 135 with the punctuation.
    std::snprintf(szText, sizeof(szText), "(%.2f, %.2f, %.2f)", static_cast<double>(pV->x), static_cast<double>(pV->y),
                  static_cast<double>(pV->z));
    lua_pushstring(pState, szText);
    return 1;
}

int VectorAdd(lua_State* pState) {
    const CVector3D* pA = LuaCheckVector(pState, 1);
    const CVector3D* pB = LuaCheckVector(pState, 2);
    PushVector(pState, pA->x + pB->x, pA->y + pB->y, pA->z + pB->z);
    return 1;
}

int VectorSub(lua_State* pState) {
    const CVector3D* pA = LuaCheckVector(pState, 1);
    const CVector3D* pB = LuaCheckVector(pState, 2);
    PushVector(pState, pA->x - pB->x, pA->y - pB->y, pA->z - pB->z);
    return 1;
}

// A vector on the right multiplies component by component, a number scales all three: (1, 2, 3) *
// (2, 2, 0) gives (2, 4, 0) and (1, 2, 3) * 2 gives (2, 4, 6). The left side must be a vector, so
// 2 * v raises an argument error.
int VectorMul(lua_State* pState) {
    const CVector3D* pA = LuaCheckVector(pState, 1);
    CVector3D* pResult = LuaNewVector(pState);
    const CVector3D* pB = static_cast<const CVector3D*>(LuaTestUserdata(pState, 2, kVectorTypeName));
    if (pB != nullptr) {
        pResult->x = pA->x * pB->x;
        pResult->y = pA->y * pB->y;
        pResult->z = pA->z * pB->z;
    } else {
        float fScale = static_cast<float>(luaL_checknumber(pState, 2));
        pResult->x = pA->x * fScale;
        pResult->y = pA->y * fScale;
        pResult->z = pA->z * fScale;
    }
    return 1;
}

int VectorDiv(lua_State* pState) {
    const CVector3D* pA = LuaCheckVector(pState, 1);
    CVector3D* pResult = LuaNewVector(pState);
    const CVector3D* pB = static_cast<const CVector3D*>(LuaTestUserdata(pState, 2, kVectorTypeName));
    if (pB != nullptr) {
        pResult->x = pA->x / pB->x;
        pResult->y = pA->y / pB->y;
        pResult->z = pA->z / pB->z;
    } else {
        // One division serves all three components: (2, 4, 6) / 2 multiplies by 0.5 and gives (1,
        // 2, 3). A zero divisor raises no error; the components become infinite or not-a-number.
        float fInverse = 1.0f / static_cast<float>(luaL_checknumber(pState, 2));
        pResult->x = pA->x * fInverse;
        pResult->y = pA->y * fInverse;
        pResult->z = pA->z * fInverse;
    }
    return 1;
}

int VectorUnm(lua_State* pState) {
    const CVector3D* pA = LuaCheckVector(pState, 1);
    PushVector(pState, -pA->x, -pA->y, -pA->z);
    return 1;
}

// Compares exactly, without a tolerance. Lua calls __eq only for two distinct userdata that share
// this function, so v == 1 is false without coming here and raises nothing.
int VectorEq(lua_State* pState) {
    const CVector3D* pA = LuaCheckVector(pState, 1);
    const CVector3D* pB = LuaCheckVector(pState, 2);
    lua_pushboolean(pState, pA->x == pB->x && pA->y == pB->y && pA->z == pB->z);
    return 1;
}

// Scripts reach this through VectorIndex: v:dot(w) first fetches the function by name, then calls
// it with v as argument 1 and w as argument 2.
int VectorDot(lua_State* pState) {
    const CVector3D* pA = LuaCheckVector(pState, 1);
    const CVector3D* pB = LuaCheckVector(pState, 2);
    lua_pushnumber(pState, static_cast<lua_Number>(pA->Dot(*pB)));
    return 1;
}

int VectorCross(lua_State* pState) {
    const CVector3D* pA = LuaCheckVector(pState, 1);
    const CVector3D* pB = LuaCheckVector(pState, 2);
    CVector3D cross = pA->Cross(*pB);
    PushVector(pState, cross.x, cross.y, cross.z);
    return 1;
}

int VectorMod(lua_State* pState) {
    const CVector3D* pA = LuaCheckVector(pState, 1);
    lua_pushnumber(pState, static_cast<lua_Number>(pA->Length()));
    return 1;
}

int VectorModSqr(lua_State* pState) {
    const CVector3D* pA = LuaCheckVector(pState, 1);
    lua_pushnumber(pState, static_cast<lua_Number>(pA->SquaredLength()));
    return 1;
}

int VectorNorm(lua_State* pState) {
    const CVector3D* pA = LuaCheckVector(pState, 1);
    CVector3D normalized = pA->GetNormalized();
    PushVector(pState, normalized.x, normalized.y, normalized.z);
    return 1;
}

int VectorIndex(lua_State* pState) {
    const CVector3D* pV = LuaCheckVector(pState, 1);
    // The key's real type decides, so the text "1" is not taken for index 1: it is a one-letter
    // name that matches no component and gives nil.
    int iType = lua_type(pState, 2);
    if (iType == LUA_TNUMBER) {
        switch (LuaCheckInteger(pState, 2)) {
            case 0: lua_pushnumber(pState, pV->x); return 1;
            case 1: lua_pushnumber(pState, pV->y); return 1;
            case 2: lua_pushnumber(pState, pV->z); return 1;
            default: lua_pushnil(pState); return 1;
        }
    }
    if (iType == LUA_TSTRING) {
        size_t length = 0;
        const char* pszKey = lua_tolstring(pState, 2, &length);
        if (length == 1) {
            switch (pszKey[0]) {
                case 'x': lua_pushnumber(pState, pV->x); return 1;
                case 'y': lua_pushnumber(pState, pV->y); return 1;
                case 'z': lua_pushnumber(pState, pV->z); return 1;
                default: lua_pushnil(pState); return 1;
            }
        }
        static const luaL_Reg s_aMethods[] = {{"dot", VectorDot},
                                              {"cross", VectorCross},
                                              {"mod", VectorMod},
                                              {"modSqr", VectorModSqr},
                                              {"norm", VectorNorm}};
        for (const luaL_Reg& method : s_aMethods) {
            // strcmp stops at the first zero byte, so the length is compared too; otherwise a key
            // of "dot", a zero byte and more text would match "dot".
            if (std::strcmp(pszKey, method.name) == 0 && std::strlen(method.name) == length) {
                lua_pushcfunction(pState, method.func);
                return 1;
            }
        }
    }
    lua_pushnil(pState);
    return 1;
}

// Writes into the block itself, so each script variable that refers to the same vector sees the
// change. The value is checked before the key: a value that is no number raises an error whatever
// the key.
int VectorNewIndex(lua_State* pState) {
    CVector3D* pV = LuaCheckVector(pState, 1);
    float fValue = static_cast<float>(luaL_checknumber(pState, 3));
    int iType = lua_type(pState, 2);
    if (iType == LUA_TNUMBER) {
        switch (LuaCheckInteger(pState, 2)) {
            case 0: pV->x = fValue; return 0;
            case 1: pV->y = fValue; return 0;
            case 2: pV->z = fValue; return 0;
            default: return luaL_error(pState, kInvalidElement);
        }
    }
    if (iType == LUA_TSTRING) {
        size_t length = 0;
        const char* pszKey = lua_tolstring(pState, 2, &length);
        if (length == 1) {
            switch (pszKey[0]) {
                case 'x': pV->x = fValue; return 0;
                case 'y': pV->y = fValue; return 0;
                case 'z': pV->z = fValue; return 0;
                default: return luaL_error(pState, kInvalidElement);
            }
        }
    }
    return 0;
}

// V3D (x, y, z): a missing y repeats x, a missing z repeats y.
int VectorConstruct(lua_State* pState) {
    // Nil counts as missing, and each default builds on the one before: V3D() gives (0, 0, 0),
    // V3D(5) gives (5, 5, 5), V3D(1, 2) gives (1, 2, 2) and V3D(nil, 3) gives (0, 3, 3).
    float fX = lua_isnoneornil(pState, 1) ? 0.0f : static_cast<float>(luaL_checknumber(pState, 1));
    float fY = lua_isnoneornil(pState, 2) ? fX : static_cast<float>(luaL_checknumber(pState, 2));
    float fZ = lua_isnoneornil(pState, 3) ? fY : static_cast<float>(luaL_checknumber(pState, 3));
    PushVector(pState, fX, fY, fZ);
    return 1;
}

}  // namespace

void RegisterVectorScriptType(lua_State* pState) {
    static const luaL_Reg s_aMeta[] = {
        {"__gc", VectorGc},       {"__tostring", VectorToString}, {"__add", VectorAdd}, {"__sub", VectorSub},
        {"__mul", VectorMul},     {"__div", VectorDiv},           {"__unm", VectorUnm}, {"__eq", VectorEq},
        {"__index", VectorIndex}, {"__newindex", VectorNewIndex}, {nullptr, nullptr}};
    // Pushes the table already registered under the name, if there is one, so a second call
    // refills it and earlier vectors keep their type.
    luaL_newmetatable(pState, kVectorTypeName);
    luaL_register(pState, nullptr, s_aMeta);
    lua_pop(pState, 1);
    lua_register(pState, "V3D", VectorConstruct);
}

CVector3D* LuaNewVector(lua_State* pState) {
    // The block comes uninitialised, and a failed allocation raises a script error instead of
    // giving null.
    CVector3D* pBlock = static_cast<CVector3D*>(lua_newuserdata(pState, sizeof(CVector3D)));
    luaL_getmetatable(pState, kVectorTypeName);
    lua_setmetatable(pState, -2);
    return pBlock;
}

CVector3D* LuaCheckVector(lua_State* pState, int iArg) {
    if (lua_type(pState, iArg) != LUA_TUSERDATA) {
        // luaL_argerror does not return, so callers never see the null below. Light userdata stops
        // here as well, since its type is a different one.
        luaL_argerror(pState, iArg,
                      lua_pushfstring(pState, "%s expected, got %s", "userdata", luaL_typename(pState, iArg)));
        return nullptr;
    }
    void* pBlock = LuaTestUserdata(pState, iArg, kVectorTypeName);
    if (pBlock == nullptr) {
        luaL_argerror(pState, iArg, lua_pushfstring(pState, "%s expected, got %s", kVectorTypeName, "userdata"));
        return nullptr;
    }
    return static_cast<CVector3D*>(pBlock);
}

// Compares the two metatables by identity, without metamethods. If the type name was never
// registered, the registry gives nil, which equals no metatable, and the answer is null.
void* LuaTestUserdata(lua_State* pState, int iIndex, const char* pszTypeName) {
    void* pBlock = lua_touserdata(pState, iIndex);
    if (pBlock == nullptr) return nullptr;  // not a userdata
    if (iIndex < 0 && iIndex > LUA_REGISTRYINDEX) iIndex = lua_gettop(pState) + iIndex + 1;
    if (!lua_getmetatable(pState, iIndex)) return nullptr;
    lua_getfield(pState, LUA_REGISTRYINDEX, pszTypeName);
    bool bMatch = lua_rawequal(pState, -1, -2) != 0;
    lua_pop(pState, 2);
    return bMatch ? pBlock : nullptr;
}
