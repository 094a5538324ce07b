// CWagonHunchbackComponent: the hunchback who rides in the mine wagon
// ("LE_WagonMines"). It sits on the wagon's "Master_Wagon" node through an
// attach transform of its own, brakes while the wagon halts and, while the
// halted wagon is on screen, orders a lamp throw ("attackmolotov") at most
// every m_fTimeBetweenAttacks seconds; the attack component throws the lamp
// on the animation's event. A wagon that does not halt gets "relax".
//
// The wagon and the siblings are weak references; the attach transform is
// the engine's, destroyed with the component. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/WeakPtr.h"
#include "game/core/entity/Component.h"

class CAnimationComponent;
class CModelUpdaterComponent;

class CWagonHunchbackComponent : public CComponent {
    DECLARE_TYPE(CWagonHunchbackComponent, CComponent)

public:
    // The attach transform's offset on the wagon's node.
    static constexpr float kSeatX = -110.0f;
    static constexpr float kSeatY = 205.0f;
    static constexpr float kSeatZ = -20.0f;

    CWagonHunchbackComponent();
    // The attach transform destroyed, the references released.
    ~CWagonHunchbackComponent() override;

    // The owner's "ANIMATION" and "MODELUPDATER". True.
    bool BindSiblings() override;
    // Boards the wagon (when there is one) in the hunchback's seat.
    void BeginPlay() override;
    // Brake or relax, and the throws.
    void Update(float fElapsed) override;

    CEntity* GetWagon() const { return m_Wagon.Get(); }
    uint32_t GetAttachTransformId() const { return m_uAttachTransformId; }
    float GetAttackTimer() const { return m_fAttackTimer; }

    // Registered.
    float m_fTimeBetweenAttacks = 1.5f;

private:
    CAnimationComponent* GetAnimation() const;

    float m_fAttackTimer = 0.0f;
    base::global::CWeakPtr<CEntity> m_Wagon;
    uint32_t m_uAttachTransformId;
    base::global::CWeakPtr<CTypedObject> m_Animation;
    base::global::CWeakPtr<CTypedObject> m_ModelUpdater;
};
