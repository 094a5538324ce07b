// CAIVarenAIComponent: the clone's combo opening and chaining.
#include "game/components/enemies/varen/AIVarenAIComponent.h"

#include <strings.h>
#include <cstring>

#include "base/global/RntString.h"
#include "base/log/Assert.h"
#include "base/math/Random.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/SScriptCallArgs.h"

using base::global::CRntString;

// Opens a combo with a random first strike and then extends it one strike at a time. StartCombo
// picks the opening; the script method TryToAttack looks up the running action in a table and
// plays its successor. No combo position is stored, so the current animation name is the only
// memory of how far the chain has come. Both paths choose by whether the target is above.
DEFINE_TYPE(CAIVarenAIComponent) {}

namespace {

// One row of the chaining: the action that runs, the strike against a target above and the
// strike otherwise; an air row acts only while airborne and reaches the ground strike by chance.
struct SComboLink {
    const char* m_pAction;
    const char* m_pAbove;
    const char* m_pLevel;
    bool m_bAir;
};

// Each row's result can be the next row's key: attack_d leads to attack_dd, then to attack_ddd,
// which has no row and so ends the chain. Names must match the animation actions, ignoring case.
constexpr SComboLink kComboLinks[] = {
    {"attack_d", "attack_d_raise", "attack_dd", false},
    {"attack_dd", "attack_d_raise", "attack_ddd", false},
    {"attack_d_raise", "attack_air_d", "attack_gdinit", false},
    {"jumpinit", "attack_air_d", "attack_gdinit", false},
    {"attack_w", "attack_w_raise", "attack_ww", false},
    {"attack_ww", "attack_w_raise", "attack_www", false},
    {"attack_w_raise", "attack_air_w", "attack_gwinit", false},
    {"attack_air_d", "attack_air_dd", "attack_gdinit", true},
    {"attack_air_dd", "attack_air_ddd", "attack_gdinit", true},
    {"attack_air_w", "attack_air_ww", "attack_gwinit", true},
    {"attack_air_ww", "attack_air_www", "attack_gwinit", true},
};

}  // namespace

CAIVarenAIComponent::CAIVarenAIComponent() = default;

CAIVarenAIComponent::~CAIVarenAIComponent() = default;

bool CAIVarenAIComponent::CallScriptMethod(const CRntString& sName, SScriptCallArgs* pArgs,
                                           CScriptMethodResults& results) {
    // The base gets the first chance, so a name it handles never reaches the check below.
    if (CAIComponent::CallScriptMethod(sName, pArgs, results)) return true;
    if (std::strcmp(sName.CStr(), "TryToAttack") != 0) return false;
    // Without a record only the name counts.
    if (pArgs == nullptr) return true;
    // The method takes no arguments, so a record that carries any argument letter is refused.
    if (pArgs->m_szLetters[0] != '\0') return false;
    TryToAttack();
    return true;
}

bool CAIVarenAIComponent::IsTargetAbove() const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CEntity* pTarget = GetTarget();
    // Strictly above: a target exactly kAboveHeight higher does not count, nor does a missing one.
    return pTarget != nullptr && m_pOwner->GetPosition().y + kAboveHeight < pTarget->GetPosition().y;
}

void CAIVarenAIComponent::StartCombo() {
    const CMovementComponent* pMovement = GetMovement();
    // Opens only from the ground and without sideways impulse; with no movement component the test
    // is skipped.
    if (pMovement != nullptr && (pMovement->IsAirborne() || pMovement->GetImpulseVelocity().x != 0.0f)) return;
    const float fDraw = base::math::RandomRange(0.0f, 1.0f);
    const char* pOpening = nullptr;
    // One draw serves the whole choice, so the limits are cumulative: below kJumpShare jumps, from
    // there up to kDownShare gives attack_d, and the rest gives attack_w.
    if (IsTargetAbove()) pOpening = fDraw < kJumpShare ? "jumpinit" : (fDraw < kDownShare ? "attack_d" : "attack_w");
    else pOpening = fDraw < kLevelDownShare ? "attack_d" : "attack_w";
    if (CAIAttackComponent* pAttack = CAIAttackComponent::From(GetAttack()))
        pAttack->LaunchAttackForAnimation(CRntString(pOpening));
}

void CAIVarenAIComponent::TryToAttack() {
    const CAnimationComponent* pAnimation = GetAnimation();
    if (pAnimation == nullptr) return;  // the class may not give the entity this component
    const CMovementComponent* pMovement = GetMovement();
    const bool bAirborne = pMovement != nullptr && pMovement->IsAirborne();
    const char* pAction = pAnimation->GetCurrentActionName().CStr();
    const SComboLink* pLink = nullptr;
    for (const SComboLink& link : kComboLinks) {
        if (strcasecmp(pAction, link.m_pAction) == 0) {
            pLink = &link;
            break;
        }
    }
    // An air row found after touching down is dropped, so the chain stops there.
    if (pLink == nullptr || (pLink->m_bAir && !bAirborne)) return;
    const char* pNext = nullptr;
    if (IsTargetAbove()) pNext = pLink->m_pAbove;
    else if (!pLink->m_bAir || base::math::RandomRange(0.0f, 1.0f) < kGroundStrikeShare) pNext = pLink->m_pLevel;
    if (pNext == nullptr) return;  // no next attack
    if (CAttackComponent* pAttack = CAttackComponent::From(GetAttack()))
        pAttack->PlayAttackAnimation(CRntString(pNext), false, false);
}
