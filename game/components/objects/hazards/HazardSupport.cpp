// The shared parts of the enemy projectiles and boss hazards.
#include "game/components/objects/hazards/HazardSupport.h"

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "engine/items/effects/IEffect.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/combat/enemy/ShockwaveInfo.h"
#include "game/components/objects/weapons/ThrowingWeaponMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptCall.h"
#include "game/flow/GameManager.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/services/WorldServices.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The message stream still holds n bytes.
bool Holds(CRntFile& file, uint32_t n) { return file.GetSize() - file.GetCursor() >= n; }

// The value goes to a local first, and iOut is written only when all four bytes were read, so a
// short stream leaves the caller's value as it was.
bool ReadInt(CRntFile& params, int32_t& iOut) {
    int32_t i = 0;
    if (!Holds(params, 4) || params.ReadFormat("i", &i) != 4) return false;
    iOut = i;
    return true;
}

bool ReadBool(CRntFile& params, bool& bOut) {
    uint8_t b = 0;
    if (!Holds(params, 1) || params.ReadFormat("b", &b) != 1) return false;
    bOut = b != 0;
    return true;
}

// Reach of the floor search below an exploding lamp.
constexpr float kFloorReach = 1000.0f;

}  // namespace

// Rewinds, then stops at the first field that cannot be read: earlier fields are stored and later
// ones keep what info held. A stream of 9 bytes (4 + 4 + 1) sets the strength, the damage and the
// unbreakable flag and nothing after them.
void ReadHazardDamageParams(CRntFile& params, CLifeComponent::SDamageInfo& info) {
    params.Seek(0, 0);
    if (!ReadInt(params, info.m_iStrength)) return;
    float f = 0.0f;
    if (!Holds(params, 4) || params.ReadFormat("f", &f) != 4) return;
    info.m_fDamage = f;
    if (!ReadBool(params, info.m_bUnbreakable) || !ReadBool(params, info.m_bGuardbreaker)) return;
    if (!ReadInt(params, info.m_iBlockedStrength)) return;
    if (!ReadBool(params, info.m_bDodgeableOnAir) || !ReadBool(params, info.m_bDodgeableOnFloor)) return;
    ReadBool(params, info.m_bNoDamage);
}

// A name that finds no entity falls through to the class search. The name of a host found by class
// is written back, so later calls with the same string look for that host first. When both
// searches fail, the result is null and sHost is unchanged.
CEntity* FindHost(CRntString& sHost, const char* szClass) {
    CGameManager& manager = CGameManager::Get();
    if (!sHost.IsEmpty()) {
        if (CEntity* pHost = world::FindEntity(sHost)) return pHost;
    }
    CEntity* pHost = manager.GetFirstInstanceOfCharClass(CRntString(szClass));
    if (pHost != nullptr) sHost = pHost->GetName();
    return pHost;
}

void PlayEffectOnAfter(CEntity& entity, const char* szEffect) {
    CFXComponent* pEffects = entity.GetCachedComponentAs<CFXComponent>(E_CACHED_EFFECTS);
    engine::items::effect::IEffect* pEffect = pEffects != nullptr ? pEffects->FindEffect(szEffect) : nullptr;
    if (pEffect == nullptr) return;  // not every projectile carries the effect
    // The restart has to precede DestroyEffect, after which the pointer is no longer used.
    pEffect->Restart();
    pEffects->DestroyEffect(pEffect);
}

int32_t LampHostileFaction(int32_t iOwnFaction) {
    if (iOwnFaction == CFactionComponent::E_FACTION_PLAYERS) return CFactionComponent::E_FACTION_ENEMIES;
    if (iOwnFaction == CFactionComponent::E_FACTION_ENEMIES) return CFactionComponent::E_FACTION_PLAYERS;
    // A faction outside the pair has no opponent here and yields a mask without bits.
    return 0;
}

void ExplodeLamp(CThrowingWeaponMovement& lamp, float fRadius, float fGrowTime, const char* szEffect) {
    CEntity* pEntity = lamp.GetOwner();
    PROJECT_ASSERT(pEntity != nullptr);
    CGameManager::Get().DestroyEntity(pEntity);
    CVector3D vFloor = pEntity->GetPosition();
    bool bFound = false;
    lamp.ProjectToFloor(vFloor, pEntity->GetPosition(), kFloorReach, bFound);
    // When no floor is found, the search's point is discarded and the wave starts at the lamp's
    // own position.
    if (!bFound) vFloor = pEntity->GetPosition();
    SShockwaveInfo info;
    info.m_sComponentClass = "CFloorShockWaveComponent";
    info.m_vPosition = vFloor;
    info.m_fRadius = fRadius;
    info.m_fTime = fGrowTime;
    info.m_Damage = lamp.m_DamageInfo;
    if (CEntity* pInstigator = lamp.GetInstigator()) info.m_Source.Assign(pInstigator->GetWeakRefTarget());
    const CFactionComponent* pFaction = CFactionComponent::From(lamp.GetOwnFaction());
    // A lamp without a faction component gets an empty mask too.
    info.m_iFactionMask = pFaction != nullptr ? LampHostileFaction(pFaction->GetFactionValue()) : 0;
    info.m_sEffect = szEffect;
    SpawnShockWave(info, pEntity);
    CallLuaFunction("HunchbackLamp.OnExplosion", "s", pEntity->GetName().CStr());
}
