// CAvoidanceComponent: the component character classes may list under
// "AVOIDANCE". It keeps references to its entity's AI and attack components
// and has no behaviour of its own; it exists so that the classes that list it
// load and build their entities. Allocates nothing. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/WeakPtr.h"
#include "game/core/entity/Component.h"

class CAvoidanceComponent : public CComponent {
    DECLARE_TYPE(CAvoidanceComponent, CComponent)

public:
    enum ESibling : int32_t { E_SIBLING_AI, E_SIBLING_ATTACK, E_SIBLING_COUNT };

    CAvoidanceComponent();
    // Drops the references.
    ~CAvoidanceComponent() override;

    // Fills the empty or dead AI and attack references. Always true.
    bool BindSiblings() override;

    // The live sibling, or null.
    CComponent* GetSibling(ESibling eWhich) const;

    base::global::CWeakPtr<CTypedObject> m_Siblings[E_SIBLING_COUNT];
};
