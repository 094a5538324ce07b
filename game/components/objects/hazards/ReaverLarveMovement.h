// CReaverLarveMovement: the reaver's larva. Thrown, it bounces twice and
// lands; a quarter second later it starts to swell and redden (at most 2.5
// times its size) and a second after landing it bursts into a small shock
// wave at its target's depth. Touching an entity it bursts at once. Main
// thread only.
#pragma once

#include "game/components/objects/weapons/ThrowingWeaponMovement.h"

class CReaverLarveMovement : public CThrowingWeaponMovement {
    DECLARE_TYPE(CReaverLarveMovement, CThrowingWeaponMovement)

public:
    // The largest scale, and the colour of a fully swollen larva.
    static constexpr float kMaxScale = 2.5f;
    static constexpr float kSwollenRed = 0.6f;
    static constexpr float kSwollenGreenBlue = 0.2f;
    // The model shake the swelling starts: seconds and amplitude.
    static constexpr float kSwellShakeTime = 200.0f;
    static constexpr float kSwellShakeAmplitude = 5.0f;

    // The component as a larva movement, or null (null included).
    static CReaverLarveMovement* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CReaverLarveMovement*>(pComponent)
                                                              : nullptr;
    }

    CReaverLarveMovement();
    ~CReaverLarveMovement() override;

    // The base's, the larva's defaults, the model white at scale 1.
    void Reset() override;
    // Flying: the base's; landed: swelling, then the burst.
    void Update(float fStep) override;
    // Landed; true.
    bool Stop() override;
    // Bursts.
    void OnEntityImpact(CLifeComponent* pLife, base::math::CVector3D& vOutPoint,
                        base::math::CVector3D& vOutNormal) override;

    // The shock wave (with a live target), "Reaver.LarveExplosionSound", the entity goes.
    void Explode();

    // ---- Fields, in order

    bool m_bLanded = false;
    float m_fTimeSinceLanding = 0.0f;
    float m_fGrowDelay = 0.25f;
    float m_fExplosionTime = 1.0f;
    bool m_bGrowSetUp = false;

private:
    void SetOwnDefaults();
    // The swelling step past the grow delay.
    void Swell();
};
