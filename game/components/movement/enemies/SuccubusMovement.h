// CSuccubusMovement: the movement of the succubus, who hovers 380 above the
// floor (once placed, without fall or gravity), walks sideways facing the
// camera, keeps 170 nearer than her rail, closes distance during "attacksnake"
// and answers the AI's "CanDodge" query. An entity whose name contains "fake"
// keeps its own height and depth.
#pragma once

#include "game/components/movement/enemies/EnemyMovement.h"

class CSuccubusMovement : public CEnemyMovement {
    DECLARE_TYPE(CSuccubusMovement, CEnemyMovement)

public:
    // Height of the hover above the floor.
    static constexpr float kHoverHeight = 380.0f;
    // Length of the floor search below her.
    static constexpr float kFloorSearch = 1000.0f;
    // Depth taken off the rail's.
    static constexpr float kRailOffset = 170.0f;
    // "attacksnake": the distance in X beyond which she closes in, and her speed.
    static constexpr float kSnakeRange = 400.0f;
    static constexpr float kSnakeSpeed = 600.0f;
    // Speed above which the sideways walk is a run.
    static constexpr float kRunSpeed = 0.5f;

    // "CanDodge"; others go to the base.
    int32_t OnMessage(SComponentMessage& message) override;
    // Placed at the hover height once; no fall and no gravity.
    void Move(base::math::CVector3D& vPosition, float fStep) override;
    // Closing in during "attacksnake", else the enemy's.
    void ComputeDisplacement(base::math::CVector3D& vOut, const base::math::CVector3D& vFrom, float fStep) override;
    // The rail's depth less 170 (nothing for a "fake" one).
    void ConstrainToRail(base::math::CVector3D& vPosition) override;
    // Sideways walk and run, facing the camera.
    void SetLocomotion(const base::math::CVector3D* pMoveDirection, const base::math::CVector3D* pFacing,
                       const float* pSpeed) override;

    // Put at the hover height above the floor below, rising ("elevate").
    void Elevate();

    bool IsPlaced() const { return m_bPlaced; }

private:
    // The entity's name contains "fake".
    bool IsFake() const;
    // The floor point below the position within the search, raised by the hover; false without one.
    bool HoverPoint(base::math::CVector3D& vOut, const base::math::CVector3D& vFrom);

    bool m_bPlaced = false;
};
