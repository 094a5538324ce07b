// Evaluation against a world of test entities: attributes, entity names,
// component queries with and without arguments, the functions that read the
// game, blackboard flags, and which queries the fold sends.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/global/GameTime.h"
#include "base/math/Random.h"
#include "base/mem/Memory.h"
#include "game/core/entity/IEntityWorld.h"
#include "game/core/expression/Condition.h"
#include "game/core/expression/ExpressionList.h"
#include "game/world/scenario/GameEntityWorld.h"
#include "tests/game/core/expression/ExpressionTestSupport.h"
#include "tests/support/ai/TestTarget.h"

using base::global::CRntString;
using base::math::CVector3D;
using expression_test::CTestQueryComponent;
using expression_test::ExpressionTest;

namespace {

using TStrings = std::vector<std::string>;

struct SConditionCase {
    const char* pText;
    bool bExpected;
};

// Each text evaluated for the subject.
void ExpectAll(const std::vector<SConditionCase>& cases, CEntity* pSubject) {
    for (const SConditionCase& c : cases) EXPECT_EQ(EvaluateCondition(c.pText, pSubject), c.bExpected) << c.pText;
}

TEST_F(ExpressionTest, AttributesOfTheSubjectAndOfNamedEntities) {
    ExpectAll(
        {
            {"Radius==0", true},  // the integer compares as a float
            {"Pos.x==1.0f", true},
            {"Pos.y==2", true},
            {"pos.Z==3.0f", true},  // attribute names ignore letter case
            {"Pos==Hero->Pos", true},
            {"Pos==Boss->Pos", false},
            {"Boss->Pos.x==5.0f", true},
            {"Boss->Ang.y==1.5f", true},
            {"Boss->Ang==Pos", false},
            {"Boss->Radius==2", true},
            {"PLAYER->Pos.z==3.0f", true},
            {"player->Pos.z==3.0f", true},
            {"Ghost->Pos.x==0.0f", false},  // an attribute of no entity is no value
            {"TARGET->Radius==0", false},   // the player's own target without a target component: none
            {"Pos ==Hero->Pos", false},     // "Pos " is no attribute: the integer 0
            {"Dist[PLAYER->Pos,PLAYER->Pos]==0.0f", true},
            {"Dist[PLAYER->Pos,Boss->Pos]>=5.0f", true},
            {"HorizontalAbsDist[PLAYER->Pos,Boss->Pos]==4.0f", true},
            {"Add[Pos,Boss->Pos]==Add[Boss->Pos,Pos]", true},
            {"Sub[Boss->Pos,Boss->Pos]==Sub[Pos,Pos]", true},
        },
        m_pHero);

    // Pos.x reads the float, Pos the vector.
    CExpressionList list(m_pBoss);
    const SExpressionValue x = list.EvaluateOperand(CRntString("Pos.x"));
    EXPECT_EQ(x.m_cType, 'f');
    EXPECT_EQ(x.m_f, 5.0f);
    const SExpressionValue v = list.EvaluateOperand(CRntString("Pos"));
    EXPECT_EQ(v.m_cType, 'v');
    EXPECT_EQ(v.m_v.x, 5.0f);
    EXPECT_EQ(list.EvaluateOperand(CRntString("A->B->C->D")).m_cType, ' ');
}

TEST_F(ExpressionTest, TargetIsTheSubjectsCurrentTarget) {
    auto* pTarget = base::mem::New<CTestTargetComponent>(base::mem::E_ALLOC_LOGIC);
    pTarget->Setup(CRntString("TARGETCOMP"), 0, 0.0f);
    m_pBoss->AddComponent(pTarget);
    m_pBoss->UpdateComponentCache();
    // The target calls read the target component.
    CGameEntityWorld world;
    IEntityWorld::Install(&world);
    // The reference points nowhere: no entity.
    EXPECT_FALSE(EvaluateCondition("TARGET->Pos.x==0.0f", m_pBoss));
    pTarget->ForceTarget(m_pHero);
    EXPECT_TRUE(EvaluateCondition("TARGET->Pos.x==1.0f", m_pBoss));
    EXPECT_TRUE(EvaluateCondition("TARGET->Pos==Hero->Pos", m_pBoss));
    IEntityWorld::Install(nullptr);
}

TEST_F(ExpressionTest, ExistsLooksEntitiesUpByName) {
    EXPECT_TRUE(EvaluateCondition("Exists['Boss']==true", nullptr));
    EXPECT_FALSE(EvaluateCondition("Exists['Ghost']==true", nullptr));
    EXPECT_TRUE(EvaluateCondition("Exists['Ghost']==false", nullptr));
    EXPECT_FALSE(EvaluateCondition("Exists[Boss]==true", nullptr));  // Boss is the integer 0
    EXPECT_TRUE(EvaluateCondition("Exists[Boss]==0", nullptr));
    m_World.m_Entities.erase("Boss");
    EXPECT_FALSE(EvaluateCondition("Exists['Boss']==true", nullptr));
}

TEST_F(ExpressionTest, CharacterClassNamesAreLoweredAndTriedForTheBossRush) {
    m_World.m_Classes["boss_class"] = m_pBoss;
    EXPECT_TRUE(EvaluateCondition("%Boss_Class%->Radius==2", nullptr));
    EXPECT_TRUE(EvaluateCondition("boss_class%->Radius==2", nullptr));
    EXPECT_EQ(m_World.m_ClassQueries, (TStrings{"boss_class", "boss_class"}));

    m_World.m_ClassQueries.clear();
    m_World.m_Classes["minion_br_"] = m_pBoss;
    EXPECT_FALSE(EvaluateCondition("%Minion%->Radius==2", nullptr));
    EXPECT_EQ(m_World.m_ClassQueries, (TStrings{"minion"}));

    m_World.m_ClassQueries.clear();
    m_World.m_bBossRush = true;
    EXPECT_TRUE(EvaluateCondition("%Minion%->Radius==2", nullptr));
    EXPECT_EQ(m_World.m_ClassQueries, (TStrings{"minion", "minion_br_"}));
}

TEST_F(ExpressionTest, QueriesReadTheAnswerUnderTheirLetter) {
    ExpectAll(
        {
            {"STATS->fLife==50.0f", true},      {"STATS->fLife==50", true},
            {"STATS->sName=='Hero'", true},     {"STATS->iCount==7", true},
            {"STATS->bAlive==true", true},      {"Boss->STATS->fLife==50.0f", true},
            {"PLAYER->STATS->iCount==7", true}, {"->fLife==50.0f", true},    // an empty key asks every component
            {"STATS->fUnknown==0.0f", true},                                 // nothing answered: the stream is empty
            {"STATS->sUnknown==''", true},      {"OTHER->iCount==0", true},  // no component under the key
            {"STATS->xLife==0", false},  // another letter reads nothing and sends nothing
            {"STATS->iSum[2,3]==5", true},      {"STATS->iNone[42]==42", true},  // unanswered: its own first argument
            {"Add[STATS->iCount]==14", true},                                    // one piece, asked once
            {"Ghost->STATS->fLife<1.0f", true}, {"Ghost->STATS->fLife==0.0f", true},
            {"Ghost->STATS->sName==''", true},  {"TARGET->STATS->iCount==0", true},
        },
        m_pHero);
    EXPECT_EQ(CTestQueryComponent::s_Received,
              (TStrings{"Hero:Life", "Hero:Life", "Hero:Name", "Hero:Count", "Hero:Alive", "Boss:Life", "Hero:Count",
                        "Hero:Life", "Hero:Unknown", "Hero:Unknown", "Hero:Sum", "Hero:None", "Hero:Count"}));
}

TEST_F(ExpressionTest, QueryArgumentsAreWrittenByTheirLetters) {
    EXPECT_TRUE(EvaluateCondition("STATS->iArgs[-4,2.5,TRUE,'a b']==-4", m_pHero));
    EXPECT_EQ(CTestQueryComponent::s_Received, (TStrings{"Hero:Args", "-4|2.5|1|a b"}));

    // A float argument that is not a number sends nothing and gives the zero value.
    CTestQueryComponent::s_Received.clear();
    EXPECT_TRUE(EvaluateCondition("STATS->iArgs[1,nan.]==0", m_pHero));
    EXPECT_TRUE(EvaluateCondition("Boss->STATS->fArgs[nan.0]==0.0f", m_pHero));
    EXPECT_TRUE(CTestQueryComponent::s_Received.empty());
}

TEST_F(ExpressionTest, WithoutASubjectNothingAbsentIsTouched) {
    ExpectAll(
        {
            {"Radius==0", false},
            {"Pos==Pos", false},
            {"TARGET->Radius==0", false},
            {"STATS->fLife==0.0f", true},
            {"STATS->iSum[2,3]==0", true},
            {"TARGET->STATS->iSum[2,3]==0", true},
            {"PLAYER->STATS->fLife==50.0f", true},  // a named entity is still asked
        },
        nullptr);
    EXPECT_EQ(CTestQueryComponent::s_Received, (TStrings{"Hero:Life"}));
}

TEST_F(ExpressionTest, GroupsAlwaysRunAndComparisonsShortCircuit) {
    struct SFoldCase {
        const char* pText;
        bool bExpected;
        TStrings sent;
    };
    const SFoldCase cases[] = {
        // (Q1)||Q2: the group runs first, then decides the fold.
        {"(STATS->bAlive==true)||STATS->iCount==7", true, {"Hero:Alive"}},
        {"(STATS->bAlive==false)||STATS->iCount==7", true, {"Hero:Alive", "Hero:Count"}},
        // A group runs even when the fold does not need it.
        {"1==1||(STATS->bAlive==true)", true, {"Hero:Alive"}},
        {"0==1&&(STATS->bAlive==true)", false, {"Hero:Alive"}},
        // A comparison is skipped once the fold is decided.
        {"0==1&&STATS->bAlive==true", false, {}},
        {"1==1||STATS->bAlive==true", true, {}},
        {"STATS->iCount==7&&STATS->fLife==50.0f", true, {"Hero:Count", "Hero:Life"}},
        {"STATS->iCount==8&&STATS->fLife==50.0f", false, {"Hero:Count"}},
        // Groups run depth first, left to right, before any comparison of their parent.
        {"STATS->iCount==7&&((STATS->fLife==1.0f)||(STATS->sName=='Hero'))",
         true,
         {"Hero:Life", "Hero:Name", "Hero:Count"}},
    };
    for (const SFoldCase& c : cases) {
        CTestQueryComponent::s_Received.clear();
        EXPECT_EQ(EvaluateCondition(c.pText, m_pHero), c.bExpected) << c.pText;
        EXPECT_EQ(CTestQueryComponent::s_Received, c.sent) << c.pText;
    }
}

TEST_F(ExpressionTest, BlackboardFlags) {
    SetFlag(m_World.m_Blackboard, "GAME", "KEY", true);
    SetFlag(m_World.m_Blackboard, "Level", "Door", true);
    SetFlag(m_World.m_Blackboard, "A", "B", true);
    SetFlag(m_World.m_Volatile, "GAME", "KEY", true);
    SetFlag(m_World.m_Volatile, "Level", "Lamp", true);
    ExpectAll(
        {
            {"BlackboardBool[KEY]==true", true},
            {"BlackboardBool[GAME,KEY]==true", true},
            {"BlackboardBool[ Level , Door ]==true", true},  // blanks are removed
            {"BlackboardBool[level,Door]==true", true},      // section names ignore letter case
            {"BlackboardBool[Level,Lamp]==true", false},
            {"BlackboardBool[Level,Lamp]==false", true},  // a missing key is the bool false
            {"BlackboardBool[,KEY]==true", false},
            {"BlackboardBool[,KEY]==false", true},
            {"BlackboardBool[A,B,C]==true", false},
            {"BlackboardBool[]==false", true},
            {"BlackboardBool[KEY]", false},  // an operand alone states no comparison
            {"VolatileBlackboardBool[KEY]==true", false},
            {"VolatileBlackboardBool[GAME,KEY]==true", true},
            {"VolatileBlackboardBool[Level,Lamp]==true", true},
            {"VolatileBlackboardBool[Level,Door]==true", false},
        },
        nullptr);

    SetExpressionWorld(nullptr);  // no blackboards at all
    EXPECT_TRUE(EvaluateCondition("BlackboardBool[KEY]==false", nullptr));
    EXPECT_TRUE(EvaluateCondition("VolatileBlackboardBool[GAME,KEY]==false", nullptr));
    EXPECT_FALSE(EvaluateCondition("Exists['Boss']==true", nullptr));
}

TEST_F(ExpressionTest, GameStateComesFromTheWorld) {
    // Without statistics: zero averages, no combatants, no item.
    EXPECT_TRUE(EvaluateCondition("DodgeRatio[3]==0.0f", nullptr));
    EXPECT_TRUE(EvaluateCondition("ItemAmount['Potion']==0.0f", nullptr));

    m_World.m_bStats = true;
    m_World.m_iNumInCombat = 3;
    m_World.m_fLastGrab = 5.0f;
    m_World.m_fLastCombat = 2.0f;
    m_World.m_DamageTimes["Boss"] = 4.0f;
    ExpectAll(
        {
            {"WideAttackRatio[5]==0.0f", true},
            {"DirectAttackRatio[5,9]==0.25f", true},  // only the first piece counts
            {"DodgeRatio[2]==0.5f", true},
            {"OnAirRatio[1]==0.75f", true},
            {"BlockRatio[4]==1.0f", true},
            {"BlockRatio[0]==0.0f", false},  // no value for a count of 0
            {"BlockRatio[1.5f]==1.0f", false},
            {"BlockRatio[]==1.0f", false},
            {"NumInCombat[]==3", true},
            {"NumInCombat[anything]==3", true},
        },
        nullptr);
    EXPECT_EQ(m_World.m_StatQueries,
              (TStrings{"average 0 5", "average 1 5", "average 2 2", "average 3 1", "average 4 4"}));

    m_World.m_StatQueries.clear();
    const float fNow = base::global::GetGameTime();
    CExpressionList list;
    EXPECT_EQ(list.EvaluateOperand(CRntString("TimeSinceLastGrab[]")).m_f, fNow - 5.0f);
    EXPECT_EQ(list.EvaluateOperand(CRntString("TimeSinceLastDamageToPlayer['Boss']")).m_f, fNow - 4.0f);
    EXPECT_EQ(list.EvaluateOperand(CRntString("TimeSinceLastDamageToPlayer['Ghost']")).m_f, fNow);
    EXPECT_EQ(list.EvaluateOperand(CRntString("TimeSinceLastDamageToPlayer[]")).m_f, fNow - 2.0f);
    EXPECT_EQ(m_World.m_StatQueries, (TStrings{"damage Boss", "damage Ghost"}));

    // The item amount needs the player's inventory component; the test player has none.
    m_World.m_fItemAmount = 9.0f;
    EXPECT_TRUE(EvaluateCondition("ItemAmount['Potion']==0.0f", nullptr));
}

TEST_F(ExpressionTest, RandomDrawsOnceFromTheProjectSource) {
    base::math::SRand(1234);
    const int iFirst = base::math::Rand();
    const int iSecond = base::math::Rand();
    const float r = static_cast<float>(static_cast<double>(iFirst) * (1.0 / 32767.0));
    const float fExpected = 10.0f + (20.0f - 10.0f) * r;

    base::math::SRand(1234);
    CExpressionList list;
    const SExpressionValue value = list.EvaluateOperand(CRntString("Random[10.0f,20.0f]"));
    EXPECT_EQ(value.m_cType, 'f');
    EXPECT_EQ(value.m_f, fExpected);
    EXPECT_EQ(base::math::Rand(), iSecond);

    // Integer bounds give no value and draw nothing.
    base::math::SRand(1234);
    EXPECT_FALSE(EvaluateCondition("Random[0,1]<2", nullptr));
    EXPECT_EQ(base::math::Rand(), iFirst);
}

}  // namespace
