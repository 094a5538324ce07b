// The crank elevator: the fall to "Init" with its clamp and rebound, the
// counterweight's drive, orders, the scenario's refusal, the crank input from
// the stick with its speed ratio and run-down, the HUD's keyboard prompts, the
// position events and the chains' pulley node.
//
// "Lift01" stands at the origin; "Weight01" hangs at (300, 1000, 0), so the rail
// runs 1000 units up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/file/RntFile.h"
#include "base/mem/Memory.h"
#include "engine/items/effects/CurveModelsEffect.h"
#include "game/components/movement/movers/ElevatorMovement.h"
#include "game/components/objects/platforms/CounterWeightMovement.h"
#include "game/components/objects/smartobjects/SmartObjectComponent.h"
#include "game/components/objects/smartobjects/SmartObjectUserComponent.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/GameManager.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/FadeFX.h"
#include "gui/core/GUIManager.h"
#include "gui/core/Message.h"
#include "gui/core/MessageInfo.h"
#include "gui/core/MessageManager.h"
#include "gui/widgets/Label.h"
#include "services/input/IPad.h"
#include "services/input/InputManager.h"
#include "tests/game/components/movement/movers/MoversTestWorld.h"
#include "tests/support/gui/TestGUI.h"

using base::global::CRntString;
using base::math::CVector2D;
using base::math::CVector3D;

namespace {

// A pad whose first device bears the name the test sets.
class CNamedPad : public input::IPad {
public:
    void Init() override {}
    void Shutdown() override {}
    void Update(float) override {}
    bool IsAvailable() const override { return true; }
    bool IsButtonHeld(uint32_t, int) const override { return false; }
    bool IsButtonPressed(uint32_t, int) const override { return false; }
    bool IsButtonReleased(uint32_t, int) const override { return false; }
    float GetAxis(uint32_t, int) const override { return 0.0f; }
    const char* GetDeviceName(int) const override { return m_sName.c_str(); }
    int GetMaxDevices() const override { return 4; }
    bool IsDeviceConnected(int) const override { return true; }
    bool HasFocusedDevice() const override { return true; }
    void Vibrate(float, float, float) override {}
    void StopVibration() override {}
    void PauseVibration() override {}
    void RestoreVibration() override {}
    void SetVibrationEnabled(bool) override {}
    void UpdateVibration(float) override {}
    std::string m_sName = "XInput";
};

const char* const kLiftScript = R"(
LiftA = {}
Events = {}
local function Note(s) Events[#Events + 1] = s end
function LiftA.OnPositionReached(name, position) Note("reached " .. position) end
function LiftA.OnPositionLeaved(name, position) Note("left " .. position) end
function LiftA.OnInitNear(name) Note("init near") end
function LiftA.OnEndNear(name) Note("end near") end
)";

class Elevators : public MoversWorld {
protected:
    void SetUp() override {
        MoversWorld::SetUp();
        CGameManager::GetInstance();
        // The manager registers itself as the registry: the test's goes back in.
        IEntityRegistry::Install(&m_Registry);
        input::CInputManager::GetInstance()->SetPad(&m_Pad);
        SParts bare;
        bare.m_bAnimation = false;
        bare.m_bModel = false;
        m_pLiftEntity = MakeMover("Lift01", "CElevatorMovement", bare);
        m_pLift = CElevatorMovement::From(m_pLiftEntity->GetComponentByName("MOVEMENT"));
        ASSERT_NE(m_pLift, nullptr);
        CTestEntity* pWeight = MakeMover("Weight01", "CCounterWeightMovement", bare);
        pWeight->StorePosition(CVector3D(300, 1000, 0));
        m_pWeight = static_cast<CCounterWeightMovement*>(pWeight->GetComponentByName("MOVEMENT"));
        m_pWeight->PreBeginPlay();
        m_pLift->PreBeginPlay();
        m_pLift->Configure(CRntString("Weight01"), CRntString("Pulley01"));
    }
    void TearDown() override {
        input::CInputManager::GetInstance()->SetPad(nullptr);
        input::CInputManager::DestroyInstance();
        MoversWorld::TearDown();
        CGameManager::DestroyInstance();
    }
    // Lift and counterweight for the frames.
    void Run(int iFrames, float fStep = kFrame) {
        for (int i = 0; i < iFrames; ++i) {
            m_pLift->Update(fStep);
            m_pWeight->Update(fStep);
        }
    }
    CTestEntity* MakeHero() {
        SParts bare;
        bare.m_bAnimation = false;
        bare.m_bModel = false;
        CTestEntity* pHero = MakeEntity("Hero", bare);
        m_Registry.m_pPlayer = pHero;
        return pHero;
    }

    CNamedPad m_Pad;
    CTestEntity* m_pLiftEntity = nullptr;
    CElevatorMovement* m_pLift = nullptr;
    CCounterWeightMovement* m_pWeight = nullptr;
};

TEST_F(Elevators, FromTheEndItFallsAtItsLimitAndRestsAtInitWithASmallRebound) {
    EXPECT_EQ(m_pLift->GetLength(), 1000.0f);
    EXPECT_EQ(m_pLift->GetAxis(), CVector3D(0, 1, 0));
    EXPECT_EQ(m_pLift->GetState(), CElevatorMovement::E_STATE_FALLING);
    m_pLift->PlaceAtPosition(CRntString("End"));
    EXPECT_EQ(m_pLiftEntity->GetPosition(), CVector3D(0, 1000, 0));
    EXPECT_EQ(m_pLift->GetReachedPosition(), CElevatorMovement::E_POSITION_END);
    // Placed, it has no acceleration: it stands until a use ends.
    Run(3);
    EXPECT_EQ(m_pLiftEntity->GetPosition(), CVector3D(0, 1000, 0));
    m_pLift->EndUse();
    float fTime = 0.0f;
    const float fStep = 0.01f;
    while (m_pLift->GetSpeed() > -1300.0f && fTime < 1.0f) {
        Run(1, fStep);
        fTime += fStep;
    }
    EXPECT_NEAR(fTime, 0.37f, 0.011f) << "1300 / 3500 s";
    EXPECT_EQ(m_pLift->GetSpeed(), -1300.0f);
    // The counterweight rises the other way, never above the end point's height.
    EXPECT_EQ(m_pWeight->GetRestPosition().y, 1000.0f);
    Run(100, fStep);
    EXPECT_NEAR(m_pLift->GetRailPosition(), 0.0f, 1e-3f);
    EXPECT_TRUE(m_pLift->IsAtPosition(CElevatorMovement::E_POSITION_INIT, CElevatorMovement::kPositionTolerance));
    // At rest the clamp leaves a small rebound that the fall cancels each step.
    EXPECT_GT(m_pLift->GetSpeed(), 0.0f);
    EXPECT_LT(m_pLift->GetSpeed(), 15.0f);
    EXPECT_EQ(m_pLift->GetFrameVelocity(), CVector3D());
}

TEST_F(Elevators, ThePlayerOnTheCounterweightDrivesTheLiftUpAsTheWeightSinks) {
    CTestEntity* pHero = MakeHero();
    MovementOf(pHero)->SetPlatform(m_pWeight);
    Run(1);
    EXPECT_EQ(m_pLift->GetState(), CElevatorMovement::E_STATE_COUNTERWEIGHT);
    float fTopSpeed = 0.0f;
    for (int i = 0; i < 90; ++i) {
        const float fLift = m_pLiftEntity->GetPosition().y;
        const float fWeight = m_pWeight->GetOwner()->GetPosition().y;
        Run(1);
        fTopSpeed = std::fmax(fTopSpeed, m_pLift->GetSpeed());
        // The same distance the other way, never below the init point's height.
        const float fRise = m_pLiftEntity->GetPosition().y - fLift;
        EXPECT_NEAR(m_pWeight->GetOwner()->GetPosition().y - fWeight, -fRise, 1e-2f) << "frame " << i;
        ASSERT_GE(m_pWeight->GetOwner()->GetPosition().y, 0.0f);
    }
    EXPECT_EQ(fTopSpeed, 1000.0f);
    EXPECT_TRUE(m_pLift->IsAtPosition(CElevatorMovement::E_POSITION_END, CElevatorMovement::kPositionTolerance));
    EXPECT_NEAR(m_pWeight->GetOwner()->GetPosition().y, 0.0f, 1e-3f);
    // Stepping off: it falls again.
    MovementOf(pHero)->DetachFromPlatform(false);
    Run(1);
    EXPECT_EQ(m_pLift->GetState(), CElevatorMovement::E_STATE_FALLING);
    EXPECT_EQ(m_pLift->GetAcceleration(), -3500.0f);
}

TEST_F(Elevators, OrdersAndTheScenariosRefusal) {
    // Sent up, it arrives and falls again; an unknown name changes nothing.
    m_pLift->CallTo(CRntString("Middle"));
    EXPECT_EQ(m_pLift->GetState(), CElevatorMovement::E_STATE_FALLING);
    m_pLift->CallTo(CRntString("end"));
    EXPECT_EQ(m_pLift->GetState(), CElevatorMovement::E_STATE_SENT);
    EXPECT_EQ(m_pLift->GetAcceleration(), 1000.0f);
    EXPECT_EQ(m_pLift->GetMaxSpeedLimit(), 800.0f);
    int i = 0;
    while (m_pLift->GetState() == CElevatorMovement::E_STATE_SENT && i++ < 300) Run(1);
    EXPECT_TRUE(m_pLift->IsAtPosition(CElevatorMovement::E_POSITION_END, CElevatorMovement::kPositionTolerance));
    EXPECT_EQ(m_pLift->GetState(), CElevatorMovement::E_STATE_FALLING);
    // CallTo ends a use first; Stop and the script's reset clear the motion.
    m_pLift->StartUse(CRntString("Nobody"));
    EXPECT_EQ(m_pLift->GetState(), CElevatorMovement::E_STATE_IN_USE);
    m_pLift->CallTo(CRntString("Init"));
    EXPECT_EQ(m_pLift->GetState(), CElevatorMovement::E_STATE_SENT);
    EXPECT_EQ(m_pLift->GetAcceleration(), -1000.0f);
    Run(5);
    m_pLift->Stop(false);
    EXPECT_LT(m_pLift->GetSpeed(), 0.0f);
    m_pLift->Stop(true);
    EXPECT_EQ(m_pLift->GetSpeed(), 0.0f);
    m_pLift->PlaceAtPosition(CRntString("Nowhere"));
    EXPECT_EQ(m_pLift->GetReachedPosition(), CElevatorMovement::E_POSITION_NONE);

    // A roof in the way with the scenario test on: lift and counterweight stay.
    MakeScenario(
        "vertex -500 1200 -500\nvertex 500 1200 -500\nvertex -500 1200 500\nvertex 500 1200 500\n"
        "polygon 0 1 2 Roof \"\"\npolygon 2 1 3 Roof \"\"\n");
    m_pLift->PlaceAtPosition(CRntString("Init"));
    // The box centre (40 above) is just below the roof.
    m_pLiftEntity->StorePosition(CVector3D(0, 1159.5f, 0));
    m_pLift->SetEndPoint(CVector3D(0, 1500, 0));
    SComponentMessage message(CRntString("MOVEMENT"), CRntString("CollidesWithScenario"), E_MESSAGE_SET);
    message.m_Parameters.WriteFormat("b", static_cast<uint8_t>(1));
    EXPECT_EQ(m_pLift->OnMessage(message), E_MESSAGE_HANDLED);
    m_pLift->CallTo(CRntString("End"));
    const CVector3D vWeight = m_pWeight->GetOwner()->GetPosition();
    Run(10);
    EXPECT_EQ(m_pLiftEntity->GetPosition(), CVector3D(0, 1159.5f, 0));
    EXPECT_EQ(m_pWeight->GetOwner()->GetPosition(), vWeight);
}

TEST_F(Elevators, TheCrankInputFromTurningAndItsSpeedRatio) {
    struct SRatio {
        float fInput;
        float fRatio;
    };
    for (const SRatio& c :
         {SRatio{0.6f, 0.5f}, SRatio{0.2f, 0.0f}, SRatio{-0.6f, 0.5f}, SRatio{1.0f, 1.0f}, SRatio{0.1f, 0.0f}}) {
        m_pLift->SetInput(c.fInput);
        EXPECT_FLOAT_EQ(m_pLift->GetSpeedRatio(), c.fRatio) << c.fInput;
    }
    m_pLift->PlaceAtPosition(CRntString("Init"));
    m_pLiftEntity->StorePosition(CVector3D(0, 500, 0));
    const float dt = kFrame;
    const float A = CElevatorMovement::kSlowTurn / dt;
    const float B = CElevatorMovement::kFullTurn / dt;
    // Turning too slowly: no goal, the input runs down to 0 within m_fTimeToStop.
    float fInput = 1.0f;
    int iFrames = 0;
    while (fInput > 0.0f && iFrames < 100) {
        fInput = m_pLift->ComputeInput(dt, fInput, A / dt);
        ++iFrames;
    }
    // 2 s of 1/60 steps: 60 frames, one more for the float sum's last crumb.
    EXPECT_GE(iFrames, 60);
    EXPECT_LE(iFrames, 61);
    EXPECT_FLOAT_EQ(m_pLift->ComputeInput(dt, -0.5f, -A / dt), -0.5f + dt / 2.0f);
    // Fast enough: the goal's share m = dt x 0.8 of the way, forwards or back.
    EXPECT_NEAR(m_pLift->ComputeInput(dt, 0.0f, B / dt), 0.8f * dt, 1e-5f);
    EXPECT_NEAR(m_pLift->ComputeInput(dt, 0.0f, -B / dt), -0.8f * dt, 1e-5f);
    // A forbidden direction, or the lift at that end, gives no goal.
    m_pLift->m_bUseForwardAllowed = false;
    EXPECT_EQ(m_pLift->ComputeInput(dt, 0.0f, B / dt), 0.0f);
    m_pLift->m_bUseForwardAllowed = true;
    m_pLiftEntity->StorePosition(CVector3D(0, 0, 0));
    EXPECT_EQ(m_pLift->ComputeInput(dt, 0.0f, -B / dt), 0.0f);
    EXPECT_EQ(m_pLift->ComputeInput(0.0f, 0.3f, B), 0.3f) << "a step of 0 measures no turn";

    // The stick turned a quarter circle every frame (fast) in use: the lift climbs.
    m_pLift->StartUse(CRntString("Nobody"));
    const CVector2D aStick[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (int i = 0; i < 60; ++i) {
        m_pLift->ProcessStickInput(aStick[i % 4], dt);
        Run(1);
    }
    // Counter-clockwise turns back; at "Init" that gives no goal.
    EXPECT_LT(m_pLift->GetAngularRate(), 0.0f);
    EXPECT_EQ(m_pLift->GetInput(), 0.0f);
    EXPECT_NEAR(m_pLift->GetRailPosition(), 0.0f, 1e-3f);
    for (int i = 0; i < 60; ++i) {
        m_pLift->ProcessStickInput(aStick[3 - i % 4], dt);
        Run(1);
    }
    EXPECT_GT(m_pLift->GetInput(), 0.0f);
    EXPECT_GT(m_pLift->GetRailPosition(), 1.0f);
    EXPECT_LE(m_pLift->GetTargetSpeed(), 800.0f);
    m_pLift->EndUse();
    EXPECT_EQ(m_pLift->GetState(), CElevatorMovement::E_STATE_FALLING);
    EXPECT_EQ(m_pLift->GetInput(), 0.0f);
}

TEST_F(Elevators, AutomaticUseRunsToTheFarEndAndEndsTheUsersUse) {
    // The crank's smart object on the lift (position aware), the user's smart-object user.
    auto* pCrank =
        static_cast<CSmartObjectComponent*>(AddComponent(m_pLiftEntity, "CSmartObjectComponent", "SMARTOBJECT"));
    base::file::CRntFile params(base::mem::E_ALLOC_LOGIC);
    params.WriteFormat("s", "");
    params.WriteFormat("i", 8);
    params.WriteFormat("f", 12.0f);
    params.WriteFormat("b", static_cast<uint8_t>(1));
    m_pLift->SetParams(params);
    CTestEntity* pHero = MakeHero();
    auto* pUser =
        static_cast<CSmartObjectUserComponent*>(AddComponent(pHero, "CSmartObjectUserComponent", "SMARTOBJECTUSER"));
    m_pLift->BindSiblings();
    pUser->Hold(m_pLiftEntity);
    pCrank->SetUserName(CRntString("Hero"));
    pCrank->SetUseStageValue(E_USE_STAGE_USE);
    pCrank->SetMoverBusy(true);

    m_pLift->SetUseModeByName("automatic");
    EXPECT_STREQ(m_pLift->GetUseModeName(), "Automatic");
    m_pLift->SetUseModeByName("Sideways");
    EXPECT_EQ(m_pLift->GetUseMode(), CElevatorMovement::E_USE_AUTOMATIC);
    m_pLift->StartUse(CRntString("Hero"));
    EXPECT_EQ(m_pLift->GetUser(), pHero);
    EXPECT_EQ(MovementOf(pHero)->GetPlatform(), m_pLift) << "the user rides the lift";
    EXPECT_EQ(m_pLift->GetTargetPosition(), CElevatorMovement::E_POSITION_END);
    int i = 0;
    while (!m_pLift->IsAtPosition(CElevatorMovement::E_POSITION_END, CElevatorMovement::kPositionTolerance) &&
           i++ < 300) {
        Run(1);
        EXPECT_LE(m_pLift->GetSpeed(), 800.0f);
    }
    EXPECT_EQ(m_pLift->GetTargetSpeed(), 800.0f);
    // The user's use went on to success and, with no action to wait for, back to idle.
    EXPECT_EQ(pCrank->GetUseStage(), E_USE_STAGE_IDLE);
    EXPECT_FALSE(pCrank->IsInUse());
    EXPECT_EQ(pUser->GetHeldObject(), nullptr);
    // Ending the use of a position-aware crank clears its busy flag; the lift falls back.
    m_pLift->EndUse();
    EXPECT_FALSE(pCrank->IsMoverBusy());
    EXPECT_EQ(m_pLift->GetUser(), nullptr);
    // From beyond the middle the automatic use goes to "Init"; the stick crank marks the crank
    // available only between the two positions.
    m_pLiftEntity->StorePosition(CVector3D(0, 600, 0));
    m_pLift->StartUse(CRntString("Hero"));
    EXPECT_EQ(m_pLift->GetTargetPosition(), CElevatorMovement::E_POSITION_INIT);
    m_pLift->SetUseModeByName("TurningStick");
    Run(1);
    EXPECT_TRUE(pCrank->IsMoverBusy());
    m_pLift->StopUse();
}

TEST_F(Elevators, PositionEventsOnArrivalLeavingAndNearTheEnds) {
    AddScript(m_pLiftEntity, "LiftA", kLiftScript);
    m_pLift->BindSiblings();
    m_pLift->PlaceAtPosition(CRntString("Init"));
    m_pLift->CallTo(CRntString("End"));
    Run(3);
    EXPECT_EQ(Eval("Events[1]"), "left Init");
    EXPECT_EQ(Eval("#Events"), "1");
    int i = 0;
    while (m_pLift->GetState() == CElevatorMovement::E_STATE_SENT && i++ < 300) Run(1);
    EXPECT_EQ(Eval("Events[2]"), "end near");
    EXPECT_EQ(Eval("Events[3]"), "reached End");
    // Falling back: "OnInitNear" once on crossing 100, then the arrival.
    for (int j = 0; j < 90; ++j) Run(1);
    EXPECT_EQ(Eval("Events[4]"), "left End");
    EXPECT_EQ(Eval("Events[5]"), "init near");
    EXPECT_EQ(Eval("Events[6]"), "reached Init");
    EXPECT_EQ(Eval("#Events"), "6");
}

TEST_F(Elevators, WithTheKeyboardNoTutorialAndTheTooltipFollowsTheRail) {
    test::CTestGUI gui;
    gui.Install();
    auto* pHUD = base::mem::New<GUI::CDisplayObjectContainer>(base::mem::E_ALLOC_GUI);
    pHUD->Init(CRntString("HUD"), nullptr);
    gui.Root()->AddChild(pHUD);
    for (const char* szName : {"TurningStick", "UsingTooltipMsg"}) {
        auto* p = base::mem::New<GUI::CDisplayObjectContainer>(base::mem::E_ALLOC_GUI);
        p->Init(CRntString(szName), nullptr);
        p->SetEnabled(false);
        pHUD->AddChild(p);
    }
    ASSERT_EQ(luaL_dostring(g_pScriptState,
                            "hud = {}\nTips = {}\nfunction hud.SetUsingTooltipText(s) Tips[#Tips + 1] = s end\n"),
              0);
    GUI::CDisplayObject* pTooltip = gui.Find("HUD.UsingTooltipMsg");
    GUI::CDisplayObject* pTutorial = gui.Find("HUD.TurningStick");
    ASSERT_NE(pTooltip, nullptr);
    // The release prompt at "Init" (backwards allowed), shown once and hidden on leaving.
    // The message manager with the style "Ingame"; its first message has the id 0.
    GUI::CGUIManager::GetInstance()->CreateMessageManager();
    GUI::CMessageManager* pMessages = GUI::CGUIManager::FindMessageManager();
    pMessages->AddMessageStyle("Ingame", GUI::CLabel::Create("Prompt"), nullptr);

    m_Pad.m_sName = "Keyboard";
    m_pLift->ShowStickTutorial(CRntString("TutorialA"), 3.0f);
    EXPECT_EQ(m_pLift->GetTutorialTime(), -1.0f);
    m_pLift->StartUse(CRntString("Nobody"));
    m_pLift->ProcessStickInput(CVector2D(0, 0), kFrame);
    Run(1);
    EXPECT_EQ(m_pLift->GetReleasePrompt(), 0);
    ASSERT_EQ(pMessages->GetShownId(), 0);
    EXPECT_STREQ(pMessages->GetQueueHead()->m_pInfo->m_sText.CStr(), "#HELP_USABLE_RELEASE");
    EXPECT_TRUE(pTooltip->GetLocal().m_bEnabled);
    EXPECT_FALSE(pTutorial->GetLocal().m_bEnabled);
    EXPECT_EQ(Eval("Tips[1]"), "#HELP_USABLE_MOVE_UP_DOWN");
    Run(1);
    EXPECT_EQ(Eval("#Tips"), "1") << "asked once while shown";
    // The up key climbs the vertical rail: the prompt goes.
    for (int i = 0; i < 30; ++i) {
        m_pLift->ProcessStickInput(CVector2D(0, 1), kFrame);
        Run(1);
    }
    EXPECT_GT(m_pLift->GetRailPosition(), 0.0f);
    EXPECT_EQ(pMessages->GetShownId(), -1) << "hidden";
    EXPECT_EQ(m_pLift->GetReleasePrompt(), -1);
    // A horizontal rail asks for left and right; a pad hides the tooltip.
    m_pLift->StopUse();
    EXPECT_FALSE(pTooltip->GetLocal().m_bEnabled);
    m_pLift->SetEndPoint(CVector3D(1000, 0, 0));
    m_pLift->StartUse(CRntString("Nobody"));
    Run(1);
    EXPECT_EQ(Eval("Tips[2]"), "#HELP_USABLE_MOVE_LEFT_RIGHT");
    m_Pad.m_sName = "XInput";
    Run(1);
    EXPECT_FALSE(pTooltip->GetLocal().m_bEnabled);
    // With a pad the tutorial shows until the time is turned away, then its key is kept.
    m_pLift->ShowStickTutorial(CRntString("TutorialA"), 0.1f);
    EXPECT_EQ(m_pLift->GetTutorialTime(), 0.1f);
    EXPECT_TRUE(pTutorial->GetLocal().m_bEnabled);
    // It fades its alpha in over 0.3 s, its colour kept.
    const auto* pFade = static_cast<const GUI::CFadeFX*>(pTutorial->FindEffect("FadeFX"));
    ASSERT_NE(pFade, nullptr);
    EXPECT_TRUE(pFade->IsActive());
    EXPECT_FLOAT_EQ(pFade->GetDuration(), 0.3f);
    EXPECT_EQ(pFade->GetTargetColour().r, -1.0f);
    EXPECT_EQ(pFade->GetTargetColour().a, 1.0f);
    m_pLift->SetInput(1.0f);
    m_pLift->m_fTimeToStop = 0.0f;
    Run(4);
    EXPECT_TRUE(m_pLift->GetTutorialKey().IsEmpty());
    EXPECT_EQ(pFade->GetTargetColour().a, 0.0f) << "faded out";
    bool bDone = false;
    ASSERT_NE(CGameManager::Get().GetGameBlackboard().GetSection(CRntString("GAME")), nullptr);
    EXPECT_TRUE(CGameManager::Get()
                    .GetGameBlackboard()
                    .GetSection(CRntString("GAME"))
                    ->GetBool(CRntString("TutorialA"), bDone) &&
                bDone);
    m_pLift->ShowStickTutorial(CRntString("TutorialA"), 3.0f);
    EXPECT_LE(m_pLift->GetTutorialTime(), 0.0f) << "shown once per key";
    m_pLift->StopUse();
    gui.Remove();
}

TEST_F(Elevators, ChainsHangFromThePulleyNodeNearestInX) {
    struct SCase {
        float fPulley, fBase, fWeight, fPoint;
        int32_t iNode;
    };
    // Equal distances keep "DC_Chain_Base".
    for (const SCase& c : {SCase{100, -50, 50, 100, 0}, SCase{100, -50, 50, 160, 1}, SCase{100, -50, 50, 20, 0},
                           SCase{0, -10, 30, 25, 1}}) {
        EXPECT_EQ(CElevatorMovement::ChoosePulleyNode(c.fPulley, c.fBase, c.fWeight, c.fPoint), c.iNode) << c.fPoint;
    }
    // Without a pulley no chains; with one, a chain for the lift and one for the counterweight,
    // shown from the first move on.
    EXPECT_EQ(m_pLift->GetChain(CElevatorMovement::E_CHAIN_LIFT), nullptr);
    SParts bare;
    bare.m_bAnimation = false;
    bare.m_bModel = false;
    MakeEntity("Pulley01", bare)->StorePosition(CVector3D(150, 1200, 0));
    m_pLift->Configure(CRntString("Weight01"), CRntString("Pulley01"));
    engine::items::effect::CCurveModelsEffect* pChain = m_pLift->GetChain(CElevatorMovement::E_CHAIN_LIFT);
    ASSERT_NE(pChain, nullptr);
    ASSERT_NE(m_pLift->GetChain(CElevatorMovement::E_CHAIN_COUNTERWEIGHT), nullptr);
    EXPECT_EQ(m_pLift->GetPulleyNode(CElevatorMovement::E_CHAIN_LIFT), 0);
    m_pLift->SetEnabled(false);
    EXPECT_FALSE(pChain->IsRenderable());
    m_pLift->CallTo(CRntString("End"));
    Run(2);
    EXPECT_TRUE(pChain->IsRenderable());
    // A second configuration replaces the chains.
    m_pLift->Configure(CRntString("Weight01"), CRntString("Pulley01"));
    EXPECT_NE(m_pLift->GetChain(CElevatorMovement::E_CHAIN_LIFT), nullptr);
}

}  // namespace
