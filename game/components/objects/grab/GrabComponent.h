// CGrabComponent: the component under "GRAB" that lets one entity seize
// another and play a two-party action with it. Both parties carry one; while a
// grab runs both are enabled and are their owners' movers (the MOVEMENT
// components are off), the grabbed party's action time follows the
// grabber's, and the tracks "Grabber Track" and "Grabbed Track" of each
// party's class decide frame by frame who moves and where the other is pinned
// (a node of one model put onto a node of the other). Off (Enabled false,
// switched by hand) while no grab runs.
//
// The partners are held by name and looked up through the game manager each
// time, so a party that dies simply drops out. Allocates only the condition
// list and the names. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/objects/grab/GrabCandidate.h"
#include "game/components/objects/grab/GrabCondition.h"

class CProps;

class CGrabComponent : public CMovementComponent {
    DECLARE_TYPE(CGrabComponent, CMovementComponent)

public:
    // Animation events handled here.
    static constexpr int32_t kEventCancelGrab = 27;
    static constexpr int32_t kEventGrabAttempt = 42;
    static constexpr int32_t kEventStartReposition = 179;
    // Seconds during which an evaluated grab action is answered from the cache.
    static constexpr float kActionCacheTime = 0.1f;
    // Vertical reach of a grabber of the two small classes, and the step of the immediate updates.
    static constexpr float kSmallClassGrabDistance = 80.0f;
    static constexpr float kImmediateStep = 1.0f / 30.0f;
    // Normal threshold of the wall tests.
    static constexpr float kWallThreshold = 0.4f;
    // Push-out speeds of PushOthersOut.
    static constexpr float kPlayerPushSpeed = 800.0f;
    static constexpr float kOtherPushSpeed = 200.0f;
    // The chain reaches its target when the tip is this close (squared).
    static constexpr float kChainReachedSquared = 400.0f;

    // The component as a grab component, or null (null included).
    static CGrabComponent* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CGrabComponent*>(pComponent) : nullptr;
    }
    // The entity's grab component (its cached GRAB), or null (null entity included).
    static CGrabComponent* Of(const CEntity* pEntity);

    // Switched by hand (entity-wide enabling leaves it alone).
    CGrabComponent();
    ~CGrabComponent() override;

    // ---- Component operations

    // The base's, then off.
    bool Initialize() override;
    // The base's references, then the inventory.
    bool BindSiblings() override;
    // Names, cache, chain and reposition cleared; switched by hand again. The conditions stay.
    void Reset() override;
    // Places the owner for the frame (grabber, grabbed party or both) and draws the chain.
    void Update(float fStep) override;
    // "AddGrabCondition" and "GrabbedCharClass"; others go to the base mover.
    int32_t OnMessage(SComponentMessage& message) override;
    // Events 27 (cancel), 42 (grab attempt) and 179 (start a reposition); others do nothing.
    void OnCallback(int32_t iCallbackId, CProps& params) override;
    // A running reposition, else the base's; the grab collision may keep the start.
    void ComputeDisplacement(base::math::CVector3D& vOut, const base::math::CVector3D& vFrom, float fStep) override;

    // ---- Grabbing

    // Starts a grab of the target with the action (this component is the grabber's).
    void Grab(CEntity* pTarget, const base::global::CRntString& sAction);
    // Ends the running grab on both sides; nothing while off.
    void CancelGrab();
    // What the player can grab now (this component is the player's).
    SGrabCandidate SelectGrabCandidate();
    // The grab of the entity "odrina" in the succubus map.
    SGrabCandidate SelectOdrinaGrab();
    // The action with which the grabber can grab the target's owner; empty for none.
    // Answered from the target's cache within kActionCacheTime of its last evaluation.
    static base::global::CRntString GetGrabAction(CGrabComponent& target, CEntity& grabber);
    // The owner is named "Aurec" or holds "ITEM_GRIP" above 0.
    bool CanGrabFar() const;
    // The entity that grabs this one, respectively that this one grabs; null for none.
    CEntity* FindGrabPartner() const;
    CEntity* FindGrabbedEntity() const;

    // ---- Placement and chain

    // The grabber's placement for the frame; false when the grab ended.
    bool PlaceGrabber(float fStep, base::math::CVector3D& vOut);
    // The grabbed party's placement for the frame; false when the grab ended.
    bool PlaceGrabbed(float fStep, base::math::CVector3D& vOut);
    // Pushes the scenario's other moving entities out of the sphere.
    void PushOthersOut(const base::math::CVector3D& vCentre, float fRadius);
    // Shows or hides the grab chain (the whip nodes leave or rejoin the animation).
    void SetChainDrawn(bool bDrawn, bool bForce);
    // Places the whip nodes along the chain from the hand to the grabbed entity.
    void DrawGrabChain(float fStep);

    // ---- State

    const base::global::CRntString& GetGrabbedByName() const { return m_sGrabbedByName; }
    const base::global::CRntString& GetGrabbingName() const { return m_sGrabbingName; }
    const base::global::CRntList<CGrabCondition>& GetConditions() const { return m_Conditions; }
    bool IsChainDrawn() const { return m_bChainDrawn; }
    bool IsChainReached() const { return m_bChainReached; }
    float GetGrabDistance() const { return m_fGrabDistance; }
    float GetGrabHeight() const { return m_fGrabHeight; }
    float GetRepositionDuration() const { return m_fRepositionDuration; }
    float GetRepositionElapsed() const { return m_fRepositionElapsed; }
    const base::math::CVector3D& GetRepositionTarget() const { return m_vRepositionTarget; }
    const base::global::CRntString& GetCachedAction() const { return m_sCachedAction; }

private:
    // Event 42: the target search and the attempt.
    void AttemptGrab(CProps& params);
    // Event 179: the reposition target beside the nearer wall hit.
    void StartReposition(CProps& params);
    // The qualified target of a grab attempt, or null.
    CEntity* FindTargetForEvent(const base::global::CRntString& sClass, const base::global::CRntString& sCondition);
    // The player-side steps of a starting grab (freeze clock, attack, magic, linked entities).
    static void SuspendPlayer(CEntity& player);
    // The raise of a grab event on the entity's script namespace.
    static void RaiseEvent(CEntity* pEntity, const char* pEvent, const base::global::CRntString& sFirst,
                           const base::global::CRntString& sSecond);
    // The partner's side of a cancel.
    static void ReleasePartner(CEntity& partner);
    // The reposition record zeroed.
    void ClearReposition();

    base::global::CRntString m_sGrabbedByName;
    base::global::CRntString m_sGrabbingName;
    base::global::CRntList<CGrabCondition> m_Conditions;
    bool m_bChainDrawn = false;
    bool m_bChainReached = false;
    float m_fChainTime = 0.0f;
    float m_fLastEvaluation = 0.0f;
    base::global::CRntString m_sCachedAction;
    float m_fRepositionElapsed = 0.0f;
    float m_fRepositionDuration = 0.0f;
    base::math::CVector3D m_vRepositionTarget;
    float m_fGrabDistance = 0.0f;
    float m_fGrabHeight = 0.0f;
    base::global::CWeakPtr<CTypedObject> m_Inventory;
};
