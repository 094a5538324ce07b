// CAnimationComponent: its own animation events (conditional action changes,
// frame jumps, prefix, turns, freezing) and the pending direction.
#include <cmath>
#include <cstring>

#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "base/math/Random.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/attack/AttackComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/life/PlayerLifeComponent.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/objects/push/PushComponent.h"
#include "game/components/objects/smartobjects/SmartObjectComponent.h"
#include "game/components/objects/smartobjects/SmartObjectUserComponent.h"
#include "game/components/script/ScriptEntityAngles.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/expression/Condition.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/flow/cutscene/Cutscene.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/world/charclass/CharClassAnim.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// A property of the block, or the default when it is missing.
bool ReadBool(CProps& block, const char* pName, bool bDefault) {
    // The getter's result is not looked at: b starts as the default and keeps it as long as
    // GetBool leaves it alone for a missing property. The int and float readers work the same way.
    bool b = bDefault;
    block.GetBool(CRntString(pName), b, false);
    return b;
}
int32_t ReadInt(CProps& block, const char* pName, int32_t iDefault) {
    int32_t i = iDefault;
    block.GetInt(CRntString(pName), i, false);
    return i;
}
float ReadFloat(CProps& block, const char* pName, float fDefault) {
    float f = fDefault;
    block.GetFloat(CRntString(pName), f, false);
    return f;
}
CRntString ReadString(CProps& block, const char* pName) {
    CRntString s("");
    block.GetString(CRntString(pName), s, false);
    return s;
}

// The comparison of events 206 and 207: 0 less, 1 equal, 2 greater, 3 not equal, else always.
bool Compare(float fValue, int32_t iComparison, float fThreshold) {
    // Both equality cases compare floats exactly, with no tolerance. With value 0.7 and threshold
    // 0.5, comparison 2 passes and comparison 0 fails; an unlisted number such as 7 passes
    // whatever the values are.
    switch (iComparison) {
        case 0: return fValue < fThreshold;
        case 1: return fValue == fThreshold;
        case 2: return fValue > fThreshold;
        case 3: return fValue != fThreshold;
        default: return true;
    }
}

// True when the object's class or one of its bases bears the name.
bool IsOfClassName(const CTypedObject* pObject, const char* pClassName) {
    // A component the entity lacks bears no name.
    if (pObject == nullptr) return false;
    // Starts at the object's own class and climbs through the parents until there is none. The
    // names are compared with case.
    for (const CType* pType = pObject->GetType(); pType != nullptr; pType = pType->GetParent()) {
        if (pType->GetName() != nullptr && std::strcmp(pType->GetName(), pClassName) == 0) return true;
    }
    return false;
}

// The blackboard of event 216 (the game's) or 217 (the volatile one), or null.
CBlackboard* BlackboardOf(int32_t iId) {
    // Every id other than kEventBlackboardOnce ends at the volatile blackboard, so callers must
    // pass just one of the two blackboard ids. The result stays owned by the registry or the
    // manager; callers must not delete it.
    if (iId == CAnimationComponent::kEventBlackboardOnce) return IEntityRegistry::Get().GetCurrentGameBlackboard();
    // Without a game manager there is no volatile blackboard.
    CGameManager* pManager = CGameManager::GetInstancePtr();
    return pManager != nullptr ? &pManager->GetVolatileBlackboard() : nullptr;
}

}  // namespace

// Runs one event: the id picks the branch and params holds that event's properties. The
// conditional ids share RunConditionalSetAction, which passes the id on so that
// TestActionCondition can pick the matching test. An id without a case is ignored.
void CAnimationComponent::OnCallback(int32_t iCallbackId, CProps& params) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    switch (iCallbackId) {
        case 20:
        case 28:
        case 203:
        case 204:
        case 205:
        case 206:
        case 207:
        case 208:
        case 209:
        case 210:
        case 211:
        case 212:
        case 213:
        case 216:
        case 217: RunConditionalSetAction(params, iCallbackId); return;
        case 24:
            // The prefix is stored before the restart, so a forced restart already finds the new
            // one. Without Force the running action is not restarted here.
            m_sPrefix = ReadString(params, "Prefix");
            if (ReadBool(params, "Force", false)) RestartCurrentAction();
            return;
        // Event 44 is event 30 behind a condition. Both aim at the player's present position,
        // while 51 aims at the position that event 50 stored, so 50 has to run before 51 for that
        // position to be up to date.
        case 44:
            if (!EvaluatePropsCondition(params, m_pOwner)) return;
            [[fallthrough]];
        case 30:
        case 51: TurnTowardPlayer(params, iCallbackId == 51); return;
        case 48: {
            const CVector3D vRotation(ReadFloat(params, "Rotation X", 0.0f), ReadFloat(params, "Rotation Y", 0.0f),
                                      ReadFloat(params, "Rotation Z", 0.0f));
            // With Offset the rotation is added to the present direction and the sum is wrapped;
            // without it the three angles are taken as an absolute direction, unwrapped.
            const CVector3D vDirection = ReadBool(params, "Offset", false)
                                             ? base::math::WrapAngles(m_pOwner->GetDirection() + vRotation)
                                             : vRotation;
            SetPendingDirection(vDirection, ReadBool(params, "In Animation", false),
                                ReadBool(params, "Apply on Animation End", false), ReadBool(params, "Raw", false));
            return;
        }
        case 50: {
            CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
            // Snapshot for a later event 51, which turns toward this spot even if the player has
            // moved on. Without a player the default vector replaces any older snapshot.
            m_vPlayerPosition = pPlayer != nullptr ? pPlayer->GetPosition() : CVector3D();
            m_vPlayerFeetPosition = pPlayer != nullptr ? pPlayer->GetFeetPosition() : CVector3D();
            return;
        }
        case 64:
            if (!EvaluatePropsCondition(params, m_pOwner)) return;
            [[fallthrough]];
        case 63: {
            // The jump comes first because the cutscene is handed m_fTime, which by then holds the
            // clamped time. A frame past the end therefore gives the cutscene the time of the last
            // frame, not of the one asked for.
            JumpToFrame(ReadInt(params, "Frame", 0));
            // Only a cutscene that is current follows the jump.
            CCutscenePlayer* pCutscenes = CCutscenePlayer::GetInstancePtr();
            CCutscene* pCurrent = pCutscenes != nullptr ? pCutscenes->GetCurrent() : nullptr;
            if (pCurrent != nullptr && pCutscenes->IsPlaying()) pCurrent->SetCutsceneTime(m_fTime);
            return;
        }
        case 66: {
            CMovementComponent* pMovement = CMovementComponent::From(GetSibling(E_SIBLING_MOVEMENT));
            // An entity without a live movement has no facing to take.
            if (pMovement == nullptr) return;
            const CVector3D& vFacing = pMovement->GetFacingDirection();
            // Only the yaw is taken from the facing; pitch and roll become 0. The angle is
            // measured from the z axis: facing (0, 0, 1) gives 0 and facing (1, 0, 0) gives about
            // 1.57.
            const CVector3D vDirection =
                base::math::WrapAngles(CVector3D(0.0f, std::atan2(vFacing.x, vFacing.z), 0.0f));
            // Applied at once, without SetPendingDirection, so this case leaves the pending fields
            // as they are.
            if (ReadBool(params, "Raw", false)) m_pOwner->SetDirection(vDirection);
            else StoreEntityAngles(*m_pOwner, vDirection);
            return;
        }
        case 147: {
            const CVector3D& vNow = m_pOwner->GetDirection();
            // Negating all the angles mirrors the direction: a yaw of 1.57 becomes -1.57. A yaw of
            // 0 stays 0, so an owner with that yaw does not turn.
            SetPendingDirection(CVector3D(-vNow.x, -vNow.y, -vNow.z), ReadBool(params, "In Animation", false),
                                ReadBool(params, "Apply on Animation End", false), ReadBool(params, "Raw", false));
            return;
        }
        case 164: m_fFreezeTime = ReadFloat(params, "Time", 0.0f); return;
        // Freezing is the default; only an event that carries Freeze as false releases the
        // animation.
        case 183: m_bFrozen = ReadBool(params, "Freeze", true); return;
        default: return;
    }
}

// Moves the play time to a frame, but not past the last one: with m_iLastFrame 40, a request for
// 55 lands on 40. The last fired index returns to -1, which no event can have, so none counts as
// fired before the new time.
void CAnimationComponent::JumpToFrame(int32_t iFrame) {
    const int32_t iTarget = iFrame < m_iLastFrame ? iFrame : m_iLastFrame;
    m_iLastFiredEventIndex = -1;
    m_fTime = float(iTarget) / CCharClassAnim::kFramesPerSecond;
}

// Decides whether the action of a conditional event may start. A missing component does not simply
// mean failure: several tests pass without theirs, others go on with a neutral value. The two
// blackboard ids also write while testing, so this must be called once per event, after the other
// gates. An unknown id fails.
bool CAnimationComponent::TestActionCondition(CProps& block, int32_t iId) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CMovementComponent* pMovement = CMovementComponent::From(GetSibling(E_SIBLING_MOVEMENT));
    CLifeComponent* pLife = CLifeComponent::From(GetSibling(E_SIBLING_LIFE));
    const auto isDead = [pLife]() { return pLife != nullptr && pLife->GetLifeState() == kLifeStateDead; };
    switch (iId) {
        case 20: return true;
        case 28: return EvaluatePropsCondition(block, m_pOwner);
        case 203: {
            // The prefix is lowered first, so "Duck" and "duck" count alike. With Ducking false,
            // the test passes for every other prefix.
            const bool bDucking = CRntString::ToLower(m_sPrefix.CStr()) == CRntString("duck");
            return bDucking == ReadBool(block, "Ducking", true);
        }
        case 204: {
            const bool bOnAir = ReadBool(block, "On Air", true);
            // An owner without movement counts as standing on the ground: it fails when On Air is
            // true and passes when it is false.
            return pMovement != nullptr ? pMovement->IsAirborne() == bOnAir : !bOnAir;
        }
        case 205: {
            const CPlayerMovement* pPlayer = CPlayerMovement::From(pMovement);
            // The sign of the input is dropped, so -0.8 passes a threshold of 0.5. Both axes must
            // reach their threshold, and equality is enough: an owner without player movement
            // reads 0 on both and still passes the default thresholds of 0.
            const float fX = pPlayer != nullptr ? std::fabs(pPlayer->m_fAnalogInputValueX) : 0.0f;
            const float fY = pPlayer != nullptr ? std::fabs(pPlayer->m_fAnalogInputValueY) : 0.0f;
            return fX >= ReadFloat(block, "AnalogX Greater Than", 0.0f) &&
                   fY >= ReadFloat(block, "AnalogY Greater Than", 0.0f);
        }
        case 206: {
            // The defaults ask for x below 0, so a facing x of -1 passes; an owner without
            // movement reads 0 and fails them.
            const float fX = pMovement != nullptr ? pMovement->GetFacingDirection().x : 0.0f;
            return Compare(fX, ReadInt(block, "Comparison", 0), ReadFloat(block, "Value", 0.0f));
        }
        case 207: {
            float fX = pMovement != nullptr ? pMovement->GetMoveDirection().x : 0.0f;
            // With the defaults, a move of -0.8 becomes 0.8 and passes "greater than 0.5". With
            // Abs false it stays -0.8 and fails, which lets an event tell the two directions
            // apart.
            if (ReadBool(block, "Abs", true)) fX = std::fabs(fX);
            return Compare(fX, ReadInt(block, "Comparison", 2), ReadFloat(block, "Value", 0.5f));
        }
        case 208: return pLife == nullptr || isDead() == ReadBool(block, "Dead", true);
        case 209:
        case 210: {
            // The class check must stay ahead of the static_cast below, which is valid only for a
            // CPlayerLifeComponent or a class derived from it.
            if (pLife == nullptr || !IsOfClassName(pLife, "CPlayerLifeComponent")) return true;
            const bool bDeadTest = isDead() == ReadBool(block, "Dead", true);
            const bool bLinked = static_cast<const CPlayerLifeComponent*>(pLife)->CheckLinkedState();
            const bool bLinkedTest = bLinked == ReadBool(block, "Wait For Entities", true);
            // Event 209 needs one of the two tests, 210 needs both. With the default properties, a
            // dead player whose linked state is false passes 209 but not 210.
            return iId == 209 ? (bDeadTest || bLinkedTest) : (bDeadTest && bLinkedTest);
        }
        case 211: {
            const auto* pUser = CSmartObjectUserComponent::From(GetSibling(E_SIBLING_SMART_OBJECT_USER));
            if (pUser == nullptr) return true;  // the class may not give the entity this component
            // The use check comes first so that the smart object is only dereferenced while there
            // is one in use. Progress must be strictly below the value: 0.3 passes a ProgressValue
            // of 0.5, and 0.5 does not.
            return pUser->IsUsingSmartObject() &&
                   pUser->GetSmartObject()->GetProgress() < ReadFloat(block, "ProgressValue", 0.0f);
        }
        case 212: {
            const CPushComponent* pPush = CPushComponent::From(GetSibling(E_SIBLING_PUSH));
            if (pPush == nullptr) return true;  // the class may not give the entity this component
            return pPush->IsBlocked() && ReadBool(block, "Is Colliding", true);
        }
        case 213: {
            const CInputComponent* pInput = CInputComponent::Of(m_pOwner);
            if (pInput == nullptr) return true;  // the class may not give the entity this component
            const int32_t iButton = ReadInt(block, "Button", 0);
            // Only buttons 0 and 1 are tested, and any other number passes. The check also keeps
            // the shift below in range: button 1 tests mask 2.
            if (iButton != 0 && iButton != 1) return true;
            const bool bHeld = (pInput->GetHeldActions() & (1u << iButton)) != 0;
            return bHeld == ReadBool(block, "Pressed", true);
        }
        case kEventBlackboardOnce:
        case kEventVolatileBlackboardOnce: {
            CBlackboard* pBoard = BlackboardOf(iId);
            // Without that blackboard there is nothing to remember: the action starts.
            if (pBoard == nullptr) return true;
            const CRntString sCategory = ReadString(block, "Category");
            const CRntString sName = ReadString(block, "PropName");
            // Only a stored true blocks the action. A missing property, a missing section or a
            // stored false lets the event pass.
            if (pBoard->ExistsProp(sCategory, sName)) {
                CBlackboard::CSection* pSection = pBoard->GetSection(sCategory);
                bool bDone = false;
                if (pSection != nullptr && pSection->GetBool(sName, bDone) && bDone) return false;
            }
            // The mark is set as soon as the test passes, before the action is started. With
            // WriteProp false nothing is recorded, so the same event can pass again.
            if (ReadBool(block, "WriteProp", true)) pBoard->SetBool(sCategory, sName, true);
            return true;
        }
        default: return false;
    }
}

// Runs the gates in a fixed order: action name, probability, condition. The condition comes last
// because it may mark a blackboard; an event that loses the draw must not use up its one chance.
void CAnimationComponent::RunConditionalSetAction(CProps& block, int32_t iId) {
    const CRntString sAction = ReadString(block, "Action");
    if (sAction.IsEmpty()) return;
    const bool bForce = ReadBool(block, "Force", false);
    const float fProbability = ReadFloat(block, "Probability", 1.0f);
    // At 1 or more no random number is drawn. Below that the draw is scaled to the range 0 to 1,
    // so a probability of 0.25 passes about one time in four.
    if (fProbability < 1.0f) {
        const float fDraw = float(base::math::Rand()) / float(base::math::kRandMax);
        if (!(fDraw <= fProbability)) return;
    }
    if (!TestActionCondition(block, iId)) return;
    bool bStarted = false;
    // Attacks are started by the attack component, other actions directly here. Both routes report
    // whether something started, since the frame jump below depends on it.
    if (ReadBool(block, "Is Attack", false)) {
        CAttackComponent* pAttack = CAttackComponent::From(GetSibling(E_SIBLING_ATTACK));
        // Without an attack component nothing plays.
        if (pAttack != nullptr) bStarted = pAttack->PlayAttackAnimation(sAction, bForce, false);
    } else {
        bStarted = SetAction(sAction, bForce, false, true) != nullptr;
    }
    // Frame 0 means no jump. The jump follows the start because JumpToFrame writes m_fTime and
    // clamps against m_iLastFrame, and both should concern the new action. If nothing started, the
    // action still running keeps its time.
    const int32_t iFrame = ReadInt(block, "Frame", 0);
    if (bStarted && iFrame != 0) JumpToFrame(iFrame);
}

// Builds new angles from a copy of the owner's direction, so an axis whose Rotate property is
// false keeps its present angle. The result goes through SetPendingDirection, which decides when
// it is applied. A live player is required even when the stored position is the target.
void CAnimationComponent::TurnTowardPlayer(CProps& block, bool bStoredPosition) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CVector3D vAngles = m_pOwner->GetDirection();
    CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    if (pPlayer == nullptr) return;  // no player (between levels, or not made yet)
    const CVector3D vTarget = bStoredPosition ? m_vPlayerPosition : pPlayer->GetPosition();
    const CVector3D& vPosition = m_pOwner->GetPosition();
    CVector3D vToward = vTarget - vPosition;
    vToward.Normalize();
    // The yaw's sign gives the side the owner faces, with 0 counting as negative. A target behind
    // is mirrored to that side: with yaw 1.57, an x of -0.6 becomes 0.6. This keeps the roll from
    // swinging past the vertical, and it also affects the analog yaw below.
    const float fSide = vAngles.y > 0.0f ? 1.0f : -1.0f;
    if (vToward.x * fSide < 0.0f) vToward.x = std::fabs(vToward.x) * fSide;
    if (ReadBool(block, "Rotate Over Z", false)) {
        const float fOffset = ReadFloat(block, "AngleOffsetZ", 0.0f);
        // For the negative side both components are negated, so the roll is measured from the
        // negative x axis and the offset changes sign too. A direction of (0.8, 0.6) gives about
        // 0.64 on the positive side; (-0.8, 0.6) gives about -0.64 on the other.
        float fRoll = vAngles.y > 0.0f ? std::atan2(vToward.y, vToward.x) - fOffset
                                       : std::atan2(-vToward.y, -vToward.x) + fOffset;
        // A negative maximum, the default, means no limit. With 0.5, a roll of -0.64 is cut to
        // -0.5; with 0 the roll is always 0.
        const float fMax = ReadFloat(block, "Max Angle Z", -1.0f);
        if (fMax >= 0.0f) fRoll = fRoll < -fMax ? -fMax : (fRoll > fMax ? fMax : fRoll);
        vAngles.z = fRoll;
    }
    if (ReadBool(block, "Rotate Over Y", false)) {
        // Analog uses the mirrored vector, so the yaw keeps to the side already faced. The other
        // branch compares the real positions and can turn the owner around; equal x values give
        // -kTurnYaw.
        if (ReadBool(block, "Analog", false)) vAngles.y = std::atan2(vToward.x, vToward.z);
        else vAngles.y = vPosition.x < vTarget.x ? kTurnYaw : -kTurnYaw;
    }
    SetPendingDirection(vAngles, ReadBool(block, "In Animation", false),
                        ReadBool(block, "Apply on Animation End", false), ReadBool(block, "Raw", false));
}

void CAnimationComponent::SetPendingDirection(const CVector3D& vDirection, bool bInAnimation, bool bOnAnimationEnd,
                                              bool bRaw) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // With neither flag, the direction is applied at once and the pending fields stay untouched.
    // On Animation End only stores the new direction, and it wins when both flags are set.
    if (bInAnimation || bOnAnimationEnd) {
        m_bPendingDirection = true;
        m_bPendingDirectionThroughEntity = bRaw;
        // For In Animation the present direction is stored and the new one applied below, so
        // applying the pending value later brings the old direction back. It must be read before
        // ApplyDirection overwrites it.
        m_vPendingDirection = bOnAnimationEnd ? vDirection : m_pOwner->GetDirection();
        if (bOnAnimationEnd) return;
    }
    ApplyDirection(vDirection, bRaw);
}

void CAnimationComponent::ApplyDirection(const CVector3D& vDirection, bool bThroughEntity) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Through the entity its components follow; else only the angles change.
    if (bThroughEntity) m_pOwner->SetDirection(vDirection);
    else StoreEntityAngles(*m_pOwner, vDirection);
}
