// SLogicCamera: a named logic camera: the parameters that the camera component
// takes when the record becomes active. Owned by the scenario's camera hash
// (tag 6). A record made by name starts with an empty controller and zero
// position and target; the other values start as a file record cut short keeps them.
#pragma once

#include "base/global/RntString.h"
#include "base/math/Vector3D.h"

struct SLogicCamera {
    // The values of a camera record after its name, in the record's order
    // ("fffffffbfffffbffffsffb"); each starts at the value a record cut short keeps.
    struct SParams {
        base::math::CVector3D m_vPosition;
        base::math::CVector3D m_vTarget;
        float m_fSwitchValue = 0.0f;
        bool m_bFixed = false;
        float m_fExtraZDistance = 0.0f;
        float m_fHorizontalOffset = 0.0f;
        float m_fVerticalOffset = 0.0f;
        float m_fHorizontalPOVOffset = 0.0f;
        float m_fVerticalPOVOffset = 0.0f;
        bool m_bRelativeToDirection = false;
        float m_fParamsBlend = 1.0f;
        float m_fDefaultBlend = 1.0f;
        float m_fSafeZoneX = 0.8f;
        float m_fSafeZoneY = 0.5f;
        base::global::CRntString m_sController = "";
        float m_fTrackLookAngleX = 13.0f;
        float m_fTrackLookAngleY = 13.0f;
        bool m_bLookDownOnJump = true;
    };

    SLogicCamera() = default;
    // A record made by name (a script's).
    explicit SLogicCamera(const base::global::CRntString& sName) : m_sName(sName) {}

    // Overwrites every field but the name with the values.
    void SetScenarioParams(const SParams& params);

    base::global::CRntString m_sName;
    base::global::CRntString m_sController = "";  // empty: "DYNAMIC"
    bool m_bFixed = false;
    base::math::CVector3D m_vPosition;
    base::math::CVector3D m_vTarget;
    float m_fSwitchValue = 0.0f;
    float m_fExtraZDistance = 0.0f;
    float m_fHorizontalOffset = 0.0f;
    float m_fVerticalOffset = 0.0f;
    float m_fHorizontalPOVOffset = 0.0f;
    float m_fVerticalPOVOffset = 0.0f;
    bool m_bRelativeToDirection = false;
    float m_fParamsBlend = 1.0f;
    float m_fDefaultBlend = 1.0f;
    float m_fSafeZoneX = 0.8f;
    float m_fSafeZoneY = 0.5f;
    float m_fTrackLookAngleX = 13.0f;
    float m_fTrackLookAngleY = 13.0f;
    bool m_bLookDownOnJump = true;
};
