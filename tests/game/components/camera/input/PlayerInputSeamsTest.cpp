// The seam entries the input component answers for the placement, the world
// and the game flow.
#include <gtest/gtest.h>

#include "game/components/camera/input/InputComponent.h"
#include "game/components/camera/input/PlayerInputSeams.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SEntityPlacementSeams.h"
#include "game/flow/SGameFlowSeams.h"
#include "game/world/scenario/SWorldSeams.h"
#include "tests/game/components/camera/input/PlayerTestWorld.h"

namespace {

// Other modules reach the player input through three global tables of functions, and this fixture
// checks that those entries act on a real input component. They are installed once the hero exists
// and removed before the world is torn down, so no later test finds them set.
class PlayerInputSeamsTest : public PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        MakeHero(kHeroClass);
        InstallPlayerInputSeams();
    }
    void TearDown() override {
        RemovePlayerInputSeams();
        PlayerWorld::TearDown();
    }
};

}  // namespace

TEST_F(PlayerInputSeamsTest, TheEntriesReachTheInputComponent) {
    // The times run 0.5, 0.25, 0, each different from the last, so every check shows that its own
    // entry did the work.
    g_WorldSeams.ResetInput(m_pInput, 0.5f);
    EXPECT_FLOAT_EQ(m_pInput->GetSuspendTime(), 0.5f);
    g_EntityPlacementSeams.SetInputPauseTime(m_pInput, 0.25f);
    EXPECT_FLOAT_EQ(m_pInput->GetSuspendTime(), 0.25f);
    g_EntityPlacementSeams.ResetInputState(m_pInput);
    EXPECT_FLOAT_EQ(m_pInput->GetSuspendTime(), 0.0f);
    EXPECT_EQ(g_EntityPlacementSeams.GetInputMovement(m_pInput), m_pMovement);
    EXPECT_EQ(g_EntityPlacementSeams.GetInputMovement(m_pMovement), nullptr) << "not an input component";

    // The game flow passes the hero entity, not the component, so the entry has to find the input
    // component itself.
    g_GameFlowSeams.BlockInput(m_pHero, E_INPUT_JUMP, 0.25f);
    EXPECT_FLOAT_EQ(m_pInput->GetBlockTime(), 0.25f);
    Frame();
    EXPECT_TRUE(m_pInput->IsActionIgnored(E_INPUT_JUMP));
    g_GameFlowSeams.BlockInput(m_pHero, E_INPUT_JUMP, 0.0f);
    EXPECT_FLOAT_EQ(m_pInput->GetBlockTime(), 0.0f);

    g_GameFlowSeams.SetInputObservesPad(m_pHero, false);
    EXPECT_FALSE(m_pInput->IsObserverRegistered());
    // Taking the component off the pad leaves it enabled; the two states are separate.
    EXPECT_TRUE(m_pInput->IsEnabled());
    g_GameFlowSeams.SetInputObservesPad(m_pHero, true);
    EXPECT_TRUE(m_pInput->IsObserverRegistered());
    m_pInput->SetEnabled(false);
    g_GameFlowSeams.SetInputObservesPad(m_pHero, true);
    EXPECT_FALSE(m_pInput->IsObserverRegistered()) << "a disabled component stays off the pad";

    m_pInput->SetSuspendTime(1.0f);
    g_GameFlowSeams.ResetInput(m_pHero);
    EXPECT_FLOAT_EQ(m_pInput->GetSuspendTime(), 1.0f) << "only an enabled component is reset";
    m_pInput->SetEnabled(true);
    // The time is set again after enabling, so the 0 below can only come from the reset entry.
    m_pInput->SetSuspendTime(1.0f);
    g_GameFlowSeams.ResetInput(m_pHero);
    EXPECT_FLOAT_EQ(m_pInput->GetSuspendTime(), 0.0f);
}
