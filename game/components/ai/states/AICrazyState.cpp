// CAICrazyState: the effect, the crazy action and the armoured enemy's wall test.
#include "game/components/ai/states/AICrazyState.h"

#include "engine/items/effects/IEffect.h"

#include <cstring>

#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/life/CharacterLifeComponent.h"
#include "game/components/life/EnemyLifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/objects/grab/GrabComponent.h"
#include "game/core/entity/Entity.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/services/WorldServices.h"

using base::global::CRntString;
using base::math::CVector3D;

// Shows the owner's "crazy" effect from Enter to Exit and, in between, drives what the crazy enemy
// does. Each Update reads the grab and life components afresh, may switch the animation to the
// life's crazy action, and may end the craziness early when a wall is near. It does not leave the
// state itself: CheckTransitions watches the life state and hands over to m_ReturnState once that
// is no longer crazy. BindComponents has to run first, since the action is played through the
// animation reference it binds.
DEFINE_TYPE(CAICrazyState) {}

namespace {

const char kCrazyEffect[] = "crazy";

// Plain case-sensitive substring test, so "crazy" matches any action or class name that holds it
// at any position.
bool Contains(const CRntString& sText, const char* pPart) { return std::strstr(sText.CStr(), pPart) != nullptr; }

}  // namespace

CAICrazyState::CAICrazyState() = default;

CAICrazyState::~CAICrazyState() = default;

void CAICrazyState::SetDefaultName() { m_sName = "CRAZY"; }

void CAICrazyState::BindComponents() {
    CAIState::BindComponents();
    PROJECT_ASSERT(m_pOwner != nullptr);
    Rebind(m_CrazyAnimation, "ANIMATION", CAnimationComponent::GetStaticType());
}

// Looks the effect up by name on every call and keeps no pointer to it, so Enter, Exit and Update
// can call it in any order. An owner without the effects component or without the effect is left
// alone.
void CAICrazyState::SetCrazyEffect(bool bOn) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CFXComponent* pEffects = m_pOwner->GetCachedComponentAs<CFXComponent>(E_CACHED_EFFECTS);
    engine::items::effect::IEffect* pEffect = pEffects != nullptr ? pEffects->FindEffect(kCrazyEffect) : nullptr;
    if (pEffect == nullptr) return;  // the model may lack the effect
    if (!bOn) {
        pEffects->StopEffect(pEffect);
        return;
    }
    pEffect->Restart();
    pEffect->SetVisible(true);
}

void CAICrazyState::Enter(CBaseState* /*pPrevious*/) {
    m_fTimeInState = 0.0f;
    SetCrazyEffect(true);
}

void CAICrazyState::Exit(CBaseState* /*pNext*/) {
    m_fTimeInState = 0.0f;
    SetCrazyEffect(false);
}

void CAICrazyState::Update(float fElapsed) {
    CAIState::Update(fElapsed);
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CGrabComponent* pGrab = CGrabComponent::Of(m_pOwner);
    const bool bGrabbed = pGrab != nullptr && pGrab->IsEnabled();
    const CLifeComponent* pLife = CLifeComponent::Of(m_pOwner);
    const bool bDead = pLife != nullptr && pLife->GetLifeState() == CLifeComponent::E_LIFE_DEAD;
    // A grabbed enemy that dies loses the effect here, ahead of Exit, because the state lasts
    // until the life state is seen to have changed.
    if (bGrabbed && bDead) SetCrazyEffect(false);

    // The crazy action of the enemy life, when the definition asks for it.
    CEnemyLifeComponent* pEnemyLife = CEnemyLifeComponent::Of(m_pOwner);
    const CAIComponent* pAI = GetAI();
    const CEnemyDefinition* pDefinition = pAI != nullptr ? pAI->GetEnemyDefinition() : nullptr;
    CAnimationComponent* pAnimation = static_cast<CAnimationComponent*>(m_CrazyAnimation.Get());
    if (pDefinition != nullptr && pDefinition->m_bPlayCrazyAction && !bGrabbed && !bDead && pAnimation != nullptr &&
        pEnemyLife != nullptr) {
        const CRntString& sCurrent = pAnimation->GetCurrentActionName();
        const CRntString& sCrazy = pEnemyLife->GetCrazyAnimation(CEnemyLifeComponent::E_CRAZY_IMPACT);
        // Grab and death actions are not interrupted. The test for "crazy" in the current action
        // keeps a running crazy action from being started again on every frame, and an impact name
        // that is empty or lacks "crazy" is not played.
        if (!Contains(sCurrent, "grab") && !Contains(sCurrent, "death") && !sCrazy.IsEmpty() &&
            Contains(sCrazy, "crazy") && !Contains(sCurrent, "crazy"))
            pAnimation->SetAction(sCrazy, true, false, true);
    }

    // The armoured enemy's wall test; the grab's running grab stands for its linked component.
    if (pGrab == nullptr || bGrabbed) return;
    const CRntString* pClassName = m_pOwner->GetCharClassName();
    const CEntity* pPlayer = world::GetPlayer();
    const CScenario* pScenario = m_pOwner->GetScenario();
    if (pClassName == nullptr || !Contains(*pClassName, "armour") || pEnemyLife == nullptr || pPlayer == nullptr ||
        pScenario == nullptr)
        return;
    const CVector3D vFrom = m_pOwner->GetPosition();
    // Only the side along x counts, and a player at the same x counts as the positive side. With
    // the enemy at x 1200 and the player at 900 the side is -1, so the segment runs from 1200 to
    // 700 at the enemy's own y and z.
    const float fSide = pPlayer->GetPosition().x >= vFrom.x ? 1.0f : -1.0f;
    const CVector3D vTo(vFrom.x + fSide * kArmourWallDistance, vFrom.y, vFrom.z);
    // The player's scenario mask decides which geometry counts as a wall. A hit only tells the
    // life component to end the craziness; the change of state follows from the life state in
    // CheckTransitions.
    if (pScenario->SegmentTest(vFrom, vTo, pPlayer->GetScenarioMask(), false, nullptr, nullptr) != nullptr)
        pEnemyLife->EndCrazy(true, true);
}

void CAICrazyState::CheckTransitions() {
    CAIState::CheckTransitions();
    const CCharacterLifeComponent* pLife = GetLife();
    // Without a life component there is nothing to compare, so this test leaves the state as it
    // is.
    if (pLife != nullptr && pLife->GetLifeState() != CLifeComponent::E_LIFE_CRAZY) SetNextState(m_ReturnState);
}

bool CAICrazyState::SetStateLink(const char* pLink, CBaseState* pState) {
    if (std::strcmp(pLink, "m_ReturnState") == 0) {
        m_ReturnState = MakePtr(pState);
        return true;
    }
    return CAIState::SetStateLink(pLink, pState);
}
