// The scenario's entities and names: registration, the deletion order, the
// searches over the role lists, the named records, the direct-load check and
// the seams the world installs for the entity and the game manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "game/components/ai/spawn/SpawnGroupComponent.h"
#include "game/components/ai/spawn/SpawnPointComponent.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/level/QuickHangComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/objects/smartobjects/SmartObjectComponent.h"
#include "game/components/objects/startpoint/StartPointComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/sound/ISoundService.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypeRegistration.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/charclass/EntityPoolManager.h"
#include "game/world/scenario/SLandmark.h"
#include "game/world/scenario/SLogicCamera.h"
#include "game/world/scenario/SLogicPath.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "game/world/scenario/WorldStartup.h"
#include "tests/game/world/scenario/ScenarioTestSupport.h"
#include "tests/support/ai/TestEnemyDefinition.h"
#include "tests/support/charclass/ClassFromSource.h"
#include "tests/support/entity/GameEntityInterfaces.h"

using base::global::CRntList;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

// A component standing for one of the roles the scenario looks for, with a score,
// a one-sided flag and a name the seams read.
class CRoleComponent : public CComponent {
    // Gives the class its entry in the component type system under CComponent; DEFINE_TYPE below
    // is the other half of the pair.
    DECLARE_TYPE(CRoleComponent, CComponent)

public:
    int32_t m_iScore = 0;
    bool m_bOneSided = false;
    bool m_bHasPolygons = false;
    CRntString m_sText = "";
    CRntString m_sGroup = "";
};
DEFINE_TYPE(CRoleComponent) {}

#define ROLE_CLASS(Name)                   \
    class Name : public CRoleComponent {   \
        DECLARE_TYPE(Name, CRoleComponent) \
    };

// Records the sound banks let go.
struct SBankRecorder : ISoundService {
    // Copies the name into a std::string, so the record stays valid after the scenario and its
    // strings are gone.
    bool UnloadBank(const CRntString& sBank) override {
        m_Unloaded.emplace_back(sBank.CStr());
        return true;
    }
    std::vector<std::string> m_Unloaded;
};

std::vector<std::string>& Calls() {
    static std::vector<std::string> s_calls;
    return s_calls;
}

// Every test runs with a started world and a current scenario held by the game manager. A test
// that needs the scenario's end calls SetScenario(nullptr) on the manager and must not touch
// m_pScenario afterwards.
class ScenarioEntities : public ::testing::Test {
protected:
    void SetUp() override {
        Calls().clear();
        // The recorder is in place before the scenario exists, so no bank can be let go unnoticed.
        SetSoundService(&m_Banks);
        m_pManager = CGameManager::GetInstance();
        StartWorld();
        m_pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
        // From here on the manager looks after the scenario, which is why neither the tests nor
        // TearDown delete it.
        m_pManager->SetScenario(m_pScenario);
    }
    // The sound service is taken away last: a scenario on its way out unloads its banks through
    // it. It must still be cleared, because the recorder is a member of the fixture and dies with
    // it.
    void TearDown() override {
        StopWorld();
        CGameManager::DestroyInstance();
        SetSoundService(nullptr);
    }

    // A loose entity of the game manager at a position.
    CEntity* Make(const char* szName, const CVector3D& vPosition = CVector3D()) {
        // The entity is known to the manager only. It joins the scenario when a test calls
        // AddEntity or puts it into one of the role lists.
        CEntity* pEntity = m_pManager->CreateEntity(szName, true);
        pEntity->StorePosition(vPosition);
        return pEntity;
    }
    // A role component of class T under the key, added to the entity.
    template <class T>
    static T* AddRole(CEntity* pEntity, const char* szKey) {
        T* pRole = base::mem::New<T>(base::mem::E_ALLOC_LOGIC);
        // The key becomes the component's name, the one GetComponentByName looks for.
        pRole->Setup(CRntString(szKey), 0, 0.0f);
        pEntity->AddComponent(pRole);
        // Done after the component is attached, so that the cached role lookups see it.
        pEntity->UpdateComponentCache();
        return pRole;
    }

    SBankRecorder m_Banks;
    // As a member it is built before SetUp and destroyed after TearDown, and so encloses both
    // StartWorld and StopWorld.
    test::CScopedEntityWorld m_EntityWorld;
    CGameManager* m_pManager = nullptr;
    CScenario* m_pScenario = nullptr;
};

// Follows an entity through the scenario's lists: entities, returned, owned and pushable.
// AddEntity and RemoveEntity have to keep these and the entity's own scenario pointer in step.
TEST_F(ScenarioEntities, RegistrationListsAnEntityOnceAndSortsOutPushables) {
    CEntity* pCrate = Make("Crate");
    m_pScenario->AddReturnedEntity(pCrate);
    m_pScenario->AddEntity(pCrate);
    m_pScenario->AddEntity(pCrate);
    m_pScenario->AddEntity(nullptr);
    // The second AddEntity and the null one change nothing.
    EXPECT_EQ(m_pScenario->GetEntities().GetCount(), 1);
    // Registering an entity also takes it off the returned list.
    EXPECT_TRUE(m_pScenario->GetReturnedEntities().IsEmpty());
    EXPECT_EQ(pCrate->GetScenario(), m_pScenario);

    // One that belongs to another scenario is not taken.
    CScenario other(CRntString("LevelA"), CRntString("RoomB"));
    CEntity* pStranger = Make("Stranger");
    other.AddEntity(pStranger);
    // The entity already points to the other scenario, so the call is ignored; an entity sits in
    // one scenario at a time.
    m_pScenario->AddEntity(pStranger);
    EXPECT_EQ(m_pScenario->GetEntities().GetCount(), 1);
    // Lets the entity go before the local scenario ends, and clears its pointer back to it.
    other.RemoveEntity(pStranger);
    EXPECT_EQ(pStranger->GetScenario(), nullptr);

    // "Can Be Pushed" of the class: a bool set to true only.
    struct SCase {
        const char* szProperty;
        bool bPushable;
    };
    // A bool of 0, an int of 1 and no property at all: none makes the entity pushable. The one
    // case that does is the box further down.
    const SCase cases[] = {{"prop \"Can Be Pushed\" b 0", false}, {"prop \"Can Be Pushed\" i 1", false}, {"", false}};
    for (const SCase& c : cases) {
        CCharClass* pClass = test_support::LoadClassSource(std::string("class Barrel\n") + c.szProperty + "\n");
        ASSERT_NE(pClass, nullptr);
        CEntity* pBarrel = Make("Barrel");
        // The class is set before registration because AddEntity is where the entity is sorted
        // into the pushables.
        pBarrel->SetCharClass(pClass, CRntString("Barrel"));
        m_pScenario->AddEntity(pBarrel);
        EXPECT_EQ(m_pScenario->GetPushables().Contains(pBarrel), c.bPushable) << c.szProperty;
        m_pScenario->RemoveEntity(pBarrel);
        base::mem::Delete(pClass);
    }
    CCharClass* pBoxClass = test_support::LoadClassSource("class BoxClass\nprop \"Can Be Pushed\" b 1\n");
    ASSERT_NE(pBoxClass, nullptr);
    CEntity* pBox = Make("Box");
    pBox->SetCharClass(pBoxClass, CRntString("BoxClass"));
    m_pScenario->AddEntity(pBox);
    EXPECT_TRUE(m_pScenario->GetPushables().Contains(pBox));
    EXPECT_FALSE(m_pScenario->GetPushables().Contains(pCrate));
    EXPECT_TRUE(m_pScenario->HasEntityOfCharClass(CRntString("BoxClass")));
    // Class names are compared with their letter case.
    EXPECT_FALSE(m_pScenario->HasEntityOfCharClass(CRntString("boxclass")));

    m_pScenario->AddOwnedEntity(pBox);
    // One call has to clear the entity from all three lists, including the owned one it was put on
    // just before.
    m_pScenario->RemoveEntity(pBox);
    EXPECT_FALSE(m_pScenario->GetEntities().Contains(pBox));
    EXPECT_FALSE(m_pScenario->GetPushables().Contains(pBox));
    EXPECT_TRUE(m_pScenario->GetOwnedEntities().IsEmpty());
    EXPECT_EQ(pBox->GetScenario(), nullptr);
    // The entity lives on after this class, so its class pointer is cleared before the class is
    // deleted.
    pBox->SetCharClass(nullptr, CRntString(""));
    base::mem::Delete(pBoxClass);

    // Returned entities leave when unregistered.
    m_pScenario->AddReturnedEntity(pCrate);
    // The crate is the last one registered, so the entity list must be empty after this.
    m_pScenario->UnregisterReturnedEntities();
    EXPECT_TRUE(m_pScenario->GetEntities().IsEmpty());
    EXPECT_EQ(pCrate->GetScenario(), nullptr);
}

TEST_F(ScenarioEntities, DeletionKeepsThePlayerAndQueuesTheOthers) {
    CEntity* pPlayer = Make("Hero");
    // The input component is what makes the manager treat this entity as the player; the check
    // below makes sure of it before anything depends on it.
    AddRole<CInputComponent>(pPlayer, "INPUT");
    ASSERT_EQ(m_pManager->GetPlayer(), pPlayer);
    CEntity* pBat = Make("Bat");
    CEntity* pPooled = Make("Pooled");
    for (CEntity* p : {pPlayer, pBat, pPooled}) m_pScenario->AddEntity(p);
    // Owned and registered: queued by the deletion, so not deleted by it as well.
    m_pScenario->AddOwnedEntity(pPooled);
    // Owned only: deleted with the scenario.
    CEntity* pLoner = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Loner"));
    // Created with New and not through the manager, so the manager will not queue it and the
    // scenario has to free it.
    m_pScenario->AddOwnedEntity(pLoner);
    m_pScenario->GetSoundBanks().PushBack(CRntString("room_bank"));
    // A free pooled entity: the pools are emptied with the scenario.
    CEntity* pSpare = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Spare"));
    // The spare is freed during the deletion, so it is watched through a weak pointer, which then
    // reads null; a raw pointer could not tell.
    base::global::CWeakPtr<CEntity> wpSpare(pSpare->GetWeakRefTarget());
    {
        // GetPools hands out a const table. The cast lets the test put a filled pool straight into
        // it without spawning and returning an entity.
        auto& pools = const_cast<base::global::CRntHash<CEntityPoolManager::TPool*>&>(
            CEntityPoolManager::GetInstance()->GetPools());
        auto* pPool = base::mem::New<CEntityPoolManager::TPool>(base::mem::E_ALLOC_LOGIC);
        CEntityPoolManager::SPooledEntity element;
        element.m_pEntity = pSpare;
        pPool->PushBack(element);
        pools.Insert(CRntString("Spare"), pPool);
    }

    // The step under test: replacing the current scenario with none deletes it, and everything
    // checked below happens inside this call.
    m_pManager->SetScenario(nullptr);
    EXPECT_EQ(m_pManager->GetScenario(), nullptr);
    EXPECT_EQ(wpSpare.Get(), nullptr);
    EXPECT_EQ(CEntityPoolManager::GetInstance()->GetPools().GetCount(), 0);
    // Drops the singleton, so that the next test does not start with this one's pool manager.
    CEntityPoolManager::DestroyInstance();
    EXPECT_EQ(m_Banks.m_Unloaded, (std::vector<std::string>{"room_bank"}));
    EXPECT_EQ(pPlayer->GetScenario(), nullptr);
    // The player is detached from the scenario but must remain usable for the next one, neither
    // frozen nor queued.
    EXPECT_FALSE(pPlayer->IsFrozen());
    EXPECT_FALSE(m_pManager->GetPendingDestroy().Contains(pPlayer));
    EXPECT_TRUE(m_pManager->GetPendingDestroy().Contains(pBat));
    // Being owned as well does not keep it out of the queue; the queue is then the one place that
    // frees it.
    EXPECT_TRUE(m_pManager->GetPendingDestroy().Contains(pPooled));
    EXPECT_EQ(pBat->GetScenario(), nullptr);
    // The queued ones die once (the sanitizer build sees a second free).
    m_pManager->DestroyPendingEntities();
    // The queue has been worked off, and the player is still found by name.
    EXPECT_EQ(m_pManager->FindEntity(CRntString("Hero")), pPlayer);
}

TEST_F(ScenarioEntities, SmartObjectsByScoreThenDistanceThenListOrder) {
    // A user with a movement, within every object's use radius: each free object scores 1.
    CEntity* pUser = Make("Hero", CVector3D(0, 0, 0));
    // Gives the user the movement component that its score of 1 below is based on.
    AddRole<CMovementComponent>(pUser, "MOVEMENT");
    struct SObject {
        const char* szName;
        float fX;
        bool bEnabled;
    };
    // Same order as the scenario's list: 0 is Low, 1 FarA, 2 NearA and 3 NearB.
    std::vector<CEntity*> objects;
    for (const SObject& o : {SObject{"Low", 1.0f, false}, SObject{"FarA", 5.0f, true}, SObject{"NearA", -3.0f, true},
                             SObject{"NearB", 3.0f, true}}) {
        CEntity* pObject = Make(o.szName, CVector3D(o.fX, 0, 0));
        auto* pSmart = AddRole<CSmartObjectComponent>(pObject, "SMARTOBJECT");
        base::file::CRntFile params(base::mem::E_ALLOC_LOGIC);
        // The format letters give the type of each argument, f for float and s for string, and
        // SetParams reads them back in this order.
        params.WriteFormat("ffsss", 0.0f, 100.0f, "", "", "none");
        pSmart->SetParams(params);
        // Low is the nearest object at distance 1 but disabled, so choosing it would show that
        // distance had been put before the score.
        pSmart->SetEnabled(o.bEnabled);
        m_pScenario->GetSmartObjects().PushBack(pObject);
        objects.push_back(pObject);
    }
    // Makes sure an enabled object really scores 1; otherwise the results below would not show
    // that distance breaks the tie.
    ASSERT_EQ(CSmartObjectComponent::Of(objects[1])->Score(pUser), 1);
    // Equal score: the nearer; equal distance: the first listed; score 0 never.
    EXPECT_EQ(m_pScenario->FindSmartObjectFor(pUser), objects[2]);
    // Objects that need face to face are skipped unless the user faces them (NearA lies at -X).
    SComponentMessage faceToFace(CRntString("SMARTOBJECT"), CRntString("NeedsFaceToFace"), E_MESSAGE_SET);
    faceToFace.m_Parameters.WriteFormat("b", 1);
    // Only NearA gets the demand. NearB lies at the same distance of 3 and takes over whenever
    // NearA is skipped.
    objects[2]->SendMessage(faceToFace);
    pUser->SetDirection(CVector3D(0, 1.0f, 0));
    // Turned this way the user does not face NearA, so the equally distant NearB wins.
    EXPECT_EQ(m_pScenario->FindSmartObjectFor(pUser), objects[3]);
    pUser->SetDirection(CVector3D(0, -1.0f, 0));
    // Now the user faces NearA, which counts again and wins the tie at distance 3 by standing
    // first in the list.
    EXPECT_EQ(m_pScenario->FindSmartObjectFor(pUser), objects[2]);
#if PROJECT_ASSERTS_ENABLED
    // In this style the child process runs the test again from its start instead of carrying on
    // from a bare fork, which suits a program that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(m_pScenario->FindSmartObjectFor(nullptr), "assertion");
#endif
}

TEST_F(ScenarioEntities, GripPointsQuickHangsAndStartPointsByDistance) {
    std::vector<CEntity*> grips;
    for (float fX : {4.0f, 1.0f, -1.0f, 2.0f}) {
        CEntity* pGrip = Make("Grip", CVector3D(fX, 0, 0));
        // Put straight into the role list, so the test fixes the order itself and needs no grip
        // component.
        m_pScenario->GetGripPoints().PushBack(pGrip);
        grips.push_back(pGrip);
    }
    CRntList<CEntity*> sorted;
    m_pScenario->CollectGripEntitiesByDistance(CVector3D(0, 0, 0), sorted);
    // Copied into a vector so that the whole order can be compared in one step.
    std::vector<CEntity*> order;
    for (CEntity* p : sorted) order.push_back(p);
    // 1 and -1 tie and keep list order.
    EXPECT_EQ(order, (std::vector<CEntity*>{grips[1], grips[2], grips[3], grips[0]}));

    // Both lie within 5 in x and y; the nearer wins and a disabled one never does.
    CEntity* pFar = Make("HangFar", CVector3D(3, 0, 0));
    CEntity* pNear = Make("HangNear", CVector3D(1, 0, 0));
    // Lies exactly on the searched point and would win by distance if being disabled did not rule
    // it out.
    CEntity* pOff = Make("HangOff", CVector3D(0, 0, 0));
    for (CEntity* p : {pFar, pNear, pOff}) {
        AddRole<CQuickHangComponent>(p, "QUICKHANG");
        m_pScenario->GetQuickHangHolders().PushBack(p);
    }
    pOff->GetComponentByName("QUICKHANG")->SetEnabled(false);
    // pNear at 1 beats pFar at 3 although pFar is listed first.
    EXPECT_EQ(m_pScenario->FindQuickHangAt(CVector3D(0, 0, 0), 5.0f), pNear);

    CEntity* pStartA = Make("StartA", CVector3D(10, 0, 0));
    CEntity* pStartB = Make("StartB", CVector3D(-2, 0, 0));
    for (CEntity* p : {pStartA, pStartB}) {
        AddRole<CStartPointComponent>(p, "STARTPOINT");
        m_pScenario->AddEntity(p);
    }
    // At distance 1 it is closer than StartB at 2, so the search has to look for the component and
    // not just for the nearest entity.
    m_pScenario->AddEntity(pNear);  // no start point
    // StartB at x -2 is 2 away and StartA 10, so the later entry wins.
    EXPECT_EQ(m_pScenario->FindNearestStartPoint(CVector3D(0, 0, 0)), pStartB);
}

TEST_F(ScenarioEntities, SpawnPointClassesAreCountedWithTheirScavenSpawns) {
    // "bird" and "wolf" name registered definitions in their AI's "SetParams" (the bird's
    // attacks by air); "plain" has no AI component.
    RegisterAllTypes();
    // This flag is what separates flying_scavenspawn from scavenspawn in the counts below.
    test_support::RegisterTestDefinition("BirdDef")->m_bCanAttackByAir = true;
    test_support::RegisterTestDefinition("WolfDef");
    struct SClass {
        const char* szName;
        const char* szSource;
    };
    for (const SClass& c : {SClass{"bird",
                                   "class bird\ncomponent AI CAIComponent 1 0\nstartup SetParams 0 0\n"
                                   "prop Definition s BirdDef\n"},
                            SClass{"wolf",
                                   "class wolf\ncomponent AI CAIComponent 1 0\nstartup SetParams 0 0\n"
                                   "prop Definition s WolfDef\n"},
                            SClass{"plain", "class plain\n"}}) {
        // The registry keeps the loaded class under its name, so the test does not delete it;
        // destroying the manager at the end clears it away.
        ASSERT_TRUE(CCharClassManager::GetInstance()->RegisterCharClass(CRntString(c.szName),
                                                                        test_support::LoadClassSource(c.szSource)));
    }
    CEntity* pGroup = Make("GroupA");
    // A group record up to its scaven flag (the area and the flags before it given).
    base::file::CRntFile groupRecord;
    groupRecord.WriteFormat("bbiifsssssssss", 0, 0, 0, 0, 0.0f, "", "", "", "", "", "", "", "", "");
    // The last value, the b of 1, is the scaven flag. The record is read in order, so every field
    // before it has to be present.
    groupRecord.WriteFormat("bbffffffb", 0, 0, 0.0f, 0.0f, 0.0f, 100.0f, 100.0f, 100.0f, 1);
    AddRole<CSpawnGroupComponent>(pGroup, "SPAWNGROUP")->SetScenarioParams(groupRecord);
    struct SPoint {
        const char* szClass;
        const char* szGroup;
    };
    // The second bird has no group, the plain class no AI, and the last point no class; each shows
    // one condition for an extra scaven spawn failing.
    for (const SPoint& p : {SPoint{"bird", "GroupA"}, SPoint{"bird", ""}, SPoint{"wolf", "GroupA"},
                            SPoint{"plain", "GroupA"}, SPoint{"", "GroupA"}}) {
        CEntity* pPoint = Make("Spawn");
        base::file::CRntFile pointRecord;
        pointRecord.WriteFormat("sssssb", p.szGroup, p.szClass, "", "", "", 0);
        AddRole<CSpawnPointComponent>(pPoint, "SPAWNPOINT")->SetScenarioParams(pointRecord);
        // The count goes over registered entities, so each point has to be added to the scenario.
        m_pScenario->AddEntity(pPoint);
    }
    base::global::CRntHash<int32_t> counts(37, true);
    m_pScenario->CountSpawnPointClasses(counts);
    // Returns 0 for a class that is missing, so a stray extra class would not show here; the check
    // on the number of entries catches that.
    auto count = [&counts](const char* szName) {
        auto* pElement = counts.Find(CRntString(szName));
        return pElement != nullptr ? pElement->GetValue() : 0;
    };
    // Both birds are counted, with a group or without.
    EXPECT_EQ(count("bird"), 2);
    EXPECT_EQ(count("wolf"), 1);
    EXPECT_EQ(count("plain"), 1);
    // Only the bird in GroupA adds one, since the other belongs to no group with the flag.
    EXPECT_EQ(count("flying_scavenspawn"), 1);
    // Comes from the wolf alone; the plain point and the one without a class add none.
    EXPECT_EQ(count("scavenspawn"), 1);
    EXPECT_EQ(count("skeleton_light"), 1);  // a point without a class
    // bird, wolf, plain, the two scaven classes and skeleton_light, and nothing else.
    EXPECT_EQ(counts.GetCount(), 6);
    EXPECT_STREQ(GetScavenSpawnClass(CRntString("plain")).CStr(), "");
    // Takes the three registered classes away again, so that later tests find an empty registry.
    CCharClassManager::DestroyInstance();
}

// Each record is handed to the scenario by its Add call and is not deleted here. Renaming a camera
// must keep the name it is found under and the name in the record the same.
TEST_F(ScenarioEntities, NamedRecordsAndCameraRenames) {
    auto* pLandmark = base::mem::New<SLandmark>(base::mem::E_ALLOC_LOGIC);
    pLandmark->m_sName = "Start";
    ASSERT_TRUE(m_pScenario->AddLandmark(pLandmark));
    EXPECT_EQ(m_pScenario->FindLandmark(CRntString("Start")), pLandmark);
    // The lookup minds the letter case.
    EXPECT_EQ(m_pScenario->FindLandmark(CRntString("start")), nullptr);
    auto* pPath = base::mem::New<SLogicPath>(base::mem::E_ALLOC_LOGIC);
    pPath->m_sName = "Route";
    // The sub-path belongs to its path and goes with it.
    pPath->m_SubPaths.PushBack(base::mem::New<SLogicSubPath>(base::mem::E_ALLOC_LOGIC));
    ASSERT_TRUE(m_pScenario->AddLogicPath(pPath));

    auto* pCameraA = base::mem::New<SLogicCamera>(base::mem::E_ALLOC_LOGIC, CRntString("CamA"));
    auto* pCameraB = base::mem::New<SLogicCamera>(base::mem::E_ALLOC_LOGIC, CRntString("CamB"));
    EXPECT_EQ(pCameraA->m_fSafeZoneX, 0.8f);
    EXPECT_TRUE(pCameraA->m_bLookDownOnJump);
    ASSERT_TRUE(m_pScenario->AddLogicCamera(pCameraA));
    ASSERT_TRUE(m_pScenario->AddLogicCamera(pCameraB));
    // A camera may be renamed to its own name; that counts as success, not as a clash with itself.
    EXPECT_TRUE(m_pScenario->RenameLogicCamera(CRntString("CamA"), CRntString("CamA")));
    // CamB is taken, so the rename is refused, and the next check shows that CamA is still found
    // under its old name.
    EXPECT_FALSE(m_pScenario->RenameLogicCamera(CRntString("CamA"), CRntString("CamB")));
    EXPECT_EQ(m_pScenario->FindLogicCamera(CRntString("CamA")), pCameraA);
    EXPECT_FALSE(m_pScenario->RenameLogicCamera(CRntString("Nobody"), CRntString("CamC")));
    EXPECT_TRUE(m_pScenario->RenameLogicCamera(CRntString("CamA"), CRntString("CamC")));
    // The old name must stop working at once; an entry left behind would give the camera two
    // names.
    EXPECT_EQ(m_pScenario->FindLogicCamera(CRntString("CamA")), nullptr);
    EXPECT_EQ(m_pScenario->FindLogicCamera(CRntString("CamC")), pCameraA);
    // The record's own name changes along with the key it is found under.
    EXPECT_STREQ(pCameraA->m_sName.CStr(), "CamC");
    // The records go with the scenario (the sanitizer build sees a leak or a second free).
}

TEST_F(ScenarioEntities, ScenariosLoadDirectlyWhateverTheirName) {
    // Set beforehand to show that the check also uses up this one-time flag, as the test after the
    // first call confirms.
    m_pManager->SetRecoveryDisabledOnce(true);
    EXPECT_TRUE(CanLoadScenarioDirectly(CRntString("RoomA")));
    EXPECT_FALSE(m_pManager->IsRecoveryDisabledOnce());
    EXPECT_TRUE(CanLoadScenarioDirectly(CRntString("")));
    EXPECT_TRUE(CanLoadScenarioDirectly(CRntString("NoSuchRoom")));
}

TEST_F(ScenarioEntities, InstalledSeamsAnswerFromTheCurrentScenario) {
    // A floor at y 0 and a wall at x 5 facing the origin.
    scenario_test::AddPolygon(m_pScenario, CVector3D(-10, 0, -10), CVector3D(-10, 0, 10), CVector3D(10, 0, 0));
    // The wall spans enough of y and z for (5, 1, 0) to lie on it, the point the blocked path
    // below crosses.
    scenario_test::AddPolygon(m_pScenario, CVector3D(5, -10, -20), CVector3D(5, -10, 20), CVector3D(5, 30, -20));
    m_pScenario->BuildSpatialNodes();
    // Placed 999 above the floor, just near enough for the floor to be found.
    CEntity* pHero = Make("Hero", CVector3D(0, 999, 0));
    CVector3D vOut;
    // With no point given, the search starts from the entity's own stored position.
    EXPECT_EQ(pHero->SnapToFloor(nullptr, vOut).y, 0.0f);
    const CVector3D vHigh(0, 1001, 0);
    // From 1001 the floor is out of reach, and the given height comes back unchanged; the limit
    // lies between 999 and 1001.
    EXPECT_EQ(pHero->SnapToFloor(&vHigh, vOut).y, 1001.0f);
    // Every bit but the sign bit is set, so no ordinary polygon kind is hidden from the path
    // checks.
    pHero->SetScenarioMask(0x7FFFFFFF);
    // Going from x 10 to 0 crosses the wall at x 5, from behind, and it still blocks; the path
    // from x 4 starts on the near side and is clear.
    EXPECT_FALSE(IsScenarioPathClear(CVector3D(10, 1, 0), CVector3D(0, 1, 0), *pHero, nullptr));
    EXPECT_TRUE(IsScenarioPathClear(CVector3D(4, 1, 0), CVector3D(0, 1, 0), *pHero, nullptr));

    // The registry's entries: the entity list, and dropping an entity the game manager deletes.
    m_pScenario->AddEntity(pHero);
    m_pManager->DestroyEntity(pHero);
    // The entity is freed here, so the scenario must have dropped it from its list by now or it
    // would keep a dangling pointer.
    m_pManager->DestroyPendingEntities();
    EXPECT_TRUE(m_pScenario->GetEntities().IsEmpty());

    // TearDown calls this again, so StopWorld has to bear being called twice in a row.
    StopWorld();
}

}  // namespace
