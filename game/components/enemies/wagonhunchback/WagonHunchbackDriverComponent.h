// CWagonHunchbackDriverComponent: the hunchback who drives the mine wagon
// ("LE_WagonMines") from its front seat on the wagon's "Master_Wagon" node:
// "brake" while the wagon halts, "push" while it runs.
//
// The wagon and the siblings are weak references; the attach transform is
// the engine's, destroyed with the component. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/WeakPtr.h"
#include "game/core/entity/Component.h"

class CAnimationComponent;

class CWagonHunchbackDriverComponent : public CComponent {
    DECLARE_TYPE(CWagonHunchbackDriverComponent, CComponent)

public:
    // The attach transform's offset on the wagon's node.
    static constexpr float kSeatX = 86.107f;
    static constexpr float kSeatY = 146.325f;
    static constexpr float kSeatZ = -8.01f;

    CWagonHunchbackDriverComponent();
    // The attach transform destroyed, the references released.
    ~CWagonHunchbackDriverComponent() override;

    // The owner's "ANIMATION" and "MODELUPDATER". True.
    bool BindSiblings() override;
    // Boards the wagon (when there is one) in the driver's seat.
    void BeginPlay() override;
    // Brake or push with the wagon.
    void Update(float fElapsed) override;

    CEntity* GetWagon() const { return m_Wagon.Get(); }
    uint32_t GetAttachTransformId() const { return m_uAttachTransformId; }

private:
    CAnimationComponent* GetAnimation() const;

    base::global::CWeakPtr<CEntity> m_Wagon;
    uint32_t m_uAttachTransformId;
    base::global::CWeakPtr<CTypedObject> m_Animation;
    base::global::CWeakPtr<CTypedObject> m_ModelUpdater;
};
