// CFriendlyKnightLife: the creatures' triple damage and the rules of the knights' deaths.
#include "game/components/life/FriendlyKnightLife.h"

#include <strings.h>

#include "base/global/GameTime.h"
#include "engine/items/effects/RagdollEffect.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/flow/GameManager.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/fx/FXPoolManager.h"

using base::global::CRntString;
using base::math::CVector3D;

DEFINE_TYPE(CFriendlyKnightLife) {}

namespace {

constexpr int32_t kDeadState = 4;

float& LastDeathTime() {
    static float s_fTime = 0.0f;
    return s_fTime;
}

}  // namespace

float CFriendlyKnightLife::GetLastDeathTime() { return LastDeathTime(); }
void CFriendlyKnightLife::SetLastDeathTime(float fTime) { LastDeathTime() = fTime; }

int32_t CFriendlyKnightLife::ReceiveHit(SDamageInfo& info) {
    const CRntString* pClass = info.m_pAttacker != nullptr ? info.m_pAttacker->GetCharClassName() : nullptr;
    if (pClass != nullptr && strcasecmp(pClass->CStr(), "creature") == 0) info.m_fDamage *= kCreatureDamageFactor;
    return CEnemyLifeComponent::ReceiveHit(info);
}

bool CFriendlyKnightLife::IsDeathAllowed() {
    CBlackboard::CSection* pSection = CGameManager::Get().GetGameBlackboard().GetSection(CRntString("INTROTUTORIAL"));
    bool bAllow = false;
    if (pSection != nullptr && pSection->GetBool(CRntString("AllowKnightDeath"), bAllow) && bAllow) return true;
    int32_t iAlive = 0;
    for (const char* szName : {"knight1", "knight2", "knight3"}) {
        const CLifeComponent* pLife = CLifeComponent::Of(IEntityRegistry::Get().FindEntity(CRntString(szName)));
        if (pLife != nullptr && pLife->GetLifeState() != kDeadState) ++iAlive;
    }
    return iAlive >= 2;
}

int32_t CFriendlyKnightLife::ApplyDamage(SDamageInfo& info, float fMultiplier) {
    const float fLife = GetCurrentLife();
    bool bAllowed = IsDeathAllowed();
    if (bAllowed && fLife - info.m_fDamage <= 0.0f) {
        const float fNow = base::global::GetGameTime();
        bAllowed = fNow - LastDeathTime() >= kDeathSpacing;
        if (bAllowed) LastDeathTime() = fNow;
    }
    const int32_t iResult = CEnemyLifeComponent::ApplyDamage(info, fMultiplier);
    if (!bAllowed) SetLife(fLife, true);
    return iResult;
}

void CFriendlyKnightLife::PlayHitEffects(SDamageInfo& info) {
    if (info.m_pAttacker != nullptr && info.m_pAttacker == IEntityRegistry::Get().GetPlayer()) {
        CEnemyLifeComponent::PlayHitEffects(info);
        return;
    }
    CFXComponent* pEffects = GetEffects();
    // A knight without effects shows none.
    if (pEffects == nullptr) return;
    const int32_t iType = info.m_iDamageType;
    if (iType == SDamageInfo::E_DAMAGE_CHAIN || iType == SDamageInfo::E_DAMAGE_BLADE) {
        const CVector3D vOrientation(info.m_vHitDirection.x, -info.m_vHitDirection.y, info.m_vHitDirection.z);
        CFXPoolManager::GetInstance()->SpawnEffect("system/fx/generic/blood.bcptl", info.m_vHitPoint, vOrientation,
                                                   true);
    } else if (iType == SDamageInfo::E_DAMAGE_ELECTRIC || iType == SDamageInfo::E_DAMAGE_FIRE) {
        engine::items::effect::IEffect* pEffect = CFXComponent::LoadRagdollEffect(
            CFXPoolManager::GetInstance(),
            iType == SDamageInfo::E_DAMAGE_ELECTRIC ? "system/fx/generic/electric_ragdoll.bcptl"
                                                    : "system/fx/generic/fire_ragdoll.bcptl",
            false);
        if (pEffect != nullptr) {
            pEffects->AttachEffect("", 0, pEffect, CFXComponent::E_LINK_MODEL, CVector3D(), CVector3D(), "");
            pEffects->DestroyEffect(pEffect);
        }
    }
}
