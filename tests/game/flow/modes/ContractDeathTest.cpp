// Services that start-up guarantees are asserted: a mode run without the game
// manager stops at once, naming the caller's place, the condition and the service.
#include <gtest/gtest.h>

#include "base/log/Assert.h"
#include "game/flow/GameManager.h"
#include "game/flow/modes/SignOutMode.h"

#if PROJECT_ASSERTS_ENABLED
namespace {

TEST(ServiceContractDeathTest, AModeWithoutTheGameManagerStopsAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_EQ(CGameManager::GetInstancePtr(), nullptr);
    CSignOutMode mode;
    EXPECT_DEATH(
        mode.Update(0.0f),
        "SignOutMode.cpp:[0-9]+: .*assertion 's_pInstance != nullptr' failed: .*CGameManager.*after shut-down");
}

TEST(ServiceContractDeathTest, AModeAfterTheGameManagerShutDownStopsAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CGameManager::GetInstance()->Init();
    CSignOutMode mode;
    mode.Update(0.0f);  // installed: the request is made
    CGameManager::DestroyInstance();
    EXPECT_DEATH(mode.Update(0.0f), "SignOutMode.cpp:[0-9]+: .*CGameManager");
}

}  // namespace
#endif
