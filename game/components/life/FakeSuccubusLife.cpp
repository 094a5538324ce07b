// CFakeSuccubusLife: the decoy's shield, its block and its removal.
#include "game/components/life/FakeSuccubusLife.h"

#include "base/log/Assert.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/script/ScriptCall.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/fx/FXPoolManager.h"
#include "game/world/scenario/Scenario.h"

using base::global::CRntString;
using base::math::CVector3D;

// Gives a decoy a shield entity that answers hits in place of its life. The shield is made once
// during set-up with its components disabled, and GenerateFakeShield later enables them.
// ReceiveHit reads the enabled state of the shield's movement as the sign that the shield is up.
// Since the shield is held weakly, each use fetches it again and copes with null.
DEFINE_TYPE(CFakeSuccubusLife) {}

namespace {

void RequestForced(CEntity& entity, const char* szAction) {
    if (CAnimationComponent* pAnimation = CAnimationComponent::Of(&entity))
        pAnimation->SetAction(CRntString(szAction), true, false, true);
}

}  // namespace

void CFakeSuccubusLife::PreBeginPlay() {
    CEnemyLifeComponent::PreBeginPlay();
    // Set-up may run more than once; a living shield is kept, so no second one of the same name is
    // made.
    if (m_Shield.Get() == nullptr) CreateShield();
}

void CFakeSuccubusLife::CreateShield() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // An owner called decoy1 gets a shield called decoy1_shield, so shields stay distinct as long
    // as their owners' names are.
    const CRntString sName = CRntString(m_pOwner->GetName().CStr()) + "_shield";
    // In the loose list: the game manager files and updates it.
    CEntity* pShield =
        CCharClassManager::GetInstance()->CreateEntity(CRntString(kShieldClass), sName, true, true, false, false);
    // No shield class loaded: a decoy without a shield.
    if (pShield == nullptr) return;
    CGameManager* pGame = CGameManager::GetInstancePtr();
    if (pGame != nullptr && pGame->GetScenario() != nullptr) pGame->GetScenario()->AddEntity(pShield);
    m_Shield.Assign(pShield->GetWeakRefTarget());
    // Disabling the components is what keeps the shield down: with its movement off, ReceiveHit
    // refuses hits without any block effect.
    for (CComponent* pComponent : pShield->GetComponents()) pComponent->SetEnabled(false);
    PlaceShield(*pShield);
}

void CFakeSuccubusLife::PlaceShield(CEntity& shield) {
    shield.SetPosition(false, m_pOwner->GetPosition());
    shield.Update(0.0f, false);
}

// Does not call the enemy's ReceiveHit, so no damage, reaction or death follows. The result is a
// refusal even when the block is shown.
int32_t CFakeSuccubusLife::ReceiveHit(SDamageInfo& /*info*/) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity* pShield = m_Shield.Get();
    CComponent* pMovement = pShield != nullptr ? pShield->GetComponentByName("MOVEMENT") : nullptr;
    if (pMovement == nullptr || !pMovement->IsEnabled()) return E_HIT_REFUSED;
    if (CGameManager* pGame = CGameManager::GetInstancePtr())
        pGame->PlayLogicFXPreset(CRntString(kShieldPreset), CVector3D());
    CEntity* pTarget = GetCurrentTarget();
    const CVector3D vOwner = m_pOwner->GetPosition();
    // Without a target there is no direction for the effect, but the sound below still plays. With
    // the target 400 away, the vector is scaled by 200 / 400 and the effect sits 200 from the
    // owner.
    if (pTarget != nullptr) {
        CVector3D vToward = pTarget->GetPosition() - vOwner;
        const float fLength = vToward.Length();
        // A target on the owner: the effect at the owner.
        if (fLength > 1.1920929e-07f) vToward = vToward * (kBlockEffectDistance / fLength);
        CFXPoolManager::GetInstance()->SpawnEffect(kBlockEffect, vOwner + vToward, CVector3D(), true);
    }
    CallLuaFunction("Sound.BlockSound", "v", &vOwner);
    return E_HIT_REFUSED;
}

void CFakeSuccubusLife::Update(float fElapsed) { CEnemyLifeComponent::Update(fElapsed); }

void CFakeSuccubusLife::GenerateFakeShield(bool bAppear) {
    CEntity* pShield = m_Shield.Get();
    if (pShield == nullptr) return;  // the class may not give the entity this component
    // Components that already count as enabled manually are passed over, so raising the shield
    // again does not enable them twice.
    for (CComponent* pComponent : pShield->GetComponents())
        if (!pComponent->IsEnabledManually()) pComponent->SetEnabled(true);
    // The decoy may have moved since the shield was made, so the shield is brought to it before
    // the action starts.
    pShield->SetPosition(false, m_pOwner->GetPosition());
    RequestForced(*pShield, bAppear ? "appear" : "loop");
    pShield->Update(0.0f, false);
}

void CFakeSuccubusLife::DestroyFakeShield() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (CEntity* pShield = m_Shield.Get()) RequestForced(*pShield, "destroy");
    // Outside the shield check, so the decoy goes even when its shield is already gone; the delay
    // leaves time for the destroy action.
    m_pOwner->DestroyIn(kDestroyDelay);
}
