// The "Game" functions on triggers, smart objects, grip points, spawn groups and
// spawn points, and an entity of a class made at another entity's place.
#include <string>
#include <vector>

#include "base/file/RntFile.h"
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "game/components/ai/spawn/SpawnGroupComponent.h"
#include "game/components/ai/spawn/SpawnPointComponent.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/camera/triggers/TriggerComponent.h"
#include "game/components/combat/level/GripPointComponent.h"
#include "game/core/entity/Component.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/types/TypeRegistration.h"
#include "game/core/types/TypeRegistry.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/scenario/Scenario.h"
#include "tests/script/ScriptApiTestSupport.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// A component that keeps the "SetAction" messages it hears (the action and the force flag).
class CActionProbe : public CComponent {
    // Pairs with DEFINE_TYPE below. The type lets Add create the probe through GetStaticType, and
    // lets class source text name it as a component.
    DECLARE_TYPE(CActionProbe, CComponent)

public:
    int32_t OnMessage(SComponentMessage& message) override {
        if (std::string(message.m_sName.CStr()) != "SetAction") return CComponent::OnMessage(message);
        // Zero-filled, so it holds an empty string if nothing is read into it.
        char acAction[base::file::CRntFile::kTextFieldSize] = {};
        uint8_t uForce = 0;
        // The fields come in the order "s", "b": the action's name, then the force flag. Reading
        // from the start does not depend on where the sender left the position.
        message.m_Parameters.ReadFormatFromStart("sb", acAction, &uForce);
        // An action "attack" with flag 1 is kept as "attack forced", and with flag 0 as plain
        // "attack".
        m_Actions.push_back(std::string(acAction) + (uForce != 0 ? " forced" : ""));
        return E_MESSAGE_HANDLED;
    }
    std::vector<std::string> m_Actions;
};

DEFINE_TYPE(CActionProbe) {}

// Gives the tests a game with a scenario set, and helpers that put real components on named
// entities. Scripts then run against them, and the components are read directly.
class TriggerSpawnFunctionsTest : public ScriptApiTest {
protected:
    void SetUp() override {
        ScriptApiTest::SetUp();
        RegisterAllTypes();
        // The game takes the scenario through SetScenario and the fixture does not free it. Tests
        // that set a null scenario also clear m_pScenario, so that the old pointer is not used
        // again.
        m_pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
        m_pGame->SetScenario(m_pScenario);
    }
    void TearDown() override {
        // The class manager goes after the base TearDown, so registered classes outlast whatever
        // the base takes down.
        ScriptApiTest::TearDown();
        CCharClassManager::DestroyInstance();
    }

    // Creates a component from T's type, names it with the key and attaches it, then refreshes the
    // entity's component cache. The key need not fit the class: tests put a CActionProbe under
    // "TRIGGER" or "SPAWNGROUP" to see that scripts refuse it.
    template <class T>
    T* Add(CEntity* pEntity, const char* pszKey) {
        T* pComponent = CreateComponent<T>(T::GetStaticType());
        EXPECT_NE(pComponent, nullptr);
        pComponent->Setup(CRntString(pszKey), 0, 0.0f);
        pEntity->AddComponent(pComponent);
        pEntity->UpdateComponentCache();
        return pComponent;
    }
    CTriggerComponent* Trigger(const char* pszName) { return Add<CTriggerComponent>(Filed(pszName), "TRIGGER"); }
    // Sets the component's by-hand flag as the component message does.
    static void MarkManual(CComponent* pComponent) {
        SComponentMessage message(CRntString("GRIP"), CRntString("EnabledManually"), E_MESSAGE_SET);
        message.m_Parameters.WriteFormat("b", 1);
        // Writing leaves the position behind the byte, so it goes back to the start for the
        // handler to read the 1.
        message.m_Parameters.Seek(0, 0);
        pComponent->OnMessage(message);
        // A fatal assertion in a helper leaves just the helper; the calling test goes on.
        ASSERT_TRUE(pComponent->IsEnabledManually());
    }
    // Gives the number of values a call returns, as text. "0" is no value at all, which differs
    // from a returned nil or false, both counted as "1".
    std::string Count(const std::string& call) { return Eval("select('#', " + call + ")"); }

    CScenario* m_pScenario = nullptr;
};

TEST_F(TriggerSpawnFunctionsTest, TriggersAreSwitchedOneByOneAndAsCheckpoints) {
    CTriggerComponent* pDoor = Trigger("Door");
    CTriggerComponent* pSave = Trigger("Save01");
    CEntity* pPlain = Filed("Plain01");
    // The list holds entities, not components, so one without a trigger can be on it. Door stays
    // off the list to show that the checkpoint switch leaves other triggers alone.
    m_pScenario->GetCheckpointTriggers().PushBack(pSave->GetOwner());
    m_pScenario->GetCheckpointTriggers().PushBack(pPlain);

    ASSERT_EQ(Run("Game.DisableTrigger('Door')"), "");
    EXPECT_FALSE(pDoor->IsTriggerEnabled());
    ASSERT_EQ(Run("Game.EnableTrigger('Door')"), "");
    EXPECT_TRUE(pDoor->IsTriggerEnabled());
    ASSERT_EQ(Run("Game.SetCheckpointTriggersEnabled(false)"), "") << "an entity without a trigger is skipped";
    EXPECT_FALSE(pSave->IsTriggerEnabled());
    EXPECT_TRUE(pDoor->IsTriggerEnabled()) << "not a checkpoint";
    // pSave was switched off above, so finding it still off after a call with true shows that the
    // call did nothing.
    m_pGame->SetScenario(nullptr);
    m_pScenario = nullptr;
    ASSERT_EQ(Run("Game.SetCheckpointTriggersEnabled(true)"), "") << "no scenario: nothing";
    EXPECT_FALSE(pSave->IsTriggerEnabled());
    // An unknown name and an entity without a trigger both pass without a script error.
    EXPECT_EQ(Run("Game.EnableTrigger('Nobody') Game.DisableTrigger('Plain01')"), "");
}

TEST_F(TriggerSpawnFunctionsTest, WhoIsInsideATriggerIsAskedByName) {
    CTriggerComponent* pRoom = Trigger("RoomTrigger");
    CEntity* pHero = Filed("Hero");
    CEntity* pGone = Filed("Gone01");
    // Both stand at the trigger's centre.
    pRoom->TestPoint(pHero, pRoom->GetCentre(), 1.0f);
    pRoom->TestPoint(pGone, pRoom->GetCentre(), 1.0f);
    // Both have to be counted as inside first, or the check on the deleted entity below would
    // prove nothing.
    ASSERT_EQ(pRoom->GetInsideCount(), 2);

    EXPECT_EQ(Eval("Game.IsEntityInsideTrigger('RoomTrigger', 'Hero')"), "true");
    // An unknown entity still gets one value, false, because the trigger itself exists; a missing
    // trigger gives no value.
    EXPECT_EQ(Eval("Game.IsEntityInsideTrigger('RoomTrigger', 'Nobody')"), "false");
    // No trigger, or a component of another class under "TRIGGER": no answer at all
    // (not the name given, which a script would read as true).
    Add<CActionProbe>(Filed("Fake01"), "TRIGGER");
    EXPECT_EQ(Count("Game.IsEntityInsideTrigger('Nobody', 'X')"), "0");
    EXPECT_EQ(Count("Game.IsEntityInsideTrigger('Fake01', 'Hero')"), "0");
    EXPECT_EQ(Count("Game.GetEntitiesInsideTrigger('Fake01')"), "0");

    // An entity deleted since it entered is left out.
    m_pGame->DestroyEntity(pGone);
    // DestroyEntity alone only queues the removal; this call carries it out before the script
    // asks.
    m_pGame->DestroyPendingEntities();
    // The table is keyed by entity name with an empty string as value. One entry is left, so n is
    // 1, t.Hero prints as nothing between the brackets and t.Gone01 is nil: "1 [] nil".
    EXPECT_EQ(RunFor("local t = Game.GetEntitiesInsideTrigger('RoomTrigger')\n"
                     "local n = 0 for k, v in pairs(t) do n = n + 1 end\n"
                     "r = n .. ' [' .. tostring(t.Hero) .. '] ' .. tostring(t.Gone01)"),
              "1 [] nil");
}

TEST_F(TriggerSpawnFunctionsTest, GripPointsAreSwitchedAndAllOfThemKeepTheOnesSwitchedByHand) {
    CEntity* pGripA = Filed("GripA");
    CEntity* pGripB = Filed("GripB");
    auto* pA = Add<CGripPointComponent>(pGripA, "GRIP");
    auto* pB = Add<CGripPointComponent>(pGripB, "GRIP");
    auto* pProbe = Add<CActionProbe>(pGripB, "EXTRA");
    // Adding the component does not list the entity with the scenario, so the test fills the list
    // which the "All" functions go through.
    ASSERT_EQ(m_pScenario->GetGripPoints().GetCount(), 0);
    m_pScenario->GetGripPoints().PushBack(pGripA);
    m_pScenario->GetGripPoints().PushBack(pGripB);

    // Both start switched off. GripB then gets the by-hand flag, so switching them all on brings
    // back GripA alone.
    ASSERT_EQ(Run("Game.DisableGripPoint('GripA') Game.DisableGripPoint('GripB')"), "");
    EXPECT_FALSE(pA->IsEnabled());
    MarkManual(pB);
    ASSERT_EQ(Run("Game.EnableAllGripPoints()"), "");
    EXPECT_TRUE(pA->IsEnabled());
    EXPECT_FALSE(pB->IsEnabled()) << "switched by hand";
    ASSERT_EQ(Run("Game.DisableAllGripPoints()"), "");
    EXPECT_FALSE(pA->IsEnabled());
    EXPECT_FALSE(pProbe->IsEnabled()) << "every component of the entity";
    // The flag holds back the "All" switch but not a call by name. This also leaves pB on, so the
    // call without a scenario has something it could have changed.
    ASSERT_EQ(Run("Game.EnableGripPoint('GripB')"), "");
    EXPECT_TRUE(pB->IsEnabled()) << "one by one the flag does not count";

    m_pGame->SetScenario(nullptr);
    m_pScenario = nullptr;
    ASSERT_EQ(Run("Game.DisableAllGripPoints()"), "");
    EXPECT_TRUE(pB->IsEnabled()) << "no scenario: nothing";
}

TEST_F(TriggerSpawnFunctionsTest, SmartObjectAndSpawnRowsWithoutTheirClassesDoNothing) {
    // A component of another class under the keys: the class checks refuse it.
    CEntity* pThing = Filed("Thing01");
    auto* pSmart = Add<CActionProbe>(pThing, "SMARTOBJECT");
    Add<CActionProbe>(pThing, "SPAWNGROUP");
    Add<CActionProbe>(pThing, "SPAWNPOINT");
    // The probe sits under the right key but is of another class, so it stays enabled through both
    // calls.
    ASSERT_EQ(Run("Game.ForceDisableSmartObject('Thing01') Game.DisableSmartObject('Thing01')"), "");
    EXPECT_TRUE(pSmart->IsEnabled());
    // Both kinds of miss are covered: a component of the wrong class on Thing01, and the unknown
    // name 'Nobody'. Neither returns a value, not even an empty table.
    for (const char* pszCall :
         {"Game.GetSpawnGroupSpawnPointsInfo('Thing01')", "Game.EnableSpawnGroup('Thing01')",
          "Game.DisableSpawnGroup('Thing01')", "Game.ResetSpawnGroup('Thing01')", "Game.SpawnEntity('Thing01')",
          "Game.EnableSpawnGroup('Nobody')", "Game.EnableSmartObject('Nobody')"})
        EXPECT_EQ(Count(pszCall), "0") << pszCall;
}

TEST_F(TriggerSpawnFunctionsTest, AClassIsSpawnedAtAPlacePlayingTheAction) {
    // The class puts the probe under ANIMATION, where it hears the action sent to the spawned
    // entity.
    CCharClass* pClass = test_support::LoadClassSource("class ProbeClass\ncomponent ANIMATION CActionProbe 10 0\n");
    ASSERT_NE(pClass, nullptr);
    CCharClassManager::GetInstance()->RegisterCharClass(CRntString("ProbeClass"), pClass);
    CEntity* pMark = Filed("Mark01");
    // Place and direction get values that are easy to recognise when they are read back from the
    // new entity.
    pMark->StorePosition(CVector3D(10.0f, 20.0f, 30.0f));
    pMark->SetDirection(CVector3D(0.0f, 1.5f, 0.0f));

    // Both entities ask for the same base name, so the first is "prueba" and the second
    // "prueba_1". Different actions show that the first one's list is not touched by the second
    // spawn.
    ASSERT_EQ(Run("Game.SpawnCharClass('ProbeClass', 'Mark01', 'attack')"), "");
    ASSERT_EQ(Run("Game.SpawnCharClass('ProbeClass', 'Mark01', 'relax')"), "");
    CEntity* pFirst = m_pGame->FindEntity(CRntString("prueba"));
    CEntity* pSecond = m_pGame->FindEntity(CRntString("prueba_1"));
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr) << "the base name is made unique";
    EXPECT_TRUE(m_pScenario->GetEntities().Contains(pFirst));
    EXPECT_EQ(pFirst->GetPosition().x, 10.0f);
    EXPECT_EQ(pFirst->GetPosition().z, 30.0f);
    EXPECT_EQ(pFirst->GetDirection().y, 1.5f);
    // The cast is unchecked and rests on the class source above, which names CActionProbe for this
    // key.
    auto* pProbe = static_cast<CActionProbe*>(pFirst->GetComponentByName("ANIMATION"));
    ASSERT_NE(pProbe, nullptr);
    // Comparing the whole list also fails on a second message, so the action was sent once, with
    // the force flag set.
    EXPECT_EQ(pProbe->m_Actions, std::vector<std::string>{"attack forced"});

    // No place, or no such class: nothing is made.
    ASSERT_EQ(Run("Game.SpawnCharClass('ProbeClass', 'Nobody', 'attack')"), "");
    ASSERT_EQ(Run("Game.SpawnCharClass('NoSuchClass', 'Mark01', 'attack')"), "");
    // "prueba_2" is the name the next entity would have taken, so its absence shows that neither
    // call made one.
    EXPECT_EQ(m_pGame->FindEntity(CRntString("prueba_2")), nullptr);
}

TEST_F(TriggerSpawnFunctionsTest, SpawnGroupRowsDriveTheGroups) {
    CCharClass* pClass = test_support::LoadClassSource("class Grunt\n");
    ASSERT_NE(pClass, nullptr);
    CCharClassManager::GetInstance()->RegisterCharClass(CRntString("Grunt"), pClass);
    // The groups spawn only while a player stands in their areas.
    CEntity* pHero = Filed("Hero");
    pHero->SetRadius(20.0f);
    Add<CInputComponent>(pHero, "INPUT");
    // GroupA is automanaged, GroupB is not; GroupA has two points.
    for (const char* pszGroup : {"GroupA", "GroupB"}) {
        // The letters of the format and the values after it must agree one for one, in the order
        // in which SetScenarioParams reads them.
        base::file::CRntFile record;
        record.WriteFormat("bbiifsssssssss", 0, 0, 0, 0, 0.0f, "", "", "", "", "", "", "", "", "");
        // The last byte is the automanaged flag. Index 5 is the letter after "Group", so GroupA
        // gets 1 and GroupB gets 0.
        record.WriteFormat("b", pszGroup[5] == 'A' ? 1 : 0);
        Add<CSpawnGroupComponent>(Filed(pszGroup), "SPAWNGROUP")->SetScenarioParams(record);
    }
    for (const char* pszPoint : {"PointA", "PointB"}) {
        base::file::CRntFile record;
        // The first string is the group the point belongs to and the second the class it spawns.
        // Both points join GroupA.
        record.WriteFormat("sssssb", "GroupA", "Grunt", "", "", "", 0);
        Add<CSpawnPointComponent>(Filed(pszPoint), "SPAWNPOINT")->SetScenarioParams(record);
    }
    // Turns the table in t into one line of name=value pairs. Lua's pairs has no fixed order, so
    // the pairs are sorted before joining; an empty table gives "".
    const std::string sKeys =
        "local k = {} for n, v in pairs(t) do k[#k + 1] = n .. '=' .. v end table.sort(k) r = table.concat(k, ',')";
    EXPECT_EQ(RunFor("t = Game.GetAutomanagedSpawnGroups() " + sKeys), "GroupA=");
    EXPECT_EQ(RunFor("t = Game.GetSpawnGroupSpawnPointsInfo('GroupA') " + sKeys), "PointA=Grunt,PointB=Grunt");
    // Enabling spawns at once, one entity per point, named after the point and its class: PointA
    // with Grunt gives "PointA_Grunt".
    EXPECT_EQ(RunFor("t = Game.EnableSpawnGroup('GroupA') " + sKeys),
              "PointA_Grunt=PointA_Grunt,PointB_Grunt=PointB_Grunt");
    EXPECT_EQ(RunFor("t = Game.EnableSpawnGroup('GroupA') " + sKeys), "") << "enabled already";
    // Here the value is the entity's class, where EnableSpawnGroup repeated the name.
    EXPECT_EQ(RunFor("t = Game.GetSpawnGroupEntities('GroupA') " + sKeys), "PointA_Grunt=Grunt,PointB_Grunt=Grunt");
    // A point spawns by script too; deleting gives the counts back.
    EXPECT_EQ(RunFor("r = Game.SpawnEntity('PointA')"), "PointA_1");
    ASSERT_EQ(Run("Game.DeleteSpawnGroupEntities('GroupA')"), "");
    auto* pGroup = CSpawnGroupComponent::Of(m_pGame->FindEntity(CRntString("GroupA")));
    // Two from enabling the group and one from SpawnEntity make 3, and the deletion leaves that
    // figure as it was.
    EXPECT_EQ(pGroup->GetNumGenerated(), 3) << "the deleted had no life: no count is given back";
    // The deleted entities are off the group's list right away, with no call to destroy pending
    // entities in between.
    EXPECT_EQ(RunFor("t = Game.GetSpawnGroupEntities('GroupA') " + sKeys), "");
    // The limit is set by script and read from the component itself, which shows that the call
    // reached this group.
    ASSERT_EQ(Run("Game.SetMaxToGenerateCountingWholeScenario('GroupA', 4)"), "");
    EXPECT_EQ(pGroup->GetMaxToGenerateCountingWholeScenario(), 4);
    ASSERT_EQ(Run("Game.DisableSpawnGroup('GroupA')"), "");
    EXPECT_FALSE(pGroup->IsActive());
}

}  // namespace
