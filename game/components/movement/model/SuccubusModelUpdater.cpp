// CSuccubusModelUpdater: the reduced update.
#include "game/components/movement/model/SuccubusModelUpdater.h"

#include "engine/items/models/SkeletalModel.h"

using base::math::CVector3D;

DEFINE_TYPE(CSuccubusModelUpdater) {}

// Calls CComponent::Update directly and so bypasses the update of CModelUpdaterComponent, its
// parent class.
void CSuccubusModelUpdater::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    engine::items::model::CSkeletalModel* pModel = GetModel();
    // No model loaded: nothing to place.
    if (pModel == nullptr) return;
    CVector3D vPosition;
    CVector3D vRotation;
    ComputePlacement(vPosition, vRotation, false);
    // The shake works on vPosition, so it must come after ComputePlacement has filled it and
    // before SetPosition hands it to the model.
    ApplyShake(fElapsed, vPosition);
    pModel->SetPosition(vPosition);
    pModel->SetRotation(vRotation);
}
