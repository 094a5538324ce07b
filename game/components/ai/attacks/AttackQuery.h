// SAttackQuery: one request for attacks. Who asks, which kind and range class
// of attack, the distance interval the caller allows, the line position and
// the AI component's history of launched attacks; CollectAttacks fills its
// candidate list and ChooseAttack orders it. Built on the stack for one
// decision; the owner is held by a counted weak reference, the history and
// the candidates are not owned.
#pragma once

#include <cstdint>

#include "base/global/RntDList.h"
#include "base/global/RntList.h"
#include "base/global/WeakPtr.h"

class CAttackDefinition;
class CEntity;
class CType;
struct SAttackInfo;

struct SAttackQuery {
    using THistory = base::global::CRntDList<SAttackInfo>;
    using TCandidates = base::global::CRntList<CAttackDefinition*>;

    // The history (may be null: none) and the owner (may be null: gone).
    SAttackQuery(const THistory* pHistory, CEntity* pOwner);
    // Every field; the weak reference counted again and the candidates node by node.
    SAttackQuery(const SAttackQuery& other);
    SAttackQuery& operator=(const SAttackQuery& other);
    // Frees the candidate nodes (not the attacks) and releases the owner.
    ~SAttackQuery() = default;

    // The owner, or null when it is gone.
    CEntity* GetOwner() const { return m_Owner.Get(); }

    base::global::CWeakPtr<CEntity> m_Owner;
    int32_t m_iKind = -1;
    int32_t m_iRangeClass = -1;
    float m_fNearDistance = -1.0f;
    float m_fFarDistance = -1.0f;
    const CType* m_pAttackType = nullptr;
    bool m_bAttackOrder = false;
    int32_t m_iLinePosition = -1;
    bool m_bAbuse = false;
    bool m_bIgnoreEnabled = false;
    const THistory* m_pHistory = nullptr;
    TCandidates m_Candidates;
};
