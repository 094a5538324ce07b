// CFriendlyKnightLife: the creatures' triple damage and the rules of the knights' deaths.
#include "game/components/life/FriendlyKnightLife.h"

#include <strings.h>

#include "base/global/GameTime.h"
#include "game/components/life/CreatureLifeComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/services/WorldServices.h"

using base::global::CRntString;

// Adjusts the enemy life for allied knights: creatures hurt them more, and their deaths are
// limited in number and spaced in time. ReceiveHit scales the damage before the common hit path
// runs, and ApplyDamage takes the life back when a death is not allowed. The time of the last
// permitted death is shared by all knights.
DEFINE_TYPE(CFriendlyKnightLife) {}

namespace {

constexpr int32_t kDeadState = 4;

// One value for all instances, so a death of one knight delays the next knight's. It starts at 0
// and outlives the knights; SetLastDeathTime can set it anew.
float& LastDeathTime() {
    static float s_fTime = 0.0f;
    return s_fTime;
}

}  // namespace

float CFriendlyKnightLife::GetLastDeathTime() { return LastDeathTime(); }
void CFriendlyKnightLife::SetLastDeathTime(float fTime) { LastDeathTime() = fTime; }

int32_t CFriendlyKnightLife::ReceiveHit(SDamageInfo& info) {
    const CRntString* pClass = info.m_pAttacker != nullptr ? info.m_pAttacker->GetCharClassName() : nullptr;
    // Changed in the hit data itself, so the whole enemy hit path sees the raised damage. The
    // class name is compared without regard to case.
    if (pClass != nullptr && strcasecmp(pClass->CStr(), "creature") == 0) info.m_fDamage *= kCreatureDamageFactor;
    return CEnemyLifeComponent::ReceiveHit(info);
}

bool CFriendlyKnightLife::IsDeathAllowed() {
    CBlackboard::CSection* pSection = world::GetGameBlackboard().GetSection(CRntString("INTROTUTORIAL"));
    bool bAllow = false;
    // Only a flag that is present and true allows the death outright; otherwise the count of
    // living knights decides.
    if (pSection != nullptr && pSection->GetBool(CRntString("AllowKnightDeath"), bAllow) && bAllow) return true;
    int32_t iAlive = 0;
    for (const char* szName : {"knight1", "knight2", "knight3"}) {
        const CLifeComponent* pLife = CLifeComponent::Of(IEntityRegistry::Get().FindEntity(CRntString(szName)));
        if (pLife != nullptr && pLife->GetLifeState() != kDeadState) ++iAlive;
    }
    // The count includes the knight being hit if he is one of the three. With two alive one may
    // die, which leaves one; the last is protected.
    return iAlive >= 2;
}

int32_t CFriendlyKnightLife::ApplyDamage(SDamageInfo& info, float fMultiplier) {
    const float fLife = GetCurrentLife();
    bool bAllowed = IsDeathAllowed();
    // Spacing matters only for a deadly hit: life 30 and damage 40 is checked, life 30 and damage
    // 20 is not.
    if (bAllowed && fLife - info.m_fDamage <= 0.0f) {
        const float fNow = base::global::GetGameTime();
        bAllowed = fNow - LastDeathTime() >= kDeathSpacing;
        // Stored at once, so another knight's deadly hit in the same moment already finds the
        // spacing running.
        if (bAllowed) LastDeathTime() = fNow;
    }
    const int32_t iResult = CEnemyLifeComponent::ApplyDamage(info, fMultiplier);
    // Puts back the life from before the hit, after the base call and its corrections. While
    // deaths are not allowed this also undoes hits that would not have killed.
    if (!bAllowed) SetLife(fLife, true);
    return iResult;
}

void CFriendlyKnightLife::PlayHitEffects(SDamageInfo& info) {
    // The full effects, overlay included, are kept for the player's own hits; other attackers get
    // the variant without the flash.
    if (info.m_pAttacker != nullptr && info.m_pAttacker == IEntityRegistry::Get().GetPlayer()) {
        CEnemyLifeComponent::PlayHitEffects(info);
        return;
    }
    CFXComponent* pEffects = GetEffects();
    // A knight without effects shows none.
    if (pEffects != nullptr) CCreatureLifeComponent::PlayHitEffectsWithoutFlash(pEffects, info);
}
