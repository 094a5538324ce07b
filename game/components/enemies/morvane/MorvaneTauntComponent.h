// CMorvaneTauntComponent: the vampire lord's taunts, the base's taunts with
// the owner's AI component held for them; his AI component plays taunts on
// it when the dark hunter clone allows.
//
// The AI component is a weak reference. Main thread only.
#pragma once

#include "base/global/WeakPtr.h"
#include "game/components/life/captions/TauntComponent.h"

class CAIComponent;

class CMorvaneTauntComponent : public CTauntComponent {
    DECLARE_TYPE(CMorvaneTauntComponent, CTauntComponent)

public:
    // The base's binding; when it succeeds, the owner's "AI" component unless one is held.
    bool BindSiblings() override;

    // The live AI component, else null.
    CAIComponent* GetAI() const;

private:
    base::global::CWeakPtr<CTypedObject> m_AI;
};
