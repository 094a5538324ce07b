// CGripPointComponent: under "GRIP", a ring or hook of the level that the
// player's whip catches, to swing under it ("SWING") or to rappel down the
// wall beside it ("RAPPEL"). It does not move the player: the player movement
// lists the grip points through the scenario, asks them whether they are in
// reach, in the angle window and on screen, reads the hang position, the
// approach box and the arc points (the candidate swing start points,
// computed once on the first update), and raises OnGrip and OnUngrip. The
// point shows one of three marker effects by where the player stands, may
// keep that state in the game blackboard, and on grip and ungrip calls
// level-script functions and runs its triggered actions.
//
// The three markers are owned (back to the effect pool in the destructor);
// the script component is held by weak reference. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/core/entity/Component.h"
#include "game/world/actions/TriggeredActionsManager.h"

namespace engine::items::effect {
class IEffect;
}

class CGripPointComponent : public CComponent {
    DECLARE_TYPE(CGripPointComponent, CComponent)

public:
    enum enmGripEvent : int32_t { E_GRIP_EVENT_GRIP = 0, E_GRIP_EVENT_UNGRIP = 1 };
    // Marker states: hidden (held or disabled), inactive, active (usable now), disabled (no grip item).
    enum EMarkerState : int32_t {
        E_STATE_HIDDEN = 0,
        E_STATE_INACTIVE = 1,
        E_STATE_ACTIVE = 2,
        E_STATE_DISABLED = 3,
        E_STATE_COUNT = 4
    };

    static constexpr const char* kMarkerPaths[3] = {"system/fx/generic/grip_inactive.bcptl",
                                                    "system/fx/generic/grip_active.bcptl",
                                                    "system/fx/generic/grip_disabled.bcptl"};
    // The rappel arc is this much shorter than the rope.
    static constexpr float kRappelRopeShortening = 80.0f;
    // The hang position's probe: sphere radius (swing), wall segment (rappel).
    static constexpr float kHangProbeRadius = 125.0f;
    static constexpr float kRappelProbeHalfWidth = 100.0f;
    static constexpr float kRappelProbeDrop = 60.0f;
    static constexpr float kRappelWallLimit = 0.4f;
    // Half the approach box's depth.
    static constexpr float kApproachHalfDepth = 500.0f;
    // A further arc pass runs while the last one gave more than this many points.
    static constexpr int32_t kArcPointLimit = 20;
    // The rappel arc walks down to this angle (straight down).
    static constexpr float kStraightDown = -1.57f;

    CGripPointComponent() = default;
    // Returns the markers to the effect pool.
    ~CGripPointComponent() override;

    // The entity's grip point under "GRIP", or null.
    static CGripPointComponent* Of(const CEntity* pEntity);
    // The component as a grip point when it is one, else null.
    static CGripPointComponent* From(CComponent* pComponent);

    // --- Component overrides ---

    // Takes the markers (hidden, at the owner) and binds the triggered actions.
    bool Initialize() override;
    // (Re)binds the "SCRIPT" component.
    bool BindSiblings() override;
    // Reads "bbifffffssbbbbff" and an optional "b" (save state).
    void SetScenarioParams(base::file::CRntFile& params) override;
    // With save state: the stored state; then the markers go to the owner again.
    void PreBeginPlay() override;
    // Joins (leaves) the scenario's list of grip points.
    void OnEnterScenario(CScenario* pScenario) override;
    void OnLeaveScenario(CScenario* pScenario) override;
    // Computes the hang position and arc points once, then the marker state from the player.
    void Update(float fElapsed) override;
    int32_t OnMessage(SComponentMessage& message) override;
    // On: state 1, off: state 0 (stored with save state).
    void SetEnabled(bool bEnabled) override;

    // --- Questions of the player movement ---

    // The point is nearer than the reach distance to the hang position.
    bool IsInReach(const base::math::CVector3D& vPoint) const;
    // The hang position projects inside the screen.
    bool IsOnScreen() const;
    // The direction from the point to the grip lies inside the angle window of the cosine.
    bool IsInAngleWindow(const base::math::CVector3D& vPoint, float fMargin, float fCosine) const;
    // The point lies inside the approach box.
    bool IsInApproachBox(const base::math::CVector3D& vPoint) const;

    // --- Events ---

    // The whip caught the grip: script function and actions (first time, or always), camera values.
    void OnGrip(CEntity* pGripper);
    // The player let go: camera values back, then script function and actions (first time, or always).
    void OnUngrip(CEntity* pGripper);

    // Sets the markers of the state (0..3; another value changes none), stored with save state.
    void SetState(int32_t iState);
    // "<entity>_<key>_State".
    base::global::CRntString GetStateKey() const;

    // --- Set-up steps (SetScenarioParams and the first Update run them) ---

    void ComputeApproachBox();
    // False while there is no current scenario.
    bool ComputeHangPosition();
    // Up to three passes; the flag is set once a pass had a player.
    void ComputeArcPoints();

    // --- Values ---

    bool IsRappel() const { return m_bRappel; }
    float GetMinDistance() const { return m_fMinDistance; }
    float GetRopeLength() const { return m_fRopeLength; }
    float GetReachDistance() const { return m_fReachDistance; }
    const base::math::CVector3D& GetApproachMin() const { return m_vApproachMin; }
    const base::math::CVector3D& GetApproachMax() const { return m_vApproachMax; }
    const base::math::CVector3D& GetRappelDirection() const { return m_vRappelDirection; }
    float GetAngleCosine() const { return m_fAngleCosine; }
    float GetSecondAngleCosine() const { return m_fSecondAngleCosine; }
    bool HasSwingDamping() const { return m_bSwingDamping; }
    const base::global::CRntString& GetOnGripFunction() const { return m_sOnGripFunction; }
    const base::global::CRntString& GetOnUngripFunction() const { return m_sOnUngripFunction; }
    bool IsOnGripAlways() const { return m_bOnGripAlways; }
    bool IsOnUngripAlways() const { return m_bOnUngripAlways; }
    // Whether a grip (an ungrip) has run the script function and actions.
    bool WasGripped() const { return m_bGrippedOnce; }
    bool WasUngripped() const { return m_bUngrippedOnce; }
    const base::math::CVector3D& GetHangPosition() const { return m_vHangPosition; }
    bool IsHangPositionComputed() const { return m_bHangPositionComputed; }
    float GetSwingSpeed() const { return m_fSwingSpeed; }
    float GetAngleMargin() const { return m_fAngleMargin; }
    bool IsOnlyOnScreen() const { return m_bOnlyOnScreen; }
    bool IsSavingState() const { return m_bSaveState; }
    // The state the markers show.
    int32_t GetState() const { return m_iState; }
    const base::global::CRntList<base::math::CVector3D>& GetArcPoints() const { return m_ArcPoints; }
    // The arc points to fill by hand; a list that is not empty is never recomputed.
    base::global::CRntList<base::math::CVector3D>& GetArcPoints() { return m_ArcPoints; }
    bool AreArcPointsComputed() const { return m_bArcPointsComputed; }
    engine::items::effect::IEffect* GetMarker(int32_t iIndex) const { return m_apMarkers[iIndex]; }
    CTriggeredActionsManager<enmGripEvent>& GetTriggeredActions() { return m_TriggeredActions; }

    // Values a level record gives (the tests and tools set them directly).
    void SetRappel(bool bRappel) { m_bRappel = bRappel; }
    void SetDistances(float fMinDistance, float fRopeLength, float fReachDistance) {
        m_fMinDistance = fMinDistance;
        m_fRopeLength = fRopeLength;
        m_fReachDistance = fReachDistance;
    }
    void SetAngleCosines(float fCosine, float fSecondCosine) {
        m_fAngleCosine = fCosine;
        m_fSecondAngleCosine = fSecondCosine;
    }
    void SetSwingSpeed(float fSpeed) { m_fSwingSpeed = fSpeed; }
    void SetAngleMargin(float fMargin) { m_fAngleMargin = fMargin; }

    // --- Swing limits that level scripts set ---
    // Kept for the player movement, which reads none of them yet; no level
    // record carries them and they start at zero and off.

    float GetInnerLimit() const { return m_fInnerLimit; }
    bool HasHardLimit() const { return m_bHardLimit; }
    float GetMaxRadius() const { return m_fMaxRadius; }
    float GetMaxSpeed() const { return m_fMaxSpeed; }
    float GetArchLimitThreshold() const { return m_fArchLimitThreshold; }
    bool NeedsCheckNavigationToGrip() const { return m_bNeedsCheckNavigationToGrip; }
    bool DisablesOutOfFustrum() const { return m_bDisablesOutOfFustrum; }
    bool IsMinRadiusRappelLimit() const { return m_bMinRadiusAsRappelLimit; }
    float GetMinRadius() const { return m_fMinRadius; }
    void SetInnerLimit(float fLimit) { m_fInnerLimit = fLimit; }
    void SetHardLimit(bool bHard) { m_bHardLimit = bHard; }
    void SetMaxRadius(float fRadius) { m_fMaxRadius = fRadius; }
    void SetMaxSpeed(float fSpeed) { m_fMaxSpeed = fSpeed; }
    void SetArchLimitThreshold(float fThreshold) { m_fArchLimitThreshold = fThreshold; }
    void SetNeedsCheckNavigationToGrip(bool bCheck) { m_bNeedsCheckNavigationToGrip = bCheck; }
    void SetDisablesOutOfFustrum(bool bDisables) { m_bDisablesOutOfFustrum = bDisables; }
    // The flag and the minimum radius it applies.
    void SetMinRadiusAsRappelLimit(bool bLimit, float fMinRadius) {
        m_bMinRadiusAsRappelLimit = bLimit;
        m_fMinRadius = fMinRadius;
    }

private:
    // One arc pass with the angle step and the player's radius step; the points it appended.
    int32_t RunArcPass(float fAngleStep, float fRadiusStep, const CEntity& player);
    // The three segments between P and Q (and ρ towards the centre) miss the scenario.
    bool IsArcStepClear(const base::math::CVector3D& vCentre, const base::math::CVector3D& vP,
                        const base::math::CVector3D& vQ, const CEntity& player) const;
    // The marker state from the player's place.
    int32_t StateFromPlayer() const;
    void ShowMarkers(int32_t iState);
    void StoreState(int32_t iState) const;
    // The live script component, or null.
    CTypedObject* GetScript() const { return m_wpScript.Get(); }
    // "<scenario>.<function>" with the grip's and the gripper's names, when both are there.
    void CallLevelFunction(const base::global::CRntString& sFunction, CEntity* pGripper) const;

    float m_fMinDistance = 0.0f;
    float m_fRopeLength = 0.0f;
    float m_fReachDistance = 0.0f;
    base::math::CVector3D m_vApproachMin;
    base::math::CVector3D m_vApproachMax;
    base::math::CVector3D m_vRappelDirection;
    float m_fAngleCosine = 1.0f;
    float m_fSecondAngleCosine = 1.0f;
    bool m_bRappel = false;
    bool m_bSwingDamping = false;
    base::global::CRntString m_sOnGripFunction;
    base::global::CRntString m_sOnUngripFunction;
    bool m_bOnGripAlways = false;
    bool m_bOnUngripAlways = false;
    bool m_bGrippedOnce = false;
    bool m_bUngrippedOnce = false;
    base::math::CVector3D m_vHangPosition;
    engine::items::effect::IEffect* m_apMarkers[3] = {};  // owned: inactive, active, disabled
    bool m_bHangPositionComputed = false;
    float m_fSwingSpeed = 0.0f;
    float m_fAngleMargin = 0.1f;
    bool m_bOnlyOnScreen = false;
    bool m_bSaveState = false;
    CTriggeredActionsManager<enmGripEvent> m_TriggeredActions;
    base::global::CWeakPtr<CTypedObject> m_wpScript;
    base::global::CRntList<base::math::CVector3D> m_ArcPoints;
    bool m_bArcPointsComputed = false;
    int32_t m_iState = E_STATE_HIDDEN;
    float m_fInnerLimit = 0.0f;
    bool m_bHardLimit = false;
    float m_fMaxRadius = 0.0f;
    float m_fMaxSpeed = 0.0f;
    float m_fArchLimitThreshold = 0.0f;
    bool m_bNeedsCheckNavigationToGrip = false;
    bool m_bDisablesOutOfFustrum = false;
    bool m_bMinRadiusAsRappelLimit = false;
    float m_fMinRadius = 0.0f;
};
