// The player attack: buffered input, the attacks a press starts (plain, rising,
// counter), the synchronized block, the secondary-weapon hold, ammunition, the
// combat mode, experience and the fixed progression, and its messages.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "base/global/GameTime.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/attack/AurecAttackComponent.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/combat/attack/FactionRegistry.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/ScriptState.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "game/flow/ProgressionDefinition.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/teams/TeamManager.h"
#include "services/input/IPad.h"
#include "services/input/InputManager.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;
using base::math::CVector3D;
using A = CPlayerAttackComponent;

namespace {

// The ten actions, a plain loop and an action that refuses attacks.
const char* const kHeroClass = R"(
class Hero
anim relax 30 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim attack_d 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
anim attack_air_d 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
anim attack_w 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
anim attack_air_w 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
anim rising_strike 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
anim rising_assault 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
anim counter_d 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
anim counter_air_d 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
anim counter_w 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
anim counter_air_w 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
anim busy 30 "" 0 0 0 0 0.1 0 0 "" DEFAULT
track "Ignore Add Attack"
range 0 29
prop Flag b 1
)";

// Listed in the order of the attack component's action enumeration, because MakeHero writes them
// to the parameter stream one after another and SetParams receives no other hint of which is
// which. A name moved here starts the wrong action, and a name without its anim line in kHeroClass
// has nothing to play.
const char* const kActions[A::E_ACTION_COUNT] = {"attack_d",      "attack_air_d",   "attack_w",  "attack_air_w",
                                                 "rising_strike", "rising_assault", "counter_d", "counter_air_d",
                                                 "counter_w",     "counter_air_w"};

// The scripts the experience calls, each logging its call.
const char* const kScript =
    "log = ''\n"
    "ProgressionDefs = { ProcessAddPX = function(f, s, e) log = log .. 'add ' .. f .. ' ' .. s .. ' ' .. e .. ';' "
    "end,\n"
    "  ProcessLevelUp = function() log = log .. 'levelup;' end }\n"
    "guicallbacks = { OnPlayerPXChanged = function(a, px, l, p) log = log .. 'gui ' .. a .. ' ' .. px .. ' ' .. l .. "
    "' ' .. p .. ';' end,\n"
    "  OnProgressionDefItemAdded = function(s) log = log .. 'item ' .. s .. ';' end,\n"
    "  OnSetSecondaryWeapon = function(i, b) log = log .. 'weapon ' .. i .. ' ' .. tostring(b) .. ';' end }\n";

// The current pad: notes each vibration.
class CVibrationPad final : public input::IPad {
public:
    // Arguments of one Vibrate call, in the order of the call, so that a test can check both the
    // number of vibrations and their strength per side.
    struct SVibration {
        float fDuration, fLeft, fRight;
    };
    void Init() override {}
    void Shutdown() override {}
    void Update(float) override {}
    bool IsAvailable() const override { return true; }
    bool IsButtonHeld(uint32_t, int) const override { return false; }
    bool IsButtonPressed(uint32_t, int) const override { return false; }
    bool IsButtonReleased(uint32_t, int) const override { return false; }
    float GetAxis(uint32_t, int) const override { return 0.0f; }
    const char* GetDeviceName(int) const override { return ""; }
    int GetMaxDevices() const override { return 4; }
    bool IsDeviceConnected(int) const override { return false; }
    bool HasFocusedDevice() const override { return false; }
    // The one override that keeps something; the buttons and axes report nothing, since the tests
    // put their input straight into the input component's list instead of going through the pad.
    void Vibrate(float fDuration, float fLeft, float fRight) override {
        m_Vibrations.push_back({fDuration, fLeft, fRight});
    }
    void StopVibration() override {}
    void PauseVibration() override {}
    void RestoreVibration() override {}
    void SetVibrationEnabled(bool) override {}
    void UpdateVibration(float) override {}
    std::vector<SVibration> m_Vibrations;
};

// Fixture that builds the engine, game manager and script state around one hero and drives the
// attack component by hand: records go into the input list, Frame consumes them, and the getters,
// the animation and the script log show the result.
class PlayerAttackTest : public ::testing::Test {
protected:
    // The order matters: the allocator is installed before the first New, the types are registered
    // before any component is created, and the script is loaded last, into the state just created.
    void SetUp() override {
        base::mem::InstallGlobalAllocator();
        RegisterAllTypes();
        // Game time stays at 100 for the whole test, because Frame passes an elapsed time without
        // publishing a new clock. The recorded end time of an attack is therefore exactly 100.
        base::global::PublishGameTime(100.0f);
        CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
        CGameManager::GetInstance()->Init();
        // The manager gets a pointer to a fixture member, so TearDown has to take the pad away
        // again before the fixture is destroyed.
        input::CInputManager::GetInstance()->SetPad(&m_Pad);
        ASSERT_NE(CreateScriptState(false, ""), nullptr);
        ASSERT_EQ(luaL_dostring(g_pScriptState, kScript), 0);
    }
    // Entities go before the classes because each hero was given a pointer to its class, and both
    // go while the managers and the engine still exist. The type registry is shut down only after
    // everything built from it is gone.
    void TearDown() override {
        for (CEntity* pEntity : m_Entities) base::mem::Delete(pEntity);
        for (CCharClass* pClass : m_Classes) base::mem::Delete(pClass);
        DestroyScriptState();
        input::CInputManager::GetInstance()->SetPad(nullptr);
        input::CInputManager::DestroyInstance();
        CGameManager::DestroyInstance();
        CCharClassManager::DestroyInstance();
        CTeamManager::DestroyInstance();
        CFactionRegistry::DestroyInstance();
        CEngine::GetInstance()->ClearItems(0);
        CEngine::GetInstance()->Shutdown();
        CEngine::DestroyInstance();
        ShutdownTypeRegistry();
        base::global::PublishGameTime(0.0f);
    }

    template <class T>
    T* Add(CEntity* pEntity, const char* szKey) {
        // The component gets its key in Setup before it joins the entity. The fixture deletes
        // entities and classes but no components, so the returned pointer must not be used once
        // its entity is deleted.
        T* p = static_cast<T*>(T::Create(base::mem::E_ALLOC_LOGIC));
        p->Setup(CRntString(szKey), 0, 0.0f);
        pEntity->AddComponent(p);
        return p;
    }

    // "Hero" with animation, model updater, movement, faction, input, inventory and the attack of
    // type T, its ten action names set.
    template <class T = CPlayerAttackComponent>
    T* MakeHero() {
        // Every call loads a new class and builds a new hero, then points the members at it. Tests
        // that loop over cases call this again to start with unused buffers, flags and counters;
        // the earlier heroes stay alive in m_Entities until TearDown.
        CCharClass* pClass = test_support::LoadClassSource(kHeroClass);
        EXPECT_NE(pClass, nullptr);
        m_Classes.push_back(pClass);
        m_pHero = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Hero"));
        m_Entities.push_back(m_pHero);
        m_pHero->SetCharClass(pClass, pClass->GetName());
        m_pAnim = Add<CAnimationComponent>(m_pHero, "ANIMATION");
        Add<CModelUpdaterComponent>(m_pHero, "MODELUPDATER");
        m_pMovement = Add<CMovementComponent>(m_pHero, "MOVEMENT");
        Add<CFactionComponent>(m_pHero, "FACTION")->SetFaction(CRntString("Players"));
        m_pInput = Add<CInputComponent>(m_pHero, "INPUT");
        m_pInventory = Add<CInventoryComponent>(m_pHero, "INVENTORY");
        T* pAttack = Add<T>(m_pHero, "ATTACK");
        m_pAttack = pAttack;
        // Runs after the last Add, so that the cache covers all seven components; a component
        // added below this line would not be in it.
        m_pHero->UpdateComponentCache();
        m_pAnim->PopulateActions("DEFAULT");
        // The looping action is the neutral state the attacks start from. Several tests force it
        // again to bring the hero back to the default action.
        m_pAnim->SetAction(CRntString("relax"), true, false, false);
        m_pMovement->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
        base::file::CRntFile params(base::mem::E_ALLOC_LOGIC);
        for (const char* szAction : kActions) params.WriteFormat("s", szAction);
        m_pAttack->SetParams(params);
        return pAttack;
    }

    // One record of the frame for the action (1 pressed, 2 held, 3 released).
    void Record(EInputAction eAction, int32_t iKind, float fFrameTime = kFrame, float fValue = 0.0f,
                bool bFromPad = false) {
        // Appends straight to the list that the attack component empties in its next Update, so
        // several records before one Frame belong to the same frame. The frame time in the record
        // feeds the hold time and is separate from the elapsed time given to Frame.
        m_pInput->GetAttackInput().Append({eAction, iKind, 0.0f, false, fFrameTime, bFromPad, fValue});
    }
    // A press as the input component hands it: the pressed record and the frame's held record.
    void Press(EInputAction eAction) {
        Record(eAction, 1);
        Record(eAction, 2);
    }
    // Updates the attack component directly and calls no update of the animation, movement or
    // input components. The current action and the airborne state therefore do not run on by
    // themselves between frames; a test that needs a change sets it.
    void Frame(float fElapsed = kFrame) { m_pAttack->Update(fElapsed); }
    const CRntString& Action() const { return m_pAnim->GetCurrentActionName(); }
    // The definition goes to the game manager, not to the hero, so it may be declared before
    // MakeHero and is shared by all heroes of the test. The order of the calls is the order in
    // which experience pays for the items.
    void Declare(const char* szItem, float fPX) {
        CProps table;
        table.SetString(CRntString("sItemID"), szItem);
        table.SetFloat(CRntString("fPX"), fPX);
        ASSERT_TRUE(CGameManager::GetInstance()->LoadProgressionDef(&table, CRntString("CProgressionDefinition")));
    }
    // Changes the inventory amount alone. The unlocked items, the level and the share follow when
    // the test calls UpdateNextProgressionItem or UnlockCombosByPX.
    void SetPX(float fPX) { m_pInventory->SetItemAmount(CRntString("ITEM_PX"), fPX, false); }
    // Reading also empties the log, so the next call returns just what was logged since. A log
    // that is not a string reads as empty text.
    std::string TakeLog() const {
        lua_getglobal(g_pScriptState, "log");
        std::string s = lua_tostring(g_pScriptState, -1) != nullptr ? lua_tostring(g_pScriptState, -1) : "";
        lua_pop(g_pScriptState, 1);
        luaL_dostring(g_pScriptState, "log = ''");
        return s;
    }
    // A query of the message: the handler's result; an "i" or "f" answer read back.
    int32_t Query(const char* szName, uint8_t uDirection = E_MESSAGE_QUERY) {
        // The message is addressed with the component's own key and sent directly to OnMessage.
        // The result shows whether the component handled it; passing E_MESSAGE_SET turns the same
        // name into a command.
        SComponentMessage message(m_pAttack->GetKey(), CRntString(szName), uDirection);
        m_iResult = m_pAttack->OnMessage(message);
        message.m_Parameters.Seek(0, 0);
        return m_iResult;
    }

    static constexpr float kFrame = 0.25f;  // exact in binary: hold times add up exactly

    CVibrationPad m_Pad;
    std::vector<CCharClass*> m_Classes;
    std::vector<CEntity*> m_Entities;
    // These point at the hero of the latest MakeHero call and are null before the first one.
    CEntity* m_pHero = nullptr;
    CAnimationComponent* m_pAnim = nullptr;
    CMovementComponent* m_pMovement = nullptr;
    CInputComponent* m_pInput = nullptr;
    CInventoryComponent* m_pInventory = nullptr;
    CPlayerAttackComponent* m_pAttack = nullptr;
    int32_t m_iResult = 0;
};

// ---- Buffered input

TEST_F(PlayerAttackTest, HeldRecordsAddTheFrameTimeOnceAndAButtonWithoutARecordIsCleared) {
    // Two records of 0.25 s in one frame still give a hold of 0.25 s, not 0.5 s, while the next
    // frame's single record of 0.5 s brings it to 0.75 s. The references stay bound to the
    // buffers, so later checks through them see the current state.
    MakeHero();
    Record(E_INPUT_JUMP, 2, 0.25f);
    Record(E_INPUT_JUMP, 2, 0.25f);  // a second record of the button in the frame
    Record(E_INPUT_WIDE_ATTACK, 2, 0.25f);
    Frame();
    const A::SBufferedInput& jump = m_pAttack->GetBufferedInput(A::E_INPUT_JUMP);
    EXPECT_TRUE(jump.m_bPressed);
    EXPECT_TRUE(jump.m_bFresh) << "the first hold of a button";
    EXPECT_FLOAT_EQ(jump.m_fHoldTime, 0.25f);
    EXPECT_EQ(m_pInput->GetAttackInput().GetCount(), 0) << "the list is emptied";
    // The wide button gets no record in this frame, which is what clears it below; a button that
    // is still down has to be reported in every frame.
    Record(E_INPUT_JUMP, 2, 0.5f);
    Frame();
    EXPECT_FLOAT_EQ(jump.m_fHoldTime, 0.75f);
    const A::SBufferedInput& wide = m_pAttack->GetBufferedInput(A::E_INPUT_WIDE);
    EXPECT_FALSE(wide.m_bPressed) << "no record this frame: let go";
    EXPECT_FLOAT_EQ(wide.m_fHoldTime, 0.0f);
    // An explicit release record ends the press too, so there are two ways for a button to be let
    // go: this one and a missing record.
    Record(E_INPUT_JUMP, 3);
    Frame();
    EXPECT_FALSE(jump.m_bPressed);
}

TEST_F(PlayerAttackTest, OnARopeAHeldRecordOnlyMarksItsButtonSeen) {
    MakeHero();
    Record(E_INPUT_JUMP, 2, 0.25f);
    Frame();
    // Setting the animation's prefix is enough to put the hero on a rope for the attack component;
    // no rope object is needed. The first frame ran without the prefix, so the jump already has
    // 0.25 s of hold that must neither grow nor be lost.
    m_pAnim->m_sPrefix = CRntString("rope");
    Record(E_INPUT_JUMP, 2, 0.25f);
    Frame();
    const A::SBufferedInput& jump = m_pAttack->GetBufferedInput(A::E_INPUT_JUMP);
    EXPECT_TRUE(jump.m_bPressed) << "seen: not cleared";
    EXPECT_FLOAT_EQ(jump.m_fHoldTime, 0.25f) << "nothing buffered";
    Frame();
    EXPECT_FALSE(jump.m_bPressed) << "no record at all: let go";
}

TEST_F(PlayerAttackTest, ThePressBuffersExpireAndTheFreshEventClearsAFlag) {
    MakeHero();
    // A pressed record without a held one. The buffer still reads its full 0.2 s after a frame of
    // 0.25 s, so the frame that takes the press does not shorten it; the next frame leaves 0.2 -
    // 0.25 = -0.05 s. The time is not clamped, so an expired buffer has to be recognised by its
    // sign and not by zero.
    Record(E_INPUT_JUMP, 1);
    Frame();
    const A::SBufferedInput& jump = m_pAttack->GetBufferedInput(A::E_INPUT_JUMP);
    EXPECT_FLOAT_EQ(jump.m_fBufferTimeLeft, 0.2f);
    EXPECT_TRUE(jump.m_bFresh);
    Frame(0.25f);
    EXPECT_LT(jump.m_fBufferTimeLeft, 0.0f) << "counted down below 0";
    // The event carries the button in its integer property "Type", numbered by the component's own
    // buffer enumeration and not by the input action that the records use.
    CProps props;
    props.SetInt(CRntString("Type"), A::E_INPUT_JUMP);
    m_pAttack->OnCallback(A::kEventClearFresh, props);
    EXPECT_FALSE(jump.m_bFresh);
    props.SetInt(CRntString("Type"), 9);
    m_pAttack->OnCallback(A::kEventClearFresh, props);  // names no buffer: nothing
}

TEST_F(PlayerAttackTest, TheInputComponentsResetDropsTheBuffers) {
    MakeHero();
    Record(E_INPUT_DIRECT_ATTACK, 2, 0.25f);
    Frame();
    ASSERT_TRUE(m_pAttack->GetBufferedInput(A::E_INPUT_DIRECT).m_bPressed);
    Record(E_INPUT_JUMP, 1);  // left in the list: dropped too
    // A reset of the input component reaches across to the attack component: it drops what is
    // already buffered as well as the jump press that no frame has read yet. The direct attack is
    // left marked as ignored besides being no longer pressed.
    m_pInput->ResetInputState();
    const A::SBufferedInput& direct = m_pAttack->GetBufferedInput(A::E_INPUT_DIRECT);
    EXPECT_FALSE(direct.m_bPressed);
    EXPECT_TRUE(direct.m_bIgnored);
    EXPECT_FLOAT_EQ(direct.m_fHoldTime, 0.0f);
    EXPECT_EQ(m_pInput->GetAttackInput().GetCount(), 0);
}

// ---- Attacks

TEST_F(PlayerAttackTest, PressesStartTheDirectAndWideAttacksOfGroundAndAir) {
    struct SCase {
        EInputAction eAction;
        bool bAir;
        const char* szAction;
    };
    for (const SCase& c :
         {SCase{E_INPUT_DIRECT_ATTACK, false, "attack_d"}, SCase{E_INPUT_DIRECT_ATTACK, true, "attack_air_d"},
          SCase{E_INPUT_WIDE_ATTACK, false, "attack_w"}, SCase{E_INPUT_WIDE_ATTACK, true, "attack_air_w"}}) {
        SCOPED_TRACE(c.szAction);
        // A new hero for each case, because the attack number, the combat mode and the spent air
        // flag would otherwise carry over and the checks for number 1 and for the flag would fail.
        MakeHero();
        // The airborne state alone decides between the two variants of a button: the same direct
        // press gives attack_d on the ground and attack_air_d in the air, and only the second
        // clears the air attack flag.
        m_pMovement->SetAirborne(c.bAir);
        Record(c.eAction, 1);
        Frame();
        EXPECT_EQ(Action(), CRntString(c.szAction));
        EXPECT_TRUE(m_pAttack->IsAttackRunning());
        EXPECT_EQ(m_pAttack->GetAttackNumber(), 1);
        EXPECT_TRUE(m_pAttack->IsInCombat()) << "an attack enters the combat mode";
        EXPECT_EQ(m_pAttack->GetAirFlag(A::E_AIR_ATTACK_ALLOWED), !c.bAir) << "an \"attack_air\" action spends it";
    }
}

TEST_F(PlayerAttackTest, ARefusedActionLeavesTheAttackNumberRaisedAndTheKindUnchanged) {
    MakeHero();
    // The track of "busy" covers its frames 0 to 29 with the flag set, which makes the animation
    // refuse an added attack. The number goes from 0 to 1 before that refusal while the kind is
    // stored after it and stays -1, so the number alone does not prove that an attack started.
    m_pAnim->SetAction(CRntString("busy"), true, false, false);
    EXPECT_FALSE(m_pAttack->PerformAttack(CRntString("attack_d"), false, A::E_INPUT_DIRECT, false));
    EXPECT_EQ(m_pAttack->GetAttackNumber(), 1);
    EXPECT_EQ(m_pAttack->GetLastAttackKind(), -1);
    EXPECT_FALSE(m_pAttack->PerformAttack(CRntString(), false, A::E_INPUT_DIRECT, false));
    EXPECT_EQ(m_pAttack->GetAttackNumber(), 1) << "an empty name is refused first";
}

TEST_F(PlayerAttackTest, AJumpDuringAGroundWideAttackStartsTheRisingAssaultOnceUnlocked) {
    MakeHero();
    // With 0 experience the item is locked and the jump is left to the movement; with exactly 100
    // it is paid, and the same press becomes an attack.
    Declare("ITEM_RISING_ASSAULT", 100.0f);
    for (const bool bUnlocked : {false, true}) {
        SCOPED_TRACE(bUnlocked);
        SetPX(bUnlocked ? 100.0f : 0.0f);
        m_pAttack->UpdateNextProgressionItem();
        // One hero serves both passes, so the second has to undo the first: the wide attack's
        // action is replaced, the attack closed and the hero set on the ground. Without this the
        // next wide press would meet a running attack.
        m_pAnim->SetAction(CRntString("relax"), true, false, false);
        m_pAttack->EndAttack();
        m_pMovement->SetAirborne(false);
        Record(E_INPUT_WIDE_ATTACK, 1);
        Frame();
        ASSERT_EQ(Action(), CRntString("attack_w"));
        EXPECT_EQ(m_pAttack->CanJumpDuringAttack(), !bUnlocked) << "the movement's jump is refused once unlocked";
        // The press has to come while attack_w is still the current action. Once unlocked, the
        // jump starts the rising assault, which sets the attack number back to 0, lifts the hero
        // off the ground and takes away the hang.
        Record(E_INPUT_JUMP, 1);
        Frame();
        if (bUnlocked) {
            EXPECT_EQ(Action(), CRntString("rising_assault"));
            EXPECT_EQ(m_pAttack->GetAttackNumber(), 0);
            EXPECT_TRUE(m_pMovement->IsAirborne());
            EXPECT_FALSE(m_pAttack->IsHangAllowed());
        } else {
            EXPECT_EQ(Action(), CRntString("attack_w")) << "nothing starts: the jump is the movement's";
            EXPECT_FALSE(m_pMovement->IsAirborne());
        }
    }
}

TEST_F(PlayerAttackTest, ADirectPressInTheCounterWindowStartsTheCounterOnceUnlocked) {
    struct SCase {
        bool bUnlocked;
        bool bAir;
        const char* szAction;
    };
    // Declared once for all four cases: it belongs to the game manager, whereas the experience
    // belongs to the inventory of each new hero and is set inside the loop.
    Declare("ITEM_COUNTERSTRIKE", 50.0f);
    for (const SCase& c : {SCase{true, false, "counter_d"}, SCase{true, true, "counter_air_d"},
                           SCase{false, false, "attack_d"}, SCase{false, true, "attack_air_d"}}) {
        SCOPED_TRACE(c.szAction);
        MakeHero();
        SetPX(c.bUnlocked ? 50.0f : 0.0f);
        m_pAttack->UpdateNextProgressionItem();
        m_pMovement->SetAirborne(c.bAir);
        // Opens a window of 0.5 s with no enemy to aim at. The direct press cuts it to 0.1 s
        // whether or not the counter is unlocked, and the frame of 0.25 s then takes it to -0.15
        // s, so one block allows one counter.
        m_pAttack->StartSyncBlock(0.5f, nullptr, 1.0f);
        Record(E_INPUT_DIRECT_ATTACK, 1);
        Frame();
        EXPECT_EQ(Action(), CRntString(c.szAction));
        // 0.1 s left after the start, then the frame counted it down.
        EXPECT_FLOAT_EQ(m_pAttack->GetCounterWindowLeft(), 0.1f - kFrame);
    }
}

TEST_F(PlayerAttackTest, ASynchronizedBlockBlocksTheInputShortlyAndVibratesThePad) {
    MakeHero();
    CEntity* pEnemy = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Grunt01"));
    m_Entities.push_back(pEnemy);
    // The enemy stands on the positive x side, where the hero was also made to face. The sign of
    // the stick value in the records below therefore decides between towards and away.
    pEnemy->StorePosition(CVector3D(100.0f, 0.0f, 0.0f));
    m_pAttack->StartSyncBlock(0.5f, pEnemy, 1.0f);
    EXPECT_FLOAT_EQ(m_pAttack->GetCounterWindowLeft(), 0.5f);
    EXPECT_EQ(m_pAttack->GetCounterTarget(), pEnemy);
    // The input is blocked for the window or for 0.1 s, whichever is shorter: the window of 0.5 s
    // gives 0.1 s, and the one of 0.05 s at the end gives 0.05 s.
    EXPECT_FLOAT_EQ(m_pInput->GetBlockTime(), 0.1f);
    ASSERT_EQ(m_Pad.m_Vibrations.size(), 1u);
    EXPECT_FLOAT_EQ(m_Pad.m_Vibrations[0].fDuration, 0.75f);
    EXPECT_FLOAT_EQ(m_Pad.m_Vibrations[0].fLeft, 0.25f);
    EXPECT_FLOAT_EQ(m_Pad.m_Vibrations[0].fRight, 0.75f);
    // A stick press towards the enemy keeps the window, one away closes it.
    Record(E_INPUT_NONE, 1, kFrame, 1.0f, true);
    m_pInput->SetSuspendTime(0.0f);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(m_pAttack->GetCounterWindowLeft(), 0.4f);
    // The push towards the enemy cost no more than the frame, 0.5 - 0.1 = 0.4 s. Time alone would
    // now leave 0.3 s, so a window at or below 0 shows that the push away closed it.
    Record(E_INPUT_NONE, 1, kFrame, -1.0f, true);
    Frame(0.1f);
    EXPECT_LE(m_pAttack->GetCounterWindowLeft(), 0.0f);
    // A short window blocks for its own time.
    m_pAttack->StartSyncBlock(0.05f, nullptr, 1.0f);
    EXPECT_FLOAT_EQ(m_pInput->GetBlockTime(), 0.05f);
    EXPECT_EQ(m_pAttack->GetCounterTarget(), nullptr);
}

// ---- Secondary weapons

TEST_F(PlayerAttackTest, AHeldSecondaryWeaponSuperChargesAfterItsTimeAndIsThrownByForce) {
    MakeHero();
    // A weapon needs ammunition to be readied, so this and the choice of weapon 0 come before the
    // press.
    m_pInventory->SetItemAmount(CRntString("ITEM_SECONDARY_WEAPON_AMMUNITION"), 3.0f, false);
    m_pAttack->SetActiveSecondaryWeapon(0);
    Press(E_INPUT_ALTERNATIVE_ATTACK);
    Frame();
    ASSERT_TRUE(m_pAttack->IsSecondaryHeld());
    EXPECT_TRUE(m_pAttack->IsInCombat());
    // The press frame already counted its held record as 0.25 s, so three more frames make exactly
    // 1.0 s. The super charge needs more than that and comes with the fifth frame at 1.25 s.
    for (int32_t i = 0; i < 3; ++i) {
        Record(E_INPUT_ALTERNATIVE_ATTACK, 2);
        Frame();
    }
    EXPECT_FLOAT_EQ(m_pAttack->GetAttackHoldTime(), 1.0f);
    EXPECT_FALSE(m_pAttack->IsSuperCharged()) << "the hold must exceed 1.0 s";
    Record(E_INPUT_ALTERNATIVE_ATTACK, 2);
    Frame();
    EXPECT_TRUE(m_pAttack->IsSuperCharged());
    // These frames bring the hold to 1.5 s and 1.75 s, both still short of the forced throw.
    for (int32_t i = 0; i < 2; ++i) {
        Record(E_INPUT_ALTERNATIVE_ATTACK, 2);
        Frame();
        EXPECT_TRUE(m_pAttack->IsSecondaryHeld());
    }
    // The eighth frame reaches 2.0 s, and here reaching the limit is enough, unlike the super
    // charge, which must exceed its own. The hold time keeps its value after the throw, so it
    // cannot be used to tell whether a weapon is still held.
    Record(E_INPUT_ALTERNATIVE_ATTACK, 2);
    Frame();
    EXPECT_FLOAT_EQ(m_pAttack->GetAttackHoldTime(), 2.0f);
    EXPECT_FALSE(m_pAttack->IsSecondaryHeld()) << "thrown at 2.0 s, the button still held";
    EXPECT_TRUE(m_pAttack->GetBufferedInput(A::E_INPUT_SECONDARY).m_bPressed);
}

TEST_F(PlayerAttackTest, ASuperChargeInTheAirReadiesNothingMoreUntilLanding) {
    MakeHero();
    m_pInventory->SetItemAmount(CRntString("ITEM_SECONDARY_WEAPON_AMMUNITION"), 3.0f, false);
    m_pAttack->SetActiveSecondaryWeapon(0);
    m_pMovement->SetAirborne(true);
    Press(E_INPUT_ALTERNATIVE_ATTACK);
    Frame();
    // The press frame and these four make 5 x 0.25 = 1.25 s, past the 1.0 s of the super charge
    // and short of the forced throw at 2.0 s, so the weapon is still in hand for the release.
    for (int32_t i = 0; i < 4; ++i) {
        Record(E_INPUT_ALTERNATIVE_ATTACK, 2);
        Frame();
    }
    ASSERT_TRUE(m_pAttack->IsSuperCharged());
    EXPECT_FALSE(m_pAttack->IsHangAllowed()) << "a hold in the air spends the hang";
    // Letting go is what throws the weapon here, and the throw is counted because the hero is in
    // the air.
    Record(E_INPUT_ALTERNATIVE_ATTACK, 3);
    Frame();
    EXPECT_FALSE(m_pAttack->IsSecondaryHeld());
    EXPECT_EQ(m_pAttack->GetSecondaryThrowCount(), 1) << "an air throw";
    Press(E_INPUT_ALTERNATIVE_ATTACK);
    Frame();
    EXPECT_FALSE(m_pAttack->IsSecondaryHeld()) << "no second weapon before landing, ammunition or not";
    // Plays the part of the landing: it clears the throw count and the bar on readying a weapon,
    // although the movement still reports the hero as airborne.
    m_pAttack->ResetAirState();
    // The refused press left its button down, so it is let go first; the press after it is then a
    // new one and not the continuation of the old hold.
    Record(E_INPUT_ALTERNATIVE_ATTACK, 3);
    Frame();
    Press(E_INPUT_ALTERNATIVE_ATTACK);
    Frame();
    EXPECT_TRUE(m_pAttack->IsSecondaryHeld());
    EXPECT_EQ(m_pAttack->GetSecondaryThrowCount(), 0);
}

TEST_F(PlayerAttackTest, TheMaximumAmmunitionCutsTheCurrentOne) {
    struct SCase {
        float fCurrent;
        int32_t iExpected;
    };
    for (const SCase& c : {SCase{5.0f, 3}, SCase{2.0f, 2}}) {
        MakeHero();
        m_pInventory->SetItemAmount(CRntString("ITEM_MAX_SECONDARY_WEAPON_AMMUNITION"), 9.0f, false);
        m_pInventory->SetItemAmount(CRntString("ITEM_SECONDARY_WEAPON_AMMUNITION"), c.fCurrent, false);
        // Lowering the maximum from 9 to 3 cuts 5 down to 3 but leaves 2 alone: the current amount
        // is limited, not filled up.
        m_pAttack->SetSecondaryMaxAmmo(3);
        EXPECT_EQ(m_pAttack->GetMaxAmmo(), 3);
        EXPECT_EQ(m_pAttack->GetCurrentAmmo(), c.iExpected);
    }
    // Continues with the hero of the last case, who has 2 of at most 3. Setting 7 stores 3, and
    // using one leaves 2.
    m_pAttack->SetSecondaryAmmo(7);
    EXPECT_EQ(m_pAttack->GetCurrentAmmo(), 3) << "never above the maximum";
    m_pAttack->ConsumeAmmo(1);
    EXPECT_EQ(m_pAttack->GetCurrentAmmo(), 2);
}

TEST_F(PlayerAttackTest, ChoosingTheActiveWeaponTellsTheGUIWhetherItChanged) {
    MakeHero();
    // Empties the log first, so that calls made while the hero was set up cannot mix with the two
    // expected below.
    TakeLog();
    // Choosing the same weapon twice calls the GUI both times; the second argument is what
    // differs, true for the change and false for the repeat.
    m_pAttack->SetActiveSecondaryWeapon(1);
    m_pAttack->SetActiveSecondaryWeapon(1);
    EXPECT_EQ(TakeLog(), "weapon 1 true;weapon 1 false;");
    EXPECT_EQ(m_pAttack->GetActiveSecondaryWeapon(), 1);
}

// ---- Combat mode

TEST_F(PlayerAttackTest, CombatModeRunsOutTwiceAsFastWithoutAnEnemyNear) {
    struct SCase {
        bool bLockNear;
        int32_t iFrames;  // of 0.25 s until it ends
    };
    // Without an enemy the mode lasts 8 x 0.25 = 2 s, with one 16 x 0.25 = 4 s.
    for (const SCase& c : {SCase{false, 8}, SCase{true, 16}}) {
        SCOPED_TRACE(c.bLockNear);
        MakeHero();
        // Fixes the answer to whether an enemy is near, so the slow case needs no enemy entity in
        // the scene.
        if (c.bLockNear) m_pAttack->LockCloseThreats(true);
        m_pAttack->EnterCombatMode();
        // Counts from 1, leaving the last frame to the call after the loop, so the test fixes the
        // exact frame in which the mode ends and not merely that it ends.
        for (int32_t i = 1; i < c.iFrames; ++i) {
            m_pAttack->UpdateCombatMode(0.25f);
            ASSERT_TRUE(m_pAttack->IsInCombat()) << i;
        }
        m_pAttack->UpdateCombatMode(0.25f);
        EXPECT_FALSE(m_pAttack->IsInCombat());
    }
    // Unlocked, the enemy check runs again and finds nobody.
    m_pAttack->UnlockCloseThreats();
    m_pAttack->EnterCombatMode();
    m_pAttack->UpdateCombatMode(0.25f);
    EXPECT_FALSE(m_pAttack->IsEnemyNear());
}

TEST_F(PlayerAttackTest, TheCombatLockFreezesTheModeUntilItIsLifted) {
    MakeHero();
    m_pAttack->SetCombatMode(true, true);
    EXPECT_TRUE(m_pAttack->IsInCombat());
    EXPECT_TRUE(m_pAttack->IsCombatLocked());
    // Runs 10 s, well beyond the 4 s that the mode lasts at its slowest, so the lock is the one
    // thing that can keep it on.
    for (int32_t i = 0; i < 40; ++i) m_pAttack->UpdateCombatMode(0.25f);
    EXPECT_TRUE(m_pAttack->IsInCombat()) << "locked";
    m_pAttack->SetCombatMode(false, true);
    EXPECT_TRUE(m_pAttack->IsInCombat()) << "a locked mode keeps its state";
    // A false second argument lifts the lock, and the first argument then takes effect in the same
    // call. The call before it asked for the same state with the lock kept and changed nothing.
    m_pAttack->SetCombatMode(false, false);
    EXPECT_FALSE(m_pAttack->IsInCombat());
    m_pAttack->EnterCombatMode();
    m_pAttack->Reinitialize();
    EXPECT_FALSE(m_pAttack->IsCombatLocked());
    // Ends the mode at once with no frame in between, whereas the timer would still have had its
    // full time to run.
    m_pAttack->LeaveCombatModeIfClear();
    EXPECT_FALSE(m_pAttack->IsInCombat());
}

// ---- Experience

TEST_F(PlayerAttackTest, TheExperienceUnlocksThePaidItemsAndMeasuresTheNext) {
    MakeHero();
    Declare("ITEM_A", 100.0f);
    Declare("ITEM_B", 200.0f);
    Declare("ITEM_C", 300.0f);
    // The costs add up to 100, 300 and 600. Of 250, ITEM_A takes 100 and the remaining 150 are
    // measured against the 200 of ITEM_B, which gives 150 / 200 = 0.75. The level index of 1 is
    // the number of paid items.
    SetPX(250.0f);
    m_pAttack->UpdateNextProgressionItem();
    EXPECT_TRUE(m_pAttack->IsUnlocked(CRntString("ITEM_A")));
    EXPECT_FALSE(m_pAttack->IsUnlocked(CRntString("item_b")));
    EXPECT_FALSE(m_pAttack->IsUnlocked(CRntString("ITEM_NONE")));
    // An empty name counts as unlocked, while a name that no definition carries counts as locked,
    // so a misspelt item stays locked without an error.
    EXPECT_TRUE(m_pAttack->IsUnlocked(CRntString()));
    EXPECT_EQ(m_pAttack->GetLevelIndex(), 1);
    ASSERT_NE(m_pAttack->GetNextProgressionItem(), nullptr);
    EXPECT_EQ(m_pAttack->GetNextProgressionItem()->m_sItemID, CRntString("ITEM_B"));
    EXPECT_FLOAT_EQ(m_pAttack->GetPctPX(), 0.75f);
    EXPECT_EQ(Query("PctPX"), E_MESSAGE_HANDLED);
    EXPECT_EQ(Query("Level"), E_MESSAGE_HANDLED);
    EXPECT_EQ(Query("Level", E_MESSAGE_SET), E_MESSAGE_NOT_HANDLED) << "a command goes to the base";
    EXPECT_EQ(Query("PctPX", E_MESSAGE_SET), E_MESSAGE_NOT_HANDLED);

    // Experience goes through the script, then the GUI hears of it.
    TakeLog();
    // The script's stub logs the gain without adding it to the inventory, so the GUI still hears a
    // total of 250 and a share of 0.75. It is told level 2 for index 1, one more than the getter
    // returns.
    m_pAttack->AddPX(25.0f, "enemy", m_pHero);
    EXPECT_EQ(TakeLog(), "add 25 enemy Hero;gui 25 250 2 0.75;");
    EXPECT_TRUE(m_pAttack->WasLastPXFromEnemy());

    // Paid items are added one by one; the next stays the first unpaid one.
    SetPX(300.0f);
    // 300 is exactly 100 + 200, and an exact sum is enough. ITEM_A was unlocked before and is not
    // announced again; ITEM_B is, followed by a single level-up call.
    m_pAttack->UnlockCombosByPX();
    EXPECT_EQ(TakeLog(), "item ITEM_B;levelup;");
    EXPECT_EQ(m_pAttack->GetLevelIndex(), 2);
    EXPECT_EQ(m_pAttack->GetNextProgressionItem()->m_sItemID, CRntString("ITEM_C"));
}

TEST_F(PlayerAttackTest, UnlockNextComboTakesTheFirstLockedItemAndLeavesTheNext) {
    MakeHero();
    Declare("ITEM_A", 100.0f);
    Declare("ITEM_B", 200.0f);
    // The hero has no experience, so the first item is the next one and every unlock below comes
    // from the call itself and not from a paid cost.
    m_pAttack->UpdateNextProgressionItem();
    m_pAttack->UnlockNextCombo();
    EXPECT_TRUE(m_pAttack->IsUnlocked(CRntString("ITEM_A")));
    EXPECT_EQ(m_pAttack->GetNextProgressionItem()->m_sItemID, CRntString("ITEM_A")) << "kept as it was";
    EXPECT_FALSE(m_pAttack->AreAllCombosUnlocked());
    m_pAttack->UnlockNextCombo();
    EXPECT_TRUE(m_pAttack->AreAllCombosUnlocked()) << "the last one";
    // Switching the flag off makes the experience decide again. With none, ITEM_B is locked once
    // more although UnlockNextCombo had granted it; switching it back on opens it again whatever
    // the experience.
    m_pAttack->ToggleAllCombosUnlocked();
    EXPECT_FALSE(m_pAttack->IsUnlocked(CRntString("ITEM_B"))) << "back to the experience";
    m_pAttack->ToggleAllCombosUnlocked();
    EXPECT_TRUE(m_pAttack->IsUnlocked(CRntString("ITEM_B")));
}

TEST_F(PlayerAttackTest, ANextItemThatCostsNothingMeasuresNoShare) {
    MakeHero();
    Declare("ITEM_A", 100.0f);
    Declare("ITEM_FREE", 0.0f);
    SetPX(50.0f);
    m_pAttack->UpdateNextProgressionItem();
    EXPECT_EQ(m_pAttack->GetNextProgressionItem()->m_sItemID, CRntString("ITEM_A"));
    EXPECT_FLOAT_EQ(m_pAttack->GetPctPX(), 0.5f);
    // The definitions keep the order in which they were declared, so index 1 is ITEM_FREE.
    CProgressionDefinition* pFree = CGameManager::GetInstance()->GetProgressionDefs()[1];
    // Its place in the list now asks for a total of 200 while its own cost stays 0. At 150 it is
    // thus the next unpaid item, and a share of its cost would divide by 0; the component has to
    // answer 0 instead.
    pFree->SetListPlace(200.0f, 1);  // unpaid, and free
    SetPX(150.0f);
    m_pAttack->UpdateNextProgressionItem();
    ASSERT_EQ(m_pAttack->GetNextProgressionItem(), pFree);
    EXPECT_FLOAT_EQ(m_pAttack->GetPctPX(), 0.0f);
}

TEST_F(PlayerAttackTest, TheFixedProgressionUnlocksByItsOwnExperienceAndIgnoresGains) {
    // Built with the derived component through the same fixture, and m_pAttack points to the same
    // object as pAurec.
    CAurecAttackComponent* pAurec = MakeHero<CAurecAttackComponent>();
    // The sums are 10000, 22750 and 27750. The inventory holds 0, so whatever is unlocked here
    // comes from the component's own fixed amount, which covers the second sum and not the third.
    Declare("ITEM_A", 10000.0f);
    Declare("ITEM_B", 12750.0f);
    Declare("ITEM_C", 5000.0f);
    SetPX(0.0f);
    pAurec->UpdateNextProgressionItem();
    EXPECT_TRUE(pAurec->IsUnlocked(CRntString("ITEM_A")));
    EXPECT_TRUE(pAurec->IsUnlocked(CRntString("ITEM_B"))) << "22750 is exactly enough";
    EXPECT_FALSE(pAurec->IsUnlocked(CRntString("ITEM_C")));
    EXPECT_EQ(pAurec->GetLevelIndex(), 2);
    TakeLog();
    // Both ways of gaining experience are tried, a direct gain and a collected orb, and neither
    // may reach the log.
    pAurec->AddPX(500.0f, "enemy", nullptr);
    pAurec->OnPXOrbCollected(500.0f);
    EXPECT_EQ(TakeLog(), "") << "neither the script nor the GUI";
    EXPECT_FALSE(pAurec->CanUseSecondary(0));
}

TEST_F(PlayerAttackTest, KillsAreCountedInTheGameBlackboard) {
    MakeHero();
    // The count is kept in the game manager's blackboard under "NumKills" and not in the
    // component, so it does not depend on this hero. TearDown destroys the manager, which lets
    // each test count from nothing.
    for (int32_t i = 0; i < 3; ++i) m_pAttack->CountKill();
    int32_t iKills = 0;
    CBlackboard::CSection* pSection =
        CGameManager::GetInstance()->GetGameBlackboard().GetSection(CRntString("GAME_PROGRESS"));
    ASSERT_NE(pSection, nullptr);
    ASSERT_TRUE(pSection->GetInt(CRntString("NumKills"), iKills));
    EXPECT_EQ(iKills, 3);
}

// ---- Messages

TEST_F(PlayerAttackTest, TheMessagesAnswerAmmunitionWeaponsAndSetTheirValues) {
    MakeHero();
    m_pInventory->SetItemAmount(CRntString("ITEM_MAX_SECONDARY_WEAPON_AMMUNITION"), 4.0f, false);
    // An inventory amount is a float, but the message answers with an integer: 2.4 is read back as
    // 2.
    m_pInventory->SetItemAmount(CRntString("ITEM_SECONDARY_WEAPON_AMMUNITION"), 2.4f, false);
    SComponentMessage current(m_pAttack->GetKey(), CRntString("CurrentAmmo"), E_MESSAGE_QUERY);
    ASSERT_EQ(m_pAttack->OnMessage(current), E_MESSAGE_HANDLED);
    // Starts at a value that no correct answer has, so a message that is handled without writing
    // its answer still fails the check.
    int32_t iAmmo = -1;
    current.m_Parameters.ReadFormatFromStart("i", &iAmmo);
    EXPECT_EQ(iAmmo, 2);
    SComponentMessage any(m_pAttack->GetKey(), CRntString("HasAnySecondaryWeapon"), E_MESSAGE_QUERY);
    ASSERT_EQ(m_pAttack->OnMessage(any), E_MESSAGE_HANDLED);
    // Starts at 2 because the expected answer is 0; starting at 0 would hide a missing answer.
    uint8_t uAny = 2;
    any.m_Parameters.ReadFormatFromStart("b", &uAny);
    EXPECT_EQ(uAny, 0) << "no character weapons here";
    SComponentMessage setMax(m_pAttack->GetKey(), CRntString("SetSecondaryWeaponMaxAmmo"), E_MESSAGE_SET);
    // The new maximum goes into the parameters before the message is sent. Lowering it to 1 also
    // cuts the current ammunition, as the direct call to SetSecondaryMaxAmmo does.
    setMax.m_Parameters.WriteFormat("i", 1);
    EXPECT_EQ(m_pAttack->OnMessage(setMax), E_MESSAGE_HANDLED);
    EXPECT_EQ(m_pAttack->GetCurrentAmmo(), 1);
    SComponentMessage gui(m_pAttack->GetKey(), CRntString("CombatGUI"), E_MESSAGE_SET);
    gui.m_Parameters.WriteFormat("b", 0);
    EXPECT_EQ(m_pAttack->OnMessage(gui), E_MESSAGE_HANDLED);
    EXPECT_FALSE(m_pAttack->HasCombatGUI());
    SComponentMessage params(m_pAttack->GetKey(), CRntString("SetCombatModeParams"), E_MESSAGE_SET);
    EXPECT_EQ(m_pAttack->OnMessage(params), E_MESSAGE_HANDLED) << "an empty stream is no error";
    EXPECT_FALSE(m_pAttack->HasCombatModeParams());
    // The player's component does not answer this name itself and passes it on, so the result
    // shows that unknown queries still reach the base class.
    EXPECT_EQ(Query("AnyEntityHittedOnCurrentCombo"), E_MESSAGE_HANDLED) << "the base's";
}

TEST_F(PlayerAttackTest, AnOpenAttackBackInTheDefaultActionEndsAfterHalfASecond) {
    MakeHero();
    Record(E_INPUT_DIRECT_ATTACK, 1);
    // A frame of 0.125 s is exact in binary, so the sum can land on exactly 0.5 s, which the check
    // for "more than" depends on.
    Frame(0.125f);
    ASSERT_TRUE(m_pAttack->IsAttackRunning());
    m_pAnim->SetAction(CRntString("relax"), true, false, false);
    // The press frame counts as well: 0.125 + 3 x 0.125 = 0.5 s, and the attack is still open. One
    // frame more makes 0.625 s and closes it, which also sets the kind back to -1.
    for (int32_t i = 0; i < 3; ++i) Frame(0.125f);
    EXPECT_TRUE(m_pAttack->IsAttackRunning()) << "0.5 s is not more than 0.5 s";
    Frame(0.125f);
    EXPECT_FALSE(m_pAttack->IsAttackRunning());
    EXPECT_EQ(m_pAttack->GetLastAttackKind(), -1);
    float fEnd = 0.0f;
    // The end is recorded in published game time and not as a duration, and the clock has stood at
    // 100 since SetUp.
    EXPECT_TRUE(m_pAttack->GetRecordedAttackTime(fEnd));
    EXPECT_FLOAT_EQ(fEnd, 100.0f);
}

}  // namespace
