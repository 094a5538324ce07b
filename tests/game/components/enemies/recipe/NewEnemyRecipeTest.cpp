// The new-enemy recipe of docs/architecture.md, followed in this file: a
// definition and its chase state, nothing registered by hand, are found by
// their class names; a misspelt chase state is warned of once.
#include <gtest/gtest.h>

#include <string>

#include "base/log/LogCapture.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/states/AIChaseState.h"
#include "game/core/state/StateMachine.h"
#include "game/core/types/TypeRegistration.h"
#include "game/world/teams/TeamManager.h"
#include "tests/game/components/ai/AiTestWorld.h"
#include "tests/support/ai/TestEnemyDefinition.h"

using base::global::CRntString;

// The chase state of the new kind: the usual chase.
class CRecipeChaseState : public CAIChaseState {
    // Names the class and its base for the type system. This is what provides GetStaticType()
    // below and lets IsA recognise the object, besides making the class available by name.
    DECLARE_TYPE(CRecipeChaseState, CAIChaseState)
};
// The braces are the body that the macro leaves open; they are empty because the class has nothing
// to add.
DEFINE_TYPE(CRecipeChaseState) {}

// The new kind's definition: its own tuning value and chase state.
class CEnemyDef_Recipe : public CEnemyDefinition {
    DECLARE_TYPE(CEnemyDef_Recipe, CEnemyDefinition)

public:
    // The base defaults come first and the kind's own values after them; the other way round, the
    // base could overwrite what is set here.
    void ApplyDefaults() override {
        CEnemyDefinition::ApplyDefaults();
        m_fTimeToChangeDirection = 0.75f;
        // Taking the name from the type keeps it in step with the class if that is ever renamed. A
        // literal would compile with a wrong name, as the next definition shows.
        m_sChaseStateClass = CRecipeChaseState::GetStaticType()->GetName();
    }
    // One plain preset; no attacks.
    void BuildPresets() override { test_support::AddTestPreset(this, 1.0f); }
    void BuildAttackTable() override {}
};
DEFINE_TYPE(CEnemyDef_Recipe) {}

// A definition whose chase state is misspelt.
class CEnemyDef_RecipeMisspelt : public CEnemyDefinition {
    DECLARE_TYPE(CEnemyDef_RecipeMisspelt, CEnemyDefinition)

public:
    void ApplyDefaults() override {
        CEnemyDefinition::ApplyDefaults();
        // The final "e" is missing on purpose. The name has to be a literal, since no such type
        // exists to take it from.
        m_sChaseStateClass = "CRecipeChaseStat";
    }
    void BuildPresets() override { test_support::AddTestPreset(this, 1.0f); }
    void BuildAttackTable() override {}
};
DEFINE_TYPE(CEnemyDef_RecipeMisspelt) {}

namespace {

using NewEnemyRecipeTest = AiWorld;

TEST_F(NewEnemyRecipeTest, TheDefinitionAndItsChaseStateAreFoundByName) {
    CTeamManager& team = *CTeamManager::GetInstance();
    // The first string is the class to create and the second the name the definition is kept
    // under; everything afterwards uses the second.
    ASSERT_TRUE(team.GetEnemyDefinition(CRntString("CEnemyDef_Recipe"), CRntString("RecipeDef")));
    CEnemyDefinition* pDefinition = CEnemyDefinition::From(team.FindEnemyDefinition(CRntString("RecipeDef")));
    ASSERT_NE(pDefinition, nullptr);
    EXPECT_FLOAT_EQ(pDefinition->m_fTimeToChangeDirection, 0.75f);

    CEntity* pEnemy = Make("Recipe01", 400.0f);
    CAIComponent* pAI = test_support::AddTestAI(pEnemy, "RecipeDef");
    // Building the AI is what turns the chase state's name into an object, so the search is made
    // in a live state machine.
    auto* pChase = pAI->GetStateMachine()->GetStates().Find(CRntString("CRecipeChaseState"));
    ASSERT_NE(pChase, nullptr);
    // Finding the key proves only the name; this checks that the object behind it really is the
    // new class.
    EXPECT_TRUE(CTypedObject::IsA(pChase->GetValue(), CRecipeChaseState::GetStaticType()));
}

TEST_F(NewEnemyRecipeTest, AMisspeltClassIsWarnedOfOnceWithItsSource) {
    CTeamManager& team = *CTeamManager::GetInstance();
    // The capture listens to the "types" channel and has to exist before the first failing lookup,
    // as the warning is given once.
    base::log::CLogCapture capture("types");
    EXPECT_FALSE(team.GetEnemyDefinition(CRntString("CEnemyDef_Recipee"), CRntString("TypoDef")));
    // The identical request is made twice: both fail, yet one line is expected, and it names the
    // class and the definition that asked for it.
    EXPECT_FALSE(team.GetEnemyDefinition(CRntString("CEnemyDef_Recipee"), CRntString("TypoDef")));
    ASSERT_EQ(capture.Lines().size(), 1u) << capture.Text();
    EXPECT_NE(capture.Lines()[0].find("\"CEnemyDef_Recipee\""), std::string::npos) << capture.Text();
    EXPECT_NE(capture.Lines()[0].find("TypoDef"), std::string::npos) << capture.Text();

    // Empties the capture, so the count below covers the misspelt chase state alone.
    capture.Clear();
    // This succeeds although the chase state is wrong: the definition's own class name is spelt
    // correctly.
    ASSERT_TRUE(team.GetEnemyDefinition(CRntString("CEnemyDef_RecipeMisspelt"), CRntString("MisspeltDef")));
    // Two enemies share the definition, so the bad name is met twice but must be reported once.
    // Neither gets the correctly named state, which shows that a near miss is not matched.
    for (const char* pszName : {"Misspelt01", "Misspelt02"}) {
        CAIComponent* pAI = test_support::AddTestAI(Make(pszName, 400.0f), "MisspeltDef");
        EXPECT_EQ(pAI->GetStateMachine()->GetStates().Find(CRntString("CRecipeChaseState")), nullptr);
    }
    ASSERT_EQ(capture.Lines().size(), 1u) << capture.Text();
    EXPECT_NE(capture.Lines()[0].find("\"CRecipeChaseStat\""), std::string::npos) << capture.Text();
    EXPECT_NE(capture.Lines()[0].find("MisspeltDef"), std::string::npos) << capture.Text();
}

}  // namespace
