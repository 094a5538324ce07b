// CEnemyDefinition: the attack table, collecting the attacks that can be
// performed now and ordering them by preference.
#include <cstddef>

#include "base/log/Assert.h"
#include "base/math/Random.h"
#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/attacks/presets/AttackPreset_Quillane.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/core/entity/Entity.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

using TOrder = base::global::CRntVector<CAttackDefinition*>;

// A value in [0, 1] from the 15 bits of the random source.
float DrawFraction() { return static_cast<float>(base::math::Rand() & 0x7FFF) / 32767.0f; }

// Null for a null attack as well as for one without a preset at this index, so the loops in
// ChooseAttack need a single null test.
CAttackPreset* PresetOf(const CAttackDefinition* pAttack, int32_t iPresetIndex) {
    return pAttack != nullptr ? pAttack->GetPreset(iPresetIndex) : nullptr;
}

// Compares pointers, not names. An attack from the history that is not among the candidates gives
// -1, which ChooseAttack takes as nothing to move.
int32_t IndexOf(const TOrder& order, const CAttackDefinition* pAttack) {
    for (uint32_t i = 0; i < order.GetCount(); ++i) {
        if (order[i] == pAttack) return static_cast<int32_t>(i);
    }
    return -1;
}

// Closes the gap by shifting the later elements down, so the order of the rest holds. uIndex must
// be below the count: on an empty list the unsigned count - 1 would wrap around.
void RemoveAt(TOrder& order, uint32_t uIndex) {
    for (uint32_t i = uIndex + 1; i < order.GetCount(); ++i) order[i - 1] = order[i];
    order.Resize(order.GetCount() - 1);
}

// Moves the element at the index to the front (bFront) or to the back, keeping the others' order.
void MoveTo(TOrder& order, uint32_t uIndex, bool bFront) {
    // With [A, B, C, D], index 2 to the front gives [C, A, B, D], and index 1 to the back gives
    // [A, C, D, B]. The element is saved first because the shift overwrites its slot.
    CAttackDefinition* pAttack = order[uIndex];
    if (bFront) {
        for (uint32_t i = uIndex; i > 0; --i) order[i] = order[i - 1];
        order[0] = pAttack;
    } else {
        for (uint32_t i = uIndex + 1; i < order.GetCount(); ++i) order[i - 1] = order[i];
        order[order.GetCount() - 1] = pAttack;
    }
}

// The class test is made against pBase, not T, so two makers can return the same pointer type and
// still demand different classes. pBase has to be T or a class derived from it, since the cast at
// the end is unchecked.
template <class T>
T* CreateOfBase(const CType* pType, const CType* pBase) {
    if (pType == nullptr || pType->GetFactory() == nullptr) return nullptr;  // unknown type name
    CTypedObject* pObject = pType->GetFactory()(base::mem::E_ALLOC_AI);
    if (pObject == nullptr) return nullptr;  // no memory
    if (!pObject->IsA(pBase)) {
        // The object is not in any list yet, so it must be deleted here or it would leak.
        base::mem::Delete(pObject);
        return nullptr;
    }
    return static_cast<T*>(pObject);
}

}  // namespace

bool CEnemyDefinition::AddAttack(CAttackDefinition* pAttack) {
    // CollectAttacks and both Find methods dereference each entry without a null test, so a null
    // must not get into the table.
    PROJECT_ASSERT(pAttack != nullptr);
    return m_Attacks.PushBack(pAttack) != nullptr;
}

CAttackDefinition* CEnemyDefinition::CreateAttackDefinition(const CType* pType) {
    return CreateOfBase<CAttackDefinition>(pType, CAttackDefinition::GetStaticType());
}

CAttackPreset* CEnemyDefinition::CreateAttackPreset(const CType* pType) {
    return CreateOfBase<CAttackPreset>(pType, CAttackPreset_Default::GetStaticType());
}

CAttackPreset* CEnemyDefinition::CreateQuillaneAttackPreset(const CType* pType) {
    return CreateOfBase<CAttackPreset>(pType, CAttackPreset_Quillane::GetStaticType());
}

CAttackDefinition* CEnemyDefinition::FindAttack(const CRntString& sName) const {
    for (CAttackDefinition* pAttack : m_Attacks) {
        if (pAttack->m_sName.GetLength() == sName.GetLength() && pAttack->m_sName.Equals(sName.CStr())) return pAttack;
    }
    return nullptr;
}

CAttackDefinition* CEnemyDefinition::FindAttackByAnimation(const CRntString& sAnimation) const {
    if (sAnimation.IsEmpty()) return nullptr;
    for (CAttackDefinition* pAttack : m_Attacks) {
        if (pAttack->MatchesAnimation(sAnimation)) return pAttack;
    }
    return nullptr;
}

bool CEnemyDefinition::CollectAttacks(SAttackQuery& query, int32_t iPresetIndex) {
    // Cleared before the search, so candidates of an earlier call never mix with the new ones, and
    // an empty list goes with a false result.
    query.m_Candidates.Clear();
    bool bFound = false;
    for (CAttackDefinition* pAttack : m_Attacks) {
        if (!pAttack->CanPerform(query, iPresetIndex)) continue;
        if (query.m_Candidates.PushBack(pAttack) == nullptr) break;  // no memory: what was found
        bFound = true;
    }
    return bFound;
}

bool CEnemyDefinition::KeepPerformable(SAttackQuery& query, int32_t iPresetIndex) {
    // Works on a copy because CollectAttacks clears the candidate list it is given; run on the
    // query itself, it would wipe the very list that is to be filtered.
    SAttackQuery performable(query);
    CollectAttacks(performable, iPresetIndex);
    auto* pNode = query.m_Candidates.GetHead();
    while (pNode != nullptr) {
        // The next node is read before the current one may be removed, as a removed node can no
        // longer be followed.
        auto* pNext = pNode->m_pNext;
        if (!performable.m_Candidates.Contains(pNode->m_value)) query.m_Candidates.RemoveNode(pNode);
        pNode = pNext;
    }
    return !query.m_Candidates.IsEmpty();
}

// Works on a copy of the candidates in stages, and each later stage can override an earlier one:
// weighted pick to the front, recent attacks to the back, out-of-band attacks behind the rest, the
// latest attack at the very end. The query's list is rewritten only at the end, so the early
// returns leave it as it was.
void CEnemyDefinition::ChooseAttack(SAttackQuery& query, int32_t iPresetIndex, bool bOrderByDistance) {
    CEntity* pOwner = query.GetOwner();
    if (pOwner == nullptr) return;  // a query without owner chooses nothing
    TOrder order(static_cast<uint32_t>(query.m_Candidates.GetCount()), 10);
    for (CAttackDefinition* pAttack : query.m_Candidates) {
        if (!order.PushBack(pAttack)) return;  // no memory: the list stays as it was
    }
    // The most recent attack goes last, whatever its weight.
    CAttackDefinition* pLast = nullptr;
    // The head of the history is the latest attack. It is taken out before the weights are summed,
    // so it cannot win the draw. When it is the only candidate, the order is empty until the end
    // and it still comes out as the sole choice.
    if (query.m_pHistory != nullptr && !query.m_pHistory->IsEmpty()) {
        const int32_t iAt = IndexOf(order, query.m_pHistory->GetHead()->m_value.m_pAttack);
        if (iAt >= 0) {
            pLast = order[static_cast<uint32_t>(iAt)];
            RemoveAt(order, static_cast<uint32_t>(iAt));
        }
    }
    // The weighted choice.
    float fTotal = 0.0f;
    // The index advances only when nothing was removed, because RemoveAt moves the next attack
    // into slot i.
    for (uint32_t i = 0; i < order.GetCount();) {
        CAttackPreset* pPreset = PresetOf(order[i], iPresetIndex);
        if (pPreset == nullptr) {
            RemoveAt(order, i);
            continue;
        }
        fTotal += pPreset->GetWeight(query);
        ++i;
    }
    // With weights 1 and 3 the total is 4. A draw of 0.5 gives the threshold 2: the running sum 1
    // does not pass it, 4 does, so the second attack moves to the front. A draw of exactly 1 is
    // not passed by the sum, and the order then stays as it was.
    const float fThreshold = fTotal * DrawFraction();
    float fRunning = 0.0f;
    for (uint32_t i = 0; i < order.GetCount();) {
        CAttackPreset* pPreset = PresetOf(order[i], iPresetIndex);
        const float fWeight = pPreset != nullptr ? pPreset->GetWeight(query) : 0.0f;
        // Written as a negated comparison so that a NaN weight is dropped too, along with zero and
        // negative ones.
        if (!(fWeight > 0.0f)) {
            RemoveAt(order, i);
            continue;
        }
        fRunning += fWeight;
        if (fThreshold < fRunning) {
            MoveTo(order, i, true);
            break;
        }
        ++i;
    }
    // Recently used attacks go back at random, oldest first.
    if (query.m_pHistory != nullptr) {
        // Going from tail to head puts the newest of the moved attacks furthest back. The weighted
        // pick can be moved too if it was used recently. The latest attack is no longer in the
        // order, so IndexOf skips it here.
        for (auto* pEntry = query.m_pHistory->GetTail(); pEntry != nullptr; pEntry = pEntry->m_pPrev) {
            const int32_t iAt = IndexOf(order, pEntry->m_value.m_pAttack);
            if (iAt >= 0 && DrawFraction() > 0.5f) MoveTo(order, static_cast<uint32_t>(iAt), false);
        }
    }
    // Attacks out of their band go behind those in it.
    const CEntity* pTarget = bOrderByDistance ? pOwner->GetCurrentTarget() : nullptr;
    if (pTarget != nullptr) {
        const float fDistance = (pTarget->GetPosition() - pOwner->GetPosition()).Length();
        const float fRadii = pTarget->GetRadius() + pOwner->GetRadius();
        TOrder outOfBand(0, 10);
        for (uint32_t i = 0; i < order.GetCount();) {
            CAttackPreset* pPreset = PresetOf(order[i], iPresetIndex);
            if (pPreset == nullptr) {
                RemoveAt(order, i);
                continue;
            }
            // Both limits start at the actual distance, so a side without a positive limit always
            // passes. A preset that is not a CAttackPreset_Default keeps both and counts as in
            // band.
            float fLow = fDistance;
            float fHigh = fDistance;
            if (const auto* pDefault = CTypedObject::IsA(pPreset, CAttackPreset_Default::GetStaticType())
                                           ? static_cast<const CAttackPreset_Default*>(pPreset)
                                           : nullptr) {
                // The limits are measured between the bodies' edges, so both radii are added to
                // compare with the centre distance. With radii of 50 each, a minimum of 200 and a
                // maximum of 250, the band is 300 to 350, and a distance of 400 is out of it.
                if (pDefault->m_fMinDistance > 0.0f) fLow = pDefault->m_fMinDistance + fRadii;
                if (pDefault->m_fMaxDistance > 0.0f) fHigh = pDefault->m_fMaxDistance + fRadii;
            }
            if (fLow <= fDistance && fDistance <= fHigh) {
                ++i;
                continue;
            }
            if (!outOfBand.PushBack(order[i])) break;  // no memory: the rest stays in place
            RemoveAt(order, i);
        }
        // Appended in the order they were taken out, so the earlier preferences still hold among
        // the out-of-band attacks.
        for (CAttackDefinition* pAttack : outOfBand) order.PushBack(pAttack);
    }
    if (pLast != nullptr) order.PushBack(pLast);
    query.m_Candidates.Clear();
    for (CAttackDefinition* pAttack : order) query.m_Candidates.PushBack(pAttack);
}
