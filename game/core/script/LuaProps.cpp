// Script tables to property blocks and back.
#include "game/core/script/LuaProps.h"

#include <cstring>

#include "base/global/RntString.h"
#include "base/global/StringAllocCountPause.h"
#include "base/log/Assert.h"
#include "base/log/Log.h"
#include "base/math/Vector3D.h"
#include "game/core/script/LuaInteger.h"
#include "game/core/script/ScriptVector.h"
#include "game/core/types/Props.h"

using base::global::CRntString;

namespace {

// Stores a number (or numeric text) at the top of the stack under the name.
bool StoreNumber(lua_State* pState, CProps* pProps, const CRntString& sName) {
    // The text decides between float and integer: take it from a copy, so the
    // table's value stays a number.
    lua_pushvalue(pState, -1);
    const char* pszText = lua_tostring(pState, -1);
    // Tested before the pop, because the text belongs to the copy. The number 2.5 and the text
    // "3.0" count as float; the number 3 converts to "3" and does not.
    bool bFloatText = pszText != nullptr && std::strchr(pszText, '.') != nullptr;
    lua_pop(pState, 1);
    double dValue = static_cast<double>(lua_tonumber(pState, -1));

    int32_t iType = pProps->GetType(sName);
    // A property that exists keeps its type; only a new name picks one. With the value 3, a new
    // "fSpeed" becomes a float and a new "count" an integer.
    if (iType == CProps::kNoType) iType = (sName.CStr()[0] == 'f' || bFloatText) ? 'f' : 'i';
    if (iType == 'f') return pProps->SetFloat(sName, static_cast<float>(dValue));
    // An integer property given 2.5 stores 2 and given 3.5 stores 4, as halves go to the even
    // neighbour.
    if (iType == 'i') return pProps->SetInt(sName, LuaRoundToInt(dValue));
    LOG_WARN("script", "number refused for '%s': it holds a value of letter %c", sName.CStr(),
             static_cast<char>(iType));
    return false;
}

}  // namespace

// Merges entry by entry: properties the table does not name stay as they are, and a refused entry
// turns the answer false without undoing or stopping the others.
bool LuaTableToProps(lua_State* pState, CProps* pProps, int iIndex, bool bNumberKeys) {
    if (lua_type(pState, iIndex) != LUA_TTABLE) return true;
    PROJECT_ASSERT(pProps != nullptr);
    // The pushes below move the top, so a relative index must become absolute first: -1 with three
    // values on the stack becomes 3. Pseudo-indices stay unchanged.
    if (iIndex < 0 && iIndex > LUA_REGISTRYINDEX) iIndex = lua_gettop(pState) + iIndex + 1;
    base::global::CStringAllocCountPause pause;
    bool bResult = true;
    lua_pushnil(pState);
    // Each round must end with the value popped and the key on top, since lua_next takes that key
    // to find the next entry.
    while (lua_next(pState, iIndex) != 0) {
        const int iKeyType = lua_type(pState, -2);
        if (iKeyType != LUA_TSTRING && !(bNumberKeys && iKeyType == LUA_TNUMBER)) {
            // Array entries and other keys name nothing.
            lua_pop(pState, 1);
            continue;
        }
        // A number key is read from a copy: converting it in place would break lua_next.
        lua_pushvalue(pState, -2);
        CRntString sName(lua_tostring(pState, -1));
        lua_pop(pState, 1);
        bool bStored = true;
        switch (lua_type(pState, -1)) {
            case LUA_TNUMBER: bStored = StoreNumber(pState, pProps, sName); break;
            case LUA_TSTRING:
                // Text that reads as a number takes the number path, so "12" under a new name
                // becomes an integer.
                if (lua_isnumber(pState, -1)) bStored = StoreNumber(pState, pProps, sName);
                else bStored = pProps->SetString(sName, lua_tostring(pState, -1));
                break;
            case LUA_TBOOLEAN: bStored = pProps->SetBool(sName, lua_toboolean(pState, -1) != 0); break;
            default: bStored = false; break;
        }
        if (!bStored) bResult = false;
        lua_pop(pState, 1);
    }
    return bResult;
}

// Leaves exactly one new table on the stack, whatever the block holds.
void LuaPushProps(lua_State* pState, CProps* pProps) {
    lua_newtable(pState);
    if (pProps == nullptr) return;  // no block: an empty table
    for (auto* pElement = pProps->GetNameTable().GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        const CRntString& sName = pElement->GetKey();
        switch (pElement->GetValue().m_iType) {
            case 'b': {
                bool bValue = false;
                pProps->GetBool(sName, bValue);
                lua_pushboolean(pState, bValue);
                break;
            }
            case 'i': {
                int32_t iValue = 0;
                pProps->GetInt(sName, iValue);
                lua_pushnumber(pState, static_cast<lua_Number>(iValue));
                break;
            }
            case 'f': {
                float fValue = 0.0f;
                pProps->GetFloat(sName, fValue);
                lua_pushnumber(pState, static_cast<lua_Number>(fValue));
                break;
            }
            case 's': {
                CRntString sValue("");
                pProps->GetString(sName, sValue);
                lua_pushstring(pState, sValue.CStr());
                break;
            }
            case 'v': {
                base::math::CVector3D vValue(0.0f, 0.0f, 0.0f);
                pProps->GetVector(sName, vValue);
                // The new vector must stay on top of the stack, where lua_setfield takes it as the
                // value.
                base::math::CVector3D* pVector = LuaNewVector(pState);
                *pVector = vValue;
                break;
            }
            // Nothing was pushed for this type, so lua_setfield must be skipped; it would take the
            // table itself as the value.
            default: continue;
        }
        lua_setfield(pState, -2, sName.CStr());
    }
}
