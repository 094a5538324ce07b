// The "Game" input functions: the pad's vibration as the pad's test control
// sees it, the focused device, the quick-time-event switch, statistics and the
// player's input switch.
#include <string>
#include <vector>

#include "base/mem/Memory.h"
#include "base/stats/StatsRegistry.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/flow/qte/QTEManager.h"
#include "platform/xinput/XInput.h"
#include "services/input/InputManager.h"
#include "services/input/PadXInput.h"
#include "tests/script/ScriptApiTestSupport.h"

using base::global::CRntString;

namespace {

// A test starts without a pad and calls UsePad when it wants one. Vibration is checked at the far
// end, as the motor speeds last sent to port 0.
class InputPadFunctionsTest : public ScriptApiTest {
protected:
    void SetUp() override {
        ScriptApiTest::SetUp();
        xinput::ResetXInput();
        // With each port unplugged, no pad is found until UsePad fills port 0.
        for (xinput::DWORD i = 0; i < xinput::XUSER_MAX_COUNT; ++i) xinput::DisconnectPort(i);
    }
    void TearDown() override {
        // The manager has a plain pointer to m_pad, a member of this fixture, so the pad is taken
        // out before the manager is destroyed. A test that never made the manager gets null here,
        // hence the check.
        if (input::CInputManager* pInput = input::CInputManager::GetInstancePtr()) pInput->SetPad(nullptr);
        input::CInputManager::DestroyInstance();
        CQTEManager::DestroyInstance();
        xinput::ResetXInput();
        ScriptApiTest::TearDown();
    }
    // The pad as the input manager's current pad, focused on port 0 with a game pad in it.
    void UsePad() {
        // Update reads the port, so the port must be filled and focused first. The pad then
        // already counts as connected when it is handed to the manager.
        xinput::SetPortState(0, xinput::XINPUT_GAMEPAD());
        m_pad.SetFocusedDevice(0);
        m_pad.Update(0.0f);
        input::CInputManager::GetInstance()->SetPad(&m_pad);
    }

    input::CPadXInput m_pad;
};

TEST_F(InputPadFunctionsTest, PadFunctionsWithoutAPadDoNothing) {
    // Arguments are checked before the pad is looked for, so a missing duration is an error even
    // with no pad. The message is searched for rather than compared, as Lua may put a position
    // before it.
    EXPECT_NE(Run("Game.SetPadVibrationFor(1, 1)")
                  .find("bad argument #3 to 'SetPadVibrationFor' (number expected, got no value)"),
              std::string::npos);
    EXPECT_EQ(Run("Game.SetPadVibrationFor(1, 1, 1) Game.StopPadVibration() Game.PausePadVibration()"
                  " Game.RestorePadVibration() Game.SetPadVibrationEnabled(false)"),
              "");
    EXPECT_EQ(Eval("Game.IsVibrationAvailableFromSystem()"), "false");
    // The brackets make an empty answer visible. They also show that a string came back, since
    // joining a nil would raise an error.
    EXPECT_EQ(Eval("'[' .. Game.GetPadFocusedDeviceInfo() .. ']'"), "[]");
    // With no player there is nothing to switch, and the function returns no value at all.
    EXPECT_EQ(Eval("select('#', Game.SetPlayerInputEnabled(false, false))"), "0");
}

TEST_F(InputPadFunctionsTest, ScriptVibrationReachesThePad) {
    UsePad();
    EXPECT_EQ(Eval("Game.IsVibrationAvailableFromSystem()"), "true");
    EXPECT_EQ(Eval("'[' .. Game.GetPadFocusedDeviceInfo() .. ']'"), "[]");  // a plain game pad names no device
    // The pad keeps at most half strength.
    EXPECT_EQ(Run("Game.SetPadVibrationFor(0.25, 1, 2)"), "");
    // Strengths are held to 0.5, not halved: 0.25 * 65535 = 16383.75 is sent as 16383, while the
    // right motor's 1 becomes 0.5 and 32767.5 is sent as 32767.
    EXPECT_EQ(xinput::GetSentVibration(0).wLeftMotorSpeed, 16383);
    EXPECT_EQ(xinput::GetSentVibration(0).wRightMotorSpeed, 32767);
    EXPECT_FLOAT_EQ(m_pad.GetVibrationTimeLeft(), 2.0f);
    EXPECT_EQ(Run("Game.PausePadVibration()"), "");
    // Pausing sends zero speeds but keeps the strengths, which the restore below sends again.
    EXPECT_EQ(xinput::GetSentVibration(0).wLeftMotorSpeed, 0);
    EXPECT_EQ(Run("Game.RestorePadVibration()"), "");
    EXPECT_EQ(xinput::GetSentVibration(0).wRightMotorSpeed, 32767);
    EXPECT_EQ(Run("Game.StopPadVibration()"), "");
    EXPECT_EQ(xinput::GetSentVibration(0).wRightMotorSpeed, 0);
    EXPECT_FLOAT_EQ(m_pad.GetVibrationTimeLeft(), 0.0f);
    // The switch is turned off first, so the vibration asked for afterwards must not reach the
    // motors.
    EXPECT_EQ(Run("Game.SetPadVibrationEnabled(false) Game.SetPadVibrationFor(0.5, 0.5, 1)"), "");
    EXPECT_FALSE(m_pad.IsVibrationEnabled());
    EXPECT_EQ(xinput::GetSentVibration(0).wLeftMotorSpeed, 0);
    // Unplugging is noticed at the next Update, so the call in between is needed before the script
    // is asked.
    xinput::DisconnectPort(0);
    m_pad.Update(0.0f);
    EXPECT_EQ(Eval("Game.IsVibrationAvailableFromSystem()"), "false");
}

TEST_F(InputPadFunctionsTest, QuickTimeEventSwitchAndStatistics) {
    EXPECT_EQ(Run("Game.DeactivateQTEManager()"), "");
    ASSERT_NE(CQTEManager::GetInstancePtr(), nullptr);
    EXPECT_FALSE(CQTEManager::GetInstancePtr()->IsEnabled());
    // FinishCurrentQTE runs here with no event started by this test, and must do so without an
    // error.
    EXPECT_EQ(Run("Game.ActivateQTEManager() Game.FinishCurrentQTE()"), "");
    EXPECT_TRUE(CQTEManager::GetInstancePtr()->IsEnabled());

    EXPECT_EQ(Eval("Game.GetStat('never_set')"), "0");
    EXPECT_EQ(Run("Game.SetStat('HitsTaken', 2.5)"), "");
    EXPECT_EQ(Eval("Game.GetStat('HitsTaken')"), "2.5");
    // Reading the value from C++ shows that the script wrote to the shared registry and not to a
    // table of its own.
    EXPECT_FLOAT_EQ(base::stats::GetStat("HitsTaken"), 2.5f);
}

TEST_F(InputPadFunctionsTest, PlayerInputSwitchAndMagneticTuning) {
    // No player exists yet, so both calls must pass without an error and without effect on the
    // player made below.
    EXPECT_EQ(Run("Game.SetMagneticDetectionValues(1, 2, 3) Game.SetMagneticMovementDefaultValues()"), "");
    CEntity* pPlayer = Filed("Hero");
    auto* pInput = base::mem::New<CInputComponent>(base::mem::E_ALLOC_LOGIC);
    pInput->Setup(CRntString("INPUT"), 0, 0.0f);
    pPlayer->AddComponent(pInput);
    auto* pMovement = base::mem::New<CPlayerMovement>(base::mem::E_ALLOC_LOGIC);
    pMovement->Setup(CRntString("MOVEMENT"), 0, 0.0f);
    pPlayer->AddComponent(pMovement);
    // The cache is refreshed once both components are in, before the game is asked who the player
    // is.
    pPlayer->UpdateComponentCache();
    ASSERT_EQ(m_pGame->GetPlayer(), pPlayer);

    // Points at the component's own array, so each check sees the current values. The first three
    // are the detection distances, the last three the movement distances.
    const float* pDistances = pMovement->m_afMagneticDistances;
    auto expectDistances = [&](std::vector<float> expected, const char* pszWhen) {
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_FLOAT_EQ(pDistances[i], expected[i]) << pszWhen << ", " << i;
    };
    expectDistances({750, 300, 500, 500, 1000, 4000}, "as made");
    EXPECT_EQ(Run("Game.SetMagneticDetectionValues(1, 2, 3)"), "");
    expectDistances({1, 2, 3, 500, 1000, 4000}, "detection set");
    EXPECT_EQ(Run("Game.SetMagneticMovementValues(4, 5, 6)"), "");
    expectDistances({1, 2, 3, 4, 5, 6}, "movement set");
    EXPECT_EQ(Run("Game.SetMagneticDetectionDefaultValues()"), "");
    // Each group is restored on its own: the detection defaults are back while the movement values
    // 4, 5 and 6 stay until the next call.
    expectDistances({750, 300, 500, 4, 5, 6}, "detection defaults");
    EXPECT_EQ(Run("Game.SetMagneticMovementDefaultValues()"), "");
    expectDistances({750, 300, 500, 500, 1000, 4000}, "movement defaults");

    pMovement->SetSpeed(5.0f);
    // The first argument switches the input, the second asks for the player to be stopped. Speed 5
    // drops to 0 when the input is disabled, survives (true, false), and drops to 0 again with
    // (true, true), although the input stays on.
    EXPECT_EQ(Run("Game.SetPlayerInputEnabled(false, false)"), "");
    EXPECT_FALSE(pInput->IsEnabled());
    EXPECT_FLOAT_EQ(pMovement->GetSpeed(), 0.0f) << "a disabled input stops the player";
    pMovement->SetSpeed(5.0f);
    EXPECT_EQ(Run("Game.SetPlayerInputEnabled(true, false)"), "");
    EXPECT_TRUE(pInput->IsEnabled());
    EXPECT_FLOAT_EQ(pMovement->GetSpeed(), 5.0f);
    EXPECT_EQ(Run("Game.SetPlayerInputEnabled(true, true)"), "");
    EXPECT_TRUE(pInput->IsEnabled());
    EXPECT_FLOAT_EQ(pMovement->GetSpeed(), 0.0f);
}

}  // namespace
