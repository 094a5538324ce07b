// CScriptMethodResults: pushes through LuaPushResults and counts.
#include "game/components/script/ScriptMethodResults.h"

#include "base/math/Vector3D.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/types/Props.h"

// Hands each result to LuaPushResults with the letter for its type and adds the returned number to
// the count, so the count follows what was really pushed. Results reach the script in the order of
// the calls.
void CScriptMethodResults::PushBool(bool bValue) {
    if (m_pState != nullptr) m_iCount += LuaPushResults(m_pState, "b", bValue);
}

void CScriptMethodResults::PushInt(int32_t iValue) {
    if (m_pState != nullptr) m_iCount += LuaPushResults(m_pState, "i", iValue);
}

void CScriptMethodResults::PushFloat(float fValue) {
    if (m_pState != nullptr) m_iCount += LuaPushResults(m_pState, "f", fValue);
}

void CScriptMethodResults::PushString(const char* pValue) {
    // A null text is pushed as an empty one, so the script still receives a value in this place.
    if (m_pState != nullptr) m_iCount += LuaPushResults(m_pState, "s", pValue != nullptr ? pValue : "");
}

void CScriptMethodResults::PushTable(CProps& props) {
    if (m_pState != nullptr) m_iCount += LuaPushResults(m_pState, "t", &props);
}

void CScriptMethodResults::PushVector(const base::math::CVector3D& vValue) {
    if (m_pState != nullptr) m_iCount += LuaPushResults(m_pState, "v", &vValue);
}
