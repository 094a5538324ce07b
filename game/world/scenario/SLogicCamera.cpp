// The logic camera's setter of its scenario parameters.
#include "game/world/scenario/SLogicCamera.h"

// Copies a whole parameter block over the camera's current values, leaving m_sName as it was,
// without checking or merging anything.
void SLogicCamera::SetScenarioParams(const SParams& params) {
    m_vPosition = params.m_vPosition;
    m_vTarget = params.m_vTarget;
    m_fSwitchValue = params.m_fSwitchValue;
    m_bFixed = params.m_bFixed;
    m_fExtraZDistance = params.m_fExtraZDistance;
    m_fHorizontalOffset = params.m_fHorizontalOffset;
    m_fVerticalOffset = params.m_fVerticalOffset;
    m_fHorizontalPOVOffset = params.m_fHorizontalPOVOffset;
    m_fVerticalPOVOffset = params.m_fVerticalPOVOffset;
    m_bRelativeToDirection = params.m_bRelativeToDirection;
    m_fParamsBlend = params.m_fParamsBlend;
    m_fDefaultBlend = params.m_fDefaultBlend;
    m_fSafeZoneX = params.m_fSafeZoneX;
    m_fSafeZoneY = params.m_fSafeZoneY;
    // Fields the reader never reached arrive here with their SParams defaults and replace earlier
    // values too, so a new parameter needs a line in this method to take effect.
    m_sController = params.m_sController;
    m_fTrackLookAngleX = params.m_fTrackLookAngleX;
    m_fTrackLookAngleY = params.m_fTrackLookAngleY;
    m_bLookDownOnJump = params.m_bLookDownOnJump;
}
