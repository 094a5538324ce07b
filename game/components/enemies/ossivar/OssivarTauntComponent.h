// COssivarTauntComponent: Ossivar's taunts. It opens the fight with the taunt
// "ossivar_taunt_0" unless his AI component already resumed a saved stage
// (its behaviour preset is no longer 0) when the taunts begin play.
//
// The AI component is a weak reference. Main thread only.
#pragma once

#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "game/components/life/captions/TauntComponent.h"

class CAIComponent;

class COssivarTauntComponent : public CTauntComponent {
    DECLARE_TYPE(COssivarTauntComponent, CTauntComponent)

public:
    // The opening taunt "ossivar_taunt_0".
    COssivarTauntComponent();
    ~COssivarTauntComponent() override = default;

    // The base's binding; when it succeeds, the owner's "AI" component unless one is held.
    bool BindSiblings() override;
    // The base's, then the opening taunt unless a stage other than 0 was resumed.
    void BeginPlay() override;

    // The live AI component, else null.
    CAIComponent* GetAI() const;
    const base::global::CRntString& GetOpeningTaunt() const { return m_sOpeningTaunt; }

private:
    base::global::CRntString m_sOpeningTaunt;
    base::global::CWeakPtr<CTypedObject> m_AI;
};
