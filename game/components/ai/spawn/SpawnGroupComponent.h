// CSpawnGroupComponent: under "SPAWNGROUP", a logic entity that owns a set of
// spawn points and decides when they make entities: once per point when the
// group starts, or repeatedly as a generator with a period, limits on how many
// live at once and in total, and an optional start burst. It works only while
// active and while the player stands in its area; leaving the area removes
// what it spawned. Its events reach the hooks named in its data, its triggered
// actions, and for two events the script table "SpawnGroupManager".
//
// The spawn points and the adopted entities are held by weak reference; the
// spawned entities are found through their spawner names. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "base/math/Box.h"
#include "game/core/entity/Component.h"
#include "game/world/actions/TriggeredActionsManager.h"

struct SSpawnRequest;

class CSpawnGroupComponent : public CComponent {
    DECLARE_TYPE(CSpawnGroupComponent, CComponent)

public:
    // The triggered actions' event keys (level data numbers them from 1).
    enum EEvent : int32_t {
        E_EVENT_ENABLE = 0,
        E_EVENT_DISABLE = 1,
        E_EVENT_ENTITY_GENERATED = 2,
        E_EVENT_MAX_SIMULTANEOUS = 3,
        E_EVENT_MAX_GENERATED = 4,
        E_EVENT_ENTITY_DEAD = 5,
        E_EVENT_ENTITY_DAMAGED = 6,
        E_EVENT_ALL_ENTITIES_DEAD = 7,
    };
    using TNameList = base::global::CRntList<base::global::CRntString>;
    using TEntityList = base::global::CRntList<CEntity*>;
    // What ForEachSpawnedEntity runs for each entity, with the caller's context.
    using TEntityFn = void (*)(CEntity& entity, void* pContext);

    // Side of the area without an area record.
    static constexpr float kDefaultAreaSize = 10000.0f;
    // A period at or below this spawns as fast as possible.
    static constexpr float kPeriodEpsilon = 1.1920929e-7f;
    // The ammo drop chance when the record's is negative.
    static constexpr float kDefaultAmmoDropProbability = 0.1f;
    // A hook containing this text is called even while custom events are off.
    static constexpr const char* kManagerPrefix = "SpawnGroupManager.";
    // The faction value of the enemies.
    static constexpr int32_t kEnemyFaction = 4;

    CSpawnGroupComponent() = default;

    // The entity's spawn group under "SPAWNGROUP", or null.
    static CSpawnGroupComponent* Of(const CEntity* pEntity);

    // --- Component overrides ---

    // Binds the triggered actions to this group, its entity and the entity's script component.
    bool Initialize() override;
    // Binds the "SCRIPT" reference when it is empty or dead.
    bool BindSiblings() override;
    // "bbiifsssssssss", then while data remains: "b" IsAutomanaged, "b" IsAutoenabled,
    // "ffffff" area offset x, y, z and size x, z, y, "b" GenerateScavens, "ff" ammo drop
    // probability (the second unused), "i" BurstCount, "ss" OnSpawnEnabled and OnSpawnDisabled.
    void SetScenarioParams(base::file::CRntFile& params) override;
    // Enables itself when automatic, follows the player in and out of the area, generates by period.
    void Update(float fElapsed) override;
    int32_t OnMessage(SComponentMessage& message) override;

    // --- Operations ---

    // Lists the entity's spawn point (once) and makes this group its group.
    void RegisterSpawnPoint(CEntity* pEntity);
    // Activates the group (nothing when active) and starts spawning; names gets the names made.
    void Enable(TNameList& names);
    // Deactivates the group.
    void Disable();
    // A generator's counts and timers back to 0 (the points keep theirs).
    void Reset() override;
    // The limit test.
    bool CanGenerate() const;
    // Whether the player counts as inside the area.
    bool IsPlayerInArea(const CEntity& player) const;

    // The group's before-generate hook on a spawn point's request.
    void OnBeforeGenerateEntity(SSpawnRequest& request);
    // A spawn point made the entity.
    void OnEntityGenerated(const base::global::CRntString& sSpawnPoint, const base::global::CRntString& sEntity);
    // A spawned entity died (the life component's notice).
    void OnEntityDead(CEntity* pEntity, const base::global::CRntString& sSpawnPoint);
    // A spawned entity took a hit.
    void OnEntityDamaged(CEntity* pEntity);
    // An entity made by a spawned entity joins the group without counting as spawned.
    void AdoptEntity(CEntity* pEntity);
    // Whether the entity is adopted (dead references are dropped on the way).
    bool IsAdopted(const CEntity* pEntity);

    // Runs the function for every spawned entity, in the game manager's order.
    void ForEachSpawnedEntity(TEntityFn fn, void* pContext);
    // Appends every spawned entity.
    void GetSpawnedEntities(TEntityList& out);
    // Destroys the spawned entities, giving the counts of the living back.
    void DeleteSpawnedEntities();
    // Kills the spawned enemies.
    void KillSpawnedEnemies();
    // Switches every component of the spawned entities off, respectively back on
    // (on: except those switched by hand).
    void DisableSpawnedEntities();
    void EnableSpawnedEntities();

    // The spawn point entities still alive, in list order.
    void GetSpawnPoints(TEntityList& out) const;

    bool IsActive() const { return m_bActive; }
    bool IsGenerator() const { return m_bIsGenerator; }
    bool IsInfinite() const { return m_bIsInfinite; }
    bool IsAutomanaged() const { return m_bIsAutomanaged; }
    bool IsAutoenabled() const { return m_bIsAutoenabled; }
    bool GetGenerateScavens() const { return m_bGenerateScavens; }
    bool IsPlayerInside() const { return m_bPlayerInside; }
    float GetRunningTime() const { return m_fRunningTime; }
    float GetGenerationTimer() const { return m_fGenerationTimer; }
    float GetGenerateEvery() const { return m_fGenerateEvery; }
    int32_t GetBurstCount() const { return m_iBurstCount; }
    int32_t GetNumGenerated() const { return m_iNumGenerated; }
    void SetNumGenerated(int32_t iCount) { m_iNumGenerated = iCount; }
    int32_t GetMaxToGenerate() const { return m_iMaxToGenerate; }
    int32_t GetMaxSimultaneous() const { return m_iMaxSimultaneous; }
    int32_t GetAlive() const { return m_iAlive; }
    int32_t GetMaxToGenerateCountingWholeScenario() const { return m_iMaxToGenerateCountingWholeScenario; }
    void SetMaxToGenerateCountingWholeScenario(int32_t iCount) { m_iMaxToGenerateCountingWholeScenario = iCount; }
    bool IsCustomEventsEnabled() const { return m_bCustomEventsEnabled; }
    void SetCustomEventsEnabled(bool bOn) { m_bCustomEventsEnabled = bOn; }
    const base::math::CBox& GetArea() const { return m_Area; }
    const base::global::CRntString& GetAmmoClass() const { return m_sAmmoClass; }
    float GetAmmoDropProbability() const { return m_fAmmoDropProbability; }
    CTriggeredActionsManager<EEvent>& GetTriggeredActions() { return m_TriggeredActions; }

private:
    // Removes the adopted references whose entity is gone.
    void DropDeadAdopted();
    // One spawn round over the points from a random start; names gets the names made.
    void SpawnStep(bool bBurst, TNameList& names);
    // Starts spawning when active and the player is inside.
    void StartSpawning(TNameList& names);
    // The player crossed the area's edge.
    void OnPlayerEntered();
    void OnPlayerLeft();

    // The own hook may run: a script is bound, the name is set, and custom events are on
    // or the name holds the manager prefix.
    bool MayCallHook(const base::global::CRntString& sHook) const;
    // "s" with the group's name, then the event's actions.
    void RaiseGroupEvent(const base::global::CRntString& sHook, EEvent eEvent);
    // The event's actions while custom events are on.
    void RunActions(EEvent eEvent, CEntity* pOther);
    // "SpawnGroupManager.<name>" with the group's name.
    void CallManager(const char* pEvent) const;
    void RaiseSpawningStarts();
    void RaiseSpawningStops();

    base::global::CRntList<base::global::CWeakPtr<CEntity>> m_SpawnPoints;
    bool m_bActive = false;
    bool m_bIsGenerator = false;
    bool m_bIsInfinite = false;
    bool m_bIsAutomanaged = false;
    bool m_bIsAutoenabled = false;
    bool m_bGenerateScavens = false;
    base::global::CRntString m_sAmmoClass;
    float m_fRunningTime = 0.0f;
    float m_fGenerationTimer = 0.0f;
    float m_fGenerateEvery = 0.0f;
    int32_t m_iBurstCount = 0;
    int32_t m_iNumGenerated = 0;
    int32_t m_iMaxToGenerate = 0;
    int32_t m_iMaxSimultaneous = 0;
    int32_t m_iAlive = 0;
    int32_t m_iMaxToGenerateCountingWholeScenario = 0;
    base::math::CBox m_Area;
    bool m_bPlayerInside = false;
    bool m_bCustomEventsEnabled = true;
    base::global::CRntString m_sOnEnable;
    base::global::CRntString m_sOnDisable;
    base::global::CRntString m_sOnEntityGenerated;
    base::global::CRntString m_sOnBeforeGenerateEntity;
    base::global::CRntString m_sOnMaxSimultaneous;
    base::global::CRntString m_sOnMaxGenerated;
    base::global::CRntString m_sOnEntityDead;
    base::global::CRntString m_sOnEntityDamaged;
    base::global::CRntString m_sOnAllEntitiesDead;
    base::global::CRntString m_sOnSpawnEnabled;
    base::global::CRntString m_sOnSpawnDisabled;
    CTriggeredActionsManager<EEvent> m_TriggeredActions;
    float m_fAmmoDropProbability = 0.0f;
    base::global::CRntList<base::global::CWeakPtr<CEntity>> m_Adopted;
    base::global::CWeakPtr<CTypedObject> m_wpScript;
};
