// The script components of triggers, spawn groups and spawn points, on real
// triggers, groups and points in the spawn tests' world ("RoomA", "Hero").
#include <gtest/gtest.h>
#include <lua.hpp>

#include <set>
#include <string>

#include "game/components/ai/spawn/SpawnGroupComponent.h"
#include "game/components/ai/spawn/SpawnPointComponent.h"
#include "game/components/camera/triggers/TriggerComponent.h"
#include "game/components/script/triggers/SpawnGroupScriptComponent.h"
#include "game/components/script/triggers/SpawnPointScriptComponent.h"
#include "game/components/script/triggers/TriggerScriptComponent.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/Scenario.h"
#include "tests/game/components/ai/spawn/SpawnTestWorld.h"
#include "tests/game/components/script/ScriptMethodTestSupport.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

class TriggerScripts : public SpawnWorld {
protected:
    void TearDown() override {
        for (SScriptCallArgs* pArgs : m_args) base::mem::Delete(pArgs);
        m_args.clear();
        SpawnWorld::TearDown();
    }

    // A trigger entity with the trigger's script component.
    CTriggerComponent* Trigger(const char* szName) {
        CEntity* pEntity = Make(szName);
        Add<CTriggerScriptComponent>(pEntity, "SCRIPT");
        auto* pTrigger = Add<CTriggerComponent>(pEntity, "TRIGGER");
        pEntity->InitializeComponents();
        pEntity->UpdateComponentCache();
        return pTrigger;
    }
    // A group entity with the group's script component; the record's source as SpawnWorld's.
    CSpawnGroupComponent* ScriptedGroup(const char* szName, const std::string& source) {
        CEntity* pEntity = Make(szName);
        auto* pScript = Add<CSpawnGroupScriptComponent>(pEntity, "SCRIPT");
        auto* pGroup = Add<CSpawnGroupComponent>(pEntity, "SPAWNGROUP");
        pEntity->InitializeComponents();
        base::file::CRntFile record = Record(source);
        pGroup->SetScenarioParams(record);
        EXPECT_TRUE(pScript->BindSiblings());
        EXPECT_EQ(pScript->GetSpawnGroup(), pGroup);
        return pGroup;
    }
    // A point of the group spawning zombies, with the maximum.
    CSpawnPointComponent* GroupPoint(const char* szName, const char* szGroup, int32_t iMax) {
        return Point(szName,
                     std::string("sssssb ") + szGroup + " zombie \"\" \"\" \"\" 0\nb 0\nfi 0 " + std::to_string(iMax));
    }

    // The method with a record of the letters and values; the stack keeps the results.
    template <class... Values>
    int Call(CEntity* pEntity, const char* szName, const char* szLetters, Values... values) {
        SScriptCallArgs* pArgs = nullptr;
        if constexpr (sizeof...(Values) == 0) {
            pArgs = base::mem::New<SScriptCallArgs>(base::mem::E_ALLOC_LUA);
            std::strncpy(pArgs->m_szLetters, szLetters, SScriptCallArgs::kMaxLetters);
        } else {
            pArgs = MakeArgs(szLetters, values...);
        }
        m_args.push_back(pArgs);
        lua_settop(g_pScriptState, 0);
        return pEntity->CallMethod(szName, pArgs, g_pScriptState);
    }
    // The keys of the table on top of the stack, each checked to hold itself.
    static std::set<std::string> TableNames() {
        std::set<std::string> names;
        lua_State* L = g_pScriptState;
        EXPECT_TRUE(lua_istable(L, -1));
        if (!lua_istable(L, -1)) return names;
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            EXPECT_STREQ(lua_tostring(L, -1), lua_tostring(L, -2));
            names.insert(lua_tostring(L, -2));
            lua_pop(L, 1);
        }
        return names;
    }

    std::vector<SScriptCallArgs*> m_args;
};

}  // namespace

// The five event functions go to the trigger as messages; a read is the
// script component's. The switch, the box and its offset are the trigger's.
TEST_F(TriggerScripts, EventFunctionsSwitchAndBoxGoToTheTrigger) {
    CTriggerComponent* pTrigger = Trigger("Gate");
    CEntity* pEntity = pTrigger->GetOwner();
    CRntString sFunction("OnGate");
    EXPECT_TRUE(pEntity->AccessStringProperty("OnEnter", &sFunction, true));
    const CTriggerComponent::SActivationCondition* pEnter =
        pTrigger->GetDefaultCondition(CTriggerComponent::E_TRIGGER_ON_ENTER, false);
    ASSERT_NE(pEnter, nullptr);
    EXPECT_EQ(pEnter->GetCallback(), CRntString("OnGate"));
    sFunction = "OnOn";
    EXPECT_TRUE(pEntity->AccessStringProperty("OnEnable", &sFunction, true));
    EXPECT_EQ(pTrigger->GetOnEnableFunction(), CRntString("OnOn"));
    CRntString sRead("kept");
    EXPECT_FALSE(pEntity->AccessStringProperty("OnEnter", &sRead, false)) << "no such text in the script component";

    EXPECT_EQ(Call(pEntity, "Disable", ""), 0);
    EXPECT_FALSE(pTrigger->IsTriggerEnabled());
    EXPECT_EQ(Call(pEntity, "Enable", ""), 0);
    EXPECT_TRUE(pTrigger->IsTriggerEnabled());
    EXPECT_EQ(Call(pEntity, "SetDimensions", "fff", 10.0, 20.0, 30.0), 0);
    EXPECT_EQ(pTrigger->GetDimensions().y, 20.0f);
    EXPECT_EQ(Call(pEntity, "SetOffset", "fff", 1.0, 2.0, 3.0), 0);
    EXPECT_EQ(pTrigger->GetOffset().z, 3.0f);
    EXPECT_EQ(Call(pEntity, "SetOffset", "ff", 7.0, 7.0), 0) << "other letters: the base, no method";
    EXPECT_EQ(pTrigger->GetOffset().z, 3.0f);
}

// Difficulties count from 1 and are cut toward zero; 0 and 5 change nothing.
TEST_F(TriggerScripts, CheckpointDifficultiesCountFromOne) {
    CTriggerComponent* pTrigger = Trigger("Save");
    CEntity* pEntity = pTrigger->GetOwner();
    for (double fDifficulty : {0.0, 5.0, -1.0, 0.9}) {
        EXPECT_EQ(Call(pEntity, "SetCheckPointEnabledInDifficulty", "fb", fDifficulty, 0), 0);
        for (int32_t i = 0; i < CTriggerComponent::kDifficultyCount; ++i)
            EXPECT_TRUE(pTrigger->IsCheckpointEnabledIn(i)) << fDifficulty;
    }
    EXPECT_EQ(Call(pEntity, "SetCheckPointEnabledInDifficulty", "fb", 4.9, 0), 0);
    EXPECT_FALSE(pTrigger->IsCheckpointEnabledIn(3));
    EXPECT_TRUE(pTrigger->IsCheckpointEnabledIn(2));
    EXPECT_EQ(Call(pEntity, "SetCheckPointEnabledInDifficulty", "fb", 1.0, 0), 0);
    EXPECT_FALSE(pTrigger->IsCheckpointEnabledIn(0));
    EXPECT_EQ(Call(pEntity, "SetCheckPointEnabledInDifficulty", "fb", 4.0, 1), 0);
    EXPECT_TRUE(pTrigger->IsCheckpointEnabledIn(3));
}

// Switched on, water updates every frame and joins the scenario's list; the
// list keeps it while the other flag is set.
TEST_F(TriggerScripts, SwimAndDiveShareTheWaterList) {
    CTriggerComponent* pTrigger = Trigger("Pool");
    CEntity* pEntity = pTrigger->GetOwner();
    pTrigger->SetUpdatePeriod(0.5f);
    const auto listed = [&] { return m_pScenario->GetWaterTriggers().Contains(pEntity); };
    EXPECT_FALSE(listed());
    EXPECT_EQ(Call(pEntity, "SetAsSwimTrigger", "b", 1), 0);
    EXPECT_TRUE(listed());
    EXPECT_EQ(pTrigger->GetUpdatePeriod(), 0.0f);
    EXPECT_EQ(Call(pEntity, "SetAsDiveTrigger", "b", 1), 0);
    EXPECT_EQ(m_pScenario->GetWaterTriggers().GetCount(), 1) << "listed once";
    EXPECT_EQ(Call(pEntity, "SetAsSwimTrigger", "b", 0), 0);
    EXPECT_TRUE(listed()) << "still a dive trigger";
    EXPECT_FALSE(pTrigger->IsSwimTrigger());
    EXPECT_EQ(Call(pEntity, "SetAsDiveTrigger", "b", 0), 0);
    EXPECT_FALSE(listed());
}

// The group's maximum travels rounded (+ 0.5, truncated) and reads back as a
// float; the generated count is capped by it on a group, not on a point.
TEST_F(TriggerScripts, CountsRoundAndTheGroupCapsItsGeneratedCount) {
    CSpawnGroupComponent* pGroup = ScriptedGroup("Group01", GroupSource(true, 6, 2, 1.0f));
    CEntity* pEntity = pGroup->GetOwner();
    struct SCase {
        float fValue;
        int32_t iSent;
    };
    for (const SCase& c : {SCase{2.5f, 3}, SCase{2.49f, 2}, SCase{0.4f, 0}}) {
        float fValue = c.fValue;
        EXPECT_TRUE(pEntity->AccessFloatProperty("MaxToGenerate", &fValue, true));
        EXPECT_EQ(pGroup->GetMaxToGenerate(), c.iSent) << c.fValue;
        fValue = -7.0f;
        EXPECT_TRUE(pEntity->AccessFloatProperty("MaxToGenerate", &fValue, false));
        EXPECT_EQ(fValue, static_cast<float>(c.iSent));
    }
    float fMax = 6.0f;
    pEntity->AccessFloatProperty("MaxToGenerate", &fMax, true);
    EXPECT_EQ(Call(pEntity, "ResetNumGenerated", "f", 10.0), 0);
    EXPECT_EQ(pGroup->GetNumGenerated(), 6);
    EXPECT_EQ(Call(pEntity, "ResetNumGenerated", "f", 2.5), 0);
    EXPECT_EQ(pGroup->GetNumGenerated(), 3);

    CSpawnPointComponent* pPoint = GroupPoint("sp1", "Group01", 6);
    CEntity* pPointEntity = pPoint->GetOwner();
    Add<CSpawnPointScriptComponent>(pPointEntity, "SCRIPT");
    EXPECT_EQ(Call(pPointEntity, "ResetNumGenerated", "f", 10.0), 0);
    EXPECT_EQ(pPoint->GetNumGenerated(), 10) << "no cap on a point";
    float fPointMax = 4.5f;
    EXPECT_TRUE(pPointEntity->AccessFloatProperty("MaxToGenerate", &fPointMax, true));
    EXPECT_EQ(pPoint->GetMaxToGenerate(), 5);
}

// The flags read by query; "IsGenerator" also writes; the hooks are messages.
TEST_F(TriggerScripts, GroupFlagsAreQueriesAndIsGeneratorWrites) {
    CSpawnGroupComponent* pGroup = ScriptedGroup("Group01", GroupSource(false, 0, 0, 0.0f));
    CEntity* pEntity = pGroup->GetOwner();
    bool bValue = true;
    EXPECT_TRUE(pEntity->AccessBoolProperty("IsGenerator", &bValue, false));
    EXPECT_FALSE(bValue);
    bValue = true;
    EXPECT_TRUE(pEntity->AccessBoolProperty("IsGenerator", &bValue, true));
    EXPECT_TRUE(pGroup->IsGenerator());
    for (const char* szName : {"GenerateScavens", "IsAutoenabled", "IsAutomanaged"}) {
        bValue = true;
        EXPECT_TRUE(pEntity->AccessBoolProperty(szName, &bValue, false)) << szName;
        EXPECT_FALSE(bValue) << szName;
    }
    // Generator again: a reset clears its counts.
    pGroup->SetNumGenerated(4);
    EXPECT_EQ(Call(pEntity, "Reset", ""), 0);
    EXPECT_EQ(pGroup->GetNumGenerated(), 0);
    EXPECT_EQ(Call(pEntity, "SetCustomEventsEnabled", "b", 0), 0);
    EXPECT_FALSE(pGroup->IsCustomEventsEnabled());
}

// "Enable" answers the names spawned at once as a table keyed by themselves;
// an empty table when the group was enabled already. "Disable" only acts on
// an enabled group; the spawned entities can be deleted with it.
TEST_F(TriggerScripts, EnableAnswersTheSpawnedNamesAsATable) {
    CSpawnGroupComponent* pGroup = ScriptedGroup("Group01", GroupSource(false, 0, 0, 0.0f));
    CEntity* pEntity = pGroup->GetOwner();
    GroupPoint("sp1", "Group01", 1);
    GroupPoint("sp2", "Group01", 1);
    ASSERT_EQ(Call(pEntity, "Enable", ""), 1);
    EXPECT_EQ(TableNames(), (std::set<std::string>{"sp1_zombie", "sp2_zombie"}));
    ASSERT_EQ(Call(pEntity, "Enable", ""), 1);
    EXPECT_TRUE(TableNames().empty());
    ASSERT_EQ(Call(pEntity, "GetCurrentActive", ""), 1);
    EXPECT_EQ(lua_tointeger(g_pScriptState, -1), 2);

    EXPECT_EQ(Call(pEntity, "DisableAndDelSpawnedEntities", ""), 0);
    Flush();
    EXPECT_FALSE(pGroup->IsActive());
    EXPECT_EQ(m_pManager->FindEntity(CRntString("sp1_zombie")), nullptr);
    Log();
    EXPECT_EQ(Call(pEntity, "Disable", ""), 0);
    EXPECT_EQ(Log(), "") << "a disabled group raises no second OnDisable";

    // Without a group nothing is pushed, and the active count is -1.
    CEntity* pBare = Make("Bare");
    Add<CSpawnGroupScriptComponent>(pBare, "SCRIPT");
    pBare->UpdateComponentCache();
    EXPECT_EQ(Call(pBare, "Enable", ""), 0);
    ASSERT_EQ(Call(pBare, "GetCurrentActive", ""), 1);
    EXPECT_EQ(lua_tointeger(g_pScriptState, -1), -1);
    ASSERT_EQ(Call(pBare, "FindCombatZone", ""), 1) << "always one text";
    EXPECT_STREQ(lua_tostring(g_pScriptState, -1), "");
}

// A point spawns on demand and answers the name; it reads its group's id.
TEST_F(TriggerScripts, APointGeneratesOnDemandAndNamesItsGroup) {
    ScriptedGroup("Group01", GroupSource(false, 0, 0, 0.0f));
    CSpawnPointComponent* pPoint = GroupPoint("sp1", "Group01", -1);
    CEntity* pEntity = pPoint->GetOwner();
    Add<CSpawnPointScriptComponent>(pEntity, "SCRIPT");
    ASSERT_EQ(Call(pEntity, "GenerateEntity", ""), 1);
    const std::string sName = lua_tostring(g_pScriptState, -1);
    EXPECT_FALSE(sName.empty());
    EXPECT_NE(m_pManager->FindEntity(CRntString(sName.c_str())), nullptr);
    CRntString sGroup("kept");
    EXPECT_TRUE(pEntity->AccessStringProperty("SpawnGroupID", &sGroup, false));
    EXPECT_EQ(sGroup, CRntString("Group01"));
    CRntString sHook("Hooks.OnBefore");
    EXPECT_TRUE(pEntity->AccessStringProperty("OnBeforeGenerate", &sHook, true));
    EXPECT_EQ(pPoint->GetOnBeforeGenerate(), CRntString("Hooks.OnBefore"));
}
