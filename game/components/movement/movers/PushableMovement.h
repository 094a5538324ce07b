// CPushableMovement: the movement (key "MOVEMENT") of objects the player
// pushes. A simplified movement: the commanded motion or an easing target,
// a fall with fixed gravity, and a landing on the floor below that tells the
// script ("OnFloorCollision") after a drop of more than 10 units. No rail, no
// entity collision, no wall sweep, no facing turn, no platforms. Main thread only.
#pragma once

#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/movement/motion/MovementComponent.h"

class CPushableMovement : public CMovementComponent {
    DECLARE_TYPE(CPushableMovement, CMovementComponent)

public:
    // A landing after a drop of more than this calls the script.
    static constexpr float kScriptedDrop = 10.0f;
    // Shortest depth of the floor probe.
    static constexpr float kMinProbeDepth = 50.0f;
    // The probe starts this far above its point.
    static constexpr float kProbeRaise = 40.0f;

    // The component as a pushable movement, or null (null included).
    static CPushableMovement* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CPushableMovement*>(pComponent) : nullptr;
    }

    // The base defaults; walls are always ignored.
    CPushableMovement();
    ~CPushableMovement() override;

    // The base binding, then the script and smart-object references; the base result.
    bool BindSiblings() override;
    // Candidate, fall and landing, placement and the measured velocity.
    void Update(float fStep) override;
    // Fixed gravity and the landing on the floor below.
    void Move(base::math::CVector3D& vPosition, float fStep) override;
    // A crate keeps its depth.
    void ConstrainToRail(base::math::CVector3D& vPosition) override;

    // The floor point under vFrom (its X and Z); records the floor polygon, never a platform.
    bool ProbePushableFloor(base::math::CVector3D& vOut, const base::math::CVector3D& vFrom, float fLength);

    // The live script and smart-object components, or null.
    CComponent* GetScript() const;
    CComponent* GetSmartObject() const;

private:
    base::global::CWeakPtr<CTypedObject> m_Script;
    base::global::CWeakPtr<CTypedObject> m_SmartObject;
};
