// Triggered actions: reading the record with its optional tails, and the four
// steps of Execute against stand-in components and a test script.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/file/RntFile.h"
#include "base/global/RntString.h"
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "game/components/camera/triggers/TriggerComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameModeBase.h"
#include "game/world/actions/TriggeredAction.h"
#include "tests/support/life/TestLife.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

namespace actions_test {

// Stand-ins of the components the actions find by key and class name.
class CStandIn : public CComponent {
    DECLARE_TYPE(CStandIn, CComponent)
};
// A life that records the hits and kills it is handed (in g_calls).
class CRecordingLife : public CTestLife {
    DECLARE_TYPE(CRecordingLife, CTestLife)
public:
    // Neither override calls CTestLife, so a recorded hit or kill changes nothing on the activator
    // and one test can hit or kill it several times.
    int32_t ReceiveHit(SDamageInfo& info) override;
    void Kill(bool bAnimation, bool bCreditPlayer) override;
};
DEFINE_TYPE_NO_FACTORY(CStandIn) {}
DEFINE_TYPE(CRecordingLife) {}

}  // namespace actions_test

namespace {

using namespace actions_test;

// What the life and the seams saw, in order.
std::vector<std::string> g_calls;

}  // namespace

// Writes damage, attacker name or "none", strength, then the no-reaction and unbreakable flags as
// 0 or 1. std::to_string prints a float with six decimals, so a damage of 0.0000002 appears as
// "hit 0.000000"; tiny values can be told from no hit only by the entry itself.
int32_t actions_test::CRecordingLife::ReceiveHit(SDamageInfo& info) {
    g_calls.push_back("hit " + std::to_string(info.m_fDamage) + " " +
                      (info.m_pAttacker != nullptr ? info.m_pAttacker->GetName().GetText() : "none") + " " +
                      std::to_string(info.m_iStrength) + " " + std::to_string(int(info.m_bNoReaction)) + " " +
                      std::to_string(int(info.m_bUnbreakable)));
    return E_HIT_TAKEN;
}

void actions_test::CRecordingLife::Kill(bool bAnimation, bool bCreditPlayer) {
    g_calls.push_back("kill " + std::to_string(int(bAnimation)) + " " + std::to_string(int(bCreditPlayer)));
}

namespace {

// The in-game mode as the scenario change finds it, by name.
class CTestIngameMode : public CGameModeBase {
public:
    CTestIngameMode() : CGameModeBase("INGAME") {}
    bool IsPaused() const override { return false; }
    bool TogglePause() override { return false; }
};

// The component gets its key from Setup before the entity takes it, and the component cache is
// refreshed last so that it covers the new component. Tests also call this midway to change what a
// later Execute finds.
template <class T>
T* Add(CEntity* pEntity, const char* pKey) {
    T* pComponent = base::mem::New<T>(base::mem::E_ALLOC_LOGIC);
    pComponent->Setup(CRntString(pKey), 0, 0.0f);
    pEntity->AddComponent(pComponent);
    pEntity->UpdateComponentCache();
    return pComponent;
}

// The record's fields in level-data order; iSteps (1..4) says how many parts are written.
struct SRecordSource {
    // 1 writes only the nine head fields, 2 adds the damage part, 3 the kill-animation flag and 4
    // the fall-to-void flag. A part is never written without those before it.
    int iSteps = 4;
    bool bScriptEvent = false;
    const char* pTarget = "";
    const char* pFunction = "";
    bool bEventFlag = false;
    const char* pCamera = "";
    bool bCameraFlag = true;
    const char* pLevel = "";
    const char* pScenario = "";
    const char* pStart = "";
    float fDamage = 0.0f;
    bool bKill = false;
    const char* pIntensity = "Low";
    bool bKillAnimation = true;
    bool bFallToVoid = false;
};

// The format letters must match the values in number, type and order: b for a flag, s for a text,
// f for a float. The reader expects the same sequence, so a field added here needs its counterpart
// there.
void Write(CRntFile& stream, const SRecordSource& r) {
    stream.WriteFormat("bssbsbsss", r.bScriptEvent, r.pTarget, r.pFunction, r.bEventFlag, r.pCamera, r.bCameraFlag,
                       r.pLevel, r.pScenario, r.pStart);
    // The third value has no field in SRecordSource and is written as false in each record.
    if (r.iSteps > 1) stream.WriteFormat("fbbs", r.fDamage, r.bKill, false, r.pIntensity);
    if (r.iSteps > 2) stream.WriteFormat("b", r.bKillAnimation);
    if (r.iSteps > 3) stream.WriteFormat("b", r.bFallToVoid);
    // Back to the start, as the reader takes the stream from its current position and would
    // otherwise find no data left.
    stream.Seek(0, 0);
}

class TriggeredActionTest : public ::testing::Test {
protected:
    // The order matters: the allocator comes before the first base::mem::New, the game manager
    // before the entities it creates, and the script state before the Lua text that runs in it.
    TriggeredActionTest() {
        base::mem::InstallGlobalAllocator();
        m_pGame = CGameManager::GetInstance();
        m_pGame->Init();
        CreateScriptState(false, "");
        // Both Lua stubs append to the one table "calls", so the joined text also shows which was
        // called first. The time is cut to two decimals and the flag goes through tostring to
        // become text.
        const char* pScript =
            "calls = {}\n"
            "Scenario = {FadeOutAndLoad = function(l, s, p, t, b)\n"
            "  calls[#calls + 1] = string.format('load %s %s %s %.2f %s', l, s, p, t, tostring(b)) end}\n"
            "guicallbacks = {OnScenarioChangeTriggerActivated = function(l, s)\n"
            "  calls[#calls + 1] = 'gui ' .. l .. ' ' .. s end}\n";
        EXPECT_EQ(luaL_dostring(g_pScriptState, pScript), 0);

        // The manager's own "INGAME" mode, or a stand-in registered under the name.
        m_pIngame = m_pGame->GetGameMode(CRntString("INGAME"));
        if (m_pIngame == nullptr) {
            m_pIngame = base::mem::New<CTestIngameMode>(base::mem::E_ALLOC_LOGIC);
            EXPECT_TRUE(m_pGame->AddGameMode(m_pIngame, false));
        }
        // The owner has a script component but no life, the activator a life. That lets a test
        // pass the owner itself as an activator that cannot be hurt.
        m_pOwner = m_pGame->CreateEntity("Gate", true);
        Add<CScriptComponent>(m_pOwner, "SCRIPT");
        m_pActivator = m_pGame->CreateEntity("Hero", true);
        Add<CRecordingLife>(m_pActivator, "LIFE");

        g_calls.clear();
    }
    // Tears down in reverse: the script state was created after the game manager and goes before
    // it. The next test's constructor then starts with an empty "calls" table.
    ~TriggeredActionTest() override {
        DestroyScriptState();
        CGameManager::DestroyInstance();
    }

    // Takes the record through a real write and read. The stream dies on return, so Execute works
    // only from what the action read. bWithOwner = false picks the plain Read, which leaves the
    // action without an owner.
    STriggeredAction Load(const SRecordSource& source, bool bWithOwner = true) {
        CRntFile stream;
        Write(stream, source);
        STriggeredAction action;
        if (bWithOwner) action.ReadWithOwner(m_pOwner, stream);
        else action.Read(stream);
        return action;
    }
    // The test script's record of its calls, joined by ";".
    std::string ScriptCalls() {
        luaL_dostring(g_pScriptState, "joined = table.concat(calls, ';')");
        lua_getglobal(g_pScriptState, "joined");
        // The text is copied into a std::string before the pop, because Lua guarantees the pointer
        // only while the value is on the stack. A value that is no string gives an empty text.
        std::string text = lua_tostring(g_pScriptState, -1) != nullptr ? lua_tostring(g_pScriptState, -1) : "";
        lua_pop(g_pScriptState, 1);
        return text;
    }

    CGameManager* m_pGame = nullptr;
    CGameModeBase* m_pIngame = nullptr;  // owned by the game manager
    CEntity* m_pOwner = nullptr;
    CEntity* m_pActivator = nullptr;
};

}  // namespace

TEST_F(TriggeredActionTest, TailsAreReadOnlyWhileDataIsLeft) {
    SRecordSource head;
    head.iSteps = 1;
    head.bCameraFlag = false;
    STriggeredAction first = Load(head);
    EXPECT_FLOAT_EQ(first.m_fDamage, 0.0f);
    EXPECT_FALSE(first.m_bKill);
    EXPECT_TRUE(first.m_bKillAnimation);
    EXPECT_FALSE(first.m_bCameraFlag);
    // With damage 0 and no kill, executing the short record must leave the life untouched.
    first.Execute(m_pActivator);
    EXPECT_TRUE(g_calls.empty());

    SRecordSource three;
    three.iSteps = 3;
    three.bKillAnimation = false;
    STriggeredAction third = Load(three);
    EXPECT_FALSE(third.m_bKillAnimation);
    EXPECT_FALSE(third.m_bFallToVoid);

    // Intensity texts compare with their letter case.
    struct SCase {
        const char* pText;
        int32_t iIntensity;
        bool bNoReaction;
    };
    // "None" and "Low" share intensity 0 and differ only in the no-reaction flag. A text in the
    // wrong case ("medium") or an unknown one ("Fierce") gives the same result as "Low".
    const SCase aCases[] = {{"None", 0, true},  {"Low", 0, false},    {"Medium", 1, false},
                            {"Hard", 2, false}, {"medium", 0, false}, {"Fierce", 0, false}};
    for (const SCase& c : aCases) {
        SRecordSource source;
        source.pIntensity = c.pText;
        STriggeredAction action = Load(source);
        EXPECT_EQ(action.m_iIntensity, c.iIntensity) << c.pText;
        EXPECT_EQ(action.m_bNoReaction, c.bNoReaction) << c.pText;
    }
}

TEST_F(TriggeredActionTest, DamageAboveTheThresholdIsDealtByTheOwner) {
    SRecordSource source;
    source.pIntensity = "Hard";
    // The threshold lies between the two damages tried: 0.0000001 deals no hit, 0.0000002 deals
    // one.
    source.fDamage = 0.0000001f;
    Load(source).Execute(m_pActivator);
    EXPECT_TRUE(g_calls.empty());
    source.fDamage = 0.0000002f;
    Load(source).Execute(m_pActivator);
    ASSERT_EQ(g_calls.size(), 1u);
    // Damage, attacker, strength, no reaction, the first flag (unbreakable).
    EXPECT_EQ(g_calls[0], "hit 0.000000 Gate 2 0 1");

    // An activator without a life component is skipped.
    g_calls.clear();
    source.fDamage = 5.0f;
    Load(source).Execute(m_pOwner);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(TriggeredActionTest, ScenarioChangeAndKillInOneCall) {
    SRecordSource source;
    source.pLevel = "LevelA";
    source.pScenario = "RoomA";
    source.bKill = true;
    source.bKillAnimation = false;
    Load(source).Execute(m_pActivator);
    // The record's start is empty, so "StartPoint0" is passed in its place. The load is requested
    // before the GUI callback is told.
    EXPECT_EQ(ScriptCalls(), "load LevelA RoomA StartPoint0 0.66 true;gui LevelA RoomA");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"kill 0 0"}));
    EXPECT_TRUE(m_pIngame->IsStartButtonForbidden());

    // Read without an owner, the record changes no scenario.
    g_calls.clear();
    // Cleared by hand because the first Execute set it; otherwise the last check of this part
    // could not show that the ownerless record leaves it alone. The kill still happens without an
    // owner.
    m_pIngame->SetStartButtonForbidden(false);
    source.pStart = "Door2";
    Load(source, false).Execute(m_pActivator);
    EXPECT_EQ(ScriptCalls(), "load LevelA RoomA StartPoint0 0.66 true;gui LevelA RoomA");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"kill 0 0"}));
    EXPECT_FALSE(m_pIngame->IsStartButtonForbidden());
    g_calls.clear();
    Load(source).Execute(m_pActivator);
    // The script's list is not emptied between calls, so the first change is still in front and
    // the new entry shows "Door2" instead of the default start.
    EXPECT_EQ(
        ScriptCalls(),
        "load LevelA RoomA StartPoint0 0.66 true;gui LevelA RoomA;load LevelA RoomA Door2 0.66 true;gui LevelA RoomA");
}

TEST_F(TriggeredActionTest, KillKinds) {
    SRecordSource source;
    source.bKill = true;
    source.bFallToVoid = true;
    // Falling into the void keeps the impulse the fall would change; without an
    // animation component the fall itself is not started.
    CPlayerMovement* pMovement = Add<CPlayerMovement>(m_pActivator, "MOVEMENT");
    // Three different, non-zero parts, so a lost, zeroed or swapped component of the impulse would
    // show in the comparison.
    pMovement->SetImpulseVelocity(CVector3D(1.0f, 2.0f, 3.0f));
    Load(source).Execute(m_pActivator);
    // The record leaves its kill animation at true, yet the life is handed 0 for it in all three
    // cases of this test.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"kill 0 0"}));
    EXPECT_FALSE(pMovement->m_bForcedVoidFall);
    EXPECT_EQ(pMovement->GetImpulseVelocity(), CVector3D(1.0f, 2.0f, 3.0f));
    g_calls.clear();
    // The animation component is the only difference from the run before, so it alone accounts for
    // the forced fall now starting.
    CAnimationComponent* pAnimation = Add<CAnimationComponent>(m_pActivator, "ANIMATION");
    Load(source).Execute(m_pActivator);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"kill 0 0"}));
    EXPECT_TRUE(pMovement->m_bForcedVoidFall);
    EXPECT_EQ(pMovement->GetImpulseVelocity(), CVector3D(1.0f, 2.0f, 3.0f));

    // A water trigger (swim or dive) plays "divedeath" first and wins over the fall.
    g_calls.clear();
    Add<CTriggerComponent>(m_pOwner, "TRIGGER")->SetDiveTrigger(true);
    // The previous Execute left this true; without the reset the check below would fail even if
    // the water case started no fall.
    pMovement->m_bForcedVoidFall = false;
    Load(source).Execute(m_pActivator);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"kill 0 0"}));
    EXPECT_FALSE(pMovement->m_bForcedVoidFall);
    (void)pAnimation;
}

TEST_F(TriggeredActionTest, ScriptEventReachesTheTargetsNamespace) {
    CEntity* pTarget = m_pGame->CreateEntity("Lever", true);
    CRntFile params;
    params.WriteFormat("ss", "", "LeverNs");  // the namespace of a script loaded elsewhere
    // The namespace comes from the parameters' second text, not from the entity's name, so the
    // event must find the table LeverNs for the entity "Lever".
    Add<CScriptComponent>(pTarget, "SCRIPT")->SetParams(params);
    luaL_dostring(g_pScriptState,
                  "LeverNs = {OnPulled = function(t, o, f) calls[#calls + 1] = "
                  "string.format('event %s %s %s', t, o, tostring(f)) end}");
    SRecordSource source;
    source.bScriptEvent = true;
    source.pTarget = "Lever";
    source.pFunction = "OnPulled";
    source.bEventFlag = true;
    Load(source).Execute(m_pActivator);
    // The callback receives the target's name, the owner's name and the record's event flag, not
    // the activator "Hero".
    EXPECT_EQ(ScriptCalls(), "event Lever Gate true");

    // Without the script-event switch, or for an unknown entity, nothing is called.
    source.bScriptEvent = false;
    Load(source).Execute(m_pActivator);
    source.bScriptEvent = true;
    source.pTarget = "Nobody";
    Load(source).Execute(m_pActivator);
    // The same single entry as before proves that neither of the two extra executions added a
    // call.
    EXPECT_EQ(ScriptCalls(), "event Lever Gate true");
}
