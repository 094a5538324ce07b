// CNecromancerTauntComponent: the necromancer's "TAUNT". The base's taunts,
// with a weak reference to the owner's "AI" bound beside them.
#pragma once

#include "base/global/WeakPtr.h"
#include "game/components/life/captions/TauntComponent.h"

class CAIComponent;

class CNecromancerTauntComponent : public CTauntComponent {
    DECLARE_TYPE(CNecromancerTauntComponent, CTauntComponent)

public:
    CNecromancerTauntComponent();
    ~CNecromancerTauntComponent() override;

    // The base binding; when it succeeded, the "AI" when empty or dead.
    bool BindSiblings() override;
    // The base's.
    void BeginPlay() override;
    // The base's.
    void Update(float fElapsed) override;

    // The live AI component, else null.
    CAIComponent* GetAI() const;

private:
    base::global::CWeakPtr<CTypedObject> m_AI;
};
