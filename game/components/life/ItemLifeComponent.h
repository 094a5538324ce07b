// CItemLifeComponent: the life of a breakable item (crates, jars, barrels).
// As its life falls it walks down a list of visual states: a state plays an
// action on the item, or, named ">" and a character class, replaces the item
// by a pooled entity of that class (its broken pieces). No single hit takes
// more than the max impact damage when one is set. On death it may leave a
// reward of its ammo class (DropReward).
//
// Siblings are the life base's. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/RntVector.h"
#include "game/components/life/LifeComponent.h"

class CItemLifeComponent : public CLifeComponent {
    DECLARE_TYPE(CItemLifeComponent, CLifeComponent)

public:
    // One visual state: from this life ratio down, the named action or ">" class.
    struct SBreakableStateDef {
        bool operator==(const SBreakableStateDef& other) const {
            return m_fLifeRatio == other.m_fLifeRatio && m_sName == other.m_sName;
        }
        float m_fLifeRatio = 0.0f;
        base::global::CRntString m_sName;
    };
    // In descending life ratio.
    using TStates = base::global::CRntVector<SBreakableStateDef>;

    // The reward drop's chance when the scenario gives none.
    static constexpr float kDefaultDropProbability = 0.55f;
    static constexpr float kOverlayTime = 0.15f;
    // The direction of a replacing entity turns by a random yaw up to this.
    static constexpr float kMaxReplaceYaw = 3.14f;

    CItemLifeComponent();
    ~CItemLifeComponent() override;

    // "ff" drop chance and the second value, then "i" the model variant (-1 for none).
    void SetScenarioParams(base::file::CRntFile& params) override;
    // "SetBreakableStateDefs", "SetMaxImpactDamage", "SetAmmoCharclasses"; the rest to the base.
    int32_t OnMessage(SComponentMessage& message) override;
    // The base's, then the state of the new life when it differs from the old life's.
    void SetLife(float fValue, bool bNotify) override;
    // The damage (clamped to the max impact damage), the break notice, death at 0.
    int32_t ReceiveHit(SDamageInfo& info) override;
    // Tells the spawn group that the item broke.
    void ApplyHit(SDamageInfo& info, bool bFlag) override;
    // The base's, then the reward drop of the ammo class.
    void OnDeath(int32_t iPreviousState, SDamageInfo* pInfo) override;
    // The life value, while DrawDebug is set.
    void DebugDraw() override;
    void DebugDrawInfo(int32_t* pValue) override;

    // Inserts before the first state whose ratio is not above the new one's.
    void AddBreakableState(float fLifeRatio, const base::global::CRntString& sName);
    // The state of a life ratio: the last one from the top whose ratio is at least it; null for none.
    const SBreakableStateDef* FindState(float fLifeRatio) const;

    const TStates& GetBreakableStates() const { return m_States; }
    float GetMaxImpactDamage() const { return m_fMaxImpactDamage; }
    const base::global::CRntString& GetAmmoClass() const { return m_sAmmoClass; }
    float GetDropChance() const { return m_fDropChance; }
    float GetSecondScenarioValue() const { return m_fSecondScenarioValue; }
    int32_t GetModelVariant() const { return m_iModelVariant; }

private:
    // Plays the state's action, or replaces the item by the state's class.
    void EnterState(const SBreakableStateDef& state);
    // A pooled entity of the class in the item's place; the item destroyed.
    void ReplaceByClass(const base::global::CRntString& sClass);
    // The life ratio of a life value; 0 without a maximum.
    float RatioOf(float fLife) const;

    float m_fMaxImpactDamage = -1.0f;
    TStates m_States;
    base::global::CRntString m_sAmmoClass;
    float m_fDropChance = 0.0f;
    float m_fSecondScenarioValue = 0.0f;
    // The scenario's model variant; no model item takes one here (-1: none given).
    int32_t m_iModelVariant = -1;
};
