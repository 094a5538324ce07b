// The entity registry: names, lookups, filing, deferred destruction, pools,
// player and camera, class queries and the AI switch.
#include <string>
#include <vector>

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "game/components/combat/level/CombatZoneComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/EntityPoolManager.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/teams/TeamManager.h"
#include "tests/game/flow/ClassWithBools.h"
#include "tests/game/flow/FlowTestSupport.h"
#include "tests/support/life/TestLife.h"

using base::global::CRntString;
using base::global::CWeakPtr;

namespace {

std::vector<std::string> NamesOf(const CGameManager::TEntityHash& hash) {
    std::vector<std::string> names;
    for (auto* e = hash.GetHead(); e != nullptr; e = e->GetNext()) names.push_back(e->GetValue()->GetName().CStr());
    return names;
}

// A scenario of the manager's own.
CScenario* GiveScenario(CGameManager* pManager) {
    CScenario* pScenario =
        base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
    pManager->SetScenario(pScenario);
    return pScenario;
}

bool IsTeamMember(const CEntity* pEntity) {
    const CTeamManager* pTeams = CTeamManager::GetInstancePtr();
    if (pTeams == nullptr) return false;
    for (const CWeakPtr<CEntity>& member : pTeams->GetMembers()) {
        if (member.Get() == pEntity) return true;
    }
    return false;
}

// A pool named after the entity that holds it as taken.
void PoolAsTaken(CEntity* pEntity) {
    CEntityPoolManager* pPools = CEntityPoolManager::GetInstance();
    auto& pools = const_cast<base::global::CRntHash<CEntityPoolManager::TPool*>&>(pPools->GetPools());
    CEntityPoolManager::TPool* pPool = base::mem::New<CEntityPoolManager::TPool>(base::mem::E_ALLOC_LOGIC);
    CEntityPoolManager::SPooledEntity element;
    element.m_bFree = false;
    element.m_pEntity = pEntity;
    pPool->PushBack(element);
    pools.Insert(pEntity->GetName(), pPool);
}

// An effect component under "FX" holding one effect entry.
CFXComponent* AddEffects(CEntity* pEntity) {
    CFXComponent* pEffects = AddTestComponent<CFXComponent>(pEntity, "FX");
    const_cast<CFXComponent::TEffectHash&>(pEffects->GetEffects()).Insert("Glow", CFXComponent::TEffectInfo());
    return pEffects;
}

// A team member that died: the next distribution (with a player) drops it.
void AddDeadMember(CGameManager* pManager) {
    CEntity* pDead = pManager->CreateEntity("Dead", false);
    CTeamManager::GetInstance()->AddMember(pDead);
    base::mem::Delete(pDead);
}
// Notes, as it dies with its entity, which registries still hold the entity: "hash",
// "cutscene", "scenario", "team" in that order, or nothing.
class CTestHolderProbe : public CComponent {
public:
    ~CTestHolderProbe() override {
        const CGameManager* pManager = CGameManager::GetInstancePtr();
        const CCutscenePlayer* pCutscenes = CCutscenePlayer::GetInstancePtr();
        const CScenario* pScenario = pManager != nullptr ? pManager->GetScenario() : nullptr;
        s_sHolders.clear();
        auto note = [](bool bHeld, const char* szWhat) {
            if (bHeld) s_sHolders += std::string(s_sHolders.empty() ? "" : ",") + szWhat;
        };
        bool bHashed = false;
        if (pManager != nullptr) {
            for (const CGameManager::TEntityHash* pHash : {&pManager->GetEntities(), &pManager->GetItemEntities()}) {
                for (auto* e = pHash->GetHead(); e != nullptr; e = e->GetNext()) bHashed |= e->GetValue() == m_pEntity;
            }
        }
        note(bHashed, "hash");
        note(pCutscenes != nullptr &&
                 (pCutscenes->GetUpdateList().Contains(m_pEntity) || pCutscenes->GetPendingList().Contains(m_pEntity)),
             "cutscene");
        note(pScenario != nullptr && pScenario->GetEntities().Contains(m_pEntity), "scenario");
        note(IsTeamMember(m_pEntity), "team");
        s_bDied = true;
    }
    CEntity* m_pEntity = nullptr;  // compared only: it is being deleted
    static std::string s_sHolders;
    static bool s_bDied;
};
std::string CTestHolderProbe::s_sHolders;
bool CTestHolderProbe::s_bDied = false;

// The team holds no dead member (the AI components enabled are members).
bool DeadMemberDropped() {
    const CTeamManager* pTeams = CTeamManager::GetInstancePtr();
    if (pTeams == nullptr) return false;
    for (const auto& member : pTeams->GetMembers())
        if (member.Get() == nullptr) return false;
    return true;
}

}  // namespace

// --- Names ---

TEST_F(FlowTest, UniqueNamesFollowTheStemAndCounter) {
    struct SCase {
        const char* szBase;
        const char* szExpected;
    };
    // Each case is created after the previous ones, so earlier names are taken.
    const SCase cases[] = {
        {"Bat", "Bat"},          {"Bat", "Bat_1"},        {"Bat", "Bat_2"}, {"door_left", "door_left"},
        {"door_left", "door_1"}, {"door_left", "door_2"}, {"bat", "bat"},  // letter case makes another name
        {"Bat_7", "Bat_7"},      {"Bat_7", "Bat_3"},  // a taken numbered name restarts from its stem
        {"Trail_", "Trail_"},    {"Trail_", "Trail_1"},   {"", ""},         {"", "_1"},
    };
    for (const SCase& c : cases) {
        CEntity* pEntity = m_pManager->CreateEntity(c.szBase, true);
        ASSERT_NE(pEntity, nullptr);
        EXPECT_STREQ(pEntity->GetName().CStr(), c.szExpected) << "base " << c.szBase;
    }
}

TEST_F(FlowTest, NamesAreTakenInBothHashesAndTheLooseList) {
    CEntity* pFiled = Filed("Gate");
    CCharClass* pClass = NewClassWithTrueBools({"Add As Item Entity"});
    CEntity* pItem = m_pManager->CreateEntity("Orb", true);
    pItem->SetCharClass(pClass, CRntString("Orb"));
    m_pManager->FileLooseEntities();
    m_pManager->CreateEntity("Candle", true);  // stays loose

    EXPECT_EQ(NamesOf(m_pManager->GetEntities()), std::vector<std::string>{"Gate"});
    EXPECT_EQ(NamesOf(m_pManager->GetItemEntities()), std::vector<std::string>{"Orb"});
    EXPECT_STREQ(m_pManager->MakeUniqueEntityName("Gate").CStr(), "Gate_1");
    EXPECT_STREQ(m_pManager->MakeUniqueEntityName("Orb").CStr(), "Orb_1");
    EXPECT_STREQ(m_pManager->MakeUniqueEntityName("Candle").CStr(), "Candle_1");
    EXPECT_STREQ(m_pManager->MakeUniqueEntityName("Lamp").CStr(), "Lamp");

    // An entity made without registration is the creator's and takes no name.
    CEntity* pFree = m_pManager->CreateEntity("Lamp", false);
    EXPECT_EQ(Find("Lamp"), nullptr);
    EXPECT_STREQ(m_pManager->MakeUniqueEntityName("Lamp").CStr(), "Lamp");
    base::mem::Delete(pFree);
    base::mem::Delete(pClass);
    (void)pFiled;
}

// --- Lookup ---

TEST_F(FlowTest, FindEntityIsExactAndSearchesHashesThenLooseList) {
    CEntity* pFiled = Filed("Knight");
    CEntity* pLoose = m_pManager->CreateEntity("Squire", true);
    EXPECT_EQ(Find("Knight"), pFiled);
    EXPECT_EQ(Find("Squire"), pLoose);
    EXPECT_EQ(Find("knight"), nullptr);  // case-sensitive
    EXPECT_EQ(Find("SQUIRE"), nullptr);
    EXPECT_EQ(Find("Knigh"), nullptr);
    EXPECT_EQ(Find(""), nullptr);
    EXPECT_EQ(m_pManager->FindEntity(CRntString()), nullptr);
    EXPECT_EQ(Find("Nobody"), nullptr);
}

TEST_F(FlowTest, EntityBeingDestroyedIsOnlyTheFallback) {
    CCharClass* pItemClass = NewClassWithTrueBools({"Add As Item Entity"});

    CEntity* pOld = Filed("Bat");
    m_pManager->DestroyEntity(pOld);
    EXPECT_EQ(Find("Bat"), pOld);  // still found until the deferred pass

    // A living entity of the same name in the loose list wins over it.
    CEntity* pLooseTwin = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Bat"));
    m_pManager->AddLooseEntity(pLooseTwin);
    EXPECT_EQ(Find("Bat"), pLooseTwin);

    // Filed as an item, the twin wins from the item hash.
    pLooseTwin->SetCharClass(pItemClass, CRntString("BatItem"));
    m_pManager->FileLooseEntities();
    EXPECT_EQ(m_pManager->GetItemEntities().GetCount(), 1);
    EXPECT_EQ(Find("Bat"), pLooseTwin);

    // Both being destroyed: the item hash's one.
    m_pManager->DestroyEntity(pLooseTwin);
    EXPECT_EQ(Find("Bat"), pLooseTwin);

    m_pManager->DestroyPendingEntities();
    EXPECT_EQ(Find("Bat"), nullptr);
    base::mem::Delete(pItemClass);
}

// --- Deferred destruction ---

TEST_F(FlowTest, DestroyQueuesOnceAndFreesOnlyAtTheDeferredPass) {
    CScenario* pScenario = GiveScenario(m_pManager);
    CEntity* pBat = Filed("Bat");
    CWeakPtr<CEntity> wpBat = WeakOf(pBat);
    CFXComponent* pEffects = AddEffects(pBat);
    pScenario->AddEntity(pBat);
    CTeamManager::GetInstance()->AddMember(pBat);
    CCutscenePlayer::GetInstance()->AddEntityToUpdate(pBat);
    AddTestComponent<CTestHolderProbe>(pBat, "PROBE")->m_pEntity = pBat;
    CTestHolderProbe::s_bDied = false;

    m_pManager->DestroyEntity(pBat);
    m_pManager->DestroyEntity(pBat);
    EXPECT_EQ(m_pManager->GetPendingDestroy().GetCount(), 1);
    EXPECT_EQ(wpBat.Get(), pBat);  // nothing freed at the call
    EXPECT_EQ(m_pManager->GetEntities().GetCount(), 1);
    // The team manager and the effects let go of it at once.
    EXPECT_FALSE(IsTeamMember(pBat));
    EXPECT_EQ(pEffects->GetEffects().GetCount(), 0u);
    EXPECT_TRUE(pScenario->GetEntities().Contains(pBat));

    CTeamManager::GetInstance()->AddMember(pBat);
    m_pManager->DestroyPendingEntities();
    EXPECT_EQ(wpBat.Get(), nullptr);
    EXPECT_EQ(m_pManager->GetEntities().GetCount(), 0);
    EXPECT_EQ(m_pManager->GetPendingDestroy().GetCount(), 0);
    // The pass takes it off the hashes, the cutscene player, the scenario and the teams
    // before it is deleted, as no pool holds it.
    EXPECT_TRUE(CTestHolderProbe::s_bDied);
    EXPECT_EQ(CTestHolderProbe::s_sHolders, "");
    EXPECT_TRUE(CCutscenePlayer::GetInstancePtr()->GetUpdateList().IsEmpty());
    EXPECT_TRUE(pScenario->GetEntities().IsEmpty());
    EXPECT_TRUE(CTeamManager::GetInstancePtr()->GetMembers().IsEmpty());

    // A second pass has nothing left to do.
    m_pManager->DestroyPendingEntities();
    EXPECT_EQ(m_pManager->GetEntities().GetCount(), 0);
}

#if PROJECT_ASSERTS_ENABLED
// Destroying nothing is a caller's fault: it stops at once with the place and the condition.
TEST_F(FlowTest, DestroyingNullStopsWithTheAssertion) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(m_pManager->DestroyEntity(nullptr),
                 "GameManagerEntities.cpp:[0-9]+: .*assertion 'pEntity != nullptr'");
}
#endif

TEST_F(FlowTest, DestroyingALooseEntityTakesItOffTheLooseList) {
    CEntity* pLoose = m_pManager->CreateEntity("Spark", true);
    CWeakPtr<CEntity> wpLoose = WeakOf(pLoose);
    m_pManager->DestroyEntity(pLoose);
    EXPECT_EQ(m_pManager->GetLooseEntities().GetCount(), 0);
    EXPECT_EQ(wpLoose.Get(), pLoose);
    m_pManager->FileLooseEntities();  // not filed: it is on its way out
    EXPECT_EQ(m_pManager->GetEntities().GetCount(), 0);
    m_pManager->DestroyPendingEntities();
    EXPECT_EQ(wpLoose.Get(), nullptr);
}

TEST_F(FlowTest, EntitiesQueuedWhileThePassDeletesAreDeletedInTheSamePass) {
    CEntity* pParent = Filed("Parent");
    CEntity* pChild = Filed("Child");
    AddTestComponent<CRecordingComponent>(pParent, "SOUND")->m_sDestroyOnDeath = "Child";
    // The child also names the parent: reaching an entity that is being deleted does nothing.
    AddTestComponent<CRecordingComponent>(pChild, "SOUND")->m_sDestroyOnDeath = "Parent";
    CWeakPtr<CEntity> wpChild = WeakOf(pChild);

    m_pManager->DestroyEntity(pParent);
    m_pManager->DestroyPendingEntities();
    EXPECT_EQ(wpChild.Get(), nullptr);
    EXPECT_EQ(m_pManager->GetPendingDestroy().GetCount(), 0);
    EXPECT_EQ(m_pManager->GetEntities().GetCount(), 0);
}

TEST_F(FlowTest, DestroyAllKeepsThePlayerFindableAndEmptiesTheRest) {
    CScenario* pScenario = GiveScenario(m_pManager);
    CEntity* pPlayer = Filed("Hero");
    AddTestComponent<CTestInputComponent>(pPlayer, "INPUT");
    CEntity* pEnemy = Filed("Ghoul");
    pScenario->AddEntity(pEnemy);
    PoolAsTaken(pPlayer);
    // A chain of deletions: the enemy's death destroys an entity deleted before or after it.
    AddTestComponent<CRecordingComponent>(pEnemy, "SOUND")->m_sDestroyOnDeath = "Torch";
    CEntity* pTorch = Filed("Torch");
    AddTestComponent<CRecordingComponent>(pTorch, "SOUND")->m_sDestroyOnDeath = "Ghoul";
    CEntity* pQueuedLoose = m_pManager->CreateEntity("Spark", true);
    m_pManager->DestroyEntity(pQueuedLoose);
    CEntity* pLoose = m_pManager->CreateEntity("Pending", true);
    CWeakPtr<CEntity> weak[] = {WeakOf(pEnemy), WeakOf(pTorch), WeakOf(pQueuedLoose)};

    m_pManager->DestroyAllEntities(false);
    for (auto& w : weak) EXPECT_EQ(w.Get(), nullptr);
    EXPECT_EQ(Find("Hero"), pPlayer);
    EXPECT_EQ(NamesOf(m_pManager->GetEntities()), std::vector<std::string>{"Hero"});
    EXPECT_EQ(m_pManager->GetItemEntities().GetCount(), 0);
    EXPECT_EQ(m_pManager->GetLooseEntities().GetCount(), 0);
    EXPECT_EQ(m_pManager->GetPendingDestroy().GetCount(), 0);
    EXPECT_TRUE(pScenario->GetPushables().IsEmpty());
    EXPECT_TRUE(pScenario->GetEntities().IsEmpty());
    EXPECT_FALSE(CEntityPoolManager::GetInstancePtr()->IsInPool(pPlayer));

    // Loose entities are not deleted here: their creator still has them.
    base::mem::Delete(pLoose);

    CWeakPtr<CEntity> wpPlayer = WeakOf(pPlayer);
    CEntityPoolManager::GetInstancePtr()->ClearAll();
    m_pManager->DestroyAllEntities(true);
    EXPECT_EQ(wpPlayer.Get(), nullptr);
    EXPECT_EQ(m_pManager->GetEntities().GetCount(), 0);
    EXPECT_EQ(m_pManager->GetPlayer(), nullptr);
}

TEST_F(FlowTest, DestroyLooseEntitiesKeepsMainCamera) {
    CScenario* pScenario = GiveScenario(m_pManager);
    CEntity* pCamera = m_pManager->CreateEntity("MainCamera", true);
    CEntity* pOther = m_pManager->CreateEntity("Bolt", true);
    CEntity* pFiled = Filed("Wall");
    CEntity* pLate = m_pManager->CreateEntity("Arrow", true);
    pScenario->AddEntity(pLate);
    CWeakPtr<CEntity> wpOther = WeakOf(pOther), wpLate = WeakOf(pLate);
    (void)pCamera;
    EXPECT_EQ(m_pManager->GetLooseEntities().GetCount(), 1);  // the camera and the bolt were filed with the wall

    m_pManager->DestroyLooseEntitiesExceptCamera();
    EXPECT_EQ(wpLate.Get(), nullptr);
    EXPECT_EQ(wpOther.Get(), pOther);  // filed, so not loose
    EXPECT_EQ(Find("Wall"), pFiled);

    CEntity* pCamera2 = m_pManager->CreateEntity("maincamera", true);
    CEntity* pBolt = m_pManager->CreateEntity("Bolt", true);
    CWeakPtr<CEntity> wpBolt = WeakOf(pBolt);
    m_pManager->DestroyLooseEntitiesExceptCamera();
    EXPECT_EQ(wpBolt.Get(), nullptr);
    EXPECT_EQ(m_pManager->GetLooseEntities().GetCount(), 1);
    EXPECT_EQ(Find("maincamera"), pCamera2);
    EXPECT_TRUE(pScenario->GetEntities().IsEmpty());
}

TEST_F(FlowTest, DeferredScanDestroysEntitiesThatLostTheirClass) {
    CTestCharClass* pClass = base::mem::New<CTestCharClass>(base::mem::E_ALLOC_LOGIC);
    CEntity* pOrphanFiled = Filed("Skeleton");
    AddTestComponent<CTestAIComponent>(pOrphanFiled, "AI");
    pOrphanFiled->SetCharClass(pClass, CRntString("Skeleton"));
    CEntity* pWithClass = Filed("Zombie");
    AddTestComponent<CAnimationComponent>(pWithClass, "ANIMATION");
    CTestCharClass* pLiving = base::mem::New<CTestCharClass>(base::mem::E_ALLOC_LOGIC);
    pWithClass->SetCharClass(pLiving, CRntString("Zombie"));
    CEntity* pPlain = Filed("Trigger");
    AddTestComponent<CRecordingComponent>(pPlain, "TRIGGER");  // neither AI nor animation
    CEntity* pEmpty = Filed("Marker");                         // no components
    CEntity* pOrphanLoose = m_pManager->CreateEntity("Wisp", true);
    AddTestComponent<CAnimationComponent>(pOrphanLoose, "ANIMATION");
    CWeakPtr<CEntity> wpFiled = WeakOf(pOrphanFiled), wpLoose = WeakOf(pOrphanLoose);

    base::mem::Delete(pClass);  // the class is released: the reference dies

    m_pManager->ProcessDeferredDestroys();  // not scheduled: nothing
    EXPECT_EQ(wpFiled.Get(), pOrphanFiled);
    EXPECT_EQ(wpLoose.Get(), pOrphanLoose);

    m_pManager->ScheduleDeferredDestroyCheck();
    m_pManager->ProcessDeferredDestroys();
    EXPECT_EQ(wpFiled.Get(), nullptr);
    EXPECT_EQ(wpLoose.Get(), nullptr);
    EXPECT_EQ(m_pManager->GetLooseEntities().GetCount(), 0);
    EXPECT_EQ(NamesOf(m_pManager->GetEntities()), (std::vector<std::string>{"Zombie", "Trigger", "Marker"}));
    (void)pEmpty;
    m_pManager->DestroyAllEntities(true);
    base::mem::Delete(pLiving);
}

// --- Pools ---

TEST_F(FlowTest, PooledEntitiesSurviveAndLeaveTheHashes) {
    CEntity* pBat = Filed("Bat");
    PoolAsTaken(pBat);
    m_pManager->DestroyEntity(pBat);
    m_pManager->DestroyPendingEntities();
    EXPECT_TRUE(CEntityPoolManager::GetInstancePtr()->IsInPool(pBat));  // the pool has it, free
    EXPECT_EQ(Find("Bat"), nullptr);
    m_pManager->DropReturnedPooledEntities();

    // Taken again: loose, then filed at the next pass.
    m_pManager->AddLooseEntity(pBat);
    m_pManager->AddLooseEntity(pBat);
    EXPECT_EQ(m_pManager->GetLooseEntities().GetCount(), 1);
    m_pManager->FileLooseEntities();
    EXPECT_EQ(Find("Bat"), pBat);

    // Given back by the pools themselves: dropped from the hashes at the next pass.
    CEntity* pGhost = m_pManager->CreateEntity("Ghost", false);
    m_pManager->NoteReturnedToPool(pBat);
    m_pManager->NoteReturnedToPool(pBat);
    m_pManager->NoteReturnedToPool(pGhost);
    base::mem::Delete(pGhost);  // a recorded entity that died meanwhile is skipped
    m_pManager->DropReturnedPooledEntities();
    EXPECT_EQ(m_pManager->GetEntities().GetCount(), 0);
    EXPECT_TRUE(CEntityPoolManager::GetInstancePtr()->IsInPool(pBat));  // the pools delete it
    m_pManager->DropReturnedPooledEntities();
}

// --- Filing ---

TEST_F(FlowTest, FilingSortsEntitiesAndStartsTheirComponents) {
    CCharClass* pItemClass = NewClassWithTrueBools({"Add As Item Entity", "Update In Cutscene"});
    CTestCharClass* pPlainClass = base::mem::New<CTestCharClass>(base::mem::E_ALLOC_LOGIC);

    CEntity* pChest = m_pManager->CreateEntity("Chest", true);
    pChest->SetCharClass(pItemClass, CRntString("Chest"));
    AddTestComponent<CTestModelUpdaterComponent>(pChest, "MODELUPDATER", 5);
    AddTestComponent<CRecordingComponent>(pChest, "SCRIPT", 10);
    CEntity* pGuard = m_pManager->CreateEntity("Guard", true);
    pGuard->SetCharClass(pPlainClass, CRntString("Guard"));
    AddTestComponent<CRecordingComponent>(pGuard, "SCRIPT")->m_sCreateOnBeginPlay = "Summoned";
    CEntity* pNoClass = m_pManager->CreateEntity("Rock", true);
    AddTestComponent<CRecordingComponent>(pNoClass, "SCRIPT");

    m_pManager->FileLooseEntities();
    EXPECT_EQ(NamesOf(m_pManager->GetItemEntities()), std::vector<std::string>{"Chest"});
    EXPECT_EQ(NamesOf(m_pManager->GetEntities()), (std::vector<std::string>{"Guard", "Rock"}));
    // Only the class that asks for it is updated during cutscenes.
    ASSERT_NE(CCutscenePlayer::GetInstancePtr(), nullptr);
    EXPECT_TRUE(CCutscenePlayer::GetInstancePtr()->GetUpdateList().Contains(pChest));
    EXPECT_FALSE(CCutscenePlayer::GetInstancePtr()->GetUpdateList().Contains(pGuard));
    // The item's model updater runs once with 0 before anything begins play;
    // components begin play in list order, entity by entity.
    EXPECT_EQ(CRecordingComponent::s_Calls,
              (std::vector<std::string>{"Update:Chest:0", "BeginPlay:Chest", "BeginPlay:Chest", "BeginPlay:Guard",
                                        "BeginPlay:Rock"}));
    // An entity created while playing begins waits for the next pass.
    ASSERT_EQ(m_pManager->GetLooseEntities().GetCount(), 1);
    EXPECT_STREQ(m_pManager->GetLooseEntities().GetHead()->m_value->GetName().CStr(), "Summoned");
    m_pManager->FileLooseEntities();
    EXPECT_EQ(m_pManager->GetEntities().GetCount(), 3);

    m_pManager->DestroyAllEntities(true);
    base::mem::Delete(pItemClass);
    base::mem::Delete(pPlainClass);
}

TEST_F(FlowTest, EntityDestroyedWhileFilingIsNotFiled) {
    CCharClass* pItemClass = NewClassWithTrueBools({"Add As Item Entity"});
    CEntity* pLever = m_pManager->CreateEntity("Lever", true);
    pLever->SetCharClass(pItemClass, CRntString("Lever"));
    AddTestComponent<CTestModelUpdaterComponent>(pLever, "MODELUPDATER")->m_sDestroyOnUpdate = "Chain";
    CEntity* pChain = m_pManager->CreateEntity("Chain", true);
    CWeakPtr<CEntity> wpChain = WeakOf(pChain);

    m_pManager->FileLooseEntities();
    EXPECT_EQ(m_pManager->GetItemEntities().GetCount(), 1);
    EXPECT_EQ(m_pManager->GetEntities().GetCount(), 0);
    EXPECT_EQ(m_pManager->GetLooseEntities().GetCount(), 0);
    EXPECT_EQ(Find("Chain"), nullptr);
    m_pManager->DestroyPendingEntities();
    EXPECT_EQ(wpChain.Get(), nullptr);

    m_pManager->DestroyAllEntities(true);
    base::mem::Delete(pItemClass);
}

TEST_F(FlowTest, EleventhMapSoundAfterALevelLoadIsAnItem) {
    for (int i = 0; i < 11; ++i) m_pManager->CreateEntity("MapSound_Wind", true);
    m_pManager->CreateEntity("Torch", true);
    m_pManager->FileLooseEntities();
    EXPECT_EQ(m_pManager->GetEntities().GetCount(), 11);  // ten map sounds and the torch
    ASSERT_EQ(m_pManager->GetItemEntities().GetCount(), 1);
    EXPECT_STREQ(m_pManager->GetItemEntities().GetHead()->GetValue()->GetName().CStr(), "MapSound_10");

    m_pManager->CreateEntity("MapSound", true);
    m_pManager->FileLooseEntities();
    EXPECT_EQ(m_pManager->GetItemEntities().GetCount(), 2);

    m_pManager->ResetMapSoundCount();
    m_pManager->CreateEntity("MapSound", true);
    m_pManager->CreateEntity("mapsound", true);  // letter case counts: not a map sound
    m_pManager->FileLooseEntities();
    EXPECT_EQ(m_pManager->GetEntities().GetCount(), 13);
    EXPECT_EQ(m_pManager->GetItemEntities().GetCount(), 2);
}

// --- Player and camera ---

TEST_F(FlowTest, PlayerIsTheLastInputEntityAndIsFoundAgainWhenItDied) {
    EXPECT_EQ(m_pManager->GetPlayer(), nullptr);
    CEntity* pFirst = Filed("Hero");
    AddTestComponent<CTestInputComponent>(pFirst, "INPUT");
    CEntity* pSecond = Filed("Aurec");
    AddTestComponent<CTestInputComponent>(pSecond, "INPUT");
    CEntity* pWrongClass = Filed("Fake");
    AddTestComponent<CRecordingComponent>(pWrongClass, "INPUT");  // key without the class
    EXPECT_EQ(m_pManager->GetPlayer(), pSecond);

    // The cache holds while its entity lives.
    CEntity* pThird = Filed("Boss01");
    AddTestComponent<CTestInputComponent>(pThird, "INPUT");
    EXPECT_EQ(m_pManager->GetPlayer(), pSecond);

    m_pManager->DestroyEntity(pSecond);
    m_pManager->DestroyEntity(pThird);
    m_pManager->DestroyPendingEntities();
    EXPECT_EQ(m_pManager->GetPlayer(), pFirst);

    // Without one in the hash, the loose list; the item hash is never searched.
    m_pManager->DestroyEntity(pFirst);
    m_pManager->DestroyPendingEntities();
    CCharClass* pItemClass = NewClassWithTrueBools({"Add As Item Entity"});
    CEntity* pItem = m_pManager->CreateEntity("Relic", true);
    pItem->SetCharClass(pItemClass, CRntString("Relic"));
    AddTestComponent<CTestInputComponent>(pItem, "INPUT");
    m_pManager->FileLooseEntities();
    EXPECT_EQ(m_pManager->GetPlayer(), nullptr);
    CEntity* pLoose = m_pManager->CreateEntity("Dorwin", true);
    AddTestComponent<CTestInputComponent>(pLoose, "INPUT");
    EXPECT_EQ(m_pManager->GetPlayer(), pLoose);

    m_pManager->DestroyAllEntities(true);
    base::mem::Delete(pItemClass);
}

TEST_F(FlowTest, CameraIsFoundByItsCameraComponent) {
    Filed("Door");
    CEntity* pCamera = Filed("MainCamera");
    AddTestComponent<CTestCameraComponent>(pCamera, "CAMERA");
    EXPECT_EQ(m_pManager->GetCamera(), pCamera);
    m_pManager->DestroyEntity(pCamera);
    m_pManager->DestroyPendingEntities();
    EXPECT_EQ(m_pManager->GetCamera(), nullptr);
}

// --- Class queries ---

TEST_F(FlowTest, CharacterClassQueries) {
    CTestCharClass* pBatClass = base::mem::New<CTestCharClass>(base::mem::E_ALLOC_LOGIC);
    CCharClass* pItemClass = NewClassWithTrueBools({"Add As Item Entity"});
    CEntity* pBat1 = m_pManager->CreateEntity("Bat", true);
    CEntity* pBat2 = m_pManager->CreateEntity("Bat", true);
    CEntity* pOther = m_pManager->CreateEntity("Rat", true);
    CEntity* pItemBat = m_pManager->CreateEntity("BatTotem", true);
    pBat1->SetCharClass(pBatClass, CRntString("bat_common"));
    pBat2->SetCharClass(pBatClass, CRntString("bat_common"));
    pOther->SetCharClass(pBatClass, CRntString("rat"));
    pItemBat->SetCharClass(pItemClass, CRntString("totem"));
    m_pManager->FileLooseEntities();

    EXPECT_EQ(m_pManager->GetFirstInstanceOfCharClass(CRntString("bat_common")), pBat1);
    EXPECT_EQ(m_pManager->GetFirstInstanceOfCharClass(CRntString("totem")), pItemBat);
    EXPECT_EQ(m_pManager->GetFirstInstanceOfCharClass(CRntString("ghost")), nullptr);

    // Without a scenario every count is 0.
    EXPECT_EQ(m_pManager->CountInstancesOfCharClass(CRntString("bat_common")), 0);
    EXPECT_EQ(m_pManager->GetFirstAliveInstanceOfCharClass(CRntString("bat_common")), nullptr);

    CScenario* pScenario = GiveScenario(m_pManager);
    for (CEntity* e : {pBat1, pBat2, pOther}) pScenario->AddEntity(e);
    // Alive: the entities with a life component that is not dead.
    for (CEntity* e : {pBat2, pOther}) AddTestComponent<CTestLife>(e, "LIFE")->ForceState(CLifeComponent::E_LIFE_ALIVE);
    AddTestComponent<CTestLife>(pBat1, "LIFE")->ForceState(CLifeComponent::E_LIFE_DEAD);
    EXPECT_EQ(m_pManager->CountInstancesOfCharClass(CRntString("bat_common")), 2);
    EXPECT_EQ(m_pManager->CountAliveInstancesOfCharClass(CRntString("bat_common")), 1);
    EXPECT_EQ(m_pManager->GetFirstAliveInstanceOfCharClass(CRntString("bat_common")), pBat2);
    EXPECT_EQ(m_pManager->CountAliveEntitiesInCombatZone(CRntString("Arena"), CRntString("bat_common")), 0);  // no zone
    // The rat's zone around the two bats at the origin; the rat itself stands far off it.
    CCombatZoneComponent* pZone = AddTestComponent<CCombatZoneComponent>(pOther, "COMBATZONE");
    base::file::CRntFile params;
    params.WriteFormat("fffffffff", 1000.0f, 0.0f, 1000.0f, 1000.0f, 0.0f, 1000.0f, 1000.0f, 0.0f, 1000.0f);
    pZone->SetScenarioParams(params);
    pZone->OnEnterScenario(pScenario);
    pOther->StorePosition(base::math::CVector3D(5000.0f, 0.0f, 0.0f));
    EXPECT_EQ(m_pManager->CountAliveEntitiesInCombatZone(CRntString("Rat"), CRntString("bat_common")), 1);
    EXPECT_EQ(m_pManager->CountAliveEntitiesInCombatZone(CRntString("Rat"), CRntString("rat")), 0);

    // A released class leaves its entities without one.
    base::mem::Delete(pBatClass);
    EXPECT_EQ(m_pManager->GetFirstInstanceOfCharClass(CRntString("bat_common")), nullptr);
    EXPECT_EQ(m_pManager->CountInstancesOfCharClass(CRntString("bat_common")), 0);

    CGameManager::TEntityList all;
    m_pManager->CreateEntity("Loose", true);
    m_pManager->GetAllEntities(all);
    std::vector<std::string> names;
    for (CEntity* e : all) names.push_back(e->GetName().CStr());
    EXPECT_EQ(names, (std::vector<std::string>{"Bat", "Bat_1", "Rat", "BatTotem", "Loose"}));
    m_pManager->DestroyAllEntities(true);
    m_pManager->DestroyLooseEntitiesExceptCamera();
    base::mem::Delete(pItemClass);
}

// --- AI switching ---

TEST_F(FlowTest, AISwitchSparesEntitiesWithADisabledModelUpdater) {
    CEntity* pPlain = Filed("Ghoul");
    CTestAIComponent* pPlainAI = AddTestComponent<CTestAIComponent>(pPlain, "AI");
    CEntity* pPosed = Filed("Statue");
    CTestAIComponent* pPosedAI = AddTestComponent<CTestAIComponent>(pPosed, "AI");
    AddTestComponent<CTestModelUpdaterComponent>(pPosed, "MODELUPDATER")->CComponent::SetEnabled(false);
    CEntity* pUpdated = Filed("Knight");
    CTestAIComponent* pUpdatedAI = AddTestComponent<CTestAIComponent>(pUpdated, "AI");
    AddTestComponent<CTestModelUpdaterComponent>(pUpdated, "MODELUPDATER");
    Filed("Rock");                                                  // no AI at all
    AddTestComponent<CTestInputComponent>(Filed("Hero"), "INPUT");  // the team manager ranks around it

    CRecordingComponent::s_Calls.clear();
    AddDeadMember(m_pManager);
    m_pManager->SetAIEnabled(false);
    EXPECT_FALSE(m_pManager->IsAIEnabled());
    EXPECT_FALSE(pPlainAI->IsEnabled());
    EXPECT_TRUE(pPosedAI->IsEnabled());
    EXPECT_FALSE(pUpdatedAI->IsEnabled());
    EXPECT_TRUE(DeadMemberDropped());

    // Only AI whose state differs is switched.
    CRecordingComponent::s_Calls.clear();
    m_pManager->SetAIEnabled(false);
    EXPECT_TRUE(CRecordingComponent::s_Calls.empty());

    // The except form skips the named entities and switches without comparing.
    m_pManager->SetAIEnabledExcept(true, 0, nullptr);
    EXPECT_TRUE(pPlainAI->IsEnabled());
    const char* names[] = {"Ghoul"};
    CRecordingComponent::s_Calls.clear();
    m_pManager->SetAIEnabledExcept(true, 1, names);
    EXPECT_EQ(CRecordingComponent::s_Calls, std::vector<std::string>{"SetEnabled:Knight:1"});
    AddDeadMember(m_pManager);
    m_pManager->SetAIEnabledExcept(false, 1, names);
    EXPECT_TRUE(DeadMemberDropped());
    EXPECT_TRUE(pPlainAI->IsEnabled());
    EXPECT_FALSE(pUpdatedAI->IsEnabled());
    EXPECT_TRUE(pPosedAI->IsEnabled());
    EXPECT_FALSE(m_pManager->IsAIEnabled());
}
