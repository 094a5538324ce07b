// What the input component answers for the entity's motion calls, its pad
// observation and the scripts.
#include <gtest/gtest.h>

#include <cstring>

#include "game/components/camera/input/InputComponent.h"
#include "game/components/camera/input/PlayerInputStartup.h"
#include "game/components/life/reactions/PlayerReactionComponent.h"
#include "game/components/script/WalkingEntityScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/script/ScriptState.h"
#include "tests/game/components/camera/input/PlayerTestWorld.h"
#include "tests/support/entity/GameEntityInterfaces.h"

namespace {

// Each test gets a fresh hero built from kHeroClass with player input already started. Tests drive
// the input component directly, through the entity motion interface and through script calls, then
// read its state back, stepping the world with Frame where an update is needed.
class PlayerInputTest : public PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        // MakeHero needs the allocator, the types and the script state, so it follows the base
        // SetUp.
        MakeHero(kHeroClass);
        StartPlayerInput();
    }
    void TearDown() override {
        // Player input stops while the hero and the pad observers still exist, because the base
        // TearDown deletes both.
        StopPlayerInput();
        PlayerWorld::TearDown();
    }
    CWalkingEntityScriptComponent* Script() const {
        return static_cast<CWalkingEntityScriptComponent*>(m_pHero->GetCachedComponent(E_CACHED_SCRIPT));
    }
    // Calls the method with the letters and the values written by the same letters.
    template <class... Args>
    int Call(const char* szName, const char* szLetters, Args... values) {
        SScriptCallArgs args;
        std::strncpy(args.m_szLetters, szLetters, SScriptCallArgs::kMaxLetters);
        // An empty pack writes nothing, so a call such as ResetIgnoreInput arrives with an empty
        // value stream.
        if (sizeof...(values) > 0) args.m_values.WriteFormatUnchecked(szLetters, values...);
        return Script()->CallMethod(szName, &args, g_pScriptState);
    }
};

}  // namespace

TEST_F(PlayerInputTest, TheEntityInterfaceAndThePadSwitchReachTheInputComponent) {
    m_pInput->ResetInput(0.5f);
    EXPECT_FLOAT_EQ(m_pInput->GetSuspendTime(), 0.5f);
    test::CScopedEntityMotion scopedMotion;
    IEntityMotion& motion = IEntityMotion::Get();
    motion.SetInputPauseTime(m_pInput, 0.25f);
    EXPECT_FLOAT_EQ(m_pInput->GetSuspendTime(), 0.25f);
    motion.ResetInputState(m_pInput);
    EXPECT_FLOAT_EQ(m_pInput->GetSuspendTime(), 0.0f);
    EXPECT_EQ(motion.GetInputMovement(m_pInput), m_pMovement);
    EXPECT_EQ(motion.GetInputMovement(m_pMovement), nullptr) << "not an input component";

    // Suspending takes the component off the pad without disabling it; the two states are kept
    // apart.
    m_pInput->SuspendObserver();
    EXPECT_FALSE(m_pInput->IsObserverRegistered());
    EXPECT_TRUE(m_pInput->IsEnabled());
    m_pInput->ResumeObserver();
    EXPECT_TRUE(m_pInput->IsObserverRegistered());
    m_pInput->SetEnabled(false);
    m_pInput->ResumeObserver();
    EXPECT_FALSE(m_pInput->IsObserverRegistered()) << "a disabled component stays off the pad";

    EXPECT_EQ(CInputComponent::Of(m_pHero), m_pInput);
    EXPECT_EQ(CInputComponent::Of(nullptr), nullptr);
}

TEST_F(PlayerInputTest, ScriptsBlockInputAndArmCallbacks) {
    ASSERT_NE(Script(), nullptr);
    // The first value is the time and the rest are action names. Block is not among them, so it
    // must stay usable after the frame.
    Call("IgnoreInputFor", "fsss", 0.5f, "Jump", "MoveLeft", "Nothing");
    EXPECT_FLOAT_EQ(m_pInput->GetBlockTime(), 0.5f);
    Frame();
    EXPECT_TRUE(m_pInput->IsActionIgnored(E_INPUT_JUMP));
    EXPECT_FALSE(m_pInput->IsActionIgnored(E_INPUT_BLOCK));
    Call("IgnoreInputFor", "f", 0.25f);
    EXPECT_FLOAT_EQ(m_pInput->GetBlockTime(), 0.0f) << "no names: the block is lifted";
    EXPECT_FLOAT_EQ(m_pInput->GetSuspendTime(), 0.25f) << "and input is suspended";
    Call("IgnoreInputFor", "f", -1.0f);
    EXPECT_FLOAT_EQ(m_pInput->GetSuspendTime(), -1.0f);
    // Clears the -1 left by the last call, so the next step starts without a suspension.
    m_pInput->SetSuspendTime(0.0f);
    Call("IgnoreInput", "ss", "Block", "jump");
    Frame();
    EXPECT_TRUE(m_pInput->IsActionIgnored(E_INPUT_BLOCK));
    EXPECT_FALSE(m_pInput->IsActionIgnored(E_INPUT_JUMP)) << "exact names only";
    Call("ResetIgnoreInput", "");
    Frame();
    EXPECT_FALSE(m_pInput->IsActionIgnored(E_INPUT_BLOCK));

    // This call takes a comma-separated list and ignores letter case: "jump,Block" sets both bits,
    // whereas IgnoreInput above did not accept "jump". The last value sets the strict flag.
    Call("CallbackOnInputTriggered", "ssb", "Tests.OnInput", "jump,Block", uint8_t(1));
    const CInputComponent::SCallback& triggered = m_pInput->GetCallback(CInputComponent::E_CALLBACK_TRIGGERED);
    EXPECT_EQ(triggered.m_uMask, uint32_t(E_INPUT_JUMP | E_INPUT_BLOCK));
    EXPECT_TRUE(triggered.m_bStrict);
    Call("CallbackOnInputPressed", "ssb", "Tests.OnInput", "jump", uint8_t(0));
    EXPECT_EQ(m_pInput->GetCallback(CInputComponent::E_CALLBACK_PRESSED).m_uMask, 0u) << "one exact name";

    bool bValue = true;
    // The last argument chooses the direction: true writes bValue to the property, false reads the
    // property into it.
    EXPECT_TRUE(Script()->AccessBoolProperty("InSprintTutorial", bValue, true));
    EXPECT_TRUE(m_pInput->IsInSprintTutorial());
    // MakeHero passes dodgeb to the reaction component as a dodge action, so playing it counts as
    // dodging.
    Play("dodgeb");
    // Reset first, so that the true checked below can come only from the property.
    bValue = false;
    EXPECT_TRUE(Script()->AccessBoolProperty("IsDodging", bValue, false));
    EXPECT_TRUE(bValue);
}
