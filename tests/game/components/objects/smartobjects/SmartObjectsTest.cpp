// Smart objects and their users over the game manager and a script state:
// scores, progress, persistence, requirements and their help messages,
// detection, the stages, the before-use script and the start point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/file/RntFile.h"
#include "base/mem/Memory.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/objects/smartobjects/SmartObjectComponent.h"
#include "game/components/objects/smartobjects/SmartObjectUserComponent.h"
#include "game/components/objects/startpoint/StartPointComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/scenario/Scenario.h"
#include "gui/core/GUIManager.h"
#include "gui/core/Message.h"
#include "gui/core/MessageInfo.h"
#include "gui/core/MessageManager.h"
#include "tests/game/world/scenario/ScenarioTestSupport.h"
#include "tests/script/ScriptApiTestSupport.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The magic whose active power a test sets.
class CForcedMagic : public CMagicComponent {
    DECLARE_TYPE(CForcedMagic, CMagicComponent)
public:
    // Writes the active power directly, without asking whether it was obtained. The requirement
    // cases need this for states such as dark obtained while light is active.
    void Force(int32_t iActive) { m_iActivePower = iActive; }
};

}  // namespace

DEFINE_TYPE(CForcedMagic) {}

// Builds a small level for smart objects: a scenario with a floor, a message manager and a hero
// who can use objects. Tests place objects with MakeObject, run the hero's user component through
// Update or direct calls, and check the outcome in the scores, the queued messages, the blackboard
// or values that Lua callbacks leave in globals.
class SmartObjects : public ScriptApiTest {
protected:
    void SetUp() override {
        ScriptApiTest::SetUp();
        // The second name, "RoomA", is also the blackboard section in which the persistence tests
        // look for saved states.
        m_pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
        m_pGame->SetScenario(m_pScenario);
        // The two triangles form one floor at y 0, x -500 to 500 and z -50 to 50. The spatial
        // nodes are built after both are in.
        scenario_test::AddPolygon(m_pScenario, CVector3D(-500, 0, -50), CVector3D(-500, 0, 50), CVector3D(500, 0, -50));
        scenario_test::AddPolygon(m_pScenario, CVector3D(500, 0, 50), CVector3D(500, 0, -50), CVector3D(-500, 0, 50));
        m_pScenario->BuildSpatialNodes();
        // The message manager with the style of the help messages (no display object).
        GUI::CGUIManager::GetInstance()->CreateMessageManager();
        Messages()->AddMessageStyle("Ingame", nullptr, nullptr);
        m_pHero = MakeCharacter("Hero", "Hero", CVector3D(0, 0, 0));
        m_pUser = Add<CSmartObjectUserComponent>(m_pHero, "SMARTOBJECTUSER");
        Add<CMovementComponent>(m_pHero, "MOVEMENT");
    }
    void TearDown() override {
        GUI::CGUIManager::DestroyInstance();
        ScriptApiTest::TearDown();
        // The fixture owns the classes. Entities from MakeCharacter refer to them, so they are
        // deleted only after the base fixture has been torn down.
        for (CCharClass* pClass : m_Classes) base::mem::Delete(pClass);
    }

    static GUI::CMessageManager* Messages() { return GUI::CGUIManager::FindMessageManager(); }
    // The texts of the queued GUI messages, in queue order.
    static std::vector<std::string> Queued() {
        // Reads the linked queue without taking anything out, so a test may call this repeatedly;
        // an empty queue gives an empty vector.
        std::vector<std::string> texts;
        for (const GUI::SMessage* p = Messages()->GetQueueHead(); p != nullptr; p = p->m_pNext)
            texts.push_back(p->m_pInfo->m_sText.CStr());
        return texts;
    }
    static bool IsQueued(int32_t iId) { return Messages()->FindMessage(iId) != nullptr; }

    template <class T>
    static T* Add(CEntity* pEntity, const char* szKey) {
        T* pComponent = base::mem::New<T>(base::mem::E_ALLOC_LOGIC);
        // The key is set before the component joins the entity, and the entity's cache is
        // refreshed after that, so that lookups by other components see the new one.
        pComponent->Setup(CRntString(szKey), 0, 0.0f);
        pEntity->AddComponent(pComponent);
        pEntity->UpdateComponentCache();
        return pComponent;
    }
    // A filed entity of the class, in the scenario.
    CEntity* MakeCharacter(const char* szName, const char* szClass, const CVector3D& vPosition) {
        CEntity* pEntity = Filed(szName);
        // The source holds nothing but the class line. The name is what counts: scores compare it
        // with an object's class list.
        CCharClass* pClass = test_support::LoadClassSource(std::string("class ") + szClass + "\n");
        m_Classes.push_back(pClass);
        pEntity->SetCharClass(pClass, pClass->GetName());
        pEntity->StorePosition(vPosition);
        m_pScenario->AddEntity(pEntity);
        return pEntity;
    }
    // A smart object with its parameter record "ffsss" (approach, radius, classes, condition, power).
    CSmartObjectComponent* MakeObject(const char* szName, float fX, const char* szPower = "none",
                                      const char* szClasses = "") {
        CEntity* pEntity = MakeCharacter(szName, "lever", CVector3D(fX, 0, 0));
        auto* pSmart = Add<CSmartObjectComponent>(pEntity, "SMARTOBJECT");
        CRntFile params(base::mem::E_ALLOC_LOGIC);
        // The record is written in two parts. This first one can stand alone, as the hint test
        // shows when it shortens the approach distance with these five fields only.
        params.WriteFormat("ffsss", 300.0f, 50.0f, szClasses, "", szPower);
        // No selection effects, no use stage, no toggling, any height, power must be active.
        params.WriteFormat("bbbfb", 0, 0, 0, -1.0f, 1);
        pSmart->SetParams(params);
        // With the line of sight unchecked, scores depend on distance, class and use, and not on
        // what stands between object and user.
        Send(pSmart, "CheckLineOfSight", false);
        // Added after the entity joined: it joins the scenario's list as on entering.
        pSmart->OnEnterScenario(m_pScenario);
        return pSmart;
    }
    static void Send(CComponent* pComponent, const char* szName, bool bValue) {
        SComponentMessage message(pComponent->GetKey(), CRntString(szName), E_MESSAGE_SET);
        message.m_Parameters.WriteFormat("b", bValue ? 1 : 0);
        pComponent->OnMessage(message);
    }
    // A script component under "SCRIPT" with the namespace (its table is made by the test's script).
    static void GiveNamespace(CEntity* pEntity, const char* szNamespace) {
        auto* pScript = Add<CScriptComponent>(pEntity, "SCRIPT");
        CRntFile params(base::mem::E_ALLOC_LOGIC);
        params.WriteFormat("ss", "scripts/none.lua", szNamespace);
        pScript->Load(params);
    }
    // Enough detection time for one detection.
    void Detect() { m_pUser->Update(CSmartObjectUserComponent::kDetectionPeriod + 0.01f); }

    CScenario* m_pScenario = nullptr;
    CEntity* m_pHero = nullptr;
    CSmartObjectUserComponent* m_pUser = nullptr;
    std::vector<CCharClass*> m_Classes;
};

TEST_F(SmartObjects, ScoresFollowClassesDistanceAndUse) {
    CSmartObjectComponent* pLever = MakeObject("Lever01", 100.0f);
    CEntity* pOther = MakeCharacter("Mage", "Mage", CVector3D(90, 0, 0));
    Add<CMovementComponent>(pOther, "MOVEMENT");
    // 2 is the score of a user of an allowed class within the approach distance, here 100 of 300;
    // an empty class list allows every class.
    EXPECT_EQ(pLever->Score(m_pHero), 2);
    EXPECT_TRUE(pLever->CanUse(m_pHero));
    // Beyond the approach distance of 300 nothing is scored.
    pLever->GetOwner()->StorePosition(CVector3D(350, 0, 0));
    EXPECT_EQ(pLever->Score(m_pHero), 0);
    // The lever now stands at 350 and the mage at 90, so 260 is still within 300, while the hero
    // at 0 is out of reach.
    EXPECT_EQ(pLever->Score(pOther), 2);
    // A class list leaves other classes the use radius only.
    CSmartObjectComponent* pGate = MakeObject("Gate01", 20.0f, "none", "mage,Knight");
    // The hero is not in the list but stands 20 away, within the use radius of 50, which gives the
    // lower score 1.
    EXPECT_EQ(pGate->Score(m_pHero), 1);
    pOther->StorePosition(CVector3D(350, 0, 0));
    // A listed class does not help beyond the approach distance: 350 - 20 = 330.
    EXPECT_EQ(pGate->Score(pOther), 0);
    pOther->StorePosition(CVector3D(30, 0, 0));
    EXPECT_EQ(pGate->Score(pOther), 2) << "class names compare without regard to case";
    // In use: 0 for everyone else, and disabled: 0.
    pGate->SetUserName(CRntString("Mage"));
    EXPECT_EQ(pGate->Score(m_pHero), 0);
    EXPECT_FALSE(pGate->CanUse(m_pHero));
    pGate->SetUserName(CRntString(""));
    pGate->SetEnabled(false);
    // The user name was cleared first and this mage scored 2 before, so the 0 comes from disabling
    // alone.
    EXPECT_EQ(pGate->Score(pOther), 0);
}

TEST_F(SmartObjects, TinyProgressIncrementsChangeNothingAndRaiseNoEvent) {
    CSmartObjectComponent* pLever = MakeObject("Lever01", 100.0f);
    GiveNamespace(pLever->GetOwner(), "Lever");
    // Run returns the error text, so an empty string means that the script was accepted. The
    // callback counts its calls and keeps the object's name with the progress to two decimals.
    ASSERT_EQ(Run("events = 0 Lever = {} function Lever.OnSmartObjectUseProgressChanged(o, u, i, p) "
                  "events = events + 1 last = o .. ':' .. string.format('%.2f', p) end"),
              "");
    // 1.1920929e-7 is the float epsilon, and an increment of exactly that size still counts as
    // nothing. Negative increments are dropped too, so progress cannot be taken back this way.
    for (const float fTiny : {1.0e-7f, 1.1920929e-7f, 0.0f, -0.5f}) EXPECT_EQ(pLever->AddUseProgress(fTiny), 0.0f);
    EXPECT_EQ(Eval("events"), "0");
    EXPECT_FLOAT_EQ(pLever->AddUseProgress(0.25f), 0.25f);
    EXPECT_EQ(Eval("events"), "1");
    EXPECT_EQ(Eval("last"), "Lever01:0.25");
}

TEST_F(SmartObjects, APersistentObjectRemembersItsDisableInTheScenarioSection) {
    CSmartObjectComponent* pLever = MakeObject("Lever01", 100.0f);
    pLever->m_bPersistentState = true;
    // Disabling a persistent object has two effects at different times: the blackboard gets the
    // new state at once, while the object itself stays enabled until ResetUse.
    pLever->Disable();
    CBlackboard::CSection* pSection = m_pGame->GetGameBlackboard().GetSection(CRntString("RoomA"));
    ASSERT_NE(pSection, nullptr);
    bool bEnabled = true;
    // The key is made of the entity's name, the component's key and "Enabled", so two objects in
    // one room keep separate states.
    ASSERT_TRUE(pSection->GetBool(CRntString("Lever01_SMARTOBJECT_Enabled"), bEnabled));
    EXPECT_FALSE(bEnabled);
    // The disable waits for the user to go.
    EXPECT_TRUE(pLever->IsEnabled());
    pLever->SetUserName(CRntString("Hero"));
    // An Update while somebody uses the object must not carry out the waiting disable; ResetUse
    // does.
    pLever->Update(0.1f);
    EXPECT_TRUE(pLever->IsEnabled());
    pLever->ResetUse();
    EXPECT_FALSE(pLever->IsEnabled());

    // The next load of the level: the object starts disabled.
    CSmartObjectComponent* pAgain = MakeObject("Lever02", 100.0f);
    pAgain->m_bPersistentState = true;
    // The saved state has to be in place before PreBeginPlay, the step in which a persistent
    // object takes it up.
    m_pGame->GetGameBlackboard().SetBool(CRntString("RoomA"), CRntString("Lever02_SMARTOBJECT_Enabled"), false);
    pAgain->PreBeginPlay();
    EXPECT_FALSE(pAgain->IsEnabled());
    // Without persistence the key is neither read nor written.
    CSmartObjectComponent* pPlain = MakeObject("Lever03", 100.0f);
    m_pGame->GetGameBlackboard().SetBool(CRntString("RoomA"), CRntString("Lever03_SMARTOBJECT_Enabled"), false);
    pPlain->PreBeginPlay();
    EXPECT_TRUE(pPlain->IsEnabled());
}

TEST_F(SmartObjects, RequiredPowersAndTheirHelpMessages) {
    Add<CInventoryComponent>(m_pHero, "INVENTORY");
    auto* pMagic = Add<CForcedMagic>(m_pHero, "MAGIC");
    pMagic->SetMaxEnergy(100.0f);
    // The cases in the table need no energy; the 50 matter for the cost check at the end.
    pMagic->SetEnergy(50.0f, false);
    struct SCase {
        const char* szPower;
        bool bMustBeActive;
        int32_t iObtained;  // 0 none, 1 light, 2 dark
        int32_t iActive;
        const char* szMessage;  // "" when usable
    };
    // Two questions are asked in order. Is the power obtained? If not, the message is of the
    // NOT_REQUIRED kind, as for "dark" with only light obtained. Then, if it must be active, is
    // it? With dark obtained but light active the message is NOT_SELECTED. "any" is content with
    // either power.
    const SCase cases[] = {
        {"light", true, 0, 0, "#HELP_NOT_REQUIRED_LIGHT_MAGIC_HERO"},
        {"dark", true, 1, 1, "#HELP_NOT_REQUIRED_DARK_MAGIC_HERO"},
        {"any", true, 0, 0, "#HELP_NOT_REQUIRED_MAGIC_HERO"},
        {"any", false, 2, 0, ""},
        {"any", true, 2, 0, "#HELP_NOT_SELECTED_MAGIC_HERO"},
        {"any", true, 2, 2, ""},
        {"any", true, 1, 1, ""},
        {"light", true, 1, 0, "#HELP_NOT_SELECTED_LIGHT_MAGIC_HERO"},
        {"dark", true, 2, 1, "#HELP_NOT_SELECTED_DARK_MAGIC_HERO"},
        {"Dark", true, 2, 2, ""},
        {"shadow", true, 0, 0, ""},  // not one of the four names: no power needed
    };
    int i = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.szPower) + " case " + std::to_string(i));
        // One magic component serves the whole table, so the powers of the case before are taken
        // away first.
        pMagic->LosePower(E_MAGIC_POWER_LIGHT);
        pMagic->LosePower(E_MAGIC_POWER_DARK);
        if (c.iObtained != 0) pMagic->ObtainPower(c.iObtained, false);
        // Comes after ObtainPower, so the active power is the one in the table whatever obtaining
        // did to it.
        pMagic->Force(c.iActive);
        CSmartObjectComponent* pSource = MakeObject(("Source" + std::to_string(i++)).c_str(), 50.0f, c.szPower);
        CRntFile params(base::mem::E_ALLOC_LOGIC);
        params.WriteFormat("ffsss", 300.0f, 50.0f, "", "", c.szPower);
        params.WriteFormat("bbbfb", 0, 0, 0, -1.0f, c.bMustBeActive ? 1 : 0);
        // MakeObject has already set a record in which the power must be active; this second one
        // brings in the case's own flag.
        pSource->SetParams(params);
        // Empties the queue so that it holds only what this case's check adds.
        Messages()->Flush(false);
        EXPECT_EQ(m_pUser->CheckRequirements(*pSource), c.szMessage[0] == '\0');
        if (c.szMessage[0] != '\0') {
            EXPECT_EQ(Queued(), std::vector<std::string>{c.szMessage});
            EXPECT_FLOAT_EQ(m_pUser->GetMessageTime(), CSmartObjectUserComponent::kHelpMessageTime);
        } else {
            EXPECT_TRUE(Queued().empty());
        }
        // Takes down the message and its running time, so the next case starts with none shown.
        m_pUser->HideHelpMessage();
    }
    // The start stage's cost must be payable.
    pMagic->ObtainPower(E_MAGIC_POWER_LIGHT, false);
    pMagic->Force(E_MAGIC_POWER_LIGHT);
    CSmartObjectComponent* pCostly = MakeObject("Costly", 50.0f, "light");
    // The stage takes 60 and the hero has 50. Light is both obtained and active, so the energy is
    // the only thing left to refuse the use.
    pCostly->GetStage(E_USE_STAGE_START).m_fMagicChange = -60.0f;
    Messages()->Flush(false);
    EXPECT_FALSE(m_pUser->CheckRequirements(*pCostly));
    EXPECT_EQ(Queued(), std::vector<std::string>{"#HELP_NOT_REQUIRED_MAGIC_ENERGY"});
}

TEST_F(SmartObjects, DetectionRunsEveryQuarterSecondAndKeepsTheFirstOfEqualObjects) {
    CSmartObjectComponent* pLeft = MakeObject("LeverA", -100.0f);
    CSmartObjectComponent* pRight = MakeObject("LeverB", 100.0f);
    // Both levers are 100 from the hero and score the same, so the order of this list decides, and
    // LeverA was added first.
    ASSERT_EQ(m_pScenario->GetSmartObjects().GetCount(), 2);
    // 0.125 has an exact binary form, so the two updates add up to exactly 0.25 and test the limit
    // without rounding.
    m_pUser->Update(0.125f);
    m_pUser->Update(0.125f);
    EXPECT_EQ(m_pUser->GetHeldObject(), nullptr) << "0.25 s is not past the period";
    m_pUser->Update(0.01f);
    EXPECT_EQ(m_pUser->GetHeldObject(), pLeft->GetOwner()) << "equal score and distance: the first listed";
    // The timer restarts from 0 and does not keep the 0.01 beyond the period.
    EXPECT_EQ(m_pUser->GetDetectionTimer(), 0.0f);
    // Nearer wins on the next detection only.
    m_pHero->StorePosition(CVector3D(60, 0, 0));
    // From x 60 the right lever is 40 away and the left one 160. After 0.2 s the old choice still
    // stands; 0.06 s more pass the period and the nearer one is taken.
    m_pUser->Update(0.2f);
    EXPECT_EQ(m_pUser->GetHeldObject(), pLeft->GetOwner());
    m_pUser->Update(0.06f);
    EXPECT_EQ(m_pUser->GetHeldObject(), pRight->GetOwner());
    // Detection off drops the held object.
    m_pUser->SetDetectionOff(true);
    Detect();
    EXPECT_EQ(m_pUser->GetHeldObject(), nullptr);
    EXPECT_EQ(m_pUser->GetUseStage(), kNoUseStage);
}

TEST_F(SmartObjects, TheUsableHintStaysWhileUsableAndHelpMessagesHideThemselves) {
    CSmartObjectComponent* pLever = MakeObject("Lever01", 100.0f);
    Detect();
    ASSERT_EQ(m_pUser->GetHeldObject(), pLever->GetOwner());
    EXPECT_EQ(Queued(), std::vector<std::string>{"#HELP_USABLE"});
    const int32_t iFirst = m_pUser->GetMessageId();
    // Each step of 0.3 s is longer than the detection period, so the object is found again every
    // time. Over these 6 s the hint must be neither queued again nor given a new id.
    for (int i = 0; i < 20; ++i) m_pUser->Update(0.3f);
    EXPECT_EQ(Queued(), std::vector<std::string>{"#HELP_USABLE"}) << "shown once, no time limit";
    EXPECT_EQ(m_pUser->GetMessageId(), iFirst);
    // Beyond the approach distance but within the use radius: still held, no longer usable.
    m_pHero->StorePosition(CVector3D(60, 0, 0));
    CRntFile params(base::mem::E_ALLOC_LOGIC);
    params.WriteFormat("ffsss", 10.0f, 50.0f, "", "", "none");
    // The approach distance falls from 300 to 10. The hero is 40 away, within the use radius of
    // 50, so the object still scores enough to be held, but its hint has to go.
    pLever->SetParams(params);
    Detect();
    ASSERT_EQ(m_pUser->GetHeldObject(), pLever->GetOwner());
    EXPECT_FALSE(IsQueued(iFirst));
    EXPECT_EQ(m_pUser->GetMessageId(), -1);
    // Usable again, then walking away: the hint goes with the object.
    m_pHero->StorePosition(CVector3D(95, 0, 0));
    // At x 95 the hero is 5 away, inside the new approach distance of 10, so a hint appears again.
    Detect();
    const int32_t iSecond = m_pUser->GetMessageId();
    ASSERT_NE(iSecond, -1);
    EXPECT_TRUE(IsQueued(iSecond));
    m_pHero->StorePosition(CVector3D(-200, 0, 0));
    Detect();
    EXPECT_EQ(m_pUser->GetHeldObject(), nullptr);
    EXPECT_EQ(m_pUser->GetMessageId(), -1);
    EXPECT_FALSE(IsQueued(iSecond));

    // A 3 s help message hides itself after 3 s.
    m_pUser->ShowHelpMessage(CRntString("#HELP_NOT_REQUIRED_MAGIC_ENERGY"), 3.0f);
    const int32_t iId = m_pUser->GetMessageId();
    // Detection is off for the countdown, so no usable hint can take the place of the message
    // being timed.
    m_pUser->SetDetectionOff(true);
    // 29 updates of 0.1 s make 2.9 s and the message stays; another 0.11 s make 3.01 and it goes.
    for (int i = 0; i < 29; ++i) m_pUser->Update(0.1f);
    EXPECT_EQ(m_pUser->GetMessageId(), iId);
    m_pUser->Update(0.11f);
    EXPECT_EQ(m_pUser->GetMessageId(), -1);
    EXPECT_FALSE(IsQueued(iId));
}

TEST_F(SmartObjects, AStartStageWithoutUserActionGoesOnInTheSameCall) {
    for (const bool bUseStage : {false, true}) {
        SCOPED_TRACE(bUseStage ? "use stage" : "no use stage");
        // Each pass has its own object, but both share the Lua namespace "Lever"; the script below
        // therefore resets the stage log and the table.
        CSmartObjectComponent* pLever = MakeObject(bUseStage ? "LeverB" : "LeverA", 100.0f);
        CRntFile params(base::mem::E_ALLOC_LOGIC);
        params.WriteFormat("ffsss", 300.0f, 50.0f, "", "", "none");
        // The second flag switches the use stage on. Without it the start leads straight to the
        // success.
        params.WriteFormat("bbbfb", 0, bUseStage ? 1 : 0, 0, -1.0f, 1);
        pLever->SetParams(params);
        GiveNamespace(pLever->GetOwner(), "Lever");
        ASSERT_EQ(Run("stages = '' Lever = {} "
                      "function Lever.OnSmartObjectStart(o, u, p) stages = stages .. 'start ' end "
                      "function Lever.OnSmartObjectUse(o, u, p) stages = stages .. 'use ' end "
                      "function Lever.OnSmartObjectSuccess(o, u, p) stages = stages .. 'success:' .. u .. ' ' end "
                      "function Lever.OnSmartObjectIdle(o, u, p) stages = stages .. 'idle' end"),
                  "");
        // The object is held directly, without a detection, so the lever left over from the first
        // pass cannot be chosen instead.
        m_pUser->Hold(pLever->GetOwner());
        EXPECT_EQ(m_pUser->GetUseStage(), E_USE_STAGE_IDLE);
        // This one call runs as far as it can. A stage waits for the user's action by default, but
        // the start stage names no action, so there is nothing to wait for and the callbacks
        // follow each other before the call returns.
        ASSERT_TRUE(m_pUser->UseSmartObject(false, false));
        if (bUseStage) {
            // The use stage waits for its progress.
            EXPECT_EQ(Eval("stages"), "start use ");
            EXPECT_EQ(m_pUser->GetUseStage(), E_USE_STAGE_USE);
            EXPECT_TRUE(m_pUser->IsUsingSmartObject());
            // Full progress waits for the user's action to change; the finish event ends it.
            pLever->AddUseProgress(1.0f);
            // The update is kept at 0.01 s, well below the detection period, so only the handling
            // of the use can change the stage here.
            m_pUser->Update(0.01f);
            EXPECT_EQ(m_pUser->GetUseStage(), E_USE_STAGE_USE);
            // Stands in for the finish event: the first argument reports a success, and the
            // remaining stages run within this call.
            ASSERT_TRUE(m_pUser->CompleteUse(true, false));
        }
        // Without an animation the success completes at once and the object is let go.
        EXPECT_EQ(Eval("stages"), bUseStage ? "start use success:Hero idle" : "start success:Hero idle");
        EXPECT_EQ(m_pUser->GetHeldObject(), nullptr);
        EXPECT_EQ(m_pUser->GetUseStage(), kNoUseStage);
        EXPECT_FALSE(pLever->IsInUse());
        // The progress of 1 from the use stage must be gone, or the next use would begin with a
        // full count.
        EXPECT_EQ(pLever->GetProgress(), 0.0f);
    }
}

TEST_F(SmartObjects, AScriptThatManagesTheUseStopsItAndATableResultCountsToo) {
    CSmartObjectComponent* pLever = MakeObject("Lever01", 100.0f);
    GiveNamespace(pLever->GetOwner(), "Lever");
    struct SCase {
        const char* szScript;
        bool bManaged;
    };
    // A script can claim the use by setting ScriptManaged in the table it is given or by returning
    // a table of its own. False, a script error and a missing function all count as not managed,
    // so a broken script does not block the object.
    const SCase cases[] = {
        {"function Lever.OnSmartObjectBeforeUse(o, u, t) t.ScriptManaged = true end", true},
        {"function Lever.OnSmartObjectBeforeUse(o, u, t) return { ScriptManaged = true } end", true},
        {"function Lever.OnSmartObjectBeforeUse(o, u, t) t.ScriptManaged = false end", false},
        {"function Lever.OnSmartObjectBeforeUse(o, u, t) error('broken') end", false},
        {"Lever.OnSmartObjectBeforeUse = nil", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szScript);
        // "Lever or {}" keeps the table from the case before. The last case therefore has to set
        // the function to nil, or the failing one would still be called.
        ASSERT_EQ(Run(std::string("Lever = Lever or {} ") + c.szScript), "");
        m_pUser->Hold(pLever->GetOwner());
        ASSERT_TRUE(m_pUser->UseSmartObject(false, false));
        // A managed use leaves the object idle and free; an unmanaged one ran its stages through.
        EXPECT_EQ(pLever->GetUseStage(), E_USE_STAGE_IDLE);
        // A use run through to its end lets the object go, whereas a managed one leaves it held by
        // the user.
        EXPECT_EQ(m_pUser->GetHeldObject() != nullptr, c.bManaged);
        EXPECT_FALSE(pLever->IsInUse());
        // The call must leave the Lua stack balanced on every path, the script error included.
        EXPECT_EQ(lua_gettop(L), 0);
    }
}

TEST_F(SmartObjects, MessagesSetStagesActionsAndFlags) {
    CSmartObjectComponent* pLever = MakeObject("Lever01", 100.0f);
    SComponentMessage good(CRntString("SMARTOBJECT"), CRntString("SetUseStageParams"), E_MESSAGE_SET);
    // The record's order is stage, user action, object action, disable flag, magic and life
    // change, Lua function, sound, wait flag, input flag and progress increment. The stage is in
    // capitals here and "start" in small letters below; both are found.
    good.m_Parameters.WriteFormat("sssbffssbbf", "FAILURE", "pull", "creak", 1, -5.0f, 10.0f, "Game.OnPull", "clank", 0,
                                  0, 0.5f);
    EXPECT_EQ(pLever->OnMessage(good), E_MESSAGE_HANDLED);
    const SSmartObjectStage& failure = pLever->GetStage(E_USE_STAGE_FAILURE);
    EXPECT_STREQ(failure.m_sUserAction.CStr(), "pull");
    EXPECT_STREQ(failure.m_sObjectAction.CStr(), "creak");
    EXPECT_TRUE(failure.m_bDisableAfter);
    EXPECT_FLOAT_EQ(failure.m_fMagicChange, -5.0f);
    EXPECT_FLOAT_EQ(failure.m_fLifeChange, 10.0f);
    EXPECT_STREQ(failure.m_sLuaFunction.CStr(), "Game.OnPull");
    EXPECT_STREQ(failure.m_sSound.CStr(), "clank");
    EXPECT_FALSE(failure.m_bWaitForUserAction);
    EXPECT_FALSE(failure.m_bCompletesOnInput);
    EXPECT_FLOAT_EQ(failure.m_fProgressIncrement, 0.5f);
    // A stage name not in the list changes nothing; a short record keeps the later fields.
    SComponentMessage unknown(CRntString("SMARTOBJECT"), CRntString("SetUseStageParams"), E_MESSAGE_SET);
    unknown.m_Parameters.WriteFormat("ss", "finish", "wave");
    pLever->OnMessage(unknown);
    SComponentMessage shortRecord(CRntString("SMARTOBJECT"), CRntString("SetUseStageParams"), E_MESSAGE_SET);
    shortRecord.m_Parameters.WriteFormat("ss", "start", "grab");
    pLever->OnMessage(shortRecord);
    EXPECT_STREQ(pLever->GetStage(E_USE_STAGE_START).m_sUserAction.CStr(), "grab");
    // The short record ends after the user action, so the wait flag keeps its default of true and
    // is not read as false.
    EXPECT_TRUE(pLever->GetStage(E_USE_STAGE_START).m_bWaitForUserAction);
    // The action "wave" sent for the unknown stage must not have landed in one of the others.
    for (int32_t i = 0; i < E_USE_STAGE_COUNT; ++i) {
        if (i != E_USE_STAGE_FAILURE && i != E_USE_STAGE_START) {
            EXPECT_TRUE(pLever->GetStage(i).m_sUserAction.IsEmpty()) << i;
        }
    }
    // Triggered actions count stages 1 (idle) to 5 (failure); other numbers add nothing.
    for (const int32_t iStage : {0, 1, 5, 6, -2}) {
        SComponentMessage add(CRntString("SMARTOBJECT"), CRntString("AddTriggeredAction"), E_MESSAGE_SET);
        add.m_Parameters.WriteFormat("si", "Action", iStage);
        add.m_Parameters.WriteFormat("bssbsbsss", 0, "", "", 0, "", 1, "", "", "");
        EXPECT_EQ(pLever->OnMessage(add), E_MESSAGE_HANDLED);
    }
    EXPECT_EQ(pLever->GetStage(E_USE_STAGE_IDLE).m_TriggeredActions.GetCount(), 1);
    EXPECT_EQ(pLever->GetStage(E_USE_STAGE_FAILURE).m_TriggeredActions.GetCount(), 1);
    int32_t iTotal = 0;
    for (int32_t i = 0; i < E_USE_STAGE_COUNT; ++i) iTotal += pLever->GetStage(i).m_TriggeredActions.GetCount();
    EXPECT_EQ(iTotal, 2);
    // Flags and the required item.
    EXPECT_TRUE(pLever->WantsCamera());
    // The camera is wanted by default, so sending false shows that the message takes effect.
    Send(pLever, "WantsCamera", false);
    EXPECT_FALSE(pLever->WantsCamera());
    Send(pLever, "NeedsFaceToFace", true);
    EXPECT_TRUE(pLever->NeedsFaceToFace());
    SComponentMessage item(CRntString("SMARTOBJECT"), CRntString("SetRequiredInventoryItem"), E_MESSAGE_SET);
    item.m_Parameters.WriteFormat("s", "ITEM_KEY");
    pLever->OnMessage(item);
    EXPECT_STREQ(pLever->GetRequiredItem().CStr(), "ITEM_KEY");
}

TEST_F(SmartObjects, ScenarioParametersAppendClassesAndKeepEmptyTexts) {
    CSmartObjectComponent* pLever = MakeObject("Lever01", 100.0f, "none", "Hero");
    // Set before the record is read, so that the empty text for this stage has something to
    // overwrite if it were wrongly taken.
    pLever->GetStage(E_USE_STAGE_SUCCESS).m_sUserAction = "kick";
    CRntFile params(base::mem::E_ALLOC_LOGIC);
    params.WriteFormat("bsssssfsss", 0, "Room.OnStart", "", "Room.OnFail", "Mage", "", 0.0f, "pull", "", "");
    // The persistence flag comes last, after the enabled flag at the front. The disable must
    // therefore be carried out once the whole record is read, or the state would not reach the
    // blackboard.
    params.WriteFormat("b", 1);
    pLever->SetScenarioParams(params);
    // Unlike Disable in the persistence test, the scenario record takes effect at once and does
    // not wait for ResetUse.
    EXPECT_FALSE(pLever->IsEnabled());
    EXPECT_TRUE(pLever->HasPersistentState());
    // The "Hero" from the object's own record stays and "Mage" is added to it.
    EXPECT_EQ(pLever->GetUserClasses().GetCount(), 2);
    EXPECT_FLOAT_EQ(pLever->GetApproachDistance(), 300.0f) << "an approach of 0 is not taken";
    EXPECT_STREQ(pLever->GetStage(E_USE_STAGE_START).m_sLuaFunction.CStr(), "Room.OnStart");
    EXPECT_STREQ(pLever->GetStage(E_USE_STAGE_FAILURE).m_sLuaFunction.CStr(), "Room.OnFail");
    EXPECT_STREQ(pLever->GetStage(E_USE_STAGE_START).m_sUserAction.CStr(), "pull");
    // The empty text in the record leaves the "kick" set above in place.
    EXPECT_STREQ(pLever->GetStage(E_USE_STAGE_SUCCESS).m_sUserAction.CStr(), "kick");
    // Disabling at the scenario's load wrote the persistent state.
    bool bEnabled = true;
    EXPECT_TRUE(m_pGame->GetGameBlackboard()
                    .GetSection(CRntString("RoomA"))
                    ->GetBool(CRntString("Lever01_SMARTOBJECT_Enabled"), bEnabled));
    EXPECT_FALSE(bEnabled);
}

TEST_F(SmartObjects, AStartPointWithoutItsScriptComponentOrFunctionCallsNothing) {
    // RoomA.OnArrive exists and counts its calls, so a count of 0 below cannot come from a missing
    // function.
    ASSERT_EQ(Run("calls = 0 RoomA = {} function RoomA.OnArrive(s, p) calls = calls + 1 end"), "");
    CEntity* pStart = Filed("StartPoint0");
    auto* pStartPoint = Add<CStartPointComponent>(pStart, "STARTPOINT");
    CRntFile params(base::mem::E_ALLOC_LOGIC);
    // The record holds the function alone; the fields left out keep their defaults, camera flag on
    // and no snapping to the floor.
    params.WriteFormat("s", "OnArrive");
    pStartPoint->SetScenarioParams(params);
    EXPECT_STREQ(pStartPoint->GetFunction().CStr(), "OnArrive");
    EXPECT_TRUE(pStartPoint->GetCameraFlag());
    EXPECT_FALSE(pStartPoint->SnapsToFloor());
    // A plain script component is not the start point's own.
    Add<CScriptComponent>(pStart, "SCRIPT");
    // The function is set and a script component is on the entity, but under the key "SCRIPT" and
    // of the plain type, so nothing may be called.
    pStartPoint->OnPlayerPlaced(m_pHero);
    EXPECT_EQ(Eval("calls"), "0");
    // "OnTeleport" replaces the function; an empty one calls nothing either.
    SComponentMessage teleport(CRntString("STARTPOINT"), CRntString("OnTeleport"), E_MESSAGE_SET);
    teleport.m_Parameters.WriteFormat("s", "");
    EXPECT_EQ(pStartPoint->OnMessage(teleport), E_MESSAGE_HANDLED);
    EXPECT_TRUE(pStartPoint->GetFunction().IsEmpty());
    pStartPoint->OnPlayerPlaced(m_pHero);
    EXPECT_EQ(Eval("calls"), "0");
    // The full record.
    CRntFile full(base::mem::E_ALLOC_LOGIC);
    // The order is function, rail camera, camera flag, floor flag. Both flags are the opposite of
    // their defaults, so the checks below show that they were read.
    full.WriteFormat("ssbb", "OnArrive", "RailA", 0, 1);
    pStartPoint->SetScenarioParams(full);
    EXPECT_STREQ(pStartPoint->GetRailCamera().CStr(), "RailA");
    EXPECT_FALSE(pStartPoint->GetCameraFlag());
    EXPECT_TRUE(pStartPoint->SnapsToFloor());
}
