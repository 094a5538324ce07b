// CLifeComponent: siblings, set-up, the life operations, damage, states and death.
// The messages are in LifeComponentMessages.cpp, the damage record in DamageInfo.cpp.
#include "game/components/life/LifeComponent.h"

#include <cstring>

#include "base/file/RntFile.h"
#include "base/global/GameTime.h"
#include "base/log/Assert.h"
#include "base/math/Random.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/ai/spawn/SpawnGroupComponent.h"
#include "game/components/ai/spawn/SpawnPointComponent.h"
#include "game/components/ai/states/AIState.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/enemies/skeleton/NonDeadAIComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/sound/ISoundService.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/flow/stats/PlayerStats.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/fx/FXComponent.h"
#include "services/scoreboards/BossRush.h"

using base::global::CRntString;

// Holds an entity's life value and its life state, and keeps the two as separate steps.
// ApplyDamage lowers the value and reports what became of the hit; SetLifeState changes the state
// and runs OnAlive, EnterCrazy or OnDeath. Whoever brings life to 0 has to request the dead state
// as well, as Kill does. Sibling components are reached through weak references that BindSiblings
// fills, so it has to run before SetParams looks for the AI or InitFromInventory for the
// inventory, and each use must cope with null.
DEFINE_TYPE_NO_FACTORY(CLifeComponent) {
    TYPE_VAR(m_fCurrentLife, 'f', 1.0f);
    TYPE_VAR(m_bAutoenableSelectedFXOnCrazy, 'b', true);
    TYPE_VAR(m_bAllowTweakSelectedRadius, 'b', true);
    TYPE_VAR(m_bWantsLogicFXPreset, 'b', true);
    TYPE_FUNC(SetOnDamageCallback, "s");
}

namespace {

constexpr float kMinLifeRatioDefault = 0.5f;
constexpr float kRatioEpsilon = 1.1920929e-7f;
constexpr int32_t kKillEvent = 35;

template <class T>
T* Live(const base::global::CWeakPtr<CTypedObject>& ref) {
    // The cast checks nothing: Rebind has to have tested the type when it bound the reference. The
    // AI and attack references are bound without a type, which is why their getters return a plain
    // CComponent.
    return static_cast<T*>(ref.Get());
}

// Binds the reference to the owner's component under the key when it is empty or dead.
void Rebind(base::global::CWeakPtr<CTypedObject>& ref, const CEntity& owner, const char* pKey,
            const CType* pType = nullptr) {
    // A live reference stays as it is, so binding again only looks up siblings that were missing
    // or have died since.
    if (ref.Get() != nullptr) return;
    CComponent* pFound = owner.GetComponentByName(pKey);
    // A component of another type under the key counts as absent, which keeps the cast in Live
    // valid.
    if (pType != nullptr && !CTypedObject::IsA(pFound, pType)) pFound = nullptr;
    ref.Assign(pFound != nullptr ? pFound->GetWeakRefTarget() : nullptr);
}

const char* NameOf(const CEntity* pEntity) { return pEntity != nullptr ? pEntity->GetName().CStr() : ""; }

}  // namespace

CLifeComponent::CLifeComponent() : m_fCurrentLife(m_fMaxLife), m_sDefaultImpactNode("DC_Root") {}

CLifeComponent::~CLifeComponent() = default;

CLifeComponent* CLifeComponent::From(CComponent* pComponent) {
    return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CLifeComponent*>(pComponent) : nullptr;
}

CLifeComponent* CLifeComponent::Of(const CEntity* pEntity) {
    return pEntity != nullptr ? From(pEntity->GetCachedComponent(E_CACHED_LIFE)) : nullptr;
}

// An entity without a life component, or no entity at all, is not alive here; a false result
// therefore doesn't prove that something died.
bool CLifeComponent::IsEntityAlive(const CEntity* pEntity) {
    const CLifeComponent* pLife = Of(pEntity);
    return pLife != nullptr && !pLife->IsDead();
}

bool CLifeComponent::Initialize() { return true; }

bool CLifeComponent::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    Rebind(m_Animation, *m_pOwner, "ANIMATION", CAnimationComponent::GetStaticType());
    Rebind(m_AI, *m_pOwner, "AI");
    Rebind(m_Script, *m_pOwner, "SCRIPT", CScriptComponent::GetStaticType());
    Rebind(m_Attack, *m_pOwner, "ATTACK");
    Rebind(m_Effects, *m_pOwner, "FX", CFXComponent::GetStaticType());
    Rebind(m_Inventory, *m_pOwner, "INVENTORY", CInventoryComponent::GetStaticType());
    return true;
}

CAnimationComponent* CLifeComponent::GetAnimation() const { return Live<CAnimationComponent>(m_Animation); }
CComponent* CLifeComponent::GetAI() const { return Live<CComponent>(m_AI); }
CScriptComponent* CLifeComponent::GetScript() const { return Live<CScriptComponent>(m_Script); }
CComponent* CLifeComponent::GetAttack() const { return Live<CComponent>(m_Attack); }
CFXComponent* CLifeComponent::GetEffects() const { return Live<CFXComponent>(m_Effects); }
CInventoryComponent* CLifeComponent::GetInventory() const { return Live<CInventoryComponent>(m_Inventory); }

void CLifeComponent::SetParams(base::file::CRntFile& params) {
    params.Seek(0, 0);
    CComponent* pAI = GetAI();
    const CAIComponent* pAIComponent = CAIComponent::From(pAI);
    const CEnemyDefinition* pDefinition = pAIComponent != nullptr ? pAIComponent->GetEnemyDefinition() : nullptr;
    // With life from the definition, the stream is not read and m_fMaxLife keeps the value it
    // already has, so it must be set elsewhere.
    const bool bFromDefinition = pDefinition != nullptr && pDefinition->m_bLifeFromDefinition;
    if (!bFromDefinition) {
        // Stays -1 when the stream holds no value. Maximum and current life are then both -1,
        // GetLifeRatio gives 0 and SetLife clamps everything to 0.
        float fMax = -1.0f;
        if (params.GetCursor() < params.GetSize()) params.ReadFormat("f", &fMax);
        m_fMaxLife = fMax;
    }
    m_fCurrentLife = m_fMaxLife;
    m_iLifeState = E_LIFE_ALIVE;
}

void CLifeComponent::PreBeginPlay() { InitFromInventory(); }

void CLifeComponent::Reset() {
    m_fCurrentLife = m_fMaxLife;
    // Written straight to the member, not through SetLifeState, so neither OnAlive nor the
    // selection effect is triggered.
    m_iLifeState = E_LIFE_ALIVE;
    m_bHitsIgnored = false;
    m_fLastFireSoundTime = 0.0f;
}

void CLifeComponent::OnLevelLoaded() { m_bHitsIgnored = false; }

void CLifeComponent::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    // The timers stop at exactly 0, which ends the ignoring: 0.25 s left and 0.5 s elapsed gives
    // 0, not -0.25.
    if (m_fIgnoreDamageTime > 0.0f)
        m_fIgnoreDamageTime = m_fIgnoreDamageTime > fElapsed ? m_fIgnoreDamageTime - fElapsed : 0.0f;
    if (m_fIgnoreReactionTime > 0.0f)
        m_fIgnoreReactionTime = m_fIgnoreReactionTime > fElapsed ? m_fIgnoreReactionTime - fElapsed : 0.0f;
}

void CLifeComponent::OnCallback(int32_t iCallbackId, CProps& params) {
    if (iCallbackId != kKillEvent) return;
    // Unless the event's properties change these, the death animation plays and nobody is credited
    // with the kill.
    bool bAnimation = true;
    bool bCreditPlayer = false;
    params.GetBool(CRntString("Launch Dead Animation"), bAnimation, false);
    params.GetBool(CRntString("Set Player As Instigator"), bCreditPlayer, false);
    Kill(bAnimation, bCreditPlayer);
}

// ---- Life operations

void CLifeComponent::SetLife(float fValue, bool /*bNotify*/) {
    // Clamps into 0 to m_fMaxLife. With a maximum of 100, 130 becomes 100 and -5 becomes 0; with a
    // maximum of -1, 50 first becomes -1 and then 0.
    float fLife = fValue > 0.0f ? fValue : 0.0f;
    if (fLife > m_fMaxLife) fLife = m_fMaxLife;
    // A maximum below 0 (no life given) clamps to 0.
    if (fLife < 0.0f) fLife = 0.0f;
    m_fCurrentLife = fLife;
    // Works in one direction only: life above 0 revives a dead entity, but life at 0 does not
    // kill. The caller has to follow with SetLifeState, or OnDeath never runs.
    if (m_iLifeState == E_LIFE_DEAD && m_fCurrentLife > 0.0f) SetLifeState(E_LIFE_ALIVE, nullptr);
}

void CLifeComponent::EndCrazy(bool /*bRecover*/, bool /*bRelease*/) {}

bool CLifeComponent::RemoveLife(float fAmount) {
    // Written as negated comparisons so that a NaN amount is refused too. True means that there
    // was life to take, not that the entity survived.
    if (!(fAmount > 0.0f) || !(m_fCurrentLife > 0.0f)) return false;
    AddLife(-fAmount);
    return true;
}

bool CLifeComponent::TryHeal(float fAmount) {
    // Refused at full life, so the caller can tell from the result that the healing had no use.
    if (!(fAmount > 0.0f) || !(m_fMaxLife > m_fCurrentLife)) return false;
    AddLife(fAmount);
    return true;
}

float CLifeComponent::GetLifeRatio() const { return m_fMaxLife > kRatioEpsilon ? m_fCurrentLife / m_fMaxLife : 0.0f; }

bool CLifeComponent::IsInImpactAnimation() const {
    const CAnimationComponent* pAnimation = GetAnimation();
    // Matches part of the name, so an action has to contain "impact" to count as one.
    return pAnimation != nullptr && pAnimation->CurrentActionNameContains("impact");
}

float CLifeComponent::MinLifeRatio() {
    // A boss rush has no lower limit: the stored life is used however small it is.
    if (CBossRush::IsRunning()) return 0.0f;
    const float fPct = CGameManager::Get().GetMinLifePct();
    // A negative setting means none was given and selects the default of 0.5; 0 is a valid setting
    // and removes the limit.
    return fPct >= 0.0f ? fPct : kMinLifeRatioDefault;
}

void CLifeComponent::InitFromInventory() {
    // Only entities that carry their life in an inventory (the player) read it.
    CInventoryComponent* pInventory = GetInventory();
    if (pInventory == nullptr) return;  // the class may not give the entity this component
    float fAmount = 0.0f;
    // The maximum has to be read first, because the lower limit below and the clamp in SetLife
    // both depend on it.
    if (pInventory->FindItemAmount(CRntString("ITEM_MAX_LIFE"), fAmount)) {
        m_fMaxLife = fAmount;
        if (m_fCurrentLife > m_fMaxLife) m_fCurrentLife = m_fMaxLife;
    }
    float fLife = m_fMaxLife;
    if (pInventory->FindItemAmount(CRntString("ITEM_CURRENT_LIFE"), fAmount)) {
        // Raises a low stored life. With a maximum of 200 and a ratio of 0.5, a stored 40 becomes
        // 100 while 150 stays 150. Without the current life item the entity starts at its maximum.
        const float fMin = MinLifeRatio() * m_fMaxLife;
        fLife = fAmount > fMin ? fAmount : fMin;
    }
    SetLife(fLife, false);
}

// ---- Damage

bool CLifeComponent::IsDamageIgnored(const SDamageInfo& info) const {
    // The timer wins over the animation: while it runs, no hit of either kind gets through.
    if (m_fIgnoreDamageTime > 0.0f) return true;
    const CAnimationComponent* pAnimation = GetAnimation();
    // Without an animation or a character class there are no ranges to test.
    CCharClass* pClass = m_pOwner != nullptr ? m_pOwner->GetCharClass() : nullptr;
    if (pAnimation == nullptr || pClass == nullptr) return false;  // a component the class does not give, or no class
    CProps* pRange = pClass->GetTrackRangeValue(pAnimation->GetCurrentActionName(), CRntString("Ignore Damage"),
                                                pAnimation->GetCurrentFrame());
    if (pRange == nullptr) return false;  // the action may carry no such key
    // Once a range covers the current frame the hit is ignored, unless the key for its kind says
    // otherwise. Ground attacks and direct attacks have separate keys, so a range can stop one and
    // let the other through.
    bool bIgnore = true;
    pRange->GetBool(CRntString(info.m_bGroundbreaker ? "Ignore Ground Attacks" : "Ignore Direct Attacks"), bIgnore,
                    false);
    return bIgnore;
}

int32_t CLifeComponent::ApplyDamage(SDamageInfo& info, float fMultiplier) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const float fBefore = m_fCurrentLife;
    // Remains the result when no life is lost though nothing ignored the hit, as with zero damage
    // or a life already at 0.
    int32_t iResult = E_HIT_REFUSED;
    if (IsDamageIgnored(info)) {
        iResult = E_HIT_IGNORED;
    } else {
        float fAmount = info.m_fDamage * fMultiplier;
        if (info.m_pAttacker != nullptr && info.m_iMagicKind == 2) {
            const CMagicComponent* pMagic = CMagicComponent::Of(info.m_pAttacker);
            const bool bCombat = pMagic != nullptr && pMagic->IsInCombatMode();
            // The magic multiplier counts only for an attacker that has a magic component and is
            // out of combat mode. With damage 10, fMultiplier 2 and a magic multiplier of 1.5 the
            // hit takes 30, or 20 in combat mode.
            if (pMagic != nullptr && !bCombat) fAmount *= info.m_fMagicMultiplier;
        }
        if (fAmount > 0.0f && m_fCurrentLife > 0.0f) AddLife(-fAmount);
    }
    // Judged by the life really lost, not by the amount asked for.
    if (m_fCurrentLife < fBefore) {
        iResult = E_HIT_TAKEN;
        // The statistics live while the game manager runs.
        CPlayerStats* pStats = CPlayerStats::GetInstancePtr();
        if (info.m_pAttacker != nullptr && pStats != nullptr) {
            const CRntString* pClassName = info.m_pAttacker->GetCharClassName();
            // Damage to the player is recorded under the attacker's class. Other victims, and a
            // player hit by an attacker without a class name, are recorded under the victim's own
            // name.
            if (m_pOwner == IEntityRegistry::Get().GetPlayer() && pClassName != nullptr) {
                pStats->RecordPlayerDamage(*pClassName);
            } else {
                pStats->RecordPlayerDamageOther(m_pOwner->GetName());
            }
        }
    }
    // Restored last, after the result and the statistics, so a hit on an entity that keeps its
    // life still returns E_HIT_TAKEN. Writing the member directly also avoids the side effects of
    // SetLife overrides.
    if (m_bKeepLife) m_fCurrentLife = fBefore;
    return iResult;
}

void CLifeComponent::PlayDamageFeedback(const SDamageInfo& info, bool bNoCallback) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CScriptComponent* pScript = GetScript();
    // bNoCallback silences only the script; the sound below still plays. The call needs both a Lua
    // namespace and a callback name.
    if (!bNoCallback && pScript != nullptr && !pScript->GetLuaNamespace().IsEmpty() && !m_sDamageCallback.IsEmpty()) {
        pScript->CallNamespaceFunction(m_sDamageCallback.CStr(), "ssif", m_pOwner->GetName().CStr(),
                                       NameOf(info.m_pAttacker), info.m_iStrength, info.m_fDamage);
    }
    if (info.m_iDamageType == SDamageInfo::E_DAMAGE_FIRE && m_pOwner == IEntityRegistry::Get().GetPlayer()) {
        const float fNow = base::global::GetGameTime();
        // Limits how often burning makes a sound on the player. The return comes after the script
        // callback, which therefore still gets each fire hit.
        if (fNow - m_fLastFireSoundTime < kFireSoundInterval) return;
        m_fLastFireSoundTime = fNow;
    }
    // Three slots, so m_asDamageSounds must not hold more than three names. Gathering the filled
    // ones first keeps empty entries out of the draw: with two names set, the index is Rand() % 2.
    const CRntString* apSounds[3] = {};
    int32_t iCount = 0;
    for (const CRntString& sSound : m_asDamageSounds) {
        if (!sSound.IsEmpty()) apSounds[iCount++] = &sSound;
    }
    if (iCount == 0) return;
    SEntitySoundRequest request;
    request.szName = apSounds[base::math::Rand() % iCount]->CStr();
    request.pEntity = m_pOwner;
    request.fVolume = m_afDamageSoundValues[0];
    request.fMinDistance = m_afDamageSoundValues[1];
    request.fMaxDistance = m_afDamageSoundValues[2];
    request.fPitch = m_afDamageSoundValues[3];
    GetSoundService().PlayEntitySound(request);
}

// ---- States

void CLifeComponent::Kill(bool bPlayDeathAnimation, bool bCreditPlayer) {
    // A second kill must not touch the life or report the death again.
    if (m_iLifeState == E_LIFE_DEAD) return;
    // Set directly, past the damage checks, m_bKeepLife and SetLife. A breakable item killed this
    // way enters none of its breakable states, because those hang on its SetLife.
    m_fCurrentLife = 0.0f;
    // Lives only for the length of this call, so death handlers must not keep the pointer they are
    // given.
    SDamageInfo info;
    info.m_iStrength = 0;
    info.m_bNoDeathAnimation = !bPlayDeathAnimation;
    if (bCreditPlayer) info.m_pAttacker = IEntityRegistry::Get().GetPlayer();
    SetLifeState(E_LIFE_DEAD, &info);
}

void CLifeComponent::ResetLifeState(bool bToReset) {
    // E_LIFE_RESET runs no handler in SetLifeState. A later call with false leaves it again by
    // deriving the state from the life, which also turns a crazy entity with life left into an
    // alive one.
    const int32_t iState = bToReset ? E_LIFE_RESET : (m_fCurrentLife > 0.0f ? E_LIFE_ALIVE : E_LIFE_DEAD);
    SetLifeState(iState, nullptr);
}

void CLifeComponent::SetLifeState(int32_t iState, SDamageInfo* pInfo) {
    // Each handler runs only on a real change, which is what lets callers request the dead state
    // repeatedly.
    if (iState == m_iLifeState) return;
    const int32_t iPrevious = m_iLifeState;
    // Stored before the handlers run, so they see the new state, and a repeated request from
    // inside one ends at the test above.
    m_iLifeState = iState;
    // The crazy state is left out because EnterCrazy decides for itself whether the selection
    // shows.
    if (iState != E_LIFE_CRAZY) {
        // An entity without effects shows no selection.
        // (switching the selection off takes its overlay off the model).
        if (CFXComponent* pEffects = GetEffects()) pEffects->SetSelectedFXEnabled(false);
    }
    switch (iState) {
        case E_LIFE_ALIVE: OnAlive(iPrevious); break;
        case E_LIFE_CRAZY: EnterCrazy(); break;
        case E_LIFE_DEAD: OnDeath(iPrevious, pInfo); break;
        default: break;
    }
}

void CLifeComponent::EnterCrazy() {
    // Comes before the early return below, so the enemy is registered for finishing even when it
    // has no effects to show.
    CGameManager::Get().SetPendingFinishEnemy(m_pOwner, true);
    CFXComponent* pEffects = GetEffects();
    CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    // Without effects there is no selection to widen; without a grab the player finishes nobody.
    if (pEffects == nullptr || pPlayer == nullptr || pPlayer->GetCachedComponent(E_CACHED_GRAB) == nullptr) return;
    const CInventoryComponent* pInventory =
        CInventoryComponent::From(pPlayer->GetComponentByName(CInventoryComponent::kKey));
    const bool bCanGrab = pInventory != nullptr && pInventory->HasItem(CRntString("ITEM_GRIP"));
    if (m_bAllowTweakSelectedRadius && !bCanGrab) {
        // Saved only once. On a second entry the effect may already carry the crazy radius, and
        // saving that would lose the original values.
        if (!m_bRadiiSaved) {
            m_fSavedHighRadius = pEffects->m_fSelectedHighRadius;
            m_fSavedLowRadius = pEffects->m_fSelectedLowRadius;
            m_bRadiiSaved = true;
        }
        pEffects->m_fSelectedHighRadius = kCrazySelectRadius;
        pEffects->m_fSelectedLowRadius = kCrazySelectRadius;
    } else if (m_bRadiiSaved) {
        // Reached when the player has gained the grip item, or the tweak was disallowed, after an
        // earlier entry had replaced the radii. Clearing the flag lets a later entry save them
        // afresh.
        pEffects->m_fSelectedHighRadius = m_fSavedHighRadius;
        pEffects->m_fSelectedLowRadius = m_fSavedLowRadius;
        m_bRadiiSaved = false;
    }
    pEffects->SetSelectedFXEnabled(m_bAutoenableSelectedFXOnCrazy);
}

// An empty hook: coming back to life needs nothing more at this level.
void CLifeComponent::OnAlive(int32_t /*iPreviousState*/) {}

void CLifeComponent::OnDeath(int32_t /*iPreviousState*/, SDamageInfo* pInfo) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // An AI reports its death at once; an undead's reports its own, once it is sure not to rise.
    if (CNonDeadAIComponent::From(GetAI()) == nullptr) NotifySpawnGroupOfDeath();
    // An entity without a script raises no death event.
    if (CScriptComponent* pScript = GetScript()) {
        // The attacker's name is "" when there is no record, as when ResetLifeState finds the life
        // at 0 and passes null.
        pScript->CallNamespaceFunction("OnDead", "ss", m_pOwner->GetName().CStr(),
                                       NameOf(pInfo != nullptr ? pInfo->m_pAttacker : nullptr));
    }
}

void CLifeComponent::NotifySpawnGroupOfDeath() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Any missing link (no spawner, no point, no group) ends it quietly.
    const CRntString sSpawnPoint = m_pOwner->GetSpawnPointId();
    if (CSpawnGroupComponent* pGroup = CSpawnPointComponent::FindGroupOfSpawnPoint(sSpawnPoint))
        pGroup->OnEntityDead(m_pOwner, sSpawnPoint);
}

// Sends OnEntityDamaged, not OnEntityDead. A breakable item calls it from ApplyHit for each hit it
// accepts, so the hit that destroys it can send both notices, this one first.
void CLifeComponent::NotifySpawnGroupOfBreak() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (CSpawnGroupComponent* pGroup = CSpawnPointComponent::FindGroupOfSpawnPoint(m_pOwner->GetSpawnPointId()))
        pGroup->OnEntityDamaged(m_pOwner);
}

void CLifeComponent::SetOnDamageCallback(const char* pFunction) {
    // Null is stored as an empty name, which PlayDamageFeedback reads as no callback, so passing
    // null switches the callback off.
    m_sDamageCallback = pFunction != nullptr ? pFunction : "";
}
