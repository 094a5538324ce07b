// CCorvalethResurrectedTauntComponent: the taunts of Corvaleth resurrected,
// the base's taunts with the owner's AI component held for them.
//
// The AI component is a weak reference. Main thread only.
#pragma once

#include "base/global/WeakPtr.h"
#include "game/components/life/captions/TauntComponent.h"

class CAIComponent;

class CCorvalethResurrectedTauntComponent : public CTauntComponent {
    DECLARE_TYPE(CCorvalethResurrectedTauntComponent, CTauntComponent)

public:
    // The base's binding; when it succeeds, the owner's "AI" component unless one is held.
    bool BindSiblings() override;

    // The live AI component, else null.
    CAIComponent* GetAI() const;

private:
    base::global::CWeakPtr<CTypedObject> m_AI;
};
