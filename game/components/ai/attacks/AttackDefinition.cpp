// CAttackDefinition: the checks of CanPerform and the base operations.
#include "game/components/ai/attacks/AttackDefinition.h"

#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackContext.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/attacks/presets/AttackPreset.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/life/reactions/ReactionComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/world/teams/TeamManager.h"

using base::global::CRntString;
using base::math::CVector3D;

DEFINE_TYPE(CAttackDefinition) { TYPE_VAR(m_bCheckCanDodge, 'b', false); }

CAttackDefinition::CAttackDefinition() : m_Presets(0, 10) {}

// The attack owns its presets, so each is deleted here. Emptying the array afterwards leaves no
// dangling pointers in it when the member itself is destroyed.
CAttackDefinition::~CAttackDefinition() {
    for (uint32_t i = 0; i < m_Presets.GetCount(); ++i) base::mem::Delete(m_Presets[i]);
    m_Presets.Resize(0);
}

void CAttackDefinition::OnCreated() {}

void CAttackDefinition::Update(float /*fElapsed*/, CEntity* /*pOwner*/) {}

void CAttackDefinition::OnFinished(CEntity* /*pOwner*/) {}

CAttackPreset* CAttackDefinition::GetPreset(int32_t iIndex) const {
    // The range is tested while the index is still signed: cast first, -1 would become 4294967295.
    // CanPerform relies on the null result to skip the preset step.
    if (iIndex < 0 || iIndex >= GetPresetCount()) return nullptr;
    return m_Presets[static_cast<uint32_t>(iIndex)];
}

// Appends by growing to the index equal to the current count: with 3 presets the new one lands at
// index 3. The preset must not be null.
bool CAttackDefinition::AddPreset(CAttackPreset* pPreset) {
    PROJECT_ASSERT(pPreset != nullptr);
    CAttackPreset** ppSlot = m_Presets.GrowToIndex(m_Presets.GetCount());
    if (ppSlot == nullptr) return false;  // no memory
    *ppSlot = pPreset;
    // Set only once the slot is stored, so a preset refused for lack of memory is left unchanged
    // and still belongs to the caller.
    pPreset->m_pAttack = this;
    return true;
}

// The section's "attack_name" text names a pending request. That text is itself used as a key and
// set to true, then "attack_name" is cleared so that the next launch does not report the same
// request again. For example, "bite" under "attack_name" becomes a true value under "bite" and an
// empty "attack_name".
void CAttackDefinition::OnLaunched(CEntity* pOwner) {
    CAIComponent* pAI = attack_context::AIOf(pOwner);
    if (m_sBlackboardSection.IsEmpty() || pAI == nullptr) return;  // a component the class does not give
    CBlackboard& blackboard = pAI->GetBlackboard();
    CBlackboard::CSection* pSection = blackboard.GetSection(m_sBlackboardSection);
    CRntString sRequest;
    if (pSection != nullptr) pSection->GetString(CRntString("attack_name"), sRequest);
    // With no request pending there is nothing to mark; going on would write a flag under an empty
    // key.
    if (sRequest.IsEmpty()) return;
    blackboard.SetBool(m_sBlackboardSection, sRequest, true);
    blackboard.SetString(m_sBlackboardSection, CRntString("attack_name"), "");
}

namespace {

// The launches of the attack counted for the owner: the integer under the attack's name
// in the section named after the owner.
int32_t LaunchCount(CAIComponent& ai, const CEntity& owner, const CRntString& sName) {
    // A missing section counts as no launches. With m_iMaxCount 2, CanPerform accepts counts 0 and
    // 1 and refuses at 2; a limit below 1 switches the test off.
    int32_t iCount = 0;
    if (CBlackboard::CSection* pSection = ai.GetBlackboard().GetSection(owner.GetName()))
        pSection->GetInt(sName, iCount);
    return iCount;
}

// Either argument of CanDodge is enough. A null target or one without a reaction component cannot
// dodge, so an attack with m_bCheckCanDodge set is then refused.
bool CanTargetDodge(const CEntity* pTarget) {
    auto* pReaction =
        static_cast<CReactionComponent*>(attack_context::ComponentOf(pTarget, "REACTION", "CReactionComponent"));
    return pReaction != nullptr && (pReaction->CanDodge(true) || pReaction->CanDodge(false));
}

}  // namespace

// Steps 1 to 6 gather their result in bOk, and the preset is asked only if all of them passed.
// Steps 8 and 9 can still refuse afterwards, so a preset's yes in Decide does not mean that the
// attack will be performed.
bool CAttackDefinition::CanPerform(SAttackQuery& query, int32_t iPresetIndex) {
    CEntity* pOwner = query.GetOwner();
    CAIComponent* pAI = attack_context::AIOf(pOwner);
    // 1. The attack lock and the screen.
    bool bOk = !CTeamManager::GetInstance()->IsAttackLocked();
    // The screen test stands left of the &&, so it runs even when the attack lock has already
    // refused.
    if (m_bRequireOnScreen && pOwner != nullptr) bOk = IsPointOnScreen(*pOwner) && bOk;
    // 2. The AI attack component's two wait timers.
    if (const CAIAttackComponent* pAIAttack = CAIAttackComponent::Of(pOwner))
        bOk = bOk && !(pAIAttack->GetAttackCountdown() > 0.0f) && !(pAIAttack->GetFailRecoveryCountdown() > 0.0f);
    // 3. The launch count of this owner.
    if (m_iMaxCount >= 1 && pAI != nullptr && pOwner != nullptr && LaunchCount(*pAI, *pOwner, m_sName) >= m_iMaxCount)
        bOk = false;
    // 4. The class.
    if (query.m_pAttackType != nullptr && GetType() != query.m_pAttackType) bOk = false;
    // 5. The kind, and the ground or air state of the owner.
    if (query.m_iKind != -1 && m_iKind != query.m_iKind) bOk = false;
    if (bOk) {
        const CMovementComponent* pMovement = attack_context::MovementOf(pOwner);
        // A ground attack is refused by either flag, while an air attack needs IsAnimFlying. An
        // owner that is airborne but not anim flying can therefore use neither kind. Without a
        // movement component both tests are skipped.
        if (m_iKind == kKindGround && pMovement != nullptr && (pMovement->IsAirborne() || pMovement->IsAnimFlying()))
            bOk = false;
        if (m_iKind == kKindAir && pMovement != nullptr && !pMovement->IsAnimFlying()) bOk = false;
    }
    // 6. The range class, and the target's dodge.
    if (query.m_iRangeClass != -1 && m_iRangeClass != query.m_iRangeClass) bOk = false;
    // Testing bOk first saves the target and component lookups for an attack already refused.
    if (bOk && m_bCheckCanDodge && !CanTargetDodge(attack_context::TargetOf(pOwner))) bOk = false;
    // 7. The preset's decision.
    if (!bOk) return false;
    // An index without a preset is no refusal: the decision is then left to the other steps.
    if (CAttackPreset* pPreset = GetPreset(iPresetIndex)) {
        if (!pPreset->Decide(query)) return false;
    }
    // 8. The forbidden attacks.
    if (pAI != nullptr && pAI->GetForbiddenAttacks().FindString(m_sName) != nullptr) return false;
    // 9. An air attack keeps near the height of its navigation destination.
    if (m_iKind == kKindAir && pOwner != nullptr) {
        // The height rule needs a destination, so an owner without a navigation component skips
        // it.
        if (const CAINavigationComponent* pNavigation = CAINavigationComponent::Of(pOwner)) {
            const CVector3D& vDestination = pNavigation->GetDestination();
            const CEnemyDefinition* pDefinition = pAI != nullptr ? pAI->GetEnemyDefinition() : nullptr;
            const float fFactor =
                pDefinition != nullptr ? pDefinition->m_fAirHeightTolerance : kDefaultAirHeightTolerance;
            // The tolerance scales with the owner's size: radius 100 and the default factor 0.16
            // give 16.
            const float fTolerance = pOwner->GetRadius() * fFactor;
            const float fDy = vDestination.y - pOwner->GetPosition().y;
            // fDy is the destination's y minus the owner's. With tolerance 16, this flag refuses
            // at fDy -16 or less and the next one at 16 or more; with both set, fDy must lie
            // strictly between. The negated comparisons also refuse a NaN.
            if (m_bAboveNavPoint && !(fDy > -fTolerance)) return false;
            if (m_bBelowNavPoint && !(fDy < fTolerance)) return false;
        }
    }
    return true;
}

// Without the empty test, an empty name would match a text that was not set.
bool CAttackDefinition::IsNamed(const CRntString& sName, const CRntString& sText) {
    return !sText.IsEmpty() && sName == sText;
}

bool CAttackDefinition::MatchesOwnAnimations(const CRntString& sName) const {
    if (sName == m_sAnimation) return true;
    return m_AlternateAnimations.FindString(sName) != nullptr;
}

bool CAttackDefinition::MatchesAnimation(const CRntString& sName) const { return MatchesOwnAnimations(sName); }

// The pointer refers to this attack's own member, which all its owners share, so it is valid only
// while the attack exists.
const CRntString* CAttackDefinition::GetAnimation(CEntity* /*pOwner*/) { return &m_sAnimation; }
