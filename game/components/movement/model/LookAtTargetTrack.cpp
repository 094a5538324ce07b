// A look-at track: its reader and equality.
#include "game/components/movement/model/LookAtTargetTrack.h"

#include "game/core/types/Props.h"

using base::global::CRntString;

namespace {

// The float of the name when present with letter f; else the value stays.
void ReadFloat(CProps& block, const char* szName, float& fValue) {
    // The type is tested before reading, so a missing entry, or an "Offset X" stored as an int,
    // leaves the field at its previous value.
    const CRntString sName(szName);
    if (block.GetType(sName) == 'f') block.GetFloat(sName, fValue, false);
}

// The int of the name when present with letter i; else 0.
int32_t ReadIntOrZero(CProps& block, const char* szName) {
    const CRntString sName(szName);
    int32_t iValue = 0;
    // Unlike ReadFloat, this never keeps the old value: a block without "Angle Front" turns the
    // field's default of 1 (Y) into 0 (X).
    if (block.GetType(sName) != 'i' || !block.GetInt(sName, iValue, false)) return 0;
    return iValue;
}

}  // namespace

// Keeps a pointer to the block without owning it, so the block must outlive any use of m_pSource.
// State and blend timers are left as they were.
void SLookAtTargetTrack::ReadFromProps(CProps& block) {
    m_pSource = &block;
    block.GetString(CRntString("Node"), m_sNode);
    block.GetString(CRntString("Target"), m_sTarget);
    ReadFloat(block, "Offset X", m_fOffsetX);
    ReadFloat(block, "Offset Y", m_fOffsetY);
    ReadFloat(block, "Offset Z", m_fOffsetZ);
    ReadFloat(block, "Blend In Time", m_fBlendInTime);
    ReadFloat(block, "Blend Out Time", m_fBlendOutTime);
    ReadFloat(block, "Min Attenuation Angle", m_fMinAttenuationAngle);
    ReadFloat(block, "Max Attenuation Angle", m_fMaxAttenuationAngle);
    m_iAngleFront = ReadIntOrZero(block, "Angle Front");
    m_iAngleUp = ReadIntOrZero(block, "Angle Up");
}

// Source, state and timers are left out, so a track halfway through its blend still equals a
// freshly read one with the same settings. Floats are compared exactly, without a tolerance.
bool SLookAtTargetTrack::operator==(const SLookAtTargetTrack& other) const {
    return m_sNode.Equals(other.m_sNode.CStr()) && m_sTarget.Equals(other.m_sTarget.CStr()) &&
           m_fOffsetX == other.m_fOffsetX && m_fOffsetY == other.m_fOffsetY && m_fOffsetZ == other.m_fOffsetZ &&
           m_fBlendInTime == other.m_fBlendInTime && m_fBlendOutTime == other.m_fBlendOutTime &&
           m_fMinAttenuationAngle == other.m_fMinAttenuationAngle &&
           m_fMaxAttenuationAngle == other.m_fMaxAttenuationAngle && m_iAngleFront == other.m_iAngleFront &&
           m_iAngleUp == other.m_iAngleUp;
}
