// CCutscene: one take of an animated scene: actors built from character
// classes that play one action in step with a main actor, an animated camera,
// a set of lights and the packs that hold their data. Constructing it with a
// path loads the ".bqvcu" file (Load); the cutscene player starts it, advances
// it every frame and ends it. Time runs on the main actor's current action at
// 30 frames a second; the other actors, the camera and the lights follow it.
//
// Owns its actors (and their entities), the camera animation and the lights;
// the classes stay the character-class manager's. Level entities an actor
// stands in for are held weakly. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/RntVector.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"

namespace base::file {
class CRntFile;
}
class CCharClass;
class CEntity;
class ICutscenePlayerLink;

namespace engine::items::animation {
class CCameraAnimation;
}
namespace engine::items::light {
class CDirectionalLight;
class CLightSet;
}  // namespace engine::items::light
namespace engine::scene {
class CItemRegistry;
}

// Whether the path names a story cutscene (holds "cutscenes/cs", letter case ignored).
bool IsStoryCutscenePath(const base::global::CRntString& sPath);

// Engine item factories of the loader: the registry's next id, the item (tag 9),
// Init, the resource of the path when one is given, registration under the id
// written as "%u". The item, or null, goes to the out argument.
void CreateCameraAnimationItem(engine::items::animation::CCameraAnimation*& pOut, const char* pPath,
                               engine::scene::CItemRegistry* pRegistry);
void CreateLightSetItem(engine::items::light::CLightSet*& pOut, const char* pPath,
                        engine::scene::CItemRegistry* pRegistry);
void CreateDirectionalLightItem(engine::items::light::CDirectionalLight*& pOut, const char* pPath,
                                engine::scene::CItemRegistry* pRegistry);

class CCutscene {
public:
    // One actor: the cutscene's own entity and the level entity it stands in for.
    struct SActor {
        SActor() = default;
        SActor(const SActor&) = delete;
        SActor& operator=(const SActor&) = delete;
        // Releases the entity.
        ~SActor();

        CEntity* m_pEntity = nullptr;  // owned
        base::global::CWeakPtr<CEntity> m_wpIngameEntity;
        base::global::CRntString m_sIngameEntityName;
        base::global::CRntString m_sHandBackNode;
        base::global::CRntString m_sHandBackAction;
        int32_t m_iHandBackFrame = -1;
        int32_t m_iRangeStart = -1;
        int32_t m_iRangeEnd = -1;
        bool m_bIngameEntityVisibleOnEnd = true;
        bool m_bHandedBack = false;
        // Set once an in-game entity was found (the weak pointer may read null later).
        bool m_bIngameEntityFound = false;
        // Set once the hand-back was prepared at the range start (cleared at the end).
        bool m_bHandBackPrepared = false;
    };

    // One light record of the file.
    struct SCutsceneLightInfo {
        base::global::CRntString m_sName;
        bool m_bCastsShadows = false;
        int32_t m_iLightGroupMask = 0;
    };

    // Frames per second of the cutscene time.
    static constexpr float kFramesPerSecond = 30.0f;
    // The hold event's "ID".
    static constexpr int32_t kHoldEventId = 166;
    // The time JumpToSkipPoint moves to (frame 280).
    static constexpr float kSkipPointTime = 9.333333f;
    // Longest text of the file, the terminator included.
    static constexpr uint32_t kMaxText = 128;

    // The empty cutscene.
    CCutscene();
    // Constructs and loads the file of the path.
    explicit CCutscene(const base::global::CRntString& sPath);
    CCutscene(const CCutscene&) = delete;
    CCutscene& operator=(const CCutscene&) = delete;
    // Stops the actors' actions, releases actors, lights and camera animation, then the pack.
    ~CCutscene();

    // ---- Loading
    // Reads the cutscene file; false when it cannot be opened (nothing else is created).
    bool Load(const base::global::CRntString& sPath);
    // The reading part of Load on an opened file: the fields, the actors, lights and camera,
    // the game mode's and boss rush's camera values, the main actor. The path must be set.
    void ReadFile(base::file::CRntFile& file);
    // Finds the pack of the path, mounts it or adds a reference, and lists the
    // discardable package with the file cacher (group 1).
    void LoadPack(const base::global::CRntString& sPath);
    // The pack's releasable mark on the pack loader (not while the director plays).
    void SetPackReleasable(bool bReleasable);
    // Drops the cutscene's reference of its pack (not while the director plays).
    void ReleasePack();

    // ---- Playback
    // Begins playback (the frame clock restarts even when already playing).
    void Start();
    // One playback step of dt seconds.
    void Advance(float fDt);
    // Stops playback, also when interrupted; hands actors back only after the last frame.
    void End();
    // Runs a skippable cutscene to its end at once; false when not skippable or no main action.
    bool SkipToEnd();
    // Moves the main action to a frame.
    void JumpToFrame(int32_t iFrame);
    // Moves playback to the skip point (frame 280).
    void JumpToSkipPoint();
    // The main action's time while playing, else 0.
    float GetTime() const;
    // The main action's duration; 0 without a main action.
    float GetDuration() const;
    // The actor entity of that name (letter case ignored), the list first, then the main actor.
    CEntity* FindActorEntity(const base::global::CRntString& sName) const;
    // The first actor entity whose name contains the text.
    CEntity* FindActorEntityLike(const base::global::CRntString& sText) const;
    // Shows or hides the model, effects and chain of the actor found by FindActorEntityLike.
    void SetActorVisible(const base::global::CRntString& sText, bool bVisible);
    // Hides every actor before the cutscene starts.
    void HideActors();
    // The time playback shows for t: a hold frame's start, t, or the end.
    float SnapTime(float fTime, int32_t iFrames) const;

    // ---- The cutscene player's link (viewer mode, next cutscene, camera copy)
    // Sets the player's link (not owned; null: none).
    static void SetPlayerLink(ICutscenePlayerLink* pLink) { s_pPlayerLink = pLink; }
    static ICutscenePlayerLink* GetPlayerLink() { return s_pPlayerLink; }

    // ---- Queries
    const base::global::CRntList<SActor*>& GetActors() const { return m_Actors; }
    const base::global::CRntList<CCharClass*>& GetCharClasses() const { return m_CharClasses; }
    const base::global::CRntString& GetActionName() const { return m_sActionName; }
    engine::items::animation::CCameraAnimation* GetCameraAnimation() const { return m_pCameraAnimation; }
    const base::global::CRntString& GetLightFilePath() const { return m_sLightFilePath; }
    const base::global::CRntVector<SCutsceneLightInfo>& GetLightInfos() const { return m_LightInfos; }
    const base::global::CRntString& GetNextCutscene() const { return m_sNextCutscene; }
    const base::global::CRntString& GetStartCallback() const { return m_sStartCallback; }
    const base::global::CRntString& GetEndCallback() const { return m_sEndCallback; }
    bool IsPlaying() const { return m_bPlaying; }
    // The game camera's planes as the cutscene found them (given back at its end).
    float GetSavedNear() const { return m_fSavedNear; }
    float GetSavedFar() const { return m_fSavedFar; }
    bool IsEnded() const { return m_bEnded; }
    bool HasReachedEnd() const { return m_bReachedEnd; }
    float GetCutsceneTime() const { return m_fTime; }
    // Moves the take's clock (an actor's animation event jumped to a frame).
    void SetCutsceneTime(float fTime) { m_fTime = fTime; }
    SActor* GetMainActor() const { return m_pMainActor; }
    engine::items::light::CDirectionalLight* GetDirectionalLight() const { return m_pDirectionalLight; }
    engine::items::light::CLightSet* GetLightSet() const { return m_pLightSet; }
    bool GetKeepScenario() const { return m_bKeepScenario; }
    bool IsSkippable() const { return m_bSkippable; }
    const base::math::CVector3D& GetOrigin() const { return m_vOrigin; }
    bool GetDefaultLight() const { return m_bDefaultLight; }
    float GetExitInterpTime() const { return m_fExitInterpTime; }
    float GetInitInterpTime() const { return m_fInitInterpTime; }
    float GetInitInterpFactor() const { return m_fInitInterpFactor; }
    const base::global::CRntString& GetPackName() const { return m_sPackName; }
    const base::global::CRntString& GetPath() const { return m_sPath; }
    bool GetMusicStop() const { return m_bMusicStop; }
    bool GetSkipSoundFade() const { return m_bSkipSoundFade; }
    bool GetSkipSoundStop() const { return m_bSkipSoundStop; }
    bool GetChainSkip() const { return m_bChainSkip; }
    bool IsStoryCutscene() const { return m_bStoryCutscene; }
    const base::global::CRntVector<int32_t>& GetHoldFrames() const { return m_HoldFrames; }

private:
    // The main action's frame count: trunc(duration * 30).
    int32_t GetMainFrames() const;
    // Whether the main actor has an animation component.
    bool HasMainAction() const;
    // Reads fields 2 to 25; false when the file ends early or a count is damaged.
    bool ReadBody(base::file::CRntFile& file);
    // Creates the light set (with light records) or the directional light of the light file.
    void CreateLights();
    // Reads one actor record and builds its actor; false when the record is cut short.
    bool ReadActor(base::file::CRntFile& file);
    // Creates the actor of a class; null when the class or entity cannot be made.
    SActor* CreateActor(CCharClass* pClass, const base::global::CRntString& sIngameName);
    // Makes the actor the main actor (the one it replaces is destroyed) and collects the hold frames.
    void SetMainActor(SActor* pActor);
    // The hand-over check of one actor between two frames.
    void CheckHandOver(SActor& actor, int32_t iPreviousFrame, int32_t iNewFrame);
    // The in-game entity's update within Advance, for the main actor and the others.
    void UpdateIngameEntity(SActor& actor, float fDt);
    // Places the in-game entity on the actor's node at the range start.
    void PrepareHandBack(SActor& actor);
    // Gives the in-game entity back at the range end.
    void DoHandBack(SActor& actor);
    // Shows or hides the cutscene's lights.
    void SetLightsVisible(bool bVisible, bool bFreeze);
    // Deletes an actor after stopping its actions.
    static void DeleteActor(SActor* pActor);

    base::global::CRntList<SActor*> m_Actors;
    base::global::CRntList<CCharClass*> m_CharClasses;
    base::global::CRntString m_sActionName;
    engine::items::animation::CCameraAnimation* m_pCameraAnimation = nullptr;
    base::global::CRntString m_sLightFilePath;
    base::global::CRntVector<SCutsceneLightInfo> m_LightInfos;
    base::global::CRntString m_sNextCutscene;
    base::global::CRntString m_sStartCallback;
    base::global::CRntString m_sEndCallback;
    bool m_bPlaying = false;
    bool m_bEnded = false;
    float m_fTime = 0.0f;
    bool m_bReachedEnd = false;
    SActor* m_pMainActor = nullptr;
    engine::items::light::CDirectionalLight* m_pDirectionalLight = nullptr;
    engine::items::light::CLightSet* m_pLightSet = nullptr;
    bool m_bKeepScenario = false;
    bool m_bSkippable = false;
    base::math::CVector3D m_vOrigin;
    bool m_bDefaultLight = false;
    bool m_bSavedDefaultLight = false;
    float m_fExitInterpTime = -1.0f;
    float m_fInitInterpTime = -1.0f;
    float m_fInitInterpFactor = -1.0f;
    float m_fSavedNear = 0.0f;
    float m_fSavedFar = 0.0f;
    // The game camera entity whose camera component and "ANIMATED" controller the cutscene drives.
    base::global::CWeakPtr<CEntity> m_wpCamera;
    bool m_bAnimatedCtrl = false;
    base::global::CRntString m_sPackName;
    base::global::CRntString m_sPath;
    bool m_bMusicStop = true;
    bool m_bSkipSoundFade = false;
    bool m_bSkipSoundStop = true;
    bool m_bChainSkip = true;
    bool m_bStoryCutscene = false;
    base::global::CRntVector<int32_t> m_HoldFrames;

    static ICutscenePlayerLink* s_pPlayerLink;
};
