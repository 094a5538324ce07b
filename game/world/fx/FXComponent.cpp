// CFXComponent: named effects, their placement, the component switches and the model overlays.
#include "game/world/fx/FXComponent.h"

#include <cstring>

#include "base/math/Matrix4x4.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/items/effects/CustomMaterialEffect.h"
#include "engine/items/effects/IEffect.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/world/fx/FXAttachmentModel.h"
#include "game/world/fx/FXAttachmentModelNode.h"
#include "game/world/fx/FXPoolManager.h"
#include "game/world/scenario/Scenario.h"

using base::global::CRntString;
using base::math::CMatrix4x4;
using base::math::CVector3D;
using engine::items::IPlaceableItem;
using engine::items::effect::CCustomMaterialEffect;
using engine::items::effect::IEffect;

// Keeps an entity's effects in a hash by name and drives the overlays drawn on its model. An
// effect is made by CreateEffect, placed by AttachEffect and registered by SetNamedEffect, after
// which its name is enough to fade or replace it. Update counts down the damage flash, picks the
// selection level from the player's distance and applies the control block of the current
// animation frame. The damage and selection overlays belong to the pools, so the component adds
// and removes its model there, while the dissolve effect is held here and released by the
// destructor.
DEFINE_TYPE(CFXComponent) {
    TYPE_VAR(m_fSelectedHighRadius, 'f', 250.0f);
    TYPE_VAR(m_fSelectedLowRadius, 'f', 350.0f);
}

namespace {

constexpr int32_t kLifeStateDead = 4;

// An overlay that failed to load is null: it is no custom material.
CCustomMaterialEffect* AsCustomMaterial(IEffect* pEffect) {
    if (pEffect == nullptr || pEffect->GetKind() != CCustomMaterialEffect::kKind) return nullptr;
    return static_cast<CCustomMaterialEffect*>(pEffect);
}

CFXPoolManager& Pools() { return *CFXPoolManager::GetInstance(); }

// Calls fn for every name of a comma-separated list that is not in the other list.
template <class F>
void ForEachNameNotIn(const CRntString& sList, const CRntString& sOther, F fn) {
    const char* p = sList.GetText();
    if (p == nullptr) return;  // an empty list holds no text
    while (*p != '\0') {
        // With "smoke,,fire" against "fire", smoke reaches fn, the empty piece between the commas
        // has length 0 and is skipped, and fire is found in the other list. Spaces count as part
        // of a name, so "a, b" holds the names "a" and " b".
        const char* pEnd = std::strchr(p, ',');
        const size_t uLength = pEnd != nullptr ? size_t(pEnd - p) : std::strlen(p);
        if (uLength > 0) {
            const CRntString sName(p, static_cast<int32_t>(uLength), nullptr, 0);
            bool bInOther = false;
            const char* q = sOther.GetText();
            while (q != nullptr && *q != '\0' && !bInOther) {
                const char* qEnd = std::strchr(q, ',');
                const size_t uOther = qEnd != nullptr ? size_t(qEnd - q) : std::strlen(q);
                bInOther = uOther == uLength && std::memcmp(p, q, uLength) == 0;
                q = qEnd != nullptr ? qEnd + 1 : q + uOther;
            }
            if (!bInOther) fn(sName.GetText());
        }
        p = pEnd != nullptr ? pEnd + 1 : p + uLength;
    }
}

// The world placement of a local (position, rotation) in the frame of a matrix.
void PlaceInFrame(IEffect* pEffect, const CMatrix4x4& frame, const CVector3D& vPosition, const CVector3D& vRotation) {
    // The product of frame and local carries the offset and rotation into the world once, at the
    // time of the call; the effect does not follow the frame afterwards.
    CMatrix4x4 local;
    local.Compose(vPosition, vRotation, CVector3D(1.0f, 1.0f, 1.0f));
    CMatrix4x4 world;
    CMatrix4x4::Multiply(world, frame, local);
    pEffect->SetPosition(world.GetTranslation());
    pEffect->SetRotation(world.GetEulerAngles());
}

}  // namespace

CFXComponent::CFXComponent() : m_effects(37, true, base::mem::E_ALLOC_RNTHASH) {}

CFXComponent::~CFXComponent() {
    // Has to come before the dissolve effect is released, because it takes the model off that
    // effect through StopModelFade.
    ClearEffects();
    if (m_pDissolve != nullptr) {
        // At shut-down the pools or the engine may be gone.
        if (CFXPoolManager* pPools = CFXPoolManager::GetInstancePtr()) {
            pPools->ReleaseEffect(m_pDissolve, GetSceneSlot());
        } else if (CEngine* pEngine = CEngine::GetInstancePtr()) {
            pEngine->DestroyItem(m_pDissolve);
        }
        m_pDissolve = nullptr;
    }
}

void CFXComponent::SetParams(base::file::CRntFile& params) {
    CComponent::SetParams(params);
    ClearEffects();
}

void CFXComponent::SetScenarioParams(base::file::CRntFile& params) {
    CComponent::SetScenarioParams(params);
    ClearEffects();
}

// ---- Owner

IPlaceableItem* CFXComponent::OwnerModel() const {
    // A component not yet attached has no owner.
    if (m_pOwner == nullptr) return nullptr;
    return CModelUpdaterComponent::GetModelOf(m_pOwner->GetCachedComponent(E_CACHED_MODEL_UPDATER));
}

IPlaceableItem* CFXComponent::FlashedModel() const {
    // The flashed model is kept as an id and looked up at each use, so no pointer to it is held
    // between frames; id 0 counts as no model.
    if (m_uFlashedModelId == 0) return nullptr;
    // At shut-down the engine may be gone.
    CEngine* pEngine = CEngine::GetInstancePtr();
    return pEngine != nullptr ? static_cast<IPlaceableItem*>(pEngine->FindItem(m_uFlashedModelId)) : nullptr;
}

bool CFXComponent::IsOwnerDestroyed() const { return m_pOwner != nullptr && m_pOwner->IsFrozen(); }

// ---- Named effects

CFXComponent::TEffectHash::SElement* CFXComponent::FindEntry(IEffect* pEffect) const {
    if (pEffect == nullptr) return nullptr;  // an effect that failed to load has no entry
    for (uint32_t i = 0; i < m_effects.GetElements().GetCount(); ++i) {
        TEffectHash::SElement* pElement = m_effects.GetElementAt(i);
        if (pElement->GetValue().m_pEffect == pEffect) return pElement;
    }
    return nullptr;
}

// Drops the entry without releasing the effect, which stays the caller's task; StopEffect and
// DestroyEffect both follow it with a call to the pools.
bool CFXComponent::RemoveEntry(IEffect* pEffect) {
    TEffectHash::SElement* pElement = FindEntry(pEffect);
    return pElement != nullptr && m_effects.RemoveElement(pElement);
}

IEffect* CFXComponent::FindEffect(const char* pName) const {
    if (pName == nullptr || pName[0] == '\0') return nullptr;
    TEffectHash::SElement* pElement = m_effects.FindByName(pName);
    return pElement != nullptr ? pElement->GetValue().m_pEffect : nullptr;
}

void CFXComponent::SetNamedEffect(const char* pName, IEffect* pEffect) {
    if (pName == nullptr || pName[0] == '\0') {
        DestroyEffect(pEffect);
        return;
    }
    if (IEffect* pOld = FindEffect(pName)) StopEffect(pOld);
    if (pEffect == nullptr) return;  // an effect that failed to load: the name is only cleared
    TEffectInfo info;
    info.m_pEffect = pEffect;
    // SetEnabled and SetVisible put these two flags back when they switch on, so an effect named
    // while the component is off or hidden still has a state to return to.
    info.m_bSavedVisible = pEffect->IsVisible();
    info.m_bSavedRender = pEffect->IsRenderable();
    if (m_effects.Insert(pName, info) == nullptr) DestroyEffect(pEffect);  // no memory: let it play out
}

// An effect that failed to load is null: there is nothing to stop or destroy.
bool CFXComponent::StopEffect(IEffect* pEffect) {
    if (pEffect == nullptr) return false;
    RemoveEntry(pEffect);
    return Pools().ReleaseEffect(pEffect, GetSceneSlot());
}

bool CFXComponent::DestroyEffect(IEffect* pEffect) {
    if (pEffect == nullptr) return false;  // see StopEffect
    RemoveEntry(pEffect);
    return Pools().ReleaseWhenDone(pEffect);
}

IEffect* CFXComponent::CreateEffect(const char* pPath, int32_t iKind) {
    // The kind arrives as a plain integer, so a value outside this list is turned away before the
    // cast to EFXKind.
    switch (iKind) {
        case E_FX_KIND_PARTICLES:
        case E_FX_KIND_RAGDOLL:
        case E_FX_KIND_LIGHT:
        case E_FX_KIND_MODEL:
        case E_FX_KIND_CUSTOM_MATERIAL:
        case E_FX_KIND_LIGHTNING:
        case E_FX_KIND_CURVE_PARTICLES: break;
        default: return nullptr;
    }
    IEffect* pEffect = Pools().GetEffect(pPath, GetSceneSlot(), static_cast<EFXKind>(iKind));
    if (pEffect == nullptr) return nullptr;  // reported by the pools
    pEffect->SetFollowTimeScale(m_bAffectedByTimeFactor);
    pEffect->SetUniformScale(1.0f);
    return pEffect;
}

// World and frame links compute a placement once and leave the effect there, while the entity,
// model and model node links go through an attachment that keeps it with its target. An empty
// target name means the owner. A false return does not release the effect here, so the caller
// still has to.
bool CFXComponent::AttachEffect(const char* pTarget, int32_t, IEffect* pEffect, int32_t iLinkType,
                                const CVector3D& vPosition, const CVector3D& vRotation, const char* pNode) {
    if (pEffect == nullptr) return false;  // an effect that failed to load
    if (iLinkType == E_LINK_WORLD) {
        pEffect->SetPosition(vPosition);
        pEffect->SetRotation(vRotation);
        return true;
    }
    if (iLinkType < E_LINK_TARGET_FRAME || iLinkType > E_LINK_MODEL_NODE) return false;

    CEntity* pEntity = nullptr;
    if (pTarget == nullptr || pTarget[0] == '\0') {
        pEntity = m_pOwner;
    } else if (std::strcmp(pTarget, kPlayerTarget) == 0) {
        pEntity = CGameManager::Get().GetPlayer();
    } else {
        pEntity = CGameManager::Get().FindEntity(CRntString(pTarget));
    }
    // The data may name an entity the level lacks, or no player may be in play.
    if (pEntity == nullptr) return false;

    if (iLinkType == E_LINK_TARGET_FRAME) {
        PlaceInFrame(pEffect, pEntity->GetWorldTransform(), vPosition, vRotation);
        return true;
    }
    if (iLinkType == E_LINK_FOLLOW_ENTITY) {
        return Pools().AttachToEntity(pEffect, pEntity, vPosition, vRotation);
    }

    IPlaceableItem* pModel = CModelUpdaterComponent::GetModelOf(pEntity->GetCachedComponent(E_CACHED_MODEL_UPDATER));
    if (pModel == nullptr) return false;  // an entity without a model
    const bool bHasNode = pNode != nullptr && pNode[0] != '\0';
    switch (iLinkType) {
        case E_LINK_MODEL_FRAME: {
            CVector3D vModelPosition, vModelRotation;
            pModel->GetWorldPosition(vModelPosition);
            pModel->GetWorldRotation(vModelRotation);
            CMatrix4x4 frame;
            // The frame takes the model's position and rotation with scale 1, so an offset of 10
            // stays 10 units even on a model scaled by 2.
            frame.Compose(vModelPosition, vModelRotation, CVector3D(1.0f, 1.0f, 1.0f));
            PlaceInFrame(pEffect, frame, vPosition, vRotation);
            return true;
        }
        case E_LINK_NODE_FRAME: {
            if (!bHasNode || pModel->GetKind() != engine::items::model::CSkeletalModel::kKind) return false;
            CMatrix4x4 frame;
            auto* pSkeletal = static_cast<engine::items::model::CSkeletalModel*>(pModel);
            if (!pSkeletal->GetNodeMatrix(base::global::CStrId(pNode), frame)) return false;
            PlaceInFrame(pEffect, frame, vPosition, vRotation);
            return true;
        }
        case E_LINK_MODEL:
        case E_LINK_MODEL_NODE: {
            if (iLinkType == E_LINK_MODEL_NODE && !bHasNode) return false;
            CFXAttachment* pAttachment = nullptr;
            if (iLinkType == E_LINK_MODEL) {
                pAttachment =
                    base::mem::New<CFXAttachmentModel>(base::mem::E_ALLOC_LOGIC, pEffect, pModel, vPosition, vRotation);
            } else {
                pAttachment = base::mem::New<CFXAttachmentModelNode>(base::mem::E_ALLOC_LOGIC, pEffect, pModel, pNode,
                                                                     vPosition, vRotation);
            }
            if (pAttachment == nullptr) return false;  // no memory
            Pools().AddAttachment(pAttachment);
            return true;
        }
        default: return false;
    }
}

void CFXComponent::SetEmittingByName(const char* pName, bool bOn) {
    if (IEffect* pEffect = FindEffect(pName)) pEffect->SetEmitting(bOn);
}

void CFXComponent::StopAllEmitting() {
    for (uint32_t i = 0; i < m_effects.GetElements().GetCount(); ++i)
        m_effects.GetElementAt(i)->GetValue().m_pEffect->SetEmitting(false);
}

void CFXComponent::FadeEffectIntensity(const char* pName, float fTime, float fSource, float fTarget, bool bShowFirst,
                                       bool bHideAtEnd) {
    // StartFade takes the target before the source, the reverse of this method's own order.
    if (IEffect* pEffect = FindEffect(pName)) pEffect->StartFade(fTime, fTarget, fSource, bShowFirst, bHideAtEnd);
}

void CFXComponent::DropEffectToFloor(IEffect* pEffect) {
    if (pEffect == nullptr) return;  // an effect that failed to load
    CScenario* pScenario = CGameManager::Get().GetScenario();
    if (pScenario == nullptr) return;  // between levels there is no scenario
    CVector3D vStart;
    pEffect->GetWorldPosition(vStart);
    // The test runs straight down along y from the effect's own height, so a floor above it or
    // further below than kDropDistance is not found and the effect stays where it is.
    const CVector3D vEnd(vStart.x, vStart.y - kDropDistance, vStart.z);
    CVector3D vHit;
    if (pScenario->SegmentTestFloorAny(vStart, vEnd, kDropFloorThreshold, &vHit, nullptr) == nullptr)
        return;  // no floor
    pEffect->SetPosition(vHit);
}

void CFXComponent::ClearEffects() {
    RemoveDamageOverlay();
    // Also run by the destructor: at shut-down the pools may be gone.
    if (CFXPoolManager* pPools = CFXPoolManager::GetInstancePtr()) {
        if (CCustomMaterialEffect* pHigh = AsCustomMaterial(pPools->GetSelectedHighOverlay())) {
            if (IPlaceableItem* pModel = OwnerModel()) pHigh->RemoveModel(pModel);
        }
    }
    StopModelFade();
    CFXPoolManager* pPools = CFXPoolManager::GetInstancePtr();
    for (uint32_t i = 0; i < m_effects.GetElements().GetCount(); ++i) {
        IEffect* pEffect = m_effects.GetElementAt(i)->GetValue().m_pEffect;
        // Released directly rather than through StopEffect, which would remove elements from the
        // hash while this loop walks it by index; Clear drops the entries together afterwards.
        if (pPools != nullptr) pPools->ReleaseEffect(pEffect, GetSceneSlot());
    }
    m_effects.Clear();
    m_pLastCreated = nullptr;
}

// ---- Component switches

void CFXComponent::SetEnabled(bool bEnabled) {
    // A repeated switch-off has to stop here: it would save the flags of effects already hidden,
    // and the next switch-on would leave them hidden.
    if (bEnabled == m_bEnabled) return;
    m_bEnabled = bEnabled;
    if (!bEnabled) {
        // Against an empty list no name is left out, so whatever the control block had switched on
        // goes off. This comes before the flags are saved below; otherwise an effect shown by a
        // block would be saved as visible and return with the component even after the block had
        // ended.
        ForEachNameNotIn(m_sControlEnabled, CRntString(), [this](const char* pName) {
            if (IEffect* pEffect = FindEffect(pName)) pEffect->SetVisible(false);
        });
        ForEachNameNotIn(m_sControlActive, CRntString(), [this](const char* pName) {
            if (IEffect* pEffect = FindEffect(pName)) pEffect->SetEmitting(false);
        });
        m_pCurrentFxControl = nullptr;
        m_sControlEnabled = CRntString();
        m_sControlActive = CRntString();
    }
    for (uint32_t i = 0; i < m_effects.GetElements().GetCount(); ++i) {
        TEffectInfo& info = m_effects.GetElementAt(i)->GetValue();
        if (!bEnabled) {
            info.m_bSavedVisible = info.m_pEffect->IsVisible();
            info.m_pEffect->SetVisible(false);
        } else {
            info.m_pEffect->SetVisible(info.m_bSavedVisible);
        }
    }
    if (!bEnabled) {
        if (m_iSelectionLevel != -1) SetSelectionLevel(-1);
        StopModelFade();
    }
}

void CFXComponent::SetVisible(bool bVisible) {
    if (bVisible == m_bVisible) return;
    m_bVisible = bVisible;
    for (uint32_t i = 0; i < m_effects.GetElements().GetCount(); ++i) {
        TEffectInfo& info = m_effects.GetElementAt(i)->GetValue();
        if (!bVisible) {
            // Works on the renderable flag, while SetEnabled works on the visible flag, so the two
            // switches can overlap in either order without overwriting what the other has saved.
            info.m_bSavedRender = info.m_pEffect->IsRenderable();
            info.m_pEffect->SetRenderable(false);
        } else {
            info.m_pEffect->SetRenderable(info.m_bSavedRender);
        }
    }
    if (!bVisible) StopModelFade();
}

void CFXComponent::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    // An owner being destroyed gets no flash countdown and no selection change, yet the control
    // lists are still followed, so effects switched on by a block go off when it ends.
    if (!IsOwnerDestroyed()) {
        UpdateDamageOverlay(fElapsed);
        UpdateSelection();
    }
    UpdateFXControl();
}

void CFXComponent::UpdateFXControl() {
    const CProps* pBlock = nullptr;
    if (const CAnimationComponent* pAnimation = CAnimationComponent::Of(m_pOwner)) {
        pBlock = pAnimation->GetEventParams(CRntString(kFxControlTrack), pAnimation->GetCurrentFrame());
    }
    // Blocks are compared by address, so nothing is touched while the animation stays inside one
    // block. Leaving a block for none gives null, which is a change too: both new lists are then
    // empty and the old names are switched off.
    if (pBlock == m_pCurrentFxControl) return;
    CRntString sEnabled, sActive;
    if (pBlock != nullptr) {
        CProps* pProps = const_cast<CProps*>(pBlock);
        pProps->GetString(CRntString("Enabled"), sEnabled, false);
        pProps->GetString(CRntString("Active"), sActive, false);
    }
    auto visible = [this](bool bOn) {
        return [this, bOn](const char* pName) {
            if (IEffect* pEffect = FindEffect(pName)) pEffect->SetVisible(bOn);
        };
    };
    auto emitting = [this](bool bOn) {
        return [this, bOn](const char* pName) {
            if (IEffect* pEffect = FindEffect(pName)) pEffect->SetEmitting(bOn);
        };
    };
    // With the old Enabled list "a,b" and the new one "b,c", the first call hides a and the second
    // shows c; b is in both and is left alone, so it does not blink between blocks.
    ForEachNameNotIn(m_sControlEnabled, sEnabled, visible(false));
    ForEachNameNotIn(sEnabled, m_sControlEnabled, visible(true));
    ForEachNameNotIn(m_sControlActive, sActive, emitting(false));
    ForEachNameNotIn(sActive, m_sControlActive, emitting(true));
    m_pCurrentFxControl = pBlock;
    m_sControlEnabled = sEnabled;
    m_sControlActive = sActive;
}

// ---- Damage flash

void CFXComponent::RemoveDamageOverlay() {
    m_fDamageFlashTime = 0.0f;
    // Also run by the destructor: at shut-down the pools may be gone.
    CFXPoolManager* pPools = CFXPoolManager::GetInstancePtr();
    CCustomMaterialEffect* pDamage = pPools != nullptr ? AsCustomMaterial(pPools->GetDamageOverlay()) : nullptr;
    if (pDamage != nullptr) {
        // Taken off the model that was flashed rather than the owner's present one, since the
        // owner may have changed its model during the flash.
        if (IPlaceableItem* pModel = FlashedModel()) pDamage->RemoveModel(pModel);
    }
}

void CFXComponent::ShowOverlayModel(float fTime) {
    if (IsOwnerDestroyed()) return;
    // A dissolving model takes no flash; StartModelFade removes a running one in turn, so the two
    // overlays do not share the model.
    if (m_pDissolve != nullptr && m_pDissolve->IsVisible()) return;
    if (m_pOwner != nullptr) {
        if (CComponent* pLife = m_pOwner->GetCachedComponent(E_CACHED_LIFE)) {
            if (!pLife->IsEnabled()) return;
            const CLifeComponent* pLifeComponent = CLifeComponent::From(pLife);
            if (pLifeComponent != nullptr && pLifeComponent->GetLifeState() == kLifeStateDead) return;
        }
    }
    m_fDamageFlashTime = fTime;
    // An owner without a model, or an overlay that failed to load, shows nothing.
    IPlaceableItem* pModel = OwnerModel();
    if (pModel == nullptr) return;
    CCustomMaterialEffect* pDamage = AsCustomMaterial(Pools().GetDamageOverlay());
    if (pDamage == nullptr) return;
    // The model flashed before comes off first, so a hit during a flash does not add the same
    // model twice and a changed model does not leave the old one lit.
    if (IPlaceableItem* pOld = FlashedModel()) pDamage->RemoveModel(pOld);
    pDamage->AddModel(pModel);
    m_uFlashedModelId = pModel->GetId();
}

void CFXComponent::UpdateDamageOverlay(float fElapsed) {
    if (m_fDamageFlashTime > 0.0f) {
        // A flash of 0.1 s at 0.04 s a frame goes to 0.06, then 0.02, then below zero, and the
        // third frame takes the overlay off.
        m_fDamageFlashTime -= fElapsed;
        if (m_fDamageFlashTime > 0.0f) return;
    }
    RemoveDamageOverlay();
}

// ---- Selection outline

void CFXComponent::SetSelectionLevel(int32_t iLevel) {
    // Stored before the checks below, so when nothing can be shown UpdateSelection still sees the
    // level as reached and does not call again each frame.
    m_iSelectionLevel = iLevel;
    CCustomMaterialEffect* pHigh = AsCustomMaterial(Pools().GetSelectedHighOverlay());
    IPlaceableItem* pModel = OwnerModel();
    // An overlay that failed to load, or an owner without a model, shows nothing.
    if (pHigh == nullptr || pModel == nullptr) return;
    if (iLevel == 0) {
        if (!IsOwnerDestroyed()) pHigh->AddModel(pModel);
    } else {
        pHigh->RemoveModel(pModel);
    }
}

void CFXComponent::UpdateSelection() {
    // A component not yet attached has no owner; no player may be in play.
    if (!m_bSelectionEnabled || m_bSelectionLocked || m_pOwner == nullptr) return;
    CEntity* pPlayer = CGameManager::Get().GetPlayer();
    if (pPlayer == nullptr) return;
    const CVector3D vDelta = pPlayer->GetPosition() - m_pOwner->GetPosition();
    const float fDistance2 = vDelta.x * vDelta.x + vDelta.y * vDelta.y + vDelta.z * vDelta.z;
    // Squares are compared to spare the square root. With radii of 250 and 350, a distance of 200
    // gives 40000, below 62500, and level 0; 300 gives 90000, below 122500, and level 1; 400 gives
    // 160000 and level -1. Exactly 250 already counts as level 1.
    int32_t iLevel = -1;
    if (fDistance2 < m_fSelectedHighRadius * m_fSelectedHighRadius) {
        iLevel = 0;
    } else if (fDistance2 < m_fSelectedLowRadius * m_fSelectedLowRadius) {
        iLevel = 1;
    }
    if (iLevel != m_iSelectionLevel) SetSelectionLevel(iLevel);
}

void CFXComponent::SetSelectedFXEnabled(bool bOn) {
    m_bSelectionEnabled = bOn;
    // UpdateSelection stops working once the flag is off, so the outline has to be taken away here
    // or it would stay.
    if (!bOn && m_iSelectionLevel != -1) SetSelectionLevel(-1);
}

void CFXComponent::SetSelectedFXLocked(bool bOn) {
    m_bSelectionLocked = bOn;
    // Locking holds level 0 at whatever distance the player is, because UpdateSelection returns
    // early; after unlocking, an enabled selection goes by distance again.
    if (bOn && m_iSelectionLevel != 0) SetSelectionLevel(0);
}

void CFXComponent::HideOverlayModel() {
    CCustomMaterialEffect* pHigh = AsCustomMaterial(Pools().GetSelectedHighOverlay());
    IPlaceableItem* pModel = OwnerModel();
    // m_iSelectionLevel is left as it is, so UpdateSelection does not bring the outline back while
    // the player stays at the same level.
    if (pHigh != nullptr && pModel != nullptr) pHigh->RemoveModel(pModel);
}

// ---- Dissolve

// Only entities whose data gives a dissolve effect fade out.
void CFXComponent::StartModelFade(float fTime) {
    if (!m_bVisible || m_pDissolve == nullptr) return;
    if (m_pDissolve->IsVisible() || IsOwnerDestroyed()) return;
    IPlaceableItem* pModel = OwnerModel();
    if (pModel == nullptr || !pModel->IsRenderable()) return;
    RemoveDamageOverlay();
    if (CCustomMaterialEffect* pDissolve = AsCustomMaterial(m_pDissolve)) pDissolve->AddModel(pModel);
    // Fades from 1 down to 0, the target being passed first. The effect is shown at the start and
    // not hidden at the end, and its visibility is the sign of a running fade, so it goes on
    // blocking new flashes and fades until StopModelFade is called.
    m_pDissolve->StartFade(fTime, 0.0f, 1.0f, true, false);
}

void CFXComponent::StopModelFade() {
    if (m_pDissolve == nullptr) return;  // no dissolve effect in its data
    if (CCustomMaterialEffect* pDissolve = AsCustomMaterial(m_pDissolve)) {
        if (IPlaceableItem* pModel = OwnerModel()) pDissolve->RemoveModel(pModel);
    }
    // Hiding it clears the sign of a running fade, and alpha 1 undoes what the fade left, so
    // StartModelFade can run again.
    m_pDissolve->SetVisible(false);
    m_pDissolve->SetAlpha(1.0f);
}

void CFXComponent::StartDeathDissolve(float fTime) {
    StartModelFade(fTime);
    static const char* const kDeathEffects[] = {"system/fx/generic/deathink_ragdoll.bcptl",
                                                "system/fx/generic/deathsparks_ragdoll.bcptl"};
    for (const char* pPath : kDeathEffects) {
        IEffect* pEffect = Pools().GetEffect(pPath, GetSceneSlot(), E_FX_KIND_RAGDOLL);
        if (pEffect == nullptr) continue;  // reported by the pools
        pEffect->SetFollowTimeScale(m_bAffectedByTimeFactor);
        pEffect->SetUniformScale(1.0f);
        AttachEffect("", 0, pEffect, E_LINK_MODEL, CVector3D(), CVector3D(), "");
        // These effects have no name in the hash, so they are handed over at once to play out on
        // the model. The call is made whether or not the attach succeeded, which also gives back
        // an effect that found no model to hang on.
        DestroyEffect(pEffect);
    }
    // The model's shadow reception is not reachable from a model item yet (see design notes).
}
