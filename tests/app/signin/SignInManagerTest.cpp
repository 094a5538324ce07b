// The sign-in manager: states, the pad's focused device, the pause request of
// a fresh sign-in, the script callback and the user id.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <utility>
#include <vector>

#include "game/core/script/ScriptState.h"
#include "platform/steam/LocalSteamService.h"
#include "platform/steam/SteamApi.h"
#include "services/input/InputManager.h"
#include "services/input/KeyboardPadXInput.h"
#include "services/signin/SignInManager.h"
#include "services/system/IGameFlowServices.h"
#include "tests/app/input/InputFixture.h"

namespace {

// Records the pause requests the manager makes.
class CRecordingGameFlow final : public IGameFlowServices {
public:
    bool IsGameModePaused() const override { return false; }
    bool IsLevelLoading() const override { return false; }
    // The flag is true when a request is to be dropped, so the expected pairs of the tests read as
    // name and removal.
    void SetPauseRequest(const char* szName, bool bRemove) override { m_requests.emplace_back(szName, bRemove); }
    std::vector<std::pair<std::string, bool>> m_requests;
};

// Sets up what a sign-in touches: an input manager with a pad, a recorder for pause requests and a
// Lua state with a callback that logs its arguments. The manager under test is fetched last, when
// all of these are in place.
class SignIn : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        input::CInputManager::GetInstance()->SetPad(&m_pad);
        SetGameFlowServices(&m_flow);
        ASSERT_NE(CreateScriptState(false, ""), nullptr);
        ASSERT_EQ(luaL_dostring(g_pScriptState,
                                "Login = {} calls = {} "
                                "function Login.OnChange(i, o, n) "
                                "  calls[#calls + 1] = i .. ',' .. o .. ',' .. n "
                                "  Login.signedIn = SignInProbe() "
                                "end"),
                  0);
        // Registered after the chunk that uses it. That works because Lua looks up the global
        // SignInProbe when OnChange runs, not when it is defined.
        lua_register(g_pScriptState, "SignInProbe", [](lua_State* L) {
            // The callback runs under the manager's lock; asking again must not block.
            lua_pushboolean(L, CSignInManager::GetInstance()->IsUserSignedIn());
            return 1;
        });
        m_pManager = CSignInManager::GetInstance();
    }
    // The sign-in manager goes first, while the script state, the recorder and the pad it works
    // with still exist. The input manager goes before m_pad, which it points to.
    void TearDown() override {
        CSignInManager::DestroyInstance();
        DestroyScriptState();
        SetGameFlowServices(nullptr);
        input::CInputManager::DestroyInstance();
        InputFixture::TearDown();
    }
    // Copies the Lua table "calls" into strings, from index 1 up to the first nil.
    static std::vector<std::string> Calls() {
        std::vector<std::string> calls;
        lua_getglobal(g_pScriptState, "calls");
        for (int i = 1;; ++i) {
            lua_rawgeti(g_pScriptState, -1, i);
            if (lua_isnil(g_pScriptState, -1)) break;
            calls.emplace_back(lua_tostring(g_pScriptState, -1));
            lua_pop(g_pScriptState, 1);
        }
        // The loop ends with the nil still on the stack above the table, so two values have to be
        // popped.
        lua_pop(g_pScriptState, 2);
        return calls;
    }

    input::CKeyboardPadXInput m_pad{nullptr};
    CRecordingGameFlow m_flow;
    CSignInManager* m_pManager = nullptr;
};

}  // namespace

// A callback entry reads index, old state, new state. "1,0,2" is user 1 going from signed out, 0,
// to online, 2.
TEST_F(SignIn, StatesFocusAndTheCallback) {
    EXPECT_FALSE(m_pManager->IsUserSignedIn());
    EXPECT_EQ(m_pManager->GetUserIndex(), CSignInManager::kNoUser);

    m_pManager->SignIn(1, "Login.OnChange");
    EXPECT_TRUE(m_pManager->IsUserSignedIn());
    EXPECT_TRUE(m_pManager->IsUserSignedInOnline());
    EXPECT_EQ(m_pad.GetFocusedDevice(), 1);
    m_pManager->SignIn(1, "Login.OnChange");
    m_pManager->SetSignedInOnline();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"1,0,2"})) << "signing in twice calls back once";
    // The script stored what SignInProbe returned during the callback. True means that the new
    // state was already visible while the callback ran.
    lua_getglobal(g_pScriptState, "Login");
    lua_getfield(g_pScriptState, -1, "signedIn");
    EXPECT_TRUE(lua_toboolean(g_pScriptState, -1));
    lua_pop(g_pScriptState, 2);

    m_pManager->SignOut();
    EXPECT_FALSE(m_pManager->IsUserSignedIn());
    EXPECT_EQ(m_pManager->GetUserIndex(), CSignInManager::kNoUser);
    EXPECT_EQ(m_pad.GetFocusedDevice(), input::kDeviceNone);
    m_pManager->SignOut();
    // The sign-out reports index 254 instead of 1, so the index is reset before the callback is
    // made. The second SignOut changes nothing and adds no entry.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"1,0,2", "254,2,0"}));

    // Back online from signed out is a fresh sign-in of the stored index.
    m_pManager->SetSignedInOnline();
    EXPECT_EQ(Calls().back(), "254,0,2");
}

// Of the three sign-ins the second is a repeat, so two requests are expected. Signing out makes
// none.
TEST_F(SignIn, AFreshSignInDropsTheLoginPauseRequest) {
    m_pManager->SignIn(0, "");
    m_pManager->SignIn(0, "");
    m_pManager->SignOut();
    m_pManager->SignIn(2, "");
    const std::vector<std::pair<std::string, bool>> expected = {{"LoginManager", true}, {"LoginManager", true}};
    EXPECT_EQ(m_flow.m_requests, expected);
    EXPECT_EQ(m_pad.GetFocusedDevice(), 2);
}

// The largest index here, 253, is one below the 254 that a signed-out manager reports, so it still
// counts as a user.
TEST_F(SignIn, AUserIndexBeyondThePadsFocusesNoDevice) {
    for (uint32_t uIndex : {4u, 200u, 253u}) {
        m_pManager->SignIn(uIndex, "");
        EXPECT_EQ(m_pad.GetFocusedDevice(), input::kDeviceNone) << uIndex;
        // Signing out makes the next round a real change of state; a repeated sign-in would be
        // ignored.
        m_pManager->SignOut();
    }
    // No input manager: a sign-in still works.
    input::CInputManager::DestroyInstance();
    m_pManager->SignIn(3, "");
    EXPECT_TRUE(m_pManager->IsUserSignedIn());
}

TEST_F(SignIn, TheUserIdIsTheSteamIdAsASignedDecimal) {
    // Must come before SteamAPI_Init, since it checks the answer without a running Steam.
    EXPECT_EQ(m_pManager->GetUserIdString(), base::global::CRntString("0")) << "no Steam";
    steam::CLocalSteamService::Get().Reset();
    ASSERT_TRUE(steam::SteamAPI_Init());
    const std::pair<uint64_t, const char*> cases[] = {
        {76561198000000042ull, "76561198000000042"}, {0xFFFFFFFFFFFFFFFFull, "-1"}, {1ull, "1"}};
    for (const auto& c : cases) {
        // The id changes without a new sign-in and the next call must already show it, so the
        // string cannot be kept from an earlier call.
        steam::CLocalSteamService::Get().SetUserId(c.first);
        EXPECT_EQ(m_pManager->GetUserIdString(), base::global::CRntString(c.second));
    }
    m_pManager->SignOut();
    // The 1 is the last id set by the loop; it is still reported after signing out.
    EXPECT_EQ(m_pManager->GetUserIdString(), base::global::CRntString("1")) << "whatever the state";
    steam::SteamAPI_Shutdown();
    steam::CLocalSteamService::Get().Reset();

    m_pManager->SetUserName("Hero");
    EXPECT_EQ(m_pManager->GetUserName(), base::global::CRntString("Hero"));
}

TEST_F(SignIn, TheOnlineHookRunsOnEachChangeToOnline) {
    // A static can be used in the hook's lambda without a capture. It is set to zero again on the
    // next line because its initializer runs once per process, even if the test is repeated.
    static int s_iRuns = 0;
    s_iRuns = 0;
    CSignInManager::SetOnlineHook([] { ++s_iRuns; });
    m_pManager->SignIn(0, "");
    EXPECT_EQ(s_iRuns, 1);
    m_pManager->SetSignedInOnline();  // no change
    EXPECT_EQ(s_iRuns, 1);
    m_pManager->SignOut();
    EXPECT_EQ(s_iRuns, 1);
    m_pManager->SignIn(1, "");
    EXPECT_EQ(s_iRuns, 2);
    // The hook belongs to the class and not to the instance, so destroying the manager is no
    // substitute for clearing it. The last sign-in shows that no hook is called any more.
    CSignInManager::SetOnlineHook(nullptr);
    m_pManager->SignOut();
    m_pManager->SignIn(0, "");
    EXPECT_EQ(s_iRuns, 2);
}
