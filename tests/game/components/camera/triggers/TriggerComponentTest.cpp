// Trigger volumes: the box test and its events, switching, groups, the
// activation conditions, persistence, checkpoints and the level-script names,
// against a real script state whose level table "RoomA" notes every call.
#include <string>

#include <gtest/gtest.h>

#include "base/file/RntFile.h"
#include "base/global/RntString.h"
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/camera/triggers/TriggerComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/scenario/Scenario.h"
#include "tests/support/charclass/ClassFromSource.h"
#include "tests/support/life/TestLife.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The trigger's record in level-data order; iTail says how many optional fields follow.
struct SRecord {
    // The defaults give an enabled box of 200 along each axis, reaching 100 to either side of the
    // trigger's position, with no parent and no callbacks. Tests change just the fields they are
    // about.
    float fWidth = 200.0f, fDepth = 200.0f, fHeight = 200.0f;
    const char* pParent = "";
    bool bEnabled = true;
    const char* pOnEnable = "";
    const char* pOnDisable = "";
    const char* pEnter = "";
    const char* pExit = "";
    const char* pAllExit = "";
    bool bEnableAlways = false, bDisableAlways = false;
    bool bEnterRepeat = false, bExitRepeat = false, bAllExitRepeat = false;
    // The levels add up: 1 writes the test-all flag, 2 adds swim and dive, 3 adds persist and 4
    // adds relax. A flag set below its level is not written.
    int iTail = 0;
    bool bTestAll = false, bSwim = false, bDive = false, bPersist = false, bRelax = false;
};

void Write(CRntFile& stream, const SRecord& r) {
    // The letters must stay in step with the arguments, because the trigger reads the record by
    // position.
    stream.WriteFormat("fffsbsssssbbbbb", r.fWidth, r.fDepth, r.fHeight, r.pParent, r.bEnabled, r.pOnEnable,
                       r.pOnDisable, r.pEnter, r.pExit, r.pAllExit, r.bEnableAlways, r.bDisableAlways, r.bEnterRepeat,
                       r.bExitRepeat, r.bAllExitRepeat);
    if (r.iTail > 0) stream.WriteFormat("b", r.bTestAll);
    if (r.iTail > 1) stream.WriteFormat("bb", r.bSwim, r.bDive);
    if (r.iTail > 2) stream.WriteFormat("b", r.bPersist);
    if (r.iTail > 3) stream.WriteFormat("b", r.bRelax);
    // Rewinds the stream, so the trigger reads from the first field and not from the end of what
    // was just written.
    stream.Seek(0, 0);
}

// "AddActivationCondition": the condition, then a triggered action calling the function.
void WriteCondition(CRntFile& stream, const char* pName, int32_t iEvent, bool bTop, bool bBottom, bool bLeft,
                    bool bRight, bool bRepeat, const char* pClass, const char* pFunction) {
    // The four side flags come in the order top, bottom, left, right, right after the event
    // number; the class filter closes this part.
    stream.WriteFormat("sibbbbbbs", pName, iEvent, bTop, bBottom, bLeft, bRight, true, bRepeat, pClass);
    // The script function is the third field of the action. The other strings stay empty, but they
    // have to be written to keep the layout.
    stream.WriteFormat("bssbsbsss", false, "", pFunction, false, "", true, "", "", "");
    stream.Seek(0, 0);
}

// note(what) returns a function that records its name and its one or two arguments. A call of
// Enter with T and Hero becomes "Enter T Hero", while Enabled with just T becomes "Enabled T".
const char* const kLevelScript =
    "calls = {}\n"
    "local function note(what) return function(a, b) calls[#calls + 1] = what .. ' ' .. a .. (b and ' ' .. b or '') "
    "end end\n"
    "RoomA = {Enter = note('Enter'), Exit = note('Exit'), AllExit = note('AllExit'), Enabled = note('Enabled'),\n"
    "  Disabled = note('Disabled'), GroupEnter = note('GroupEnter'), Added = note('Added'), Left = note('Left')}\n";

// Each test runs against a real game manager, a scenario and a script state holding kLevelScript,
// with a "Hero" player of radius 50. The usual path is to build a trigger from an SRecord with
// MakeTrigger, move the player with StepTo and compare Calls with the expected script calls. Calls
// empties the list as it reads, so each check covers just the steps since the previous one. A test
// that reuses a trigger name first removes the old entity with Drop.
class TriggerTest : public ::testing::Test {
protected:
    TriggerTest() {
        base::mem::InstallGlobalAllocator();
        m_pGame = CGameManager::GetInstance();
        m_pGame->Init();
        CreateScriptState(false, "");
        EXPECT_EQ(luaL_dostring(g_pScriptState, kLevelScript), 0);
        // The second name, "RoomA", is also the name of the script table that the callbacks are
        // looked up in and of the blackboard section that the persistence test reads.
        m_pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
        m_pGame->SetScenario(m_pScenario);
        // The Radius property sets how far the entity reaches towards a trigger's box; an entity
        // without it is not noticed at all.
        m_pClass = test_support::LoadClassSource("class Hero\nprop Radius f 50\n");
        m_pPlayer = MakeEntity("Hero", m_pClass);
        Add<CInputComponent>(m_pPlayer, "INPUT");
    }
    ~TriggerTest() override {
        // The scenario goes first, while the script state and the game manager still exist.
        m_pGame->SetScenario(nullptr);  // deletes the scenario
        DestroyScriptState();
        CGameManager::DestroyInstance();
        // The class goes last, because the player and other entities of the game were given it.
        base::mem::Delete(m_pClass);
    }

    template <class T>
    T* Add(CEntity* pEntity, const char* pKey) {
        T* pComponent = base::mem::New<T>(base::mem::E_ALLOC_LOGIC);
        pComponent->Setup(CRntString(pKey), 0, 0.0f);
        pEntity->AddComponent(pComponent);
        // Refreshes the entity's cached component lookups after the list has changed; without this
        // the new component could be missed.
        pEntity->UpdateComponentCache();
        return pComponent;
    }
    CEntity* MakeEntity(const char* pName, CCharClass* pClass) {
        CEntity* pEntity = m_pGame->CreateEntity(pName, true);
        // The name is checked because it appears in the script calls and in the blackboard keys;
        // an entity given another name would upset every string compared later.
        EXPECT_STREQ(pEntity->GetName().CStr(), pName);
        if (pClass != nullptr) pEntity->SetCharClass(pClass, pClass->GetName());
        return pEntity;
    }
    // A trigger entity at the point with a script component and the record.
    CTriggerComponent* MakeTrigger(const char* pName, const CVector3D& vAt, const SRecord& record) {
        CEntity* pEntity = MakeEntity(pName, nullptr);
        pEntity->StorePosition(vAt);
        Add<CScriptComponent>(pEntity, "SCRIPT");
        auto* pTrigger = Add<CTriggerComponent>(pEntity, "TRIGGER");
        CRntFile stream;
        // Write leaves the stream at its start, so it can be handed straight to the trigger.
        Write(stream, record);
        pTrigger->SetScenarioParams(stream);
        return pTrigger;
    }
    // The player moves to x (y and z 0) and the trigger updates once.
    void StepTo(CTriggerComponent* pTrigger, float fX) {
        m_pPlayer->StorePosition(CVector3D(fX, 0.0f, 0.0f));
        // Events are raised by the update and not by the move, so one step gives at most one
        // change of inside or outside.
        pTrigger->Update(1.0f / 30.0f);
    }
    // The level script's calls since the last read, joined by ";".
    std::string Calls() {
        // Joining and emptying happen in one snippet. With no calls the result is "", which the
        // tests use to say that nothing fired.
        luaL_dostring(g_pScriptState, "joined = table.concat(calls, ';') calls = {}");
        lua_getglobal(g_pScriptState, "joined");
        std::string text = lua_tostring(g_pScriptState, -1) != nullptr ? lua_tostring(g_pScriptState, -1) : "";
        lua_pop(g_pScriptState, 1);
        return text;
    }
    // The entity goes as the game deletes it.
    void Drop(CEntity* pEntity) {
        m_pGame->DestroyEntity(pEntity);
        // Runs right after the request to destroy, so the name is free again by the time a test
        // builds its next trigger with it.
        m_pGame->DestroyPendingEntities();
    }
    std::string CheckpointKey() {
        CBlackboard::CSection* pSection = m_pGame->GetGameBlackboard().GetSection(m_pGame->GetPlayerSectionName());
        CRntString sKey;
        // A missing section and a missing key both give "", so a test can read that as no
        // checkpoint saved.
        if (pSection == nullptr || !pSection->GetString(CRntString("CheckPointKey"), sKey)) return "";
        return sKey.CStr();
    }

    CGameManager* m_pGame = nullptr;
    CScenario* m_pScenario = nullptr;
    CCharClass* m_pClass = nullptr;
    CEntity* m_pPlayer = nullptr;
};

SRecord Callbacks(bool bRepeat) {
    // Each callback is named after the script function it calls, and one flag decides whether all
    // three fire again after their first time.
    SRecord record;
    record.pEnter = "Enter";
    record.pExit = "Exit";
    record.pAllExit = "AllExit";
    record.bEnterRepeat = record.bExitRepeat = record.bAllExitRepeat = bRepeat;
    return record;
}

}  // namespace

TEST_F(TriggerTest, APlayerOfRadius50EntersWithin50OfTheFaceAndLeavesAt50) {
    CTriggerComponent* pTrigger = MakeTrigger("T", CVector3D(), Callbacks(true));
    struct SStep {
        float fX;
        const char* pCalls;
    };
    // The box spans -100..100 in x; the player's box centre is its position.
    const SStep steps[] = {{-300.0f, ""},
                           {-150.0f, ""},  // exactly 50 from the face: outside
                           {-149.0f, "Enter T Hero"},
                           {0.0f, ""},
                           {149.5f, ""},
                           {150.0f, "Exit T Hero;AllExit T Hero"},
                           {160.0f, ""},
                           {-120.0f, "Enter T Hero"}};
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.fX);
        StepTo(pTrigger, step.fX);
        EXPECT_EQ(Calls(), step.pCalls);
    }
    // The last step left the player at -120, which is 20 from the face, so it is still counted as
    // inside.
    EXPECT_TRUE(pTrigger->IsInside(*m_pPlayer));
    EXPECT_TRUE(pTrigger->HasPreviousPosition());
}

TEST_F(TriggerTest, TheRecordSwapsDepthAndHeightAndNamesTheBlackboardKeys) {
    SRecord record;
    record.fWidth = 100.0f;
    record.fDepth = 200.0f;
    record.fHeight = 300.0f;
    CTriggerComponent* pTrigger = MakeTrigger("T", CVector3D(), record);
    // The record lists width, depth, height, while the dimensions come back as width, height,
    // depth: 100, 200, 300 is read as (100, 300, 200).
    EXPECT_EQ(pTrigger->GetDimensions(), CVector3D(100.0f, 300.0f, 200.0f));
    // The key joins the entity name "T", the component key "TRIGGER" and a suffix. A condition's
    // key below also carries the condition's name, so two conditions of one trigger are stored
    // apart.
    EXPECT_STREQ(pTrigger->GetEnabledStateKey().CStr(), "TTRIGGER__Enabled");
    CTriggerComponent::SActivationCondition condition;
    condition.m_sName = "C";
    EXPECT_STREQ(pTrigger->GetFiredStateKey(condition).CStr(), "TTRIGGER_C__Done");
    // Without the optional tail nothing of it is set.
    EXPECT_FALSE(pTrigger->IsTestAll() || pTrigger->IsWater() || pTrigger->IsPersistent() || pTrigger->IsRelaxZone());
    // No callbacks, no default conditions.
    EXPECT_EQ(pTrigger->GetConditions().GetCount(), 0);
}

TEST_F(TriggerTest, DisablingForgetsWhoIsInsideSilentlyAndOnEnableCallsRunOnceUnlessAlways) {
    for (bool bAlways : {false, true}) {
        SCOPED_TRACE(bAlways);
        SRecord record = Callbacks(true);
        // Starting disabled makes the first SetEnabled(true) a real change, which is what runs the
        // OnEnable call.
        record.bEnabled = false;
        record.pOnEnable = "Enabled";
        record.pOnDisable = "Disabled";
        record.bEnableAlways = bAlways;
        // The trigger from the first pass is still there in the second, so each pass uses a name
        // of its own.
        CTriggerComponent* pTrigger = MakeTrigger(bAlways ? "TAlways" : "TOnce", CVector3D(), record);
        const std::string sName = bAlways ? "TAlways" : "TOnce";
        StepTo(pTrigger, 0.0f);
        EXPECT_EQ(Calls(), "") << "a disabled trigger tests nothing";

        pTrigger->SetEnabled(true);
        // Enabling raises no Enter by itself even though the player already stands in the box;
        // that waits for the next update.
        EXPECT_EQ(Calls(), "Enabled " + sName);
        StepTo(pTrigger, 0.0f);
        EXPECT_EQ(Calls(), "Enter " + sName + " Hero");

        pTrigger->SetEnabled(false);
        EXPECT_EQ(Calls(), "Disabled " + sName) << "no OnExit";
        // The list of those inside is emptied at once, which is why the player can enter again
        // below without having moved.
        EXPECT_EQ(pTrigger->GetInsideCount(), 0);

        pTrigger->SetEnabled(true);
        // The once-only trigger has used up its OnEnable call, so the second switch-on is silent;
        // its Enter callback still repeats, because that has a flag of its own.
        EXPECT_EQ(Calls(), bAlways ? "Enabled " + sName : "");
        StepTo(pTrigger, 0.0f);
        EXPECT_EQ(Calls(), "Enter " + sName + " Hero") << "entered again at the next update";
        // Moves the player out and discards the resulting exit calls, so the next pass starts with
        // an empty list.
        m_pPlayer->StorePosition(CVector3D(1000.0f, 0.0f, 0.0f));
        pTrigger->Update(0.0f);
        Calls();
    }
}

TEST_F(TriggerTest, TheEnabledMessageSwitchesWithoutTheOnDisableCall) {
    SRecord record = Callbacks(true);
    record.pOnDisable = "Disabled";
    CTriggerComponent* pTrigger = MakeTrigger("T", CVector3D(), record);
    SComponentMessage message(CRntString("TRIGGER"), CRntString("Enabled"), E_MESSAGE_SET);
    message.m_Parameters.WriteFormat("b", false);
    // SetEnabled(false) runs the OnDisable function, as the previous test shows; the message
    // changes the same trigger state without that call.
    EXPECT_EQ(pTrigger->OnMessage(message), E_MESSAGE_HANDLED);
    EXPECT_FALSE(pTrigger->IsTriggerEnabled());
    StepTo(pTrigger, 0.0f);
    EXPECT_EQ(Calls(), "");
    // The component base switch stays on, so the entity keeps updating the trigger.
    EXPECT_TRUE(pTrigger->IsEnabled());
}

TEST_F(TriggerTest, AGroupHeadTestsNothingAndHearsItsChildrenByName) {
    SRecord head;
    head.pEnter = "GroupEnter";
    head.bEnterRepeat = true;
    // The head must exist before its child reads its record, since the parent is looked up by name
    // at that moment.
    CTriggerComponent* pHead = MakeTrigger("G", CVector3D(), head);
    SRecord child = Callbacks(true);
    child.pParent = "G";
    // The child's box is centred at 500, so a player at 0 is inside the head's box but outside
    // this one.
    CTriggerComponent* pChild = MakeTrigger("T1", CVector3D(500.0f, 0.0f, 0.0f), child);
    SRecord orphan;
    orphan.pParent = "NoSuchEntity";
    CTriggerComponent* pOrphan = MakeTrigger("T2", CVector3D(), orphan);
    EXPECT_EQ(pHead->GetChildCount(), 1);
    EXPECT_EQ(pChild->GetParent(), pHead->GetOwner());
    // A parent name that matches no entity is not an error; the trigger just stays outside any
    // group.
    EXPECT_EQ(pOrphan->GetParent(), nullptr);

    StepTo(pHead, 0.0f);
    EXPECT_EQ(Calls(), "") << "the head's own box holds the player, but it leaves the tests to its children";
    StepTo(pChild, 500.0f);
    // The head's callback runs before the child's own and is given the child's name, so the script
    // can tell which member was entered.
    EXPECT_EQ(Calls(), "GroupEnter T1 Hero;Enter T1 Hero");

    // Disabling the head disables its children, and the child dying leaves the head a plain trigger.
    pHead->SetEnabled(false);
    // Disabling the head reaches the child and empties its list of those inside, although the
    // child was not switched directly.
    EXPECT_EQ(pChild->GetInsideCount(), 0);
    EXPECT_EQ(Calls(), "") << "a disabled group raises no OnExit";
    // A deleted child has to leave the head's list, or the head would go on holding a trigger that
    // no longer exists.
    Drop(pChild->GetOwner());
    EXPECT_EQ(pHead->GetChildCount(), 0);
}

TEST_F(TriggerTest, RecordsThatCloseAGroupCycleAreRefused) {
    // A trigger named as its own parent, and a pair naming each other: each link
    // that would close a cycle is refused, so switching and entering end.
    SRecord self = Callbacks(true);
    self.pParent = "S";
    // The entity is created before its record is read, so the lookup of "S" can find the trigger
    // itself.
    CTriggerComponent* pSelf = MakeTrigger("S", CVector3D(), self);
    EXPECT_EQ(pSelf->GetChildCount(), 0);
    EXPECT_EQ(pSelf->GetParent(), nullptr);

    CTriggerComponent* pA = MakeTrigger("A", CVector3D(), SRecord());
    SRecord b;
    b.pParent = "A";
    CTriggerComponent* pB = MakeTrigger("B", CVector3D(), b);
    SRecord a;
    a.pParent = "B";
    CRntFile stream;
    Write(stream, a);
    // B is already a child of A. Reading a second record that names B as A's parent would make
    // each the parent of the other, so that link is dropped and the first one stays.
    pA->SetScenarioParams(stream);
    EXPECT_EQ(pA->GetParent(), nullptr);
    EXPECT_EQ(pB->GetChildCount(), 0);
    EXPECT_EQ(pA->GetChildCount(), 1);

    // The messages refuse the same links.
    SComponentMessage addChild(CRntString("TRIGGER"), CRntString("AddChild"), E_MESSAGE_SET);
    CTriggerComponent* pChild = pA;
    // AddChild carries the child's trigger component, while TriggerGroup below carries the
    // parent's entity; both ask for the link that the record was refused.
    addChild.m_Parameters.WriteFormat("o", pChild);
    EXPECT_EQ(pB->OnMessage(addChild), E_MESSAGE_FAILED);
    SComponentMessage group(CRntString("TRIGGER"), CRntString("TriggerGroup"), E_MESSAGE_SET);
    CEntity* pParent = pB->GetOwner();
    group.m_Parameters.WriteFormat("o", pParent);
    EXPECT_EQ(pA->OnMessage(group), E_MESSAGE_FAILED);

    // Disabling and enabling pass from a head to its children, so with a cycle in place these
    // calls would never return. B is reached through A.
    for (CTriggerComponent* pTrigger : {pSelf, pA}) {
        pTrigger->SetEnabled(false);
        pTrigger->SetEnabled(true);
    }
    StepTo(pSelf, 0.0f);
    // The refused link left S without children, so it still tests its own box like an ungrouped
    // trigger.
    EXPECT_EQ(Calls(), "Enter S Hero");
}

TEST_F(TriggerTest, DefaultAndAddedConditionsFireOnceOrAlways) {
    struct SCase {
        const char* pLabel;
        bool bRecordRepeat;
        int iAlwaysMessage;  // -1 none, else the flag of "OnEnterAlways"
        const char* pSecondEntry;
    };
    // The message overrides the repeat flag of the record in both directions. With the record
    // saying repeat and the message sending 0, the second entry calls nothing.
    const SCase cases[] = {{"once", false, -1, ""},
                           {"record repeats", true, -1, "Enter T Hero"},
                           {"message repeats", false, 1, "Enter T Hero"},
                           {"message stops repeating", true, 0, ""}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pLabel);
        SRecord record;
        record.pEnter = "Enter";
        record.bEnterRepeat = c.bRecordRepeat;
        CTriggerComponent* pTrigger = MakeTrigger("T", CVector3D(), record);
        if (c.iAlwaysMessage >= 0) {
            SComponentMessage message(CRntString("TRIGGER"), CRntString("OnEnterAlways"), E_MESSAGE_SET);
            message.m_Parameters.WriteFormat("b", c.iAlwaysMessage != 0);
            EXPECT_EQ(pTrigger->OnMessage(message), E_MESSAGE_HANDLED);
        }
        StepTo(pTrigger, 0.0f);
        EXPECT_EQ(Calls(), "Enter T Hero");
        // Leaving the box makes the next step a new entry. The record names no exit callback, so
        // this step adds no call of its own.
        StepTo(pTrigger, 1000.0f);
        StepTo(pTrigger, 0.0f);
        EXPECT_EQ(Calls(), c.pSecondEntry);
        // Frees the name "T" and takes the trigger out of the way before the next case.
        Drop(pTrigger->GetOwner());
    }

    // Event 1 is OnEnter; a second condition under the same name (any letter case) replaces the first.
    CTriggerComponent* pTrigger = MakeTrigger("T", CVector3D(), SRecord());
    // The first letter of the function name picks "Cond" or "COND", so the two passes add the same
    // condition in different letter case.
    for (const char* pFunction : {"Enter", "Added"}) {
        CRntFile stream;
        WriteCondition(stream, pFunction[0] == 'E' ? "Cond" : "COND", 1, true, true, true, true, true, "", pFunction);
        EXPECT_TRUE(pTrigger->AddActivationCondition(stream));
    }
    ASSERT_EQ(pTrigger->GetConditions().GetCount(), 1);
    EXPECT_EQ(pTrigger->GetConditions().GetHead()->m_value->m_iEvent, CTriggerComponent::E_TRIGGER_ON_ENTER);
    StepTo(pTrigger, 0.0f);
    // Only the replacement runs, so the first condition's Enter function is gone and not merely
    // hidden behind the new one.
    EXPECT_EQ(Calls(), "Added T Hero");
    CRntFile empty;
    // A stream with nothing to read is reported as a failure and not turned into a blank
    // condition.
    EXPECT_FALSE(pTrigger->AddActivationCondition(empty));
}

TEST_F(TriggerTest, SidesAndClassFiltersChooseWhoFires) {
    struct SCase {
        const char* pLabel;
        bool bLeft, bRight;
        const char* pClass;
        float fFrom, fTo;
        const char* pCalls;
    };
    // "Left" in the expected calls is the name of the script function and not a side, which is why
    // the row for the right side expects it too. A stop at 140 is 40 from the face, within the
    // radius of 50.
    const SCase cases[] = {
        {"from the left, coming from the left", true, false, "", -300.0f, -140.0f, "Left T Hero"},
        {"from the left, coming from the right", true, false, "", 300.0f, 140.0f, ""},
        {"from the right, coming from the right", false, true, "", 300.0f, 140.0f, "Left T Hero"},
        // Already inside when tested: the player's position at the last update decides.
        {"from the left, at speed", true, false, "", -300.0f, 0.0f, "Left T Hero"},
        {"from the right, at speed from the left", false, true, "", -300.0f, 0.0f, ""},
        {"class in other letter case", true, true, "hero", -300.0f, 0.0f, "Left T Hero"},
        {"other class", true, true, "Villain", -300.0f, 0.0f, ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pLabel);
        CTriggerComponent* pTrigger = MakeTrigger("T", CVector3D(), SRecord());
        CRntFile stream;
        // With both left and right allowed, top and bottom are allowed as well, so those rows test
        // the class filter alone. A one-sided row leaves a single side open.
        const bool bAll = c.bLeft && c.bRight;
        WriteCondition(stream, "Side", 1, bAll, bAll, c.bLeft, c.bRight, true, c.pClass, "Left");
        ASSERT_TRUE(pTrigger->AddActivationCondition(stream));
        // The first step leaves the player outside and gives the trigger the earlier position from
        // which the side is judged. From -300 to 0 counts as coming from the left, though the
        // player is then at the centre.
        StepTo(pTrigger, c.fFrom);
        StepTo(pTrigger, c.fTo);
        EXPECT_EQ(Calls(), c.pCalls);
        Drop(pTrigger->GetOwner());
    }
}

TEST_F(TriggerTest, WithPersistFiredConditionsAndTheDisabledStateSurviveAReload) {
    SRecord record;
    record.pEnter = "Enter";
    // The persist flag is in the third part of the tail, so a smaller value would leave it out of
    // the record.
    record.iTail = 3;
    record.bPersist = true;
    CTriggerComponent* pTrigger = MakeTrigger("T", CVector3D(), record);
    // Called after the record has been read, as for the reloaded trigger below, whose stored state
    // is back after this call.
    pTrigger->PreBeginPlay();
    StepTo(pTrigger, 0.0f);
    EXPECT_EQ(Calls(), "Enter T Hero");
    pTrigger->SetEnabled(false);
    // Only the entity goes; the game blackboard stays, and with it the fired condition and the
    // disabled state.
    Drop(pTrigger->GetOwner());

    // The scenario loads again: the same trigger from the same record.
    CTriggerComponent* pAgain = MakeTrigger("T", CVector3D(), record);
    pAgain->PreBeginPlay();
    EXPECT_FALSE(pAgain->IsTriggerEnabled());
    // Enabled again so that the silence below is due to the fired condition and not to a disabled
    // trigger. It also stores true for the check at the end.
    pAgain->SetEnabled(true);
    // A step outside comes first, so that the move to 0 would be a real entry if the condition
    // could still fire.
    StepTo(pAgain, 1000.0f);
    StepTo(pAgain, 0.0f);
    EXPECT_EQ(Calls(), "") << "fired before the reload";

    // A locked blackboard keeps what it holds.
    m_pGame->GetGameBlackboard().m_bReadOnly = true;
    // The blackboard is locked here, so this switch leaves the stored true as it is; without the
    // lock false would have been written.
    pAgain->SetEnabled(false);
    m_pGame->GetGameBlackboard().m_bReadOnly = false;
    // Starts as false, so the true expected below has to come from the blackboard.
    bool bStored = false;
    ASSERT_TRUE(m_pGame->GetGameBlackboard()
                    .GetSection(CRntString("RoomA"))
                    ->GetBool(CRntString("TTRIGGER__Enabled"), bStored));
    EXPECT_TRUE(bStored);
}

TEST_F(TriggerTest, ACheckpointSavesOnlyOnItsDifficultiesAndNotForTheDead) {
    auto* pLife = Add<CTestLife>(m_pPlayer, "LIFE");
    struct SCase {
        const char* pLabel;
        bool bDifficulty;
        int32_t iLife;
        const char* pKey;
    };
    // The case that saves comes last, because the stored key would still be there for a later case
    // that expects none. Life state 1 stands for alive and 4 for dead.
    const SCase cases[] = {{"difficulty cleared", false, 1, ""},
                           {"player dead", true, 4, ""},
                           {"alive on its difficulty", true, 1, "RoomAGate"}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pLabel);
        CTriggerComponent* pTrigger = MakeTrigger("Gate", CVector3D(), SRecord());
        // The trigger joins the scenario before it becomes a checkpoint, and the check below shows
        // that the scenario's checkpoint list still picks it up.
        m_pScenario->AddEntity(pTrigger->GetOwner());
        CRntFile params;
        params.WriteFormat("fffs", 200.0f, 200.0f, 200.0f, "Landmark1");
        pTrigger->SetCheckpointParams(params);
        EXPECT_TRUE(pTrigger->IsCheckpoint());
        EXPECT_TRUE(m_pScenario->GetCheckpointTriggers().Contains(pTrigger->GetOwner()));
        EXPECT_STREQ(pTrigger->GetLandmark().CStr(), "Landmark1");
        SComponentMessage message(CRntString("TRIGGER"), CRntString("OnEnter"), E_MESSAGE_SET);
        message.m_Parameters.WriteFormat("s", "Enter");
        EXPECT_EQ(pTrigger->OnMessage(message), E_MESSAGE_HANDLED);
        // Sets the flag for the difficulty the game is running at, so the first case is refused on
        // exactly that ground.
        pTrigger->SetCheckpointDifficulty(m_pGame->GetDifficulty(), c.bDifficulty);
        pLife->ForceState(c.iLife);
        StepTo(pTrigger, 0.0f);
        EXPECT_EQ(Calls(), "Enter Gate Hero") << "the events run in every case";
        // The key is the room name followed by the trigger's name: "RoomA" and "Gate" give
        // "RoomAGate".
        EXPECT_EQ(CheckpointKey(), c.pKey);
        StepTo(pTrigger, 1000.0f);
        // Taken out of the scenario before the entity is dropped, so the scenario's lists do not
        // keep a deleted trigger.
        m_pScenario->RemoveEntity(pTrigger->GetOwner());
        EXPECT_FALSE(m_pScenario->GetCheckpointTriggers().Contains(pTrigger->GetOwner()));
        Drop(pTrigger->GetOwner());
    }
}

TEST_F(TriggerTest, AComposedNameThatDoesNotFitCallsNothing) {
    // "RoomA." and 509 letters fill the 515 characters the buffer holds; one more does not fit.
    const std::string sFits(509, 'x');
    // Starts with the same 509 letters as the shorter name, so cutting it to fit the buffer would
    // call the other function by mistake.
    const std::string sLong(594, 'x');
    // The table entry is written in brackets with a quoted key, and it notes "fits" so that a call
    // of it can be recognized.
    const std::string sScript = "RoomA['" + sFits + "'] = function(a, b) calls[#calls + 1] = 'fits ' .. a end\n" +
                                "RoomA['" + std::string(509, 'x') + "y'] = nil\n";
    ASSERT_EQ(luaL_dostring(g_pScriptState, sScript.c_str()), 0);
    for (const std::string* pName : {&sLong, &sFits}) {
        SRecord record;
        record.pEnter = "";
        CTriggerComponent* pTrigger = MakeTrigger("T", CVector3D(), record);
        // The name is set directly after the trigger is built, so the record's own Enter field
        // stays empty.
        pTrigger->SetDefaultCallback(CTriggerComponent::E_TRIGGER_ON_ENTER, CRntString(pName->c_str()));
        StepTo(pTrigger, 0.0f);
        // A cut name would have reached the 509-letter function.
        EXPECT_EQ(Calls(), pName == &sLong ? "" : "fits T");
        Drop(pTrigger->GetOwner());
    }
}

TEST_F(TriggerTest, TestingEveryEntityRaisesAllExitForTheLastOneOut) {
    // Given the same class as the player, so it has a radius of 50. It is not moved until later,
    // so it is inside the box at the first update.
    CEntity* pOther = MakeEntity("Villain", m_pClass);
    m_pScenario->AddEntity(pOther);
    m_pScenario->AddEntity(m_pPlayer);
    // Without a "Radius" in a class the entity is invisible to the trigger.
    CEntity* pProp = MakeEntity("Crate", nullptr);
    // In the scenario like the other two, so its absence from the calls is due to the missing
    // radius and not to its being left out.
    m_pScenario->AddEntity(pProp);
    SRecord record = Callbacks(true);
    record.iTail = 1;
    record.bTestAll = true;
    CTriggerComponent* pTrigger = MakeTrigger("T", CVector3D(), record);
    m_pScenario->AddEntity(pTrigger->GetOwner());
    StepTo(pTrigger, 0.0f);
    EXPECT_EQ(Calls(), "Enter T Villain;Enter T Hero");
    EXPECT_FALSE(pTrigger->IsInside(*pProp));
    StepTo(pTrigger, 1000.0f);
    // The Villain is still inside, so the player's exit raises no AllExit; that comes with the
    // Villain's exit, and with its name.
    EXPECT_EQ(Calls(), "Exit T Hero");
    pOther->StorePosition(CVector3D(-1000.0f, 0.0f, 0.0f));
    // Updates the trigger directly, because StepTo would also move the player.
    pTrigger->Update(0.0f);
    EXPECT_EQ(Calls(), "Exit T Villain;AllExit T Villain");
    // Empties the scenario of these entities before the fixture deletes it.
    for (CEntity* pEntity : {pOther, m_pPlayer, pProp, pTrigger->GetOwner()}) m_pScenario->RemoveEntity(pEntity);
}

TEST_F(TriggerTest, WaterTestsThePointWithRadiusOneAndKeepsTheWaterList) {
    SRecord record = Callbacks(true);
    // Two tail levels are needed to reach the dive flag; test-all and swim are written as false
    // before it.
    record.iTail = 2;
    record.bDive = true;
    CTriggerComponent* pTrigger = MakeTrigger("Pool", CVector3D(), record);
    EXPECT_TRUE(pTrigger->IsDiveTrigger());
    m_pScenario->AddEntity(pTrigger->GetOwner());
    EXPECT_TRUE(m_pScenario->GetTriggers().Contains(pTrigger->GetOwner()));
    EXPECT_TRUE(m_pScenario->GetWaterTriggers().Contains(pTrigger->GetOwner()));
    EXPECT_FLOAT_EQ(pTrigger->GetUpdatePeriod(), 0.0f);

    // The face is at -100 and water uses a radius of 1, so the limit is -101: -101.5 stays outside
    // and -100.5 is inside. With the player's own radius both would have counted.
    StepTo(pTrigger, -101.5f);
    EXPECT_EQ(Calls(), "") << "the player's radius of 50 does not count";
    StepTo(pTrigger, -100.5f);
    EXPECT_EQ(Calls(), "Enter Pool Hero");
    // The radius passed in does not decide the result: 100.5 is accepted with 0.01, while 101.5 is
    // refused with 500. The fixed radius of 1 applies here too.
    EXPECT_TRUE(m_pScenario->IsPointInsideTrigger(CVector3D(0.0f, 100.5f, 0.0f), 0.01f));
    EXPECT_FALSE(m_pScenario->IsPointInsideTrigger(CVector3D(0.0f, 101.5f, 0.0f), 500.0f));

    // Swim on, dive off: still water; both off: off the list, and no longer a water volume.
    pTrigger->SetSwimTrigger(true);
    // Swim was switched on first, so the trigger is water at every moment of the change and keeps
    // its place on the list.
    pTrigger->SetDiveTrigger(false);
    EXPECT_TRUE(m_pScenario->GetWaterTriggers().Contains(pTrigger->GetOwner()));
    pTrigger->SetSwimTrigger(false);
    EXPECT_FALSE(m_pScenario->GetWaterTriggers().Contains(pTrigger->GetOwner()));
    // The point is the centre of the box, so the refusal comes from the trigger no longer being
    // water and not from the distance.
    EXPECT_FALSE(m_pScenario->IsPointInsideTrigger(CVector3D(), 1.0f));

    m_pScenario->RemoveEntity(pTrigger->GetOwner());
    EXPECT_FALSE(m_pScenario->GetTriggers().Contains(pTrigger->GetOwner()));
}

TEST_F(TriggerTest, AFrozenTriggerRaisesNothingButStillNotesWhoIsInside) {
    CTriggerComponent* pTrigger = MakeTrigger("T", CVector3D(), Callbacks(true));
    pTrigger->GetOwner()->Freeze();
    // The update still runs its box test on a frozen owner and keeps the list current; just the
    // calls are held back.
    StepTo(pTrigger, 0.0f);
    EXPECT_EQ(Calls(), "");
    EXPECT_TRUE(pTrigger->IsInside(*m_pPlayer));
    StepTo(pTrigger, 1000.0f);
    // Neither the entry nor the exit is made up for later, even though both callbacks are set to
    // repeat.
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(pTrigger->GetInsideCount(), 0);
}

TEST_F(TriggerTest, MessagesSetTheBoxAndRefuseMissingParameters) {
    CTriggerComponent* pTrigger = MakeTrigger("T", CVector3D(), SRecord());
    struct SCase {
        const char* pName;
        bool bWithValues;
        int32_t iAnswer;
    };
    // The successful messages come first. The later SetOffset without values must fail and leave
    // the stored offset alone, which the check after the loop confirms.
    const SCase cases[] = {{"SetOffset", true, E_MESSAGE_HANDLED},    {"SetDimensions", true, E_MESSAGE_HANDLED},
                           {"SetOffset", false, E_MESSAGE_FAILED},    {"AddChild", false, E_MESSAGE_FAILED},
                           {"TriggerGroup", false, E_MESSAGE_FAILED}, {"OnEnterAlways", false, E_MESSAGE_FAILED}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pName);
        SComponentMessage message(CRntString("TRIGGER"), CRntString(c.pName), E_MESSAGE_SET);
        if (c.bWithValues) message.m_Parameters.WriteFormat("fff", 1.0f, 2.0f, 3.0f);
        EXPECT_EQ(pTrigger->OnMessage(message), c.iAnswer);
    }
    EXPECT_EQ(pTrigger->GetOffset(), CVector3D(1.0f, 2.0f, 3.0f));
    // The message gives the dimensions in their stored order, so nothing is swapped here as it is
    // for a record.
    EXPECT_EQ(pTrigger->GetDimensions(), CVector3D(1.0f, 2.0f, 3.0f));

    // MakeAlwaysRepeat: the default conditions repeat, and OnEnable runs every time.
    pTrigger->SetDefaultCallback(CTriggerComponent::E_TRIGGER_ON_ENTER, CRntString("Enter"));
    pTrigger->MakeAlwaysRepeat();
    EXPECT_TRUE(pTrigger->GetDefaultCondition(CTriggerComponent::E_TRIGGER_ON_ENTER, false)->m_bRepeat);
    // No exit callback was set, so the lookup gives null: MakeAlwaysRepeat changes the conditions
    // that exist and does not add the missing ones.
    EXPECT_EQ(pTrigger->GetDefaultCondition(CTriggerComponent::E_TRIGGER_ON_EXIT, false), nullptr);
}
