// The slot choices of the flying and melee families' definitions: their
// defaults after the registered ones, their distance ranges and attack
// distances against the base's, their flyer placement and their state sets.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDef_Boss.h"
#include "game/components/ai/definitions/EnemyDef_Flyer.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/states/AIChaseState.h"
#include "game/components/ai/states/AIStandState.h"
#include "game/core/state/StateMachine.h"
#include "tests/game/components/enemies/attackrows/DefinitionTestWorld.h"

using base::global::CRntString;

namespace {

class DefinitionSlots : public DefinitionWorld {};

// One row of expectations for a definition class. The factors multiply what the base class returns
// for the same arguments, so 1.0 means the base value is kept; the flags name the type and the
// state the definition must have.
struct SSlots {
    const char* m_pClass;
    float m_fRangeFactor;
    float m_fDistanceFactor;
    bool m_bFlyer;
    bool m_bBoss;
    bool m_bStands;  // "CAIStandState" is its CHASE state
};

// Two tests walk this table, one for the distances and one for the types and states, so a new row
// is checked by both. The chain is the one row whose attack distance is scaled as well as its
// range, and the one boss.
const SSlots kSlots[] = {
    {"CEnemyDef_Vampire", 1.2f, 1.0f, true, false, false},
    {"CEnemyDef_FlyingScaven", 1.2f, 1.0f, false, false, false},
    {"CEnemyDef_AbyssalCreature", 1.2f, 1.0f, false, false, false},
    {"CEnemyDef_AbyssalCreatureElectric", 1.2f, 1.0f, false, false, false},
    {"CEnemyDef_AbyssalCreaturePoison", 1.2f, 1.0f, false, false, false},
    {"CEnemyDef_Harpy", 1.2f, 1.0f, false, false, false},
    {"CEnemyDef_HarpyBoss", 1.2f, 1.0f, false, false, false},
    {"CEnemyDef_HighVampire", 1.75f, 1.0f, true, false, false},
    {"CEnemyDef_MacabrePuppetA", 1.2f, 1.0f, true, false, false},
    {"CEnemyDef_MacabrePuppetB", 1.2f, 1.0f, true, false, false},
    {"CEnemyDef_CorvalethBellfryChain", 3.0f, 3.0f, false, true, false},
    {"CEnemyDef_AirVampire", 1.2f, 1.0f, true, false, false},
    {"CEnemyDef_RopeSkeletonLight", 1.0f, 1.0f, false, false, false},
    {"CEnemyDef_MineHarpy", 1.0f, 1.0f, false, false, true},
};

// The members the defaults set, as one line.
std::string Defaults(const CEnemyDefinition& d) {
    // The members are joined into one string so that a single comparison covers them all and a
    // failure prints every value side by side. The expected strings depend on this format: no
    // decimals for the flight height, one for the turn time, and the two walk flags written
    // together, so "walk 11" means both are set.
    char acLine[200];
    std::snprintf(acLine, sizeof(acLine), "air %d flight %.0f turn %.1f walk %d%d flyerlist %d byevent %d rushdrop %d",
                  int(d.m_bCanAttackByAir), double(d.m_fFlightHeightOffset), double(d.m_fTimeToChangeDirection),
                  int(d.m_bPlayWalkInit), int(d.m_bPlayWalkEnd), int(d.m_bListAsFlyer), int(d.m_bDropEnergyByEvent),
                  int(d.m_bDropEnergyOnSyncBlockBossRush));
    return acLine;
}

// The definitions are checked as registration leaves them, with no enemy created, so the strings
// show what registering alone has set.
TEST_F(DefinitionSlots, EachDefinitionAppliesItsDefaultsAfterTheRegisteredOnes) {
    const struct {
        const char* m_pClass;
        const char* m_pDefaults;
    } cases[] = {
        {"CEnemyDef_Vampire", "air 1 flight 0 turn -1.0 walk 00 flyerlist 0 byevent 0 rushdrop 1"},
        {"CEnemyDef_FlyingScaven", "air 1 flight 0 turn -1.0 walk 00 flyerlist 0 byevent 0 rushdrop 0"},
        {"CEnemyDef_AbyssalCreature", "air 0 flight 0 turn -1.0 walk 00 flyerlist 0 byevent 0 rushdrop 1"},
        {"CEnemyDef_AbyssalCreaturePoison", "air 0 flight 0 turn -1.0 walk 00 flyerlist 0 byevent 0 rushdrop 1"},
        {"CEnemyDef_Harpy", "air 1 flight -50 turn -1.0 walk 00 flyerlist 0 byevent 0 rushdrop 1"},
        {"CEnemyDef_HarpyBoss", "air 1 flight -50 turn -1.0 walk 00 flyerlist 0 byevent 0 rushdrop 1"},
        {"CEnemyDef_HighVampire", "air 1 flight -100 turn 0.0 walk 11 flyerlist 0 byevent 0 rushdrop 1"},
        {"CEnemyDef_MacabrePuppetA", "air 1 flight -100 turn 3.0 walk 00 flyerlist 0 byevent 0 rushdrop 1"},
        {"CEnemyDef_MacabrePuppetB", "air 1 flight -100 turn 3.0 walk 00 flyerlist 0 byevent 0 rushdrop 1"},
        {"CEnemyDef_CorvalethBellfryChain", "air 0 flight 0 turn -1.0 walk 00 flyerlist 1 byevent 1 rushdrop 1"},
        {"CEnemyDef_AirVampire", "air 1 flight 0 turn -1.0 walk 00 flyerlist 0 byevent 0 rushdrop 1"},
        {"CEnemyDef_RopeSkeletonLight", "air 0 flight 0 turn 0.0 walk 00 flyerlist 0 byevent 0 rushdrop 1"},
        {"CEnemyDef_MineHarpy", "air 1 flight 0 turn -1.0 walk 00 flyerlist 0 byevent 0 rushdrop 1"},
    };
    for (const auto& c : cases) {
        CEnemyDefinition* pDefinition = Register(c.m_pClass);
        // The pointer is dereferenced on the next line, so a class that fails to register ends the
        // test here with its name.
        ASSERT_NE(pDefinition, nullptr) << c.m_pClass;
        EXPECT_EQ(Defaults(*pDefinition), c.m_pDefaults) << c.m_pClass;
    }
}

// Each definition is called twice with identical arguments, once through its own method and once
// through the base's, and the results must differ by exactly the row's factor. The base formula
// can therefore change without touching the table; the fixed numbers at the end tie it to real
// distances.
TEST_F(DefinitionSlots, RangesAndDistancesAreTheBaseTimesEachFactor) {
    // One vampire serves every row, because the entity is passed as an argument and only the
    // definition changes. Its own definition plays no part in the results of the other rows.
    CAIComponent* pAI = Fighter("Enemy01", 300.0f, "CEnemyDef_Vampire");
    CEntity* pEntity = pAI->GetOwner();
    // The radius is part of the worked distances at the end: 2 x 30 gives the 60 between the near
    // and far ends of the base range.
    pEntity->SetRadius(30.0f);
    for (const SSlots& slots : kSlots) {
        SCOPED_TRACE(slots.m_pClass);
        CEnemyDefinition& d = *Register(slots.m_pClass);
        // Ranks 1 and 2 combined with lists 0 and 1 give four cases for each row, so a factor
        // applied in only one branch of a definition shows up.
        for (int32_t iRank : {1, 2}) {
            for (int32_t iList : {0, 1}) {
                float fNear = 0.0f;
                float fFar = 0.0f;
                float fBaseNear = 0.0f;
                float fBaseFar = 0.0f;
                d.GetDistanceRange(iRank, 0, iList, 100.0f, pEntity, fNear, fFar);
                // Naming the base class in the call bypasses the override, which yields the
                // unscaled values to multiply.
                d.CEnemyDefinition::GetDistanceRange(iRank, 0, iList, 100.0f, pEntity, fBaseNear, fBaseFar);
                EXPECT_FLOAT_EQ(fNear, fBaseNear * slots.m_fRangeFactor) << "rank " << iRank << " list " << iList;
                EXPECT_FLOAT_EQ(fFar, fBaseFar * slots.m_fRangeFactor) << "rank " << iRank << " list " << iList;
                EXPECT_FLOAT_EQ(
                    d.GetAttackDistance(iRank, 0, iList, 100.0f, pEntity),
                    d.CEnemyDefinition::GetAttackDistance(iRank, 0, iList, 100.0f, pEntity) * slots.m_fDistanceFactor);
            }
        }
    }
    // The front row of the base: 100 + 300, far 60 on; the vampire's 1.2 times that.
    float fNear = 0.0f;
    float fFar = 0.0f;
    Register("CEnemyDef_Vampire")->GetDistanceRange(1, 0, 0, 100.0f, pEntity, fNear, fFar);
    // Traced through: (100 + 300) x 1.2 = 480 for the near end and (400 + 60) x 1.2 = 552 for the
    // far end. The factor applies to the whole distance, not just to the part beyond the 100
    // passed in.
    EXPECT_FLOAT_EQ(fNear, 480.0f);
    EXPECT_FLOAT_EQ(fFar, 552.0f);
    // The chain's attack distance in the front row: 3 x (100 + 300 + 2 x 30).
    EXPECT_FLOAT_EQ(Register("CEnemyDef_CorvalethBellfryChain")->GetAttackDistance(1, 0, 1, 100.0f, pEntity), 1380.0f);
}

TEST_F(DefinitionSlots, FlyersBossesAndStandingEnemiesGetTheirStateSets) {
    // The step is added before use, so the first enemy stands at -800 and the fourteenth at 500,
    // all within the screen's -1000 to 1000.
    float fX = -900.0f;
    for (const SSlots& slots : kSlots) {
        SCOPED_TRACE(slots.m_pClass);
        CEnemyDefinition* pDefinition = Register(slots.m_pClass);
        // The result is compared with the flag in both directions: a definition that derives from
        // the flyer or boss class without its flag set fails just like one that lacks the base.
        EXPECT_EQ(CTypedObject::IsA(pDefinition, CEnemyDef_Flyer::GetStaticType()), slots.m_bFlyer);
        EXPECT_EQ(CTypedObject::IsA(pDefinition, CEnemyDef_Boss::GetStaticType()), slots.m_bBoss);
        CAIComponent* pAI = Enemy("Enemy01", fX += 100.0f, slots.m_pClass);
        ASSERT_NE(pAI->GetStateMachine(), nullptr);
        // States are stored under the name of their class, so the expected key is taken from the
        // type itself. For the row that stands, the stand state is looked up in place of the chase
        // state.
        const CType* pChase = slots.m_bStands ? CAIStandState::GetStaticType() : CAIChaseState::GetStaticType();
        EXPECT_NE(pAI->GetStateMachine()->GetStates().Find(CRntString(pChase->GetName())), nullptr);
        // A boss engages at once: its first update enters the chase state.
        pAI->Update(0.1f);
        pAI->Update(0.1f);
        // The current state may still be null after the updates, so it is tested before its type
        // is asked for.
        const bool bChasing = pAI->GetCurrentState() != nullptr &&
                              CTypedObject::IsA(pAI->GetCurrentState(), CAIChaseState::GetStaticType());
        // Only bosses are held to chasing by now; for the other rows the outcome is left open,
        // since nothing here makes them engage.
        if (slots.m_bBoss) {
            EXPECT_TRUE(bChasing);
        }
        // The next pass creates its enemy under the same name, so this one is destroyed first.
        pAI->GetOwner()->Destroy();
    }
}

}  // namespace
