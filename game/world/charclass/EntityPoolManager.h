// CEntityPoolManager: entities built in advance per pooled or spawnable
// character class, disabled and kept in a pool per class; TakeEntity wakes
// one, ReturnEntity gives it back. Each class's discardable package
// ("packs/discardables/characters/<class>_dsc.pkg") is handed to the file
// cacher when the pools are filled and when an entity is taken; the pools never
// unload it.
//
// A singleton: made on first use (tag E_ALLOC_APP), destroyed by the game's
// shut-down after ClearAll. Pools are keyed by pool name (the class name,
// case-sensitive). Only free entities are deleted by the pools; taken ones
// belong to the game manager. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/ISingleton.h"
#include "base/global/RntHash.h"
#include "base/global/RntList.h"
#include "base/global/RntString.h"

class CEntity;

class CEntityPoolManager : public base::global::ISingleton<CEntityPoolManager> {
public:
    // One pooled entity.
    struct SPooledEntity {
        virtual ~SPooledEntity() = default;
        bool operator==(const SPooledEntity& other) const { return m_pEntity == other.m_pEntity; }

        bool m_bFree = true;
        float m_fTakenTime = 0.0f;
        CEntity* m_pEntity = nullptr;
    };
    using TPool = base::global::CRntList<SPooledEntity>;

    // Bucket count of the pool table.
    static constexpr uint32_t kPoolBuckets = 37;
    // Pool size of a class without "MaxInPool".
    static constexpr int32_t kDefaultMaxInPool = 8;

    CEntityPoolManager(const CEntityPoolManager&) = delete;
    CEntityPoolManager& operator=(const CEntityPoolManager&) = delete;

    // The discardable package of a class.
    static base::global::CRntString GetDiscardablePack(const base::global::CRntString& sClassName);

    // Fills the pools of the current scenario's pooled and spawnable classes.
    void FillScenarioPools();
    // Fills the pools of the listed classes (those without a filled pool).
    void FillPools(const base::global::CRntList<base::global::CRntString>& classes);
    // Builds one pooled entity of the class into the named pool.
    void AddPooledEntity(const base::global::CRntString& sClassName, const base::global::CRntString& sPoolName);
    // Wakes the first free entity of the class's pool; null when none is free or no pool exists.
    CEntity* TakeEntity(const base::global::CRntString& sClassName);
    // Gives a taken entity back to whichever pool holds it; false when none does.
    bool ReturnEntity(CEntity* pEntity);
    // The same within one pool.
    bool ReturnEntityToPool(CEntity* pEntity, const base::global::CRntString& sPoolName);
    // True when a pool holds the entity as free.
    bool IsInPool(const CEntity* pEntity) const;
    // The entity of the pool taken longest ago other than the excluded one, or null.
    CEntity* FindOldestTakenEntity(const base::global::CRntString& sPoolName, const CEntity* pExcluded) const;
    // Destroys the free entities of the pool and forgets it; false when there is none.
    bool ReleasePools(const base::global::CRntString& sClassName);
    // Deletes the free entities of every pool and forgets every pool.
    void ClearAll();
    // Diagnostic listing; does nothing.
    void PrintPools() const {}

    // The pool of that name, or null.
    TPool* FindPool(const base::global::CRntString& sPoolName) const;
    // The pools by name.
    const base::global::CRntHash<TPool*>& GetPools() const { return m_Pools; }

private:
    friend class base::global::ISingleton<CEntityPoolManager>;

    CEntityPoolManager();
    // ClearAll.
    ~CEntityPoolManager();

    // The pool size of a class; 0 when it gets none. iNeeded < 0: the scenario's need is unknown.
    static int32_t PoolSizeOf(const base::global::CRntString& sClassName, int32_t iNeeded, bool& bPooled);
    // Registers the class's package with the file cacher and marks it for loading.
    static void RegisterDiscardable(const base::global::CRntString& sClassName);
    // Loads the class's package now (a take), through group 0's switch.
    static void LoadDiscardableNow(const base::global::CRntString& sClassName);
    // Gives the element's entity back (the element is taken).
    void ReturnElement(SPooledEntity& element);

    base::global::CRntHash<TPool*> m_Pools;
};
