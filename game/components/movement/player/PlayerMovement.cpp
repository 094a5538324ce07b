// CPlayerMovement: its data, life cycle, sibling binding, re-anchoring, the
// whip override and the state queries read from the current action.
#include "game/components/movement/player/PlayerMovement.h"

#include <cmath>

#include "base/log/Assert.h"
#include "engine/items/effects/ModelEffect.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/animation/NodeNames.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/components/objects/smartobjects/SmartObjectUserComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptCall.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/fx/FXPool.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector3D;

namespace {

// Sets up and resets the player's movement and answers questions about its state. BindSiblings
// fills weak references from the key table; Initialize then derives sizes and limits from the
// owner, and Reanchor restores a clean start after a reload or level change. Most queries keep no
// mode of their own: they read event tracks of the current action at its current frame, through
// ReadAnimControl for flags with a value and HasKeyNow for mere presence. The other methods switch
// the magnetic effect and the whip nodes, which are driven either by the animation or by code.
struct SSiblingKey {
    const char* m_pKey;
    const char* m_pClass;
};
// Keys and class names of the player's siblings, in binding order.
constexpr SSiblingKey kPlayerSiblingKeys[CPlayerMovement::E_PLAYER_SIBLING_COUNT] = {
    {"ATTACK", "CAttackComponent"}, {"REACTION", "CReactionComponent"},
    {"INPUT", "CInputComponent"},   {"INVENTORY", "CInventoryComponent"},
    {"MAGIC", "CMagicComponent"},   {"SMARTOBJECTUSER", "CSmartObjectUserComponent"},
    {"SCRIPT", "CScriptComponent"}, {"REACTION", "CReactionComponent"},
};

// The whip nodes the code places while the override is on.

constexpr EInputAction kBlockedActions[] = {E_INPUT_ALTERNATIVE_ATTACK, E_INPUT_JUMP, E_INPUT_WIDE_ATTACK,
                                            E_INPUT_DIRECT_ATTACK,      E_INPUT_USE,  E_INPUT_BLOCK};

}  // namespace

float CPlayerMovement::ms_fReachPhase = 0.0f;
float CPlayerMovement::ms_fRetractPhase = 0.0f;

// Each default repeats the initialiser of the same field in the class, so a changed value has to
// be changed in both places. The type letter must match the field: 'f' for float, 'b' for bool.
DEFINE_TYPE(CPlayerMovement) {
    TYPE_VAR(m_fDistNotToAutoHang, 'f', 1000.0f);
    TYPE_VAR(m_fMinDistToDamageInFall, 'f', 1500.0f);
    TYPE_VAR(m_fDistToDieInFall, 'f', 2500.0f);
    TYPE_VAR(m_fMinLifeToLoseInFall, 'f', 5.0f);
    TYPE_VAR(m_fMaxLifeToLoseInFall, 'f', 100.0f);
    TYPE_VAR(m_fDistToPanicInFall, 'f', 2000.0f);
    TYPE_VAR(m_fInitSwingInterpolationSpeed, 'f', 2.0f);
    TYPE_VAR(m_fChangeDirectionOnAirBrakeFactor, 'f', 0.35f);
    TYPE_VAR(m_fFallingToVoidAirBrakeFactor, 'f', 0.4f);
    TYPE_VAR(m_bAllowTweakGravityOverride, 'b', false);
    TYPE_VAR(m_fDefaultSlowFallMaxSpeed, 'f', 650.0f);
    TYPE_VAR(m_fFrictionInJumpAfterSecWeap, 'f', 0.05f);
}

CPlayerMovement::CPlayerMovement() {
    for (EInputAction eAction : kBlockedActions) m_InputActions.PushBack(eAction);
}

CPlayerMovement::~CPlayerMovement() {
    m_VoidFallSound.Reset();
    m_CurrentWater.Reset();
    m_LaunchedEntities.Clear();
    for (int32_t i = E_PLAYER_SIBLING_COUNT - 1; i >= 0; --i) m_PlayerSiblings[i].Reset();
    m_InputActions.Clear();
}

// ---- Component operations

bool CPlayerMovement::Initialize() {
    const float fRadius = m_pOwner != nullptr ? m_pOwner->GetRadius() : 0.0f;
    // The speed at which one update covers a whole radius: radius 50 and a period of 0.02 give
    // 2500. A period of 0 would divide by zero, so a fixed value takes its place.
    m_fTunnellingSpeed = m_fUpdatePeriod > 0.0f ? fRadius / m_fUpdatePeriod : kNoTunnellingSpeed;
    if (m_pOwner != nullptr) m_vBoxDimensions = m_pOwner->GetDimensions();
    ResetState(true);
    return m_pOwner != nullptr && m_pOwner->GetCharClass<CTypedObject>() != nullptr;
}

bool CPlayerMovement::BindSiblings() {
    // Kept in a variable rather than returned at once, so the player's own slots are filled even
    // when the base binding fails.
    const bool bBase = CMovementComponent::BindSiblings();
    for (int32_t i = 0; i < E_PLAYER_SIBLING_COUNT; ++i) {
        // A slot whose component still lives is kept, so a repeated call only fills empty or dead
        // ones. The index serves both as EPlayerSibling value and as table row, which is why the
        // rows must stay in the enum's order.
        if (m_PlayerSiblings[i].Get() != nullptr) continue;
        CComponent* pSibling =
            m_pOwner->GetComponentOfClass(CRntString(kPlayerSiblingKeys[i].m_pKey), kPlayerSiblingKeys[i].m_pClass);
        m_PlayerSiblings[i].Assign(pSibling != nullptr ? pSibling->GetWeakRefTarget() : nullptr);
    }
    // Only these siblings are required. A missing inventory or smart-object user does not fail the
    // binding, because the queries that need one answer false on null.
    return bBase && GetPlayerSibling(E_PLAYER_SIBLING_ATTACK) != nullptr &&
           GetPlayerSibling(E_PLAYER_SIBLING_INPUT) != nullptr && GetSibling(E_SIBLING_ANIMATION) != nullptr &&
           GetSibling(E_SIBLING_MODEL_UPDATER) != nullptr;
}

namespace {

CFXComponent* EffectsOf(CEntity* pEntity) {
    return pEntity != nullptr ? pEntity->GetComponent<CFXComponent>(CRntString("FX")) : nullptr;
}

}  // namespace

void CPlayerMovement::PreBeginPlay() {
    CFXComponent* pEffects = EffectsOf(m_pOwner);
    if (m_pCustomMagneticEffect != nullptr && m_bCustomMagneticEffectActive) {
        m_pCustomMagneticEffect->SetEmitting(false);
        m_bCustomMagneticEffectActive = false;
    }
    // Cleared before the early returns, so a character without a fitting effect keeps no pointer
    // to the old one. SetDefaultMagneticEffect also comes through here, which is why a running
    // effect is switched off first.
    m_pCustomMagneticEffect = nullptr;
    // The effects component and its "magnetic" model effect are the character's own choice.
    if (pEffects == nullptr) return;
    engine::items::effect::IEffect* pEffect = pEffects->FindEffect("magnetic");
    if (dynamic_cast<engine::items::effect::CModelEffect*>(pEffect) == nullptr) return;  // not a model effect
    m_pCustomMagneticEffect = pEffect;
    pEffect->SetEmitting(true);
    m_bCustomMagneticEffectActive = true;
}

void CPlayerMovement::SetCustomMagneticEffect(const char* pEffectName) {
    if (m_pCustomMagneticEffect != nullptr) {
        m_pCustomMagneticEffect->SetEmitting(false);
        m_bCustomMagneticEffectActive = false;
    }
    m_pCustomMagneticEffect = nullptr;
    CFXComponent* pEffects = EffectsOf(m_pOwner);
    // A character without an effects component has no magnetic effect; no name clears it.
    if (pEffects == nullptr || pEffectName == nullptr || pEffectName[0] == '\0') return;
    // The character's own "magnetic" effect goes off before the replacement starts, so the two do
    // not emit together.
    pEffects->SetEmittingByName("magnetic", false);
    engine::items::effect::IEffect* pEffect = pEffects->CreateEffect(pEffectName, E_FX_KIND_MODEL);
    PROJECT_GUARD(pEffect != nullptr, "movement");
    pEffect->SetEmitting(true);
    pEffects->SetNamedEffect("magnetic_custom", pEffect);
    m_pCustomMagneticEffect = pEffect;
    m_bCustomMagneticEffectActive = true;
}

void CPlayerMovement::Reanchor() {
    m_bSpecialControl = false;
    // A virtual call, so a derived character clears its own flags as well. Passing true also drops
    // the animation prefix, restores the "relax" loop and stops a sprint.
    ResetState(true);
    // Restarts the short delays after a placement during which button events are ignored, so a
    // press from before the reload does not act at the new place.
    m_fTimeSincePlacement = 0.0f;
    if (m_pOwner != nullptr) {
        m_vFallReference = m_pOwner->GetPosition();
        m_vPlacementAnchor = m_vFallReference;
        ConstrainToRail(m_vFallReference);
        ConstrainToRail(m_vPlacementAnchor);
    }
    if (CAnimationComponent* pAnim = GetAnimation()) pAnim->m_bActionLocked = false;
    CFXComponent* pEffects = EffectsOf(m_pOwner);
    // The effect component owns this effect, so it is switched off and the pointer dropped, not
    // deleted.
    if (m_pSurfaceEffect != nullptr) {
        m_pSurfaceEffect->SetEmitting(false);
        m_pSurfaceEffect = nullptr;
    }
    if (pEffects != nullptr) pEffects->SetEmittingByName("dive", false);
    m_bNarrowControlInCollisions = false;
    UpdateRappelBreakMessage();
}

void CPlayerMovement::Reinitialize() { Reanchor(); }

void CPlayerMovement::OnLevelLoaded() {
    if (m_pOwner != nullptr) {
        CComponent* pGrab = GetSibling(E_SIBLING_GRAB);
        if (pGrab != nullptr && pGrab->IsEnabled()) pGrab->SetEnabled(false);
        CComponent* pPush = m_pOwner->GetComponent<CMovementComponent>(CRntString("PUSH"));
        if (pPush != nullptr && pPush->IsEnabled()) pPush->SetEnabled(false);
    }
    if (!IsEnabled()) SetEnabled(true);
    Reanchor();
}

void CPlayerMovement::SetEnabled(bool bEnabled) {
    CComponent::SetEnabled(bEnabled);
    if (bEnabled) return;
    // Forced, because the flag may already be false and an unforced call would then return without
    // handing the nodes back to the animation.
    SetWhipOverride(false, true);
    m_ChainTarget.Reset();
    SetWhipOverride(false, false);
}

void CPlayerMovement::DebugDraw() {}

// ---- Movement slots

float CPlayerMovement::GetMaxSpeed() const {
    // The second test keeps the sprint speed in the air once the sprint action has ended: by
    // default 2200 after a jump from a sprint, 550 otherwise.
    return IsAnimSprinting() || m_bJumpFromSprint ? m_fJumpImpulseXSprinting : m_fJumpImpulseXRunning;
}

void CPlayerMovement::ConstrainToRail(CVector3D& vPosition) { CMovementComponent::ConstrainToRail(vPosition); }

void CPlayerMovement::SnapToFloor(bool bRaw, float fHeightOffset) {
    CMovementComponent::SnapToFloor(bRaw, fHeightOffset);
    OnLanded(true);
}

void CPlayerMovement::PlaceAt(const CVector3D& vPosition, const char* pActionName) {
    CMovementComponent::PlaceAt(vPosition, pActionName);
    CVector3D vFloor;
    // Probes from where the base put the entity. Without a floor the air state is left as it is,
    // so a character placed in mid-air can go on falling.
    if (!ProbeFloor(vFloor, m_pOwner->GetPosition(), GetFloorOffset())) return;
    if (m_bAirborne) {
        // The previous position follows the placement before the air phase ends, so the jump to
        // the new place does not count as travel.
        m_vPreviousPosition = m_pOwner->GetPosition();
        ConstrainToRail(m_vPreviousPosition);
        ClearAirState(true);
    }
    OnLanded(true);
}

bool CPlayerMovement::IsStomping() const {
    return m_vImpulseVelocity.y <= 0.0f && HasKeyNow("Mark As Stomp Animation");
}

namespace {

bool PrefixIs(const CAnimationComponent* pAnim, const char* pPrefix) {
    // Only the animation's prefix is lowered, so pPrefix must be given in lower case. The whole
    // text has to match: "Dive" counts as "dive", "divefast" does not.
    return pAnim != nullptr && CRntString::ToLower(pAnim->m_sPrefix.CStr()) == CRntString(pPrefix);
}

}  // namespace

bool CPlayerMovement::IsDiving() const { return PrefixIs(GetAnimation(), "dive"); }

bool CPlayerMovement::IsSwimming() const { return PrefixIs(GetAnimation(), "swim"); }

void CPlayerMovement::ResetState(bool bRestart) {
    DetachFromPlatform(false);
    CMovementComponent::ResetState(bRestart);
    m_fJumpBoost = 0.0f;
    m_fHangTimer = 0.0f;
    m_fSecondTimer = 0.0f;
    m_iSwingPhase = 0;
    m_vSwingVelocity = CVector3D();
    m_vSwingOffset = CVector3D();
    m_vSwingTangent = CVector3D();
    m_GripPoint.Reset();
    m_QuickHangPoint.Reset();
    m_bFromWallJump = false;
    m_bAirWallJump = false;
    m_bAirDoubleJump = false;
    m_fAnalogInputValueX = 0.0f;
    m_fAnalogInputValueY = 0.0f;
    m_pMagneticSurface = nullptr;
    m_iMagneticStage = 0;
    m_iMagneticState = 0;
    m_bMagneticHopTarget = false;
    // -1 means no swing; a 0 here would read as a swing that has just begun, and queries such as a
    // character's double-jump check would refuse.
    m_fSwingingTime = -1.0f;
    m_fJumpImpulseScale = 1.0f;
    m_bRunAllowed = true;
    DetachFromPlatform(false);
    m_PreviousPlatform.Reset();
    if (CComponent* p = GetSibling(E_SIBLING_INTERPOLATION)) {
        auto* pInterpolation = static_cast<CInterpolationComponent*>(p);
        // Passes the component's present speed back in, so the mode changes while the speed stays
        // as set.
        pInterpolation->SetPositionMode(CInterpolationComponent::E_TYPE_BLEND, 0.0f, pInterpolation->m_fPositionSpeed);
    }
    if (CAnimationComponent* pAnim = GetAnimation()) {
        pAnim->m_fSpeedFactor = 1.0f;
        pAnim->m_bResetSpeedFactorAtStart = true;
        pAnim->m_bBackwards = false;
        pAnim->m_bDrivenFromOutside = false;
        pAnim->m_bFrozen = false;
        pAnim->m_fFreezeTime = 0.0f;
        // Without bRestart the prefix and default loop survive, so a character that dives or swims
        // still counts as doing so. Clearing the prefix ends both, along with the prefix form of
        // ducking.
        if (bRestart) {
            pAnim->m_sPrefix = CRntString();
            pAnim->SetDefaultLoop(CRntString("relax"));
        }
    }
    if (bRestart) StopSprint(false);
}

void CPlayerMovement::SetSpecialControl(bool bOn, const CVector3D& /*vPoint*/, const char* /*pText*/) {
    CallLuaFunction("guicallbacks.OnSpecialControlEnabled", "b", bOn);
}

// ---- Life-cycle services

void CPlayerMovement::ResetMotion() {
    m_fSpeed = 0.0f;
    SetVelocity(CVector3D());
    m_fJumpBoost = 0.0f;
    // ResetState leaves this flag alone; clearing it here gives the double jump back.
    m_bDoubleJumpSpent = false;
    m_fHangTimer = 0.0f;
    m_fSecondTimer = 0.0f;
    m_vSwingVelocity = CVector3D();
    m_vSwingOffset = CVector3D();
    m_vSwingTangent = CVector3D();
    m_GripPoint.Reset();
    m_QuickHangPoint.Reset();
    m_bFromWallJump = false;
    m_fSwingingTime = -1.0f;
    m_pMagneticSurface = nullptr;
    m_fJumpImpulseScale = 1.0f;
    m_bAirDoubleJump = false;
    m_bRunAllowed = true;
    m_fAnalogInputValueX = 0.0f;
    m_fAnalogInputValueY = 0.0f;
    if (CAnimationComponent* pAnim = GetAnimation()) pAnim->SetAction(pAnim->GetDefaultLoop(), false, false, true);
}

void CPlayerMovement::SnapshotPosition() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    m_vFallReference = m_pOwner->GetPosition();
    // Copied before the constraint below, so the anchor keeps the entity's own position while the
    // fall reference is moved onto the rail.
    m_vPlacementAnchor = m_vFallReference;
    ConstrainToRail(m_vFallReference);
}

void CPlayerMovement::SetPlacementAnchor(const CVector3D* pPoint) {
    // With neither a point nor an owner the anchor keeps its old value and is only constrained
    // again.
    if (pPoint != nullptr) {
        m_vPlacementAnchor = *pPoint;
    } else if (m_pOwner != nullptr) {
        m_vPlacementAnchor = m_pOwner->GetPosition();
    }
    ConstrainToRail(m_vPlacementAnchor);
}

void CPlayerMovement::SetWhipOverride(bool bOn, bool bForce) {
    // Compared before the new value is stored. An unchanged flag ends the method early unless
    // bForce asks for the nodes to be set again.
    const bool bChanged = bOn != m_bWhipOverride;
    m_bWhipOverride = bOn;
    if (!bChanged && !bForce) return;
    // No model updater: no whip nodes to switch.
    auto* pModel = static_cast<CModelUpdaterComponent*>(GetSibling(E_SIBLING_MODEL_UPDATER));
    if (pModel == nullptr) return;  // the class may name no model
    // Starts at 1, so the first whip node is never switched here. With the override on, the others
    // stop following the animation and code has to place them.
    for (int32_t i = 1; i < SNodeNames::kWhipNodeCount; ++i) pModel->SetNodeAnimated(NodeNames.whip[i], !bOn);
}

// ---- State queries

bool CPlayerMovement::ReadAnimControl(const char* pFlag) const {
    // The animation's keys drive these queries; without an animation none holds.
    const CAnimationComponent* pAnim = GetAnimation();
    if (pAnim == nullptr) return false;  // the class may not give the entity this component
    bool bValue = false;
    // The key must exist at this frame and hold true; a missing key and a false one give the same
    // answer.
    return pAnim->GetEventBool(CRntString("Anim Control"), CRntString(pFlag), pAnim->GetCurrentFrame(), bValue) &&
           bValue;
}

bool CPlayerMovement::HasKeyNow(const char* pTrack) const {
    const CAnimationComponent* pAnim = GetAnimation();
    return pAnim != nullptr && pAnim->HasEventAt(CRntString(pTrack), pAnim->GetCurrentFrame());
}

bool CPlayerMovement::IsAnimDucking() const {
    // Without an animation there is no ducking key.
    const CAnimationComponent* pAnim = GetAnimation();
    if (pAnim == nullptr) return false;  // the class may not give the entity this component
    bool bValue = false;
    // A key present at this frame decides even when it is false, so an action with the prefix
    // "duck" and a false key is not ducking. The prefix counts only when there is no key.
    if (pAnim->GetEventBool(CRntString("Anim Control"), CRntString("Is Ducking"), pAnim->GetCurrentFrame(), bValue)) {
        return bValue;
    }
    return PrefixIs(pAnim, "duck");
}

bool CPlayerMovement::IsAnimHanging() const { return ReadAnimControl("Is Hanging"); }

bool CPlayerMovement::IsAnimSprinting() const { return ReadAnimControl("Is Sprinting"); }

bool CPlayerMovement::IsAnimSwinging() {
    const bool bSwinging = ReadAnimControl("Is Swinging");
    // A grip just taken starts its clock at 0; its own swing action turning the
    // flag on must not send it back to -1 (the approach would run backwards).
    const bool bGripStarting = bSwinging && m_fSwingingTime >= 0.0f && GetGripComponent() != nullptr;
    // Any change of the flag stops the clock, with one exception: a flag turning on while a grip
    // is held and the time is 0 or more keeps that time. Turning off resets it to -1 in every
    // case, as does turning on without a grip.
    if (bSwinging != m_bWasSwinging && !bGripStarting) m_fSwingingTime = -1.0f;
    m_bWasSwinging = bSwinging;
    return bSwinging;
}

// Not a plain query: IsAnimSwinging updates the remembered flag and may reset the swing clock.
bool CPlayerMovement::IsSwingingUp() { return IsAnimSwinging() && (m_iSwingPhase == 4 || m_iSwingPhase == 5); }

bool CPlayerMovement::IsQuickHanging() const { return IsAnimHanging() && m_QuickHangPoint.Get() != nullptr; }

bool CPlayerMovement::IsAnimInMagneticField() const { return ReadAnimControl("In Magnetic Field"); }

bool CPlayerMovement::IsInSlowFallTrack() const { return HasKeyNow("Slow Fall Track"); }

bool CPlayerMovement::IsIgnoringHang() const { return HasKeyNow("Ignore Hang"); }

bool CPlayerMovement::CanJump() const {
    if (IsUsingSmartObjectNow()) return false;
    CComponent* pAttack = GetSibling(E_SIBLING_ATTACK);
    const CPlayerAttackComponent* pPlayerAttack = CPlayerAttackComponent::From(pAttack);
    // Only a player attack component can refuse the jump; a missing one, or one of another class,
    // does not block it.
    if (pPlayerAttack != nullptr && !pPlayerAttack->CanJumpDuringAttack()) {
        return false;
    }
    return !HasKeyNow("Ignore Jump");
}

bool CPlayerMovement::HasSlowFallItem() const {
    const CInventoryComponent* pInventory = CInventoryComponent::From(GetPlayerSibling(E_PLAYER_SIBLING_INVENTORY));
    return pInventory != nullptr && pInventory->GetItemAmount(CRntString("ITEM_SLOW_FALL")) > 0.0f;
}

bool CPlayerMovement::IsUsingSmartObjectNow() const {
    const auto* pUser = CSmartObjectUserComponent::From(GetPlayerSibling(E_PLAYER_SIBLING_SMART_OBJECT_USER));
    return pUser != nullptr && pUser->IsUsingSmartObject();
}

bool CPlayerMovement::IsDrawingChainOnSmartObject() const {
    // A player without a smart-object user draws no chain.
    const auto* pUser = CSmartObjectUserComponent::From(GetPlayerSibling(E_PLAYER_SIBLING_SMART_OBJECT_USER));
    return pUser != nullptr && pUser->IsDrawingProceduralChain() && HasKeyNow("Draw Chain");
}

// ---- Access

CComponent* CPlayerMovement::GetPlayerSibling(EPlayerSibling eWhich) const {
    // No range check, so eWhich must be below E_PLAYER_SIBLING_COUNT. The cast relies on
    // BindSiblings, which fills the slots from component pointers only; an unbound or dead sibling
    // comes back as null, which callers have to expect.
    return static_cast<CComponent*>(m_PlayerSiblings[eWhich].Get());
}

CInputComponent* CPlayerMovement::GetInput() const {
    // The unchecked cast rests on the binding table, which asks for the class "CInputComponent"
    // under this slot.
    return static_cast<CInputComponent*>(GetPlayerSibling(E_PLAYER_SIBLING_INPUT));
}

CEntity* CPlayerMovement::GetChainTarget() const { return m_ChainTarget.Get(); }
