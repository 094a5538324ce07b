// CElectricBombMovement: the second hunter's electric bomb. Held in the hand
// while its node name is set; thrown, it bounces a few times and then opens an
// electric field: every 0.5 s of game time the enemies inside are lifted and
// damaged, or only damaged, or left alone, as their animation or character
// class says. When the field's time is over they are released and the bomb
// entity goes. The field model is loaded once and hidden until the field opens.
// Trapped entities are kept by name. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/RntVectoredHash.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/objects/weapons/ThrowingWeaponMovement.h"

namespace engine::items::model {
class CSkeletalModel;
}
class CFXComponent;
class CScenarioPoly;

class CElectricBombMovement : public CThrowingWeaponMovement {
    DECLARE_TYPE(CElectricBombMovement, CThrowingWeaponMovement)

public:
    enum EBombState : int32_t { E_BOMB_FLYING = 0, E_BOMB_FIELD = 1, E_BOMB_IDLE = 2 };
    // How an entity takes the field.
    enum EFeedback : int32_t { E_FEEDBACK_LIFT = 0, E_FEEDBACK_DAMAGE = 1, E_FEEDBACK_IMMUNE = 2 };
    // The stored value of a lifted entity.
    static constexpr int32_t kLifted = -1;
    // Game seconds between two field ticks.
    static constexpr float kTickPeriod = 0.5f;
    // The floor search of the field's opening, and the probe's tolerance.
    static constexpr float kFloorSearch = 1000.0f;
    static constexpr float kProbeThreshold = 0.2f;
    static constexpr const char* kFieldModel = "actors/weapons/electricbomb/models/electricbombarea.bcmdl";
    static constexpr const char* kFieldTextures = "actors/weapons/electricbomb/models/textures/";
    static constexpr const char* kLightning = "actors/weapons/electricbomb/fx/normal_lightning.bcptl";

    // The component as a bomb movement, or null (null included).
    static CElectricBombMovement* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CElectricBombMovement*>(pComponent)
                                                              : nullptr;
    }

    // The water test on, 3 floor bounces, full restitution, zero rest angles.
    CElectricBombMovement();
    // Every trapped entity released, the field model destroyed.
    ~CElectricBombMovement() override;

    // Loads the field model once, hidden.
    bool Initialize() override;
    // The base's, then the own FX component.
    bool BindSiblings() override;
    // The base reset, then the bomb's defaults: one floor bounce, "relax".
    void Reset() override;
    // Hides the field model with the component.
    void SetVisible(bool bVisible) override;
    // Held mode, the flight (state 0) or the field step (state 1).
    void Update(float fStep) override;
    void DebugDraw() override;
    // The base's, then placed at contact + normal x radius.
    void OnCollision(const base::math::CVector3D& vPoint, const base::math::CVector3D& vNormal,
                     bool bRaiseEvent) override;
    // The end of the bouncing: the field opens on the floor below. True.
    bool Stop() override;
    // Destroys the entity only while it flies.
    void Expire() override;

    // The floor within a short vertical probe around the point (x and z kept); false without one.
    bool ProbeFloor(const base::math::CVector3D& vPoint, float fLength, base::math::CVector3D& vOut,
                    CScenarioPoly** ppPolygon) const;

    // How the entity takes the field, and its reaction value (3 unless data says otherwise).
    int32_t ReadReaction(CEntity& entity, int32_t& iReaction) const;
    // The FX component of the bomb, or null.
    CFXComponent* GetOwnEffects() const;
    engine::items::model::CSkeletalModel* GetFieldModel() const { return m_pFieldModel; }

    // ---- Fields, in order

    float m_fLastTick = 0.0f;
    int32_t m_iBombState = E_BOMB_FLYING;
    base::global::CRntVectoredHash<int32_t> m_hTrapped;
    float m_fFieldTime = 5.0f;
    float m_fFieldRadius = 300.0f;
    float m_fTickDamage = 1.0f;
    bool m_bCharged = false;
    base::global::CRntList<base::global::CRntString> m_lSkipped;
    base::global::CRntString m_sNodeName;

private:
    void HeldStep();
    void FieldStep(float fStep);
    void Gather();
    void Damage();
    void Drop();
    void Lift(CEntity& entity);
    void Release(const base::global::CRntString& sName);
    // The field model's colour with the alpha.
    void TintField(float fAlpha);
    void StopLightning(const base::global::CRntString& sName);
    void PlayOwn(const char* szAction);

    engine::items::model::CSkeletalModel* m_pFieldModel = nullptr;
    base::global::CWeakPtr<CTypedObject> m_OwnEffects;
};
