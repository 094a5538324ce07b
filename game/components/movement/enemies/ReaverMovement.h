// CReaverMovement: the enemy movement of the reaver. It makes its head (an
// entity of the class "reaverhead" that follows one of its bones), is held
// right of a left boundary, moves only while it has a target, and answers
// three scenario queries of its AI: "ShouldStopRunning", "CanDoRunGrab" and
// "CanStrafe" (each a bool "b" written to the reply).
#pragma once

#include "base/global/WeakPtr.h"
#include "game/components/movement/enemies/EnemyMovement.h"

class CReaverMovement : public CEnemyMovement {
    DECLARE_TYPE(CReaverMovement, CEnemyMovement)

public:
    // The left boundary of its X.
    static constexpr float kMinX = -1400.0f;
    // Look-ahead of "ShouldStopRunning" and the reach behind of "CanDoRunGrab" (beyond the radius).
    static constexpr float kStopRunningReach = 1500.0f;
    static constexpr float kRunGrabReach = 700.0f;
    // Normal threshold of the wall tests.
    static constexpr float kWallThreshold = 0.4f;
    // The head's class, entity name and the bone it follows.
    static constexpr const char* kHeadClass = "reaverhead";
    static constexpr const char* kHeadName = "head";
    static constexpr const char* kHeadBone = "Bip_Reaver_SC_Spawn2";

    CReaverMovement() = default;
    ~CReaverMovement() override;

    // Makes the head when its class is loaded.
    void PreBeginPlay() override;
    // The enemy update, then the left boundary.
    void Update(float fStep) override;
    // The three queries; others go to the base.
    int32_t OnMessage(SComponentMessage& message) override;
    // The enemy's displacement while there is a target; none without one.
    void ComputeDisplacement(base::math::CVector3D& vOut, const base::math::CVector3D& vFrom, float fStep) override;

    // The live head entity, or null.
    CEntity* GetHead() const { return m_Head.Get(); }

private:
    // +1 when the entity's yaw is above 0, else -1.
    float YawSign() const;

    base::global::CWeakPtr<CEntity> m_Head;
};
