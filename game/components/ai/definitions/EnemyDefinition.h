// CEnemyDefinition: the tuning record of one kind of enemy, shared by every
// entity of that kind. It holds the registered tuning values that scripts read
// and write by name, the behaviour presets in index order and the factory of
// the enemy's AI state set; each concrete enemy is a subclass that builds its
// presets and its attack table. Made by class name through the team manager's
// registry, which owns it; entities only point to it.
//
// The attack table holds the attacks in build order (owned); CollectAttacks
// and ChooseAttack decide which attack an entity of the kind launches.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/RntVector.h"
#include "base/math/Box.h"
#include "game/core/types/TypeRegistration.h"

class CAttackDefinition;
class CAttackPreset;
class CBaseState;
class CEnemyPreset;
class CEntity;
class CStateMachine;
struct SAttackQuery;

class CEnemyDefinition : public CTypedObject {
    DECLARE_TYPE(CEnemyDefinition, CTypedObject)

public:
    // Margin added on every side of an entity's own bounds.
    static constexpr float kBoundsMargin = 100.0f;
    // Energy counted by one large drop and by one small drop.
    static constexpr int32_t kLargeEnergyUnit = 25;
    static constexpr int32_t kSmallEnergyUnit = 5;

    CEnemyDefinition();
    // Deletes every attack (each deletes its presets), then every behaviour preset.
    ~CEnemyDefinition() override;

    // Empty hook.
    virtual void OnCreated();
    // A pooled entity of this kind is reused; nothing here.
    virtual void ResetEntity(CEntity* pEntity);
    // The entity's AI component got its default parameters; nothing here.
    virtual void OnDefaultParams(CEntity* pEntity);
    // Fills the query's candidates with the attacks of the table that can be performed now
    // with preset iPresetIndex, in table order; true when at least one was found.
    virtual bool CollectAttacks(SAttackQuery& query, int32_t iPresetIndex);
    // Orders the candidates: the weighted choice first, recent attacks pushed back at random,
    // those out of the band behind (bOrderByDistance) and the most recent one last.
    virtual void ChooseAttack(SAttackQuery& query, int32_t iPresetIndex, bool bOrderByDistance);
    // Fills the machine with the standard state set and its links; false (nothing built)
    // without a machine.
    virtual bool CreateStates(CStateMachine* pMachine, CEntity* pOwner);
    // The attack distance of a member at the rank (1 front row) of its list.
    virtual float GetAttackDistance(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase, CEntity* pEntity);
    // The near and far attack distances of a member at the rank of its list.
    virtual void GetDistanceRange(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase, CEntity* pEntity,
                                  float& fNear, float& fFar);
    // One bit per attack kind of the table.
    virtual int32_t GetAttackKindMask();
    // The entity was placed in its zone; nothing here.
    virtual void OnEntityPlaced(CEntity* pEntity);
    // The entity's own box, 100 wider on every side; the zero box for null.
    virtual void GetEntityBounds(CEntity* pEntity, base::math::CBox& box);
    // Debug drawing; nothing here.
    virtual void DebugDraw(CEntity* pEntity);
    // Creates the behaviour presets in index order.
    virtual void BuildPresets() = 0;
    // Sets the distance classes and creates the attacks in table order.
    virtual void BuildAttackTable() = 0;

    // Keeps of the query's own candidates those CollectAttacks finds now (in their order);
    // true when any is left.
    bool KeepPerformable(SAttackQuery& query, int32_t iPresetIndex);
    // The first attack whose name equals the text (same length, letter case ignored), or null.
    CAttackDefinition* FindAttack(const base::global::CRntString& sName) const;
    // The first attack whose MatchesAnimation accepts the name; null for an empty name.
    CAttackDefinition* FindAttackByAnimation(const base::global::CRntString& sAnimation) const;
    // Appends an attack to the table (owned from here); false when memory ran out (the caller
    // keeps it).
    bool AddAttack(CAttackDefinition* pAttack);
    const base::global::CRntList<CAttackDefinition*>& GetAttacks() const { return m_Attacks; }

    // Preset i, or null when i is out of range.
    CEnemyPreset* GetPreset(int32_t iIndex) const;
    int32_t GetPresetCount() const { return static_cast<int32_t>(m_Presets.GetCount()); }
    // Appends a preset (owned from here); false when memory ran out (the caller keeps it).
    bool AddPreset(CEnemyPreset* pPreset);
    // Large and small energy drops for m_iEnergyNum (25 alone gives 0 and 5).
    int32_t GetLargeEnergyCount() const;
    int32_t GetSmallEnergyCount() const;
    // Whether the entity stands on the side the player turns his back to, with members on both sides.
    static bool IsBehindPlayer(CEntity* pEntity);

    // The definition the character class's "AI" component names in its "SetParams" start
    // message: true when the class has such a message (the first one under "AI" decides),
    // with bCanAttackByAir the definition's m_bCanAttackByAir (false when none is registered).
    static bool FindCharClassDefinition(const base::global::CRntString& sClassName, bool& bCanAttackByAir);
    // The typed object as a definition, or null.
    static CEnemyDefinition* From(CTypedObject* pObject) {
        return CTypedObject::IsA(pObject, GetStaticType()) ? static_cast<CEnemyDefinition*>(pObject) : nullptr;
    }
    static const CEnemyDefinition* From(const CTypedObject* pObject) {
        return CTypedObject::IsA(pObject, GetStaticType()) ? static_cast<const CEnemyDefinition*>(pObject) : nullptr;
    }

    // A behaviour preset of the type (tag E_ALLOC_AI); null when the type makes nothing or
    // no CEnemyPreset.
    static CEnemyPreset* CreateEnemyPreset(const CType* pType);
    // An attack of the type (tag E_ALLOC_AI); null when the type makes nothing or no
    // CAttackDefinition.
    static CAttackDefinition* CreateAttackDefinition(const CType* pType);
    // An attack preset of the type (tag E_ALLOC_AI); null when the type makes nothing or no
    // CAttackPreset_Default.
    static CAttackPreset* CreateAttackPreset(const CType* pType);
    // As CreateAttackPreset for the Quillane boss's presets (CAttackPreset_Quillane).
    static CAttackPreset* CreateQuillaneAttackPreset(const CType* pType);
    // A state of the type (tag E_ALLOC_AI), attached to the owner and added to the machine;
    // null when the type makes nothing or nothing of the required base (it is deleted), or
    // memory ran out.
    static CBaseState* MakeState(CStateMachine& machine, CEntity* pOwner, const CType* pType, const CType* pRequired);
    // MakeState for the registered class T itself.
    template <class T>
    static T* MakeState(CStateMachine& machine, CEntity* pOwner) {
        return static_cast<T*>(MakeState(machine, pOwner, T::GetStaticType(), T::GetStaticType()));
    }

    const base::global::CRntString& GetName() const { return m_sName; }
    void SetName(const base::global::CRntString& sName) { m_sName = sName; }

protected:
    // The standard state set and its links; the initial state hands over to CHASE when
    // bInitialToChase, else to IDLE. A state whose class is not registered is not made.
    bool BuildStandardStates(CStateMachine* pMachine, CEntity* pOwner, bool bInitialToChase);

public:
    // ---- Registered tuning values
    bool m_bCanAttackByAir = false;
    float m_fDefaultDistance = 150.0f;
    float m_fFrontRowDistance = 300.0f;
    float m_fBackAddedDistance = 0.0f;
    float m_fShortDistance = -1.0f;
    float m_fLongDistance = -1.0f;
    bool m_bDropEnergyByEvent = false;
    bool m_bDropEnergyInFront = false;
    float m_fDropEnergyVelocityFactor = 1.0f;
    bool m_bDropEnergyOnSyncBlock = true;
    bool m_bDropEnergyOnSyncBlockBossRush = true;
    bool m_bIsBoss = false;
    bool m_bForceFirstBlockSynchronized = false;
    bool m_bForceAllBlocksSynchronized = false;
    float m_fTimeToChangeDirection = -1.0f;
    bool m_bIgnoreCrazyConditions = false;
    bool m_bGivePXOnDead = true;
    float m_fCombatMusicWeight = 0.0f;
    float m_fLife = 0.0f;
    float m_fCrazyLife = -1.0f;
    float m_fCrazyTime = 0.0f;
    float m_fCrazyLifeRecovery = -1.0f;
    float m_fCrazyProbability = 1.0f;
    int32_t m_iEnergyNum = 0;
    int32_t m_iEnergyNumDrops = 0;
    float m_fPX = 0.0f;
    float m_fLifeGainOnIlvaroDodge = -1.0f;
    float m_fAxeDamageMult = 1.0f;
    float m_fBottleDamageMult = 1.0f;
    float m_fGlaiveDamageMult = 1.0f;
    float m_fElectricBombDamageMult = 1.0f;
    float m_fOfensiveSpiritDamageMult = 1.0f;
    float m_fBatsDamageMult = 1.0f;
    base::global::CRntString m_sTravelBookCharclass;

    // ---- Set by the constructor or the subclass
    base::global::CRntVector<CEnemyPreset*> m_Presets;
    base::global::CRntList<CAttackDefinition*> m_Attacks;
    base::global::CRntString m_sName;
    bool m_bJoinsTeam = true;
    float m_fFlightHeightOffset = 0.0f;
    base::global::CRntString m_sChaseStateClass;
    float m_fAirHeightTolerance = 0.16f;
    bool m_bPlayCrazyAction = false;
    bool m_bPlayWalkInit = false;
    bool m_bPlayWalkEnd = false;
    bool m_bListAsFlyer = false;
    // Stored; the team manager's air-list count counts every flyer.
    bool m_bListAsFlyerUncounted = false;
    bool m_bLifeFromDefinition = true;
    // The experience drop's place and speed (the energy drop has registered ones).
    bool m_bDropPXInFront = false;
    float m_fDropPXVelocityFactor = 1.0f;
};
