// CPlayerMovement: what a fall costs and how it ends: the gravity, the panic
// fall into the void with its cry, the damage of a high fall, the resets of
// every landing, damaging polygons, the fall-end action, the slow-fall
// restart and death under a descending platform.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/log/Assert.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/life/PlayerLifeComponent.h"
#include "game/components/life/reactions/PlayerReactionComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/expression/Condition.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/sound/ISoundService.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "services/sound/ISoundActor.h"
#include "services/sound/ISoundSystem.h"
#include "services/sound/SoundManager.h"
#include "window/FrameTimer.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// These keys are built once, because GetGravity looks some of them up on every call.
const CRntString kTweakGravity("Tweak Gravity");
const CRntString kTweakGravityOverride("Tweak Gravity Override");
const CRntString kGravityParam("Gravity");
const CRntString kMinTimeOnAir("Min Time On Air To Apply");
const CRntString kTweakFallEndAction("Tweak Fall End Action");
const CRntString kActionParam("Action");

// The void-fall cries of the two characters that have one.
constexpr const char* kDorwinVoidCry = "sounds/dorwin/voidcry.ogg";
constexpr const char* kVarenVoidCry = "sounds/varen/voidcry.ogg";

// Ceilings are polygons whose normal points down more than this.
constexpr float kCeilingNormal = -0.3f;

// Gives 0 when the component is not a life component, so callers can compare the state without a
// check of their own.
int32_t LifeStateOf(CComponent* pLife) {
    const CLifeComponent* pLifeComponent = CLifeComponent::From(pLife);
    return pLifeComponent != nullptr ? pLifeComponent->GetLifeState() : 0;
}

// The life's protection is its hits-ignored flag (the dying player).
bool IsLifeProtected(CComponent* pLife) {
    const CLifeComponent* pLifeComponent = CLifeComponent::From(pLife);
    return pLifeComponent != nullptr && pLifeComponent->AreHitsIgnored();
}

// Without a life component this reports 0, which LandFromHighFall reads as no life left.
float CurrentLifeOf(CComponent* pLife) {
    const CLifeComponent* pLifeComponent = CLifeComponent::From(pLife);
    return pLifeComponent != nullptr ? pLifeComponent->GetCurrentLife() : 0.0f;
}

bool IsCutsceneStartPending() {
    // The cutscene player is made with the first cutscene; without it none is pending.
    const CCutscenePlayer* pPlayer = CCutscenePlayer::GetInstancePtr();
    return pPlayer != nullptr && pPlayer->IsStartPending();
}

// The frame step of the head-bump and crush formulas (1/30 s when not positive).
float FrameStepOrDefault() {
    // The formulas that use the step would give no push at all with a step of zero, hence the
    // fallback.
    const float fStep = CFrameTimer::GetInstance()->GetStep();
    return fStep > 0.0f ? fStep : CMovementComponent::kDefaultTimeStep;
}

// The entity a polygon belongs to (named by the polygon's name); null for a level polygon.
CEntity* OwnerOfPolygon(const CScenarioPoly& polygon) {
    // An unnamed polygon is answered without a registry lookup. A named one can still yield null
    // when no entity bears that name.
    if (polygon.GetName().IsEmpty()) return nullptr;
    return IEntityRegistry::Get().FindEntity(polygon.GetName());
}

}  // namespace

// Starts from kGravity, lets the current frame's tweak event replace it, then lets the override
// event replace that if m_bAllowTweakGravityOverride is set. A tweak may ask for a minimum time in
// the air before it counts.
float CPlayerMovement::GetGravity() const {
    float fGravity = kGravity;
    float fMinTimeOnAir = 0.0f;
    if (const CAnimationComponent* pAnim = GetAnimation()) {
        const int32_t iFrame = pAnim->GetCurrentFrame();
        if (CProps* pTweak = pAnim->GetEventParams(kTweakGravity, iFrame)) {
            float fValue = 0.0f;
            // fGravity changes only when the parameter was read, so an event without it keeps the
            // value found so far.
            if (pTweak->GetFloat(kGravityParam, fValue, false)) fGravity = fValue;
            if (pTweak->GetFloat(kMinTimeOnAir, fValue, false)) fMinTimeOnAir = fValue;
        }
        if (m_bAllowTweakGravityOverride) {
            if (CProps* pOverride = pAnim->GetEventParams(kTweakGravityOverride, iFrame)) {
                float fValue = 0.0f;
                if (pOverride->GetFloat(kGravityParam, fValue, false)) fGravity = fValue;
                // The override drops the tweak's waiting time even when it carries no gravity of
                // its own, so whatever value stands now applies at once.
                fMinTimeOnAir = 0.0f;
            }
        }
    }
    // With a minimum of 0.2 s, kGravity still holds at 0.1 s in the air and the tweaked value
    // starts at exactly 0.2 s.
    return m_fTimeOnAir < fMinTimeOnAir ? kGravity : fGravity;
}

// Starts the panic fall once the character has dropped far enough below its fall reference. The
// guards run first, so a suppressed, dead or protected character, a pending cutscene, a rise or a
// slow fall leaves all state untouched.
void CPlayerMovement::CheckFallIntoVoid() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_bVoidFallSuppressed) return;
    // Only a character with a life component dies of a fall into the void.
    CComponent* pLife = GetSibling(E_SIBLING_LIFE);
    if (pLife == nullptr || LifeStateOf(pLife) == kLifeStateDead || IsLifeProtected(pLife)) return;
    if (IsCutsceneStartPending() || m_vImpulseVelocity.y >= 0.0f || IsInSlowFallTrack()) return;
    // The distance is absolute and measured from m_vFallReference, which StartFallToVoid shifts to
    // force this check.
    const float fDistance = std::fabs(m_pOwner->GetPosition().y - m_vFallReference.y);
    if (!(fDistance > m_fDistToPanicInFall)) return;
    CAnimationComponent* pAnim = GetAnimation();
    // While the panic action plays, later calls stop here; otherwise each would restart the action
    // and the cry.
    if (pAnim != nullptr && pAnim->CurrentActionNameContains("fallpanic")) return;

    m_fPanicFallStartSpeed = m_vImpulseVelocity.y;
    m_bPanicFall = true;
    RequestAction("fallpanic", true);

    const char* pCry = nullptr;
    if (m_pOwner->GetName() == "Dorwin") pCry = kDorwinVoidCry;
    if (m_pOwner->GetName() == "Varen") pCry = kVarenVoidCry;
    // Other characters fall silently.
    if (pCry == nullptr) return;
    // The previous cry is dropped, not stopped.
    m_VoidFallSound.Reset();
    GetSoundService().PlaySound(m_VoidFallSound, 0, pCry, 1.0f, 1.0f, false, 0.0f);
}

// Forces the panic fall without waiting for the real distance. It brings the vertical speed down
// to kVoidFallSpeed, or keeps it if lower already, then relies on CheckFallIntoVoid, whose other
// guards can still refuse.
void CPlayerMovement::StartFallToVoid() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_vImpulseVelocity.y > kVoidFallSpeed) m_vImpulseVelocity.y = kVoidFallSpeed;
    // Placing the reference two panic distances above the character makes the distance test pass.
    // With a panic distance of 500 and the character at 100, the reference is 1100 and the
    // measured drop 1000.
    m_vFallReference.y = m_pOwner->GetPosition().y + 2.0f * m_fDistToPanicInFall;
    m_bForcedVoidFall = true;
    CheckFallIntoVoid();
}

// Returns true only when this landing leaves the character without life. A short fall, water, a
// survived landing and a character that was dead before all return false, so false does not mean
// that no damage was done.
bool CPlayerMovement::LandFromHighFall(const CVector3D& vPoint, float fHeight) {
    if (fHeight < m_fMinDistToDamageInFall) return false;
    // Water takes the whole fall: the airborne flag is cleared here and no life is lost.
    if (FindWaterTriggerAtPoint(vPoint) != nullptr) {
        m_bAirborne = false;
        return false;
    }
    // The loss grows with the square of the height: half the fatal height costs a quarter of what
    // the full fatal height does.
    const float fRatio = fHeight / m_fDistToDieInFall;
    float fLoss = (m_fMaxLifeToLoseInFall - m_fMinLifeToLoseInFall) * fRatio * fRatio;
    SnapshotPosition();

    CComponent* pLife = GetSibling(E_SIBLING_LIFE);
    if (pLife == nullptr) {
        RequestAction("fallendhigh", true);
        return false;
    }
    if (LifeStateOf(pLife) == kLifeStateDead) return false;
    // Beyond the fatal height the quadratic loss might still be survivable, so ten times the
    // current life is taken instead. A fall of exactly the fatal height still uses the formula.
    if (fHeight > m_fDistToDieInFall) fLoss = 10.0f * CurrentLifeOf(pLife);
    CPlayerLifeComponent* pPlayerLife = CPlayerLifeComponent::From(pLife);
    // A protected character, a pending cutscene or a life that is not the player's skips the loss,
    // and a living character then goes on to the "fallendhigh" branch.
    if (!IsLifeProtected(pLife) && !IsCutsceneStartPending() && pPlayerLife != nullptr)
        pPlayerLife->AddLifeAndCheckDeath(-fLoss, true);
    // Life is read again after the loss; this value decides between landing hurt and dying.
    if (CurrentLifeOf(pLife) > 0.0f) {
        RequestAction("fallendhigh", true);
        return false;
    }

    if (CInputComponent* pInput = GetInput()) pInput->ResetInput(4.0f);
    const CAnimationComponent* pAnim = GetAnimation();
    // A "divedeath" in progress is left to finish. "deathair" goes to its matching end, and any
    // other action ends as a panic fall.
    if (pAnim != nullptr && !pAnim->IsCurrentActionName("divedeath")) {
        RequestAction(pAnim->IsCurrentActionName("deathair") ? "deathairend" : "fallpanicend", true);
    }
    StopVoidFallCry();
    return true;
}

// Gathers the resets of a landing. The platform is attached before polygon damage is applied, so
// the push out of the scenario in ApplyPolygonDamage comes after the attachment.
void CPlayerMovement::OnLanded(bool bAttachToFloor) {
    m_fTimeOnAir = 0.0f;
    m_fTimeOnGround = 0.0f;
    if (CPlayerAttackComponent* pAttack = CPlayerAttackComponent::From(GetSibling(E_SIBLING_ATTACK)))
        pAttack->ResetAirState();
    CComponent* pReaction = GetPlayerSibling(E_PLAYER_SIBLING_REACTION);
    // The type is checked before the cast because this sibling slot may hold another kind of
    // component, or none.
    if (CTypedObject::IsA(pReaction, CPlayerReactionComponent::GetStaticType())) {
        static_cast<CPlayerReactionComponent*>(pReaction)->OnLanded();
    }
    if (bAttachToFloor) AttachToPlatformByName(m_pFloorPolygon);
    // Only polygons with this flag have their name read as damage text.
    if (m_pFloorPolygon != nullptr && (m_pFloorPolygon->GetFlags() & CScenarioPoly::E_FLAG_DAMAGE) != 0) {
        ApplyPolygonDamage(m_pFloorPolygon);
    }
    StopVoidFallCry();
}

// Reads amount and reaction kind from the polygon's name, deals the hit through the life
// component, then pushes the character out of the scenario. The script hears of it only when the
// hit returns 1.
void CPlayerMovement::ApplyPolygonDamage(CScenarioPoly* pPolygon) {
    PROJECT_ASSERT(pPolygon != nullptr && m_pOwner != nullptr);
    // A character without a life component takes no damage.
    CComponent* pLife = GetSibling(E_SIBLING_LIFE);
    if (pLife == nullptr) return;  // the class may not give the entity this component

    // The damage text: "<unused>#<amount>#<reaction kind>", exactly three fields.
    const char* pText = pPolygon->GetName().CStr();
    const char* pFirst = std::strchr(pText, '#');
    const char* pSecond = pFirst != nullptr ? std::strchr(pFirst + 1, '#') : nullptr;
    // Requires exactly two '#' marks and a third field that is not empty, since the parsing below
    // reads past both marks.
    PROJECT_GUARD(pSecond != nullptr && std::strchr(pSecond + 1, '#') == nullptr && pSecond[1] != '\0', "movement");
    // The offsets enclose the text between the marks. In "a#25#2" they are 2 and 4, around "25",
    // and the kind is read from index 5.
    const CRntString sAmount = pPolygon->GetName().SubString(int32_t(pFirst + 1 - pText), int32_t(pSecond - pText));
    const float fAmount = std::strtof(sAmount.CStr(), nullptr);
    const int32_t iReactionKind = int32_t(std::strtol(pSecond + 1, nullptr, 10));
    // The whole polygon name is the lookup key, so the attacker is null unless an entity bears
    // that same name.
    CEntity* pAttacker = OwnerOfPolygon(*pPolygon);

    CLifeComponent::SDamageInfo info;
    info.m_fDamage = fAmount;
    info.m_iStrength = iReactionKind;
    info.m_bUnbreakable = true;
    info.m_pAttacker = pAttacker;
    CLifeComponent* pLifeComponent = CLifeComponent::From(pLife);
    const int32_t iResult = pLifeComponent != nullptr ? pLifeComponent->ReceiveHit(info) : 0;
    // The push happens whatever the hit returned, so a character that took no damage is moved out
    // as well.
    PushOutOfScenario();
    if (iResult == 1) {
        CallLuaFunction("CurrentScenario.OnPolyDamage", "ss", pPolygon->GetName().CStr(), m_pOwner->GetName().CStr());
    }
}

// Chooses the landing action in order of priority: the current frame's tweak event, a quick-hang
// action already playing, then "fallend".
CRntString CPlayerMovement::GetFallEndAction() const {
    // Without an animation there is no tweak to read.
    const CAnimationComponent* pAnim = GetAnimation();
    if (pAnim == nullptr) return CRntString("fallend");  // the class may not give the entity this component
    if (CProps* pTweak = pAnim->GetEventParams(kTweakFallEndAction, pAnim->GetCurrentFrame())) {
        CRntString sAction;
        // The tweak counts only if it names an action and its condition holds for the owner;
        // otherwise the choices below still apply.
        if (pTweak->GetString(kActionParam, sAction, false) && !sAction.IsEmpty() &&
            EvaluatePropsCondition(*pTweak, m_pOwner)) {
            return sAction;
        }
    }
    // Returning the name of the current action keeps a quick hang from being replaced by a
    // landing.
    if (pAnim->CurrentActionNameContains("quickhang")) return pAnim->GetCurrentActionName();
    return CRntString("fallend");
}

// Does nothing outside the slow-fall track. Inside it, the placement anchor is cleared and the
// position snapshotted before the ordinary fall is requested.
void CPlayerMovement::ResetFallIfSlowFalling() {
    if (!IsInSlowFallTrack()) return;
    SetPlacementAnchor(nullptr);
    SnapshotPosition();
    RequestAction("fall", true);
}

// Handles a ceiling pressing on the character in three cases. A rider is squeezed aside or killed,
// an airborne character is set below the ceiling and never killed here, and one standing on fixed
// ground is killed only by a descending entity it cannot slip away from. vPosition is changed in
// place.
void CPlayerMovement::CheckCrushed(CVector3D& vPosition) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Skips the box test altogether when the game has no moving platforms.
    if (!CGameManager::Get().HasMovingPlatforms()) return;
    CEntity& entity = *m_pOwner;
    // Outside a scenario nothing crushes.
    CScenario* pScenario = entity.GetScenario();
    if (pScenario == nullptr) return;  // outside a scenario
    // The probe is centred on the previous position, while the corrections below go to vPosition.
    const CVector3D vCentre = m_vPreviousPosition + CVector3D(0.0f, kCrushProbeRaise, 0.0f);
    CScenarioPoly* pCeiling =
        pScenario->BoxTestBelow(vCentre, CVector3D(kCrushProbeSize, kCrushProbeSize, kCrushProbeSize),
                                entity.GetScenarioMask(), kCeilingNormal);
    // Nothing above or below: nothing to crush against.
    if (pCeiling == nullptr) return;
    // A flat ceiling has a normal y of -1 and passes; a steep face with -0.2 does not.
    const bool bCeiling = pCeiling->GetPlane().m_vNormal.y < kCeilingNormal;
    CEntity* pOwner = OwnerOfPolygon(*pCeiling);
    // False for a level polygon, for an owner without a moving platform, and for one that stands
    // still or rises this frame.
    const auto ownerMovesDown = [&]() {
        CComponent* pPlatform = pOwner != nullptr ? pOwner->GetMovingPlatform(CRntString("MOVEMENT")) : nullptr;
        return pPlatform != nullptr && static_cast<CMovementComponent*>(pPlatform)->GetFrameVelocity().y < 0.0f;
    };
    // The action is requested even when there is no life component to kill.
    const auto crush = [&]() {
        RequestAction("smashdeath", true);
        if (CComponent* pLife = GetSibling(E_SIBLING_LIFE)) {
            if (CLifeComponent* pLifeComponent = CLifeComponent::From(pLife)) pLifeComponent->Kill(true, false);
        }
    };

    if (m_bRiding) {
        if (!bCeiling) return;
        // The squeeze is tried first and may move the rider under any ceiling. Death follows only
        // if it fails and the ceiling belongs to an entity that is not an elevator.
        if (!SqueezeOut(vPosition) && pOwner != nullptr &&
            pOwner->GetComponentOfClass(CRntString("MOVEMENT"), "CElevatorMovement") == nullptr) {
            crush();
        }
        return;
    }
    // Only polygons that belong to entities crush a character that rides nothing.
    if (pOwner == nullptr || !bCeiling) return;
    const float fBelowCeiling = TriangleCentre(*pCeiling).y - kCrushDropBelowCeiling;
    if (m_bAirborne) {
        CAnimationComponent* pAnim = GetAnimation();
        // Without an animation the fall is asked for blind.
        if (pAnim == nullptr || !pAnim->CurrentActionNameContains("fall")) {
            vPosition.y = fBelowCeiling;
            RequestAction("fall", true);
            // Only a character that is rising or hovering gets a new speed; one already moving
            // down keeps its own. At a step of 1/30 s the formula gives about -6.67, at 1/60 s
            // about -1.67.
            if (m_vImpulseVelocity.y >= 0.0f) {
                const float s = FrameStepOrDefault();
                m_vImpulseVelocity.y = -6000.0f * s * s;
            }
        } else if (ownerMovesDown()) {
            // A character already falling is moved only when the ceiling itself comes down; a
            // still one leaves it alone.
            vPosition.y = fBelowCeiling;
            BlockInputActions(0.5f);
        }
        return;
    }
    // SqueezeOut stands last because it moves the character and blocks input, so it must run only
    // when the crush is real.
    if (LifeStateOf(GetSibling(E_SIBLING_LIFE)) != kLifeStateDead && ownerMovesDown() && !SqueezeOut(vPosition)) {
        crush();
    }
}

// Looks for room along x in steps of half a radius, first through all steps on the positive side,
// then on the negative. With radius 40 it tries +20, +40 and so on, so a far spot on the positive
// side beats a near one on the other. On failure vPosition is unchanged.
bool CPlayerMovement::SqueezeOut(CVector3D& vPosition) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const float fStep = 0.5f * m_pOwner->GetRadius();
    for (float fSide : {1.0f, -1.0f}) {
        for (int32_t i = 1; i <= kSqueezeSteps; ++i) {
            const CVector3D vPoint = vPosition + CVector3D(fSide * fStep * float(i), 0.0f, 0.0f);
            // The path between candidate and current position must be clear, so the character is
            // not moved through a wall.
            if (!IsScenarioPathClear(vPoint, vPosition, *m_pOwner, nullptr)) continue;
            vPosition = vPoint;
            BlockInputActions(0.25f);
            // The logical position jumps at once; the interpolation is put in ease mode, with the
            // same 0.25 as the input block.
            if (auto* pInterpolation = static_cast<CInterpolationComponent*>(GetSibling(E_SIBLING_INTERPOLATION))) {
                pInterpolation->SetPositionMode(CInterpolationComponent::E_TYPE_EASE, 0.25f, 10.0f);
            }
            return true;
        }
    }
    return false;
}

// Can be called on any landing, since it returns when no cry is held. The reference is dropped
// even when the sound could not be stopped, so a later call has nothing left to do.
void CPlayerMovement::StopVoidFallCry() {
    sound::ISoundActor* pCry = m_VoidFallSound.Get();
    // No cry playing (or it has ended).
    if (pCry == nullptr) return;
    // Without a sound manager the game runs silent.
    const sound::CSoundManager* pManager = sound::CSoundManager::GetInstancePtr();
    sound::ISoundSystem* pSystem = pManager != nullptr ? pManager->GetSoundSystem() : nullptr;
    if (pSystem != nullptr && pSystem->IsActorPlaying(pCry)) pSystem->StopActor(pCry);
    m_VoidFallSound.Reset();
}
