// CDefensiveSpiritComponent: the first hunter's defensive spirit
// ("DEFENSIVESPIRIT"). It watches the player's magic: it fades in while light
// is active and rests at alpha 0.25, flashes to 1 when it blocks a hit and
// falls back over 0.75 s, and fades out when light goes off. Its alpha is the
// "Constant0Color" alpha of its two materials. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "engine/spatial/Color.h"
#include "game/components/life/LifeComponent.h"
#include "game/core/entity/Component.h"

class CAnimationComponent;
class CModelUpdaterComponent;

class CDefensiveSpiritComponent : public CComponent {
    DECLARE_TYPE(CDefensiveSpiritComponent, CComponent)

public:
    static constexpr const char* kKey = "DEFENSIVESPIRIT";
    // The alpha of a present spirit.
    static constexpr float kRestFade = 0.25f;
    // Seconds an upward impact lasts before it ends.
    static constexpr float kImpactTime = 0.3f;
    enum EState : int32_t { E_STATE_HIDDEN = 0, E_STATE_PRESENT = 1, E_STATE_DISAPPEARING = 2, E_STATE_FLASHING = 3 };

    CDefensiveSpiritComponent();
    ~CDefensiveSpiritComponent() override;

    // The component as a defensive spirit, or null.
    static CDefensiveSpiritComponent* From(CComponent* pComponent);

    bool Initialize() override { return true; }
    // "MODELUPDATER", "ANIMATION", "MOVEMENT", "FX". True.
    bool BindSiblings() override;
    // Both material colours written with alpha 0: the spirit starts invisible.
    void PreBeginPlay() override;
    // The impact timer, the state from the player's light power, then UpdateFade.
    void Update(float fElapsed) override;

    // Advances the fade of the state and writes the alpha.
    void UpdateFade(float fElapsed);
    // The glow effects' particle systems follow the flag (only on a change).
    void SetGlow(bool bOn);
    // Flashes and plays the impact toward vToward (unit, player to attacker). False without a
    // model updater or an animation.
    bool BlockHit(const base::math::CVector3D& vToward, CLifeComponent::SDamageInfo& info);

    int32_t GetState() const { return m_iState; }
    void SetState(int32_t iState) { m_iState = iState; }
    float GetFade() const { return m_fFade; }
    bool IsGlowOn() const { return m_bGlowOn; }
    float GetImpactTimer() const { return m_fImpactTimer; }
    const engine::spatial::CColor& GetBodyColor() const { return m_BodyColor; }

private:
    CModelUpdaterComponent* GetModelUpdater() const;
    CAnimationComponent* GetAnimation() const;
    // Both material alphas := the value, written to the model.
    void WriteAlpha(float fAlpha);
    // Every component of the spirit shown or hidden (only those not enabled manually when shown).
    void ShowComponents(bool bVisible);

    int32_t m_iState = E_STATE_HIDDEN;
    bool m_bGlowOn = false;
    float m_fFade = 0.0f;
    engine::spatial::CColor m_BodyColor;
    engine::spatial::CColor m_GhostColor;
    float m_fImpactTimer = 0.0f;
    base::global::CWeakPtr<CTypedObject> m_ModelUpdater;
    base::global::CWeakPtr<CTypedObject> m_Animation;
    base::global::CWeakPtr<CTypedObject> m_Movement;
    base::global::CWeakPtr<CTypedObject> m_Effects;
};
