// CGameManager: the droppable orbs of experience and energy and their effect pools.
#include "base/global/StrId.h"
#include "base/res/ResManager.h"
#include "engine/items/effects/IEffect.h"
#include "game/flow/GameManager.h"
#include "services/scoreboards/BossRush.h"

using base::math::CVector3D;
using engine::items::effect::IEffect;

namespace {

// The effect of each orb pool and how many of them are preloaded.
struct SOrbPoolSource {
    const char* m_pPath;
    uint32_t m_uCount;
};
constexpr SOrbPoolSource kOrbPoolSources[CGameManager::E_NUM_ORB_POOLS] = {
    {"system/fx/generic/xp_single.bcptl", 7},
    {"system/fx/generic/xp.bcptl", 3},
    {"system/fx/generic/neutral_single.bcptl", 7},
    {"system/fx/generic/neutral.bcptl", 3},
};

constexpr const char* kFxTextures = "system/fx/textures/";
constexpr const char* kFxTexturesAdditional = "system/fx/textures/additional/";

// The first inactive orb of the array, or null.
template <class TOrb>
TOrb* FirstInactive(TOrb (&orbs)[CGameManager::kNumOrbs]) {
    for (TOrb& orb : orbs) {
        if (!orb.IsActive()) return &orb;
    }
    return nullptr;
}

// Takes an effect from the pool and gives it to a free orb; a taken effect that finds
// no free orb goes back, so the pool stays whole.
template <class TOrb>
bool Drop(TOrb (&orbs)[CGameManager::kNumOrbs], CFXPool& pool, float fAmount, const CVector3D& vPosition,
          const CVector3D& vLaunchVelocity) {
    IEffect* pEffect = pool.Acquire();
    if (pEffect == nullptr) return false;  // every effect of the pool is in use
    TOrb* pOrb = FirstInactive(orbs);
    if (pOrb == nullptr) {
        pool.Release(pEffect);
        return false;
    }
    pOrb->SetEffect(pEffect);
    SDroppableOrbState& state = pOrb->GetState();
    state.m_vPosition = vPosition;
    pEffect->SetPosition(vPosition);
    state.m_fAmount = fAmount;
    state.m_vLaunchVelocity = vLaunchVelocity;
    if (!state.m_bActive) {
        pEffect->SetVisible(true);
        state.m_bActive = true;
    }
    return true;
}

// Credits each active orb (the orb's own collect needs the player and its component)
// and deactivates it in any case.
template <class TOrb>
void CollectAll(TOrb (&orbs)[CGameManager::kNumOrbs]) {
    for (TOrb& orb : orbs) {
        if (!orb.IsActive()) continue;
        orb.Collect(false);
        if (orb.IsActive()) orb.Reset();
    }
}

// Resets every orb; an effect of the orb pools goes straight back to its pool (this
// also works while the manager is being destroyed), any other the orb's own way.
template <class TOrb>
void GiveBackOrbEffects(CGameManager& manager, TOrb (&orbs)[CGameManager::kNumOrbs]) {
    for (TOrb& orb : orbs) {
        SDroppableOrbState& state = orb.GetState();
        if (state.m_pEffect != nullptr && manager.ReleaseOrbEffect(state.m_pEffect)) state.m_pEffect = nullptr;
        orb.Reset();
    }
}

}  // namespace

CFXPool& CGameManager::OrbPoolFor(bool bEnergy, float fAmount) {
    const bool bLarge = fAmount >= kLargeOrbAmount;
    if (bEnergy) return m_OrbPools[bLarge ? E_ORB_POOL_ENERGY_LARGE : E_ORB_POOL_ENERGY_SMALL];
    return m_OrbPools[bLarge ? E_ORB_POOL_PX_LARGE : E_ORB_POOL_PX_SMALL];
}

void CGameManager::PrepareOrbEffectPools() {
    base::res::CResManager* pRes = base::res::CResManager::GetInstance();
    if (pRes != nullptr) {
        pRes->PushSearchPath(base::global::CStrId(kFxTextures));
        pRes->PushSearchPath(base::global::CStrId(kFxTexturesAdditional));
    }
    for (int32_t i = 0; i < E_NUM_ORB_POOLS; ++i)
        m_OrbPools[i].Fill(kOrbPoolSources[i].m_pPath, kOrbPoolSources[i].m_uCount);
    if (pRes != nullptr) {
        pRes->PopSearchPath();
        pRes->PopSearchPath();
    }
}

bool CGameManager::DropPX(float fAmount, const CVector3D& vPosition, const CVector3D& vLaunchVelocity) {
    if (CBossRush::IsRunning()) return true;
    return Drop(m_PXOrbs, OrbPoolFor(false, fAmount), fAmount, vPosition, vLaunchVelocity);
}

bool CGameManager::DropEnergy(float fAmount, const CVector3D& vPosition, const CVector3D& vLaunchVelocity) {
    return Drop(m_EnergyOrbs, OrbPoolFor(true, fAmount), fAmount, vPosition, vLaunchVelocity);
}

void CGameManager::CollectAllOrbs() {
    CollectAll(m_PXOrbs);
    CollectAll(m_EnergyOrbs);
}

bool CGameManager::ReleaseOrbEffect(IEffect* pEffect) {
    if (pEffect == nullptr) return false;  // no effect: none of the pools
    for (CFXPool& pool : m_OrbPools) {
        if (pool.Release(pEffect)) return true;
    }
    return false;
}

void CGameManager::UpdateDroppables(float fElapsed) {
    for (CDroppablePX& orb : m_PXOrbs) {
        if (orb.IsActive()) orb.Update(fElapsed);
    }
    for (CDroppableEnergy& orb : m_EnergyOrbs) {
        if (orb.IsActive()) orb.Update(fElapsed);
    }
}

void CGameManager::ClearOrbPools() {
    // The orbs let go of their effects first: the pools destroy every effect they hold.
    GiveBackOrbEffects(*this, m_PXOrbs);
    GiveBackOrbEffects(*this, m_EnergyOrbs);
    for (CFXPool& pool : m_OrbPools) pool.Clear();
}
