// CAIHunchbackChaseState ("CHASE" of the hunchback): the chase, then a step of
// its own. Out of the library it steps into a rear depth lane (down to -300)
// behind the last enemy of its line while others fight, and back to lane 0 when
// nobody stands behind it, it attacks or it is alone. In a scenario whose name
// contains "library" it instead retreats to a waiting spot by the wall behind
// it, in four wait phases: find a spot, go there in lane -200, step into lane 0
// at the spot, wait there until someone takes the spot.
//
// Main thread only; a few scenario segment tests a frame while it searches.
#pragma once

#include <cstdint>

#include "base/math/Vector3D.h"
#include "game/components/ai/states/AIChaseState.h"

class CAINavigationComponent;

class CAIHunchbackChaseState : public CAIChaseState {
    DECLARE_TYPE(CAIHunchbackChaseState, CAIChaseState)

public:
    // The library's wait phases.
    enum EWaitPhase : int32_t {
        E_WAIT_SEARCH = 0,
        E_WAIT_GO = 1,
        E_WAIT_ARRIVE = 2,
        E_WAIT_HOLD = 3,
    };
    // The rear lane's depth and the depth speed in lane mode.
    static constexpr float kRearLane = -300.0f;
    static constexpr float kDepthSpeed = 300.0f;
    // How far behind the last enemy of the line the lane goal lies.
    static constexpr float kLaneGoalOffset = 400.0f;
    // The library: the depth on the way to the spot, the arrival window in x, the wall
    // searches' lengths, the spot's distance from the wall and the step back, in radii,
    // the nearest spot, and a spot's occupation radius in radii.
    static constexpr float kWayLane = -200.0f;
    static constexpr float kNearSpotX = 100.0f;
    static constexpr float kFloorReach = 1000.0f;
    static constexpr float kFrontWallReach = 400.0f;
    static constexpr float kWallReach = 10000.0f;
    static constexpr float kWallGap = 1.25f;
    static constexpr float kStepBack = 2.0f;
    static constexpr float kMinSpotDistance = 250.0f;
    static constexpr float kOccupiedRadius = 1.25f;

    // The chase's Enter; lane 0, phase 0, the spot at the target; library mode by scenario name.
    void Enter(CBaseState* pPrevious) override;
    // The chase's Exit, then lane 0.
    void Exit(CBaseState* pNext) override;
    // The chase's Update, then the lane step or the library step.
    void Update(float fElapsed) override;

    // Searches the waiting spot by the wall behind the owner; true with it in m_vWaitSpot.
    bool FindWaitingSpot();
    // Whether the target or another entity of the team lines stands at the waiting spot.
    bool IsWaitSpotOccupied() const;

    int32_t GetWaitPhase() const { return m_iWaitPhase; }
    const base::math::CVector3D& GetWaitSpot() const { return m_vWaitSpot; }
    bool IsLaneMode() const { return m_bLaneMode; }
    float GetDepthOffset() const { return m_fDepthOffset; }
    const base::math::CVector3D& GetLaneGoal() const { return m_vLaneGoal; }

    int32_t m_iWaitPhase = E_WAIT_SEARCH;
    base::math::CVector3D m_vWaitSpot;
    bool m_bLaneMode = true;
    float m_fDepthOffset = 0.0f;
    base::math::CVector3D m_vLaneGoal;

private:
    // A lone hunchback whose way leads away from its target turns and runs there.
    void TurnTowardDestination(CAINavigationComponent& navigation) const;
    // Rear lane behind the line, or back to lane 0.
    void UpdateLane(float fElapsed, CAINavigationComponent& navigation);
    // The wait phases at the library's wall.
    void UpdateLibrary(float fElapsed, CAINavigationComponent& navigation);
    // Runs for the point facing the way there.
    void HeadFor(CAINavigationComponent& navigation, const base::math::CVector3D& vPoint) const;
    // Stands where it is, facing the target (the spot without one).
    void StandAtSpot(CAINavigationComponent& navigation) const;
    // The movement's depth lane.
    void SetLane(float fDepth) const;
};
