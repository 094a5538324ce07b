// A procedural node move: its reader and weight.
#include "game/components/movement/model/ProceduralMoveNode.h"

#include "game/core/types/Props.h"

using base::global::CRntString;

namespace {

void ReadFloat(CProps& block, const char* szName, float& fValue) {
    const CRntString sName(szName);
    if (block.GetType(sName) == 'f') block.GetFloat(sName, fValue, false);
}

}  // namespace

void SProceduralMoveNode::ReadFromProps(CProps& block) {
    ReadFloat(block, "PosX", m_fPosX);
    ReadFloat(block, "PosY", m_fPosY);
    ReadFloat(block, "PosZ", m_fPosZ);
    ReadFloat(block, "InitTime", m_fInitTime);
    ReadFloat(block, "Time", m_fTime);
    ReadFloat(block, "EndTime", m_fEndTime);
    const CRntString sNode("Node");
    CRntString sValue;
    if (block.GetType(sNode) == 's' && block.GetString(sNode, sValue, false))
        m_idNode = base::global::CStrId(sValue.CStr());
}

float SProceduralMoveNode::GetWeight(float fPreviousElapsed) const {
    if (m_fElapsed <= m_fInitTime) {
        // A pull-in of 0 s is at its end at once.
        return m_fInitTime > 0.0f ? m_fElapsed / m_fInitTime : 1.0f;
    }
    if (m_fElapsed <= m_fInitTime + m_fTime) return 1.0f;
    // A frame that jumps from the pull-in straight into the release keeps full weight.
    if (fPreviousElapsed <= m_fInitTime) return 1.0f;
    // Only reached with a positive release: the move ends once elapsed passes the three phases.
    if (m_fEndTime <= 0.0f) return 0.0f;
    return 1.0f - (m_fElapsed - m_fInitTime - m_fTime) / m_fEndTime;
}
