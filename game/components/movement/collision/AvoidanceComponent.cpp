/*
 * Keeps weak references to the AI and attack components of its owner: BindSiblings looks them up
 * by key and class name, and GetSibling then returns the one asked for, or null.
 */
#include "game/components/movement/collision/AvoidanceComponent.h"

#include "base/log/Assert.h"
#include "game/core/entity/Entity.h"

using base::global::CRntString;

DEFINE_TYPE(CAvoidanceComponent) {}

CAvoidanceComponent::CAvoidanceComponent() = default;

// The references drop their records themselves.
CAvoidanceComponent::~CAvoidanceComponent() = default;

bool CAvoidanceComponent::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Rows are indexed by ESibling, so their order must match the enum.
    static constexpr const char* kKeys[E_SIBLING_COUNT][2] = {{"AI", "CAIComponent"}, {"ATTACK", "CAttackComponent"}};
    for (int32_t i = 0; i < E_SIBLING_COUNT; ++i) {
        // Live references are kept, so a repeated call only looks up what is missing.
        if (m_Siblings[i].Get() != nullptr) continue;
        CComponent* pSibling = m_pOwner->GetComponentOfClass(CRntString(kKeys[i][0]), kKeys[i][1]);
        m_Siblings[i].Assign(pSibling != nullptr ? pSibling->GetWeakRefTarget() : nullptr);
    }
    return true;
}

CComponent* CAvoidanceComponent::GetSibling(ESibling eWhich) const {
    PROJECT_ASSERT(eWhich >= 0 && eWhich < E_SIBLING_COUNT);
    return static_cast<CComponent*>(m_Siblings[eWhich].Get());
}
