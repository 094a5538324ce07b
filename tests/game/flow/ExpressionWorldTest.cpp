// The game manager answers the conditions' entity and blackboard look-ups
// from its own registry and blackboards once it is initialised.
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/expression/Condition.h"
#include "game/core/expression/IExpressionWorld.h"
#include "tests/game/flow/FlowTestSupport.h"

using base::global::CRntString;

TEST_F(FlowTest, ConditionsFindTheManagersEntitiesAndBlackboards) {
    EXPECT_FALSE(EvaluateCondition("Exists['Boss']==true", nullptr));
    CEntity* pBoss = Filed("Boss");
    EXPECT_TRUE(EvaluateCondition("Exists['Boss']==true", nullptr));
    EXPECT_FALSE(EvaluateCondition("Exists['boss']==true", nullptr));  // names keep their letter case

    CEntity* pHero = Filed("Hero");
    AddTestComponent<CTestInputComponent>(pHero, "INPUT");
    EXPECT_TRUE(EvaluateCondition("PLAYER->Radius==0", pBoss));
    EXPECT_FALSE(EvaluateCondition("Ghost->Radius==0", pBoss));

    m_pManager->GetGameBlackboard().GetSection(CRntString("GAME"))->SetBool(CRntString("KEY"), true);
    m_pManager->GetVolatileBlackboard().GetSection(CRntString("Level"))->SetBool(CRntString("Lamp"), true);
    EXPECT_TRUE(EvaluateCondition("BlackboardBool[KEY]==true", nullptr));
    EXPECT_TRUE(EvaluateCondition("VolatileBlackboardBool[Level,Lamp]==true", nullptr));
    EXPECT_FALSE(EvaluateCondition("BlackboardBool[Level,Lamp]==true", nullptr));

    // A destroyed manager leaves the null world behind.
    CGameManager::DestroyInstance();
    EXPECT_FALSE(EvaluateCondition("Exists['Boss']==true", nullptr));
    EXPECT_TRUE(EvaluateCondition("BlackboardBool[KEY]==false", nullptr));
    m_pManager = CGameManager::GetInstance();
    m_pManager->Init();
}
