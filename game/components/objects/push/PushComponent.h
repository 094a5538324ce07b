// CPushComponent: under "PUSH", the player's movement while he pushes a heavy
// object (the smart object he uses). It takes over from the main movement,
// moves player and object together only while a floor still supports the
// object, chooses the push walks and breaks breakable floors under the object.
//
// The input, the main movement and the pushed object are weak references.
// Main thread only.
#pragma once

#include <cstdint>

#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/movement/motion/MovementComponent.h"

class CPushComponent : public CMovementComponent {
    DECLARE_TYPE(CPushComponent, CMovementComponent)

public:
    // The push walks' animation speed after Initialize.
    static constexpr float kPushAnimSpeed = 1.5f;
    // How far below the object's box centre the support box sits, and its share of the footprint.
    static constexpr float kSupportDrop = 20.0f;
    static constexpr float kSupportFootprint = 0.9f;
    // Wall tests keep polygons whose |normal y| is below this.
    static constexpr float kWallTolerance = 0.4f;
    // Seconds the player stops when the object loses its support.
    static constexpr float kStopTime = 0.1f;
    // Factor on the radius when the player is set back from a wall.
    static constexpr float kWallSetBack = 1.005f;

    CPushComponent();
    ~CPushComponent() override;
    // The component as a push component, or null (null included).
    static CPushComponent* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CPushComponent*>(pComponent) : nullptr;
    }
    // The entity's "PUSH" component, or null (null included).
    static CPushComponent* Of(const CEntity* pEntity);

    // Disabled, the push walks at 1.5, floors breaking; the step value from the radius.
    bool Initialize() override;
    // The base's siblings and the entity's input.
    bool BindSiblings() override;
    // Support, breakable floor, displacement of player and object, and the push walk.
    void Update(float fStep) override;
    // The query "IsColliding" ("b"); the rest to the base.
    int32_t OnMessage(SComponentMessage& message) override;
    // Stores the move direction and zeroes the speed.
    void SetLocomotion(const base::math::CVector3D* pMoveDirection, const base::math::CVector3D* pFacing,
                       const float* pSpeed) override;
    void DebugDraw() override {}

    // The player's target for the step, and whether he touches the object or a wall.
    virtual void ComputePushDisplacement(base::math::CVector3D& vTarget, const base::math::CVector3D& vPosition,
                                         float fStep, bool& bContact);

    // Takes over from the main movement and holds the used smart object's entity.
    void BeginPush();
    // Gives the movement back to the main movement.
    void EndPush();

    CEntity* GetPushedObject() const { return m_wpObject.Get(); }
    bool IsBlocked() const { return m_bBlocked; }
    bool BreaksFloors() const { return m_bBreakFloors; }
    void SetBreaksFloors(bool bBreak) { m_bBreakFloors = bBreak; }
    float GetPushAnimSpeed() const { return m_fPushAnimSpeed; }
    void SetPushAnimSpeed(float fSpeed) { m_fPushAnimSpeed = fSpeed; }
    // The push walk playing now takes the push-walk speed.
    void ApplyPushAnimSpeed();

private:
    // The push ends: the current QTE marked, the user's stage 3, the main movement back.
    void Stop();
    // The push walk of the direction and facing.
    void ChoosePushAnimation();
    // The object moved by the displacement unless a wall facing the move stands there.
    bool TryMoveObject(CEntity& object, const base::math::CVector3D& vDisplacement);

    base::global::CWeakPtr<CTypedObject> m_wpInput;
    bool m_bBreakFloors = true;
    bool m_bBlocked = false;
    float m_fPushAnimSpeed = kPushAnimSpeed;
    base::global::CWeakPtr<CEntity> m_wpObject;
    base::global::CWeakPtr<CTypedObject> m_wpMainMovement;
};
