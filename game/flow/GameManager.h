// CGameManager: the game-flow singleton. It owns every live entity of the game
// (two name-keyed hashes, the loose list of entities not filed yet, the queue
// of entities to delete), the game's five blackboards and the flow state that
// the frame update, the scenario change, the saves and slow motion work on.
//
// Entities are never freed at the call that destroys them: they are frozen,
// queued, and deleted (or handed back to their pool) at the fixed points of
// the frame that run DestroyPendingEntities. New registered entities start in
// the loose list and join a hash at the next FileLooseEntities.
//
// Names are case-sensitive keys: "Bat" and "bat" are two entities.
#pragma once

#include <cstdint>

#include "base/global/ISingleton.h"
#include "base/global/RntHash.h"
#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/RntVector.h"
#include "base/global/RntVectoredHash.h"
#include "base/global/StrId.h"
#include "base/global/WeakPtr.h"
#include "base/log/Assert.h"
#include "base/math/EasedFloat.h"
#include "base/math/Vector3D.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/input/SPadObserverData.h"
#include "game/flow/SFloatingLabel.h"
#include "game/flow/SScenarioRequest.h"
#include "game/flow/SaveDataRecord.h"
#include "game/world/fx/DroppableEnergy.h"
#include "game/world/fx/DroppablePX.h"
#include "game/world/fx/FXPool.h"

class CComponent;
class CCharClass;
class CEntity;
class CLogicFXPreset;
class CProgressionDefinition;
class CGameModeBase;
class CProps;
class CScenario;
class CScreenFader;
class CTransitionTimer;
class CTypedObject;

class CGameManager : public base::global::ISingleton<CGameManager>, public IEntityRegistry {
public:
    // The game manager that InitGame made and prepared, for every caller that runs inside
    // the game; asserts that it exists, naming the caller's place. (GetInstance makes one
    // on first use; GetInstancePtr peeks, for shut-down paths.)
    static CGameManager& Get(const char* pCallerFile = __builtin_FILE(), int iCallerLine = __builtin_LINE(),
                             const char* pCallerFunction = __builtin_FUNCTION()) {
#if PROJECT_ASSERTS_ENABLED
        if (s_pInstance == nullptr)
            base::log::AssertFailedMsg("s_pInstance != nullptr", pCallerFile, iCallerLine, pCallerFunction,
                                       "CGameManager used before start-up made it or after shut-down");
#else
        (void)pCallerFile;
        (void)iCallerLine;
        (void)pCallerFunction;
#endif
        return *s_pInstance;
    }
    using TEntityHash = base::global::CRntVectoredHash<CEntity*>;
    using TEntityList = base::global::CRntList<CEntity*>;

    // Slots of the floating-label ring.
    static constexpr int32_t kNumLabels = 10;
    // "MapSound" entities filed into the update hash per level; later ones are item entities.
    static constexpr int32_t kMaxMapSoundEntities = 10;
    // Indices of the three game blackboards.
    enum EGameBlackboard : int32_t {
        E_BLACKBOARD_CURRENT = 0,
        E_BLACKBOARD_CHECKPOINT = 1,
        E_BLACKBOARD_SAVEDATA = 2,
        E_NUM_GAME_BLACKBOARDS = 3
    };

    CGameManager(const CGameManager&) = delete;
    CGameManager& operator=(const CGameManager&) = delete;

    // Start-up, once after the script state and the engine exist: builds the
    // class-name registry and creates the player statistics. A second call does nothing.
    void Init();
    // True once Init ran.
    bool IsInitialised() const { return m_bInitialised; }

    // --- Entity registry ---

    // Creates an entity under a unique name derived from the base name (tag 6);
    // with bRegister it joins the loose list. Null when memory ran out.
    CEntity* CreateEntity(const char* szBaseName, bool bRegister) override;
    // A name held by no entity of the two hashes and the loose list: the base
    // name itself, else its text before the last "_" with "_1", "_2", ...
    base::global::CRntString MakeUniqueEntityName(const char* szBaseName) const;
    // The entity of that exact name; one being destroyed is found only when no
    // other answer exists. Null for an empty or unknown name.
    CEntity* FindEntity(const base::global::CRntString& sName) const override;
    // Renames the entity and moves it to the new name in the hash that holds it (the old
    // name no longer finds it); false, nothing changed, for null, an empty name or no memory.
    bool RenameEntity(CEntity* pEntity, const base::global::CRntString& sNewName);

    // Freezes the entity and queues it for deletion at the next deferred pass;
    // nothing for an entity already queued. The entity is required (asserted).
    void DestroyEntity(CEntity* pEntity) override;
    // Unregisters every queued entity and deletes it unless a pool takes it back.
    void DestroyPendingEntities();
    // Deletes (or pools) every hashed entity, keeping the player unless included.
    void DestroyAllEntities(bool bIncludePlayer);
    // Deletes (or pools) every loose entity except "MainCamera".
    void DestroyLooseEntitiesExceptCamera();
    // After a level load: destroys the entities left without a character class.
    void ProcessDeferredDestroys();
    // Asks the next ProcessDeferredDestroys to scan (a level load does).
    void ScheduleDeferredDestroyCheck() { m_bCheckDeferredDestroys = true; }
    // Moves the loose entities into the hashes, then starts their components playing.
    void FileLooseEntities();
    // Records a pooled entity given back to its pool (called by the entity pools).
    void NoteReturnedToPool(CEntity* pEntity);
    // Appends the entity to the loose list unless it is there (a pooled entity taken again).
    void AddLooseEntity(CEntity* pEntity);
    // Removes the recorded pooled entities from both hashes.
    void DropReturnedPooledEntities();
    // Resets the count of "MapSound" entities filed into the update hash (every level load).
    void ResetMapSoundCount() { m_iMapSoundCount = 0; }

    // The player entity (cached; else the last entity with an input component), or null.
    CEntity* GetPlayer() override;
    // The camera entity (cached; else the last entity with a camera component), or null.
    CEntity* GetCamera();

    // The first entity of either hash whose character class has that name, or null.
    CEntity* GetFirstInstanceOfCharClass(const base::global::CRntString& sClassName) const;
    // Scenario entities of that class; 0 without a scenario.
    int32_t CountInstancesOfCharClass(const base::global::CRntString& sClassName) const;
    // Living scenario entities of that class; 0 without a scenario.
    int32_t CountAliveInstancesOfCharClass(const base::global::CRntString& sClassName) const;
    // The first living scenario entity of that class, or null.
    CEntity* GetFirstAliveInstanceOfCharClass(const base::global::CRntString& sClassName) const;
    // Living scenario entities of that class inside the named combat zone; 0 without the zone.
    int32_t CountAliveEntitiesInCombatZone(const base::global::CRntString& sZoneName,
                                           const base::global::CRntString& sClassName) const;
    // Appends every hashed entity, then every loose one.
    void GetAllEntities(TEntityList& out) const;

    // Switches the AI of every updated entity, then redistributes the attackers.
    void SetAIEnabled(bool bEnabled);
    // As SetAIEnabled, leaving out the entities of the given names.
    void SetAIEnabledExcept(bool bEnabled, int32_t iCount, const char* const* pszNames);
    // The last value given to SetAIEnabled or SetAIEnabledExcept.
    bool IsAIEnabled() const { return m_bAIEnabled; }

    // The hash of entities updated every frame.
    const TEntityHash& GetEntities() const { return m_Entities; }
    // The hash of item entities, updated one per frame in turn.
    const TEntityHash& GetItemEntities() const { return m_ItemEntities; }
    // Entities created with registration and not filed yet.
    const TEntityList& GetLooseEntities() const { return m_LooseEntities; }
    // Entities queued for deletion.
    const TEntityList& GetPendingDestroy() const { return m_PendingDestroy; }

    // --- Scenario ---

    // The current scenario (owned), or null when no level is loaded.
    CScenario* GetScenario() const override { return m_pScenario; }
    // Makes the scenario current and owned, deleting the previous one first (null: none).
    void SetScenario(CScenario* pScenario);
    // Whether the next scenario load skips the recovery pass (set once by a script).
    bool IsRecoveryDisabledOnce() const { return m_bRecoveryDisabledOnce; }
    // Sets or clears the one-shot skip of the recovery pass.
    void SetRecoveryDisabledOnce(bool bDisabled) { m_bRecoveryDisabledOnce = bDisabled; }

    // --- Blackboards ---

    // The profile blackboard (script library "ProfileBlackboard").
    CBlackboard& GetProfileBlackboard() { return m_Profile.m_Blackboard; }
    // The game blackboard "current" (script library "Blackboard").
    CBlackboard& GetGameBlackboard() { return m_GameBlackboards[E_BLACKBOARD_CURRENT]; }
    CBlackboard* GetCurrentGameBlackboard() override { return &GetGameBlackboard(); }
    // The game blackboard "checkpoint", the state of the last checkpoint.
    CBlackboard& GetCheckpointBlackboard() { return m_GameBlackboards[E_BLACKBOARD_CHECKPOINT]; }
    // The game blackboard "savedata", the state last saved.
    CBlackboard& GetSaveDataBlackboard() { return m_GameBlackboards[E_BLACKBOARD_SAVEDATA]; }
    // The volatile blackboard, cleared with a scenario (script library "VolatileBlackboard").
    CBlackboard& GetVolatileBlackboard() { return m_VolatileBlackboard; }

    // --- Frame ---

    // The per-frame update with the scaled frame step, run by the frame loop:
    // nothing while a level loads; then the deferred entity pass (queued
    // deletions, pooled entities, filing the loose ones).
    void Update(float fStep);
    // Frame updates run since the manager was created.
    int32_t GetUpdateCount() const { return m_iUpdateCount; }
    // True while a scenario change is in progress (the frame then stops after the clock).
    bool IsLoading() const { return m_bLoading; }
    // Set by the scenario change while it runs.
    void SetLoading(bool bLoading) { m_bLoading = bLoading; }
    // Adds a player animation set to load with the level unless it is listed.
    void AddAnimSetToLoad(const base::global::CRntString& sName) {
        if (!m_AnimSetsToLoad.Contains(sName)) m_AnimSetsToLoad.PushBack(sName);
    }
    // Adds the class's comma-separated "Player Anim Set To Load" names (blanks removed,
    // empty pieces skipped) to the animation sets to load; nothing for null or no such text.
    void AddPlayerAnimSetsToLoad(CCharClass* pClass);
    // The player animation sets to load with the level.
    const base::global::CRntList<base::global::CRntString>& GetAnimSetsToLoad() const { return m_AnimSetsToLoad; }
    // Adds (bRemove false) or removes a pause reason; repeated adds keep one.
    void SetPauseRequest(const base::global::CStrId& id, bool bRemove);
    // Number of pause reasons held; the window layer only repaints while it is above 0.
    int32_t GetPauseRequestCount() const { return m_PauseRequests.GetCount(); }

    // --- Flow state read by the frame clock ---

    // The game time scale applied to the frame step.
    float GetTimeScale() const { return m_fTimeScale; }
    // Ramps the time scale to the target over the blend time (at once for 0)
    // and ends a pending timed slow motion.
    void SetSlomo(float fTimeScale, float fBlendTime);
    // As SetSlomo, the ramp shaped by the easing codes.
    void SetSlomo(float fTimeScale, float fBlendTime, const char* szCodes);
    // The ramp of the slow-motion time scale.
    const base::math::CEasedFloat& GetTimeScaleBlend() const { return m_TimeScaleBlend; }

    // --- Screen fader and transition (GameManagerFader.cpp) ---

    // The screen fader (made by Init), or null.
    CScreenFader* GetScreenFader() const { return m_pScreenFader; }
    // The countdowns of the transition fade-out (made by Init), or null.
    CTransitionTimer* GetTransition() const { return m_pTransition; }
    // Advances the fader's waiting fade-in, then the transition countdowns (the frame update).
    void UpdateFader(float fElapsed);
    // Script "FadeOut": covers the screen in black over the time.
    void FadeOutToBlack(float fTime);
    // Script "FadeIn": uncovers from black over the time, 0.1 s from now.
    void FadeInFromBlack(float fTime);
    // Script "TransitionFadeIn": uncovers from black over 0.3 s, 0.1 s from now.
    void TransitionFadeIn();
    // Script "TransitionFadeOut": stops the player for 0.8 s, countdown B to 0.8 s, covers over 0.66 s.
    void TransitionFadeOut();
    // Script "OneStepFaderUpdate": advances a waiting fade-in as the frame update does.
    void OneStepFaderUpdate(float fElapsed);
    // The camera component's current controller when it is an animated one, else null.
    static CTypedObject* GetAnimatedCameraCtrl(CComponent* pCamera);

    // --- Game modes (GameManagerModes.cpp) ---

    using TModeList = base::global::CRntList<CGameModeBase*>;
    // Buttons of the manager's pad observer: back, select, start, the ignored
    // 0x2000 and the two analog axes.
    static constexpr uint32_t kPadObserverMask = 0x0060200Du;

    // Appends the mode (owned from then on) and runs its Init when asked; false,
    // and the mode stays the caller's, for null or a name already registered.
    bool AddGameMode(CGameModeBase* pMode, bool bInit);
    // The registered modes, in registration order.
    const TModeList& GetGameModes() const { return m_Modes; }
    // The mode of that name (length and folded hash, then letter case ignored), or null.
    CGameModeBase* GetGameMode(const base::global::CRntString& sName) const;
    // The current mode, or null before the first switch.
    CGameModeBase* GetCurrentGameMode() const { return m_pCurrentMode; }
    // The current mode's name, or "" without one.
    const char* GetCurrentGameModeName() const;
    // Name of the mode that was current before the last switch.
    const base::global::CRntString& GetPreviousGameModeName() const { return m_sPreviousMode; }
    // Asks for a switch at the next SwitchGameMode (unload flags 0, pack release 2).
    void RequestGameMode(const base::global::CRntString& sName);
    // Drops a pending request.
    void CancelModeRequest();
    // True while a requested mode waits for the switch.
    bool IsGameModeChangePending() const { return m_bModeChangePending; }
    // The waiting request's name, unload flags and pack release mode.
    const base::global::CRntString& GetRequestedGameMode() const { return m_sRequestedMode; }
    int32_t GetUnloadFlags() const { return m_iUnloadFlags; }
    int32_t GetPackReleaseMode() const { return m_iPackReleaseMode; }
    void SetPackReleaseMode(int32_t iMode) { m_iPackReleaseMode = iMode; }
    // Performs a pending request: Exit of the current mode, Enter of the new one,
    // then "guicallbacks.OnGameModeChanged"; an unknown name is dropped.
    void SwitchGameMode();
    // True when the current mode answers IsPaused (false without a mode).
    bool IsGameModePaused() const;
    // True when the current mode is paused and still updates while paused.
    bool GameModeStepsWhilePaused() const;
    // Drains the manager's pad observer and hands the buttons to the current mode.
    void ProcessPadEvents();
    // The manager's pad observer ("GameManager").
    SPadObserverData& GetPadObserver() { return m_PadObserver; }
    // Takes the manager's pad observer out of the pad-observer registry.
    void UnregisterPadObserver();
    // The overlay callback: pauses every stream while the overlay is open.
    void OnOverlayActivated(bool bActive);
    // The sound statistics hook: advances the sound system by 0.1 s and publishes "NUM_SOUNDS".
    static void PublishSoundStats();

    // --- Cutscenes (GameManagerCutscenes.cpp) ---

    // Lists a cutscene to load at the next frame update.
    void PreloadCutscene(const base::global::CRntString& sName);
    // Loads the listed cutscenes into the character-class manager's list (one of a
    // name once), then empties the list.
    void PreloadCutscenes();
    // The cutscene names waiting to be preloaded.
    const base::global::CRntList<base::global::CRntString>& GetCutscenesToPreload() const {
        return m_CutscenesToPreload;
    }
    // The rolling text shows (the start button then skips it).
    bool IsShowingRollingText() const { return m_bShowingRollingText; }
    void SetShowingRollingText(bool bShowing) { m_bShowingRollingText = bShowing; }
    // The chapter's presentation slates show (a sign-out tells the scenario script they end).
    bool IsShowingPresentationSlates() const { return m_bShowingPresentationSlates; }
    void SetShowingPresentationSlates(bool bShowing) { m_bShowingPresentationSlates = bShowing; }
    // Stops the cutscene player's current cutscene (early in the destruction).
    static void StopCutscenePlayer();

    // --- Entity update (GameManagerFrame.cpp) ---

    // Platforms (world-scaled), the player (unscaled), the camera when asked,
    // then every other updated entity, then one item entity.
    void UpdateEntities(float fStep, bool bUpdateCamera);
    // One 1/60 s step of the entities and the engine (the free camera's frame advance).
    void StepEntitiesOneFrame();
    // Updates the item entity at the cursor with the game time since its last update.
    void UpdateItemEntities();
    // The process-wide world time scale (lowered by the freeze-clock power).
    static float GetWorldTimeScale() { return s_fWorldTimeScale; }
    static void SetWorldTimeScale(float fScale) { s_fWorldTimeScale = fScale; }
    // Owners of moving platforms, updated first.
    void AddPlatform(CEntity* pEntity) {
        if (!m_Platforms.Contains(pEntity)) m_Platforms.PushBack(pEntity);
    }
    void RemovePlatform(CEntity* pEntity);
    // Whether any moving platform is listed.
    bool HasMovingPlatforms() const { return !m_Platforms.IsEmpty(); }
    // Entities resolved by entity collision this frame.
    TEntityList& GetCollidedThisFrame() { return m_CollidedThisFrame; }
    // The motion-blur level passed to scene slot 0.
    float GetMotionBlurLevel() const { return m_fMotionBlurLevel; }
    // The camera entity's position and viewing direction; false without a camera component.
    bool GetCameraView(base::math::CVector3D& vPosition, base::math::CVector3D& vDirection);
    // Index of the next item entity to update.
    int32_t GetItemCursor() const { return m_iItemCursor; }

    // --- Slow motion, difficulty, play time (GameManagerSlomo.cpp) ---

    // Sets the time scale at once for a duration; the end callback runs when it
    // ends (at once for a duration of 0 or less).
    void SetSlomoFor(float fTimeScale, float fDuration);
    // Advances the ramp and the timed slow motion by the real frame time.
    void UpdateSlomo();
    // Calls and clears the end-of-slow-motion script function.
    void RunSlomoEndCallback();
    // Installs the end-of-slow-motion script function, its type letters and its
    // "Param1", "Param2", ... block (owned; may be null).
    void SetSlomoEndCallback(const char* szFunction, const char* szFormat, CProps* pParams);
    // Seconds of timed slow motion left.
    float GetSlomoTimeLeft() const { return m_fSlomoTimeLeft; }
    // Saves the time scale, then sets it and the engine's to 1.0.
    void ResetTimeScale();
    // The time scale saved by ResetTimeScale.
    void RestoreTimeScale() { m_fTimeScale = m_fSavedTimeScale; }
    // The difficulty 0..3: the boss rush's while one runs, else the profile's
    // "SETTINGS"/"Difficulty" minus 1 (0 outside 0..3).
    int32_t GetDifficulty();
    // "EASY", "NORMAL", "HARD", "HARDCORE", or "UNKNOWN".
    static const char* GetDifficultyName(int32_t iLevel);
    // Copies the six difficulty settings the block holds as floats.
    void ApplyDifficultySettings(CProps& block);
    // Difficulty settings; negative: unset.
    float GetDamageToPlayerMultiplier() const { return m_fDamageToPlayerMultiplier; }
    float GetDarkMagicLossMultiplier() const { return m_fDarkMagicLossMultiplier; }
    float GetLightMagicLossMultiplier() const { return m_fLightMagicLossMultiplier; }
    float GetMinLifePct() const { return m_fMinLifePct; }
    float GetChickenProb() const { return m_fChickenProb; }
    float GetChickenLife() const { return m_fChickenLife; }
    // "hh:mm:ss", hours not wrapped.
    static base::global::CRntString FormatPlayTime(uint32_t uSeconds);
    // Play time in seconds.
    float GetTotalPlayTime() const { return m_fTotalPlayTime; }
    void SetTotalPlayTime(float fSeconds) { m_fTotalPlayTime = fSeconds; }
    // Replaces the enemy waiting for its finishing move (null: none); the one
    // held before resolves its pending finish first.
    void SetPendingFinishEnemy(CEntity* pEntity, bool bFlag);
    CEntity* GetPendingFinishEnemy() const { return m_wpFinishEnemy.Get(); }

    // --- Floating labels (GameManagerLabels.cpp) ---

    // Moves every live label of the ring.
    void UpdateLabels(float fDt);
    // Moves one label; an expired one loses its display and first moves past it.
    void UpdateLabel(int32_t iSlot, float fDt);
    // The ring: a slot, the oldest live slot and the slot after the newest.
    SFloatingLabel& GetLabel(int32_t iSlot) { return m_Labels[iSlot]; }
    // The label of a floating number: stage "Up", in the GUI root; none without a GUI.
    static GUI::CDisplayObjectRef CreateNumberLabel(const char* szName);

    int32_t GetFirstLabel() const { return m_iFirstLabel; }
    int32_t GetLabelEnd() const { return m_iLabelEnd; }
    void SetLabelRing(int32_t iFirst, int32_t iEnd) {
        m_iFirstLabel = iFirst;
        m_iLabelEnd = iEnd;
    }

private:
    friend class base::global::ISingleton<CGameManager>;

    // The fader, faded out to black at once, and the stopped countdowns.
    void InitFader();
    // Frees the transition countdowns (first in the destruction).
    void DestroyTransition();
    // Destroys the fader's engine item and frees the fader.
    void DestroyFader();

    // The profile blackboard with the name text the profile code keeps beside it.
    struct SProfile {
        base::global::CRntString m_sName;
        CBlackboard m_Blackboard;
    };

    // Every member at its initial value; loads nothing.
    CGameManager();
    // Deletes the queued entities, then every hashed and loose one; destroys the
    // scheduled script calls and the player statistics.
    ~CGameManager();

    // True for an entity queued for deletion (or frozen on its way out).
    bool IsBeingDestroyed(const CEntity* pEntity) const;
    // True when a hash or the loose list holds that exact name.
    bool IsEntityNameTaken(const char* szName) const;
    // Hands the entity back to a pool, or deletes it when no pool takes it.
    void PoolOrDelete(CEntity* pEntity);
    // Removes the entity's element from one hash; false when the hash does not hold it.
    static bool RemoveFromHash(TEntityHash& hash, CEntity* pEntity);
    // True when the hash holds the entity.
    static bool HashHolds(const TEntityHash& hash, const CEntity* pEntity);

    base::global::CRntList<base::global::CStrId> m_PauseRequests;
    SFloatingLabel m_Labels[kNumLabels];
    int32_t m_iFirstLabel = 0;
    int32_t m_iLabelEnd = 0;
    bool m_bFloatingLabelsEnabled = false;
    TEntityHash m_Entities;
    TEntityHash m_ItemEntities;
    base::global::CWeakPtr<CEntity> m_wpPlayer;
    TEntityList m_PendingDestroy;
    base::global::CRntList<base::global::CWeakPtr<CEntity>> m_ReturnedToPool;
    TEntityList m_LooseEntities;
    base::global::CRntString m_sPreviousMode = "";
    SScenarioRequest m_ScenarioRequest;
    bool m_bModeChangePending = false;
    base::global::CRntString m_sRequestedMode = "";
    int32_t m_iUnloadFlags = 0;
    int32_t m_iPackReleaseMode = 0;
    CScenario* m_pScenario = nullptr;  // owned
    base::global::CStrId m_idLoadedScene;
    base::global::CRntString m_sDefaultPath = "";
    base::math::CEasedFloat m_TimeScaleBlend;
    float m_fTimeScale = 1.0f;
    float m_fSlomoTimeLeft = 0.0f;
    float m_fSlomoRestoreTime = 0.0f;
    base::global::CRntString m_sSlomoEndFunction = "";
    base::global::CRntString m_sSlomoEndFormat = "";
    CProps* m_pSlomoEndParams = nullptr;  // owned
    float m_fTotalPlayTime = 0.0f;
    base::global::CWeakPtr<CEntity> m_wpCamera;
    SProfile m_Profile;
    CBlackboard m_GameBlackboards[E_NUM_GAME_BLACKBOARDS];
    CBlackboard m_VolatileBlackboard;
    CScreenFader* m_pScreenFader = nullptr;  // owned
    float m_fFadeInTime = 0.1f;
    float m_fFadeInTimeOnce = -1.0f;            // negative: unset
    CTransitionTimer* m_pTransition = nullptr;  // owned
    bool m_bUseTransitioner = true;
    bool m_bAIEnabled = true;
    base::global::CRntList<base::global::CRntString> m_AnimSetsToLoad;
    bool m_bLoading = false;
    base::global::CWeakPtr<CEntity> m_wpFinishEnemy;
    int32_t m_iItemCursor = 0;
    float m_fSavedTimeScale = 1.0f;
    bool m_bShowingRollingText = false;
    bool m_bShowingPresentationSlates = false;
    base::global::CRntList<base::global::CRntString> m_SpawnableCharClasses;
    base::global::CRntList<base::global::CRntString> m_SpawnedCharClassNames;
    bool m_bTestSwitch = false;
    bool m_bMetrics = false;
    bool m_bShowFPS = false;
    int32_t m_iMapSoundCount = 0;
    bool m_bCheckDeferredDestroys = false;
    bool m_bRecoveryDisabledOnce = false;
    bool m_bLoadDirectly = false;
    bool m_bLoadAborted = false;
    float m_fDamageToPlayerMultiplier = -1.0f;
    float m_fDarkMagicLossMultiplier = -1.0f;
    float m_fLightMagicLossMultiplier = -1.0f;
    float m_fMinLifePct = -1.0f;
    float m_fChickenProb = -1.0f;
    float m_fChickenLife = -1.0f;
    bool m_bSaveRequested = false;
    bool m_bLoadRequested = false;
    bool m_bMusicSilent = false;
    bool m_bSaveAtCheckpoint = false;
    bool m_bHideHudAlways = false;
    float m_fMotionBlurLevel = 1.0f;
    TEntityList m_CollidedThisFrame;
    TEntityList m_Platforms;
    base::global::CRntList<base::global::CRntString> m_CutscenesToPreload;
    bool m_bInitialised = false;
    int32_t m_iUpdateCount = 0;

    // --- Progression definitions and droppable orbs ---
public:
    // Orbs of each kind the manager owns.
    static constexpr int32_t kNumOrbs = 10;
    // The four orb effect pools: small and large amounts of each kind.
    enum EOrbPool : int32_t {
        E_ORB_POOL_PX_SMALL = 0,
        E_ORB_POOL_PX_LARGE = 1,
        E_ORB_POOL_ENERGY_SMALL = 2,
        E_ORB_POOL_ENERGY_LARGE = 3,
        E_NUM_ORB_POOLS = 4
    };
    // Amounts from this on take the large orb effect.
    static constexpr float kLargeOrbAmount = 25.0f;

    // Creates a definition of the named class (tag 6), sets its variables from the
    // table and appends it. False only for an item ID already listed (any letter case);
    // no table, or a class that is missing or no progression definition, adds nothing.
    bool LoadProgressionDef(CProps* pTable, const base::global::CRntString& sClassName);
    // One plus the number of definitions whose running total of "m_fPX" the experience reaches.
    int32_t GetLevelForExperience(int32_t iExperience) const;
    // Deletes every definition and empties the list.
    void ClearProgressionDefs();
    // The definitions in declaration order.
    const base::global::CRntVector<CProgressionDefinition*>& GetProgressionDefs() const { return m_ProgressionDefs; }
    // The definition for which the level-up ran last (held weakly; null for none or gone).
    CTypedObject* GetLevelUpDefinition() const { return m_wpLevelUpDefinition.Get(); }
    void SetLevelUpDefinition(CTypedObject* pDefinition);
    // Inverts the test switch; its new value.
    bool ToggleTestSwitch() { return m_bTestSwitch = !m_bTestSwitch; }
    bool IsTestSwitchOn() const { return m_bTestSwitch; }

    // Fills the four orb effect pools (7 small and 3 large effects of each kind)
    // with the effect texture folders searched first.
    void PrepareOrbEffectPools();
    // Drops an experience orb at the position with its launch velocity; true without
    // an orb during a boss rush. False when no effect or no orb is free.
    bool DropPX(float fAmount, const base::math::CVector3D& vPosition, const base::math::CVector3D& vLaunchVelocity);
    // As DropPX for an energy orb, also during a boss rush.
    bool DropEnergy(float fAmount, const base::math::CVector3D& vPosition,
                    const base::math::CVector3D& vLaunchVelocity);
    // Credits every orb in flight to the player (without pick-up effects) and deactivates it.
    void CollectAllOrbs();
    // Takes an effect back into the orb pool that holds it; false when none does.
    bool ReleaseOrbEffect(engine::items::effect::IEffect* pEffect);
    // Moves the active experience orbs, then the active energy orbs.
    void UpdateDroppables(float fElapsed);
    // An orb of each kind, by index (0..kNumOrbs-1).
    const CDroppablePX& GetPXOrb(int32_t i) const { return m_PXOrbs[i]; }
    const CDroppableEnergy& GetEnergyOrb(int32_t i) const { return m_EnergyOrbs[i]; }
    // One of the four orb effect pools.
    const CFXPool& GetOrbPool(EOrbPool ePool) const { return m_OrbPools[ePool]; }

private:
    // The pool of the orb kind for the amount.
    CFXPool& OrbPoolFor(bool bEnergy, float fAmount);
    // Gives every orb's effect back to its pool and resets the orb, then destroys the pools' effects.
    void ClearOrbPools();

    // Owned, in declaration order.
    base::global::CRntVector<CProgressionDefinition*> m_ProgressionDefs{10, 10};
    base::global::CWeakPtr<CTypedObject> m_wpLevelUpDefinition;

    // --- Logic effect presets ---
public:
    // The running ID of a preset whose "m_sID" is empty.
    static constexpr const char* kNullPresetID = "NULL_ID";
    // The ID of the pooled preset that callers fill and apply.
    static constexpr const char* kPooledPresetID = "POOLED_LOGIC_FX_PRESET";
    // The four pooled camera shakes, in the order Init makes them.
    enum ECameraShake : int32_t {
        E_SHAKE_RAND = 0,
        E_SHAKE_ROTATION = 1,
        E_SHAKE_MOTION = 2,
        E_SHAKE_CROSS = 3,
        E_NUM_CAMERA_SHAKES = 4
    };

    // Script "LoadDamagePreset": a new preset (tag 6) set from the table and kept under its
    // "m_sID"; a later preset of an ID is the one found. False without a table or memory.
    bool LoadDamagePreset(CProps* pTable);
    // The preset kept under the ID (any letter case), or null.
    CLogicFXPreset* FindLogicFXPreset(const base::global::CRntString& sID) const;
    // Applies the preset of that ID; false when there is none or it is refused.
    bool PlayLogicFXPreset(const base::global::CRntString& sID, const base::math::CVector3D& vDirection);
    // Starts the preset's slow motion and camera shake (shaken along the direction when the
    // preset gives none). False for no preset, or a preset that may not replace a running one.
    bool ApplyLogicFXPreset(CLogicFXPreset* pPreset, const base::math::CVector3D& vDirection);
    // Ends the running preset: its slow motion, its shake; nothing when none runs.
    void StopLogicFXPreset();
    // Frame step: the running preset's elapsed time; a preset without slow motion whose
    // shake is gone stops counting as running.
    void UpdateLogicFXTimer(float fElapsed);
    // The slow motion ended: the running preset no longer drives it.
    void OnLogicFXSlomoEnded() { m_bLogicFXSlomo = false; }
    // The running preset's ID ("" when none runs).
    const base::global::CRntString& GetRunningLogicFXID() const { return m_sRunningLogicFX; }
    // Whether the running preset started a slow motion.
    bool IsLogicFXSlomoRunning() const { return m_bLogicFXSlomo; }
    // Seconds since the running preset started.
    float GetLogicFXElapsed() const { return m_fLogicFXElapsed; }
    // The running preset's camera shake while it lives, or null.
    CTypedObject* GetRunningShake() const { return m_wpRunningShake.Get(); }
    // A pooled camera shake (null when its class is no registered camera effect).
    CTypedObject* GetCameraShake(ECameraShake eShake) const { return m_pCameraShakes[eShake]; }
    // The pooled preset (made by Init), or null.
    CLogicFXPreset* GetPooledLogicFXPreset() const { return m_pPooledLogicFX; }

private:
    // The four camera shakes and the pooled preset.
    void CreateLogicFXObjects();
    // Deletes every kept preset.
    void DeleteLogicFXPresets();
    // Deletes the camera shakes and the pooled preset.
    void DeleteLogicFXObjects();

    base::global::CRntHash<CLogicFXPreset*> m_LogicFXPresets{37, false};  // owned
    base::global::CRntString m_sRunningLogicFX = "";
    base::global::CWeakPtr<CTypedObject> m_wpRunningShake;
    bool m_bLogicFXSlomo = false;
    float m_fLogicFXElapsed = 0.0f;
    CTypedObject* m_pCameraShakes[E_NUM_CAMERA_SHAKES] = {};  // owned
    CLogicFXPreset* m_pPooledLogicFX = nullptr;               // owned
    CDroppablePX m_PXOrbs[kNumOrbs];
    CDroppableEnergy m_EnergyOrbs[kNumOrbs];
    CFXPool m_OrbPools[E_NUM_ORB_POOLS];
    // Game modes, pad observer, start-up steps.
    // Registers the built modes.
    void CreateGameModes();
    // Deletes every mode.
    void DeleteGameModes();
    // The overlay callback, first of the init.
    void InstallOverlayListener();
    // The system scripts, in order; a failed import is skipped.
    void ImportSystemScripts();
    // The pad observer, once.
    void RegisterPadObserver();
    // The motion blur of the frame update.
    void UpdateMotionBlur(float fStep);
    // Deletes the label's display object, if any.
    static void ReleaseLabel(SFloatingLabel& label);
    // The sound listener, placed by the entity update.
    void PlaceSoundListener(CEntity* pPlayer, CEntity* pCamera);

    TModeList m_Modes;
    CGameModeBase* m_pCurrentMode = nullptr;
    SPadObserverData m_PadObserver{"GameManager", kPadObserverMask};
    // Game time of each item entity's last update, by name.
    base::global::CRntHash<float> m_ItemUpdateTimes{37, true};
    static float s_fWorldTimeScale;

    // --- Save data and profiles (GameManagerSaves.cpp) ---
public:
    // The result of no request (also: the data was not prepared, nothing submitted).
    static constexpr int32_t kNoSaveResult = CSaveDataRecord::kNoResult;
    // Longest wait for the save thread before an operation gives up, in ms.
    static constexpr uint32_t kSaveWaitLimitMs = 30000;
    // The keep-the-stored-value text of a checkpoint key or start point.
    static constexpr const char* kKeepValue = "[MANTAIN]";

    // Waits while the save-data manager is busy and its thread runs (at most the
    // wait limit, then a debug line), then lets it deliver a finished request.
    // False when the wait gave up with the request still running.
    bool WaitForSaveThread();
    // The limit of WaitForSaveThread in ms.
    void SetSaveWaitLimit(uint32_t uMs) { m_uSaveWaitLimitMs = uMs; }
    // Profile name := name; all four blackboards cleared, the profile and the saved
    // blackboard named for their files. Does not wait.
    void ResetProfileData(const base::global::CRntString& sName);
    // ResetProfileData with no profile.
    void ClearProfileData() { ResetProfileData(base::global::CRntString("")); }
    // The current profile's name ("" for none).
    const base::global::CRntString& GetCurrentProfileName() const { return m_Profile.m_sName; }
    // Asks the save-data device to get ready; OnSaveDataDeviceInit tells the scripts.
    void InitSaveData();
    static void OnSaveDataDeviceInit(int32_t iResult, int32_t iUnused);
    // Lists the profile slots (kind 5); "slots.OnRetrieveSlotsInfoFinished" hears them.
    int32_t RetrieveSlotsInfo();
    // A new profile with the default settings, saved at once (mode 2).
    int32_t CreateProfile(const base::global::CRntString& sName);
    // Reads the profile, and its saved game when asked (kind 2).
    int32_t LoadProfile(const base::global::CRntString& sName, bool bWithSavedGame);
    // Deletes the profile's slot (kind 3).
    int32_t DeleteProfile(const base::global::CRntString& sName);
    // Writes the profile (kind 4): mode 0 its blackboard, 1 with the saved blackboard,
    // 2 with the saved blackboard after preparing the game data. Without a profile the
    // completion hears 5 and the answer is kNoSaveResult.
    int32_t SaveProfile(int32_t iMode, const CSaveDataRecord::SCompletion& completion = {});
    int32_t SaveNewGame() { return SaveProfile(2); }
    int32_t SaveDataToNewDevice() { return SaveProfile(1); }
    // Prepares and writes the saved game; kNoSaveResult when not prepared, 0 when
    // deferred while the achievements are written.
    int32_t SaveGame(const base::global::CRntString& sKey, const base::global::CRntString& sStartPoint, bool bForce);
    // Writes the saved blackboard (kind 1) and marks the slot dirty.
    int32_t WriteSaveGame();
    // Reads the saved game (kind 0) with the read completion and chapter names.
    int32_t ReadSaveGame();
    // The completion and chapter of the next ReadSaveGame.
    void SetSaveGameRead(const CSaveDataRecord::SCompletion& completion, const base::global::CRntString& sChapter);
    // Reads the saved game at once; 5 without a profile.
    int32_t LoadGameDataPackage();
    // Waits, copies the game blackboard into the checkpoint and saves it, keeping
    // the stored checkpoint key and start point.
    int32_t SaveCheckpoint(const base::global::CRntString& sName);
    // The save-data manager's result handler: records the request for the next update.
    static void OnSaveDataRequestDone(CSaveDataRequest* pRequest, int32_t iResult);
    // Hands a finished request to its completion and the scripts, once.
    void ProcessSaveDataResult();
    // First in the frame: the deferred write or read, unless the achievements are written.
    void ProcessDeferredSaves();
    // Late in the frame: the save-data manager delivers, then ProcessSaveDataResult.
    void UpdateSaveData();
    CSaveDataRecord& GetSaveRecord() { return m_SaveRequest; }
    bool IsSaveRequested() const { return m_bSaveRequested; }
    bool IsLoadRequested() const { return m_bLoadRequested; }

    // --- Profile texts, save preparation, settings (GameManagerProfile.cpp) ---

    // "#GUI_MISC023" and the slot's number plus one ("profile1": "<text> 2").
    static base::global::CRntString GetProfileName(const base::global::CRntString& sSlot);
    // Character, level, play time and progress of the game blackboard, at most 511 characters.
    base::global::CRntString GetProfileDescription();
    // The game blackboard made ready for a save; false during a boss rush or when the
    // checkpoint key was saved already (unless forced).
    bool PrepareSaveData(const base::global::CRntString& sKey, const base::global::CRntString& sStartPoint,
                         bool bForce);
    // The name of the game blackboard's player section.
    base::global::CRntString GetPlayerSectionName();
    // Volume, difficulty and vibration from the profile blackboard.
    void ApplySettingsFromProfile();
    // The brightness step's factor on the scene slot's "COLOR_FACTOR".
    static void ApplySceneBrightness(int32_t iSlot, int32_t iStep);
    // The factor of a brightness step (10: 1.0).
    static float BrightnessFactor(int32_t iStep);
    // Play time := "GAME"."TotalPlayTime" of the game blackboard of that index, when it has "GAME".
    void RestoreTotalPlayTime(int32_t iBlackboard);

    // --- Sign-out reset and smaller services (GameManagerSignOut.cpp) ---

    // The whole game state back to a signed-out start.
    void OnUserSignedOut();
    // A floating number at the position; false while the labels are off.
    bool ThrowPX(float fValue, const base::math::CVector3D& vPosition);
    void EnablePXInfo(bool bEnabled) { m_bFloatingLabelsEnabled = bEnabled; }
    bool IsPXInfoEnabled() const { return m_bFloatingLabelsEnabled; }
    void AddRandomSpawneableCharClass(const base::global::CRntString& sName) { m_SpawnableCharClasses.PushBack(sName); }
    void ResetRandomSpawneableCharClasses() { m_SpawnableCharClasses.Clear(); }
    const base::global::CRntList<base::global::CRntString>& GetRandomSpawneableCharClasses() const {
        return m_SpawnableCharClasses;
    }
    // The upper-cased class names of the spawn points, each once.
    void AddSpawnedCharClassName(const base::global::CRntString& sName) {
        if (!m_SpawnedCharClassNames.Contains(sName)) m_SpawnedCharClassNames.PushBack(sName);
    }
    const base::global::CRntList<base::global::CRntString>& GetSpawnedCharClassNames() const {
        return m_SpawnedCharClassNames;
    }
    // The metrics and show-FPS switches of the script functions; only stored.
    void SetMetricsEnabled(bool bOn) { m_bMetrics = bOn; }
    bool IsMetricsEnabled() const { return m_bMetrics; }
    void SetShowFPS(bool bOn) { m_bShowFPS = bOn; }
    bool IsShowFPS() const { return m_bShowFPS; }
    // A name of the list by the project random source; "" for an empty list.
    base::global::CRntString GetRandomSpawneableCharClass() const;
    // The index of the random draw r (0..32767) among n names.
    static int32_t SpawneableIndex(int32_t iRandom, int32_t iCount);
    // The player's vampire attack ends its freeze (while the world time scale is not 1).
    void EndFreezeClock(bool bFlag) override;
    // The player's vampire attack shows or hides its clock screen (while the world time scale is not 1).
    void SetClockScreenVisible(bool bVisible);
    // The player's vampire attack keeps its running freeze, or starts the kept one again.
    void SaveFreezeState();
    void RestoreFreezeState();
    // Every trigger of the scenario forgets the last position it saw.
    void ResetTriggerHistory();
    // The first display mode of exactly that size; false (index untouched) for none.
    static bool FindVideoMode(int iWidth, int iHeight, int& iIndex);
    // Switches the display mode; on success the GUI lays its stages out again.
    static bool ApplyScreenResolution(int iIndex, bool bFullScreen);

private:
    // Builds the request on the save-data manager and dispatches it (synchronous
    // with bWait or without a thread, else 3); kNoSaveResult without a manager.
    int32_t SubmitSaveRequest(int32_t iKind, const base::global::CRntString& sSlot,
                              const CSaveDataRequest::TBlackboardList& blackboards, bool bForce, bool bWait,
                              bool bWithTexts);
    // The completion of LoadProfile.
    static void OnProfileLoaded(void* pOwner, void* pContext, const CSaveDataRecord::SResult& result);

    CSaveDataRecord m_SaveRequest;
    CSaveDataRecord::SCompletion m_ReadCompletion;
    base::global::CRntList<base::global::CRntString> m_ReadChapterNames;
    uint32_t m_uSaveWaitLimitMs = kSaveWaitLimitMs;

    // --- Scenario change, level load, player, checkpoints (GameManagerScenario.cpp,
    // GameManagerLevelLoad.cpp, GameManagerPlayer.cpp, GameManagerCheckpoints.cpp) ---
public:
    // Scenario-destruction flags (bits).
    enum EScenarioDestroyFlags : int32_t {
        E_DESTROY_ENTITIES = 1,      // destroy the entities, release character classes
        E_DESTROY_VOLATILE = 2,      // clear the volatile blackboard
        E_DESTROY_LEVEL_SCRIPT = 4,  // release the level script's library (not on a reload)
        E_DESTROY_PLAYER = 8,        // with E_DESTROY_ENTITIES: the player too
        E_DESTROY_ALL_CLASSES = 16   // UnloadGame only: every character class afterwards
    };
    // Game-clock seconds a scenario change keeps the loading screen at least.
    static constexpr float kMinLoadScreenTime = 2.5f;
    // Sleep between two looks at the game clock during that wait, in ms.
    static constexpr uint32_t kLoadWaitSleepMs = 10;
    // Longest real wait for the game clock before the load stops waiting, in ms.
    static constexpr uint32_t kLoadWaitLimitMs = 10000;
    // Height above a teleporter at which the player arrives.
    static constexpr float kTeleporterArrivalHeight = 400.0f;

    // Stores the request served by the frame update in "INGAME" (a second one replaces it),
    // tells "guicallbacks.OnLoadScenarioRequest", saves the minimap, locks the game blackboard
    // and disables the QTE manager. False, nothing requested, for an unsafe level, scenario,
    // start point, class or teleporter name, or a scenario named like a script library.
    bool RequestScenarioLoad(const base::global::CRntString& sPlayerClass, const base::global::CRntString& sLevel,
                             const base::global::CRntString& sScenario, const base::global::CRntString& sStartPoint,
                             bool bFadeIn, const base::global::CRntString& sTeleporter,
                             const base::global::CRntString& sAfterLoad);
    // The scenario change: loading screen, old scenario down, packs, LoadLevel, at least
    // kMinLoadScreenTime of game clock under the loading screen.
    void LoadScenario(const SScenarioRequest& request);
    // Tears the current scenario down before a load (sets IsLoading).
    void UnloadForScenarioChange();
    // Destroys the current scenario by the EScenarioDestroyFlags bits.
    void DestroyScenario(int32_t iFlags);
    // Unloads everything for a mode change with the unload flags and pack release mode;
    // the player left, or null.
    CEntity* UnloadGame();
    // Calls "<scenario>.<name>" (blanks removed) with the letters' arguments; its text result
    // (at most 255 characters) or "". Nothing without a scenario.
    base::global::CRntString CallLevelScriptFunction(const char* szName, const char* szFormat, ...);
    // Requests the scenario stored in the checkpoint blackboard for the player (name may be
    // empty); false when nothing was requested.
    bool RequestLoadFromCheckpoint(const base::global::CRntString& sPlayerName);
    // Serves a pending request while the mode is "INGAME" (directly, or
    // through "RECOVERY"); true when the frame update stops here.
    bool ServeScenarioRequest();
    // The pending or last served request.
    SScenarioRequest& GetScenarioRequest() { return m_ScenarioRequest; }
    const SScenarioRequest& GetScenarioRequest() const { return m_ScenarioRequest; }
    // The next pending request loads without the recovery pass (the recovery mode sets it).
    void SetLoadDirectly(bool bDirectly) { m_bLoadDirectly = bDirectly; }
    bool IsLoadDirectly() const { return m_bLoadDirectly; }
    // The flags UnloadGame uses (every mode request resets them to 0).
    void SetUnloadFlags(int32_t iFlags) { m_iUnloadFlags = iFlags; }
    // Path id of the scene description whose pack set is loaded (empty: none).
    const base::global::CStrId& GetLoadedSceneId() const { return m_idLoadedScene; }
    // Folder between "maps/levels/" and the level name (script "SetDefaultPath"); false,
    // unchanged, for an unsafe path.
    bool SetDefaultPath(const base::global::CRntString& sPath);
    const base::global::CRntString& GetDefaultPath() const { return m_sDefaultPath; }
    // The real-time limit of the minimum loading-screen wait (tests).
    void SetLoadWaitLimit(uint32_t uMs) { m_uLoadWaitLimitMs = uMs; }
    // The level load that runs is being abandoned: the level files and the class and pool
    // loads stop at their next check.
    void SetLoadAborted(bool bAborted) { m_bLoadAborted = bAborted; }
    // False without a game manager.
    static bool IsLoadAborted() {
        const CGameManager* pManager = GetInstancePtr();
        return pManager != nullptr && pManager->m_bLoadAborted;
    }

    // The level load of the served request (inside LoadScenario).
    void LoadLevel();
    // Writes "LevelID", "ScenarioID", "StartPoint" into the class's section (empty: the
    // player's class) and "GAME"."Player".
    void StoreLevelPosition(const base::global::CRntString& sPlayerClass, const base::global::CRntString& sLevel,
                            const base::global::CRntString& sScenario, const base::global::CRntString& sStartPoint);
    // The name when not empty; else "GAME"."Player"; else the player's class; else "GAME".
    base::global::CRntString GetPlayerSectionName(const base::global::CRntString& sName);
    // Render parameter "Magnetic": 1 without a player or with the magnetic-rails item, else 0.
    void UpdateMagneticRenderParam();
    // The default fade-in time after a level load, and the one of the next load only.
    void SetFadeInTime(float fSeconds) { m_fFadeInTime = fSeconds; }
    float GetFadeInTime() const { return m_fFadeInTime; }
    void SetFadeInTimeOnce(float fSeconds) { m_fFadeInTimeOnce = fSeconds; }
    float GetFadeInTimeOnce() const { return m_fFadeInTimeOnce; }
    // Script "OverrideScenarioRequestUseTransitioner" clears it; a faded-in load sets it.
    void SetUseTransitioner(bool bUse) { m_bUseTransitioner = bUse; }
    bool IsUsingTransitioner() const { return m_bUseTransitioner; }

    // The player: the existing one, else a new one of the class under the entity name
    // (its file loaded when missing), marked and announced; null when the class fails.
    CEntity* CreatePlayer(const base::global::CRntString& sClassName, const base::global::CRntString& sEntityName);
    // Swaps the player for the named entity (or a new one of the class) in its place.
    void ChangePlayer(const base::global::CRntString& sClassName, const base::global::CRntString& sEntityName,
                      bool bDestroyOld);
    // Marks the entity as the player (flags 8, updated by the manager) and caches it.
    void MarkAsPlayer(CEntity* pEntity);
    // The entity name of a new player of the class: its first letter upper-cased.
    static base::global::CRntString MakePlayerEntityName(const base::global::CRntString& sClassName);

    // Waits for the save thread, copies the checkpoint into the game blackboard and
    // reinitialises the player from it (RequestLoadFromCheckpoint).
    void RestartFromCheckpoint(const base::global::CRntString& sName);
    // Reads the saved game of the chapter and restarts from it when read; 0 when deferred
    // while the achievements are written, else ReadSaveGame's answer.
    int32_t LoadGame(const base::global::CRntString& sChapter);
    // The saved-game read's completion (owner: the manager).
    static void OnSaveGameRead(void* pOwner, void* pContext, const CSaveDataRecord::SResult& result);
    // Restarts from the checkpoint with at least the minimum life and magic, keeping the
    // play time; the request becomes a reload.
    void ReloadCurrentScenario();
    // Loads the presaved game of that folder under "presaveddata/"; with bStart restarts
    // from it in "INGAME". False, nothing read, for an unsafe name.
    bool LoadGameFromAssets(const base::global::CRntString& sName, bool bStart);
    // Script sources, compared exactly: "current" (copied into the checkpoint first) and
    // "checkpoint" restart from the checkpoint with the named player (empty: the current
    // one) and answer 0; "savedata" is LoadGame with the name; kNoSaveResult for another source.
    int32_t LoadGameFromSource(const base::global::CRntString& sSource, const base::global::CRntString& sChapter);
    // Reads the saved game into the save-data blackboard; once read, "Scenario.OnLoadGameFromSaveData"
    // hears "", the save data goes into the checkpoint and, with bIntoCurrent, on into the game
    // blackboard. 0 when deferred while the achievements are written, else ReadSaveGame's answer.
    int32_t LoadGameDataTo(bool bIntoCurrent);
    // The completion of LoadGameDataTo (context: non-null for bIntoCurrent).
    static void OnGameDataRead(void* pOwner, void* pContext, const CSaveDataRecord::SResult& result);
    // The silent-music switch as the game last stored it (the music manager applies it).
    bool IsMusicSilent() const { return m_bMusicSilent; }
    void SetMusicSilent(bool bSilent) { m_bMusicSilent = bSilent; }
    // The HUD stays hidden whatever the screens ask (script "ToggleHideHudAlways").
    bool IsHideHudAlways() const { return m_bHideHudAlways; }
    void SetHideHudAlways(bool bHide) { m_bHideHudAlways = bHide; }
    // Whether a checkpoint save of the scripts writes the saved game (else it only prepares it).
    bool IsSaveAtCheckpoint() const { return m_bSaveAtCheckpoint; }
    void SetSaveAtCheckpoint(bool bSave) { m_bSaveAtCheckpoint = bSave; }

    // True for a name that may become a path or a script name: letters, digits, "_", "-",
    // "." inside, "/" only with bFolders; never "..", ":" or a leading "/". Empty is allowed.
    static bool IsSafeFlowName(const base::global::CRntString& sName, bool bFolders);
    // True for the names of the libraries the program itself installs ("Game", "GUI", ...).
    static bool IsReservedLibraryName(const base::global::CRntString& sName);

private:
    // The pack device's flush: applies its pending releases.
    static void FlushPackDevice();
    // Clears the pack device by the mode (0, 1, 2).
    static void ReleasePacks(int32_t iMode);
    // Waits until the game clock passed the start time plus kMinLoadScreenTime.
    void WaitForMinimumLoadTime(float fStartTime);
    // The level load's steps, in the order LoadLevel runs them.
    // The game blackboard writable, the QTEs on, the request's player made when missing.
    void BeginLevelLoad(const SScenarioRequest& request);
    // The request's scenario made current, its scene loaded into the level slot; null
    // (the request dropped, the load ended) when there is no memory for it.
    CScenario* StartLevelScenario(const SScenarioRequest& request);
    // The player's components told of the new level; the start button allowed again.
    void ResetPlayerForLevel();
    // Imports the level script and makes its scenario current; false (the GUI told) on failure.
    bool ImportLevelScript(const SScenarioRequest& request, const base::global::CRntString& sScript);
    // The player joins the scenario, is placed at the start point, shown and given the
    // level's animation sets; the scenario pools are filled.
    void BringPlayerIntoLevel(const SScenarioRequest& request, CScenario* pScenario);
    // The level script's InitScenario, then the GUI's callback; the GUI told of a failure.
    void InitLevelScript(const SScenarioRequest& request);
    // The start point's arrival and the faded-in start.
    void ArriveAtStartPoint(const SScenarioRequest& request);
    void FadeInLevel(const SScenarioRequest& request);
    // Entities destroyed during the load go; the items of scene slot 0 and packs no one uses.
    void DropLoadLeftovers();
    // The teleporter exit and the after-load camera or call.
    void PlaceAfterLoad(const SScenarioRequest& request);
    // The combat effects preloaded and the level's music started.
    void StartLevelMusic(const SScenarioRequest& request);
    // The player at a start point and at a teleporter.
    void PlaceAtStartPoint(CEntity* pPlayer, CEntity* pStart);
    void PlaceAtTeleporter(CEntity* pPlayer, CEntity* pTeleporter);

    uint32_t m_uLoadWaitLimitMs = kLoadWaitLimitMs;
    // Requests stored so far: a load serves only the request it began with.
    uint32_t m_uScenarioRequests = 0;
    // --- Main camera and the in-game mode's services (GameManagerCamera.cpp) ---
public:
    // The registered entity "MainCamera" with its camera ("CAMERA") and camera script
    // ("SCRIPT") components, updated by the manager itself and aimed at the player;
    // nothing while a living "MainCamera" exists or when the entity cannot be made.
    void CreateMainCamera();
    // After a level load: a camera left with no controller running (the unload stops them
    // and no after-load camera took over) follows the player with "PUREFOLLOW" again.
    void FollowPlayerWithIdleCamera();
    // Every effect of the four orb effect pools destroyed (the orbs give theirs back first).
    void DestroyOrbEffects() { ClearOrbPools(); }
};
