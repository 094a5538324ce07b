// CCutscenePlayer: plays one cutscene at a time during play. It makes a named
// cutscene current (a preloaded one, or a new one made by name), has the file
// cacher load its packs, takes control from the player, advances the cutscene
// each frame with the entities that keep updating during it, chains the queued
// cutscene when a take ends, lets the player skip with the start button and
// gives control back when the chain is over. Created on first use; destroyed
// by the game's shut-down. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/ISingleton.h"
#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/math/Vector3D.h"
#include "game/flow/cutscene/ICutscenePlayerLink.h"

class CCutscene;
class CEntity;

class CCutscenePlayer : public base::global::ISingleton<CCutscenePlayer>, public ICutscenePlayerLink {
public:
    // Seconds the skip prompt shows after the first start press.
    static constexpr float kSkipPromptTime = 1.5f;
    // The skip's fade-out: the time before the skip runs, and the fade itself.
    static constexpr float kSkipFadeTime = 0.6f;
    static constexpr float kSkipFadeDuration = 0.5f;
    // The skip's fade-in and the fade of the sound streams.
    static constexpr float kSkipFadeInDuration = 0.5f;
    static constexpr float kStreamFadeTime = 0.5f;
    // The music fade when a chain that stops music begins.
    static constexpr float kMusicFadeTime = 0.8f;
    // The file cacher's synchronous mode.
    static constexpr int32_t kCacherSync = 0;
    // The mode of the script launches and of the queued cutscenes.
    static constexpr int32_t kCacherAsync = 2;

    CCutscenePlayer(const CCutscenePlayer&) = delete;
    CCutscenePlayer& operator=(const CCutscenePlayer&) = delete;

    // Makes the named cutscene current and loads its packs; with no cutscene
    // current the given cacher mode is used, else it loads synchronously, and a
    // synchronous load starts it at once. True.
    bool Play(const base::global::CRntString& sName, int32_t iStartFrame, bool bFlag, int32_t iCacherMode);
    // Starts the current cutscene (taking control when needed); false without one.
    bool Start();
    // The frame's step: a pending start, the skip or the playing cutscene.
    void Update(float fStep);
    // Ends a cutscene that plays or has a queued follower and finishes the chain.
    void Stop();
    // The start button; true when the press was used.
    bool OnStartPressed();
    // Skips the current cutscene from its next update, as a confirmed start press
    // does; nothing without one.
    void ForceSkip() {
        if (m_pCurrent != nullptr) m_bSkipping = true;
    }
    // Chains the cutscene: with one current it ends the take now and plays the
    // name next; without one it plays it at once.
    void QueueCutscene(const base::global::CRntString& sName);
    // Updates the entity with the cutscenes (from the next cutscene update when
    // one runs); listed once.
    void AddEntityToUpdate(CEntity* pEntity);
    // Takes the entity out of both entity lists (it is being destroyed).
    void RemoveEntity(CEntity* pEntity);
    // Empties both entity lists (the game is unloaded).
    void ClearEntities();
    // Queues the name and has the file cacher load its packs now.
    void PreparePacks(const base::global::CRntString& sName);
    // Animation-event callback: hides the model of the current cutscene's actor
    // whose name contains the text.
    void SwitchOffActorModel(const base::global::CRntString& sText);
    // Destroys the game's short-lived projectile and pick-up entities.
    static void DeleteUndesiredEntities();
    // Stops and releases the current cutscene (the game manager's destruction).
    void StopCurrent();
    // Deletes the finished cutscenes.
    void DeleteFinishedCutscenes();

    // A cutscene is current and playing, or a name is queued.
    bool IsPlaying() const;
    // The current cutscene, or null.
    CCutscene* GetCurrent() const { return m_pCurrent; }
    // Whether the cutscene is one of the character-class manager's preloaded ones.
    static bool IsPreloaded(const CCutscene* pCutscene);
    const base::global::CRntString& GetQueuedName() const { return m_sQueuedName; }
    const base::global::CRntString& GetPreviousName() const { return m_sPreviousName; }
    const base::global::CRntString& GetName() const { return m_sName; }
    const base::global::CRntList<CEntity*>& GetUpdateList() const { return m_UpdateList; }
    const base::global::CRntList<CEntity*>& GetPendingList() const { return m_PendingList; }
    const base::global::CRntList<CCutscene*>& GetFinishedList() const { return m_FinishedList; }
    bool IsControlTaken() const { return m_bControlTaken; }
    bool GetChainFlag() const { return m_bChainFlag; }
    bool IsSkipping() const { return m_bSkipping; }
    // True for the length of a skip step: fades asked for meanwhile are dropped.
    bool IsSkipFadeRunning() const { return m_bSkipFadeRunning; }
    float GetSkipFadeTimer() const { return m_fSkipFadeTimer; }
    float GetSkipPromptTimer() const { return m_fSkipPromptTimer; }
    int32_t GetStartFrame() const { return m_iStartFrame; }
    bool GetStartFlag() const { return m_bStartFlag; }
    bool IsStartPending() const { return m_bPendingStart; }
    // Viewer mode (set and cleared by the cutscene mode): a take's start and end
    // callbacks are not called.
    bool IsViewerMode() const override { return m_bViewerMode; }
    void SetViewerMode(bool bViewer) { m_bViewerMode = bViewer; }

    // --- What a playing cutscene tells the player ---
    // The take reached its end: a named next cutscene is queued and its packs prepared.
    void OnNextCutscene(const base::global::CRntString& sNext) override;
    // The game camera's view during the last step ("GetLastCutsceneCamera*").
    void StoreCameraView(const base::math::CVector3D& vPosition, const base::math::CVector3D& vDirection,
                         float fFov) override;
    // The start of a cutscene removes the short-lived projectiles.
    void RemoveProjectiles() override { DeleteUndesiredEntities(); }
    const base::math::CVector3D& GetLastCameraPosition() const { return m_vLastCameraPosition; }
    const base::math::CVector3D& GetLastCameraDirection() const { return m_vLastCameraDirection; }
    float GetLastCameraFov() const { return m_fLastCameraFov; }

private:
    friend class base::global::ISingleton<CCutscenePlayer>;
    // Installs itself as the cutscenes' link to their player.
    CCutscenePlayer();
    // Stops and releases the current cutscene, deletes the finished and the preloaded ones.
    ~CCutscenePlayer() override;

    // A preloaded current cutscene stops being current (it stays loaded); any
    // other is unloaded into the finished list.
    void ReleaseCurrent();
    void UpdatePlaying(float fStep);
    void UpdateSkip(float fStep);
    void Finish();
    void TakeControl();
    void ReturnControl();
    // The pending list joins the update list.
    void MergePendingEntities();
    // "start_to_skip_message.Hide", with ("f", 0) when bWithTime.
    static void HideSkipMessage(bool bWithTime);
    bool CurrentIsPlaying() const;
    bool CurrentIsSkippable() const;
    // The current take ended, by itself or by QueueCutscene.
    bool CurrentTakeEnded() const;

    CCutscene* m_pCurrent = nullptr;
    base::global::CRntString m_sQueuedName = "";
    base::global::CRntString m_sPreviousName = "";
    base::global::CRntList<CEntity*> m_UpdateList;
    base::global::CRntList<CEntity*> m_PendingList;
    bool m_bControlTaken = false;
    bool m_bChainFlag = false;
    base::global::CRntList<CCutscene*> m_FinishedList;
    bool m_bSkipping = false;
    bool m_bSkipFadeRunning = false;
    float m_fSkipFadeTimer = 0.0f;
    float m_fSkipPromptTimer = 0.0f;
    base::global::CRntString m_sName = "";
    int32_t m_iStartFrame = 0;
    bool m_bStartFlag = false;
    bool m_bPendingStart = false;
    bool m_bViewerMode = false;
    // QueueCutscene ended the current take (it plays no more).
    bool m_bTakeEndRequested = false;
    base::math::CVector3D m_vLastCameraPosition;
    base::math::CVector3D m_vLastCameraDirection;
    float m_fLastCameraFov = 0.0f;
};
