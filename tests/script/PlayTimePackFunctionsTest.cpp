// The play-time, weapon-tuning, pack and file-cacher family from scripts: the
// tuning values, the freeze clock's end, the thrower trap, package mounting
// while the loader is busy or idle, and the file cacher's groups and ids.
#include <string>
#include <vector>

#include "base/file/DeviceWin.h"
#include "base/global/StrId.h"
#include "base/packages/PackLoader.h"
#include "base/packages/PackManagerDevice.h"
#include "game/components/combat/WeaponTuning.h"
#include "game/components/combat/attack/IlvaroAttackComponent.h"
#include "game/components/objects/traps/ThrowerTrapComponent.h"
#include "game/core/script/SScriptApiTables.h"
#include "game/flow/filecacher/FileCacher.h"
#include "script/ScriptApi.h"
#include "tests/game/flow/ScenarioFlowTest.h"
#include "tools/pkg/PkgWriter.h"

using base::global::CRntString;
using base::global::CStrId;

namespace {

// Drives the Game functions through Lua snippets and compares their answers, as text, with the
// state of the C++ objects behind them. Try runs a statement and returns its error, while Eval
// builds on it to fetch one value. The fixture installs the script tables around the base
// fixture's lifetime and resets the global tuning, the singletons and the world time scale, so the
// tests do not depend on each other. For packages it also builds a real pack in a scratch folder
// and stacks a loader on two devices, which have to be taken down in reverse.
std::vector<std::string> g_Calls;
// The loader's callback takes no arguments and returns nothing, so the answer it gets from Lua
// travels to the test through this global.
std::string g_sBusyAnswer;

// Runs Lua text; "" or its error.
std::string Try(const std::string& code) {
    // A result of 0 means success. On failure Lua leaves the message on top of the stack; it is
    // copied into a std::string before the pop, because the pointer from lua_tostring need not
    // outlive the stack slot.
    if (luaL_dostring(g_pScriptState, code.c_str()) == 0) return "";
    std::string error = lua_tostring(g_pScriptState, -1);
    lua_pop(g_pScriptState, 1);
    return error;
}

// tostring of the expression's value.
std::string Eval(const std::string& expression) {
    // The value passes through the global r, which each call overwrites. tostring uses just the
    // first value, and raises when the expression yields none, so a function that answers nothing
    // comes back as "error: ...".
    const std::string error = Try("r = tostring(" + expression + ")");
    if (!error.empty()) return "error: " + error;
    lua_getglobal(g_pScriptState, "r");
    std::string s = lua_tostring(g_pScriptState, -1);
    lua_pop(g_pScriptState, 1);
    return s;
}

// Runs during the loader's draining, while the loader is busy.
void LoadWhileBusy() { g_sBusyAnswer = Eval("Game.LoadPackSync('RoomPack.pkg')"); }

// Extends the scenario fixture with the script tables, clean global state and an optional pack
// loader that a test starts through StartLoader.
class PlayTimePackFunctionsTest : public ScenarioFlowTest {
protected:
    void SetUp() override {
        SScriptApiTables tables;
        AddScriptApiTables(tables);
        // The tables are set before the base set-up and emptied only after the base tear-down, so
        // they stay in place for as long as the base fixture is working.
        SetScriptApiTables(tables);
        ScenarioFlowTest::SetUp();
        // The tuning is a global record that scripts overwrite. Assigning a new one restores the
        // defaults, which the first test relies on.
        g_WeaponTuning = SWeaponTuning();
        g_Calls.clear();
        CFileCacher::DestroyInstance();
    }
    void TearDown() override {
        CFileCacher::DestroyInstance();
        // Reverse order of construction: the loader was started on m_pPacks, and m_pPacks was
        // built on m_pRom, so each user goes before the object it uses.
        base::packages::CPackLoader::DestroyInstance();
        base::mem::Delete(m_pPacks);
        base::mem::Delete(m_pRom);
        g_WeaponTuning = SWeaponTuning();
        // The time scale is static and outlives the test; a freeze left running by a failed check
        // would slow the tests that follow.
        CGameManager::SetWorldTimeScale(1.0f);
        ScenarioFlowTest::TearDown();
        SetScriptApiTables(SScriptApiTables());
    }
    // A pack loader on a package device over the scratch folder, which holds "RoomPack.pkg".
    base::packages::CPackLoader* StartLoader() {
        tools::pkg::CPkgWriter writer;
        const std::string text = "inside";
        // EXPECT is used because the ASSERT macros return without a value, which does not compile
        // in a function that returns a pointer.
        EXPECT_TRUE(writer.AddEntry("room/inside.txt", text.data(), text.size()));
        std::vector<uint8_t> image;
        EXPECT_TRUE(writer.Build(&image));
        // The pack must lie in the folder that the device below is opened on, since scripts name
        // it simply as 'RoomPack.pkg'.
        m_Files.Put("RoomPack.pkg", image);
        m_pRom = base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, CStrId("packroot"),
                                                        m_Files.GetDir().string().c_str());
        // Packages are found through m_pRom, so this device depends on it for its whole life.
        m_pPacks = base::mem::New<base::packages::CPackManagerDevice>(base::mem::E_ALLOC_APP, CStrId("packs"), m_pRom);
        base::packages::CPackLoader* pLoader = base::packages::CPackLoader::GetInstance();
        pLoader->Start(m_pPacks);
        return pLoader;
    }

    // Both devices are owned by the fixture and deleted in TearDown; they stay null in tests that
    // do not call StartLoader.
    base::file::CDeviceWin* m_pRom = nullptr;
    base::packages::CPackManagerDevice* m_pPacks = nullptr;
};

TEST_F(PlayTimePackFunctionsTest, TuningValuesStartAtTheirDefaultsAndTakeTheScriptsValues) {
    EXPECT_FLOAT_EQ(g_WeaponTuning.m_fVarenAxeSpeed, 12.0f);
    for (int32_t iConsume :
         {g_WeaponTuning.m_iAxeConsume, g_WeaponTuning.m_iOilConsume, g_WeaponTuning.m_iGlaiveConsume,
          g_WeaponTuning.m_iElectricBombConsume, g_WeaponTuning.m_iBatsConsume, g_WeaponTuning.m_iClockConsume})
        EXPECT_EQ(iConsume, 1);
    EXPECT_FLOAT_EQ(g_WeaponTuning.m_fMaxTimeWithoutDrop, 100.0f);
    EXPECT_FLOAT_EQ(g_WeaponTuning.m_fChickenProbability, 0.75f);

    // The six consume values differ from one another, so a setter that wrote to the wrong weapon's
    // field would show up below.
    ASSERT_EQ(Try("Game.SetAxeConsume(3); Game.SetOilConsume(4); Game.SetGlaiveConsume(5);"
                  "Game.SetElectricBombConsume(6); Game.SetBatsConsume(7); Game.SetClockConsume(2.5);"
                  "Game.SetVarenAxeSpeed(20.5); Game.SetMaxTimeWithoutDrop(30); Game.SetChickenProbability(0.1)"),
              "");
    EXPECT_EQ(g_WeaponTuning.m_iAxeConsume, 3);
    EXPECT_EQ(g_WeaponTuning.m_iOilConsume, 4);
    EXPECT_EQ(g_WeaponTuning.m_iGlaiveConsume, 5);
    EXPECT_EQ(g_WeaponTuning.m_iElectricBombConsume, 6);
    EXPECT_EQ(g_WeaponTuning.m_iBatsConsume, 7);
    EXPECT_EQ(g_WeaponTuning.m_iClockConsume, 2);  // a half rounds to even
    EXPECT_FLOAT_EQ(g_WeaponTuning.m_fVarenAxeSpeed, 20.5f);
    EXPECT_FLOAT_EQ(g_WeaponTuning.m_fMaxTimeWithoutDrop, 30.0f);
    EXPECT_FLOAT_EQ(g_WeaponTuning.m_fChickenProbability, 0.1f);
}

TEST_F(PlayTimePackFunctionsTest, PlayTimeScenarioFlagFreezeClockAndThrowerTrap) {
    // 75.5 is exact in binary, so it reaches Lua and comes back as text without stray digits.
    m_pManager->SetTotalPlayTime(75.5f);
    EXPECT_EQ(Eval("Game.GetTotalPlayTime()"), "75.5");
    ASSERT_EQ(Try("Game.ResetTotalPlayTime()"), "");
    EXPECT_EQ(Eval("Game.GetTotalPlayTime()"), "0");

    ASSERT_EQ(Try("Game.ScenarioAllowsToStopMusicInPlayerDeath(false)"), "");  // no scenario: nothing
    // The request names the level and room that LoadLevel then loads; from here on there is a
    // scenario for the music call to reach.
    SetRequest("LevelA", "RoomA");
    m_pManager->LoadLevel();
    ASSERT_NE(m_pManager->GetScenario(), nullptr);
    ASSERT_EQ(Try("Game.ScenarioAllowsToStopMusicInPlayerDeath(false)"), "");
    EXPECT_FALSE(m_pManager->GetScenario()->GetMusicStopAllowed());

    // The freeze clock ends only while the world runs slower.
    CEntity* pHero = MakePlayer("hero", "Hero");
    ASSERT_NE(pHero, nullptr);
    auto* pIlvaro = AddTestComponent<CIlvaroAttackComponent>(pHero, "ATTACK");
    // At normal speed the call raises no error and leaves the scale at 1.
    ASSERT_EQ(Try("Game.EndFreezeClock()"), "");
    EXPECT_FLOAT_EQ(CGameManager::GetWorldTimeScale(), 1.0f);
    // Now there is a freeze to end: the same call brings the scale back to 1 and the time left to
    // 0 at once, without waiting for the clock to run out.
    pIlvaro->StartFreezeClock(4.0f, 0.25f);
    ASSERT_EQ(Try("Game.EndFreezeClock()"), "");
    EXPECT_FLOAT_EQ(CGameManager::GetWorldTimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(pIlvaro->GetFreezeTimeLeft(), 0.0f);

    // The switch disarms and arms the trap (armed without a flag) and restarts its countdown.
    ASSERT_NE(Filed("Crate01"), nullptr);
    auto* pTrap = AddTestComponent<CThrowerTrapComponent>(Filed("Trap01"), "THROWERTRAP");
    // The countdown restarts from this value, which is why 2.0 is expected after both switches.
    pTrap->m_fActivationWaitTime = 2.0f;
    // 'Crate01' is given no trap component here and 'Nobody' is not created by this test; neither
    // call raises, so the script goes on to 'Trap01'.
    ASSERT_EQ(Try("Game.ActivateThrowerTrap('Crate01', true); Game.ActivateThrowerTrap('Nobody', true);"
                  "Game.ActivateThrowerTrap('Trap01', false)"),
              "");
    EXPECT_FALSE(pTrap->IsActivated());
    EXPECT_FLOAT_EQ(pTrap->GetCountdown(), 2.0f);
    // Moves the countdown away from 2.0, so that finding 2.0 again proves the restart; without one
    // it would still read 0.5.
    pTrap->SetCountdown(0.5f);
    ASSERT_EQ(Try("Game.ActivateThrowerTrap('Trap01')"), "");
    EXPECT_TRUE(pTrap->IsActivated());
    EXPECT_FLOAT_EQ(pTrap->GetCountdown(), 2.0f);
    // Read and dropped.
    EXPECT_EQ(Try("Game.OverrideResourceTextures('a', 'b'); Game.RestoreResourceTextures('a');"
                  "Game.PreloadSound('a'); Game.SetMaxRelaxMusicRepeats(3); Game.SetRelaxMusicIdleTime(4)"),
              "");
}

TEST_F(PlayTimePackFunctionsTest, LoadPackSyncMountsOnlyWhileTheLoaderIsIdle) {
    EXPECT_EQ(Eval("Game.LoadPackSync('RoomPack.pkg')"), "false");  // no loader
    base::packages::CPackLoader* pLoader = StartLoader();
    // Emptied first, so that "false" below proves two things: the callback did run, and the load
    // was refused.
    g_sBusyAnswer.clear();
    // The request carries LoadWhileBusy as its callback, so the script's load call happens inside
    // ProcessRequests rather than after it.
    ASSERT_TRUE(pLoader->Enqueue(CStrId(""), false, 10, &LoadWhileBusy));
    pLoader->ProcessRequests();
    EXPECT_EQ(g_sBusyAnswer, "false");
    EXPECT_FALSE(m_pPacks->IsPackMounted(CStrId("RoomPack.pkg")));

    // The same call as the one refused above; with the requests processed, the loader is idle and
    // the pack is mounted.
    EXPECT_EQ(Eval("Game.LoadPackSync('RoomPack.pkg')"), "true");
    EXPECT_TRUE(m_pPacks->IsPackMounted(CStrId("RoomPack.pkg")));
    EXPECT_EQ(Eval("Game.LoadPackSync('Missing.pkg')"), "false");
    // The extra argument makes the read fail, which answers false although the pack is mounted at
    // this point.
    EXPECT_EQ(Eval("Game.LoadPackSync('RoomPack.pkg', 1)"), "false");
    EXPECT_EQ(Eval("Game.UnloadPack('RoomPack.pkg', false)"), "true");
    EXPECT_FALSE(m_pPacks->IsPackMounted(CStrId("RoomPack.pkg")));
    // The pack was unmounted by the first call, so there is nothing left to unload.
    EXPECT_EQ(Eval("Game.UnloadPack('RoomPack.pkg', false)"), "false");
}

TEST_F(PlayTimePackFunctionsTest, FileCacherGroupsAndIds) {
    // The loose file that the FileCacherAddFile cases below refer to.
    m_Files.Put("room/inside.txt", "inside");
    // Groups outside 0 to 7 change nothing and read as disabled.
    ASSERT_EQ(Try("Game.FileCacherSetGroupIdEnabled(8, false); Game.FileCacherSetGroupIdEnabled(-1, false)"), "");
    // All groups start enabled, so one switched off by an index of 8 or -1 would be caught here.
    for (int32_t iGroup = 0; iGroup < CFileCacher::kNumGroups; ++iGroup)
        EXPECT_TRUE(CFileCacher::GetInstance()->IsGroupEnabled(iGroup)) << iGroup;
    for (const char* pszGroup : {"8", "-1"})
        EXPECT_EQ(Eval(std::string("Game.FileCacherGetGroupIdEnabled(") + pszGroup + ")"), "false") << pszGroup;
    // Switching off group 3 must leave its neighbour 2 alone; the group is switched on again
    // before the id cases.
    ASSERT_EQ(Try("Game.FileCacherSetGroupIdEnabled(3, false)"), "");
    EXPECT_EQ(Eval("Game.FileCacherGetGroupIdEnabled(3)"), "false");
    EXPECT_EQ(Eval("Game.FileCacherGetGroupIdEnabled(2)"), "true");
    ASSERT_EQ(Try("Game.FileCacherSetGroupIdEnabled(3, true)"), "");

    struct SCase {
        const char* pszCall;
        const char* pszResult;
    };
    // The cases run in order on one cacher and build on each other. 'IdB' is refused for group 8
    // and leaves nothing behind, so registering it for group 1 then succeeds. At the end 'IdA' is
    // gone, while 'IdB' and 'IdC' remain.
    const SCase aCases[] = {
        {"Game.FileCacherRegisterId('IdA', 0)", "true"},
        {"Game.FileCacherRegisterId('ida', 1)", "false"},  // keys ignore letter case
        {"Game.FileCacherRegisterId('IdB', 8)", "false"},
        {"Game.FileCacherRegisterId('IdB', 1)", "true"},
        {"Game.FileCacherRegisterId('IdC', 2)", "true"},
        {"Game.FileCacherAddFile('IdA', 'room/inside.txt')", "true"},
        {"Game.FileCacherAddFile('Nobody', 'room/inside.txt')", "false"},
        {"Game.FileCacherPrepare('IdB')", "false"},  // nothing to load
        {"Game.FileCacherDiscard('IdA')", "false"},  // idle
        // An idle id is removed, and answers false.
        {"Game.FileCacherUnregisterId('IdA')", "false"},
        {"Game.FileCacherUnregisterId('IdA')", "false"},
        {"Game.FileCacherRegisterId('IdB', 1, 'extra')", "false"},
        {"Game.FileCacherCommit(false)", "false"},
    };
    for (const SCase& c : aCases) EXPECT_EQ(Eval(c.pszCall), c.pszResult) << c.pszCall;
    // Both unregister calls for 'IdA' answered false, so only this lookup shows that the id was
    // really removed.
    EXPECT_EQ(CFileCacher::GetInstance()->FindId(CRntString("IdA")), nullptr);
    EXPECT_EQ(CFileCacher::GetInstance()->GetIdCount(), 2);

    // A group that does not read (an argument too many) means every group.
    EXPECT_EQ(Eval("Game.FileCacherUnregisterAll(1, 2)"), "true");
    // 'IdB' was in group 1 and 'IdC' in group 2. Had the call taken its first argument as the
    // group, 'IdC' would remain and the count would be 1.
    EXPECT_EQ(CFileCacher::GetInstance()->GetIdCount(), 0);
    ASSERT_EQ(Eval("Game.FileCacherRegisterId('IdD', 4)"), "true");
    // A well-formed call with one group touches that group only: 'IdD' is in group 4 and survives,
    // yet the answer is true even though group 5 held nothing.
    EXPECT_EQ(Eval("Game.FileCacherUnregisterAll(5)"), "true");
    EXPECT_EQ(CFileCacher::GetInstance()->GetIdCount(), 1);
    // Again one argument too many, and the answer is still true, unlike the single-id calls, where
    // a failed read gives false.
    EXPECT_EQ(Eval("Game.FileCacherDiscardAll(4, 4)"), "true");
}

}  // namespace
