// The in-game menu mode: what entering from play freezes and what closing gives back.
#include "tests/game/flow/modes/ModesTestSupport.h"

#include <map>

#include "base/global/WeakRefTarget.h"
#include "game/components/combat/attack/IlvaroAttackComponent.h"
#include "game/components/objects/sound/AreaSoundComponent.h"
#include "game/core/script/LuaNamedFunction.h"
#include "game/core/script/ScheduledFunction.h"
#include "game/core/script/ScheduledFunctionManager.h"
#include "game/core/script/ScriptState.h"
#include "game/core/sound/ISoundService.h"
#include "game/flow/modes/IngameMenuMode.h"
#include "game/flow/modes/IngameMode.h"
#include "game/world/fader/ScreenFader.h"
#include "game/world/scenario/SoundFile.h"
#include "gui/core/DisplayObject.h"
#include "services/sound/ISoundActor.h"
#include "window/FrameTimer.h"

using base::global::CRntString;
using Strings = std::vector<std::string>;

namespace {

// A sound actor that only remembers its volume across Mute and Unmute.
class CFakeSoundActor : public sound::ISoundActor {
public:
    // The actor holds one reference on its own weak target, so the target lives at least as long
    // as the actor, even while no sound handle points to it.
    CFakeSoundActor()
        : m_pRef(base::mem::New<base::global::CWeakRefTarget<ISoundActor>>(base::mem::E_ALLOC_APP, this)) {
        m_pRef->AddRef();
    }
    // The target loses its object before the actor gives up its reference, so a handle that
    // outlives the actor finds nothing instead of a destroyed actor.
    ~CFakeSoundActor() override {
        m_pRef->ClearObject();
        m_pRef->DropRef();
    }
    void SetPosition(const base::math::CVector3D&) override {}
    void SetVolume(float fVolume) override { m_fVolume = fVolume; }
    // Mute and Unmute must pair up. From 0.5, Mute saves 0.5 and sets 0; a second Mute in a row
    // would save 0, and Unmute would then bring back 0. A volume that returns therefore also shows
    // that the actor was not muted twice.
    void Mute() override {
        m_fSaved = m_fVolume;
        m_fVolume = 0.0f;
    }
    void Unmute() override { m_fVolume = m_fSaved; }
    void SetDistanceRange(float, float) override {}
    void SetPitch(float) override {}
    void SetPositional(bool) override {}
    void SetLooping(bool) override {}
    const base::math::CVector3D& GetPosition() const override { return m_vPosition; }
    float GetVolume() const override { return m_fVolume; }
    void GetDistanceRange(float&, float&) const override {}
    float GetPitch() const override { return 1.0f; }
    bool IsPositional() const override { return true; }
    const CRntString& GetName() const override { return m_sName; }
    void SetUserFlag(bool) override {}
    bool GetUserFlag() const override { return false; }
    void MarkCutsceneSound() override {}
    bool IsCutsceneSound() const override { return false; }
    void FadeIn(float) override {}
    void FadeOut(float) override {}
    void SetFadeInElapsed(float) override {}
    void SetFadeOutElapsed(float) override {}
    float GetFadeInDuration() const override { return 0.0f; }
    float GetFadeOutDuration() const override { return 0.0f; }
    float GetFadeInElapsed() const override { return 0.0f; }
    float GetFadeOutElapsed() const override { return 0.0f; }
    void SetIgnoreTimeScale(bool) override {}
    bool GetIgnoreTimeScale() const override { return false; }
    base::res::CRes* GetResource() const override { return nullptr; }
    base::global::CWeakRefTarget<ISoundActor>* GetWeakRef() override { return m_pRef; }
    void AddSilentTime(float) override {}
    float GetSilentTime() const override { return 0.0f; }
    void ResetSilentTime() override {}

private:
    // Neither 0 nor 1, so a volume that was really restored differs from a muted one and from a
    // plain full volume.
    float m_fVolume = 0.8f;
    float m_fSaved = 0.0f;
    base::math::CVector3D m_vPosition;
    CRntString m_sName;
    base::global::CWeakRefTarget<ISoundActor>* m_pRef;
};

// Entity sounds play the queued actors in turn.
struct SActorSoundService : ISoundService {
    // Hands the weak target of the front actor to the caller and removes that actor from the
    // queue. With no output handle or an empty queue nothing is assigned and the request leaves no
    // trace.
    void PlayEntitySound(const SEntitySoundRequest& request) override {
        if (request.pOut == nullptr || queue.empty()) return;
        request.pOut->Assign(queue.front()->GetWeakRef());
        queue.erase(queue.begin());
    }
    // Plain pointers that own nothing; the actors are members of the fixture.
    std::vector<CFakeSoundActor*> queue;
};

}  // namespace

// The fixture offers two ways into the same mode. Opening by start goes through the in-game mode,
// which sets the menu's flags and closing callback; opening by script sets only the callback and
// leaves the flags at their defaults. The tests compare what the two leave behind on closing.
class IngameMenuModeTest : public ModesTest {
protected:
    void SetUp() override {
        ModesTest::SetUp();
        SetSoundService(&m_Sounds);
        // The screen must be faded in, because the menu holds its blur at 0 while the screen is
        // faded out.
        FadeIn();
    }
    void TearDown() override {
        // The world time scale is static and would carry over into the next test. The sound
        // service is removed only after the base tear-down, so it is still installed while the
        // level is taken apart, and before the member it points to is destroyed.
        CGameManager::SetWorldTimeScale(1.0f);
        ModesTest::TearDown();
        SetSoundService(nullptr);
    }
    // Play entered from nothing, then the menu opened by the start button.
    void OpenFromStart() {
        Switch("INGAME");
        Ingame()->OpenIngameMenu();
        // OpenIngameMenu only requests the menu mode; this call carries the change out.
        m_pManager->SwitchGameMode();
        ASSERT_EQ(std::string(m_pManager->GetCurrentGameModeName()), "INGAME_MENU");
        Calls();
    }
    // Play entered from nothing, then the menu opened as the script function does.
    void OpenFromScript(const char* szCallback) {
        Switch("INGAME");
        // The callback is set before the mode changes, and OpenIngameMenu is left out on purpose
        // of the comparison: it would replace the callback with its own and stop the play time
        // count.
        Menu()->SetClosingCallback(CRntString(szCallback));
        Switch("INGAME_MENU");
        Calls();
    }
    // One frame clock tick of at least 20 ms of real time.
    static void TickRealTime() {
        CFrameTimer* pClock = CFrameTimer::GetInstance();
        // The minimum period guarantees a non-zero elapsed time. With 0 ms, a menu that counts
        // play time could not be told from one that does not.
        pClock->SetMinPeriod(20);
        pClock->InitTicks();
        pClock->Tick(1.0f);
        ASSERT_GE(pClock->GetElapsed(), 20u);
    }

    // Each entity's area sound holds its loop (the next queued actor) once the hero is inside.
    void PlayAreaLoop(const char* szName, CFakeSoundActor& actor, CEntity* pVisitor) {
        auto* pArea = AddTestComponent<CAreaSoundComponent>(Filed(szName), "TRIGGER");
        SAreaSoundValues values;
        values.m_sLoopSound = "Crackle";
        pArea->SetValues(values);
        // The actor has to be queued before the visitor enters, since entering makes the area ask
        // the service for its loop. The assert below confirms that this area got this actor and
        // not one left over from another.
        m_Sounds.queue.push_back(&actor);
        pArea->OnEnter(pVisitor, CRntString(""));
        ASSERT_EQ(pArea->GetLoopActor(), &actor);
    }

    // As members these outlast TearDown, so areas destroyed there can still reach their actors and
    // the service.
    CFakeSoundActor m_aActors[3];
    SActorSoundService m_Sounds;
};

TEST_F(IngameMenuModeTest, OpenedByStartPopsItsItemsAndCountsNoPlayTime) {
    TickRealTime();
    OpenFromStart();
    // Zeroed after the mode changes, so only the menu's own update could add to it. At least 20 ms
    // have elapsed on the frame clock, so a counting menu would leave 0.02 or more.
    m_pManager->SetTotalPlayTime(0.0f);
    Menu()->Update(0.01f);
    EXPECT_EQ(m_pManager->GetTotalPlayTime(), 0.0f);
    Switch("INGAME");
    // The closing callback runs first and the items are popped after it.
    EXPECT_EQ(Calls(), (Strings{"menu_root.OnIngameMenuClosed()", "menu_root.PopAllItems()"}));
    // Closing resets both flags for the next opening.
    EXPECT_TRUE(Menu()->IsCountingPlayTime());
    EXPECT_FALSE(Menu()->IsOpenedFromStart());
    EXPECT_EQ(Menu()->GetClosingCallback(), CRntString(""));
    // Play takes over with full blur however far the menu's blur had risen, which here was a
    // single update of 0.01 s. The in-game mode then fades it out from 1.
    EXPECT_FLOAT_EQ(Ingame()->GetBlurLevel(), 1.0f);
}

TEST_F(IngameMenuModeTest, OpenedByScriptPopsNothingAndCountsPlayTime) {
    TickRealTime();
    OpenFromScript("script_menu.Closed");
    m_pManager->SetTotalPlayTime(0.0f);
    Menu()->Update(0.01f);
    // Play time comes from the frame clock in milliseconds, not from the 0.01 s given to Update:
    // 20 ms elapsed gives 0.02 s.
    const float fExpected = static_cast<float>(CFrameTimer::GetInstance()->GetElapsed()) / 1000.0f;
    EXPECT_FLOAT_EQ(m_pManager->GetTotalPlayTime(), fExpected);
    Switch("INGAME");
    // No PopAllItems here: that call belongs to a menu opened by start.
    EXPECT_EQ(Calls(), Strings{"script_menu.Closed()"});
}

TEST_F(IngameMenuModeTest, ClosingTowardSignOutClearsTheCallbackWithoutCallingIt) {
    OpenFromScript("script_menu.Closed");
    Switch("SIGNOUT");
    // The callback is dropped unheard, and clearing it keeps it from firing at some later closing.
    EXPECT_EQ(Calls(), Strings{});
    EXPECT_EQ(Menu()->GetClosingCallback(), CRntString(""));
}

TEST_F(IngameMenuModeTest, LeavingForTheMainMenuReleasesTheLevelThroughTheIngameMode) {
    AddTestMode(m_pManager, "MAINMENU");
    OpenFromStart();
    m_GUI.events.clear();
    Switch("MAINMENU");
    EXPECT_EQ(Calls(), (Strings{"menu_root.OnIngameMenuClosed()", "menu_root.PopAllItems()"}));
    // The in-game mode restored its GUI, then released it as for the main menu.
    for (const char* szName : {"HUD", "Minimap", "TravelBook", "IngameMenu"}) EXPECT_EQ(m_GUI.Find(szName), nullptr);
    // The same flags as when play itself is left for the main menu, so the detour through the menu
    // unloads no less.
    EXPECT_EQ(m_pManager->GetUnloadFlags(), 27);
    // Entering the menu stopped the scene, and it has to run again although play does not resume.
    EXPECT_TRUE(SceneUpdating());
    EXPECT_EQ(LastBlur(), 0.0f);
    EXPECT_EQ(Menu()->GetBlurLevel(), 0.0f);
}

TEST_F(IngameMenuModeTest, BlurRisesInSixtySevenFramesAndStaysOffWhileFadedOut) {
    OpenFromScript("");
    // The limits fit a rise by 4 * dt of the distance still missing. A frame of 1/60 s leaves
    // 14/15 of it, so after 66 frames about 0.0105 is missing (level 0.9895) and after 67 about
    // 0.0098 (level 0.9902).
    for (int i = 0; i < 66; ++i) Menu()->Update(1.0f / 60.0f);
    EXPECT_LE(Menu()->GetBlurLevel(), 0.99f);
    Menu()->Update(1.0f / 60.0f);
    EXPECT_GT(Menu()->GetBlurLevel(), 0.99f);
    EXPECT_EQ(LastBlur(), Menu()->GetBlurLevel());
    // A step of 0.25 s covers the whole distance, 4 * 0.25 = 1, and the level lands on 1 without
    // passing it.
    Menu()->Update(0.25f);
    EXPECT_EQ(Menu()->GetBlurLevel(), 1.0f);

    // The blur is full at this point and must be cut, not eased: at the rate above, five frames
    // would still leave about 0.71.
    m_pManager->GetScreenFader()->FadeOut(base::math::CVector3D(), 0.0f);
    for (int i = 0; i < 5; ++i) Menu()->Update(1.0f / 60.0f);
    EXPECT_EQ(Menu()->GetBlurLevel(), 0.0f);
    EXPECT_EQ(LastBlur(), 0.0f);
}

TEST_F(IngameMenuModeTest, AShownMessageIsHiddenOnEntryAndShownOnReturn) {
    struct SCase {
        bool bEnabled;
        Strings events;
    };
    // A suspended message comes back through its "OnRestore".
    const SCase cases[] = {{true, {"Restore"}}, {false, {}}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.bEnabled);
        Switch("INGAME");
        m_GUI.SetMessages(c.bEnabled, true);
        ASSERT_EQ(m_GUI.MessageObject(false)->GetLocal().m_bEnabled, c.bEnabled);
        // Cleared after the message is set up, so only the trip to the menu and back is recorded.
        m_GUI.events.clear();
        Switch("INGAME_MENU");
        EXPECT_FALSE(m_GUI.AreMessagesEnabled());
        EXPECT_FALSE(m_GUI.MessageObject(false)->GetLocal().m_bEnabled);
        Switch("INGAME");
        // The earlier setting returns, not simply "enabled": a manager that was off before the
        // menu stays off.
        EXPECT_EQ(m_GUI.AreMessagesEnabled(), c.bEnabled);
        EXPECT_EQ(m_GUI.MessageObject(false)->GetLocal().m_bEnabled, c.bEnabled);
        Strings messageEvents;
        for (const std::string& s : m_GUI.events) {
            // Other GUI events are filtered out. "Shown" would mean the message was started afresh
            // and "Accept" that it was answered, and neither may happen.
            if (s == "Shown" || s == "Restore" || s == "Accept") messageEvents.push_back(s);
        }
        EXPECT_EQ(messageEvents, c.events);
    }
}

TEST_F(IngameMenuModeTest, TheFrozenLevelIsMutedAndResumedOnClose) {
    CEntity* pPlayer = Filed("Hero");
    AddTestComponent<CTestInputComponent>(pPlayer, "INPUT");
    auto* pIlvaro = AddTestComponent<CIlvaroAttackComponent>(pPlayer, "ATTACK");
    ASSERT_NE(pIlvaro->GetClockScreen(), nullptr);
    const auto shown = [pIlvaro] { return pIlvaro->GetClockScreen()->GetLocal().m_bVisible; };
    EXPECT_FALSE(shown());  // the screen starts hidden
    PlayAreaLoop("Torch", m_aActors[0], pPlayer);
    PlayAreaLoop("Lamp", m_aActors[1], pPlayer);
    PlayAreaLoop("Brazier", m_aActors[2], pPlayer);
    // One actor gets its own volume, so restoring a shared value of 0.8 to all of them would fail.
    m_aActors[2].SetVolume(0.5f);
    CGameManager::SetWorldTimeScale(0.25f);  // the freeze clock runs
    pIlvaro->SetClockScreenVisible(true);
    Switch("INGAME");

    Switch("INGAME_MENU");
    EXPECT_FALSE(SceneUpdating());
    for (const CFakeSoundActor& actor : m_aActors) EXPECT_EQ(actor.GetVolume(), 0.0f);
    EXPECT_FALSE(shown());

    Switch("INGAME");
    EXPECT_TRUE(SceneUpdating());
    EXPECT_EQ(m_aActors[0].GetVolume(), 0.8f);
    EXPECT_EQ(m_aActors[2].GetVolume(), 0.5f);
    // The screen returns because it was visible when the menu hid it.
    EXPECT_TRUE(shown());

    // At the normal time scale the screen is left alone.
    CGameManager::SetWorldTimeScale(1.0f);
    Switch("INGAME_MENU");
    EXPECT_TRUE(shown());
    Switch("INGAME");
    EXPECT_TRUE(shown());
}

TEST_F(IngameMenuModeTest, TravelBookQueryReadsTheOpenField) {
    struct SCase {
        const char* szScript;
        bool bOpen;
    };
    // The cases run in one script state, so their order matters: the fourth replaces the queried
    // function and the last removes its table, after which no "bookOpen" case could succeed.
    const SCase cases[] = {
        {"bookOpen = true", true},
        {"bookOpen = false", false},
        {"bookOpen = 'Open'", false},                                                    // not a boolean
        {"ingame_tab_selector.IsTravelBookOpened = function() return true end", false},  // no table
        {"ingame_tab_selector = nil", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szScript);
        ASSERT_EQ(Run(c.szScript), "");
        // The query is static and needs no open menu; this test enters no mode at all.
        EXPECT_EQ(CIngameMenuMode::IsTravelBookOpened(), c.bOpen);
    }
}

TEST_F(IngameMenuModeTest, OnlyCallsMadeToRunWhilePausedCountDownInTheMenu) {
    OpenFromScript("");
    CScheduledFunctionManager* pCalls = CScheduledFunctionManager::GetInstance();
    // The ordinary call is added first, so it is the head of the active list and the one that runs
    // while paused comes next.
    for (bool bWhilePaused : {false, true}) {
        pCalls->Add(bWhilePaused, bWhilePaused, 5.0f,
                    base::mem::New<CLuaNamedFunction>(base::mem::E_ALLOC_LUA, CRntString("x.y"), g_pScriptState),
                    CRntString(""), nullptr);
    }
    Menu()->Update(0.5f);  // the added calls become active
    Menu()->Update(0.5f);
    ASSERT_EQ(pCalls->GetActive().GetCount(), 2);
    EXPECT_FLOAT_EQ(pCalls->GetActive().GetHead()->m_value->m_fDelay, 5.0f);
    // Only one of the two updates counts, 5.0 - 0.5 = 4.5, because the first one just activated
    // the call.
    EXPECT_FLOAT_EQ(pCalls->GetActive().GetHead()->m_pNext->m_value->m_fDelay, 4.5f);
}
