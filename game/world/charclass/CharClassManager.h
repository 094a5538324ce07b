// CCharClassManager: the registry of loaded character classes by name (37
// buckets, case-sensitive, newest first) and the one place where entities are
// built from them: fresh through the game manager, or taken from an entity pool.
// It also decides when classes are forgotten and keeps the cutscenes preloaded
// ahead of play.
//
// A singleton: made on first use (tag E_ALLOC_APP), destroyed by the game's
// shut-down (DestroyInstance), which deletes every class. Class names that
// could leave the class folders ("/", "\", ":", "..") load nothing. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/ISingleton.h"
#include "base/global/RntHash.h"
#include "base/global/RntList.h"
#include "base/global/RntString.h"

class CCharClass;
class CCutscene;
class CEntity;

class CCharClassManager : public base::global::ISingleton<CCharClassManager> {
public:
    using TRegistry = base::global::CRntHash<CCharClass*>;

    // Flags of DeleteAll.
    enum EDeleteFlags : int32_t {
        E_DELETE_PERSISTENT = 1,  // classes whose "Volatile" is false
        E_DELETE_VOLATILE = 2,    // classes whose "Volatile" is true or missing
        E_DELETE_PLAYER = 4,      // the player's class too
        E_DELETE_EVERY = 255
    };
    // Bucket count of the registry.
    static constexpr uint32_t kRegistryBuckets = 37;

    CCharClassManager(const CCharClassManager&) = delete;
    CCharClassManager& operator=(const CCharClassManager&) = delete;

    // True when the name may become part of a class path: not empty, no "/", "\", ":" or "..".
    static bool IsSafeClassName(const base::global::CRntString& sName);
    // The path a class of that name loads from: weapons, characters, props (each when the
    // file exists), else logic; the name lower-cased.
    static base::global::CRntString FindClassPath(const base::global::CRntString& sName);

    // Makes sure a class of the name is registered, reading it from the path (empty: the
    // default folders); a failure registers nothing and is silent.
    void LoadCharClass(const base::global::CRntString& sName, const base::global::CRntString& sPath);
    // The registered class of the name (exact letter case), or null.
    CCharClass* FindCharClass(const base::global::CRntString& sName) const;
    // Enters a class under the name (no duplicate check); false when memory ran out.
    bool RegisterCharClass(const base::global::CRntString& sName, CCharClass* pClass);
    // The registry, in insertion order.
    const TRegistry& GetRegistry() const { return m_Registry; }

    // Builds an entity from the class, or takes one from its pool when asked and the
    // class has a filled pool; null for no class, an exhausted pool or no entity.
    CEntity* CreateEntityFromClass(bool bKeepInLooseList, const base::global::CRntString& sEntityName,
                                   CCharClass* pClass, bool bSendPreBeginPlay, bool bUsePool, bool bActor);
    // CreateEntityFromClass of the registered class of that name; null when none is.
    CEntity* CreateEntity(const base::global::CRntString& sClassName, const base::global::CRntString& sEntityName,
                          bool bKeepInLooseList, bool bSendPreBeginPlay, bool bUsePool, bool bActor);
    // Loads the class with its dependencies and fills the pools of every class the load added.
    void CreateCharClassAndFillPools(const base::global::CRntString& sName);
    // Destroys the live entities of the class, releases its pools and deletes it.
    void ReleaseCharClass(const base::global::CRntString& sName);
    // Deletes the classes the flags select (EDeleteFlags).
    void DeleteAll(int32_t iFlags);

    // Loads a cutscene by name ahead of play unless one of that name is listed.
    void PreloadCutscene(const base::global::CRntString& sName);
    // The preloaded cutscene of that name (letter case ignored), or null.
    CCutscene* FindPreloadedCutscene(const base::global::CRntString& sName) const;
    // Deletes every preloaded cutscene.
    void DeleteCutsceneList();
    // Diagnostic listing of the preloaded cutscenes; does nothing.
    void PrintPreloadedCutscenes() const {}
    // The preloaded cutscenes.
    const base::global::CRntList<CCutscene*>& GetPreloadedCutscenes() const { return m_PreloadedCutscenes; }

private:
    friend class base::global::ISingleton<CCharClassManager>;

    CCharClassManager();
    // Deletes the preloaded cutscenes and every class.
    ~CCharClassManager();

    // The boss help of a boss taken from its pool.
    void OnBossTaken(CEntity* pEntity);

    base::global::CRntList<CCutscene*> m_PreloadedCutscenes;
    TRegistry m_Registry;
    bool m_bShuttingDown = false;
};
