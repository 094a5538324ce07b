// CSmartObjectUserComponent: under "SMARTOBJECTUSER", the using side of the
// smart objects. Four times a second it holds the best object of the scenario
// around its entity and lights that object's selection effects and the
// "#HELP_USABLE" hint; on the use input it checks the object's requirements
// (showing why it cannot be used) and then drives the object's stages, applying
// each stage's magic, life, script event and action to its own entity.
//
// The held object and its component are weak references; the siblings are
// read through the entity's weak references. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "game/components/objects/smartobjects/SSmartObjectStage.h"
#include "game/core/entity/Component.h"

class CSmartObjectComponent;

class CSmartObjectUserComponent : public CComponent {
    DECLARE_TYPE(CSmartObjectUserComponent, CComponent)

public:
    // The animation events the callbacks component forwards here.
    static constexpr int32_t kEventUse = 37;
    static constexpr int32_t kEventProgress = 138;
    static constexpr int32_t kEventFinish = 140;
    // Seconds between detections.
    static constexpr float kDetectionPeriod = 0.25f;
    // Seconds a help message about a failed requirement stays.
    static constexpr float kHelpMessageTime = 3.0f;
    // The GUI message style and priority of the help messages.
    static constexpr const char* kMessageStyle = "Ingame";
    static constexpr int32_t kMessagePriority = 1;
    static constexpr const char* kUsableMessage = "#HELP_USABLE";
    static constexpr const char* kLightRechargeEffect = "actors/props/light_magic_source/fx/recharge_ragdoll.bcptl";
    static constexpr const char* kLifeRechargeEffect = "actors/props/life_source/fx/recharge_ragdoll.bcptl";

    CSmartObjectUserComponent();
    ~CSmartObjectUserComponent() override;
    // The component as a smart-object user, or null (null included).
    static CSmartObjectUserComponent* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CSmartObjectUserComponent*>(pComponent)
                                                              : nullptr;
    }
    // The entity's "SMARTOBJECTUSER" component, or null (null included).
    static CSmartObjectUserComponent* Of(const CEntity* pEntity);

    // True when the entity has an ANIMATION component.
    bool BindSiblings() override;
    // The stages of the object in use, else detection; then the message timer.
    void Update(float fElapsed) override;
    // The query "UseProgress" ("f"); the rest to the base.
    int32_t OnMessage(SComponentMessage& message) override;
    // Disabling ends a use and drops the held object.
    void SetEnabled(bool bEnabled) override;
    // Events 37 (use), 138 (progress) and 140 (finish).
    void OnCallback(int32_t iCallbackId, CProps& params) override;

    // Starts using the held object; false when none is held or (unless forced) it may not be used.
    bool UseSmartObject(bool bForce, bool bSkipStart);
    // A live object is held and its stage is not idle.
    bool IsUsingSmartObject() const;
    // The held object's stage; kNoUseStage when none is held.
    int32_t GetUseStage() const;
    // Sets the stage on the object and runs both sides of entering it.
    void SetUseStage(int32_t iStage);
    // Success (stage 3) or idle; unless forced only once the stage's action is over.
    bool CompleteUse(bool bSuccess, bool bForce);
    // The use input: completes the use when the stage allows it; true when it did.
    bool CompleteOnInput();
    // While an elevator object is in use, the move stick goes to its mover.
    void ForwardElevatorInput(float fX, float fY, float fElapsed);
    // Holds the entity (null: none) and its smart object; the old dummy effect off.
    void Hold(CEntity* pEntity);
    // The stage's effects on the user; true when no stage action is playing.
    bool StageEffects(int32_t iStage);
    // Plays the action (its "right" or "left" form first); the use action becomes it or empty.
    void PlayUserAction(const base::global::CRntString& sName);
    // Whether the user may use the object now (showing the help message of a failure).
    bool CheckRequirements(CSmartObjectComponent& object);
    // Shows the message (hiding the shown one); a time of 0 or less never hides it.
    void ShowHelpMessage(const base::global::CRntString& sText, float fTime);
    // Hides the shown message.
    void HideHelpMessage();

    // The held entity and its smart object, or null.
    CEntity* GetHeldObject() const;
    CSmartObjectComponent* GetSmartObject() const;
    // The held entity while it is in use, or null.
    CEntity* GetUsedObject() const;
    // The used object draws a procedural chain and its stage is 1, 2 or 3.
    bool IsDrawingProceduralChain() const;
    // The used object forbids the user's camera tracks (it does not want the camera).
    bool ForbidsCameraTracks() const;

    void SetDetectionOff(bool bOff) { m_bDetectionOff = bOff; }
    bool IsDetectionOff() const { return m_bDetectionOff; }
    const base::global::CRntString& GetUseAction() const { return m_sUseAction; }
    const base::global::CRntString& GetDummyName() const { return m_sDummyName; }
    const base::global::CRntString& GetMessageText() const { return m_sMessageText; }
    int32_t GetMessageId() const { return m_iMessageId; }
    float GetMessageTime() const { return m_fMessageTime; }
    float GetDetectionTimer() const { return m_fDetectionTimer; }
    bool IsMagicSuspended() const { return m_bMagicSuspended; }

private:
    // Using, and the user's action is no longer the use action.
    bool IsWaitOver() const;
    // The stage waits while its flag is set and the use action still plays.
    bool IsStageWaiting(int32_t iStage) const;
    // A change of stage made from the outside: the current QTE marked first.
    void ChangeStage(int32_t iStage);
    // The held object chosen again, the nearest dummy refreshed, the feedback.
    void Detect();
    // The selection effects and the usable hint of the held object.
    void UpdateFeedback();
    // The selected-entity and dummy effects off.
    void ClearFeedback();
    // The dummy's effect off and its name emptied.
    void ReleaseDummy();
    // The held references released.
    void Release();
    // Places and turns the user for the start stage.
    void PlaceAtObject();
    // A recharge effect on the user.
    void PlayRechargeEffect(const char* szPath);
    // "OnSmartObjectBeforeUse": true when the script took the use over.
    bool RunBeforeUse(CEntity& object);

    base::global::CRntString m_sUseAction = "";
    base::global::CWeakPtr<CEntity> m_wpObject;
    base::global::CWeakPtr<CTypedObject> m_wpSmartObject;
    base::global::CRntString m_sDummyName = "";
    base::global::CRntString m_sMessageText = "";
    int32_t m_iMessageId = -1;
    float m_fMessageTime = -1.0f;
    bool m_bDetectionOff = false;
    float m_fDetectionTimer = 0.0f;
    float m_fDetectionPeriod = kDetectionPeriod;
    bool m_bMagicSuspended = false;
    int32_t m_iKeptPower = 0;
};
