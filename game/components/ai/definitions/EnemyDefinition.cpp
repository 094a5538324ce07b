// CEnemyDefinition: registered tuning values, presets, distances and bounds.
#include "game/components/ai/definitions/EnemyDefinition.h"

#include <algorithm>

#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/Props.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassCompStartup.h"
#include "game/world/charclass/CharClassComponent.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/teams/TeamManager.h"

using base::global::CRntString;
using base::math::CVector3D;

// Each entry names a field, its type letter and its default. The letter has to fit the field's C++
// type, so a field whose type changes needs its letter changed too.
DEFINE_TYPE_NO_FACTORY(CEnemyDefinition) {
    TYPE_VAR(m_bCanAttackByAir, 'b', false);
    TYPE_VAR(m_fDefaultDistance, 'f', 150.0f);
    TYPE_VAR(m_fFrontRowDistance, 'f', 300.0f);
    TYPE_VAR(m_fBackAddedDistance, 'f', 0.0f);
    TYPE_VAR(m_fShortDistance, 'f', -1.0f);
    TYPE_VAR(m_fLongDistance, 'f', -1.0f);
    TYPE_VAR(m_bDropEnergyByEvent, 'b', false);
    TYPE_VAR(m_bDropEnergyInFront, 'b', false);
    TYPE_VAR(m_fDropEnergyVelocityFactor, 'f', 1.0f);
    TYPE_VAR(m_bDropEnergyOnSyncBlock, 'b', true);
    TYPE_VAR(m_bDropEnergyOnSyncBlockBossRush, 'b', true);
    TYPE_VAR(m_bIsBoss, 'b', false);
    TYPE_VAR(m_bForceFirstBlockSynchronized, 'b', false);
    TYPE_VAR(m_bForceAllBlocksSynchronized, 'b', false);
    TYPE_VAR(m_fTimeToChangeDirection, 'f', -1.0f);
    TYPE_VAR(m_bIgnoreCrazyConditions, 'b', false);
    TYPE_VAR(m_bGivePXOnDead, 'b', true);
    TYPE_VAR(m_fLife, 'f', 0.0f);
    TYPE_VAR(m_fCrazyLife, 'f', -1.0f);
    TYPE_VAR(m_fCrazyTime, 'f', 0.0f);
    TYPE_VAR(m_fCrazyLifeRecovery, 'f', -1.0f);
    TYPE_VAR(m_fCrazyProbability, 'f', 1.0f);
    TYPE_VAR(m_iEnergyNum, 'i', 0);
    TYPE_VAR(m_iEnergyNumDrops, 'i', 0);
    TYPE_VAR(m_fPX, 'f', 0.0f);
    TYPE_VAR(m_fLifeGainOnIlvaroDodge, 'f', -1.0f);
    TYPE_VAR(m_fAxeDamageMult, 'f', 1.0f);
    TYPE_VAR(m_fBottleDamageMult, 'f', 1.0f);
    TYPE_VAR(m_fGlaiveDamageMult, 'f', 1.0f);
    TYPE_VAR(m_fElectricBombDamageMult, 'f', 1.0f);
    TYPE_VAR(m_fOfensiveSpiritDamageMult, 'f', 1.0f);
    TYPE_VAR(m_sTravelBookCharclass, 's', "");
    TYPE_VAR(m_fCombatMusicWeight, 'f', 0.0f);
    TYPE_VAR(m_fBatsDamageMult, 'f', 1.0f);
}

CEnemyDefinition::CEnemyDefinition() : m_Presets(10, 10), m_sChaseStateClass("CAIChaseState") {}

// The definition owns its attacks and presets and deletes them here, so pointers to either, such
// as an AI component's m_pAttackOrder, must not be used after it is gone.
CEnemyDefinition::~CEnemyDefinition() {
    for (CAttackDefinition* pAttack : m_Attacks) base::mem::Delete(pAttack);
    m_Attacks.Clear();
    for (uint32_t i = 0; i < m_Presets.GetCount(); ++i) base::mem::Delete(m_Presets[i]);
    m_Presets.Resize(0);
}

void CEnemyDefinition::OnCreated() {}

void CEnemyDefinition::ResetEntity(CEntity* /*pEntity*/) {}

void CEnemyDefinition::OnDefaultParams(CEntity* /*pEntity*/) {}

// Does nothing by default; CEnemyDef_Flyer overrides it to choose the airborne start.
void CEnemyDefinition::OnEntityPlaced(CEntity* /*pEntity*/) {}

void CEnemyDefinition::DebugDraw(CEntity* /*pEntity*/) {}

CEnemyPreset* CEnemyDefinition::GetPreset(int32_t iIndex) const {
    // The sign is tested before the cast below, which would turn -1 into 4294967295. Null is the
    // normal answer for an index out of range, and callers rely on it.
    if (iIndex < 0 || iIndex >= GetPresetCount()) return nullptr;
    return m_Presets[static_cast<uint32_t>(iIndex)];
}

// Takes ownership only when it returns true; after false the caller still has to delete the
// preset. Presets are numbered in the order they are added, so that order decides which index the
// behaviour switch must use.
bool CEnemyDefinition::AddPreset(CEnemyPreset* pPreset) {
    PROJECT_ASSERT(pPreset != nullptr);
    // Growing to the index equal to the count appends one slot: with 3 presets in place the new
    // one gets index 3.
    CEnemyPreset** ppSlot = m_Presets.GrowToIndex(m_Presets.GetCount());
    if (ppSlot == nullptr) return false;  // no memory
    *ppSlot = pPreset;
    pPreset->m_pDefinition = this;
    return true;
}

// Builds a preset from its type at run time. The caller owns the result until AddPreset accepts
// it, and null covers an unknown type, a type without a factory, a failed allocation and a type
// that is not a preset.
CEnemyPreset* CEnemyDefinition::CreateEnemyPreset(const CType* pType) {
    if (pType == nullptr || pType->GetFactory() == nullptr) return nullptr;  // unknown type name
    CTypedObject* pObject = pType->GetFactory()(base::mem::E_ALLOC_AI);
    if (pObject == nullptr) return nullptr;  // no memory
    // The object has to exist before its class can be tested, so one of the wrong class is deleted
    // here to avoid a leak.
    if (!pObject->IsA(CEnemyPreset::GetStaticType())) {
        base::mem::Delete(pObject);
        return nullptr;
    }
    return static_cast<CEnemyPreset*>(pObject);
}

// True only when both sides have at least one member and the team manager finds the entity on the
// player's facing side. GetAttackDistance and GetDistanceRange use it to decide on the added back
// distance.
bool CEnemyDefinition::IsBehindPlayer(CEntity* pEntity) {
    if (pEntity == nullptr) return false;  // no entity given
    const CTeamManager& team = *CTeamManager::GetInstance();
    for (int32_t iSide = 0; iSide < 2; ++iSide) {
        const int32_t iGround = team.GetLine(CTeamManager::E_GROUND_LEFT + iSide).GetCount();
        const int32_t iAir = team.GetLine(CTeamManager::E_AIR_LEFT + iSide).GetCount();
        // One line is enough for a side, ground or air. Two on the left ground and one in the
        // right air pass; with both right lines empty the answer is false.
        if (std::max(iGround, iAir) < 1) return false;
    }
    return team.IsOnPlayerFacingSide(pEntity);
}

float CEnemyDefinition::GetAttackDistance(int32_t iRank, int32_t /*iSide*/, int32_t iListIndex, float fBase,
                                          CEntity* pEntity) {
    // The full diameter of the entity is added, so larger enemies have a longer attack distance.
    const float fDiameter = pEntity != nullptr ? 2.0f * pEntity->GetRadius() : 0.0f;
    // With the default values, a base of 0 and a radius of 40, rank 2 gives 0 + 150 + 80 = 230 and
    // rank 1 gives 0 + 300 + 80 = 380.
    if (iRank != 1) return fBase + m_fDefaultDistance + fDiameter;
    float fDistance = fBase + m_fFrontRowDistance + fDiameter;
    // Only the first entry of the front rank can get the added back distance; the index test comes
    // first and spares the others the team lookup.
    if (iListIndex == 0 && IsBehindPlayer(pEntity)) fDistance += m_fBackAddedDistance;
    return fDistance;
}

void CEnemyDefinition::GetDistanceRange(int32_t iRank, int32_t /*iSide*/, int32_t iListIndex, float fBase,
                                        CEntity* pEntity, float& fNear, float& fFar) {
    if (iRank != 1) {
        // List index 1 stands closer than the rest: with the default values 150 * 0.6 = 90 in the
        // back ranks, and 300 * 0.8 = 240 in the front rank.
        fNear = fBase + (iListIndex == 1 ? m_fDefaultDistance * 0.6f : m_fDefaultDistance);
    } else if (iListIndex == 1) {
        fNear = fBase + m_fFrontRowDistance * 0.8f;
    } else {
        fNear = fBase + m_fFrontRowDistance;
        if (iListIndex == 0 && IsBehindPlayer(pEntity)) fNear += m_fBackAddedDistance;
    }
    // The range is as wide as the entity's diameter: near 240 and a radius of 40 give far 320. For
    // a list index other than 1 the far end is the same sum as in GetAttackDistance.
    fFar = fNear + (pEntity != nullptr ? 2.0f * pEntity->GetRadius() : 0.0f);
}

int32_t CEnemyDefinition::GetAttackKindMask() {
    // The kind is taken modulo 32 as its low five bits, so a kind of -1 sets bit 31.
    uint32_t uMask = 0;
    // Kinds 0 and 2 give 1 + 4 = 5. Attacks of the same kind set the same bit, kind 32 shares bit
    // 0 with kind 0, and a definition without attacks gives 0.
    for (const CAttackDefinition* pAttack : m_Attacks) uMask |= 1u << (static_cast<uint32_t>(pAttack->m_iKind) & 31u);
    return static_cast<int32_t>(uMask);
}

void CEnemyDefinition::GetEntityBounds(CEntity* pEntity, base::math::CBox& box) {
    // Reset first, so that a box reused by the caller does not keep old bounds when there is no
    // entity.
    box = base::math::CBox();
    if (pEntity == nullptr) return;  // no entity given: an empty box
    CVector3D vCentre = pEntity->GetPosition();
    // The vertical offset moves the centre only, so the box keeps its height.
    vCentre.y += pEntity->GetVerticalOffset();
    const CVector3D vHalf = pEntity->GetDimensions() * 0.5f;
    const CVector3D vMargin(kBoundsMargin, kBoundsMargin, kBoundsMargin);
    // Half the size plus the margin is taken off each side. With a centre at 100, a size of 60
    // and, say, a margin of 10, the box runs from 60 to 140 on that axis.
    const CVector3D vLow = vCentre - vHalf - vMargin;
    const CVector3D vHigh = vCentre + vHalf + vMargin;
    // Sorting the corners keeps the minimum at or below the maximum even for a negative size,
    // where vLow can lie above vHigh.
    box.m_vMin = CVector3D(std::min({vLow.x, vHigh.x, vCentre.x}), std::min({vLow.y, vHigh.y, vCentre.y}),
                           std::min({vLow.z, vHigh.z, vCentre.z}));
    box.m_vMax = CVector3D(std::max({vLow.x, vHigh.x, vCentre.x}), std::max({vLow.y, vHigh.y, vCentre.y}),
                           std::max({vLow.z, vHigh.z, vCentre.z}));
}

int32_t CEnemyDefinition::GetLargeEnergyCount() const {
    // An amount of exactly one large unit counts as no large one, so GetSmallEnergyCount pays it
    // all in small ones. If the units were 10 and 2, an amount of 10 would give 0 large and 5
    // small, and 20 would give 2 large.
    if (m_iEnergyNum == kLargeEnergyUnit) return 0;
    return m_iEnergyNum / kLargeEnergyUnit;
}

int32_t CEnemyDefinition::GetSmallEnergyCount() const {
    // Covers what the large ones leave, and the division drops any remainder. With the same units
    // of 10 and 2, an amount of 25 gives 2 large, then (25 - 20) / 2 = 2 small, and 1 is lost.
    return (m_iEnergyNum - kLargeEnergyUnit * GetLargeEnergyCount()) / kSmallEnergyUnit;
}

// Follows the class to its "AI" component, then to the "SetParams" startup message and the first
// text parameter in it, which names the definition. True means that the message was found, even if
// it names no known definition; the air flag is then false.
bool CEnemyDefinition::FindCharClassDefinition(const CRntString& sClassName, bool& bCanAttackByAir) {
    // Cleared first, so every early return leaves a defined value.
    bCanAttackByAir = false;
    const CCharClass* pClass = CCharClassManager::GetInstance()->FindCharClass(sClassName);
    if (pClass == nullptr) return false;  // an entity may have no class
    for (const CCharClassComponent* pComponent : pClass->GetComponents()) {
        if (!(pComponent->m_sKey == "AI")) continue;
        for (const CCharClassCompStartup* pMessage : pComponent->m_StartupMessages) {
            if (!(pMessage->m_sMessageName == "SetParams")) continue;
            CProps* pParameters = pMessage->m_pParameters;
            if (pParameters == nullptr) return true;  // the class gives no parameters for it
            for (auto* pElement = pParameters->GetNameTable().GetHead(); pElement != nullptr;
                 pElement = pElement->GetNext()) {
                // Parameters of other types are passed over. The first text one settles the answer
                // whether or not a definition has that name, so the order of the table matters
                // when there are several.
                if (pElement->GetValue().m_iType != 's') continue;
                CRntString sName;
                pParameters->GetString(pElement->GetKey(), sName, false);
                const CEnemyDefinition* pDefinition = From(CTeamManager::GetInstance()->FindEnemyDefinition(sName));
                bCanAttackByAir = pDefinition != nullptr && pDefinition->m_bCanAttackByAir;
                break;
            }
            return true;
        }
    }
    // Reached when the class has no "AI" component with a "SetParams" message.
    return false;
}
