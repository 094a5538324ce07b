// CInterpolationComponent: the component under "INTERPOLATION" that keeps the
// visual position and rotation of its entity, which follow the logical
// position and direction the movement sets. The model is drawn at the visual
// values. Each of the two can snap, ease at a speed, or blend between the
// driver's last two logical values when the movement updates less often than
// the frame; the rotation can also play a timed turn over an event's frames.
// Animation events (21 position, 22 rotation) and other components choose the
// modes; a timer returns a mode to the previous one.
//
// The driver is the entity's enabled grab movement, else its enabled push
// movement, else the movement sibling. Siblings are weak references.
// Allocates nothing. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/core/entity/Component.h"

class CAnimationComponent;
class CMovementComponent;

class CInterpolationComponent : public CComponent {
    DECLARE_TYPE(CInterpolationComponent, CComponent)

public:
    // Modes of the position and of the rotation.
    enum EType : int32_t {
        E_TYPE_EASE = 0,   // ease toward the target at a speed
        E_TYPE_BLEND = 1,  // blend between the driver's last two values
        E_TYPE_SNAP = 2,   // the target at once
        E_TYPE_TIMED = 3,  // rotation only: a timed turn over the event's frames
    };
    enum ESibling : int32_t { E_SIBLING_ANIMATION, E_SIBLING_MOVEMENT, E_SIBLING_PUSH, E_SIBLING_COUNT };

    // Animation events handled.
    static constexpr int32_t kEventPositionMode = 21;
    static constexpr int32_t kEventRotationMode = 22;
    // Easing rate per second of the "Interpolate Rotation in Action" track.
    static constexpr float kActionRotationRate = 25.0f;

    CInterpolationComponent();
    ~CInterpolationComponent() override;
    // The component as an interpolation, or null (null included).
    static CInterpolationComponent* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CInterpolationComponent*>(pComponent)
                                                              : nullptr;
    }

    // Fills the empty or dead sibling references. Always true.
    bool BindSiblings() override;
    // Timers, depth lock, both speeds and the follow values back to their defaults, all four types
    // to blend.
    void Reset() override;
    void Update(float fStep) override;
    // Events 21 and 22: "Type", "Time", "Interpolation Speed".
    void OnCallback(int32_t iCallbackId, CProps& params) override;
    // "Pos" and "Ang": the address of the visual value (query) or a copy from one (set).
    int32_t OnMessage(SComponentMessage& message) override;

    // Share of the way from the driver's previous value to the current one, in [0, 1]
    // (scaled by the world time scale for classes the clock power slows).
    virtual float GetBlendFactor();

    // Sets a position mode, keeping the current one to return to when the seconds run out.
    void SetPositionMode(int32_t iType, float fSeconds, float fSpeed);
    // The same for the rotation.
    void SetRotationMode(int32_t iType, float fSeconds, float fSpeed);

    // The type named "ACCUMULATIVE" (0), "LINEAR" (1), "INSTANT" (2) or "EASY_IN_EASY_OUT" (3),
    // compared ignoring case; kUnknownType for any other name or null.
    static int32_t TypeFromName(const char* szName);
    static constexpr int32_t kUnknownType = INT32_MAX;

    // The live sibling, or null.
    CComponent* GetSibling(ESibling eWhich) const;

    const base::math::CVector3D& GetVisualPosition() const { return m_vVisualPosition; }
    void SetVisualPosition(const base::math::CVector3D& v) { m_vVisualPosition = v; }
    const base::math::CVector3D& GetVisualRotation() const { return m_vVisualRotation; }
    void SetVisualRotation(const base::math::CVector3D& v) { m_vVisualRotation = v; }

    // ---- Fields, in declaration order

    base::math::CVector3D m_vVisualPosition;
    base::math::CVector3D m_vVisualRotation;
    float m_fPositionTimer = 0.0f;
    float m_fRotationTimer = 0.0f;
    int32_t m_iPositionType = E_TYPE_BLEND;
    int32_t m_iPreviousPositionType = E_TYPE_BLEND;
    float m_fPositionSpeed = 1.0f;
    int32_t m_iRotationType = E_TYPE_BLEND;
    int32_t m_iPreviousRotationType = E_TYPE_BLEND;
    float m_fRotationSpeed = 1.0f;
    int32_t m_iTurnStartFrame = -1;
    base::math::CVector3D m_vTurnStartAngles;
    base::global::CWeakPtr<CTypedObject> m_Siblings[E_SIBLING_COUNT];
    // Nothing sets the depth lock yet; while it runs both depths are the locked one.
    float m_fDepthLockTime = 0.0f;
    float m_fLockedDepth = 0.0f;
    // Whether the visual follows the entity, and the rate it follows at. Whoever
    // holds the entity in place sets them (the electric bomb's lift clears the
    // flag and sets the rate to 0.5, its release sets the flag again); the
    // update reads neither yet. A reset puts both back.
    bool m_bFollow = true;
    float m_fFollowRate = 1.0f;

private:
    // The movement whose previous values the blend starts from, or null.
    CMovementComponent* GetDriver() const;
    // The rotation step; bWayRound applies the event's "Direction" for the yaw.
    void RotateToward(const base::math::CVector3D& vFrom, const base::math::CVector3D& vTarget, float fRate);
};
