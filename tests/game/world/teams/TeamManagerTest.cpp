// The team manager: side lists and candidates around the player's combat zone,
// ranking and attack slots, and the enemy definitions, weaknesses and music weight.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/game/GameInit.h"
#include "base/file/RntFile.h"
#include "base/global/GameTime.h"
#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/level/CombatZoneComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypeRegistration.h"
#include "game/flow/GameManager.h"
#include "game/flow/stats/PlayerStats.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/WorldStartup.h"
#include "game/world/teams/TeamManager.h"
#include "game/world/teams/WeaponUseNames.h"
#include "services/music/MusicManager.h"
#include "tests/support/ai/TestEnemyDefinition.h"
#include "tests/support/charclass/ClassFromSource.h"
#include "tests/support/entity/GameEntityInterfaces.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector3D;

namespace {

// The AI component with the offer its current test state makes.
class CTestAI : public CAIComponent {
    DECLARE_TYPE(CTestAI, CAIComponent)

public:
    CTestAI() {
        m_Offer.m_iKind = 0;
        m_Offer.m_iRangeClass = 0;
    }
    // The attack priority (by the place in the line) scaled by the factor for a while.
    void ScalePriority(float fFactor) {
        m_fValuabilityTime = 100.0f;
        m_fValuabilityFactor = fFactor;
    }
    // A ground attack counted in slot 0.
    CAttackDefinition m_Offer;
    CTestAIState* m_pState = nullptr;
};
DEFINE_TYPE_AS(CTestAI, "CTeamTestAI") {}

class CTestOther : public CTypedObject {
    DECLARE_TYPE(CTestOther, CTypedObject)
};
DEFINE_TYPE_AS(CTestOther, "OtherDef") {}

class TeamManagerTest : public ::testing::Test {
protected:
    // The scenario and the teams answer the entity as in the game.
    test::CScopedEntityWorld m_EntityWorld;

    void SetUp() override {
        RegisterAllTypes();
        base::global::PublishGameTime(100.0f);
        m_pManager = CGameManager::GetInstance();
        m_pManager->Init();
        StartWorld();
        m_pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
        m_pManager->SetScenario(m_pScenario);
        m_pTeams = CTeamManager::GetInstance();

        m_pPlayer = Make("Hero", 0.0f);
        Add<CInputComponent>(m_pPlayer, "INPUT");
        Add<CPlayerMovement>(m_pPlayer, "MOVEMENT");
        m_pZone = Make("ZoneA", 0.0f);
        m_pZoneComponent = Add<CCombatZoneComponent>(m_pZone, "COMBATZONE");
        // A zone wide enough to hold everybody, its walls far out.
        base::file::CRntFile params;
        params.WriteFormat("fffffffff", 100000.0f, 0.0f, 100000.0f, 100000.0f, 0.0f, 100000.0f, 2000.0f, 0.0f, 100.0f);
        m_pZoneComponent->SetScenarioParams(params);
        m_pZoneComponent->OnEnterScenario(m_pScenario);
    }
    void TearDown() override {
        StopWorld();
        CGameManager::DestroyInstance();
        base::global::PublishGameTime(0.0f);
    }

    CEntity* Make(const char* szName, float fX) {
        CEntity* pEntity = m_pManager->CreateEntity(szName, true);
        pEntity->StorePosition(CVector3D(fX, 0.0f, 0.0f));
        return pEntity;
    }
    template <class T>
    static T* Add(CEntity* pEntity, const char* szKey) {
        T* p = static_cast<T*>(T::Create(base::mem::E_ALLOC_LOGIC));
        p->Setup(CRntString(szKey), 0, 0.0f);
        pEntity->AddComponent(p);
        pEntity->UpdateComponentCache();
        return p;
    }
    // An enemy of the definition "Grunt" registered with the team manager, fighting in zone A
    // (when the zone is in the scenario) in its test state, which offers its attack.
    CEntity* Enemy(const char* szName, float fX, CTestAI** ppAI = nullptr) {
        CEntity* pEntity = Make(szName, fX);
        test_support::RegisterTestDefinition("Grunt");
        auto* pAI = static_cast<CTestAI*>(CTestAI::Create(base::mem::E_ALLOC_LOGIC));
        test_support::AddTestAI(pEntity, "Grunt", pAI);
        pAI->m_pState = test_support::MakeTestStateCurrent(pAI);
        pAI->m_pState->m_pOffer = &pAI->m_Offer;
        pAI->AcquireCombatZone();
        pEntity->SetCharClass(&m_Class, CRntString("Grunt"));
        m_pTeams->AddMember(pEntity);
        if (ppAI != nullptr) *ppAI = pAI;
        return pEntity;
    }
    CEntity* LineAt(int32_t iLine, int32_t iIndex) const {
        auto* pNode = m_pTeams->GetLine(iLine).GetNodeAt(iIndex);
        return pNode != nullptr ? pNode->m_value.m_Entity.Get() : nullptr;
    }

    CTestOther m_Class;
    CGameManager* m_pManager = nullptr;
    CScenario* m_pScenario = nullptr;
    CTeamManager* m_pTeams = nullptr;
    CEntity* m_pPlayer = nullptr;
    CEntity* m_pZone = nullptr;
    CCombatZoneComponent* m_pZoneComponent = nullptr;
};

TEST_F(TeamManagerTest, WithoutACombatZoneNothingIsLinedUpRankedOrInCombat) {
    m_pZoneComponent->OnLeaveScenario(m_pScenario);
    CTestAI* pAI = nullptr;
    Enemy("Grunt01", 50.0f, &pAI);
    m_pTeams->DistributeAttackers();
    for (int32_t i = 0; i < CTeamManager::E_NUM_LINES; ++i) EXPECT_TRUE(m_pTeams->GetLine(i).IsEmpty());
    EXPECT_TRUE(m_pTeams->GetRanking().IsEmpty());
    EXPECT_EQ(pAI->GetAttackOrder(), nullptr);
    EXPECT_FALSE(m_pTeams->IsInCombat());
}

TEST_F(TeamManagerTest, ACombatZonesWaitingPointFollowsTheRankOnThePlayersSide) {
    // Four enemies left of the player, ranked 1 (nearest) to 4; the zone's waiting box spans
    // x -1000..1000 around the zone at the origin.
    CEntity* apEnemies[4] = {Enemy("Grunt1", -10.0f), Enemy("Grunt2", -20.0f), Enemy("Grunt3", -30.0f),
                             Enemy("Grunt4", -40.0f)};
    CEntity* pLoose = Make("Loose", -50.0f);
    m_pTeams->DistributeAttackers();
    int32_t iSide = 0, iLevel = 0;
    float fDistance = 0.0f;
    ASSERT_EQ(m_pTeams->FindMember(apEnemies[3], iSide, iLevel, fDistance), 4);
    struct SCase {
        float fPlayerX;
        CEntity* pEntity;
        float fX;
    };
    // Player right of the box's centre: from its right end, the last rank nearest; else from its left end.
    for (const SCase& c :
         {SCase{500.0f, apEnemies[3], 750.0f}, SCase{500.0f, apEnemies[0], 0.0f}, SCase{500.0f, pLoose, 750.0f},
          SCase{-500.0f, apEnemies[0], -750.0f}, SCase{-500.0f, apEnemies[1], -500.0f}, SCase{0.0f, pLoose, -750.0f}}) {
        SCOPED_TRACE(std::string(c.pEntity->GetName().CStr()) + " " + std::to_string(c.fPlayerX));
        m_pPlayer->StorePosition(CVector3D(c.fPlayerX, 0.0f, 0.0f));
        EXPECT_EQ(m_pZoneComponent->GetWaitingPoint(c.pEntity), CVector3D(c.fX, 0.0f, 0.0f));
    }
}

TEST_F(TeamManagerTest, SidesDistancesTiesAndLinePositions) {
    // Equal distance on one side: the later one ranks first; x equal to the player's is left.
    CEntity* pA = Enemy("GruntA", -30.0f);
    CEntity* pB = Enemy("GruntB", -30.0f);
    CEntity* pC = Enemy("GruntC", 0.0f);
    CEntity* pR = Enemy("GruntR", 20.0f);
    m_pTeams->DistributeAttackers();
    EXPECT_EQ(LineAt(CTeamManager::E_GROUND_LEFT, 0), pC);
    EXPECT_EQ(LineAt(CTeamManager::E_GROUND_LEFT, 1), pB);
    EXPECT_EQ(LineAt(CTeamManager::E_GROUND_LEFT, 2), pA);
    EXPECT_EQ(LineAt(CTeamManager::E_GROUND_RIGHT, 0), pR);
    EXPECT_EQ(m_pTeams->GetCandidates().GetCount(), 4);
    EXPECT_EQ(m_pTeams->GetLinePosition(pR), 4);
    EXPECT_EQ(m_pTeams->GetLinePosition(pA), 1);
    EXPECT_TRUE(m_pTeams->IsInCombat());

    int32_t iSide = 0;
    int32_t iLevel = 0;
    float fDistance = 0.0f;
    EXPECT_EQ(m_pTeams->FindMember(pB, iSide, iLevel, fDistance), 2);
    EXPECT_EQ(iSide, 0);
    EXPECT_EQ(iLevel, 0);
    EXPECT_FLOAT_EQ(fDistance, 30.0f);
    EXPECT_EQ(m_pTeams->FindTargetFor(pC, fDistance), pB);
    EXPECT_EQ(m_pTeams->FindNearestCandidate(), pC);
    CEntity* pLeft = nullptr;
    CEntity* pRight = nullptr;
    EXPECT_EQ(m_pTeams->GetNeighbours(pC, pLeft, pRight), pR);
    EXPECT_EQ(pLeft, pB);
    EXPECT_EQ(m_pTeams->GetNeighbours(pR, pLeft, pRight), nullptr);
    EXPECT_EQ(pLeft, pC);
}

TEST_F(TeamManagerTest, NearestEnemyOverTheSideListsFirstSideOnTies) {
    // Nothing lined up: no nearest enemy.
    EXPECT_EQ(m_pTeams->FindNearestCandidate(), nullptr);
    // The same distance on both sides: the ground-left one is met first.
    CEntity* pRight = Enemy("GruntR", 40.0f);
    CEntity* pLeft = Enemy("GruntL", -40.0f);
    Enemy("GruntFar", 90.0f);
    m_pTeams->DistributeAttackers();
    EXPECT_EQ(m_pTeams->FindNearestCandidate(), pLeft);
    // Once the left one is gone the right one is nearest.
    m_pTeams->RemoveEntity(pLeft);
    m_pTeams->DistributeAttackers();
    EXPECT_EQ(m_pTeams->FindNearestCandidate(), pRight);
}

TEST_F(TeamManagerTest, IgnoreTeamManagerRangesKeepCandidatesOutOfTheSideLists) {
    struct SCase {
        const char* szFlag;  // null: no "IsInCombat" value
        bool bValue;
        bool bCombatant;
    };
    const SCase cases[] = {{"IsInCombat", true, true}, {"IsInCombat", false, false}, {nullptr, false, false}};
    int32_t iIndex = 0;
    for (const SCase& c : cases) {
        // Thirty frames at 0.5 s: frame 15 holds the range.
        std::string source =
            "class Ignored\n"
            "anim relax 30 \"\" 0 1 0 0 0.1 0 0 \"\" DEFAULT\n"
            "track \"Ignore Team Manager\"\n"
            "range 15 15\n"
            "prop Other i 0\n";
        if (c.szFlag != nullptr) source += std::string("prop ") + c.szFlag + " b " + (c.bValue ? "1" : "0") + "\n";
        CCharClass* pClass = test_support::LoadClassSource(source);
        ASSERT_NE(pClass, nullptr);
        char szName[32];
        std::snprintf(szName, sizeof(szName), "Ignored%d", iIndex++);
        CEntity* pEnemy = Enemy(szName, 10.0f);
        pEnemy->SetCharClass(pClass, CRntString("Ignored"));
        auto* pAnimation = Add<CAnimationComponent>(pEnemy, "ANIMATION");
        pAnimation->PopulateActions("DEFAULT");
        ASSERT_NE(pAnimation->SetAction(CRntString("relax"), true, false, false), nullptr);
        pAnimation->SetActionTime(0.5f, false);
        m_pTeams->DistributeAttackers();
        EXPECT_TRUE(m_pTeams->GetLine(CTeamManager::E_GROUND_RIGHT).IsEmpty()) << iIndex;
        EXPECT_EQ(m_pTeams->GetCandidates().GetCount(), 1) << iIndex;
        EXPECT_EQ(m_pTeams->GetNumInCombat(), c.bCombatant ? 1 : 0) << iIndex;
        m_pTeams->RemoveMember(pEnemy);
        pEnemy->SetCharClass(nullptr, CRntString(""));
        base::mem::Delete(pClass);
    }
}

TEST_F(TeamManagerTest, SlotsFollowRankingDamagePauseAndZeroPriority) {
    CTestAI* pNear = nullptr;
    CTestAI* pFar = nullptr;
    CEntity* pNearEnemy = Enemy("GruntNear", 10.0f, &pNear);
    Enemy("GruntFar", 40.0f, &pFar);
    // The first of the line ranks 10000, the second 9000.
    m_pZoneComponent->SetLimit(CTeamManager::E_TOTAL_LIMIT, 4);

    // List limit 1 for slot 0: only the highest ranked gets it.
    m_pTeams->DistributeAttackers();
    EXPECT_EQ(pNear->GetAttackOrder(), &pNear->m_Offer);
    EXPECT_EQ(pFar->GetAttackOrder(), nullptr);
    ASSERT_EQ(m_pTeams->GetSlotList(0).GetCount(), 1);
    EXPECT_EQ(m_pTeams->GetSlotList(0).GetHead()->m_value.Get(), pNearEnemy);

    // Damage to the player: no ranking for 2 s, the held slot stays.
    CPlayerStats::GetInstance()->RecordPlayerDamage(CRntString("GruntNear"));
    base::global::PublishGameTime(101.9f);
    m_pTeams->DistributeAttackers();
    EXPECT_TRUE(m_pTeams->GetRanking().IsEmpty());
    EXPECT_EQ(m_pTeams->GetSlotList(0).GetCount(), 1);

    // The attack ends: the slot is free at the next distribution and goes to the best again.
    base::global::PublishGameTime(102.5f);
    pNear->SetAttackOrder(nullptr);
    pNear->m_pState->m_bCombat = false;
    pNear->ScalePriority(0.1f);
    m_pTeams->DistributeAttackers();
    EXPECT_EQ(pFar->GetAttackOrder(), &pFar->m_Offer);
    EXPECT_EQ(pNear->GetAttackOrder(), nullptr);

    // A priority of 0 at the top stops the assignment.
    m_pTeams->WithdrawAttack(m_pTeams->GetSlotList(0).GetHead()->m_value.Get());
    pNear->ScalePriority(0.0f);
    pFar->ScalePriority(0.0f);
    m_pTeams->DistributeAttackers();
    EXPECT_EQ(m_pTeams->GetSlotList(0).GetCount(), 0);
    EXPECT_EQ(pNear->GetAttackOrder(), nullptr);
}

TEST_F(TeamManagerTest, SlotLimitsAndMembersWithoutAI) {
    EXPECT_TRUE(m_pTeams->HasFreeAttackSlot(0));
    EXPECT_FALSE(m_pTeams->HasFreeAttackSlot(2));
    EXPECT_TRUE(m_pTeams->IsBelowZoneLimit(2));
    // An entity without an AI component holding a slot is dropped at the distribution.
    CEntity* pPlain = Make("Crate01", 5.0f);
    CTestAI* pAI = nullptr;
    CEntity* pEnemy = Enemy("Grunt01", 5.0f, &pAI);
    pAI->SetAttackOrder(&pAI->m_Offer);
    m_pTeams->AddToAttackSlot(0, pEnemy);
    const_cast<CTeamManager::TWeakList&>(m_pTeams->GetSlotList(0))
        .PushBack(base::global::CWeakPtr<CEntity>(pPlain->GetWeakRefTarget()));
    m_pTeams->RemoveInvalidMembers();
    m_pTeams->CountAttackers();
    ASSERT_EQ(m_pTeams->GetSlotList(0).GetCount(), 1);
    EXPECT_EQ(m_pTeams->GetAttackerCount(0), 1);
    EXPECT_FALSE(m_pTeams->HasFreeAttackSlot(0));
    EXPECT_FALSE(m_pTeams->IsBelowZoneLimit(0));
    // A destroyed enemy leaves members and slots.
    m_pManager->DestroyEntity(pEnemy);
    EXPECT_TRUE(m_pTeams->GetMembers().IsEmpty());
    EXPECT_EQ(m_pTeams->GetSlotList(0).GetCount(), 0);
}

TEST_F(TeamManagerTest, AttackSlotsFollowTheAttacksKindRangeClassAndSlotFlag) {
    CTestAI* pFirst = nullptr;
    CTestAI* pSecond = nullptr;
    CEntity* pFirstEnemy = Enemy("Grunt01", 5.0f, &pFirst);
    CEntity* pSecondEnemy = Enemy("Grunt02", 8.0f, &pSecond);
    // Kind 0 holds slot 0; range class 1 counts among slot 1's attackers.
    pFirst->m_Offer.m_iRangeClass = 1;
    pFirst->SetAttackOrder(&pFirst->m_Offer);
    m_pTeams->AddToAttackSlot(pFirst->m_Offer.m_iKind, pFirstEnemy);
    // An attack without a slot takes none.
    pSecond->m_Offer.m_bUsesSlot = false;
    pSecond->SetAttackOrder(&pSecond->m_Offer);
    m_pTeams->AddToAttackSlot(pSecond->m_Offer.m_iKind, pSecondEnemy);
    m_pTeams->CountAttackers();
    ASSERT_EQ(m_pTeams->GetSlotList(0).GetCount(), 1);
    EXPECT_EQ(m_pTeams->GetSlotList(0).GetHead()->m_value.Get(), pFirstEnemy);
    EXPECT_EQ(m_pTeams->GetAttackerCount(1), 1);
    EXPECT_EQ(m_pTeams->GetAttackerCount(0), 0);
    EXPECT_EQ(m_pTeams->GetTotalAttackers(), 1);
}

TEST_F(TeamManagerTest, EnemyDefinitionsByClass) {
    EXPECT_TRUE(m_pTeams->GetEnemyDefinition(CRntString("CTestEnemyDef"), CRntString("Grunt")));
    CTypedObject* pFirst = m_pTeams->FindEnemyDefinition(CRntString("Grunt"));
    ASSERT_NE(pFirst, nullptr);
    EXPECT_TRUE(m_pTeams->GetEnemyDefinition(CRntString("CTestEnemyDef"), CRntString("Grunt")));
    EXPECT_EQ(m_pTeams->FindEnemyDefinition(CRntString("Grunt")), pFirst);
    EXPECT_STREQ(CEnemyDefinition::From(pFirst)->GetName().CStr(), "Grunt");
    // Another class under the same name: false, the first kept.
    EXPECT_FALSE(m_pTeams->GetEnemyDefinition(CRntString("CEnemyDefinition"), CRntString("Grunt")));
    EXPECT_EQ(m_pTeams->FindEnemyDefinition(CRntString("Grunt")), pFirst);
    // Unknown classes and classes that are no enemy definition make nothing.
    EXPECT_FALSE(m_pTeams->GetEnemyDefinition(CRntString("NoSuchDef"), CRntString("Ghost")));
    EXPECT_FALSE(m_pTeams->GetEnemyDefinition(CRntString("OtherDef"), CRntString("Ghost")));
    EXPECT_EQ(m_pTeams->FindEnemyDefinition(CRntString("Ghost")), nullptr);
}

TEST_F(TeamManagerTest, AWeaknessChangesTheSlotOfItsWeaponUseOnly) {
    const uint8_t aFlags[7] = {1, 1, 0, 1, 0, 0, 1};
    m_pTeams->LoadEnemyWeaknesses(CStrId("Grunt"), "AxeHold", aFlags);
    const uint8_t aZero[7] = {};
    for (int32_t i = 0; i < kWeaponUseCount; ++i) {
        EXPECT_EQ(CEnemyWeaknesses::GetActionIndex(WeaponUseNames[i].CStr()), i);
        const uint8_t* pSlot = m_pTeams->GetWeaknesses(CStrId("Grunt"), WeaponUseNames[i].CStr());
        ASSERT_NE(pSlot, nullptr) << WeaponUseNames[i].CStr();
        EXPECT_EQ(std::memcmp(pSlot, i == 1 ? aFlags : aZero, 7), 0) << WeaponUseNames[i].CStr();
    }
    EXPECT_EQ(CEnemyWeaknesses::GetActionIndex("Bats"), 4);
    for (const char* szOther : {"axehold", "Axe Hold", "", "Boomerang"}) {
        EXPECT_EQ(CEnemyWeaknesses::GetActionIndex(szOther), -1) << szOther;
        m_pTeams->LoadEnemyWeaknesses(CStrId("Grunt"), szOther, aFlags);
    }
    EXPECT_EQ(std::memcmp(m_pTeams->GetWeaknesses(CStrId("Grunt"), "Axe"), aZero, 7), 0) << "no slot: nothing stored";
}

TEST_F(TeamManagerTest, WeaknessesAndMusicWeight) {
    EXPECT_EQ(m_pTeams->GetWeaknesses(CStrId("Grunt"), "Axe"), nullptr);
    const uint8_t aFlags[7] = {1, 0, 1, 0, 1, 0, 1};
    m_pTeams->LoadEnemyWeaknesses(CStrId("Grunt"), "Axe", aFlags);
    const uint8_t* pAxe = m_pTeams->GetWeaknesses(CStrId("Grunt"), "Axe");
    ASSERT_NE(pAxe, nullptr);
    EXPECT_EQ(std::memcmp(pAxe, aFlags, 7), 0);
    const uint8_t* pBottle = m_pTeams->GetWeaknesses(CStrId("Grunt"), "Bottle");
    ASSERT_NE(pBottle, nullptr);
    const uint8_t aZero[7] = {};
    EXPECT_EQ(std::memcmp(pBottle, aZero, 7), 0);
    EXPECT_EQ(m_pTeams->GetWeaknesses(CStrId("Grunt"), "Sword"), nullptr);

    ASSERT_TRUE(m_pTeams->GetEnemyDefinition(CRntString("CTestEnemyDef"), CRntString("Grunt")));
    CTypedObject* pDefinition = m_pTeams->FindEnemyDefinition(CRntString("Grunt"));
    ASSERT_TRUE(pDefinition->SetFloatVariable("fCombatMusicWeight", 1.5f));
    CTestAI* pA = nullptr;
    CTestAI* pB = nullptr;
    CEntity* pEnemyA = Enemy("GruntA", 10.0f, &pA);
    Enemy("GruntB", -10.0f, &pB);
    m_pTeams->DistributeAttackers();
    EXPECT_FLOAT_EQ(m_pTeams->GetCombatMusicWeight(), 3.0f);
    m_pTeams->RemoveCombatant(pEnemyA);
    base::global::PublishGameTime(100.9f);
    EXPECT_FLOAT_EQ(m_pTeams->GetCombatMusicWeight(), 3.0f);
    base::global::PublishGameTime(101.5f);
    EXPECT_FLOAT_EQ(m_pTeams->GetCombatMusicWeight(), 1.5f);
}

// The program's own wiring: the game's services hand the team manager's combat
// and its music weight to the music manager, which switches to its combat state.
TEST_F(TeamManagerTest, TheMusicSwitchesToCombatWhenTheTeamManagerReportsCombat) {
    struct SInterfaces {
        SInterfaces() { InstallGameInterfaces(); }
        ~SInterfaces() {
            CMusicManager::DestroyInstance();
            RemoveGameInterfaces();
        }
    } interfaces;
    m_pManager->RequestGameMode(CRntString("INGAME"));
    m_pManager->SwitchGameMode();
    ASSERT_STREQ(m_pManager->GetCurrentGameModeName(), "INGAME");
    CMusicManager* pMusic = CMusicManager::GetInstance();
    ASSERT_NE(pMusic, nullptr);
    pMusic->Init();

    ASSERT_TRUE(m_pTeams->GetEnemyDefinition(CRntString("CTestEnemyDef"), CRntString("Grunt")));
    CTypedObject* pDefinition = m_pTeams->FindEnemyDefinition(CRntString("Grunt"));
    ASSERT_TRUE(pDefinition->SetFloatVariable("fCombatMusicWeight", 0.5f));
    CTestAI* pA = nullptr;
    CTestAI* pB = nullptr;
    Enemy("GruntA", 10.0f, &pA);

    // Nobody distributed yet: no combat, the music stays idle.
    pMusic->Update(0.1f);
    EXPECT_FALSE(m_pTeams->IsInCombat());
    EXPECT_EQ(pMusic->GetState(), CMusicManager::E_STATE_IDLE);

    // A combat below the music's threshold (weight 0.5) keeps it idle.
    m_pTeams->DistributeAttackers();
    ASSERT_TRUE(m_pTeams->IsInCombat());
    pMusic->Update(0.1f);
    EXPECT_EQ(pMusic->GetState(), CMusicManager::E_STATE_IDLE);

    // A second enemy brings the weight to 1: combat music.
    Enemy("GruntB", -10.0f, &pB);
    m_pTeams->DistributeAttackers();
    base::global::PublishGameTime(102.0f);  // the weight is summed once a second
    pMusic->Update(0.1f);
    EXPECT_EQ(pMusic->GetState(), CMusicManager::E_STATE_COMBAT);
}

// After a shut-down the getter makes a fresh, empty manager, so one process
// can run game after game (tests, a return to the main menu).
TEST_F(TeamManagerTest, DestroyedManagerIsMadeAgainEmptyByItsGetter) {
    Enemy("GruntA", -10.0f);
    ASSERT_FALSE(m_pTeams->GetMembers().IsEmpty());
    CTeamManager::DestroyInstance();
    EXPECT_EQ(CTeamManager::GetInstancePtr(), nullptr);
    m_pTeams = CTeamManager::GetInstance();
    ASSERT_NE(m_pTeams, nullptr);
    EXPECT_TRUE(m_pTeams->GetMembers().IsEmpty());
}

}  // namespace

// The attacker of the player: members in list order from a base that drops by one per
// scored member; "attack" costs 1, "run"/"walk"/"relax" give 2, "impact" skips without a
// drop; ties keep the earlier member; the excluded class ignores letter case.
TEST_F(TeamManagerTest, TheBestCandidateToAttackThePlayerFollowsTheMemberOrderAndTheActions) {
    CEntity* pA = Enemy("GruntA", 100.0f);
    CEntity* pB = Enemy("GruntB", -100.0f);
    CAnimationComponent* apAnim[2] = {};
    int32_t i = 0;
    // The animation reads its actions' class: a real character class.
    CCharClass grunt;
    for (CEntity* pEnemy : {pA, pB}) {
        pEnemy->SetCharClass(&grunt, CRntString("Grunt"));
        Add<CMovementComponent>(pEnemy, "MOVEMENT")->SetFacingDirection(CVector3D(-1.0f, 0.0f, 0.0f));
        CAnimationComponent* pAnim = Add<CAnimationComponent>(pEnemy, "ANIMATION");
        for (const char* szAction : {"attack1", "run", "relax", "impact", "idle"})
            pAnim->CreateAction(CRntString(szAction), nullptr, true, 0);
        apAnim[i++] = pAnim;
    }
    struct SCase {
        const char* szA;
        const char* szB;
        const char* szExcluded;
        CEntity* pExpected;
    };
    for (const SCase& c : {SCase{"idle", "idle", "Other", pA}, SCase{"attack1", "idle", "Other", pA},
                           SCase{"attack1", "relax", "Other", pB}, SCase{"run", "relax", "Other", pA},
                           SCase{"impact", "idle", "Other", pB}, SCase{"run", "relax", "GRUNT", nullptr}}) {
        SCOPED_TRACE(std::string(c.szA) + " " + c.szB + " " + c.szExcluded);
        apAnim[0]->SetAction(CRntString(c.szA), true, false, false);
        apAnim[1]->SetAction(CRntString(c.szB), true, false, false);
        EXPECT_EQ(m_pTeams->FindBestCandidateToAttackPlayer(0.0f, 500.0f, false, false, CRntString(c.szExcluded)),
                  c.pExpected);
    }
    // Out of the distance range, or facing the player's way, nobody qualifies.
    EXPECT_EQ(m_pTeams->FindBestCandidateToAttackPlayer(0.0f, 50.0f, false, false, CRntString("Other")), nullptr);
    EXPECT_TRUE(m_pTeams->SatisfiesConditionsToAttackPlayer(pA, 0.0f, 500.0f, false, false));
    pA->GetCachedComponentAs<CMovementComponent>(E_CACHED_MOVEMENT)->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
    EXPECT_FALSE(m_pTeams->SatisfiesConditionsToAttackPlayer(pA, 0.0f, 500.0f, false, false));
}
