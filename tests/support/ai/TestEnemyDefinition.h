// Enemy definitions for tests: "CTestEnemyDef" (on CEnemyDefinition) and
// "CTestBossDef" (on CEnemyDef_Boss), which build no presets and no attacks
// (tests add presets with AddTestPreset and attacks with AddTestAttack);
// "CTestAttackPreset", an attack preset of a fixed weight; "CTestAIState", an AI
// state whose combat answer and slot offer a test sets; and the makers of a
// registered definition, of an entity's AI component naming it and of a current
// test state.
#pragma once

#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/definitions/EnemyDef_Boss.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/states/AIState.h"

class CAIComponent;
class CEnemyPreset;
class CEntity;

class CTestEnemyDef : public CEnemyDefinition {
    DECLARE_TYPE(CTestEnemyDef, CEnemyDefinition)

public:
    void BuildPresets() override {}
    void BuildAttackTable() override {}
};

class CTestBossDef : public CEnemyDef_Boss {
    DECLARE_TYPE(CTestBossDef, CEnemyDef_Boss)

public:
    void BuildPresets() override {}
    void BuildAttackTable() override {}
};

// An attack preset that passes the enabled test only and weighs a fixed weight.
class CTestAttackPreset : public CAttackPreset_Default {
    DECLARE_TYPE(CTestAttackPreset, CAttackPreset_Default)

public:
    bool Decide(SAttackQuery& query) override { return CAttackPreset::Decide(query); }
    float GetWeight(SAttackQuery& /*query*/) override { return m_fWeight; }

    float m_fWeight = 0.0f;
};

class CTestAIState : public CAIState {
    DECLARE_TYPE(CTestAIState, CAIState)

public:
    bool IsCombatState() override { return m_bCombat; }
    CAttackDefinition* ChooseAttackForSlot(int32_t iSlotKind) override {
        return iSlotKind == m_iOfferSlot ? m_pOffer : nullptr;
    }
    void OnDamage(CLifeComponent::SDamageInfo& info) override {
        ++m_iDamageCalls;
        m_fLastDamage = info.m_fDamage;
    }

    // Sets the seconds spent in the state.
    void SetTimeInState(float fSeconds) { m_fTimeInState = fSeconds; }

    bool m_bCombat = true;
    int32_t m_iOfferSlot = 0;
    CAttackDefinition* m_pOffer = nullptr;
    int32_t m_iDamageCalls = 0;
    float m_fLastDamage = 0.0f;
};

namespace test_support {

// The definition registered under the name in the team manager (made when missing).
CEnemyDefinition* RegisterTestDefinition(const char* pName, bool bBoss = false);
// A behaviour preset appended to the definition, with its life ratio.
CEnemyPreset* AddTestPreset(CEnemyDefinition* pDefinition, float fLifeRatio);
// An attack of the name and animation appended to the definition's table, performed off
// screen too, with one CTestAttackPreset of the weight for each behaviour preset (one when
// the definition has none).
CAttackDefinition* AddTestAttack(CEnemyDefinition* pDefinition, const char* pName, const char* pAnimation,
                                 float fWeight);
// An AI component under "AI" (a new CAIComponent, or the one given) added to the entity and
// given the definition's name (SetParams); the entity's cache is refreshed and the siblings bound.
CAIComponent* AddTestAI(CEntity* pEntity, const char* pDefinitionName, CAIComponent* pAI = nullptr);

// A test state added to the AI's machine (which its definition made) and made current.
CTestAIState* MakeTestStateCurrent(CAIComponent* pAI);

}  // namespace test_support
