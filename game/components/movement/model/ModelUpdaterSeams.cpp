// The model updater's fills of the lower layers' seams.
#include "game/components/movement/model/ModelUpdaterSeams.h"

#include "base/global/RntString.h"
#include "base/global/StrId.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/model/ModelUpdaterScriptMethods.h"
#include "game/components/script/SScriptComponentSeams.h"
#include "game/components/script/ScriptMethods.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SEntityPlacementSeams.h"
#include "game/flow/SGameFlowSeams.h"

using base::global::CRntString;

namespace {

CModelUpdaterComponent* AsUpdater(CComponent* pComponent) {
    return CTypedObject::IsA(pComponent, CModelUpdaterComponent::GetStaticType())
               ? static_cast<CModelUpdaterComponent*>(pComponent)
               : nullptr;
}

engine::items::IPlaceableItem* GetModelItem(CComponent* pUpdater) {
    CModelUpdaterComponent* p = AsUpdater(pUpdater);
    return p != nullptr ? p->GetModel() : nullptr;
}

float GetVerticalModelOffset(CComponent* pUpdater) {
    CModelUpdaterComponent* p = AsUpdater(pUpdater);
    return p != nullptr ? p->GetVerticalModelOffset() : 0.0f;
}

bool GetNodePosition(CComponent* pUpdater, const CRntString& sNode, base::math::CVector3D& vOut) {
    CModelUpdaterComponent* p = AsUpdater(pUpdater);
    return p != nullptr && p->GetNodePosition(vOut, base::global::CStrId(sNode.CStr()));
}

void SetModelVisible(CEntity* pEntity, bool bVisible) {
    CComponent* pComponent = pEntity != nullptr ? pEntity->GetCachedComponent(E_CACHED_MODEL_UPDATER) : nullptr;
    if (CModelUpdaterComponent* p = AsUpdater(pComponent)) p->SetModelItemVisible(bVisible);
}

bool IsModelCulled(CComponent* pUpdater) {
    CModelUpdaterComponent* p = AsUpdater(pUpdater);
    return p != nullptr && p->GetModel() != nullptr && p->GetModel()->IsCulled();
}

bool IsModelVisible(CComponent* pUpdater) {
    CModelUpdaterComponent* p = AsUpdater(pUpdater);
    return p != nullptr && p->IsVisible();
}

}  // namespace

void InstallModelUpdaterSeams() {
    g_EntityPlacementSeams.GetModelItem = &GetModelItem;
    g_EntityPlacementSeams.GetVerticalModelOffset = &GetVerticalModelOffset;
    g_EntityPlacementSeams.GetNodePosition = &GetNodePosition;
    g_GameFlowSeams.SetModelVisible = &SetModelVisible;
    g_ScriptComponentSeams.IsModelCulled = &IsModelCulled;
    g_ScriptComponentSeams.IsModelVisible = &IsModelVisible;
    RegisterScriptMethodRows(GetModelUpdaterScriptMethodRows(), GetModelUpdaterScriptMethodRowCount());
}

void RemoveModelUpdaterSeams() {
    UnregisterScriptMethodRows(GetModelUpdaterScriptMethodRows());
    g_EntityPlacementSeams.GetModelItem = nullptr;
    g_EntityPlacementSeams.GetVerticalModelOffset = nullptr;
    g_EntityPlacementSeams.GetNodePosition = nullptr;
    g_GameFlowSeams.SetModelVisible = nullptr;
    g_ScriptComponentSeams.IsModelCulled = nullptr;
    g_ScriptComponentSeams.IsModelVisible = nullptr;
}
