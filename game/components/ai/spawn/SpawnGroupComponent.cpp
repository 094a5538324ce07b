// The spawn group: its record, messages, events, limits and the spawning itself.
#include "game/components/ai/spawn/SpawnGroupComponent.h"

#include <cstdio>
#include <cstring>

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "base/math/Random.h"
#include "game/components/ai/spawn/SpawnPointComponent.h"
#include "game/components/ai/spawn/SpawnRequest.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/ScriptCall.h"
#include "game/world/services/WorldServices.h"
#include "game/world/teams/TeamManager.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

// Spawns entities through the registered spawn points while the group is active, the player is
// inside its area and the limits allow. SetScenarioParams loads the settings and OnMessage reads
// or changes them later. Enable and the player's entry both lead to StartSpawning: a plain group
// makes one pass over its points there, while a generator goes on spawning from Update by its
// timer. OnEntityGenerated raises the counters that CanGenerate tests and restarts that timer, so
// counting and pacing depend on its being called for each new entity. Group events go first to a
// script hook and then to the triggered actions.
DEFINE_TYPE(CSpawnGroupComponent) {}

namespace {

// Lets a record stop early: the fields at its end are optional, and each is read only while bytes
// remain.
bool HasData(CRntFile& stream) { return stream.GetCursor() < stream.GetSize(); }

CScriptComponent* ScriptOf(const CEntity& entity) {
    return entity.GetComponent<CScriptComponent>(CRntString("SCRIPT"));
}

}  // namespace

CSpawnGroupComponent* CSpawnGroupComponent::Of(const CEntity* pEntity) {
    return pEntity != nullptr ? static_cast<CSpawnGroupComponent*>(pEntity->GetSpawnGroupComponentByKey()) : nullptr;
}

bool CSpawnGroupComponent::Initialize() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // The script component is looked up directly here because m_wpScript is filled only in
    // BindSiblings.
    m_TriggeredActions.Bind(this, m_pOwner, ScriptOf(*m_pOwner));
    return true;
}

bool CSpawnGroupComponent::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Only an empty or dead reference is bound again, so repeated calls do no harm.
    if (m_wpScript.Get() == nullptr) {
        CScriptComponent* pScript = ScriptOf(*m_pOwner);
        m_wpScript.Assign(pScript != nullptr ? pScript->GetWeakRefTarget() : nullptr);
    }
    return true;
}

// The owner must already stand at its final position, since the area is worked out once from it
// and does not follow later moves. Fields are purely positional, so the order of the reads below
// is the format of the record.
void CSpawnGroupComponent::SetScenarioParams(CRntFile& params) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    params.Seek(0, 0);
    uint8_t uGenerator = 0;
    uint8_t uInfinite = 0;
    char acHooks[9][CRntFile::kTextFieldSize] = {};
    params.ReadFormat("bbiifsssssssss", &uGenerator, &uInfinite, &m_iMaxToGenerate, &m_iMaxSimultaneous,
                      &m_fGenerateEvery, acHooks[0], acHooks[1], acHooks[2], acHooks[3], acHooks[4], acHooks[5],
                      acHooks[6], acHooks[7], acHooks[8]);
    m_bIsGenerator = uGenerator != 0;
    m_bIsInfinite = uInfinite != 0;
    // The table follows the order of the nine strings in the record; moving an entry would attach
    // a script function to the wrong event.
    CRntString* apHooks[] = {&m_sOnBeforeGenerateEntity, &m_sOnEntityGenerated, &m_sOnEnable,     &m_sOnDisable,
                             &m_sOnMaxSimultaneous,      &m_sOnMaxGenerated,    &m_sOnEntityDead, &m_sOnEntityDamaged,
                             &m_sOnAllEntitiesDead};
    for (int i = 0; i < 9; ++i) *apHooks[i] = acHooks[i];

    // At the end of the record the target is left alone, so the member keeps the value it had.
    const auto readFlag = [&params](bool& bTarget) {
        if (!HasData(params)) return;
        uint8_t uFlag = 0;
        params.ReadFormat("b", &uFlag);
        bTarget = uFlag != 0;
    };
    readFlag(m_bIsAutomanaged);
    readFlag(m_bIsAutoenabled);
    CVector3D vOffset;
    CVector3D vSize(kDefaultAreaSize, kDefaultAreaSize, kDefaultAreaSize);
    if (HasData(params)) {
        float af[6] = {};
        // The sizes come in the order x, z, y; a cut record keeps the default area.
        if (params.ReadFormat("ffffff", &af[0], &af[1], &af[2], &af[3], &af[4], &af[5]) == 6 * sizeof(float)) {
            vOffset = CVector3D(af[0], af[1], af[2]);
            // Sizes stored as 10, 4, 6 become x 10, y 6, z 4.
            vSize = CVector3D(af[3], af[5], af[4]);
        }
    }
    const CVector3D vCentre = m_pOwner->GetPosition() + vOffset;
    // With the owner at (100, 0, 50), an offset of (0, 5, 0) and a size of (20, 10, 20), the
    // centre is (100, 5, 50) and the box runs from (90, 0, 40) to (110, 10, 60).
    m_Area = base::math::CBox(vCentre - vSize * 0.5f, vCentre + vSize * 0.5f);
    readFlag(m_bGenerateScavens);
    if (HasData(params)) {
        float fProbability = 0.0f;
        float fUnused = 0.0f;
        // The second float is read only to move the cursor on to the burst count. Unless both are
        // present the drop probability stays as it was.
        if (params.ReadFormat("ff", &fProbability, &fUnused) == 2 * sizeof(float))
            m_fAmmoDropProbability = fProbability;
    }
    if (HasData(params)) params.ReadFormat("i", &m_iBurstCount);
    if (HasData(params)) {
        char acEnabled[CRntFile::kTextFieldSize] = {};
        char acDisabled[CRntFile::kTextFieldSize] = {};
        params.ReadFormat("ss", acEnabled, acDisabled);
        m_sOnSpawnEnabled = acEnabled;
        m_sOnSpawnDisabled = acDisabled;
    }
}

// Queries write their answer into the same parameter stream that other messages read their value
// from. Names not known here go on to the base class.
int32_t CSpawnGroupComponent::OnMessage(SComponentMessage& message) {
    const bool bQuery = message.m_uDirection == E_MESSAGE_QUERY;
    const CRntString& sName = message.m_sName;
    CRntFile& params = message.m_Parameters;
    const auto written = [](uint32_t uBytes) { return uBytes != 0 ? E_MESSAGE_HANDLED : E_MESSAGE_FAILED; };
    const auto readInt = [&params](int32_t& iTarget) {
        return params.ReadFormatFromStart("i", &iTarget) != 0 ? E_MESSAGE_HANDLED : E_MESSAGE_FAILED;
    };
    // Reads into a local byte first, so a failed read leaves the member unchanged.
    const auto readFlag = [&params](bool& bTarget) {
        uint8_t uFlag = 0;
        if (params.ReadFormatFromStart("b", &uFlag) == 0) return E_MESSAGE_FAILED;
        bTarget = uFlag != 0;
        return E_MESSAGE_HANDLED;
    };
    // This message and the next are matched before the direction is looked at, so they work the
    // same when sent as a query.
    if (sName == "AddTriggeredAction") {
        params.Seek(0, 0);
        m_TriggeredActions.AddAction(params);
        return E_MESSAGE_HANDLED;
    }
    if (sName == "SetAmmoCharclasses") {
        char acAmmo[CRntFile::kTextFieldSize] = {};
        char acUnused[CRntFile::kTextFieldSize] = {};
        if (params.ReadFormatFromStart("ss", acAmmo, acUnused) == 0) return E_MESSAGE_FAILED;
        m_sAmmoClass = acAmmo;
        return E_MESSAGE_HANDLED;
    }
    // Every path in this block returns. That matters because names such as "MaxToGenerate" are
    // also setters further down, and a query must not reach those.
    if (bQuery) {
        if (sName == "GenerateScavens") return written(params.WriteFormat("b", m_bGenerateScavens ? 1 : 0));
        if (sName == "IsAutoenabled") return written(params.WriteFormat("b", m_bIsAutoenabled ? 1 : 0));
        if (sName == "IsAutomanaged") return written(params.WriteFormat("b", m_bIsAutomanaged ? 1 : 0));
        if (sName == "IsGenerator") return written(params.WriteFormat("b", m_bIsGenerator ? 1 : 0));
        if (sName == "MaxToGenerate") return written(params.WriteFormat("i", m_iMaxToGenerate));
        if (sName == "NumGenerated") return written(params.WriteFormat("i", m_iNumGenerated));
        return CComponent::OnMessage(message);
    }
    // The operations are reached through scripts.
    if (sName == "Enable" || sName == "Disable" || sName == "Reset") return E_MESSAGE_HANDLED;
    struct SHookMessage {
        const char* m_pName;
        CRntString* m_pHook;
    };
    const SHookMessage aHooks[] = {{"OnBeforeGenerateEntity", &m_sOnBeforeGenerateEntity},
                                   {"sOnEntityGenerated", &m_sOnEntityGenerated},
                                   {"OnEnable", &m_sOnEnable},
                                   {"OnDisable", &m_sOnDisable},
                                   {"OnMaxSimultaneous", &m_sOnMaxSimultaneous},
                                   {"OnMaxGenerated", &m_sOnMaxGenerated},
                                   {"OnEntityDead", &m_sOnEntityDead},
                                   {"OnEntityDamaged", &m_sOnEntityDamaged},
                                   {"OnAllEntitiesDead", &m_sOnAllEntitiesDead}};
    for (const SHookMessage& hook : aHooks) {
        if (sName != hook.m_pName) continue;
        char acText[CRntFile::kTextFieldSize] = {};
        if (params.ReadFormatFromStart("s", acText) == 0) return E_MESSAGE_FAILED;
        *hook.m_pHook = acText;
        return E_MESSAGE_HANDLED;
    }
    if (sName == "IsGenerator") return readFlag(m_bIsGenerator);
    if (sName == "IsInfinite") return readFlag(m_bIsInfinite);
    if (sName == "MaxToGenerate") return readInt(m_iMaxToGenerate);
    if (sName == "NumGenerated") return readInt(m_iNumGenerated);
    if (sName == "MaxSimultaneous") return readInt(m_iMaxSimultaneous);
    if (sName == "GenerateEvery") {
        // The period travels as the four bytes of an "i".
        int32_t iBits = 0;
        if (params.ReadFormatFromStart("i", &iBits) == 0) return E_MESSAGE_FAILED;
        // The bits are copied, not converted: a period of 2.0 arrives as the integer 1073741824,
        // and a plain assignment would make that the period.
        std::memcpy(&m_fGenerateEvery, &iBits, sizeof(float));
        return E_MESSAGE_HANDLED;
    }
    return CComponent::OnMessage(message);
}

// ---- Points and limits

void CSpawnGroupComponent::RegisterSpawnPoint(CEntity* pEntity) {
    PROJECT_ASSERT(m_pOwner != nullptr && pEntity != nullptr);
    CSpawnPointComponent* pPoint = CSpawnPointComponent::Of(pEntity);
    if (pPoint == nullptr) return;  // not a spawn point
    base::global::CWeakPtr<CEntity> wpEntity(pEntity->GetWeakRefTarget());
    // Registering a point twice keeps one entry, so it gets no extra turn in a spawning pass. The
    // group name is handed over either way.
    if (!m_SpawnPoints.Contains(wpEntity)) m_SpawnPoints.PushBack(wpEntity);
    pPoint->SetSpawnGroup(m_pOwner->GetName());
}

// Appends to the list without clearing it, and leaves out points that no longer exist.
void CSpawnGroupComponent::GetSpawnPoints(TEntityList& out) const {
    for (const auto& wpPoint : m_SpawnPoints) {
        if (CEntity* pPoint = wpPoint.Get()) out.PushBack(pPoint);
    }
}

// A limit of 0 or less is switched off. With MaxToGenerate 10 and MaxSimultaneous 3, a group with
// 9 generated and 2 alive may spawn; at 10 generated or 3 alive it may not. An infinite group
// skips both limits but still obeys the scenario-wide one below.
bool CSpawnGroupComponent::CanGenerate() const {
    if (!m_bIsInfinite && ((m_iMaxToGenerate > 0 && m_iNumGenerated >= m_iMaxToGenerate) ||
                           (m_iMaxSimultaneous > 0 && m_iAlive >= m_iMaxSimultaneous)))
        return false;
    // Counts the members of the team manager, not just this group's entities: with a cap of 8,
    // seven members leave room for one more.
    if (m_iMaxToGenerateCountingWholeScenario > 0)
        return CTeamManager::GetInstance()->GetMembers().GetCount() < m_iMaxToGenerateCountingWholeScenario;
    return true;
}

bool CSpawnGroupComponent::IsPlayerInArea(const CEntity& player) const {
    const CVector3D& vMin = m_Area.m_vMin;
    const CVector3D& vMax = m_Area.m_vMax;
    // An area without extent on some axis holds everybody.
    if (!(vMin.x < vMax.x) || !(vMin.y < vMax.y) || !(vMin.z < vMax.z)) return true;
    // The player's radius is part of the test, so the player can count as inside before the centre
    // crosses the border.
    return m_Area.IsWithinDistance(player.GetPosition(), player.GetRadius());
}

// ---- Spawning

void CSpawnGroupComponent::SpawnStep(bool bBurst, TNameList& names) {
    if (!CanGenerate()) return;
    const int32_t iCount = m_SpawnPoints.GetCount();
    // Also protects the remainder below from a division by zero.
    if (iCount == 0) return;
    // A random start followed by one lap of the list spreads the spawns over the points and tries
    // each at most once. With 4 points and a start at index 2 the order is 2, 3, 0, 1.
    auto* pNode = m_SpawnPoints.GetNodeAt(base::math::Rand() % iCount);
    int32_t iMade = 0;
    for (int32_t i = 0; i < iCount; ++i, pNode = pNode->m_pNext != nullptr ? pNode->m_pNext : m_SpawnPoints.GetHead()) {
        // A destroyed point is passed over.
        CSpawnPointComponent* pPoint = CSpawnPointComponent::Of(pNode->m_value.Get());
        if (pPoint == nullptr || !pPoint->CanSpawn(m_fRunningTime)) continue;
        const CRntString sName = pPoint->SpawnEntity();
        if (!sName.IsEmpty()) names.PushBack(sName);
        ++iMade;
        // The limits are tested again after each spawn because the counters may have moved. A
        // period near zero uses every ready point; a burst of 3 stops after the third; otherwise
        // one spawn ends the step. A burst larger than the number of points is cut to one lap.
        if (!CanGenerate() || !(m_fGenerateEvery <= kPeriodEpsilon || (bBurst && iMade < m_iBurstCount))) break;
    }
}

void CSpawnGroupComponent::StartSpawning(TNameList& names) {
    // Enable and OnPlayerEntered both come here, and whichever condition is met last starts the
    // spawning.
    if (!m_bActive || !m_bPlayerInside) return;
    RaiseSpawningStarts();
    if (m_bIsGenerator) {
        m_fRunningTime = 0.0f;
        // Without a burst, a generator with a real period spawns nothing yet; its first entity
        // comes from the timer in Update.
        if (m_iBurstCount > 0 || m_fGenerateEvery < kPeriodEpsilon) SpawnStep(true, names);
        return;
    }
    // A plain group gets a single pass in list order, stopped as soon as a limit is reached.
    for (auto* pNode = m_SpawnPoints.GetHead(); pNode != nullptr && CanGenerate(); pNode = pNode->m_pNext) {
        CSpawnPointComponent* pPoint = CSpawnPointComponent::Of(pNode->m_value.Get());
        if (pPoint == nullptr || !pPoint->CanSpawn(-1.0f)) continue;
        const CRntString sName = pPoint->SpawnEntity();
        if (!sName.IsEmpty()) names.PushBack(sName);
    }
}

void CSpawnGroupComponent::Enable(TNameList& names) {
    if (m_bActive) return;
    m_bActive = true;
    m_fRunningTime = 0.0f;
    RaiseGroupEvent(m_sOnEnable, E_EVENT_ENABLE);
    // Settles the flag before spawning starts. Otherwise Update would see the player's presence as
    // a fresh entry and start the spawning a second time.
    if (!m_bPlayerInside) {
        if (const CEntity* pPlayer = world::GetPlayer()) m_bPlayerInside = IsPlayerInArea(*pPlayer);
    }
    StartSpawning(names);
}

void CSpawnGroupComponent::Disable() {
    m_bActive = false;
    RaiseGroupEvent(m_sOnDisable, E_EVENT_DISABLE);
    RaiseSpawningStops();
}

// Does nothing for a plain group. The active state and the player flag stay, so a running
// generator carries on with its counters and timers at zero.
void CSpawnGroupComponent::Reset() {
    if (!m_bIsGenerator) return;
    m_iNumGenerated = 0;
    m_fRunningTime = 0.0f;
    m_iAlive = 0;
    m_fGenerationTimer = 0.0f;
}

void CSpawnGroupComponent::OnPlayerEntered() {
    TNameList names;
    StartSpawning(names);
}

void CSpawnGroupComponent::OnPlayerLeft() {
    DeleteSpawnedEntities();
    // Cleared after the deletion, so the count ends at zero whatever the deletion did to it. The
    // generated total stays: with MaxToGenerate 10 and 6 already made, a returning player meets at
    // most 4 more.
    m_iAlive = 0;
    RaiseSpawningStops();
}

void CSpawnGroupComponent::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    if (!m_bActive && m_bIsAutoenabled && !m_bIsAutomanaged) {
        TNameList names;
        Enable(names);
    }
    if (const CEntity* pPlayer = world::GetPlayer()) {
        const bool bInside = IsPlayerInArea(*pPlayer);
        if (bInside != m_bPlayerInside) {
            // Stored before the handlers run, since StartSpawning returns at once while the flag
            // is false. Only a change of the flag gets here, so staying inside does not restart
            // anything.
            m_bPlayerInside = bInside;
            if (bInside) OnPlayerEntered();
            else OnPlayerLeft();
        }
    }
    if (m_bIsGenerator && m_bActive && m_bPlayerInside) {
        m_fRunningTime += fElapsed;
        // With MaxSimultaneous 0 or less the timer stands: only a period of 0 or less then spawns.
        if (m_iAlive < m_iMaxSimultaneous) m_fGenerationTimer += fElapsed;
        // With a period of 2 and updates of 0.5, the fourth update spawns. The timer is not
        // cleared here but in OnEntityGenerated, so a step that found no ready point is tried
        // again on the next update.
        if (m_fGenerateEvery <= m_fGenerationTimer) {
            TNameList names;
            SpawnStep(false, names);
        }
    }
}

// ---- Notices of the spawn points

void CSpawnGroupComponent::OnBeforeGenerateEntity(SSpawnRequest& request) {
    // Hooks that read tables back have no triggered actions.
    if (MayCallHook(m_sOnBeforeGenerateEntity)) request.CallHook(m_sOnBeforeGenerateEntity);
}

void CSpawnGroupComponent::OnEntityGenerated(const CRntString& sSpawnPoint, const CRntString& sEntity) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    ++m_iAlive;
    ++m_iNumGenerated;
    if (m_bIsGenerator) {
        m_fGenerationTimer = 0.0f;
        // Equality raises the event as the count reaches the limit: with a limit of 3, the third
        // entity raises it and a fourth would not.
        if (m_iAlive == m_iMaxSimultaneous) RaiseGroupEvent(m_sOnMaxSimultaneous, E_EVENT_MAX_SIMULTANEOUS);
        if (m_iNumGenerated == m_iMaxToGenerate) RaiseGroupEvent(m_sOnMaxGenerated, E_EVENT_MAX_GENERATED);
    }
    if (MayCallHook(m_sOnEntityGenerated))
        CallLuaFunctionByName(m_sOnEntityGenerated.CStr(), "ss", sSpawnPoint.CStr(), sEntity.CStr());
    // Stands outside the hook test, so triggered actions run even when no script function is set.
    RunActions(E_EVENT_ENTITY_GENERATED, world::FindEntity(sEntity));
}

// ---- Events

bool CSpawnGroupComponent::MayCallHook(const CRntString& sHook) const {
    if (m_wpScript.Get() == nullptr || sHook.IsEmpty()) return false;
    // With custom events off, only hooks whose name contains the manager prefix still run. The
    // prefix may stand anywhere in the name.
    return m_bCustomEventsEnabled || std::strstr(sHook.CStr(), kManagerPrefix) != nullptr;
}

void CSpawnGroupComponent::RunActions(EEvent eEvent, CEntity* pOther) {
    // Unlike the hooks, triggered actions have no exception for the manager: with custom events
    // off none run.
    if (m_bCustomEventsEnabled) m_TriggeredActions.Trigger(eEvent, pOther);
}

void CSpawnGroupComponent::RaiseGroupEvent(const CRntString& sHook, EEvent eEvent) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (MayCallHook(sHook)) CallLuaFunctionByName(sHook.CStr(), "s", m_pOwner->GetName().CStr());
    RunActions(eEvent, nullptr);
}

// Does not go through MayCallHook, so the manager is told even when custom events are off or the
// group has no hook.
void CSpawnGroupComponent::CallManager(const char* pEvent) const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    char acName[64];
    // The prefix takes 18 characters, which leaves 45 for the event name; a longer one would be
    // cut and name a different function.
    std::snprintf(acName, sizeof(acName), "SpawnGroupManager.%s", pEvent);
    CallLuaFunctionByName(acName, "s", m_pOwner->GetName().CStr());
}

void CSpawnGroupComponent::RaiseSpawningStarts() {
    if (MayCallHook(m_sOnSpawnEnabled))
        CallLuaFunctionByName(m_sOnSpawnEnabled.CStr(), "s", m_pOwner->GetName().CStr());
    CallManager("OnSpawnGroupSpawnEnabled");
}

// Reached from both OnPlayerLeft and Disable, so disabling a group after the player has left tells
// the manager again.
void CSpawnGroupComponent::RaiseSpawningStops() {
    if (MayCallHook(m_sOnSpawnDisabled))
        CallLuaFunctionByName(m_sOnSpawnDisabled.CStr(), "s", m_pOwner->GetName().CStr());
    CallManager("OnSpawnGroupSpawnDisabled");
}
