// CCutsceneDirector: plays a long cinematic cut into stages. Each stage is one
// cutscene file played in a level scene of its own, with the packs that hold
// them. The director mounts stage 0's packs ahead of play (optionally under the
// loading screen), switches to the "CUTSCENE" mode, loads each stage's scene
// and hands its cutscene to the cutscene player; while a stage plays, the pack
// loader mounts the next stage's packs in the background. After the last
// stage it unloads everything and calls the on-end callback.
//
// The pack loader's locks are each taken for one short step (queueing, the
// wake call, the busy query), never two at once.
#pragma once

#include <cstdint>

#include "base/global/ISingleton.h"
#include "base/global/RntString.h"
#include "base/global/RntVector.h"

namespace engine::items {
class IItem;
}

class CCutsceneDirector : public base::global::ISingleton<CCutsceneDirector> {
public:
    // One stage: its packs, cutscene file, level scene and preloads.
    struct TStageCfg {
        base::global::CRntString m_sCutscenePack;  // empty: none
        base::global::CRntString m_sCutsceneFile;
        base::global::CRntString m_sScenePack;  // empty: the stage has no scene of its own
        base::global::CRntString m_sLevelName;
        base::global::CRntString m_sSceneName;
        base::global::CRntVector<base::global::CRntString> m_Preloads{12, 12};
    };
    // A model file whose item is created before play.
    struct SPreInitModel {
        base::global::CRntString m_sPath;
        engine::items::IItem* m_pModelItem = nullptr;
    };

    enum EState : int32_t { E_STATE_IDLE = 0, E_STATE_LOADING = 1, E_STATE_READY = 2, E_STATE_PLAYING = 3 };
    enum ERequest : int32_t { E_REQUEST_LOAD_AND_PLAY = 1, E_REQUEST_PLAY_NOW = 3, E_REQUEST_NONE = 4 };

    // The mode the director plays in.
    static constexpr const char* kCutsceneMode = "CUTSCENE";
    // Value of the director's mount requests (the pack loader's own meaning).
    static constexpr int32_t kMountValue = 10;

    virtual ~CCutsceneDirector();
    CCutsceneDirector(const CCutsceneDirector&) = delete;
    CCutsceneDirector& operator=(const CCutsceneDirector&) = delete;

    // --- Configuration ---

    // Destroys the pre-init models' items and empties their list (the pre-created
    // mark stays); the stage count becomes the count, growing the stages as needed.
    // A negative count is refused (false, nothing changes).
    bool SetNumStages(int32_t iCount);
    // Replaces the texts of the stage and empties its preloads; ignored for an index
    // not below the stage count.
    void SetStageCfg(int32_t iIndex, const base::global::CRntString& sCutscenePack,
                     const base::global::CRntString& sCutsceneFile, const base::global::CRntString& sScenePack,
                     const base::global::CRntString& sLevelName, const base::global::CRntString& sSceneName);
    // Appends a cutscene file to the stage's preloads (again when listed); ignored
    // for an index not below the stage count.
    void AddStagePreload(int32_t iIndex, const base::global::CRntString& sCutsceneFile);
    // Appends a model to create before play unless its path is listed.
    void AddPreInitFile(const base::global::CRntString& sPath);
    // The listed model of that path (equal length, hash, then letter case ignored), or null.
    SPreInitModel* FindPreInitModel(const base::global::CRntString& sPath);
    void SetClearScenarioOnPlay(bool bClear) { m_bClearScenarioOnPlay = bClear; }
    void SetLoadingScreen(bool bOn) { m_bLoadingScreen = bOn; }
    void SetOnEndCallback(const base::global::CRntString& sCallback) { m_sOnEndCallback = sCallback; }

    // --- Control ---

    // With stages and idle: starts loading stage 0's packs.
    void Prepare();
    // With stages: idle asks to load and then play, ready asks to play now; nothing otherwise.
    void Play();
    // Once a frame from the game manager's update, after its mode switch.
    void Update();

    // --- Queries ---

    int32_t GetState() const { return m_iState; }
    int32_t GetRequest() const { return m_iRequest; }
    bool IsIdle() const { return m_iState == E_STATE_IDLE; }
    bool IsReadyToPlay() const { return m_iState == E_STATE_READY; }
    bool IsPlaying() const { return m_iState == E_STATE_PLAYING; }
    // The director loads in the foreground: the game manager runs only the director.
    bool IsLoading() const { return m_bLoading; }
    uint32_t GetNumStages() const { return m_uNumStages; }
    uint32_t GetCurrentStage() const { return m_uCurrentStage; }
    bool IsStageStarted() const { return m_bStageStarted; }
    bool IsPlayRequested() const { return m_bPlayRequested; }
    bool AreModelsPreCreated() const { return m_bModelsPreCreated; }
    bool IsClearScenarioOnPlay() const { return m_bClearScenarioOnPlay; }
    bool IsLoadingScreen() const { return m_bLoadingScreen; }
    const base::global::CRntString& GetOnEndCallback() const { return m_sOnEndCallback; }
    const base::global::CRntVector<TStageCfg>& GetStages() const { return m_Stages; }
    const base::global::CRntVector<SPreInitModel>& GetPreInitModels() const { return m_PreInitModels; }

private:
    friend class base::global::ISingleton<CCutsceneDirector>;
    CCutsceneDirector();

    // Queues stage 0's mounts; under the loading screen creates the models and
    // mounts at once, else wakes the loader's thread (or mounts at once without one).
    void StartLoading();
    // Queues the stage's scene pack and then its cutscene pack, each when named.
    void QueueStageMounts(uint32_t uStage) const;
    // Wakes the loader's thread under its run lock, or drains the queue here without one.
    static void KickLoader();
    void PreInitModels();
    void ReleasePreInitModels();
    void RequestCutsceneMode() const;
    // The "CUTSCENE" mode's director-driven flag.
    static void SetDirectorDriven(bool bDriven);
    // Preloads, entities, scene slot 0, items (the level) and sound banks go.
    static void CleanupStage(int32_t iClearLevel);
    void PlayStage();
    void UpdatePlaying();
    // "loadingscreen.OnCutsceneLoadingStarts" with the text; loading = true.
    void StartLoadingScreen(const char* szText);
    static bool IsCutsceneModeCurrent();
    // Switches the game into the "CUTSCENE" mode at once.
    static void SwitchToCutsceneMode();

    base::global::CRntVector<TStageCfg> m_Stages{5, 5};
    base::global::CRntVector<SPreInitModel> m_PreInitModels{5, 5};
    uint32_t m_uNumStages = 0;
    bool m_bModelsPreCreated = false;
    int32_t m_iState = E_STATE_IDLE;
    int32_t m_iRequest = E_REQUEST_NONE;
    uint32_t m_uCurrentStage = 0;
    bool m_bPlayRequested = false;
    bool m_bClearScenarioOnPlay = true;
    bool m_bLoadingScreen = false;
    bool m_bStageStarted = false;
    bool m_bLoading = false;
    base::global::CRntString m_sOnEndCallback = "";
};
