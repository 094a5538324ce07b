// CPlayerReactionComponent: blocks, dodges and stomps of the player.
#include "game/components/life/reactions/PlayerReactionComponent.h"

#include <cstring>

#include "base/file/RntFile.h"
#include "base/global/GameTime.h"
#include "base/log/Assert.h"
#include "base/math/Vector3D.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/world/teams/TeamManager.h"

using base::global::CRntString;
using base::math::CVector3D;

// Turns block, dodge and stomp requests into animation actions, and tells which reaction runs from
// the current action's name instead of a stored state. BindSiblings has to find the animation
// first, as blocks and dodges are refused without it. Action names come in through SetParams and
// the SetAirParams message, and a move whose name is empty is refused. The air flags tie the calls
// together: StartBlock, Dodge and CanStomp use them up, and OnLanded gives them back.
DEFINE_TYPE(CPlayerReactionComponent) {}

namespace {

const CRntString kAnimationKey("ANIMATION");
const CRntString kMovementKey("MOVEMENT");
const CRntString kAttackKey("ATTACK");
const CRntString kFactionKey("FACTION");
const CRntString kIgnoreDodgeRules("Ignore Dodge Rules");
const CRntString kGhostTime("Ghost Time");
const CRntString kAirBlockEnd("airblockend");
const CRntString kBlockEnd("blockend");
const CRntString kStomp("stomp");
constexpr int32_t kPlayersFaction = 1;

// The cast is unchecked; it holds because Bind stores only targets taken from components.
CComponent* Live(const base::global::CWeakPtr<CTypedObject>& reference) {
    return static_cast<CComponent*>(reference.Get());
}

// Searches only while the reference is empty, so BindSiblings can be called repeatedly. A sibling
// that is not found leaves the reference null, and the next call looks again.
void Bind(CEntity* pOwner, base::global::CWeakPtr<CTypedObject>& reference, const CRntString& sKey,
          const char* pClass) {
    // Still bound to a living sibling.
    if (reference.Get() != nullptr) return;
    CComponent* pFound = pOwner->GetComponentOfClass(sKey, pClass);
    reference.Assign(pFound != nullptr ? pFound->GetWeakRefTarget() : nullptr);
}

}  // namespace

bool CPlayerReactionComponent::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    Bind(m_pOwner, m_Animation, kAnimationKey, "CAnimationComponent");
    Bind(m_pOwner, m_Movement, kMovementKey, "CPlayerMovement");
    Bind(m_pOwner, m_Attack, kAttackKey, "CPlayerAttackComponent");
    // Movement and attack are optional, so their absence does not fail the binding; their users
    // test for null.
    return GetAnimation() != nullptr;
}

CAnimationComponent* CPlayerReactionComponent::GetAnimation() const {
    return static_cast<CAnimationComponent*>(Live(m_Animation));
}

CMovementComponent* CPlayerReactionComponent::GetMovement() const {
    return static_cast<CMovementComponent*>(Live(m_Movement));
}

CComponent* CPlayerReactionComponent::GetAttack() const { return Live(m_Attack); }

void CPlayerReactionComponent::ReadThreeNames(base::file::CRntFile& params, CRntString& sFirst, CRntString& sSecond,
                                              CRntString& sThird) {
    // Rewinding makes the result independent of how far the stream was read before.
    params.Seek(0, 0);
    // The order of the targets is the order of the texts in the stream: block, front dodge, back
    // dodge.
    CRntString* apTargets[3] = {&sFirst, &sSecond, &sThird};
    for (CRntString* pTarget : apTargets) {
        char acText[base::file::CRntFile::kTextFieldSize] = {};
        // A failed read becomes an empty name. With only two texts in the ground stream, the back
        // dodge stays empty and Dodge(false, ...) on the ground returns false.
        if (params.ReadString(acText) == 0) acText[0] = '\0';
        *pTarget = acText;
    }
}

void CPlayerReactionComponent::SetParams(base::file::CRntFile& params) {
    ReadThreeNames(params, m_sBlockAnimation, m_sFrontDodgeAnimation, m_sBackDodgeAnimation);
}

void CPlayerReactionComponent::SetAirParams(base::file::CRntFile& params) {
    ReadThreeNames(params, m_sAirBlockAnimation, m_sAirFrontDodgeAnimation, m_sAirBackDodgeAnimation);
}

int32_t CPlayerReactionComponent::OnMessage(SComponentMessage& message) {
    // The base sees each message first, but its result is dropped; the return value depends only
    // on the names tested here.
    CComponent::OnMessage(message);
    const char* pName = message.m_sName.CStr();
    // Accepted in any direction, unlike the dodge names below, which are answered only as queries.
    if (std::strcmp(pName, "SetAirParams") == 0) {
        SetAirParams(message.m_Parameters);
        return E_MESSAGE_HANDLED;
    }
    if (message.m_uDirection == E_MESSAGE_QUERY) {
        bool bAnswer = false;
        bool bKnown = true;
        if (std::strcmp(pName, "IsDodging") == 0) {
            bAnswer = IsDodging();
        } else if (std::strcmp(pName, "IsDodgingLeft") == 0) {
            bAnswer = IsDodgingLeft();
        } else if (std::strcmp(pName, "IsDodgingRight") == 0) {
            bAnswer = IsDodgingRight();
        } else {
            bKnown = false;
        }
        if (bKnown) {
            // The answer travels back in the message's own parameters. An unknown query writes
            // nothing here and falls through to not handled.
            message.m_Parameters.WriteFormat("b", bAnswer);
            return E_MESSAGE_HANDLED;
        }
    }
    return E_MESSAGE_NOT_HANDLED;
}

// The base declares this pure virtual, so a body is needed before the class can be instantiated.
void CPlayerReactionComponent::React(CEntity*, int32_t, bool, float, bool, bool, bool) {}

bool CPlayerReactionComponent::CurrentActionContains(const CRntString& sName) const {
    CAnimationComponent* pAnimation = GetAnimation();
    // An empty name has to count as no match, because by the usual substring rule an empty text is
    // contained in every action name.
    return pAnimation != nullptr && !sName.IsEmpty() && pAnimation->CurrentActionNameContains(sName.CStr());
}

bool CPlayerReactionComponent::IsInAir() const {
    CMovementComponent* pMovement = GetMovement();
    return pMovement != nullptr && pMovement->IsAirborne();
}

float CPlayerReactionComponent::Facing() const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const float fY = m_pOwner->GetDirection().y;
    // Exactly 0 gives 0, neither side, which the two side queries below treat alike.
    return fY > 0.0f ? 1.0f : (fY < 0.0f ? -1.0f : 0.0f);
}

bool CPlayerReactionComponent::IsBlocking() {
    // Without an animation there is no block.
    CAnimationComponent* pAnimation = GetAnimation();
    if (pAnimation == nullptr) return false;  // the class may not give the entity this component
    // "blockend" contains "block" as well, so the ending action has to be excluded by name.
    return pAnimation->CurrentActionNameContains("block") && !pAnimation->IsCurrentAction(kBlockEnd);
}

bool CPlayerReactionComponent::StartBlock() {
    if (!m_bBlockEnabled) return false;
    CMovementComponent* pMovement = GetMovement();
    if (pMovement != nullptr) {
        if (pMovement->IsOnRope() || pMovement->IsSwimming() || pMovement->IsDiving()) return false;
        const CPlayerMovement* pPlayer = CPlayerMovement::From(pMovement);
        if (pPlayer != nullptr && pPlayer->IsAnimInMagneticField()) return false;
    }
    // Without an animation, or a block action in the data, there is no block.
    CAnimationComponent* pAnimation = GetAnimation();
    if (pAnimation == nullptr || m_sBlockAnimation.IsEmpty()) return false;
    const bool bInAir = IsInAir();
    const CRntString* pAction = &m_sBlockAnimation;
    if (bInAir) {
        const CPlayerMovement* pPlayer = CPlayerMovement::From(pMovement);
        // A movement that is not a CPlayerMovement counts as 0 seconds in the air, which the next
        // test refuses.
        const float fAirTime = pPlayer != nullptr ? pPlayer->m_fTimeOnAir : 0.0f;
        // The limit itself is still too early: 0.25 is refused, 0.3 passes.
        if (fAirTime <= kAirBlockDelay) return false;
        pAction = &m_sAirBlockAnimation;
    }
    // No action named, or the animation refused it.
    if (pAction->IsEmpty() || pAnimation->SetAction(*pAction, false, false, true) == nullptr) return false;
    // A ground block re-arms the air moves. In the air, the first block turns available off and
    // used on; a second one in the same stay finds available off and turns used off again,
    // although it still plays.
    if (!bInAir) {
        m_bAirDodgeAvailable = true;
        m_bAirBlockAvailable = true;
        m_bAirBlockUsed = false;
    } else if (m_bAirBlockAvailable) {
        m_bAirBlockAvailable = false;
        m_bAirBlockUsed = true;
    } else {
        m_bAirBlockUsed = false;
    }
    return true;
}

bool CPlayerReactionComponent::EndBlock() {
    // Blocking implies an animation.
    if (!IsBlocking()) return false;
    // Not tested again, since IsBlocking is true only with an animation.
    CAnimationComponent* pAnimation = GetAnimation();
    if (IsInAir()) {
        const bool bDone = pAnimation->SetAction(kAirBlockEnd, true, false, true) != nullptr;
        // Cannot be null here: IsInAir is true only with a movement.
        CMovementComponent* pMovement = GetMovement();
        const CVector3D vImpulse = pMovement->GetImpulseVelocity();
        // Only a vertical impulse of exactly 0 is replaced: (50, 0, 0) becomes (50, -100, 0),
        // while (50, -30, 0) stays as it is.
        if (vImpulse.y == 0.0f) pMovement->SetImpulseVelocity(CVector3D(vImpulse.x, kAirBlockEndImpulse, vImpulse.z));
        return bDone;
    }
    return pAnimation->SetAction(kBlockEnd, true, false, true) != nullptr;
}

// StartBlock does not record the time; the start comes from SetBlockStartTime and is 0 until that
// is called.
float CPlayerReactionComponent::GetTimeSinceBlockStart() { return base::global::GetGameTime() - m_fBlockStartTime; }

float CPlayerReactionComponent::GetTimeSinceBlockEnd() { return base::global::GetGameTime() - m_fBlockEndTime; }

// Calling this during a running air reaction restarts its clock.
void CPlayerReactionComponent::StartAirReaction() {
    m_bAirReaction = true;
    m_fAirReactionStart = base::global::GetGameTime();
}

float CPlayerReactionComponent::GetAirReactionTime() const {
    return m_bAirReaction ? base::global::GetGameTime() - m_fAirReactionStart : 0.0f;
}

bool CPlayerReactionComponent::IsDodging() {
    // Matching is by substring, so an air dodge counts only when its name contains a ground dodge
    // name.
    return CurrentActionContains(m_sBackDodgeAnimation) || CurrentActionContains(m_sFrontDodgeAnimation);
}

bool CPlayerReactionComponent::IsReacting() {
    if (CurrentActionContains(m_sBackDodgeAnimation)) return true;
    const CAnimationComponent* pAnimation = GetAnimation();
    // The front dodge has to match in full: with "dodge" as its name, an action "airdodge"
    // satisfies IsDodging but not this test.
    return pAnimation != nullptr && !m_sFrontDodgeAnimation.IsEmpty() &&
           std::strcmp(pAnimation->GetCurrentActionName().CStr(), m_sFrontDodgeAnimation.CStr()) == 0;
}

bool CPlayerReactionComponent::IsDodgingLeft() {
    // With positive facing, left is behind, so the back dodge goes left and the front dodge right.
    // With facing 0, this and IsDodgingRight both test the front dodge.
    return CurrentActionContains(Facing() > 0.0f ? m_sBackDodgeAnimation : m_sFrontDodgeAnimation);
}

bool CPlayerReactionComponent::IsDodgingRight() {
    return CurrentActionContains(Facing() < 0.0f ? m_sBackDodgeAnimation : m_sFrontDodgeAnimation);
}

bool CPlayerReactionComponent::CanDodge(bool bForward) {
    CMovementComponent* pMovement = GetMovement();
    const float fFacingX = pMovement != nullptr ? pMovement->GetFacingDirection().x : 0.0f;
    // Side 1 is a dodge toward positive x: forward with facing x 1, or backward with facing x -1.
    // A facing of 0, or no movement, gives side 0.
    const int32_t iSide = ((bForward && fFacingX > 0.0f) || (!bForward && fFacingX < 0.0f)) ? 1 : 0;
    const bool bInAir = IsInAir();
    const int32_t iRow = bInAir ? 1 : 0;
    if (bInAir && !m_bAirDodgeAvailable) return false;
    const CPlayerAttackComponent* pAttack = CPlayerAttackComponent::From(GetAttack());
    // An open counter window holds back only the forward dodge.
    if (bForward && pAttack != nullptr && pAttack->GetCounterWindowLeft() > 0.0f) return false;

    // The nearest enemy of that side: rank 1 of its line.
    PROJECT_ASSERT(m_pOwner != nullptr);
    float fListDistance = 0.0f;
    CEntity* pNearest = CTeamManager::GetInstance()->GetCandidateAt(iRow, iSide, 1, fListDistance);
    // No enemy on that side: nothing stops the dodge.
    if (pNearest == nullptr) return true;
    auto* pOtherMovement =
        static_cast<CMovementComponent*>(pNearest->GetComponentOfClass(kMovementKey, "CMovementComponent"));
    // From here on, an enemy with extra depth, of the players' faction, or in one of the two event
    // ranges at its current frame does not stop the dodge, however close it is.
    if (pOtherMovement != nullptr && pOtherMovement->GetExtraDepth() != 0.0f) return true;
    const CFactionComponent* pFaction = CFactionComponent::From(pNearest->GetComponentByName("FACTION"));
    if (pFaction != nullptr && pFaction->GetFactionValue() == kPlayersFaction) return true;
    CAnimationComponent* pOtherAnimation =
        static_cast<CAnimationComponent*>(pNearest->GetComponentOfClass(kAnimationKey, "CAnimationComponent"));
    if (pOtherAnimation != nullptr) {
        const int32_t iFrame = pOtherAnimation->GetCurrentFrame();
        if (pOtherAnimation->HasEventAt(kIgnoreDodgeRules, iFrame) || pOtherAnimation->HasEventAt(kGhostTime, iFrame))
            return true;
    }
    const float fDistance = (pNearest->GetPosition() - m_pOwner->GetPosition()).Length();
    // With an own radius of 50 and an enemy radius of 40 the limit is 190: a distance of 189
    // refuses the dodge, 190 allows it.
    if (fDistance < 3.0f * m_pOwner->GetRadius() + pNearest->GetRadius()) return false;
    return true;
}

// Does not check m_bAirDodgeAvailable itself; that rule is kept only when the caller asks CanDodge
// first.
bool CPlayerReactionComponent::Dodge(bool bForward, bool bForce) {
    // Without an animation there is no dodge to play.
    CAnimationComponent* pAnimation = GetAnimation();
    if (pAnimation == nullptr) return false;  // the class may not give the entity this component
    const bool bInAir = IsInAir();
    const CRntString& sAction = bInAir ? (bForward ? m_sAirFrontDodgeAnimation : m_sAirBackDodgeAnimation)
                                       : (bForward ? m_sFrontDodgeAnimation : m_sBackDodgeAnimation);
    // Repeating the dodge that already plays is refused before the air dodge is spent.
    if (sAction.IsEmpty() || pAnimation->IsCurrentAction(sAction)) return false;
    // bForce has an effect only on a forward dodge.
    const bool bDone = pAnimation->SetAction(sAction, bForward && bForce, false, true) != nullptr;
    // The request itself spends the air dodge, whether or not the animation accepts the action.
    if (bInAir) m_bAirDodgeAvailable = false;
    if (bDone && GetMovement() != nullptr) GetMovement()->SetDodging(true);
    return bDone;
}

bool CPlayerReactionComponent::CanStomp() {
    CMovementComponent* pMovement = GetMovement();
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Only an airborne character with a movement stomps.
    if (!m_bStompAllowed || pMovement == nullptr || !pMovement->IsAirborne()) return false;
    const float fDistance = pMovement->GetFloorDistanceBelow(m_pOwner->GetPosition(), kStompProbe);
    // The result is stored, so one failure lasts: a call at height 250 answers false, and a later
    // one at 500 still does, until OnLanded or SetStompAllowed sets the flag. Both bounds are
    // exclusive, so 300 fails.
    m_bStompAllowed = fDistance > kStompMinHeight && fDistance < kStompMaxHeight;
    return m_bStompAllowed;
}

// Tests neither height nor permission; those belong to CanStomp.
bool CPlayerReactionComponent::Stomp() {
    CAnimationComponent* pAnimation = GetAnimation();
    if (pAnimation != nullptr && !pAnimation->IsCurrentAction(kStomp))
        pAnimation->SetAction(kStomp, false, false, true);
    return false;
}

// Leaves m_bBlockHeld and the air reaction untouched; the latter ends through EndAirReaction.
void CPlayerReactionComponent::OnLanded() {
    m_bAirDodgeAvailable = true;
    m_bAirBlockAvailable = true;
    m_bBlockEnabled = true;
    m_bStompAllowed = true;
    m_bAirBlockUsed = false;
}
