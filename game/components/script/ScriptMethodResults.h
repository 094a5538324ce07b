// CScriptMethodResults: the values a script method hands back to the script.
// Each push goes straight onto the script stack through LuaPushResults; the
// list counts them. Without a script state nothing is pushed and the count
// stays 0.
#pragma once

#include <cstdint>

struct lua_State;
class CProps;
namespace base::math {
class CVector3D;
}

class CScriptMethodResults {
public:
    explicit CScriptMethodResults(lua_State* pState) : m_pState(pState) {}

    // One value each, with the letters b, i, f, s, t (a table of the properties) and v.
    void PushBool(bool bValue);
    void PushInt(int32_t iValue);
    void PushFloat(float fValue);
    void PushString(const char* pValue);
    void PushTable(CProps& props);
    void PushVector(const base::math::CVector3D& vValue);

    // The values pushed so far.
    int GetCount() const { return m_iCount; }
    lua_State* GetState() const { return m_pState; }

private:
    lua_State* m_pState;
    int m_iCount = 0;
};
