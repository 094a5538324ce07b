// SModelItemSeams: the model item's operations that the model updater hands
// values to and that the engine's model handle does not offer yet: the node
// look-at solver, the render-state reset, the composite light and the shadow
// fitter. An empty entry does nothing, as a model without that feature.
#pragma once

#include "base/global/StrId.h"
#include "base/math/Vector3D.h"

namespace engine::items::model {
class CSkeletalModel;
}

struct SModelItemSeams {
    // Turns the node toward the point by the weight, within the attenuation angles, along the
    // front and up axis codes (0 X, 1 Y, 2 Z, 3 to 5 negated).
    void (*SetNodeLookAt)(engine::items::model::CSkeletalModel* pModel, base::global::CStrId node,
                          const base::math::CVector3D& vTarget, float fWeight, float fMinAngle, float fMaxAngle,
                          int iFrontAxis, int iUpAxis) = nullptr;
    // Ends the node's look-at.
    void (*ClearNodeLookAt)(engine::items::model::CSkeletalModel* pModel, base::global::CStrId node) = nullptr;
    // The render item's reset.
    void (*ResetRenderState)(engine::items::model::CSkeletalModel* pModel) = nullptr;
    // Switches the composite light; a non-empty name also names its source.
    void (*SetCompositeLight)(engine::items::model::CSkeletalModel* pModel, bool bEnabled,
                              base::global::CStrId name) = nullptr;
    // The shadow-fitter switch.
    void (*SetShadowFitter)(engine::items::model::CSkeletalModel* pModel, bool bEnabled) = nullptr;
};

// The model item's missing operations; every entry starts empty.
extern SModelItemSeams g_ModelItemSeams;
