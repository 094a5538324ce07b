// The enemy life: the hit path, damage over time, the crazy state and the
// energy and experience drops, on entities of a running game manager: the
// player "Hero" (input, attack and magic) at x 0 and enemies of the class
// "Grunt" on a flat floor, with an AI whose definition the test sets, and a
// script state whose callbacks record what they are called with.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "base/global/GameTime.h"
#include "base/mem/Memory.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/enemy/AISuccubusAttack.h"
#include "game/components/combat/magic/EnergyPickUp.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/EnemyLifeComponent.h"
#include "game/components/life/ReaverLife.h"
#include "game/components/life/SuccubusLife.h"
#include "game/components/life/ZombieCrawlerLife.h"
#include "game/components/life/reactions/ReactionComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/ScriptState.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypeRegistration.h"
#include "game/flow/GameManager.h"
#include "game/flow/stats/PlayerStats.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/scenario/CollisionFile.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/teams/TeamManager.h"
#include "tests/game/world/fx/FxTestSupport.h"
#include "tests/support/ai/TestEnemyDefinition.h"
#include "tests/support/ai/TestTarget.h"
#include "tests/support/charclass/ClassFromSource.h"
#include "tests/support/entity/GameEntityInterfaces.h"
#include "tests/support/life/TestLife.h"
#include "tools/level/CollisionSource.h"

using base::global::CRntString;
using base::math::CVector3D;
using SDamageInfo = CLifeComponent::SDamageInfo;

namespace {

// The AI component the life reads (its definition, its presets), with a test state current
// that counts the hits told.
class CLifeTestAI : public CAIComponent {
    DECLARE_TYPE(CLifeTestAI, CAIComponent)
public:
    // Switches to the preset without its hooks (the index a test needs).
    void SetPreset(int32_t iIndex) { SetBehaviorPreset(iIndex, false, false); }
    // Set by MakeEnemy to the state that MakeTestStateCurrent made current; its m_iDamageCalls
    // shows whether a hit reached the AI, even when no animation was played.
    CTestAIState* m_pState = nullptr;
};
DEFINE_TYPE(CLifeTestAI) {}

// A plain component that stands for a sibling the life only looks up.
class CLifeTestSibling : public CComponent {
    DECLARE_TYPE(CLifeTestSibling, CComponent)
};
DEFINE_TYPE(CLifeTestSibling) {}

// Stands for a running grab. A test adds it under the key "GRAB", which is where the life looks,
// and ends the grab by disabling the component instead of removing it.
class CLifeTestGrab : public CComponent {
    DECLARE_TYPE(CLifeTestGrab, CComponent)
};
DEFINE_TYPE(CLifeTestGrab) {}

// A reaction whose dodge and block the test sets.
class CLifeTestReaction : public CReactionComponent {
    DECLARE_TYPE(CLifeTestReaction, CReactionComponent)
public:
    // React is empty, so this component plays no animation itself: what a test sees on the enemy
    // after a hit comes from the life.
    void React(CEntity*, int32_t, bool, float, bool, bool, bool) override {}
    bool IsBlocking() override { return m_bBlocking; }
    bool StartBlock() override { return false; }
    bool EndBlock() override { return false; }
    float GetTimeSinceBlockStart() override { return 0.0f; }
    float GetTimeSinceBlockEnd() override { return 0.0f; }
    bool IsDodging() override { return m_bDodging; }
    bool CanDodge(bool) override { return false; }
    bool Dodge(bool, bool) override { return false; }
    bool m_bBlocking = false;
    bool m_bDodging = false;
};
DEFINE_TYPE(CLifeTestReaction) {}

// Opens the protected Lua namespace to the tests, so that an enemy's script callbacks land in the
// table "GruntNs" that SetUp defines.
class CEnemyTestScript : public CScriptComponent {
    DECLARE_TYPE(CEnemyTestScript, CScriptComponent)
public:
    void SetNamespace(const char* pName) { m_sLuaNamespace = pName; }
};
DEFINE_TYPE(CEnemyTestScript) {}

// An unchecked cast: it holds for the "AI" component of an entity built by MakeEnemy, which adds a
// CLifeTestAI. A missing component stays null and the callers do not test for it.
CLifeTestAI* AI(CComponent* p) { return static_cast<CLifeTestAI*>(p); }

// "guard" reacts to nothing up to strength 0 and blocks; "turning" turns; "block" is a block.
const char* const kGruntClass = R"(
class Grunt
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim impactlow 15 "" 2 0 0 0 0.1 0 0 relax DEFAULT
anim impactmedium 15 "" 2 0 0 0 0.1 0 0 relax DEFAULT
anim impacthard 15 "" 2 0 0 0 0.1 0 0 relax DEFAULT
anim blockimpact 15 "" 2 0 0 0 0.1 0 0 relax DEFAULT
anim deathlow 30 "" 3 0 0 0 0.1 0 0 "" DEFAULT
anim deathhard 30 "" 3 0 0 0 0.1 0 0 "" DEFAULT
anim crazyimpact 15 "" 2 0 0 0 0.1 0 0 relax DEFAULT
anim crazyend 15 "" 2 0 0 0 0.1 0 0 relax DEFAULT
anim crazydeath 30 "" 3 0 0 0 0.1 0 0 "" DEFAULT
anim crazyinit 15 "" 2 0 0 0 0.1 0 0 relax DEFAULT
anim regen 60 "" 1 1 0 0 0.1 0 0 "" DEFAULT
anim regeninit 15 "" 2 0 0 0 0.1 0 0 regen DEFAULT
anim impactbreak 15 "" 2 0 0 0 0.1 0 0 relax DEFAULT
track "Ignore Damage"
range 0 14
anim crawlertimeoutdeath 15 "" 3 0 0 0 0.1 0 0 "" DEFAULT
anim guard 60 "" 1 1 0 0 0.1 0 0 "" DEFAULT
track Reactionability
range 0 59
prop Block b 1
prop "Max Strength To No Reaction" i 0
anim block 60 "" 1 1 0 0 0.1 0 0 "" DEFAULT
track Reactionability
range 0 59
prop "Max Strength To No Reaction" i 2
)";

// A floor from x -3000 to the edge (z -1000 to 1000), just below the entities' feet.
std::string FloorTo(float fEdge) {
    // Vertices 0 and 1 lie at x -3000, 2 and 3 at the edge, and the two triangles share the side
    // from 1 to 2. FloorTo(75), for example, ends the ground 275 in front of an enemy standing at
    // x -200.
    const std::string e = std::to_string(fEdge);
    return "vertex -3000 -1 -1000\nvertex -3000 -1 1000\nvertex " + e + " -1 -1000\nvertex " + e +
           " -1 1000\npolygon 0 1 2 Ground \"\"\npolygon 2 1 3 Ground \"\"\n";
}

// Builds a small running game for each test: script state, class, floor, definition, player and
// one enemy, in that order because each later part uses earlier ones. Tests then feed hits or time
// to the life directly and read the outcome from the life, the current action, the orb slots, the
// player's magic and the Lua log.
class EnemyLifeTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order and after TearDown, so the entity world goes first
    // and this effect world outlives it.
    fx_test::CFxWorld m_World;
    test::CScopedEntityWorld m_EntityWorld;

    void SetUp() override {
        for (const char* pPath : {"system/fx/generic/xp_single.bcptl", "system/fx/generic/xp.bcptl",
                                  "system/fx/generic/neutral_single.bcptl", "system/fx/generic/neutral.bcptl",
                                  "system/fx/generic/fire_loop_ragdoll.bcptl"})
            m_World.Put(pPath);
        RegisterAllTypes();
        // The game time is global, so a value set here would carry over into other tests; TearDown
        // puts it back to 0.
        base::global::PublishGameTime(100.0f);
        m_pManager = CGameManager::GetInstance();
        m_pManager->Init();
        CPlayerStats::GetInstance();
        CreateScriptState(false, CRntString(""));
        // Each callback appends its name and arguments to one global string, closed by a
        // semicolon, so a single comparison in a test checks which callbacks ran, with what, and
        // in which order. The enemy's own callbacks sit in GruntNs, the one for a defeat in
        // guicallbacks.
        Run("log = ''\n"
            "guicallbacks = { OnEnemyDefeated = function(e, c) log = log .. 'defeated ' .. e .. ',' .. c .. ';' end }\n"
            "Sound = { BlockSound = function(v) log = log .. 'blocksound;' end }\n"
            "GruntNs = { OnDead = function(e, a) log = log .. 'dead ' .. e .. ',' .. a .. ';' end,\n"
            "  OnBeforeDropEnergy = function(e) log = log .. 'energy ' .. e .. ';' end,\n"
            "  OnBeforeDropPX = function(e) log = log .. 'px ' .. e .. ';' end }\n");
        m_pClass = test_support::LoadClassSource(kGruntClass);
        // A fatal assertion in SetUp skips the test body, but TearDown still runs, so it has to
        // cope with a world that is only partly built.
        ASSERT_NE(m_pClass, nullptr);
        // Needed before the first MakeEnemy, which hands the current scenario to the new entity.
        MakeScenario(FloorTo(3000.0f));

        // These recorders are static and keep their values from one test to the next, so they
        // start from zero here.
        fx_test::CPXRecordingAttack::ms_fPX = 0.0f;
        fx_test::CPXRecordingAttack::ms_iFailed = 0;
        // The definition has to be registered before an enemy is made, since its AI is tied to the
        // name "GruntDef" and its life takes its values from there.
        MakeDefinition();

        m_pHero = m_pManager->CreateEntity("Hero", true);
        fx_test::AddSibling<CInputComponent>(m_pHero, "INPUT");
        fx_test::AddSibling<fx_test::CPXRecordingAttack>(m_pHero, "ATTACK");
        // No inventory: both powers count as owned.
        m_pMagic = fx_test::AddMagic(m_pHero);
        // Much of the life's behaviour depends on who the player is, such as credit for kills,
        // energy drops and the crazy timer, so the tests stop here if the manager does not see
        // "Hero" as the player.
        ASSERT_EQ(m_pManager->GetPlayer(), m_pHero);
        // Placed 200 to the left of the player; the ledge tests work out their floor edges from
        // this position.
        m_pGrunt = MakeEnemy("Grunt01", -200.0f, &m_pLife);
    }
    void TearDown() override {
        // AutoRecoverEnergy turns on a switch that lives outside the fixture; left on, it would
        // stop the energy drops of later tests.
        energy_pickup::ResetSwitches();
        // The enemies point to the scenario and are still alive here, so they let go of it before
        // it is deleted further down.
        for (CEntity* pEntity : m_Entities) pEntity->SetScenario(nullptr);
        DestroyScriptState();
        CGameManager::DestroyInstance();
        CPlayerStats::DestroyInstance();
        // Scenario and class belong to the fixture. They go after the manager, because until then
        // its entities may still refer to them.
        base::mem::Delete(m_pScenario);
        base::mem::Delete(m_pClass);
        base::global::PublishGameTime(0.0f);
    }

    template <class T>
    static T* Add(CEntity* pEntity, const char* szKey) {
        // The key decides which role the component plays for its siblings, for example "LIFE" or
        // "GRAB". The cache is refreshed after adding, so that siblings can find the newcomer. The
        // returned pointer is for use only; no test deletes it.
        T* p = static_cast<T*>(T::Create(base::mem::E_ALLOC_LOGIC));
        p->Setup(CRntString(szKey), 0, 0.0f);
        pEntity->AddComponent(p);
        pEntity->UpdateComponentCache();
        return p;
    }
    // Sends a set message with text parameters. The receiver tells them apart by position, so a
    // slot that is to stay unused still has to be written as an empty string. A message that the
    // component does not handle fails the test under the message's name.
    static void Send(CComponent* pComponent, const char* pName, std::initializer_list<const char*> texts) {
        SComponentMessage message(pComponent->GetKey(), CRntString(pName), E_MESSAGE_SET);
        for (const char* pText : texts) message.m_Parameters.WriteFormat("s", pText);
        EXPECT_EQ(pComponent->OnMessage(message), E_MESSAGE_HANDLED) << pName;
    }
    // Replaces the floor, also in the middle of a test. The enemies are detached before the old
    // scenario is deleted and attached to the new one at the end. The assertions leave only this
    // function, not the calling test.
    void MakeScenario(const std::string& sSource) {
        if (m_pScenario != nullptr) {
            for (CEntity* pEntity : m_Entities) pEntity->SetScenario(nullptr);
            base::mem::Delete(m_pScenario);
        }
        // The text is compiled to the binary collision format and read back through the game's own
        // reader, so the tests stand on a floor loaded the way a level is.
        tools::level::SCollisionSource parsed;
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(tools::level::ParseCollisionSource(sSource, &parsed, &error)) << error;
        ASSERT_TRUE(tools::level::WriteCollisionFile(parsed, &bytes, &error)) << error;
        m_pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
        base::file::CRntFile file(base::mem::E_ALLOC_LOGIC);
        file.WriteBytes(bytes.data(), uint32_t(bytes.size()));
        // Writing leaves the position behind the last byte, so the file is rewound before the
        // reader starts.
        file.Seek(0, 0);
        ASSERT_TRUE(ReadCollisionData(file, m_pScenario->GetPolygons(), m_pScenario));
        // Built from the polygons, hence after they have been read.
        m_pScenario->BuildSpatialNodes();
        // Reaches the enemies that MakeEnemy recorded; the player and entities made straight
        // through the manager are not in this list and get no scenario.
        for (CEntity* pEntity : m_Entities) pEntity->SetScenario(m_pScenario);
    }
    // An enemy of the class with its definition, facing the player from the left.
    template <class TLife = CEnemyLifeComponent>
    CEntity* MakeEnemy(const char* szName, float fX, TLife** ppLife, const char* szClassName = "Grunt") {
        // Builds the enemy in dependency order: class, place, animation, movement, AI with
        // definition, script, and the life last, because it works with all the others. The life
        // type is a template argument so that the reaver, succubus and crawler lives share this
        // set-up.
        CEntity* pEnemy = m_pManager->CreateEntity(szName, true);
        m_Entities.push_back(pEnemy);
        // All enemies share the data of one class but answer the given name, which lets a test
        // pass a Grunt off as a "zombie" or a "necromancer".
        pEnemy->SetCharClass(m_pClass, CRntString(szClassName));
        pEnemy->StorePosition(CVector3D(fX, 0.0f, 0.0f));
        pEnemy->SetDirection(CVector3D(0.0f, CCharacterLifeComponent::kFacingRight, 0.0f));
        CAnimationComponent* pAnimation = Add<CAnimationComponent>(pEnemy, "ANIMATION");
        pAnimation->PopulateActions("DEFAULT");
        pAnimation->SetDefaultLoop(CRntString("relax"));
        // Starts in "relax", so a test can tell that a hit played nothing by finding this action
        // still current.
        pAnimation->SetAction(CRntString("relax"), true, false, false);
        CMovementComponent* pMovement = Add<CMovementComponent>(pEnemy, "MOVEMENT");
        pMovement->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
        auto* pAI = static_cast<CLifeTestAI*>(CLifeTestAI::Create(base::mem::E_ALLOC_LOGIC));
        test_support::AddTestAI(pEnemy, "GruntDef", pAI);
        pAI->m_pState = test_support::MakeTestStateCurrent(pAI);
        // The life is what these tests update.
        pAI->SetUpdatePeriod(-1.0f);
        CEnemyTestScript* pScript = Add<CEnemyTestScript>(pEnemy, "SCRIPT");
        pScript->SetNamespace("GruntNs");
        TLife* pLife = Add<TLife>(pEnemy, "LIFE");
        pEnemy->UpdateComponentCache();
        // The first three names are the impacts for strengths 0, 1 and 2, and the fifth is the
        // impact while blocking. The empty ones leave their slots without an animation.
        Send(pLife, "SetImpactParams", {"impactlow", "impactmedium", "impacthard", "", "blockimpact", ""});
        // The medium death is left empty on purpose: a kill with strength 1 then has to fall back
        // to "deathhard".
        Send(pLife, "SetDeadParams", {"deathlow", "", "deathhard", "", "", ""});
        // Comes after the messages and after the AI is in place, since this is the step where the
        // life takes up the definition's values.
        pLife->PreBeginPlay();
        pEnemy->SetScenario(m_pScenario);
        *ppLife = pLife;
        return pEnemy;
    }
    // A plain chain hit with every other field at its default; tests change single fields
    // afterwards. The attacker may be null, as for damage without a source.
    static SDamageInfo Hit(float fDamage, CEntity* pAttacker, int32_t iStrength = 0) {
        SDamageInfo info;
        info.m_fDamage = fDamage;
        info.m_pAttacker = pAttacker;
        info.m_iStrength = iStrength;
        info.m_iDamageType = SDamageInfo::E_DAMAGE_CHAIN;
        return info;
    }
    // Works between CreateScriptState and DestroyScriptState only. A chunk that does not compile
    // or run fails the test with its source as the message.
    static void Run(const char* pChunk) { ASSERT_EQ(luaL_dostring(g_pScriptState, pChunk), 0) << pChunk; }
    // Reads the log and empties it, so each call returns just what happened since the one before.
    // Tests also call it and ignore the result to drop entries from their set-up.
    static std::string Log() {
        lua_getglobal(g_pScriptState, "log");
        // Copied before the pop, because the characters belong to Lua and may be collected once
        // the value has left the stack.
        std::string s = lua_tostring(g_pScriptState, -1) != nullptr ? lua_tostring(g_pScriptState, -1) : "";
        lua_pop(g_pScriptState, 1);
        Run("log = ''");
        return s;
    }
    // An entity without an animation component gives an empty name, so a comparison fails instead
    // of crashing.
    std::string ActionOf(CEntity* pEntity) const {
        CAnimationComponent* pAnimation = CAnimationComponent::Of(pEntity);
        return pAnimation != nullptr ? pAnimation->GetCurrentActionName().CStr() : "";
    }
    // Starts the action from its beginning, which puts the enemy inside the class source's ranges
    // that start at frame 0, such as those of "guard", "block" and "impactbreak".
    void Play(CEntity* pEntity, const char* szAction) const {
        CAnimationComponent::Of(pEntity)->SetAction(CRntString(szAction), true, false, false);
    }
    // Names the animations for the impact, the end and the death of the crazy state. An enemy that
    // was not given these does not turn crazy from a hit, so tests call this to allow it.
    static void Crazy(CEnemyLifeComponent* pLife) {
        Send(pLife, "SetCrazyParams", {"crazyimpact", "crazyend", "crazydeath"});
    }
    // Counts orbs in the manager's slots. Without prepared orb pools no slot becomes active and
    // the value goes straight to the player.
    int32_t ActivePX() const {
        int32_t n = 0;
        for (int32_t i = 0; i < CGameManager::kNumOrbs; ++i) n += m_pManager->GetPXOrb(i).IsActive() ? 1 : 0;
        return n;
    }
    // The amounts of the active energy orbs, in slot order ("5,25,").
    std::string EnergyOrbs() const {
        // Amounts are cut to whole numbers for the text; a small energy orb carries 5 and a big
        // one 25.
        std::string s;
        for (int32_t i = 0; i < CGameManager::kNumOrbs; ++i) {
            if (m_pManager->GetEnergyOrb(i).IsActive())
                s += std::to_string(int(m_pManager->GetEnergyOrb(i).GetState().m_fAmount)) + ",";
        }
        return s;
    }

    // The kills the player's attack counted in the game blackboard.
    int32_t Kills() const {
        // A missing section or a missing entry both count as no kill, since neither needs to exist
        // before the first one.
        int32_t iKills = 0;
        CBlackboard::CSection* pSection = m_pManager->GetGameBlackboard().GetSection(CRntString("GAME_PROGRESS"));
        if (pSection == nullptr || !pSection->GetInt(CRntString("NumKills"), iKills)) return 0;
        return iKills;
    }
    // The player's magic, where energy arrives at once when no orb pools were prepared; tests then
    // read drops as a change of its energy.
    CMagicComponent* m_pMagic = nullptr;

    CGameManager* m_pManager = nullptr;
    CScenario* m_pScenario = nullptr;
    CCharClass* m_pClass = nullptr;
    // An enemy kind's tuning "GruntDef", with five behaviour presets that never activate by life.
    void MakeDefinition() {
        // Four drops on a life of 100 give the thresholds 75, 50, 25 and 0. Each drop is worth 10
        // energy, which splits into two small orbs. The crazy life of 30 lies between two
        // thresholds, and many tests hit from 40 down to 25 to cross it.
        m_pDefinition = test_support::RegisterTestDefinition("GruntDef");
        m_pDefinition->m_fLife = 100.0f;
        m_pDefinition->m_fCrazyLife = 30.0f;
        m_pDefinition->m_fCrazyTime = 5.0f;
        m_pDefinition->m_fCrazyLifeRecovery = 50.0f;
        m_pDefinition->m_fPX = 30.0f;
        m_pDefinition->m_iEnergyNum = 10;
        m_pDefinition->m_iEnergyNumDrops = 4;
        m_pDefinition->m_sTravelBookCharclass = "GruntBook";
        // Gives the indexes 0 to 4, which the reaver test walks through. A ratio of -1 cannot be
        // reached by any life, so a preset changes only when a test asks for it or raises the
        // ratio.
        for (int32_t i = 0; i < 5; ++i) test_support::AddTestPreset(m_pDefinition, -1.0f);
    }
    // Tests edit this directly. Changed life or drop values reach an existing enemy only after
    // InitFromDefinition, which copies them into the life, while the preset fields changed below
    // take effect without it.
    CEnemyDefinition* m_pDefinition = nullptr;
    // The enemies made by MakeEnemy, kept so that their scenario can be swapped or taken away; the
    // list does not own them.
    std::vector<CEntity*> m_Entities;
    CEntity* m_pHero = nullptr;
    CEntity* m_pGrunt = nullptr;
    CEnemyLifeComponent* m_pLife = nullptr;
};

}  // namespace

// ---- Set-up and refusals

TEST_F(EnemyLifeTest, TheDefinitionGivesLifeCrazyValuesAndDropsAndResetReadsItAgain) {
    EXPECT_EQ(m_pLife->GetMaxLife(), 100.0f);
    EXPECT_EQ(m_pLife->GetCurrentLife(), 100.0f);
    EXPECT_EQ(m_pLife->GetLifeState(), CLifeComponent::E_LIFE_ALIVE);
    EXPECT_EQ(m_pLife->GetCrazyLife(), 30.0f);
    EXPECT_EQ(m_pLife->GetCrazyRecoveryLife(), 50.0f);
    ASSERT_EQ(m_pLife->GetEnergyDrops().GetCount(), 4);
    // 10 energy per drop is below 30, so it comes as two small orbs of 5 and no big one.
    EXPECT_EQ(m_pLife->GetEnergyDrops().GetHead()->m_value.m_iSmall, 2);
    // Moves several values away from their start, so that Reset has something to put back: the
    // override returns to -1, meaning none, and the life to the definition's 100.
    m_pLife->m_iDropEnergyOverride = 40;
    m_pLife->m_bCanDropPX = false;
    m_pLife->SetCrazyCondition("1 == 0");
    m_pLife->SetLife(20.0f, true);
    m_pLife->Reset();
    EXPECT_EQ(m_pLife->GetCurrentLife(), 100.0f);
    EXPECT_EQ(m_pLife->m_iDropEnergyOverride, -1);
    EXPECT_TRUE(m_pLife->m_bCanDropPX);
    EXPECT_EQ(m_pLife->GetEnergyDrops().GetCount(), 4) << "rebuilt, not grown";
    // Without the definition's life the crazy values stay closed.
    m_pLife->InitFromDefinition(true);
    // With true the definition's life is left out and the life component's own 70 applies instead
    // of 100.
    EXPECT_EQ(m_pLife->GetMaxLife(), 70.0f);
    EXPECT_EQ(m_pLife->GetCrazyLife(), 0.0f);
}

TEST_F(EnemyLifeTest, RefusedHitsChangeNothing) {
    CTestTargetComponent* pTarget = Add<CTestTargetComponent>(m_pGrunt, "TARGETCOMP");
    // Restricts the enemy to the player as its target, which makes it refuse hits from other
    // attackers.
    pTarget->SetTargetOnlyPlayer(true);
    pTarget->ForceTarget(m_pHero);
    m_pGrunt->UpdateComponentCache();
    CEntity* pOther = m_pManager->CreateEntity("Grunt02", true);
    SDamageInfo fromOther = Hit(10.0f, pOther);
    fromOther.m_iStrength = 2;
    EXPECT_EQ(m_pLife->ReceiveHit(fromOther), CLifeComponent::E_HIT_REFUSED);
    EXPECT_EQ(m_pLife->GetCurrentLife(), 100.0f);
    // The refused hit had strength 2. The stored strength is still 0, so the refusal comes before
    // any part of the hit is recorded.
    EXPECT_EQ(m_pLife->GetLastHitStrength(), 0) << "refused before anything is stored";
    EXPECT_EQ(ActionOf(m_pGrunt), "relax");
    SDamageInfo fromHero = Hit(10.0f, m_pHero);
    EXPECT_EQ(m_pLife->ReceiveHit(fromHero), CLifeComponent::E_HIT_TAKEN);
    EXPECT_EQ(m_pLife->GetCurrentLife(), 90.0f);

    // Protected: the block effect's sound, nothing taken.
    Log();
    // Protection and ignored hits both refuse the hit, but a protected enemy also plays the block
    // effect, which the log shows as its sound.
    m_pLife->SetProtected(true);
    SDamageInfo again = Hit(10.0f, m_pHero);
    EXPECT_EQ(m_pLife->ReceiveHit(again), CLifeComponent::E_HIT_REFUSED);
    EXPECT_EQ(Log(), "blocksound;");
    m_pLife->SetProtected(false);
    // Hits ignored.
    m_pLife->SetHitsIgnored(true);
    EXPECT_EQ(m_pLife->ReceiveHit(again), CLifeComponent::E_HIT_REFUSED);
    EXPECT_EQ(m_pLife->GetCurrentLife(), 90.0f);
}

TEST_F(EnemyLifeTest, NoHitLandsWhileThePlayerIsDead) {
    // Gives the player a life that is already dead. The attacker is alive in no sense the enemy
    // accepts, so even a plain hit is refused.
    Add<CTestLife>(m_pHero, "LIFE")->ForceState(CLifeComponent::E_LIFE_DEAD);
    SDamageInfo info = Hit(10.0f, m_pHero);
    EXPECT_EQ(m_pLife->ReceiveHit(info), CLifeComponent::E_HIT_REFUSED);
    EXPECT_EQ(m_pLife->GetCurrentLife(), 100.0f);
}

// ---- Reactions, blocks and impacts

TEST_F(EnemyLifeTest, AWeakHitInAGuardRangeIsBlockedOrDodged) {
    CLifeTestReaction* pReaction = Add<CLifeTestReaction>(m_pGrunt, "REACTION");
    m_pGrunt->UpdateComponentCache();
    // "guard" blocks and allows no reaction up to strength 0. Strength 0 is therefore stopped,
    // either as a plain block or, when the enemy is dodging and the hit can be dodged, as a dodge.
    // Strength 1 is above the limit and costs its 10 life.
    struct SCase {
        bool bDodging;
        bool bDodgeable;
        int32_t iStrength;
        int32_t iResult;
        float fLife;
    } const cases[] = {
        {false, false, 0, CLifeComponent::E_HIT_BLOCKED, 100.0f},
        {true, true, 0, CLifeComponent::E_HIT_BLOCKED_DODGING, 100.0f},
        {false, false, 1, CLifeComponent::E_HIT_TAKEN, 90.0f},  // above the no-reaction strength
    };
    // Life, action and the failure count are set again for each case, since a hit that lands
    // changes the life and leaves "guard" for an impact.
    for (const SCase& c : cases) {
        m_pLife->SetLife(100.0f, true);
        Play(m_pGrunt, "guard");
        pReaction->m_bDodging = c.bDodging;
        fx_test::CPXRecordingAttack::ms_iFailed = 0;
        SDamageInfo info = Hit(10.0f, m_pHero, c.iStrength);
        info.m_bDodgeableOnFloor = c.bDodgeable;
        EXPECT_EQ(m_pLife->ReceiveHit(info), c.iResult) << c.iStrength << c.bDodging;
        EXPECT_EQ(m_pLife->GetCurrentLife(), c.fLife);
        // A dodged hit is also stopped, yet the attacker is told of a failure only for the plain
        // block.
        EXPECT_EQ(fx_test::CPXRecordingAttack::ms_iFailed, c.iResult == CLifeComponent::E_HIT_BLOCKED ? 1 : 0)
            << "the attacker hears of a block";
    }
    // Strengths up to 2 cause no reaction where the range allows 2, and strength 3 always reacts.
    for (int32_t iStrength = 0; iStrength <= 3; ++iStrength) {
        // Played again for each strength, because a reaction replaces the action and the next hit
        // would then meet a different range.
        Play(m_pGrunt, "block");
        SDamageInfo info = Hit(1.0f, m_pHero, iStrength);
        m_pLife->ReceiveHit(info);
        EXPECT_EQ(ActionOf(m_pGrunt) == "block", iStrength <= 2) << iStrength;
    }
}

TEST_F(EnemyLifeTest, ADropOfEnergyForcesTheHardImpactUnlessAGrabRuns) {
    // Four drops: the hit from 100 to 70 crosses 75.
    struct SCase {
        bool bGrab;
        const char* pAction;
    } const cases[] = {{false, "impacthard"}, {true, "relax"}};
    for (const SCase& c : cases) {
        CEnemyLifeComponent* pLife = nullptr;
        CEntity* pEnemy = MakeEnemy(c.bGrab ? "Grunt03" : "Grunt02", -200.0f, &pLife);
        if (c.bGrab) Add<CLifeTestGrab>(pEnemy, "GRAB");
        pEnemy->UpdateComponentCache();
        SDamageInfo info = Hit(30.0f, m_pHero);
        // The hit asks for no reaction, so the hard impact in the first case can come only from
        // the energy drop. The grab in the second case suppresses even that.
        info.m_bNoReaction = true;
        EXPECT_EQ(pLife->ReceiveHit(info), CLifeComponent::E_HIT_TAKEN);
        EXPECT_EQ(ActionOf(pEnemy), c.pAction) << c.bGrab;
    }
    // Without a drop, a hit that does not react plays no impact.
    SDamageInfo small = Hit(5.0f, m_pHero);
    // From 100 to 95 and then to 90 no threshold is crossed, so these two hits show the ordinary
    // rule: no reaction when the hit says so, otherwise the impact for its strength.
    small.m_bNoReaction = true;
    m_pLife->ReceiveHit(small);
    EXPECT_EQ(ActionOf(m_pGrunt), "relax");
    SDamageInfo reacting = Hit(5.0f, m_pHero, 1);
    m_pLife->ReceiveHit(reacting);
    EXPECT_EQ(ActionOf(m_pGrunt), "impactmedium");
}

TEST_F(EnemyLifeTest, ABlockedHitInABlockActionPlaysTheBlockImpact) {
    CLifeTestReaction* pReaction = Add<CLifeTestReaction>(m_pGrunt, "REACTION");
    m_pGrunt->UpdateComponentCache();
    // "block" lets strengths up to 2 pass without a reaction, so the hit causes no ordinary
    // impact. Because the enemy reports that it is blocking, the fifth name of SetImpactParams is
    // played instead.
    pReaction->m_bBlocking = true;
    CAnimationComponent::Of(m_pGrunt)->SetAction(CRntString("block"), true, false, false);
    SDamageInfo info = Hit(0.0f, m_pHero, 0);
    info.m_bNoReaction = true;
    m_pLife->ReceiveHit(info);
    EXPECT_EQ(ActionOf(m_pGrunt), "blockimpact");
}

TEST_F(EnemyLifeTest, AHitSwitchingToAFinalPresetPlaysNothing) {
    CLifeTestAI* pAI = AI(m_pGrunt->GetComponentByName("AI"));
    // Presets 1 and 2 may activate at any life; the first plays no reaction on its switch.
    m_pDefinition->GetPreset(1)->m_fLifeRatio = 1.0f;
    m_pDefinition->GetPreset(1)->m_bNoReactionOnSwitch = true;
    m_pDefinition->GetPreset(2)->m_fLifeRatio = 1.0f;
    // The first hit leaves 95 of 100 life, a ratio of 0.95 that both raised presets accept. Only
    // one switch is made per hit, so the index is 1 and not 2 afterwards.
    SDamageInfo info = Hit(5.0f, m_pHero, 2);
    EXPECT_EQ(m_pLife->ReceiveHit(info), CLifeComponent::E_HIT_TAKEN);
    EXPECT_EQ(ActionOf(m_pGrunt), "relax");
    EXPECT_EQ(pAI->GetBehaviorPresetIndex(), 1);
    // The AI state hears of the damage although the switch kept the animation from playing.
    EXPECT_EQ(pAI->m_pState->m_iDamageCalls, 1);
    m_pLife->ReceiveHit(info);
    EXPECT_EQ(ActionOf(m_pGrunt), "impacthard") << "a switched preset forces the hard impact";
}

// ---- Damage over time

TEST_F(EnemyLifeTest, DamageOverTimeTicksAtEachPeriodMarkAndEndsWithItsEffect) {
    CFXComponent* pEffects = Add<CFXComponent>(m_pGrunt, "FX");
    m_pGrunt->UpdateComponentCache();
    // No direct damage and no attacker, just three ticks of 4 spread over 3 s: one tick each
    // second, 12 in all, taking the life from 100 to 88.
    SDamageInfo fire = Hit(0.0f, nullptr);
    fire.m_iDamageType = SDamageInfo::E_DAMAGE_FIRE;
    fire.m_fDotDuration = 3.0f;
    fire.m_iDotTicks = 3;
    fire.m_fDotTickDamage = 4.0f;
    m_pLife->ReceiveHit(fire);
    // The effect is found under the name "poison" although the damage type is fire; its presence
    // shows whether damage over time is running.
    EXPECT_NE(pEffects->FindEffect("poison"), nullptr);
    std::string ticks;
    float fLife = m_pLife->GetCurrentLife();
    // 32 steps of 0.1 s reach 3.2 s, a little past the last mark, so that a tick delayed by
    // rounding still falls inside the loop.
    for (int32_t iFrame = 1; iFrame <= 32; ++iFrame) {
        m_pLife->UpdateDamageOverTime(0.1f);
        if (m_pLife->GetCurrentLife() != fLife) ticks += std::to_string(iFrame) + ",";
        fLife = m_pLife->GetCurrentLife();
    }
    // Float steps of 0.1 s land each mark (1.0, 2.0 and 3.0 s) in its frame or the next.
    EXPECT_EQ(m_pLife->GetCurrentLife(), 88.0f) << ticks;
    EXPECT_TRUE(ticks == "10,20,30," || ticks == "10,20,31," || ticks == "10,21,30," || ticks == "10,21,31," ||
                ticks == "11,20,30," || ticks == "11,20,31," || ticks == "11,21,30," || ticks == "11,21,31,")
        << ticks;
    EXPECT_EQ(pEffects->FindEffect("poison"), nullptr);
    // A remaining time below 0 is how the life marks that no damage over time is running.
    EXPECT_LT(m_pLife->GetDamageOverTimeRemaining(), 0.0f);

    // A second record while one runs restarts the count: 1.5 s after it the first tick has come.
    m_pLife->ReceiveHit(fire);
    // The first tick comes at 1 s and lowers 88 to 84. The new hit sets the clock back to zero, so
    // 0.5 s later nothing is due, and at 1.1 s the next tick gives 80.
    m_pLife->UpdateDamageOverTime(1.5f);
    m_pLife->ReceiveHit(fire);
    EXPECT_NE(pEffects->FindEffect("poison"), nullptr);
    m_pLife->UpdateDamageOverTime(0.5f);
    EXPECT_EQ(m_pLife->GetCurrentLife(), 84.0f) << "no tick 2 s after the first record";
    m_pLife->UpdateDamageOverTime(0.6f);
    EXPECT_EQ(m_pLife->GetCurrentLife(), 80.0f);
    // Ticks of 0 or less run nothing.
    m_pLife->EndDamageOverTime();
    fire.m_iDotTicks = 0;
    m_pLife->ReceiveHit(fire);
    EXPECT_LT(m_pLife->GetDamageOverTimeRemaining(), 0.0f);
}

// ---- Life floors and death

TEST_F(EnemyLifeTest, ACrazyEnemyWithDeadAnimationsIsKeptAtOneLife) {
    m_pLife->SetLife(5.0f, true);
    // Sets the state directly instead of through GoCrazy, so no timer was started and the test
    // sees just the lower limit of the life: 5 minus 10 would be lethal, but the result is held at
    // 1.
    m_pLife->SetLifeState(CLifeComponent::E_LIFE_CRAZY, nullptr);
    SDamageInfo info = Hit(10.0f, m_pHero);
    m_pLife->ReceiveHit(info);
    EXPECT_EQ(m_pLife->GetCurrentLife(), 1.0f);
    EXPECT_EQ(m_pLife->GetLifeState(), CLifeComponent::E_LIFE_CRAZY);
}

TEST_F(EnemyLifeTest, ALethalRecordFromThePlayerKillsCreditsAndDropsExperience) {
    // With the pools ready, experience appears as orbs in the manager's slots, where the test can
    // count them and watch them move.
    m_pManager->PrepareOrbEffectPools();
    // Without energy drops the log holds just the callbacks of the death itself. The life copied
    // the old count when it was made, so it has to read the definition again.
    m_pDefinition->m_iEnergyNumDrops = 0;
    m_pLife->InitFromDefinition(false);
    Log();
    // Twice the enemy's life: the rest is cut off and the life stops at exactly 0.
    SDamageInfo info = Hit(200.0f, m_pHero, 1);
    EXPECT_EQ(m_pLife->ReceiveHit(info), CLifeComponent::E_HIT_TAKEN);
    EXPECT_EQ(m_pLife->GetCurrentLife(), 0.0f);
    EXPECT_EQ(m_pLife->GetLifeState(), CLifeComponent::E_LIFE_DEAD);
    EXPECT_EQ(ActionOf(m_pGrunt), "deathhard") << "no medium death: the fallback";
    // The order is fixed by this text: the script's death callback, then the announcement of the
    // experience, then the defeat with the travel book class from the definition.
    EXPECT_EQ(Log(), "dead Grunt01,Hero;px Grunt01;defeated Grunt01,GruntBook;");
    EXPECT_EQ(Kills(), 1);
    // 30 experience: one big and one small orb in the slots, flying in the frame's update.
    EXPECT_EQ(ActivePX(), 2);
    // The attack has received nothing yet, because the experience is still carried by the flying
    // orbs.
    EXPECT_EQ(fx_test::CPXRecordingAttack::ms_fPX, 0.0f);
    const CVector3D vBefore = m_pManager->GetPXOrb(0).GetState().m_vPosition;
    // One frame at 30 frames per second is enough to show that the orbs are moved by the manager's
    // update.
    m_pManager->UpdateDroppables(1.0f / 30.0f);
    EXPECT_NE(m_pManager->GetPXOrb(0).GetState().m_vPosition.x, vBefore.x);
    EXPECT_EQ(m_pLife->ReceiveHit(info), CLifeComponent::E_HIT_REFUSED) << "a second record";
}

TEST_F(EnemyLifeTest, AKillWithoutAttackerDropsNoExperience) {
    Log();
    // Without an attacker the callback gets an empty name. No experience is announced and no
    // defeat reported, but the death still counts as a kill.
    m_pLife->Kill(true, false);
    EXPECT_EQ(Log(), "dead Grunt01,;");
    EXPECT_EQ(Kills(), 1);
    EXPECT_EQ(fx_test::CPXRecordingAttack::ms_fPX, 0.0f);
    EXPECT_EQ(ActionOf(m_pGrunt), "deathlow");
}

// ---- Crazy state

TEST_F(EnemyLifeTest, AHitCrossingTheCrazyLifeMayMakeTheEnemyCrazy) {
    // The crazy life is 30. A hit from 40 to 25 crosses it and counts if the crazy animations were
    // given, while one from 28 to 20 starts below the line and does not.
    struct SCase {
        bool bCrazyParams;
        float fFrom;
        float fTo;
        int32_t iState;
    } const cases[] = {
        {false, 40.0f, 25.0f, CLifeComponent::E_LIFE_ALIVE},
        {true, 40.0f, 25.0f, CLifeComponent::E_LIFE_CRAZY},
        {true, 28.0f, 20.0f, CLifeComponent::E_LIFE_ALIVE},
    };
    int32_t iEnemy = 10;
    for (const SCase& c : cases) {
        CEnemyLifeComponent* pLife = nullptr;
        CEntity* pEnemy = MakeEnemy(("Grunt" + std::to_string(iEnemy++)).c_str(), -200.0f, &pLife);
        if (c.bCrazyParams) Crazy(pLife);
        pLife->SetLife(c.fFrom, true);
        SDamageInfo info = Hit(c.fFrom - c.fTo, m_pHero, 1);
        pLife->ReceiveHit(info);
        EXPECT_EQ(pLife->GetLifeState(), c.iState) << c.fFrom << " to " << c.fTo;
        if (c.iState == CLifeComponent::E_LIFE_CRAZY) {
            EXPECT_EQ(ActionOf(pEnemy), "crazyimpact");
            // The manager keeps a single enemy as the one waiting to be finished. Ending the state
            // below frees that place, which would otherwise keep the next case from turning crazy.
            EXPECT_EQ(m_pManager->GetPendingFinishEnemy(), pEnemy);
            pLife->EndCrazy(false, true);
        }
    }
}

TEST_F(EnemyLifeTest, TheCrazyTimerEndsTheStateWithRecoveryOnceAndAGrabStopsIt) {
    Crazy(m_pLife);
    m_pLife->SetLife(20.0f, true);
    // Asks for 2 s. One second passes first, so the next one would end the state if the player's
    // input stayed on.
    m_pLife->GoCrazy(2.0f, true, false);
    EXPECT_EQ(ActionOf(m_pGrunt), "crazyinit");
    EXPECT_EQ(m_pManager->GetPendingFinishEnemy(), m_pGrunt);
    m_pLife->Update(1.0f);
    EXPECT_EQ(m_pLife->GetLifeState(), CLifeComponent::E_LIFE_CRAZY);
    // The player's input is off: two more seconds.
    CInputComponent::Of(m_pHero)->SetEnabled(false);
    m_pLife->Update(1.0f);
    EXPECT_EQ(m_pLife->GetLifeState(), CLifeComponent::E_LIFE_CRAZY);
    CInputComponent::Of(m_pHero)->SetEnabled(true);
    // The updates add up to 4.5 s, which is past the 2 s asked for even with the two extra
    // seconds.
    m_pLife->Update(2.5f);
    EXPECT_EQ(m_pLife->GetLifeState(), CLifeComponent::E_LIFE_ALIVE);
    EXPECT_EQ(m_pLife->GetCurrentLife(), 50.0f) << "healed to the recovery life";
    EXPECT_EQ(ActionOf(m_pGrunt), "crazyend");
    EXPECT_EQ(m_pManager->GetPendingFinishEnemy(), nullptr);

    // A grab stops the timer for good.
    m_pLife->GoCrazy(1.0f, false, true);
    CLifeTestGrab* pGrab = Add<CLifeTestGrab>(m_pGrunt, "GRAB");
    m_pLife->Update(0.5f);
    // -1 marks a stopped timer. Once the grab is over the timer does not start again, so even 5 s
    // more leave the enemy crazy until EndCrazy is called.
    EXPECT_EQ(m_pLife->GetCrazyElapsed(), -1.0f);
    pGrab->SetEnabled(false);
    m_pLife->Update(5.0f);
    EXPECT_EQ(m_pLife->GetLifeState(), CLifeComponent::E_LIFE_CRAZY);
    // No recovery heal was asked.
    m_pLife->EndCrazy(true, true);
    EXPECT_EQ(m_pLife->GetCurrentLife(), 50.0f);
}

TEST_F(EnemyLifeTest, ASecondCrazyEnemyEndsTheFirstWithItsRecovery) {
    CEnemyLifeComponent* pSecond = nullptr;
    CEntity* pOther = MakeEnemy("Grunt02", -400.0f, &pSecond);
    Crazy(m_pLife);
    Crazy(pSecond);
    m_pLife->SetLife(20.0f, true);
    m_pLife->GoCrazy(5.0f, false, false);
    EXPECT_TRUE(CEnemyLifeComponent::IsAnotherEnemyCrazy());
    // A hit cannot make a second enemy crazy while one is.
    pSecond->SetLife(40.0f, true);
    // 40 to 25 crosses the crazy life and would normally be enough; the other enemy's state is
    // what prevents it here.
    SDamageInfo info = Hit(15.0f, m_pHero, 1);
    pSecond->ReceiveHit(info);
    EXPECT_EQ(pSecond->GetLifeState(), CLifeComponent::E_LIFE_ALIVE);
    // A direct call is not held back like a hit. It takes over the manager's single place and ends
    // the first enemy's state, which heals that enemy from 20 to its recovery life of 50.
    pSecond->GoCrazy(5.0f, false, false);
    EXPECT_EQ(m_pManager->GetPendingFinishEnemy(), pOther);
    EXPECT_EQ(m_pLife->GetLifeState(), CLifeComponent::E_LIFE_ALIVE);
    EXPECT_EQ(m_pLife->GetCurrentLife(), 50.0f);
    EXPECT_EQ(ActionOf(m_pGrunt), "crazyend");
    // Going back to the pool releases the hold.
    pSecond->OnReturnToPool();
    // The manager must not keep pointing to an enemy that went back to the pool, as the same
    // object may later be handed out as another enemy.
    EXPECT_EQ(m_pManager->GetPendingFinishEnemy(), nullptr);
    EXPECT_EQ(pSecond->GetLifeState(), CLifeComponent::E_LIFE_ALIVE);
}

TEST_F(EnemyLifeTest, TheFloorNearbyIsPlainOnlyWithoutALedgeWithin300) {
    EXPECT_TRUE(m_pLife->IsNearbyFloorPlain());
    // The enemy stands at x -200, so this edge is 275 away and inside the 300 that are checked;
    // the edge used further down is 325 away and outside.
    MakeScenario(FloorTo(-200.0f + 275.0f));
    EXPECT_FALSE(m_pLife->IsNearbyFloorPlain());
    SComponentMessage query(CRntString("LIFE"), CRntString("IsNearbyFloorPlain"), E_MESSAGE_QUERY);
    EXPECT_EQ(m_pLife->OnMessage(query), E_MESSAGE_HANDLED);
    // Starts at 1, the opposite of the expected answer, so a query that wrote nothing would be
    // noticed.
    uint8_t uPlain = 1;
    query.m_Parameters.ReadFormatFromStart("b", &uPlain);
    EXPECT_EQ(uPlain, 0);
    MakeScenario(FloorTo(-200.0f + 325.0f));
    EXPECT_TRUE(m_pLife->IsNearbyFloorPlain());
    MakeScenario(FloorTo(-200.0f + 275.0f));
    // The floor has a ledge within reach again, so the answer can only come from being in the air.
    m_pLife->GetMovement()->SetAirborne(true);
    EXPECT_TRUE(m_pLife->IsNearbyFloorPlain()) << "always in the air";
    // A ledge keeps a hit from making the enemy crazy.
    m_pLife->GetMovement()->SetAirborne(false);
    Crazy(m_pLife);
    // Life, animations and the hit to 25 meet the other conditions of the crazy state, which
    // leaves the ledge as the reason for the refusal.
    m_pLife->SetLife(40.0f, true);
    EXPECT_FALSE(m_pLife->CanGoCrazy());
    SDamageInfo info = Hit(15.0f, m_pHero, 1);
    m_pLife->ReceiveHit(info);
    EXPECT_EQ(m_pLife->GetLifeState(), CLifeComponent::E_LIFE_ALIVE);
}

// ---- Drops

TEST(EnemyLifeSplitTest, AmountsSplitIntoBigAndSmallOrbs) {
    // A small orb stands for 5 and a big one for 25. 30 becomes 25 + 5 and 80 becomes three big
    // and one small, but 25 itself stays five small ones. What is left below 5 is lost, as with 24
    // or 7, and negative amounts give nothing.
    const struct {
        int32_t iAmount;
        int32_t iSmall;
        int32_t iBig;
    } cases[] = {{25, 5, 0}, {30, 1, 1}, {24, 4, 0}, {50, 0, 2}, {7, 1, 0}, {0, 0, 0}, {-5, 0, 0}, {80, 1, 3}};
    for (const auto& c : cases) {
        const CEnemyLifeComponent::SEnergyDropConfig split = CEnemyLifeComponent::SplitOrbs(c.iAmount);
        EXPECT_EQ(split.m_iSmall, c.iSmall) << c.iAmount;
        EXPECT_EQ(split.m_iBig, c.iBig) << c.iAmount;
    }
}

TEST_F(EnemyLifeTest, EnergyDropsAtEachLifeThresholdOncePerHit) {
    std::string drops;
    // The thresholds are 75, 50, 25 and 0. 80 is above the first and 75 reaches it exactly. 60
    // crosses none, 10 passes both 50 and 25 but drops just once, and 5 and 0.5 are still above 0.
    for (float fTo : {80.0f, 75.0f, 60.0f, 10.0f, 5.0f, 0.5f}) {
        const float fBefore = m_pLife->GetCurrentLife();
        // The life is lowered first, because DropEnergyOnDamage compares the value handed in with
        // the current one.
        m_pLife->SetLife(fTo, true);
        drops += m_pLife->DropEnergyOnDamage(fBefore) ? "1" : "0";
    }
    EXPECT_EQ(drops, "010100") << "75, then 80 to 10 only the first crossed";
    m_pLife->SetLife(0.0f, true);
    EXPECT_TRUE(m_pLife->DropEnergyOnDamage(0.5f)) << "the last threshold is exactly 0";
    EXPECT_EQ(Log(), "energy Grunt01;energy Grunt01;energy Grunt01;");
    // No orb pools: the value goes straight to the player's magic (three times two small orbs).
    EXPECT_EQ(m_pMagic->GetEnergy(), 30.0f);
    // The automatic recovery switch stops the drops.
    energy_pickup::AutoRecoverEnergy();
    m_pLife->SetLife(100.0f, true);
    // From 100 to 10 three thresholds are passed, so the missing drop is due to the switch alone.
    m_pLife->SetLife(10.0f, true);
    EXPECT_FALSE(m_pLife->DropEnergyOnDamage(100.0f));
}

TEST_F(EnemyLifeTest, TheOverrideAndTheOrderOfTheOrbs) {
    m_pManager->PrepareOrbEffectPools();
    // Small and big orbs take turns, starting with a small one, until one kind runs out and the
    // rest of the other follows. An override replaces the given counts by its own split: 50 gives
    // two big orbs and 7 a single small one. -1 keeps the counts.
    const struct {
        int32_t iOverride;
        int32_t iSmall;
        int32_t iBig;
        const char* pOrbs;
    } cases[] = {
        {-1, 3, 2, "5,25,5,25,5,"},
        {-1, 1, 2, "5,25,25,"},
        {50, 3, 0, "25,25,"},
        {7, 0, 3, "5,"},
    };
    for (const auto& c : cases) {
        // Empties the slots, so that EnergyOrbs lists just the orbs of this case.
        m_pManager->CollectAllOrbs();
        m_pLife->m_iDropEnergyOverride = c.iOverride;
        EXPECT_TRUE(m_pLife->DropEnergy(c.iSmall, c.iBig, "DC_Root"));
        EXPECT_EQ(EnergyOrbs(), c.pOrbs) << c.iOverride;
    }
}

TEST_F(EnemyLifeTest, EnergyWaitsWhileThePlayerUsesMagicAndTheScriptCanStopIt) {
    m_pMagic->SetMaxEnergy(100.0f);
    // 40 of 100 is a share of 0.4, which lies between the limits of 0.5 and 0.3 tried below.
    m_pMagic->SetEnergy(40.0f, false);
    m_pMagic->ToggleLightPower();
    ASSERT_EQ(m_pMagic->GetActivePower(), E_MAGIC_POWER_LIGHT);
    // By default an active power alone holds the energy back. With m_bDropEnergyIfMagicActivated
    // set, the player's share of energy decides: 0.4 passes a limit of 0.5 but not one of 0.3.
    EXPECT_FALSE(m_pLife->CanDropEnergy());
    EXPECT_FALSE(m_pLife->DropEnergy(1, 0, "DC_Root"));
    EXPECT_EQ(Log(), "") << "not even announced";
    m_pLife->m_bDropEnergyIfMagicActivated = true;
    m_pLife->m_fDropEnergyMaxMagicPct = 0.5f;
    EXPECT_TRUE(m_pLife->CanDropEnergy());
    m_pLife->m_fDropEnergyMaxMagicPct = 0.3f;
    EXPECT_FALSE(m_pLife->CanDropEnergy());
    // A target other than the player always takes energy.
    CTestTargetComponent* pTarget = Add<CTestTargetComponent>(m_pGrunt, "TARGETCOMP");
    // The limit of 0.3 still stands and would refuse; the drop is allowed because the target is
    // the enemy itself and not the player.
    pTarget->ForceTarget(m_pGrunt);
    m_pGrunt->UpdateComponentCache();
    EXPECT_TRUE(m_pLife->CanDropEnergy());
    // The script's switch: announced, then nothing dropped.
    m_pLife->SetEnergyDropsAllowed(false);
    EXPECT_FALSE(m_pLife->DropEnergy(1, 0, "DC_Root"));
    EXPECT_EQ(Log(), "energy Grunt01;");
    EXPECT_EQ(m_pMagic->GetEnergy(), 40.0f);
}

// ---- Reaver, succubus and zombie-crawler lives

TEST_F(EnemyLifeTest, TheReaverTakesNothingWhileRegeneratingAndRegeneratesByPhase) {
    m_pDefinition->m_iEnergyNumDrops = 0;  // no drop forces the hard impact
    CReaverLife* pReaver = nullptr;
    CEntity* pEnemy = MakeEnemy<CReaverLife>("Reaver01", -200.0f, &pReaver);
    // The refusal depends on the action being played: the same reaver takes hits in the cases
    // below, where it starts from "relax".
    Play(pEnemy, "regen");
    Log();
    SDamageInfo info = Hit(30.0f, m_pHero, 1);
    EXPECT_EQ(pReaver->ReceiveHit(info), CLifeComponent::E_HIT_REFUSED);
    EXPECT_EQ(pReaver->GetCurrentLife(), 100.0f);
    EXPECT_EQ(Log(), "blocksound;");
    // Each of the phases 1 to 3 has a line at 66, 33 and 10 life. A hit that would end below it is
    // lifted to the line and starts the regeneration, so 20 becomes 33 in phase 2. In phase 3 the
    // same 20 is above 10 and stays. Phase 4 has no line.
    struct SCase {
        int32_t iPhase;
        float fTo;
        float fLife;
        const char* pAction;
    } const cases[] = {
        {2, 20.0f, 33.0f, "regeninit"}, {3, 20.0f, 20.0f, "impactmedium"}, {3, 5.0f, 10.0f, "regeninit"},
        {1, 50.0f, 66.0f, "regeninit"}, {4, 5.0f, 5.0f, "impactmedium"},
    };
    CLifeTestAI* pAI = AI(pEnemy->GetComponentByName("AI"));
    for (const SCase& c : cases) {
        // Sets the phase by hand; the presets cannot activate by life here, so the hit does not
        // move the reaver to another phase.
        pAI->SetPreset(c.iPhase);
        pReaver->SetLife(100.0f, true);
        Play(pEnemy, "relax");
        SDamageInfo hit = Hit(100.0f - c.fTo, m_pHero, 1);
        EXPECT_EQ(pReaver->ReceiveHit(hit), CLifeComponent::E_HIT_TAKEN);
        EXPECT_NEAR(pReaver->GetCurrentLife(), c.fLife, 0.01f) << c.iPhase << " " << c.fTo;
        EXPECT_EQ(ActionOf(pEnemy), c.pAction) << c.iPhase << " " << c.fTo;
    }
}

TEST_F(EnemyLifeTest, ASuccubusWithItsShieldUpHandsTheDamageToTheShield) {
    CCharClass* pShieldClass = test_support::LoadClassSource("class succubusshield\n");
    ASSERT_NE(pShieldClass, nullptr);
    // The shield needs a class of this name, so it is registered before the shield is shown. The
    // test does not delete it itself, unlike the class of the fixture.
    ASSERT_TRUE(CCharClassManager::GetInstance()->RegisterCharClass(CRntString("succubusshield"), pShieldClass));
    CSuccubusLife* pSuccubus = nullptr;
    CEntity* pEnemy = MakeEnemy<CSuccubusLife>("Succubus01", -200.0f, &pSuccubus);
    CAISuccubusAttack* pAttack = Add<CAISuccubusAttack>(pEnemy, "ATTACK");
    // The attack was added after the life had been set up, so the life has to look up its siblings
    // again to find the shield.
    pSuccubus->BindSiblings();
    pAttack->ShowShield(true, 100.0f);
    ASSERT_TRUE(pAttack->IsShieldActive());
    SDamageInfo info = Hit(30.0f, m_pHero, 1);
    // For the attacker the hit counts as refused, although its 30 damage was taken off the shield,
    // from 100 to 70.
    EXPECT_EQ(pSuccubus->ReceiveHit(info), CLifeComponent::E_HIT_REFUSED);
    EXPECT_EQ(pAttack->GetShieldLeft(), 70.0f);
    EXPECT_EQ(pSuccubus->GetCurrentLife(), 100.0f);
    pAttack->DestroyShield();
    EXPECT_EQ(pSuccubus->ReceiveHit(info), CLifeComponent::E_HIT_TAKEN);
    EXPECT_EQ(pSuccubus->GetCurrentLife(), 70.0f);
    // Entities waiting for destruction are removed while the class manager still exists, since the
    // shield uses a class registered there.
    m_pManager->DestroyPendingEntities();
    CCharClassManager::DestroyInstance();
}

TEST_F(EnemyLifeTest, AZombieCrawlerLosesItsLegsOnlyAmongWalkingZombies) {
    // The legs break only with a companion in the team that still walks: a zombie, a necromancer
    // or a crawler that has its legs. Alone, or beside a crawler already on the ground, the enemy
    // turns crazy instead.
    struct SCase {
        const char* pOtherClass;
        int32_t iOtherPreset;
        bool bLegsLost;
    } const cases[] = {
        {nullptr, 0, false},
        {"zombie", 0, true},
        {"necromancer", 0, true},
        {"zombiecrawler", 0, true},
        {"zombiecrawler", CZombieCrawlerLife::kCrawlingPreset, false},
    };
    int32_t iEnemy = 0;
    for (const SCase& c : cases) {
        // Clears the members of the previous case, so that old companions do not count. The
        // definition is then registered anew before the enemies that name it are made.
        CTeamManager::DestroyInstance();
        MakeDefinition();
        CZombieCrawlerLife* pCrawler = nullptr;
        CEntity* pEnemy = MakeEnemy<CZombieCrawlerLife>(("Crawler" + std::to_string(iEnemy++)).c_str(), -200.0f,
                                                        &pCrawler, "zombiecrawler");
        Crazy(pCrawler);
        // A probability of 1 takes chance out of the test, so the companions alone decide.
        pCrawler->m_fBreakLegsProb = 1.0f;
        CTeamManager::GetInstance()->AddMember(pEnemy);
        if (c.pOtherClass != nullptr) {
            CEnemyLifeComponent* pOtherLife = nullptr;
            CEntity* pOther =
                MakeEnemy(("Other" + std::to_string(iEnemy)).c_str(), -600.0f, &pOtherLife, c.pOtherClass);
            AI(pOther->GetComponentByName("AI"))->SetPreset(c.iOtherPreset);
            CTeamManager::GetInstance()->AddMember(pOther);
        }
        pCrawler->SetLife(40.0f, true);
        SDamageInfo info = Hit(15.0f, m_pHero, 1);
        // More than a question: when the legs break, this call changes the preset, life, animation
        // and speed, and answers false. It runs before the hit is applied, so the damage is not
        // part of the 10 life expected below.
        const bool bCrazy = pCrawler->ShouldGoCrazy(info, 1.0f);
        EXPECT_EQ(bCrazy, !c.bLegsLost) << (c.pOtherClass ? c.pOtherClass : "alone");
        CAnimationComponent* pAnimation = CAnimationComponent::Of(pEnemy);
        if (c.bLegsLost) {
            EXPECT_EQ(AI(pEnemy->GetComponentByName("AI"))->GetBehaviorPresetIndex(),
                      CZombieCrawlerLife::kCrawlingPreset);
            EXPECT_EQ(pCrawler->GetCurrentLife(), 10.0f);
            EXPECT_EQ(ActionOf(pEnemy), "impactbreak");
            EXPECT_STREQ(pAnimation->m_sPrefix.CStr(), "crawler");
            EXPECT_TRUE(pCrawler->IsCrawling());
            EXPECT_FALSE(pCrawler->CanGoCrazy());
            // It walks no more: the commanded motion moves it nowhere.
            CMovementComponent* pMovement = CMovementComponent::From(pEnemy->GetComponentByName("MOVEMENT"));
            EXPECT_EQ(pMovement->GetWalkingSpeedFactor(), 0.0f);
            // The animation would otherwise decide the displacement. With it switched off, speed
            // 300 over 0.1 s would move the enemy by 30, and only the walking factor of 0 keeps it
            // in place.
            pAnimation->m_bControlsDisplacement = false;
            pMovement->SetMoveDirection(CVector3D(1.0f, 0.0f, 0.0f));
            pMovement->SetSpeed(300.0f);
            CVector3D vTo;
            pMovement->ComputeDisplacement(vTo, CVector3D(-200.0f, 0.0f, 0.0f), 0.1f);
            EXPECT_EQ(vTo, CVector3D(-200.0f, 0.0f, 0.0f));
            pMovement->Reset();
            EXPECT_EQ(pMovement->GetWalkingSpeedFactor(), 1.0f) << "taken from a pool, it walks again";
            // The hit itself then lands on the crawling zombie (here its "impactbreak" ignores damage).
            pCrawler->ReceiveHit(info);
            EXPECT_EQ(pCrawler->GetCurrentLife(), 10.0f);
            EXPECT_EQ(pCrawler->GetLifeState(), CLifeComponent::E_LIFE_ALIVE);
        } else {
            // With its legs kept, the hit from 40 to 25 crosses the crazy life of 30 in the
            // ordinary way.
            pCrawler->ReceiveHit(info);
            EXPECT_EQ(pCrawler->GetLifeState(), CLifeComponent::E_LIFE_CRAZY) << (c.pOtherClass ? c.pOtherClass : "");
            // Frees the manager's single place for a crazy enemy, which the next case may need.
            pCrawler->EndCrazy(false, true);
        }
    }
}

TEST_F(EnemyLifeTest, ACrawlingZombieDiesByItselfAfterItsTimeout) {
    CZombieCrawlerLife* pCrawler = nullptr;
    CEntity* pEnemy = MakeEnemy<CZombieCrawlerLife>("Crawler01", -200.0f, &pCrawler, "zombiecrawler");
    // After 1.5 s of the 2 s there are 0.5 s left. The grabbed second does not count, so the last
    // update of 0.6 s is what ends the countdown.
    pCrawler->m_fDeadTimeout = 2.0f;
    CLifeTestAI* pAI = AI(pEnemy->GetComponentByName("AI"));
    // The countdown belongs to the crawling preset, so the enemy is put there without losing its
    // legs in a fight.
    pAI->SetPreset(CZombieCrawlerLife::kCrawlingPreset);
    pCrawler->Update(1.5f);
    EXPECT_FALSE(pCrawler->IsDead());
    // While grabbed the countdown waits.
    CLifeTestGrab* pGrab = Add<CLifeTestGrab>(pEnemy, "GRAB");
    pCrawler->Update(1.0f);
    EXPECT_FALSE(pCrawler->IsDead());
    pGrab->SetEnabled(false);
    pCrawler->Update(0.6f);
    EXPECT_TRUE(pCrawler->IsDead());
    EXPECT_NEAR(pEnemy->GetDestroyCountdown(), 0.7f, 1e-4f);
    // Brings back the default of 5 s, so a crawler taken up again does not inherit a shortened
    // timeout.
    pCrawler->Reset();
    EXPECT_EQ(pCrawler->m_fDeadTimeout, 5.0f);
    // Losing the legs gives 5 s whatever the timeout said.
    pCrawler->m_fDeadTimeout = 1.0f;
    // Back to the walking preset first, so that LoseLegs has legs to take.
    pAI->SetPreset(0);
    pCrawler->LoseLegs();
    EXPECT_EQ(pCrawler->m_fDeadTimeout, 5.0f);
}

TEST_F(EnemyLifeTest, AnimationEventsDropEnergy) {
    // The event carries its own counts: two small orbs and one big one are 2 x 5 + 25 = 35 energy.
    CProps drop;
    drop.SetInt(CRntString("Num Small Drops"), 2);
    drop.SetInt(CRntString("Num Big Drops"), 1);
    m_pLife->OnCallback(144, drop);
    EXPECT_EQ(Log(), "energy Grunt01;");
    EXPECT_EQ(m_pMagic->GetEnergy(), 35.0f) << "no orb pools: straight to the magic";
    // Event 87 drops the first threshold's orbs (two small).
    CProps first;
    // Takes its orbs from the first entry of the drop list and not from the properties, which are
    // empty here: 10 more energy, 45 in all.
    m_pLife->OnCallback(87, first);
    EXPECT_EQ(Log(), "energy Grunt01;");
    EXPECT_EQ(m_pMagic->GetEnergy(), 45.0f);
    // Without drops from the definition, event 87 drops nothing.
    m_pDefinition->m_iEnergyNumDrops = 0;
    // Empties the drop list copied from the definition. Without a first entry the event does not
    // even call the script.
    m_pLife->InitFromDefinition(false);
    m_pLife->OnCallback(87, first);
    EXPECT_EQ(Log(), "");
}
