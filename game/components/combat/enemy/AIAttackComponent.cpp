// CAIAttackComponent: launching and closing attacks, failures, rage and the countdowns.
#include "game/components/combat/enemy/AIAttackComponent.h"

#include "app/scoreboards/BossRush.h"
#include "base/file/RntFile.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/states/AIState.h"
#include "game/components/life/EnemyLifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/ScriptCall.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/scenario/ScenarioPoly.h"

using base::global::CRntString;

DEFINE_TYPE(CAIAttackComponent) {}

namespace {

bool HasData(base::file::CRntFile& stream) { return stream.GetCursor() < stream.GetSize(); }

// The game manager's player, or null.
const CEntity* Player() {
    CGameManager* pManager = CGameManager::GetInstancePtr();
    return pManager != nullptr ? pManager->GetPlayer() : nullptr;
}

// Calls the attack's script function ("ss": owner, attack) when it is named.
void CallAttackFunction(const CRntString& sFunction, const CEntity& owner, const CAttackDefinition& attack) {
    if (!sFunction.IsEmpty()) CallLuaFunction(sFunction.CStr(), "ss", owner.GetName().CStr(), attack.m_sName.CStr());
}

}  // namespace

CAIAttackComponent* CAIAttackComponent::Of(const CEntity* pEntity) {
    return pEntity != nullptr ? From(pEntity->GetComponentOfClass(CRntString("ATTACK"), "CAIAttackComponent"))
                              : nullptr;
}

void CAIAttackComponent::Update(float fElapsed) {
    CThrowerAttackComponent::Update(fElapsed);
    if (m_fRageTime > 0.0f) {
        m_fRageTime -= fElapsed;
        if (m_fRageTime < 0.0f) {
            m_fRageTime = 0.0f;
            m_bRaging = false;  // the berserker effect comes with the enemies' effects
        }
    }
    if (m_fFailRecoveryCountdown > 0.0f) m_fFailRecoveryCountdown -= fElapsed;
    if (m_fAttackCountdown > 0.0f) m_fAttackCountdown -= fElapsed;
    if (m_pCurrentAttack != nullptr) m_pCurrentAttack->Update(fElapsed, m_pOwner);
    m_bBumped = false;
}

void CAIAttackComponent::OnCallback(int32_t iCallbackId, CProps& params) {
    CThrowerAttackComponent::OnCallback(iCallbackId, params);
    switch (iCallbackId) {
        case kEventRememberPlayer: {
            const CEntity* pPlayer = Player();
            m_vRememberedPosition = pPlayer != nullptr ? pPlayer->GetPosition() : base::math::CVector3D();
            break;
        }
        case kEventSlowFallJump: PlaySlowFallJump(); break;
        default: break;
    }
}

void CAIAttackComponent::PlaySlowFallJump() {
    const CEntity* pPlayer = Player();
    CAnimationComponent* pAnimation = CAnimationComponent::Of(m_pOwner);
    if (pPlayer == nullptr || pAnimation == nullptr) return;
    const float fDx = pPlayer->GetPosition().x - m_pOwner->GetPosition().x;
    const char* szJump = "slowfalljumpfront";
    if (fDx < -kJumpFar) szJump = "slowfalljumpleftfar";
    else if (fDx < -kJumpNear) szJump = "slowfalljumpleft";
    else if (fDx > kJumpFar) szJump = "slowfalljumprightfar";
    else if (fDx > kJumpNear) szJump = "slowfalljumpright";
    pAnimation->SetAction(CRntString(szJump), true, false, true);
}

int32_t CAIAttackComponent::OnMessage(SComponentMessage& message) {
    if (message.m_uDirection == E_MESSAGE_SET && message.m_sName == "SetAttackFailParams") {
        base::file::CRntFile& params = message.m_Parameters;
        params.Seek(0, 0);
        char acText[base::file::CRntFile::kTextFieldSize] = {};
        if (HasData(params) && params.ReadFormat("s", acText) != 0) m_sFailAnimation = acText;
        if (HasData(params) && params.ReadFormat("s", acText) != 0) m_sHardFailAnimation = acText;
        if (HasData(params)) params.ReadFormat("f", &m_fFailRecoveryTime);
        return E_MESSAGE_HANDLED;
    }
    return CThrowerAttackComponent::OnMessage(message);
}

bool CAIAttackComponent::LaunchAttack(CAttackDefinition* pAttack, bool bForce) {
    if (pAttack == nullptr) return false;
    const CRntString* pAnimation = pAttack->GetAnimation(m_pOwner);
    if (pAnimation == nullptr || pAnimation->IsEmpty()) {
        if (pAttack->GetLaunchFunction().IsEmpty()) return false;
        CallAttackFunction(pAttack->GetLaunchFunction(), *m_pOwner, *pAttack);
        return true;
    }
    if (!PlayAttackAnimation(*pAnimation, bForce, false)) return false;
    m_pCurrentAttack = pAttack;
    pAttack->OnLaunched(m_pOwner);
    CallAttackFunction(pAttack->GetLaunchFunction(), *m_pOwner, *pAttack);
    return true;
}

bool CAIAttackComponent::LaunchAttackForAnimation(const CRntString& sAnimation) {
    const CAIComponent* pAI = CAIComponent::Of(m_pOwner);
    const CEnemyDefinition* pDefinition = pAI != nullptr ? pAI->GetEnemyDefinition() : nullptr;
    CAttackDefinition* pAttack = pDefinition != nullptr ? pDefinition->FindAttackByAnimation(sAnimation) : nullptr;
    return pAttack != nullptr && LaunchAttack(pAttack, false);
}

void CAIAttackComponent::ClearAttackState() {
    CThrowerAttackComponent::ClearAttackState();
    CAttackDefinition* pAttack = m_pCurrentAttack;
    if (pAttack == nullptr) return;
    m_pCurrentAttack = nullptr;  // cleared first: the attack's own end sees no current attack
    pAttack->OnFinished(m_pOwner);
    CallAttackFunction(pAttack->GetEndFunction(), *m_pOwner, *pAttack);
}

void CAIAttackComponent::EndAttack() {
    const bool bKept = IsKeepAttack();
    CThrowerAttackComponent::EndAttack();
    if (bKept) return;
    // OnAttackFinished of the AI component comes with the attack orders.
    if (CAIComponent* pAI = CAIComponent::Of(m_pOwner)) {
        if (CAIState* pState = pAI->GetCurrentState()) pState->OnAttackEnded();
    }
}

void CAIAttackComponent::OnAttackFailed(bool bHard) {
    const CCharClass* pClass = m_pOwner->GetCharClass();
    CAnimationComponent* pAnimation = CAnimationComponent::Of(m_pOwner);
    if (pClass == nullptr) return;
    if (pAnimation != nullptr &&
        pClass->GetTrackRange(pAnimation->GetCurrentActionName(), CRntString("Ignore Attack Fail"),
                              pAnimation->GetCurrentFrame()) != nullptr)
        return;
    const CRntString& sAction = bHard ? m_sHardFailAnimation : m_sFailAnimation;
    if (bHard) {
        m_fFailRecoveryCountdown = m_fFailRecoveryTime;
        ++m_iFailedAttacks;
    }
    if (!sAction.IsEmpty() && pAnimation != nullptr && pAnimation->HasAction(sAction))
        pAnimation->SetAction(sAction, true, false, true);
    if (!bHard) return;
    CEnemyLifeComponent* pLife = CTypedObject::IsA(CLifeComponent::Of(m_pOwner), CEnemyLifeComponent::GetStaticType())
                                     ? static_cast<CEnemyLifeComponent*>(CLifeComponent::Of(m_pOwner))
                                     : nullptr;
    if (pLife == nullptr || pLife->IsDead()) return;
    const CAIComponent* pAI = CAIComponent::Of(m_pOwner);
    const CEnemyDefinition* pDefinition = pAI != nullptr ? pAI->GetEnemyDefinition() : nullptr;
    const bool bAllowed =
        pDefinition == nullptr || (pDefinition->m_bDropEnergyOnSyncBlock &&
                                   (!CBossRush::IsRunning() || pDefinition->m_bDropEnergyOnSyncBlockBossRush));
    if (bAllowed) pLife->DropEnergy(2, 0, "DC_Root");
}

void CAIAttackComponent::OnWallHit(CScenarioPoly* pObstacle) {
    m_bWallHit = true;
    CAnimationComponent* pAnimation = CAnimationComponent::Of(m_pOwner);
    const CRntString sBreak("breakhazard");
    // The polygons carry no ignore flag yet: every given wall breaks.
    if (pObstacle != nullptr && pAnimation != nullptr && pAnimation->HasAction(sBreak))
        pAnimation->SetAction(sBreak, false, false, true);
}

int32_t CAIAttackComponent::ApplyDamageTo(CEntity* pTarget, SDamageInfo& info, SActiveDamageEvent& state) {
    if (m_fRageTime > 0.0f && m_bRaging) info.m_fDamage *= 2.0f;
    // A landed hit tells the AI component (OnAttackImpacted) with the attack orders.
    return CThrowerAttackComponent::ApplyDamageTo(pTarget, info, state);
}

bool CAIAttackComponent::GetTimeSinceAttackBlocked(float& fSeconds) const {
    if (m_iFailedAttacks == 0) return false;
    fSeconds = m_fFailRecoveryTime - m_fFailRecoveryCountdown;
    return true;
}
