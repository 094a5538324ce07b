// SAttackQuery: construction and copy.
#include "game/components/ai/attacks/AttackQuery.h"

#include "game/core/entity/Entity.h"

// The history is kept as a bare pointer and must outlive the query. A null owner leaves the weak
// reference unset.
SAttackQuery::SAttackQuery(const THistory* pHistory, CEntity* pOwner) : m_pHistory(pHistory) {
    if (pOwner != nullptr) m_Owner.Assign(pOwner->GetWeakRefTarget());
}

SAttackQuery::SAttackQuery(const SAttackQuery& other) = default;

SAttackQuery& SAttackQuery::operator=(const SAttackQuery& other) = default;
