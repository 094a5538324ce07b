// CMorvaneTurdMovement: the shot the vampire lord's past self launches in the
// scrolling sequence. It moves by its animation's root motion and its speed
// along its direction; while armed, a player reaching the segment ahead of
// its "Bone10" node (within the trigger radius) makes it call the fail
// cutscene and go; a player who has left it behind is told to the boss
// sequence's movement. Its trail fades after 0.2 s and it lives 2.5 s. Main
// thread only.
#pragma once

#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/movement/movers/DummyMovement.h"

class CMorvaneTurdMovement : public CDummyMovement {
    DECLARE_TYPE(CMorvaneTurdMovement, CDummyMovement)

public:
    // A player this far to the right of the shot has left it behind; its source hears of it.
    static constexpr float kPastDistance = 560.0f;

    // The component as a turd movement, or null (null included).
    static CMorvaneTurdMovement* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CMorvaneTurdMovement*>(pComponent)
                                                              : nullptr;
    }

    CMorvaneTurdMovement();
    ~CMorvaneTurdMovement() override;

    // The base's siblings, then the own FX.
    bool BindSiblings() override;
    // The base's, the values of construction, the model node "Dummy_Padre" animated at scale 1.
    void Reset() override;
    // The flight and the trigger test.
    void Update(float fStep) override;
    // Draws nothing.
    void DebugDraw() override {}

    // The launch: direction, source (the past lord), spin and speed.
    void Launch(const base::math::CVector3D& vDirection, CEntity* pSource, float fSpin, float fSpeed);

    CEntity* GetSource() const { return m_Source.Get(); }

    // ---- Fields, in order

    float m_fElapsed = 0.0f;
    bool m_bArmed = true;
    bool m_bArmedSecond = true;
    base::math::CVector3D m_vStart;
    float m_fUnused = 0.0f;
    base::global::CWeakPtr<CEntity> m_Source;
    float m_fDelayTimer = 0.0f;
    float m_fSpin = 1.0f;
    float m_fSpeed = 600.0f;
    bool m_bHit = false;
    base::math::CVector3D m_vHitPoint;
    base::math::CVector3D m_vNodePosition;
    float m_fTriggerRadius = 110.0f;
    float m_fReach = 250.0f;
    float m_fLifeTimer = 2.5f;
    float m_fTrailTimer = 0.2f;
    base::global::CWeakPtr<CEntity> m_Held;

private:
    void SetOwnDefaults();
    void SetModelVisible(bool bVisible);
    // The trigger test of an armed shot.
    void TestTrigger(CEntity& player);

    base::global::CWeakPtr<CTypedObject> m_OwnEffects;
};
