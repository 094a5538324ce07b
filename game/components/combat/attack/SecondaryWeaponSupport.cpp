// Helpers of the player characters' secondary weapons.
#include "game/components/combat/attack/SecondaryWeaponSupport.h"

#include "base/global/StrId.h"
#include "engine/items/effects/IEffect.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/Props.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/charclass/TrackRange.h"
#include "game/world/fx/FXComponent.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace secondary_weapons {

// Small helpers that the attack components call while a secondary weapon is held, shown and
// thrown. The hold starts an init action and the release an end action, each switched to its "air"
// variant by an air test. While the action plays, its track keys tell whether the hand prop is
// shown and at which model node, and EnsureProp creates or wakes that prop. The Prop readers turn
// event blocks into values with defaults. No state is kept here: the props' weak pointers belong
// to the callers, and most helpers quietly do nothing when a component they need is null.
bool IsAirThrow(const CEntity& owner, CMovementComponent* pMovement) {
    if (pMovement == nullptr || !pMovement->IsAirborne()) return false;
    // Rising counts at once, whatever the height, so a throw just after the jump is already an air
    // throw and needs no floor probe.
    if (pMovement->GetFrameVelocity().y > 0.0f) return true;
    CVector3D vFloor;
    bool bFound = false;
    pMovement->ProjectToFloor(vFloor, owner.GetPosition(), kFloorProbeDepth, bFound);
    // The comparison is strict: an owner at y 500 above a floor at y 250 is 250 up and throws in
    // the air, while exactly 200 up still counts as the ground.
    return owner.GetPosition().y - vFloor.y > kAirThrowHeight;
}

// The busy text is looked for inside the action name, so "throwaxe" matches "throwaxeinit",
// "throwaxeend" and their "air" forms. A hold therefore can't restart while its own init or end
// action is still playing. The caller decides bAir, and the result is true only when SetAction
// returns an action.
bool StartHoldAction(CAnimationComponent* pAnim, bool bAir, const char* szBusy, const char* szInit, bool bForced) {
    if (pAnim == nullptr || pAnim->CurrentActionNameContains(szBusy)) return false;
    const CRntString sAction = bAir ? CRntString("air") + CRntString(szInit) : CRntString(szInit);
    return pAnim->SetAction(sAction, bForced, false, false) != nullptr;
}

// Needs the busy action to be running, so a release without a started hold plays nothing. The air
// test is made afresh here: a hold begun on the ground and released after a jump ends with the
// "air" action, and one that has landed ends with the plain one.
void PlayEndAction(const CEntity& owner, CAnimationComponent* pAnim, CMovementComponent* pMovement,
                   CPlayerMovement* pPlayerMovement, const char* szBusy, const char* szEnd, bool bForced) {
    if (pAnim == nullptr || !pAnim->CurrentActionNameContains(szBusy)) return;
    const bool bAir = IsAirThrow(owner, pMovement);
    pAnim->SetAction(bAir ? CRntString("air") + CRntString(szEnd) : CRntString(szEnd), bForced, false, false);
    if (bAir && pPlayerMovement != nullptr) pPlayerMovement->SetDoubleJumpSpent(true);
}

// The key's mere presence is the answer; its values are not read here. ShowTrackNode makes the
// same lookup to get the node name.
bool IsShowTrackOn(const CEntity& owner, CAnimationComponent& anim, const char* szTrack) {
    return owner.GetCharClass<CCharClass>() != nullptr && anim.FindEventAt(-1, CRntString(szTrack)) != nullptr;
}

bool NodePosition(const CEntity& owner, const CRntString& sNode, CVector3D& vOut) {
    const CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(&owner);
    // The order of the tests matters: the model is checked before it is used, and an empty name is
    // turned down before it becomes an id.
    return pModel != nullptr && !sNode.IsEmpty() && pModel->GetNodePosition(vOut, base::global::CStrId(sNode.CStr()));
}

CComponent* MovementOf(const CEntity& entity) { return entity.GetComponentByName("MOVEMENT"); }

// The caller must place the entity and must expect null. EnsureProp uses it for the prop in the
// hand and the throws use it for the flying weapon, so both can carry the same class and name.
CEntity* CreateWeaponEntity(const char* szClass, const char* szName) {
    CCharClassManager* pClasses = CCharClassManager::GetInstance();
    // The weapon's class is data: a game without it has no such weapon.
    if (pClasses->FindCharClass(CRntString(szClass)) == nullptr) return nullptr;
    return pClasses->CreateEntity(CRntString(szClass), CRntString(szName), true, true, true, false);
}

// Callers can't tell a missing movement from a zero facing, so code that tests the sign of x takes
// its "not above 0" branch in both cases.
CVector3D FacingOf(CMovementComponent* pMovement) {
    return pMovement != nullptr ? pMovement->GetFacingDirection() : CVector3D();
}

// Meant to be called repeatedly: a living prop is reused and only a missing one is created.
// Visibility is left to the caller, and an existing prop is not moved to the owner again.
CEntity* EnsureProp(base::global::CWeakPtr<CEntity>& prop, const char* szClass, const char* szName,
                    const CEntity& owner) {
    if (CEntity* pProp = prop.Get()) {
        for (CComponent* pComponent : pProp->GetComponents()) {
            // Hiding a prop may have disabled its components, so they are woken here; those
            // already enabled are left alone.
            if (!pComponent->IsEnabled()) pComponent->SetEnabled(true);
        }
        return pProp;
    }
    CEntity* pProp = CreateWeaponEntity(szClass, szName);
    if (pProp != nullptr) pProp->SetPosition(false, owner.GetPosition());
    // A failed creation stores null, so the next call tries again. The pointer is weak and doesn't
    // keep the prop alive, which is why callers go through this function and don't store the raw
    // result.
    prop.Assign(pProp != nullptr ? pProp->GetWeakRefTarget() : nullptr);
    return pProp;
}

// Separate from visibility: a prop put away needs both this and SetComponentsVisible.
void SetComponentsEnabled(CEntity& entity, bool bEnabled) {
    for (CComponent* pComponent : entity.GetComponents()) pComponent->SetEnabled(bEnabled);
}

void SetComponentsVisible(CEntity& entity, bool bVisible) {
    for (CComponent* pComponent : entity.GetComponents()) pComponent->SetVisible(bVisible);
}

void SetOwnerMeshGroupVisible(const CEntity& owner, const base::global::CStrId& group, bool bVisible) {
    const CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(&owner);
    // A character drawn without a model has no mesh groups.
    if (pModel != nullptr && pModel->GetModel() != nullptr) pModel->GetModel()->SetMeshGroupVisible(group, bVisible);
}

void StartEffect(const CEntity& entity, const char* szEffect) {
    CComponent* pComponent = entity.GetCachedComponent(E_CACHED_EFFECTS);
    // Weapons without an effect component or without that effect show none.
    if (!CTypedObject::IsA(pComponent, CFXComponent::GetStaticType())) return;
    // The type test above is what makes this static_cast valid; keep it ahead of the cast.
    CFXComponent* pEffects = static_cast<CFXComponent*>(pComponent);
    if (engine::items::effect::IEffect* pEffect = pEffects->FindEffect(szEffect)) pEffect->Restart();
}

// Without a key or its values sNode keeps what the caller put in it, so the result must be checked
// before the name is used.
bool ShowTrackNode(const CAnimationComponent& anim, const CRntString& sTrack, CRntString& sNode) {
    CTrackRange* pKey = anim.FindEventAt(-1, sTrack);
    if (pKey == nullptr || pKey->m_pValues == nullptr) return false;  // the action may carry no such key
    return pKey->m_pValues->GetString(CRntString("Node"), sNode, false);
}

// Fills the three magic fields together or none of them. A missing event block counts as energy 0
// and both factors 1.
void FillMagicCost(CMagicComponent* pMagic, CProps* pEvent, CLifeComponent::SDamageInfo& info, float fDarkScale) {
    // A character without magic: the hit carries none.
    if (pMagic == nullptr) return;
    const float fEnergy = pEvent != nullptr ? PropFloat(*pEvent, "Energy", 0.0f) : 0.0f;
    const float fDark = pEvent != nullptr ? PropFloat(*pEvent, "Dark Power Factor", 1.0f) : 1.0f;
    const float fLight = pEvent != nullptr ? PropFloat(*pEvent, "Light Power Factor", 1.0f) : 1.0f;
    // When the power can't be paid, the record keeps its earlier values and the hit goes on
    // without magic. This only asks; the cost is recorded in info and not taken here.
    if (!pMagic->CanUsePower(fEnergy)) return;
    const int32_t iPower = pMagic->GetActivePower();
    info.m_fEnergyCost = fEnergy;
    info.m_iMagicKind = iPower;
    // The factor starts at 1 so that an active power other than light or dark leaves the hit
    // unscaled. With fDarkScale 1.5 and a "Dark Power Factor" of 2, a dark hit gets 3; fDarkScale
    // has no effect on a light one.
    info.m_fMagicMultiplier = 1.0f;
    if (iPower == E_MAGIC_POWER_LIGHT) info.m_fMagicMultiplier = fLight;
    if (iPower == E_MAGIC_POWER_DARK) info.m_fMagicMultiplier = fDarkScale * fDark;
}

float PropFloat(CProps& props, const char* szName, float fDefault) {
    float f = fDefault;
    // The default is put back after a failed read, so nothing the getter may have written to f
    // gets through. PropInt and PropBool do the same.
    if (!props.GetFloat(CRntString(szName), f, false)) f = fDefault;
    return f;
}

int32_t PropInt(CProps& props, const char* szName, int32_t iDefault) {
    int32_t i = iDefault;
    if (!props.GetInt(CRntString(szName), i, false)) i = iDefault;
    return i;
}

bool PropBool(CProps& props, const char* szName, bool bDefault) {
    bool b = bDefault;
    if (!props.GetBool(CRntString(szName), b, false)) b = bDefault;
    return b;
}

CRntString PropString(CProps& props, const char* szName, const char* szDefault) {
    CRntString s;
    // The default text replaces the result only when the read fails; an empty text that was read
    // successfully stays empty.
    if (!props.GetString(CRntString(szName), s, false)) s = CRntString(szDefault);
    return s;
}

}  // namespace secondary_weapons
