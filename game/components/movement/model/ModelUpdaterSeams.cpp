// The model updater's fills of the lower layers' seams.
#include "game/components/movement/model/ModelUpdaterSeams.h"

#include "base/global/RntString.h"
#include "base/global/StrId.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/model/ModelUpdaterScriptMethods.h"
#include "game/components/script/ScriptMethods.h"
#include "game/core/entity/Entity.h"
#include "game/flow/SGameFlowSeams.h"

using base::global::CRntString;

namespace {

CModelUpdaterComponent* AsUpdater(CComponent* pComponent) {
    return CTypedObject::IsA(pComponent, CModelUpdaterComponent::GetStaticType())
               ? static_cast<CModelUpdaterComponent*>(pComponent)
               : nullptr;
}

CModelUpdaterComponent* UpdaterOf(CEntity* pEntity) {
    return pEntity != nullptr ? AsUpdater(pEntity->GetCachedComponent(E_CACHED_MODEL_UPDATER)) : nullptr;
}

void UpdateModelUpdater(CEntity* pEntity, float fDt) {
    if (CModelUpdaterComponent* p = UpdaterOf(pEntity)) p->Update(fDt);
}

void EnableModelUpdater(CEntity* pEntity, bool bEnable) {
    if (CModelUpdaterComponent* p = UpdaterOf(pEntity)) p->SetEnabled(bEnable);
}

// The model item itself: the updater's own visible flag stays as it is.
void SetModelVisible(CEntity* pEntity, bool bVisible) {
    CModelUpdaterComponent* p = UpdaterOf(pEntity);
    engine::items::model::CSkeletalModel* pModel = p != nullptr ? p->GetModel() : nullptr;
    if (pModel == nullptr) return;
    pModel->SetVisible(bVisible);
    if (!bVisible) pModel->InvalidatePose();
}

void ResetModel(CEntity* pEntity) {
    if (CModelUpdaterComponent* p = UpdaterOf(pEntity)) p->Reset();
}

}  // namespace

void InstallModelUpdaterSeams() {
    g_GameFlowSeams.UpdateModelUpdater = &UpdateModelUpdater;
    g_GameFlowSeams.EnableModelUpdater = &EnableModelUpdater;
    g_GameFlowSeams.SetModelVisible = &SetModelVisible;
    g_GameFlowSeams.ResetModel = &ResetModel;
    RegisterScriptMethodRows(GetModelUpdaterScriptMethodRows(), GetModelUpdaterScriptMethodRowCount());
}

void RemoveModelUpdaterSeams() {
    UnregisterScriptMethodRows(GetModelUpdaterScriptMethodRows());
    g_GameFlowSeams.UpdateModelUpdater = nullptr;
    g_GameFlowSeams.EnableModelUpdater = nullptr;
    g_GameFlowSeams.SetModelVisible = nullptr;
    g_GameFlowSeams.ResetModel = nullptr;
}
