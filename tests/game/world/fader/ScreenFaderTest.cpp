// The screen fader: its fade item, the fade-out with the input block, the
// waiting fade-in, the fade lock of a skipped cutscene, the script fades and the
// transition countdowns.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdint>
#include <vector>

#include "base/file/RntFile.h"
#include "base/global/RntString.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/items/hud/ScreenFade.h"
#include "engine/scene/hud/SceneHUDFade.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/CameraCtrl.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/GameManager.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/world/fader/ScreenFader.h"
#include "game/world/fader/TransitionTimer.h"
#include "tests/support/files/ScratchFiles.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace fader_test {

// A bare controller defined under the type name "CAnimatedCameraCtrl". Once it is active on the
// camera, GetAnimatedCameraCtrl returns it, which lets the countdown test switch the
// animated-camera case on and off without playing an animation.
class CTestAnimatedCtrl : public CCameraCtrl {
    DECLARE_TYPE(CTestAnimatedCtrl, CCameraCtrl)
};
DEFINE_TYPE_AS(CTestAnimatedCtrl, "CAnimatedCameraCtrl") {}

}  // namespace fader_test

namespace {

using namespace fader_test;

// Each test gets a fresh engine and game manager. Requests go in through the fader or the manager,
// and results are read back from the scene fade, the waiting fade-in and the player's input
// component.
class ScreenFaderTest : public ::testing::Test {
protected:
    // The allocator comes first because the scene manager is created through base::mem::New. The
    // engine has its scene manager before the game's Init runs, and the fader pointer is fetched
    // only after Init.
    ScreenFaderTest() {
        base::mem::InstallGlobalAllocator();
        CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
        m_pGame = CGameManager::GetInstance();
        m_pGame->Init();
        m_pFader = m_pGame->GetScreenFader();
    }
    // Teardown runs in reverse: the game manager goes while the engine still stands, then the
    // engine is shut down before its instance is destroyed.
    ~ScreenFaderTest() override {
        CGameManager::DestroyInstance();
        CEngine::GetInstance()->Shutdown();
        CEngine::DestroyInstance();
    }
    // Looks the scene fade up again on each call instead of keeping a pointer. A missing fade item
    // gives null, so the first test asserts on the result before reading from it.
    engine::scene::sceneItems::CSceneHUDFade* Fade() const {
        engine::items::hud::CScreenFade* pItem = m_pFader->GetFadeItem();
        return pItem != nullptr ? pItem->GetSceneFade() : nullptr;
    }
    CInputComponent* MakePlayer() {
        CEntity* pPlayer = m_pGame->CreateEntity("Hero", true);
        auto* pInput = base::mem::New<CInputComponent>(base::mem::E_ALLOC_LOGIC);
        pInput->Setup(CRntString("INPUT"), 0, 0.0f);
        // A start value of -2 makes a write of zero visible: after a fade-out of no length the
        // suspend time must read 0, which an untouched component would not show.
        pInput->SetSuspendTime(-2.0f);
        pPlayer->AddComponent(pInput);
        pPlayer->UpdateComponentCache();
        return pInput;
    }

    CGameManager* m_pGame = nullptr;
    CScreenFader* m_pFader = nullptr;
};

}  // namespace

TEST_F(ScreenFaderTest, StartsBlackWithItsItemInSlotTwoOverEverything) {
    ASSERT_NE(m_pFader, nullptr);
    ASSERT_NE(m_pGame->GetTransition(), nullptr);
    // A countdown at -1 is idle. The countdown test below shows that an update leaves such a value
    // alone instead of counting it further down.
    EXPECT_FLOAT_EQ(m_pGame->GetTransition()->m_fCountdownA, -1.0f);
    EXPECT_FLOAT_EQ(m_pGame->GetTransition()->m_fCountdownB, -1.0f);
    engine::items::hud::CScreenFade* pItem = m_pFader->GetFadeItem();
    ASSERT_NE(pItem, nullptr);
    EXPECT_EQ(pItem->GetSceneSlot(), 2);
    EXPECT_EQ(pItem->GetOrder(), -25000);
    EXPECT_TRUE(m_pFader->IsFadedOut());
    ASSERT_NE(Fade(), nullptr);
    EXPECT_TRUE(Fade()->IsFinished());
    // An update of zero seconds brings the current colour up to date without advancing the fade.
    Fade()->Update(0.0f);
    EXPECT_FLOAT_EQ(Fade()->GetCurrentColor().a, 1.0f);
}

TEST_F(ScreenFaderTest, FadeOutBlocksThePlayersInputForItsTime) {
    CInputComponent* pInput = MakePlayer();
    // With a time of zero the fade is fully opaque at the next update. The red of 2.0 and blue of
    // -1.0 lie outside the colour range on purpose, to come back as 1 and 0.
    m_pFader->FadeOut(CVector3D(2.0f, 0.5f, -1.0f), 0.0f);
    EXPECT_FLOAT_EQ(pInput->GetSuspendTime(), 0.0f);
    Fade()->Update(0.0f);
    EXPECT_FLOAT_EQ(Fade()->GetCurrentColor().a, 1.0f);
    EXPECT_FLOAT_EQ(Fade()->GetCurrentColor().r, 1.0f);  // clamped
    EXPECT_FLOAT_EQ(Fade()->GetCurrentColor().b, 0.0f);
    m_pFader->FadeOut(CVector3D(), 0.5f);
    // The input block takes the length of the fade, so the 0 left by the first fade-out becomes
    // 0.5 here.
    EXPECT_FLOAT_EQ(pInput->GetSuspendTime(), 0.5f);
    EXPECT_FLOAT_EQ(Fade()->GetDuration(), 0.5f);
}

// The arguments are colour, delay and duration. The second request replaces the first and restarts
// the wait: after 0.4 + 0.4 s the first delay of 0.5 s would be over, but the second has waited
// only 0.4 s. Another 0.2 s makes 0.6 s, and the fade starts with the second duration of 3 s.
TEST_F(ScreenFaderTest, OnlyTheLastFadeInRunsTimedFromItsOwnRequest) {
    m_pFader->FadeIn(CVector3D(), 0.5f, 1.0f);
    m_pFader->Update(0.4f);
    m_pFader->FadeIn(CVector3D(), 0.5f, 3.0f);
    m_pFader->Update(0.4f);
    ASSERT_NE(m_pFader->GetPendingFadeIn(), nullptr);
    EXPECT_TRUE(m_pFader->IsFadedOut());
    m_pFader->Update(0.2f);
    EXPECT_EQ(m_pFader->GetPendingFadeIn(), nullptr);
    EXPECT_FALSE(m_pFader->IsFadedOut());
    EXPECT_FLOAT_EQ(Fade()->GetDuration(), 3.0f);
}

TEST_F(ScreenFaderTest, ScriptFadesAndTransitionCountdowns) {
    // "FadeIn" (2): starts once more than 0.1 s passed, and takes 2 s.
    m_pGame->FadeInFromBlack(2.0f);
    // Two steps of 0.05 s make exactly 0.1 s, which is not yet enough; the third step passes the
    // limit and starts the fade.
    m_pGame->OneStepFaderUpdate(0.05f);
    m_pGame->OneStepFaderUpdate(0.05f);
    EXPECT_NE(m_pFader->GetPendingFadeIn(), nullptr);
    m_pGame->OneStepFaderUpdate(0.05f);
    EXPECT_EQ(m_pFader->GetPendingFadeIn(), nullptr);
    EXPECT_FLOAT_EQ(Fade()->GetDuration(), 2.0f);

    m_pGame->TransitionFadeOut();
    CTransitionTimer* pTimer = m_pGame->GetTransition();
    // The countdown of 0.8 s outlasts the fade of 0.66 s, so the screen is already covered for
    // 0.14 s when it ends.
    EXPECT_FLOAT_EQ(pTimer->m_fCountdownB, 0.8f);
    EXPECT_FLOAT_EQ(Fade()->GetDuration(), 0.66f);
    m_pGame->UpdateFader(0.5f);
    EXPECT_FLOAT_EQ(pTimer->m_fCountdownB, 0.3f);

    // Countdown A running out restarts B, unless the camera runs its animated controller.
    CEntity* pCamera = m_pGame->CreateEntity("MainCamera", true);
    auto* pComponent = base::mem::New<CCameraComponent>(base::mem::E_ALLOC_LOGIC);
    pComponent->Setup(CRntString("CAMERA"), 0, 0.0f);
    pCamera->AddComponent(pComponent);
    pCamera->UpdateComponentCache();
    CTestAnimatedCtrl controller;
    pComponent->ActivateCtrl(&controller, true);
    EXPECT_EQ(CGameManager::GetAnimatedCameraCtrl(pComponent), &controller);
    // A step of 0.2 s overruns the 0.1 s left on A. With the animated controller active, B must
    // stay idle at -1.
    pTimer->m_fCountdownA = 0.1f;
    pTimer->m_fCountdownB = -1.0f;
    m_pGame->UpdateFader(0.2f);
    EXPECT_FLOAT_EQ(pTimer->m_fCountdownB, -1.0f);
    // The same countdown is repeated with no controller active. B then starts at its full 0.8 s;
    // the 0.1 s by which A overran is not taken off.
    pComponent->DeactivateAll();
    pTimer->m_fCountdownA = 0.1f;
    m_pGame->UpdateFader(0.2f);
    EXPECT_FLOAT_EQ(pTimer->m_fCountdownB, 0.8f);
    m_pGame->TransitionFadeIn();
    EXPECT_FLOAT_EQ(m_pFader->GetPendingFadeIn()->m_fDuration, 0.3f);
}

namespace {

// A skippable take of the cutscene format without actors, camera or lights; its
// skip ends the chain without a fade-in of its own.
std::vector<uint8_t> SkippableTake() {
    // The fields are written in the order the cutscene player reads them, with no names or markers
    // in between. Adding, dropping or reordering one shifts everything behind it.
    base::file::CRntFile stream(base::mem::E_ALLOC_LOGIC);
    stream.Write("BQVCU001", 1, 8);  // the header: the tag and its version
    stream.WriteFormat("sssss", "", "", "", "", "");
    stream.WriteFormat("bb", false, true);
    stream.WriteFormat("fffb", 0.0f, 0.0f, 0.0f, false);
    stream.WriteFormat("i", 0);
    stream.WriteFormat("ss", "", "");
    stream.WriteFormat("ii", 0, 0);
    stream.WriteFormat("fff", -1.0f, -1.0f, -1.0f);
    stream.WriteFormat("bbbb", false, false, false, false);
    // The bytes are copied into the vector because the stream, a local object, is gone once the
    // function returns.
    const uint8_t* pData = static_cast<const uint8_t*>(stream.GetData());
    return std::vector<uint8_t>(pData, pData + stream.GetSize());
}

// The end callback of the skipped cutscene asks for a fade-in and a fade-out.
bool g_bLockedInCallback = false;
// Records the lock state before making its requests. The durations of 9 and 4 s differ from those
// already set by the test, so a request that got through the lock would show in the checks.
int FadeFromTheEndCallback(lua_State*) {
    g_bLockedInCallback = CCutscenePlayer::GetInstance()->IsSkipFadeRunning();
    CScreenFader* pFader = CGameManager::GetInstance()->GetScreenFader();
    pFader->FadeIn(CVector3D(), 9.0f, 9.0f);
    pFader->FadeOut(CVector3D(1.0f, 1.0f, 1.0f), 4.0f);
    return 0;
}

}  // namespace

TEST_F(ScreenFaderTest, RequestsWhileASkippedCutsceneEndsChangeNothing) {
    test_support::CScratchFiles files;
    files.Put("cutscenes/skipped.bqvcu", SkippableTake());
    // The script state must exist before the callback can be registered in it and the guicallbacks
    // table can name it.
    ASSERT_NE(CreateScriptState(false, CRntString("")), nullptr);
    lua_register(g_pScriptState, "FadeFromTheEndCallback", &FadeFromTheEndCallback);
    ASSERT_EQ(luaL_dostring(g_pScriptState, "guicallbacks = { OnCutsceneFinished = FadeFromTheEndCallback }"), 0);
    CInputComponent* pInput = MakePlayer();
    // The flag is a global and outlives a test, so it is cleared before the skip that should set
    // it.
    g_bLockedInCallback = false;

    // A fade-in waits; the skip fades out over its own time.
    m_pFader->FadeIn(CVector3D(), 1.0f, 2.0f);
    CCutscenePlayer* pCutscenes = CCutscenePlayer::GetInstance();
    pCutscenes->Play(CRntString("cutscenes/skipped.bqvcu"), 0, false, CCutscenePlayer::kCacherSync);
    ASSERT_NE(pCutscenes->GetCurrent(), nullptr);
    ASSERT_TRUE(pCutscenes->OnStartPressed());
    ASSERT_TRUE(pCutscenes->OnStartPressed());
    // The two accepted presses request the skip; this update is where its fade-out and input block
    // are checked.
    pCutscenes->Update(0.1f);
    ASSERT_FLOAT_EQ(Fade()->GetDuration(), CCutscenePlayer::kSkipFadeDuration);
    ASSERT_FLOAT_EQ(pInput->GetSuspendTime(), CCutscenePlayer::kSkipFadeDuration);

    // The skip ends the take and calls back under the lock.
    pCutscenes->Update(CCutscenePlayer::kSkipFadeTime);
    ASSERT_EQ(pCutscenes->GetCurrent(), nullptr);
    EXPECT_TRUE(g_bLockedInCallback);
    // The waiting fade-in still has its own 1 s delay and 2 s duration, not the 9 and 9 from the
    // callback. Likewise, the running fade keeps the skip's duration instead of 4 s.
    ASSERT_NE(m_pFader->GetPendingFadeIn(), nullptr);
    EXPECT_FLOAT_EQ(m_pFader->GetPendingFadeIn()->m_fDelay, 1.0f);
    EXPECT_FLOAT_EQ(m_pFader->GetPendingFadeIn()->m_fDuration, 2.0f);
    EXPECT_FLOAT_EQ(Fade()->GetDuration(), CCutscenePlayer::kSkipFadeDuration);
    EXPECT_FLOAT_EQ(pInput->GetSuspendTime(), CCutscenePlayer::kSkipFadeDuration);

    // Past the skip the lock is off.
    m_pFader->FadeOut(CVector3D(), 4.0f);
    EXPECT_FLOAT_EQ(Fade()->GetDuration(), 4.0f);
    // The cutscene player calls into the script state, so it is destroyed before the state is.
    CCutscenePlayer::DestroyInstance();
    DestroyScriptState();
}
