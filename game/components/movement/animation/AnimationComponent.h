// CAnimationComponent: the component under "ANIMATION". Owns the entity's
// actions by name, decides which one plays, and turns requests by name into
// action changes under the priority rule and the track locks. Its clock
// advances the current action at 30 frames per second, leads a finished
// action to the next one, and hands the per-frame events its time passes to
// the CALLBACKS sibling. Other components ask it for the current frame's
// tracks ("Anim Control" flags, root control, speeds) and skeleton nodes.
//
// Frames: frame f covers [f / 30, (f + 1) / 30); the last frame is
// floor(duration x 30) - 1; the current frame is int(time x 30), at most the
// last frame - 1. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/RntVectoredHash.h"
#include "base/global/StrId.h"
#include "base/global/WeakPtr.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"
#include "game/core/entity/Component.h"

namespace base::file {
class CRntFile;
}
class CAction;
class CCharClass;
class CCharClassAnim;
class CProps;
class CTrackRange;

class CAnimationComponent : public CComponent {
    DECLARE_TYPE(CAnimationComponent, CComponent)

public:
    using TActionHash = base::global::CRntVectoredHash<CAction*>;

    // The seven siblings, in field order.
    enum ESibling : int32_t {
        E_SIBLING_CALLBACKS,
        E_SIBLING_MOVEMENT,
        E_SIBLING_ATTACK,
        E_SIBLING_LIFE,
        E_SIBLING_SMART_OBJECT_USER,
        E_SIBLING_PUSH,
        E_SIBLING_INPUT,
        E_SIBLING_COUNT
    };

    // Life state of a dead entity.
    static constexpr int32_t kLifeStateDead = 4;
    // A dead entity's finished action holds this long before its end.
    static constexpr float kDeadHoldTime = 1.0f / 60.0f;
    // The group of actions created by script without a group.
    static constexpr const char* kDefaultGroup = "DEFAULT";

    CAnimationComponent();
    // The player attack lets go of the actions first; then every action is deleted.
    ~CAnimationComponent() override;

    // Refills the empty or dead sibling references. Always true.
    bool BindSiblings() override;
    // Forces the initial action, then installs the initial default loop.
    void PreBeginPlay() override;
    // Back to the start state of a pooled entity, then the initial action (or the default loop).
    void Reset() override;
    // The clock: advances the time, ends actions, fires the frames passed.
    void Update(float fElapsed) override;
    // Stores the switch; switching off stops the action sounds.
    void SetEnabled(bool bEnabled) override;
    // The component's own animation events: conditional actions (20, 28, 203-213, 216, 217),
    // prefix (24), turns (30, 44, 48, 51, 66, 147), the player's stored position (50), frame
    // jumps (63, 64) and freezing (164, 183). Other ids do nothing.
    void OnCallback(int32_t iCallbackId, CProps& params) override;
    // "CreateAction", "SetAction", "SetInitialAction", "SetInitialDefaulLoop", "SetCurrentPrefix",
    // "ControlsDisplacement" (set), "SetDefaultLoop"; queries "GetDefaultLoop", "CurrentPrefix",
    // "PreviousActionName", "Anim". Names ignore letter case; other messages go to the base.
    int32_t OnMessage(SComponentMessage& message) override;

    // ---- Own events

    // The event of the game blackboard's once-only action, and of the volatile one's.
    static constexpr int32_t kEventBlackboardOnce = 216;
    static constexpr int32_t kEventVolatileBlackboardOnce = 217;
    // The yaw of a turn toward the player's side.
    static constexpr float kTurnYaw = 1.57f;
    // The block's "Action" when "Probability" draws it and the id's condition holds.
    void RunConditionalSetAction(CProps& block, int32_t iId);
    // Turns now (unless bOnAnimationEnd); with either flag the next action start applies the
    // pending vector: the old direction, or the given one when bOnAnimationEnd.
    void SetPendingDirection(const base::math::CVector3D& vDirection, bool bInAnimation, bool bOnAnimationEnd,
                             bool bRaw);
    // Time := min(last frame, frame) / 30; the walk fires that action's events again.
    void JumpToFrame(int32_t iFrame);

    // ---- Actions and requests

    // The action of the name, or a new one attached to the entity's model (tag E_ALLOC_LOGIC).
    virtual CAction* CreateAction(const base::global::CRntString& sName, const char* pAnimationPath, bool bLoop,
                                  int32_t iPriority);
    // Creates (or updates) the actions of the class's animations whose groups meet the
    // comma-separated pattern.
    void PopulateActions(const char* pPattern);
    // The action of exactly the name (no prefix), or null.
    CAction* GetAction(const base::global::CRntString& sName) const;
    // Whether prefix + name is an action (only the name when the prefix is empty).
    bool HasAction(const base::global::CRntString& sName) const;
    // A request: the action now playing, or null when refused.
    CAction* SetAction(const base::global::CRntString& sName, bool bForce, bool bSkipRest, bool bBlend);
    // Switches to the action at once, without the priority rule.
    void StartAction(CAction* pAction, bool bSkipRest, bool bBlend);
    // Requests the current action's own name, forced (a changed prefix selects its variant).
    void RestartCurrentAction();
    // The current action's name; "" when none plays.
    const base::global::CRntString& GetCurrentActionName() const;
    // The current name equals the text, ignoring letter case (no prefix).
    bool IsCurrentActionName(const char* pText) const;
    // The current name equals prefix + name.
    bool IsCurrentAction(const base::global::CRntString& sName) const;
    // The text occurs in the current name (letter case counts).
    bool CurrentActionNameContains(const char* pText) const;
    // Sets the default loop; a new one clears the default loop time.
    void SetDefaultLoop(const base::global::CRntString& sName);
    // A default loop for some seconds; the saved one returns when they run out.
    void SetDefaultLoopForTime(const base::global::CRntString& sName, float fSeconds);
    // Deletes the actions of the group text (whole text, ignoring letter case).
    void RemoveActionsOfGroup(const char* pGroup);
    // Deletes the actions whose group text is not "DEFAULT".
    void RemoveNonDefaultActions();
    // No current action; every playback item halted.
    void StopAllActions();
    // Every action's always-refresh-pose flag (a cutscene's actors).
    void SetAlwaysRefreshPose(bool bOn);
    // The two pose flags of a level entity waiting to be handed a cutscene's pose: the current
    // action's always-refresh-pose flag and the driven-from-outside flag.
    void SetPoseFlags(bool bOn);
    // A cutscene hands the entity back: the action (forced) at the time, its events from there
    // fired again, both pose flags set, its playback placed at the time. False when it did not start.
    bool StartHandBackAction(const base::global::CRntString& sAction, float fTime);
    // Stops the positional sounds marked to stop on an action change.
    void StopActionSounds();

    // ---- Time and frame events

    // Moves the current action's time, firing the frames passed forwards.
    void SetActionTime(float fTime, bool bFireAll);
    // Puts the current action at the time without firing the frames passed; its events
    // from there on fire again (none fired yet). Without a current action: nothing.
    void JumpToTime(float fTime);
    // Fires every event of the frames after a up to b; the time stays.
    void FireEventsBetween(float fFrom, float fTo);
    // Sends the frame's events that the walk may send (not launch-on-start or -end,
    // index above the last fired one); stops when an event freezes the animation.
    void FireAllFrameEvents(int32_t iFrame);
    // Sends the frame's events whose "Discardable" is present and false.
    void FireFrameEvents(int32_t iFrame);
    // Sends the action's last-frame events marked "Launch On End Animation".
    void FireEndEvents(CAction* pAction);
    // Sends the current action's frame-0 events marked "Launch On Start Animation".
    void FireStartEvents();
    // The walk fires the current action's events again from its first one.
    void ResetFiredEvents() { m_iLastFiredEventIndex = -1; }
    // True while frozen by flag or by freeze time.
    bool IsFrozen() const { return m_fFreezeTime > 0.0f || m_bFrozen; }
    // The frozen switch (a view that holds the pose).
    void SetFrozen(bool bFrozen) { m_bFrozen = bFrozen; }
    // int(time x 30), at most the last frame - 1.
    int32_t GetCurrentFrame() const;

    // ---- Track queries on the current action (false or null without class or action)

    bool HasTrack(const base::global::CRntString& sTrack) const;
    // Some range of the track holds the frame.
    bool HasEventAt(const base::global::CRntString& sTrack, int32_t iFrame) const;
    // The block of the first range holding the frame, or null.
    CProps* GetEventParams(const base::global::CRntString& sTrack, int32_t iFrame) const;
    // A float of that block; false when absent.
    bool GetEventParam(const base::global::CRntString& sTrack, const base::global::CRntString& sName, int32_t iFrame,
                       float& fOut, bool bWarn) const;
    // A bool of that block; false when absent.
    bool GetEventBool(const base::global::CRntString& sTrack, const base::global::CRntString& sName, int32_t iFrame,
                      bool& bOut) const;
    // The first range holding the frame (negative: the current frame), or null.
    CTrackRange* FindEventAt(int32_t iFrame, const base::global::CRntString& sTrack) const;

    // ---- Node queries

    bool QueryActionNode(const base::global::CRntString& sAction, base::global::CStrId idNode, float fTime,
                         base::math::CVector3D& vOut, bool bUseCache, bool bToWorld) const;
    bool QueryCurrentNodeAtTime(base::global::CStrId idNode, float fTime, base::math::CVector3D& vOut) const;
    bool QueryCurrentNode(base::global::CStrId idNode, base::math::CVector3D& vOut) const;
    // The named action's node matrix and position at the time; false without action or node.
    virtual bool GetActionNodeTransform(const base::global::CRntString& sAction, base::global::CStrId idNode,
                                        float fTime, base::math::CMatrix4x4& mOut,
                                        base::math::CVector3D& vPosition) const;
    // What "DC_Root" moves over the coming step dt.
    void GetRootDisplacement(base::math::CVector3D& vOut, float fStep) const;
    // Whether "DC_Root" drives the displacement at the current frame.
    bool IsRootControlled();

    // ---- State

    CAction* GetCurrentAction() const { return m_pCurrentAction; }
    CAction* GetNextAction() const { return m_pNextAction; }
    const TActionHash& GetActions() const { return m_Actions; }
    float GetTime() const { return m_fTime; }
    int32_t GetLastFrame() const { return m_iLastFrame; }
    int32_t GetLastFiredEventIndex() const { return m_iLastFiredEventIndex; }
    const base::global::CRntString& GetDefaultLoop() const { return m_sDefaultLoop; }
    // The live sibling, or null.
    CComponent* GetSibling(ESibling eWhich) const;
    // The entity's animation component, or null.
    static CAnimationComponent* Of(const CEntity* pEntity);

    base::global::CRntString m_sPrefix;
    base::global::CRntString m_sSavedDefaultLoop;
    base::global::CRntString m_sInitialAction;
    base::global::CRntString m_sInitialDefaultLoop;
    base::global::CRntString m_sDefaultSpawnAction;
    float m_fPreviousTime = 0.0f;
    bool m_bControlsDisplacement = false;
    float m_fDefaultLoopTime = 0.0f;
    float m_fSpeed = 1.0f;
    float m_fSpeedFactor = 1.0f;
    bool m_bResetSpeedFactorAtStart = false;
    bool m_bPendingDirection = false;
    bool m_bPendingDirectionThroughEntity = false;
    base::math::CVector3D m_vPendingDirection;
    bool m_bBackwards = false;
    bool m_bDrivenFromOutside = false;
    base::global::CRntString m_sPreviousActionName;
    base::math::CVector3D m_vPlayerPosition;
    base::math::CVector3D m_vPlayerFeetPosition;
    bool m_bFrozen = false;
    float m_fFreezeTime = 0.0f;
    bool m_bActionLocked = false;
    bool m_bChangingAction = false;
    CAction* m_pActionBeingStarted = nullptr;

private:
    // The class of the entity, or null.
    CCharClass* GetCharClass() const;
    // The current action's definition when the entity has a class, or null.
    CCharClassAnim* CurrentDefinition() const;
    // int(t x 30), at most the last frame.
    int32_t FrameOf(float fTime) const;
    // The frame walk of an update or a time move: old + 1 ... new with FireAllFrameEvents or
    // FireFrameEvents, stopping once another action plays.
    void WalkFrames(int32_t iFrom, int32_t iTo, bool bFireAll);
    // The shared body of the two per-frame senders.
    void SendFrameEvents(int32_t iFrame, bool bOnlyKept);
    // Sends the block to the CALLBACKS sibling.
    void SendToCallbacks(CProps& params);
    // Deletes the actions that the test picks; the default loop when the current one went.
    template <class TTest>
    void RemoveActionsIf(TTest test);
    // The speed from "Random Anim Speed" and "Anim Speed" at the frame.
    void UpdateSpeed(CCharClassAnim& definition, int32_t iFrame);
    // Installs the initial default loop when it is set and differs.
    void InstallInitialDefaultLoop();
    // The condition of a conditional action's event id.
    bool TestActionCondition(CProps& block, int32_t iId);
    // Events 30, 44, 51: toward the player, or the position stored by event 50.
    void TurnTowardPlayer(CProps& block, bool bStoredPosition);
    // Through CEntity::SetDirection (its components follow), else the angles only.
    void ApplyDirection(const base::math::CVector3D& vDirection, bool bThroughEntity);
    // "CreateAction" ("ssssibbbfbb").
    int32_t HandleCreateActionMessage(base::file::CRntFile& params);

    TActionHash m_Actions;
    CAction* m_pCurrentAction = nullptr;
    CAction* m_pNextAction = nullptr;
    base::global::CRntString m_sDefaultLoop;
    CTrackRange* m_pRandomSpeedRange = nullptr;
    float m_fTime = 0.0f;
    int32_t m_iLastFrame = 0;
    base::global::CWeakPtr<CTypedObject> m_Siblings[E_SIBLING_COUNT];
    int32_t m_iRootControlFrame = -1;
    CTrackRange* m_pRootControlRange = nullptr;
    bool m_bRootControlAnswer = false;
    int32_t m_iConditionalFrame = -1;
    CTrackRange* m_pConditionalRange = nullptr;
    bool m_bConditionalAnswer = false;
    int32_t m_iLastFiredEventIndex = -1;
};
