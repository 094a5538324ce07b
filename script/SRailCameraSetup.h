// SRailCameraSetup: what the rail camera's set-up receives from the binding:
// the resolved target and blend mode, the two tuning values, the logic path
// of the current scenario with one entry per sub-path in each list (two in
// the sub-path camera list), the logic camera and the node cameras by name.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"

class CEntity;

struct SRailCameraSetup {
    CEntity* m_pTarget = nullptr;
    // 0 "MaxWeightSubpath", 1 "SubpathsWeightedAverage".
    int32_t m_iBlendMode = 0;
    float m_fFirstTuning = 0.0f;
    float m_fSecondTuning = 0.0f;
    base::global::CRntString m_sPath;
    base::global::CRntList<bool> m_Enabled;
    base::global::CRntList<float> m_FirstValues;
    base::global::CRntList<float> m_SecondValues;
    base::global::CRntList<float> m_ThirdValues;
    // Empty: none.
    base::global::CRntString m_sLogicCamera;
    base::global::CRntList<base::global::CRntString> m_Cameras;
    base::global::CRntList<base::global::CRntString> m_SubpathCameras;
};
