// Triggered actions: reading the record with its optional tails, and the four
// steps of Execute against stand-in components and a test script.
#include <cstdarg>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/file/RntFile.h"
#include "base/global/RntString.h"
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/GameManager.h"
#include "game/world/actions/TriggeredAction.h"
#include "game/world/scenario/SWorldSeams.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

namespace actions_test {

// Stand-ins of the components the actions find by key and class name.
class CStandIn : public CComponent {
    DECLARE_TYPE(CStandIn, CComponent)
};
class CTestLife : public CStandIn {
    DECLARE_TYPE(CTestLife, CStandIn)
};
class CTestScript : public CStandIn {
    DECLARE_TYPE(CTestScript, CStandIn)
};
class CTestTrigger : public CStandIn {
    DECLARE_TYPE(CTestTrigger, CStandIn)
};
class CTestAnimation : public CStandIn {
    DECLARE_TYPE(CTestAnimation, CStandIn)
};
class CTestPlayerMovement : public CStandIn {
    DECLARE_TYPE(CTestPlayerMovement, CStandIn)
};
DEFINE_TYPE_NO_FACTORY(CStandIn) {}
DEFINE_TYPE_AS(CTestLife, "CLifeComponent") {}
DEFINE_TYPE_AS(CTestScript, "CScriptComponent") {}
DEFINE_TYPE_AS(CTestTrigger, "CTriggerComponent") {}
DEFINE_TYPE_AS(CTestAnimation, "CAnimationComponent") {}
DEFINE_TYPE_AS(CTestPlayerMovement, "CPlayerMovement") {}

}  // namespace actions_test

namespace {

using namespace actions_test;

// What the seams saw, in order.
std::vector<std::string> g_calls;
bool g_bDiveDeath = false;
CVector3D g_vImpulse;

void CallNamespace(CComponent*, const char* pFunction, const char* pFormat, ...) {
    va_list args;
    va_start(args, pFormat);
    const char* pTarget = va_arg(args, const char*);
    const char* pOwner = va_arg(args, const char*);
    const int iFlag = va_arg(args, int);
    va_end(args);
    g_calls.push_back(std::string("event ") + pFunction + " " + pFormat + " " + pTarget + " " + pOwner + " " +
                      std::to_string(iFlag));
}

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

void Write(CRntFile& stream, const SRecordSource& r) {
    stream.WriteFormat("bssbsbsss", r.bScriptEvent, r.pTarget, r.pFunction, r.bEventFlag, r.pCamera, r.bCameraFlag,
                       r.pLevel, r.pScenario, r.pStart);
    if (r.iSteps > 1) stream.WriteFormat("fbbs", r.fDamage, r.bKill, false, r.pIntensity);
    if (r.iSteps > 2) stream.WriteFormat("b", r.bKillAnimation);
    if (r.iSteps > 3) stream.WriteFormat("b", r.bFallToVoid);
    stream.Seek(0, 0);
}

class TriggeredActionTest : public ::testing::Test {
protected:
    TriggeredActionTest() {
        base::mem::InstallGlobalAllocator();
        m_pGame = CGameManager::GetInstance();
        m_pGame->Init();
        CreateScriptState(false, "");
        const char* pScript =
            "calls = {}\n"
            "Scenario = {FadeOutAndLoad = function(l, s, p, t, b)\n"
            "  calls[#calls + 1] = string.format('load %s %s %s %.2f %s', l, s, p, t, tostring(b)) end}\n"
            "guicallbacks = {OnScenarioChangeTriggerActivated = function(l, s)\n"
            "  calls[#calls + 1] = 'gui ' .. l .. ' ' .. s end}\n";
        EXPECT_EQ(luaL_dostring(g_pScriptState, pScript), 0);

        m_pOwner = m_pGame->CreateEntity("Gate", true);
        Add<CTestScript>(m_pOwner, "SCRIPT");
        m_pActivator = m_pGame->CreateEntity("Hero", true);
        Add<CTestLife>(m_pActivator, "LIFE");

        g_calls.clear();
        g_bDiveDeath = false;
        g_vImpulse = CVector3D(1.0f, 2.0f, 3.0f);
        SWorldSeams& seams = g_WorldSeams;
        seams.ReceiveHit = [](CComponent*, float fDamage, CEntity* pAttacker, int32_t iIntensity, bool bNoReaction) {
            g_calls.push_back("hit " + std::to_string(fDamage) + " " +
                              (pAttacker != nullptr ? pAttacker->GetName().GetText() : "none") + " " +
                              std::to_string(iIntensity) + " " + std::to_string(int(bNoReaction)));
        };
        seams.Kill = [](CComponent*, bool bAnimation, bool bFlag) {
            g_calls.push_back("kill " + std::to_string(int(bAnimation)) + " " + std::to_string(int(bFlag)));
        };
        seams.SetIngameScenarioChangeFlag = [] { g_calls.push_back("ingame flag"); };
        seams.HasScriptName = [](CComponent*) { return true; };
        seams.CallNamespaceFunction = CallNamespace;
        seams.HasDiveDeathFlag = [](CComponent*) { return g_bDiveDeath; };
        seams.RequestActionWithPriority = [](CComponent*, const char* pAction, int32_t iPriority, bool bForce) {
            g_calls.push_back(std::string("action ") + pAction + " " + std::to_string(iPriority) + " " +
                              std::to_string(int(bForce)));
        };
        seams.GetImpulseVelocity = [](CComponent*) { return g_vImpulse; };
        seams.StartFallToVoid = [](CComponent*) {
            g_calls.push_back("fall");
            g_vImpulse = CVector3D(0.0f, -9.0f, 0.0f);
        };
        seams.SetImpulseVelocity = [](CComponent*, const CVector3D& v) {
            g_calls.push_back("impulse " + std::to_string(int(v.x)) + " " + std::to_string(int(v.y)) + " " +
                              std::to_string(int(v.z)));
        };
    }
    ~TriggeredActionTest() override {
        g_WorldSeams = SWorldSeams{};
        DestroyScriptState();
        CGameManager::DestroyInstance();
    }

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
        std::string text = lua_tostring(g_pScriptState, -1) != nullptr ? lua_tostring(g_pScriptState, -1) : "";
        lua_pop(g_pScriptState, 1);
        return text;
    }

    CGameManager* m_pGame = nullptr;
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
    const SCase aCases[] = {{"None", 0, true}, {"Low", 0, false}, {"Medium", 1, false}, {"Hard", 2, false},
                            {"medium", 0, false}, {"Fierce", 0, false}};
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
    source.fDamage = 0.0000001f;
    Load(source).Execute(m_pActivator);
    EXPECT_TRUE(g_calls.empty());
    source.fDamage = 0.0000002f;
    Load(source).Execute(m_pActivator);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0], "hit 0.000000 Gate 2 0");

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
    EXPECT_EQ(ScriptCalls(), "load LevelA RoomA StartPoint0 0.66 true;gui LevelA RoomA");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"ingame flag", "kill 0 0"}));

    // Read without an owner, the record changes no scenario.
    g_calls.clear();
    source.pStart = "Door2";
    Load(source, false).Execute(m_pActivator);
    EXPECT_EQ(ScriptCalls(), "load LevelA RoomA StartPoint0 0.66 true;gui LevelA RoomA");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"kill 0 0"}));
    g_calls.clear();
    Load(source).Execute(m_pActivator);
    EXPECT_EQ(ScriptCalls(),
              "load LevelA RoomA StartPoint0 0.66 true;gui LevelA RoomA;load LevelA RoomA Door2 0.66 true;gui LevelA RoomA");
}

TEST_F(TriggeredActionTest, KillKinds) {
    SRecordSource source;
    source.bKill = true;
    source.bFallToVoid = true;
    // Falling into the void keeps the impulse the fall would change; without an
    // animation component the fall itself is not started.
    Add<CTestPlayerMovement>(m_pActivator, "MOVEMENT");
    Load(source).Execute(m_pActivator);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"kill 0 0", "impulse 1 2 3"}));
    g_calls.clear();
    Add<CTestAnimation>(m_pActivator, "ANIMATION");
    Load(source).Execute(m_pActivator);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"fall", "kill 0 0", "impulse 1 2 3"}));

    // A trigger with a dive-death flag plays "divedeath" first and wins over the fall.
    g_calls.clear();
    Add<CTestTrigger>(m_pOwner, "TRIGGER");
    g_bDiveDeath = true;
    Load(source).Execute(m_pActivator);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"action divedeath 1 1", "kill 0 0"}));
}

TEST_F(TriggeredActionTest, ScriptEventReachesTheTargetsNamespace) {
    CEntity* pTarget = m_pGame->CreateEntity("Lever", true);
    Add<CTestScript>(pTarget, "SCRIPT");
    SRecordSource source;
    source.bScriptEvent = true;
    source.pTarget = "Lever";
    source.pFunction = "OnPulled";
    source.bEventFlag = true;
    Load(source).Execute(m_pActivator);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"event OnPulled ssb Lever Gate 1"}));

    // Without the script-event switch, or for an unknown entity, nothing is called.
    g_calls.clear();
    source.bScriptEvent = false;
    Load(source).Execute(m_pActivator);
    source.bScriptEvent = true;
    source.pTarget = "Nobody";
    Load(source).Execute(m_pActivator);
    EXPECT_TRUE(g_calls.empty());
}
