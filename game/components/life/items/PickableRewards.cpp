// DropReward: the chance rewards, their shared clock and the roast.
#include "game/components/life/items/PickableRewards.h"

#include "base/global/GameTime.h"
#include "base/log/Assert.h"
#include "base/math/Box.h"
#include "base/math/Random.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/scenario/Scenario.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace pickable_rewards {

// Decides whether a destroyed or beaten dropper leaves a reward, and places it. DropReward first
// asks TakeChanceReward, which limits chance rewards through the one clock held here, then
// DropClassReward creates the entity and sets it above the floor. When no reward comes of that, a
// roast may follow, with its own waiting time in the same clock and a chance taken from the
// player's life and magic. The clock is a function-local static, so it outlives levels until
// ResetRewardClock runs.
SRewardClock& GetRewardClock() {
    static SRewardClock s_clock;
    return s_clock;
}

void ResetRewardClock() { GetRewardClock() = SRewardClock(); }

bool TakeChanceReward(float p, float r, float t) {
    // The negated comparisons also refuse NaN. A probability of 0 is refused even on a draw of
    // exactly 0.
    if (!(p > 0.0f) || !(r <= p)) return false;
    SRewardClock& clock = GetRewardClock();
    if (p == 1.0f) {
        // A certain reward moves the window's start but leaves the count alone. If three chance
        // rewards have dropped since 20 and a certain one comes at 28, the next chance reward has
        // to wait until after 38.
        clock.m_fLastRewardTime = t;
        return true;
    }
    // The window runs from its first reward, not from the latest. Rewards at 20, 22 and 25 seconds
    // bring the count to 3, one at 28 is refused, and one at 31 opens a new window with the count
    // back at 1.
    if (t - clock.m_fLastRewardTime > kRewardWindow) {
        clock.m_fLastRewardTime = t;
        clock.m_iRewardCount = 1;
        return true;
    }
    if (clock.m_iRewardCount < kMaxChanceRewards) {
        ++clock.m_iRewardCount;
        return true;
    }
    return false;
}

}  // namespace pickable_rewards

using namespace pickable_rewards;

namespace {

constexpr float kFloorNormalY = 0.1f;

CScriptComponent* ScriptOf(const CEntity& entity) {
    CComponent* p = entity.GetCachedComponent(E_CACHED_SCRIPT);
    return CTypedObject::IsA(p, CScriptComponent::GetStaticType()) ? static_cast<CScriptComponent*>(p) : nullptr;
}

// The centre of the dropper's box at the player's depth.
CVector3D DropPoint(const CEntity& dropper, const CEntity& player) {
    const base::math::CBox box = dropper.GetBoundingBox();
    CVector3D v = (box.m_vMin + box.m_vMax) * 0.5f;
    // Taking the player's depth puts the reward in the plane where the player can reach it, even
    // if the dropper stood further back.
    v.z = player.GetPosition().z;
    return v;
}

void TellDropped(const CEntity& dropper, const CEntity& reward) {
    if (CScriptComponent* pScript = ScriptOf(dropper))
        pScript->CallNamespaceFunction("OnItemDropped", "s", reward.GetName().CStr());
}

// The reward entity placed and announced; false when the class made none.
bool DropClassReward(const CRntString& sClass, CEntity& dropper, const CEntity& player, CScenario& scenario) {
    // The name is built from the dropper's, and TellDropped later hands it to the dropper's
    // script.
    const CRntString sName = CRntString(dropper.GetName().CStr()) + "_Reward";
    // In the loose list: the game manager files it and updates it, so it can be picked up.
    CEntity* pReward = CCharClassManager::GetInstance()->CreateEntity(sClass, sName, true, true, false, false);
    if (pReward == nullptr) return false;  // its class may be missing from the data
    scenario.AddEntity(pReward);
    CVector3D vAt = DropPoint(dropper, player);
    CVector3D vHit;
    CVector3D vNormal;
    const CVector3D vUp(0.0f, kFloorSearch, 0.0f);
    // Searches from kFloorSearch above the centre to as far below it. With the centre at height
    // 150 the search runs from 350 down to -50, and a floor at 0 puts the reward at 100. Without a
    // floor it stays at the centre.
    if (scenario.SegmentTestFloorAny(vAt + vUp, vAt - vUp, kFloorNormalY, &vHit, &vNormal) != nullptr)
        vAt = vHit + CVector3D(0.0f, kRewardLift, 0.0f);
    pReward->SetPosition(false, vAt);
    TellDropped(dropper, *pReward);
    return true;
}

// Whether the roast may come now, by the player's life and magic.
float RoastChance(const CGameManager& game, const CEntity& player) {
    // A negative value from the game manager stands for no setting and gives a chance of 1.
    float fChance = game.GetChickenProb() >= 0.0f ? game.GetChickenProb() : 1.0f;
    const CLifeComponent* pLife = CLifeComponent::Of(&player);
    const CMagicComponent* pMagic = CMagicComponent::Of(&player);
    // A player above half life gets a roast only when magic is at half or less and a power is
    // owned to spend it on. Life 60 of 100 with magic 80 of 100 gives -1, which no draw can meet;
    // life 40 of 100 keeps the chance whatever the magic. If either component is missing, the
    // chance stands too.
    if (pLife != nullptr && pMagic != nullptr && pLife->GetCurrentLife() > pLife->GetMaxLife() * 0.5f) {
        const bool bLowMagic = pMagic->GetEnergy() <= pMagic->GetMaxEnergy() * 0.5f;
        if (!bLowMagic || !HasAnyMagicPower(*pMagic)) fChance = -1.0f;
    }
    return fChance;
}

}  // namespace

bool HasAnyMagicPower(const CMagicComponent& magic) { return magic.IsPowerObtained(2) || magic.IsPowerObtained(1); }

// Gates everything DropReward does, the roast included: until the player may use one of the two
// secondary weapons, nothing drops.
bool PlayerCanUseSecondaryWeapon() {
    const CGameManager* pGame = CGameManager::GetInstancePtr();
    CEntity* pPlayer = pGame != nullptr ? const_cast<CGameManager*>(pGame)->GetPlayer() : nullptr;
    const CPlayerAttackComponent* pAttack = CPlayerAttackComponent::Of(pPlayer);
    return pAttack != nullptr && (pAttack->CanUseSecondary(0) || pAttack->CanUseSecondary(1));
}

void DropReward(const CRntString& sRewardClass, float fProbability, float fProbabilityOverride, CEntity* pDropper,
                bool bAllowRoast) {
    CGameManager* pGame = CGameManager::GetInstancePtr();
    CScenario* pScenario = pGame != nullptr ? pGame->GetScenario() : nullptr;
    CEntity* pPlayer = pGame != nullptr ? pGame->GetPlayer() : nullptr;
    if (pScenario == nullptr || pPlayer == nullptr || sRewardClass.IsEmpty() || !PlayerCanUseSecondaryWeapon() ||
        pDropper == nullptr)
        return;
    // An override of 0 counts as given and forbids the drop; a negative one falls back to the
    // normal probability.
    const float p = fProbabilityOverride >= 0.0f ? fProbabilityOverride : fProbability;
    const float r = base::math::RandomRange(0.0f, 1.0f);
    const float t = base::global::GetGameTime();
    const bool bDrop = TakeChanceReward(p, r, t);
    // When the class makes no entity the code goes on to the roast, although the clock has already
    // counted the reward.
    if (bDrop && DropClassReward(sRewardClass, *pDropper, *pPlayer, *pScenario)) return;
    SRewardClock& clock = GetRewardClock();
    // A probability of 0 rules the roast out as well.
    if (!bAllowRoast || !(p > 0.0f) || !(t - clock.m_fLastRoastTime > kRoastWindow)) return;
    const float fChance = RoastChance(*pGame, *pPlayer);
    if (!(base::math::RandomRange(0.0f, 1.0f) <= fChance)) return;
    const CRntString sName = CRntString(pDropper->GetName().CStr()) + "_Chicken_Reward";
    CEntity* pRoast =
        CCharClassManager::GetInstance()->CreateEntity(CRntString(kRoastClass), sName, true, true, false, false);
    if (pRoast == nullptr) return;  // no roast class loaded
    // Set only once the roast exists, so a failed creation does not start the waiting time.
    clock.m_fLastRoastTime = t;
    pScenario->AddEntity(pRoast);
    pRoast->SetPosition(false, DropPoint(*pDropper, *pPlayer));
    TellDropped(*pDropper, *pRoast);
}
