// The player life and the breath: hits, blocks and impacts, the death sequence
// with its countdown, trap hits, the reload of the inventory, the vampire
// player's survived blow, the creature's weak hits and the oxygen under water.
// The player "Hero" stands at x 0 facing +x with a player movement, input,
// inventory and a reaction whose block and dodge the test sets; its attackers
// are "Grunt" entities. A script state records what the callbacks get.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "base/global/GameTime.h"
#include "base/mem/Memory.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/camera/triggers/TriggerComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/BreathComponent.h"
#include "game/components/life/CreatureLifeComponent.h"
#include "game/components/life/IlvaroLifeComponent.h"
#include "game/components/life/PlayerLifeComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/life/reactions/ReactionComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/objects/weapons/ThrowingWeaponMovement.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/ScriptState.h"
#include "game/core/sound/IMusicService.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypeRegistration.h"
#include "game/flow/GameManager.h"
#include "game/flow/stats/PlayerStats.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/fader/ScreenFader.h"
#include "game/world/scenario/Scenario.h"
#include "tests/game/world/fx/FxTestSupport.h"
#include "tests/support/charclass/ClassFromSource.h"
#include "tests/support/entity/GameEntityInterfaces.h"

using base::global::CRntString;
using base::math::CVector3D;
using SDamageInfo = CLifeComponent::SDamageInfo;

namespace {

// Only the block flag varies here; the other queries answer constants: no dodge, and one second
// since a block began or ended. React is empty, so an impact action seen in a test was not started
// by this component.
class CPlayerLifeTestReaction : public CReactionComponent {
    DECLARE_TYPE(CPlayerLifeTestReaction, CReactionComponent)
public:
    void React(CEntity*, int32_t, bool, float, bool, bool, bool) override {}
    bool IsBlocking() override { return m_bBlocking; }
    bool StartBlock() override { return false; }
    bool EndBlock() override { return false; }
    float GetTimeSinceBlockStart() override { return 1.0f; }
    float GetTimeSinceBlockEnd() override { return 1.0f; }
    bool IsDodging() override { return false; }
    bool CanDodge(bool) override { return false; }
    bool Dodge(bool, bool) override { return false; }
    bool m_bBlocking = false;
};
DEFINE_TYPE(CPlayerLifeTestReaction) {}

// The magic whose shield a test switches and whose power it sets.
class CPlayerLifeTestMagic : public CMagicComponent {
    DECLARE_TYPE(CPlayerLifeTestMagic, CMagicComponent)
public:
    // The answer ignores the hit itself, so a test turns the shield on for whatever damage it
    // sends next.
    bool CanMagicBlockHit(SDamageInfo&) override { return m_bShield; }
    // Writes the inherited field directly, so a test can choose a power without going through an
    // activation.
    void ForceActivePower(int32_t iPower) { m_iActivePower = iPower; }
    bool m_bShield = false;
};
DEFINE_TYPE(CPlayerLifeTestMagic) {}

class CPlayerLifeTestScript : public CScriptComponent {
    DECLARE_TYPE(CPlayerLifeTestScript, CScriptComponent)
public:
    // Sets the inherited namespace field, which ties the entity's script callbacks to a Lua table
    // such as HeroNs.
    void SetNamespace(const char* pName) { m_sLuaNamespace = pName; }
};
DEFINE_TYPE(CPlayerLifeTestScript) {}

// Keeps only the last track and its fade. An empty track means that no music was asked for since
// the fixture was built, which the scenario-controlled death relies on.
class CRecordingMusic : public IMusicService {
public:
    void PlayMusic(const char* szTrack, bool, float fFade) override {
        m_sTrack = szTrack;
        m_fFade = fFade;
    }
    std::string m_sTrack;
    float m_fFade = 0.0f;
};

// "block" is a guard that takes nothing up to strength 0 and blocks.
const char* const kHeroClass = R"(
class Hero
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim impactlow 15 "" 2 0 0 0 0.1 0 0 relax DEFAULT
anim impactmedium 15 "" 2 0 0 0 0.1 0 0 relax DEFAULT
anim impacthard 15 "" 2 0 0 0 0.1 0 0 relax DEFAULT
anim impactguardbreaker 15 "" 2 0 0 0 0.1 0 0 relax DEFAULT
anim blockimpact 15 "" 2 0 0 0 0.1 0 0 relax DEFAULT
anim deathlow 30 "" 3 0 0 0 0.1 0 0 "" DEFAULT
anim deathhard 30 "" 3 0 0 0 0.1 0 0 "" DEFAULT
anim survive 30 "" 2 0 0 0 0.1 0 0 relax DEFAULT
anim block 60 "" 1 1 0 0 0.1 0 0 "" DEFAULT
track Reactionability
range 0 59
prop Block b 1
prop "Max Strength To No Reaction" i 0
class Grunt
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
class Beast
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

// gtest builds a new fixture for each test, so life, log and music start fresh. The worlds and the
// music are members and are destroyed after TearDown has run, so the singletons and the script
// state go away while these still exist.
class PlayerLifeTest : public ::testing::Test {
protected:
    fx_test::CFxWorld m_World;
    test::CScopedEntityWorld m_EntityWorld;
    CRecordingMusic m_Music;

    // The order matters: types are registered before anything is created, the script state exists
    // before Run loads the tables, and the class and scenario exist before MakeHero, because
    // MakeEntity hands both to the entity.
    void SetUp() override {
        RegisterAllTypes();
        // This must equal the initial m_fNow, since Advance publishes m_fNow plus its steps and
        // the clock would otherwise jump at the first update.
        base::global::PublishGameTime(100.0f);
        m_pManager = CGameManager::GetInstance();
        m_pManager->Init();
        CPlayerStats::GetInstance();
        SetMusicService(&m_Music);
        CreateScriptState(false, CRntString(""));
        // Each callback appends one entry ending in ";" to the global log, so a single string
        // comparison checks which callbacks ran, in what order and with which arguments. The log
        // is global because Log reads and clears it from C++, while rec can stay local as the
        // functions capture it.
        Run("log = ''\n"
            "local function rec(s) log = log .. s .. ';' end\n"
            "guicallbacks = { OnScenarioReload = function(e) rec('reload ' .. e) end,\n"
            "  OnPlayerDead = function(e) rec('dead ' .. e) end,\n"
            "  OnPlayerRevived = function(e) rec('revived ' .. e) end,\n"
            "  OnPlayerDamaged = function(e, s, d, c) rec('damaged ' .. e .. ',' .. s .. ',' .. d .. ',' .. c) end }\n"
            "Sound = { BlockSound = function(v, a) rec('block ' .. a) end, SyncBlockSound = function(v) end }\n"
            "CurrentScenario = { OnPlayerDeadControl = function() rec('deadcontrol') end }\n"
            "HeroNs = { OnRevived = function(e, b) rec('onrevived ' .. e .. ',' .. tostring(b)) end,\n"
            "  OnSurfaced = function(e) rec('surfaced ' .. e) end }\n");
        m_pClass = test_support::LoadClassSource(kHeroClass);
        // A failure here leaves SetUp without a scenario or a hero. gtest then skips the test body
        // but still runs TearDown, whose entity loop finds an empty list.
        ASSERT_NE(m_pClass, nullptr);
        m_pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
        MakeHero<CPlayerLifeComponent>();
    }
    // Entities are detached from the scenario first, and the scenario and class they point to are
    // deleted only after the manager that created them is gone. The music service is cleared
    // because it points into this fixture.
    void TearDown() override {
        for (CEntity* pEntity : m_Entities) {
            m_pScenario->RemoveEntity(pEntity);
            pEntity->SetScenario(nullptr);
        }
        DestroyScriptState();
        SetMusicService(nullptr);
        CGameManager::DestroyInstance();
        CPlayerStats::DestroyInstance();
        base::mem::Delete(m_pScenario);
        base::mem::Delete(m_pClass);
        // The game time is global and would carry over into the next test of the process.
        base::global::PublishGameTime(0.0f);
    }

    // Creates a component of type T, keys it, hands it to the entity and returns it typed. The
    // cache is refreshed after each addition, so later lookups on the entity include the new
    // component.
    template <class T>
    static T* Add(CEntity* pEntity, const char* szKey) {
        T* p = static_cast<T*>(T::Create(base::mem::E_ALLOC_LOGIC));
        p->Setup(CRntString(szKey), 0, 0.0f);
        pEntity->AddComponent(p);
        pEntity->UpdateComponentCache();
        return p;
    }
    // Sends a set message whose texts become string parameters in the given order, empty ones
    // included, as their position carries the meaning. Expecting it to be handled makes a mistyped
    // message name fail the test instead of leaving the setting out silently.
    static void Send(CComponent* pComponent, const char* pName, std::initializer_list<const char*> texts) {
        SComponentMessage message(pComponent->GetKey(), CRntString(pName), E_MESSAGE_SET);
        for (const char* pText : texts) message.m_Parameters.WriteFormat("s", pText);
        EXPECT_EQ(pComponent->OnMessage(message), E_MESSAGE_HANDLED) << pName;
    }
    // Every entity faces right, attackers too; only fX decides whether one stands in front of the
    // hero (200) or behind him (-200). The entity is listed so that TearDown can detach it.
    CEntity* MakeEntity(const char* szName, const char* szClass, float fX, bool bPlayer) {
        CEntity* pEntity = m_pManager->CreateEntity(szName, bPlayer);
        m_Entities.push_back(pEntity);
        pEntity->SetCharClass(m_pClass, CRntString(szClass));
        pEntity->StorePosition(CVector3D(fX, 0.0f, 0.0f));
        pEntity->SetDirection(CVector3D(0.0f, CCharacterLifeComponent::kFacingRight, 0.0f));
        pEntity->SetScenario(m_pScenario);
        return pEntity;
    }
    // TLife must derive from CPlayerLifeComponent, since m_pLife holds it; this lets the vampire
    // player's tests reuse the whole setup. The life and the breath bind their siblings only after
    // all components are added, so that each can find the others.
    template <class TLife>
    void MakeHero() {
        m_pHero = MakeEntity("Hero", "Hero", 0.0f, true);
        m_pAnimation = Add<CAnimationComponent>(m_pHero, "ANIMATION");
        m_pAnimation->PopulateActions("DEFAULT");
        m_pAnimation->SetDefaultLoop(CRntString("relax"));
        m_pAnimation->SetAction(CRntString("relax"), true, false, false);
        m_pMovement = Add<CPlayerMovement>(m_pHero, "MOVEMENT");
        m_pMovement->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
        m_pInput = Add<CInputComponent>(m_pHero, "INPUT");
        m_pInventory = Add<CInventoryComponent>(m_pHero, "INVENTORY");
        m_pReaction = Add<CPlayerLifeTestReaction>(m_pHero, "REACTION");
        CPlayerLifeTestScript* pScript = Add<CPlayerLifeTestScript>(m_pHero, "SCRIPT");
        pScript->SetNamespace("HeroNs");
        m_pMagic = Add<CPlayerLifeTestMagic>(m_pHero, "MAGIC");
        m_pBreath = Add<CBreathComponent>(m_pHero, "BREATH");
        m_pLife = Add<TLife>(m_pHero, "LIFE");
        m_pHero->UpdateComponentCache();
        for (CComponent* p : {static_cast<CComponent*>(m_pLife), static_cast<CComponent*>(m_pBreath)})
            p->BindSiblings();
        // The position of each text counts. The tests see strength 0 play the first, 1 the second,
        // and a blocked hit the fifth. The guardbreaker's action is not among them.
        Send(m_pLife, "SetImpactParams", {"impactlow", "impactmedium", "impacthard", "", "blockimpact", ""});
        // The first text is the low death and the third the hard one; a deadly hit of strength 2
        // plays the third.
        Send(m_pLife, "SetDeadParams", {"deathlow", "", "deathhard", "", "", ""});
        m_pLife->SetMaxLife(100.0f);
        m_pLife->SetLife(100.0f, false);
        m_pLife->SetLifeState(CLifeComponent::E_LIFE_ALIVE, nullptr);
        // Throws away what the setup itself logged, so each test begins with an empty log.
        Log();
    }
    CEntity* Attacker(const char* szName, float fX) { return MakeEntity(szName, "Grunt", fX, false); }
    // Tests keep the result in a named variable because ReceiveHit takes it by reference and may
    // change it, for example its strength. Reusing one for a second hit would start from the
    // changed values.
    static SDamageInfo Hit(float fDamage, CEntity* pAttacker, int32_t iStrength = 0) {
        SDamageInfo info;
        info.m_fDamage = fDamage;
        info.m_pAttacker = pAttacker;
        info.m_iStrength = iStrength;
        info.m_iDamageType = SDamageInfo::E_DAMAGE_MELEE;
        return info;
    }
    // The value goes into the manager's difficulty settings and stays until set again, so a test
    // that needs plain damage later must set it back.
    void SetDamageMultiplier(float fValue) {
        CProps block;
        block.SetFloat(CRntString("fDamageToPlayerMultiplier"), fValue);
        m_pManager->ApplyDifficultySettings(block);
    }
    // The assertion returns only from Run; after a failed chunk the caller goes on, with the
    // failure recorded.
    static void Run(const char* pChunk) { ASSERT_EQ(luaL_dostring(g_pScriptState, pChunk), 0) << pChunk; }
    // Reading also clears: each call returns just the entries since the previous one. A check of
    // "" therefore proves that nothing was called in between.
    static std::string Log() {
        lua_getglobal(g_pScriptState, "log");
        // The text is copied into a std::string before the pop, because Lua's pointer is only sure
        // to be valid while the value is on the stack.
        std::string s = lua_tostring(g_pScriptState, -1) != nullptr ? lua_tostring(g_pScriptState, -1) : "";
        lua_pop(g_pScriptState, 1);
        Run("log = ''");
        return s;
    }
    std::string Action() const { return m_pAnimation->GetCurrentActionName().CStr(); }
    // Advances the life in steps of dt for the seconds, the game time with it.
    void Advance(CComponent* pComponent, float fSeconds, float fStep = 0.05f) {
        // The small tolerance stops an extra step when the summed floats end just short of the
        // target: 0.5 s in steps of 0.05 should be ten updates, not eleven. Only the given
        // component is updated, the others stand still.
        for (float f = 0.0f; f < fSeconds - 1e-4f; f += fStep) {
            m_fNow += fStep;
            // The time is published before the update, so a component that reads the clock sees
            // the end of its step.
            base::global::PublishGameTime(m_fNow);
            pComponent->Update(fStep);
        }
    }

    float m_fNow = 100.0f;
    CGameManager* m_pManager = nullptr;
    CScenario* m_pScenario = nullptr;
    CCharClass* m_pClass = nullptr;
    // Kept for detaching in TearDown, not for deleting. An entity destroyed earlier must be taken
    // out of this list.
    std::vector<CEntity*> m_Entities;
    CEntity* m_pHero = nullptr;
    CAnimationComponent* m_pAnimation = nullptr;
    CPlayerMovement* m_pMovement = nullptr;
    CInputComponent* m_pInput = nullptr;
    CInventoryComponent* m_pInventory = nullptr;
    CPlayerLifeTestReaction* m_pReaction = nullptr;
    CPlayerLifeTestMagic* m_pMagic = nullptr;
    CBreathComponent* m_pBreath = nullptr;
    CPlayerLifeComponent* m_pLife = nullptr;
};

}  // namespace

// ---- Damage

TEST_F(PlayerLifeTest, TheDifficultyScalesTheDamageAndTheInventoryFollowsTheLife) {
    CEntity* pGrunt = Attacker("Grunt01", 200.0f);
    // With 10 damage, a multiplier of 0.5 leaves 100 - 5 = 95 and 0 leaves all 100. A negative one
    // means no scaling, so the full 10 is lost.
    struct SCase {
        float fMultiplier;
        float fLife;
    } const cases[] = {{0.5f, 95.0f}, {-1.0f, 90.0f}, {0.0f, 100.0f}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.fMultiplier);
        m_pLife->SetLife(100.0f, false);
        SetDamageMultiplier(c.fMultiplier);
        SDamageInfo info = Hit(10.0f, pGrunt);
        m_pLife->ReceiveHit(info);
        EXPECT_FLOAT_EQ(m_pLife->GetCurrentLife(), c.fLife);
        EXPECT_FLOAT_EQ(m_pInventory->GetItemAmount(CRntString("ITEM_CURRENT_LIFE")), c.fLife);
    }
    // A taken hit tells the GUI the damage and the attacker's class.
    m_pLife->SetLife(100.0f, false);
    // The loop ended with multiplier 0, which would make the next hit cost nothing.
    SetDamageMultiplier(-1.0f);
    Log();
    SDamageInfo info = Hit(10.0f, pGrunt, 1);
    EXPECT_EQ(m_pLife->ReceiveHit(info), CLifeComponent::E_HIT_TAKEN);
    // The entry holds the player's name, the strength, the damage and the attacker's class, hence
    // "Grunt" and not "Grunt01". Strength 1 selects the medium impact.
    EXPECT_EQ(Log(), "damaged Hero,1,10,Grunt;");
    EXPECT_EQ(Action(), "impactmedium");
}

TEST_F(PlayerLifeTest, AGuardbreakerOnABlockingPlayerTakesNothingButCountsAsTaken) {
    CEntity* pGrunt = Attacker("Grunt01", 200.0f);
    m_pReaction->m_bBlocking = true;
    // The flag alone is not the whole guard: the block action's Reactionability range, frames 0 to
    // 59, carries the strength limit that the weak hits below are measured against.
    m_pAnimation->SetAction(CRntString("block"), true, false, false);
    SDamageInfo info = Hit(10.0f, pGrunt, 2);
    info.m_bGuardbreaker = true;
    EXPECT_EQ(m_pLife->ReceiveHit(info), CLifeComponent::E_HIT_TAKEN);
    EXPECT_FLOAT_EQ(m_pLife->GetCurrentLife(), 100.0f);
    EXPECT_EQ(Action(), "impactguardbreaker");

    // A weak hit in the guard is blocked: nothing taken, the block sound names the attacker;
    // one by "Waterfall" makes no sound, and the block impact plays.
    struct SCase {
        const char* pAttacker;
        const char* pLog;
    } const cases[] = {{"Grunt02", "block Grunt02;"}, {"Waterfall", ""}};
    for (const SCase& c : cases) {
        // The previous hit replaced the block action with an impact, so the guard has to be raised
        // again for each case.
        m_pAnimation->SetAction(CRntString("block"), true, false, false);
        Log();
        SDamageInfo weak = Hit(10.0f, Attacker(c.pAttacker, 200.0f), 0);
        EXPECT_EQ(m_pLife->ReceiveHit(weak), CLifeComponent::E_HIT_BLOCKED);
        EXPECT_FLOAT_EQ(m_pLife->GetCurrentLife(), 100.0f);
        EXPECT_EQ(Log(), c.pLog);
        EXPECT_EQ(Action(), "blockimpact");
    }
}

TEST_F(PlayerLifeTest, AThrownWeaponFromBehindTurnsNobodyAndHitsAtStrengthZero) {
    CEntity* pWeapon = Attacker("Knife01", -200.0f);
    // The kind of movement component is what marks the attacker as a thrown weapon; the Grunt
    // below gets a plain one and is treated as a melee attacker.
    Add<CThrowingWeaponMovement>(pWeapon, "MOVEMENT");
    const float fFacing = m_pHero->GetDirection().y;
    SDamageInfo thrown = Hit(10.0f, pWeapon, 2);
    EXPECT_EQ(m_pLife->ReceiveHit(thrown), CLifeComponent::E_HIT_TAKEN);
    // The life writes the lowered strength back into the caller's struct, from 2 to 0, which is
    // why the low impact plays.
    EXPECT_EQ(thrown.m_iStrength, 0);
    EXPECT_FLOAT_EQ(m_pHero->GetDirection().y, fFacing);
    EXPECT_EQ(Action(), "impactlow");

    // A melee attacker from behind turns the player towards it.
    CEntity* pGrunt = Attacker("Grunt01", -200.0f);
    Add<CMovementComponent>(pGrunt, "MOVEMENT");
    SDamageInfo melee = Hit(10.0f, pGrunt, 2);
    m_pLife->ReceiveHit(melee);
    EXPECT_EQ(melee.m_iStrength, 2);
    // A negative y is facing left. The thrown weapon left the hero facing right, so this turn
    // comes from the melee hit alone.
    EXPECT_LT(m_pHero->GetDirection().y, 0.0f);
}

TEST_F(PlayerLifeTest, MagicCombatModeWeakensMatchingMagicHits) {
    CEntity* pGrunt = Attacker("Grunt01", 200.0f);
    m_pMagic->SetCombatMode(true);
    // Of 10 damage, a matching power lets through a tenth (1), no active power a fifth (2), and a
    // mismatch everything. Both weakened cases also drop the strength to 0, while the mismatch
    // keeps its 2.
    struct SCase {
        int32_t iMode;
        int32_t iKind;
        float fLoss;
        int32_t iStrength;
    } const cases[] = {
        {2, 2, 1.0f, 0},   // dark against dark magic
        {0, 1, 2.0f, 0},   // no magic active
        {1, 2, 10.0f, 2},  // light mode, dark hit: no match
    };
    for (const SCase& c : cases) {
        // Joins mode and kind into one label, 22, 1 and 12, so a failure names its case.
        SCOPED_TRACE(c.iMode * 10 + c.iKind);
        m_pMagic->ForceActivePower(c.iMode);
        m_pLife->SetLife(100.0f, false);
        SDamageInfo info = Hit(10.0f, pGrunt, 2);
        info.m_iMagicKind = c.iKind;
        m_pLife->ReceiveHit(info);
        EXPECT_FLOAT_EQ(m_pLife->GetCurrentLife(), 100.0f - c.fLoss);
        EXPECT_EQ(info.m_iStrength, c.iStrength);
    }
}

// ---- Death, the countdown and the revival

TEST_F(PlayerLifeTest, DeathRunsTheCountdownFadeAndRevival) {
    CEntity* pGrunt = Attacker("Grunt01", 200.0f);
    // Five life against 10 damage is deadly. The log still reports the hit's 10, not the 5 that
    // were left.
    m_pLife->SetLife(5.0f, false);
    SDamageInfo info = Hit(10.0f, pGrunt, 2);
    m_pLife->ReceiveHit(info);
    EXPECT_TRUE(m_pLife->IsDead());
    EXPECT_EQ(Action(), "deathhard");
    EXPECT_EQ(Log(), "damaged Hero,2,10,Grunt;dead Hero;");
    EXPECT_EQ(m_Music.m_sTrack, CPlayerLifeComponent::kDeathMusic);
    EXPECT_FLOAT_EQ(m_Music.m_fFade, 3.0f);
    EXPECT_FLOAT_EQ(m_pLife->GetReloadCountdown(), 4.0f);
    EXPECT_TRUE(m_pInput->IsSuspended() || m_pInput->GetSuspendTime() > 0.0f);
    // The input is held for as long as the countdown runs, 4 s, so the dead player cannot act
    // before the revival.
    EXPECT_FLOAT_EQ(m_pInput->GetSuspendTime(), 4.0f);
    // Further hits are ignored.
    SDamageInfo again = Hit(10.0f, pGrunt);
    EXPECT_EQ(m_pLife->ReceiveHit(again), CLifeComponent::E_HIT_IGNORED);

    // The level is shown: the fade-out at 2 s is the countdown's own.
    if (CScreenFader* pFader = m_pManager->GetScreenFader()) pFader->StartFadeIn(CScreenFader::SFadeInRequest(), 0.0f);
    // Seven steps of 0.25 s take the countdown from 4 to 2.25, just before the reload; the eighth
    // reaches 2 and triggers it. Quarter seconds are exact in floating point, so the checks can
    // sit one step either side of an event.
    Advance(m_pLife, 1.75f, 0.25f);
    EXPECT_EQ(Log(), "");
    Advance(m_pLife, 0.25f, 0.25f);
    EXPECT_EQ(Log(), "reload Hero;");
    Advance(m_pLife, 1.75f, 0.25f);
    EXPECT_EQ(Log(), "");
    EXPECT_GT(m_pLife->GetReloadCountdown(), 0.0f);
    Advance(m_pLife, 0.25f, 0.25f);
    // The entity's own script callback comes before the GUI's. Afterwards the countdown is
    // negative, which means that it is not running.
    EXPECT_EQ(Log(), "onrevived Hero,false;revived Hero;");
    EXPECT_LT(m_pLife->GetReloadCountdown(), 0.0f);

    // The reloaded inventory brings the life back, at least the minimum share, with a short protection.
    m_pInventory->SetItemAmount(CRntString("ITEM_CURRENT_LIFE"), 0.0f, false);
    m_pLife->OnInventoryReloaded();
    // The inventory holds 0 life, so the minimum share applies: half of 100 is 50.
    EXPECT_FLOAT_EQ(m_pLife->GetCurrentLife(), 0.5f * m_pLife->GetMaxLife());
    EXPECT_FALSE(m_pLife->IsDead());
    EXPECT_FLOAT_EQ(m_pLife->GetReviveProtection(), 0.25f);
    // Set by hand to show that the end of the protection clears it: after 0.125 of the 0.25 s it
    // still holds, after the second step it is gone.
    m_pLife->SetHitsIgnored(true);
    Advance(m_pLife, 0.125f, 0.125f);
    EXPECT_TRUE(m_pLife->AreHitsIgnored());
    Advance(m_pLife, 0.125f, 0.125f);
    EXPECT_FALSE(m_pLife->AreHitsIgnored());
}

TEST_F(PlayerLifeTest, DeathControlledByTheScenarioCallsOnlyItsFunction) {
    m_pLife->SetDeadIsControlledByScenario(true);
    m_pLife->AddLifeAndCheckDeath(-200.0f, true);
    EXPECT_TRUE(m_pLife->IsDead());
    EXPECT_EQ(Log(), "deadcontrol;dead Hero;");
    EXPECT_EQ(m_Music.m_sTrack, "");
    EXPECT_LT(m_pLife->GetReloadCountdown(), 0.0f);
    // Five seconds is longer than the usual 4 s countdown, so a reload or revival started by
    // mistake would show up in the log.
    Advance(m_pLife, 5.0f, 0.5f);
    EXPECT_EQ(Log(), "");
}

TEST_F(PlayerLifeTest, TrapsHitThroughTheLifeAndKillAtZero) {
    CEntity* pTrap = Attacker("Trap01", 100.0f);
    m_pLife->TrapHit(30.0f, SDamageInfo::E_DAMAGE_STEAM, pTrap);
    EXPECT_FLOAT_EQ(m_pLife->GetCurrentLife(), 70.0f);
    EXPECT_EQ(Action(), "impactlow");
    // Strength 0 goes with the low impact, and the class is "Grunt" because Attacker gives that
    // class to everything it makes, the trap included.
    EXPECT_EQ(Log(), "damaged Hero,0,30,Grunt;");
    // A trap hit of nothing plays the impact only.
    m_pLife->TrapHit(0.0f, SDamageInfo::E_DAMAGE_STEAM, nullptr);
    EXPECT_FLOAT_EQ(m_pLife->GetCurrentLife(), 70.0f);
    // The magic shield holds a trap's damage.
    m_pMagic->m_bShield = true;
    m_pLife->TrapDamage(50.0f, pTrap);
    EXPECT_FLOAT_EQ(m_pLife->GetCurrentLife(), 70.0f);
    m_pMagic->m_bShield = false;
    // Without the shield, 80 damage against the remaining 70 life kills.
    m_pLife->TrapDamage(80.0f, pTrap);
    EXPECT_TRUE(m_pLife->IsDead());
}

// ---- The vampire player and the creatures

class IlvaroLifeTest : public PlayerLifeTest {
protected:
    // The base SetUp has already built a hero with the ordinary life. He is detached and
    // destroyed, and the list is cleared so that TearDown does not touch him; MakeHero then points
    // all the component members at the new hero.
    void SetUp() override {
        PlayerLifeTest::SetUp();
        m_pHero->SetScenario(nullptr);
        m_pHero->Destroy();
        m_Entities.clear();
        MakeHero<CIlvaroLifeComponent>();
    }
};

TEST_F(IlvaroLifeTest, ADeadlyBlowOfTheNamedClassLeavesOneLifeAndTheNextCanKill) {
    // Names the attacker class whose deadly blow is survived and the action played for it.
    Send(m_pLife, "SetOverridenDeadBehaviorParams", {"Beast", "survive", ""});
    CEntity* pBeast = MakeEntity("Beast01", "Beast", 200.0f, false);
    SDamageInfo first = Hit(150.0f, pBeast, 2);
    m_pLife->ReceiveHit(first);
    EXPECT_FLOAT_EQ(m_pLife->GetCurrentLife(), 1.0f);
    EXPECT_FALSE(m_pLife->IsDead());
    EXPECT_EQ(Action(), "survive");
    // The first blow cut 150 damage short to leave 1 life. This one comes from a Grunt, a class
    // the parameters do not name, and kills.
    SDamageInfo second = Hit(150.0f, Attacker("Grunt01", 200.0f), 2);
    m_pLife->ReceiveHit(second);
    EXPECT_TRUE(m_pLife->IsDead());
}

TEST_F(PlayerLifeTest, ACreatureHitByAnotherEnemyLosesAtMostTen) {
    CEntity* pCreature = MakeEntity("Rat01", "Grunt", 300.0f, false);
    Add<CAnimationComponent>(pCreature, "ANIMATION")->PopulateActions("DEFAULT");
    CCreatureLifeComponent* pLife = Add<CCreatureLifeComponent>(pCreature, "LIFE");
    pLife->BindSiblings();
    pLife->SetMaxLife(1000.0f);
    pLife->SetLife(1000.0f, false);
    pLife->SetLifeState(CLifeComponent::E_LIFE_ALIVE, nullptr);
    CEntity* pGrunt = Attacker("Grunt01", 200.0f);
    // Each of the twenty hits carries 100 damage but may cost 10 at most, so at least 800 of the
    // 1000 life remain for the hero's hit below. The check is an upper bound, not an exact loss.
    for (int i = 0; i < 20; ++i) {
        const float fBefore = pLife->GetCurrentLife();
        SDamageInfo info = Hit(100.0f, pGrunt, 2);
        pLife->ReceiveHit(info);
        EXPECT_LE(fBefore - pLife->GetCurrentLife(), 10.0f);
        // The life sets this in the hit it was given, so another enemy's hit does not turn the
        // creature towards it.
        EXPECT_TRUE(info.m_bIgnoreRotateToInstigator);
    }
    // The player's hits are taken whole.
    SDamageInfo byHero = Hit(100.0f, m_pHero, 2);
    const float fBefore = pLife->GetCurrentLife();
    pLife->ReceiveHit(byHero);
    EXPECT_FLOAT_EQ(fBefore - pLife->GetCurrentLife(), 100.0f);
}

// ---- Breath

TEST_F(PlayerLifeTest, OxygenLastsASecondUnderWaterThenDrowningHurts) {
    CEntity* pPool = MakeEntity("Pool", "Grunt", 0.0f, false);
    CTriggerComponent* pTrigger = Add<CTriggerComponent>(pPool, "TRIGGER");
    // The box is large enough to hold the hero at x 0, so switching the swim flag alone puts him
    // in or out of the water.
    pTrigger->SetDimensions(CVector3D(1000.0f, 1000.0f, 1000.0f));
    pTrigger->SetSwimTrigger(true);
    pPool->SetScenario(nullptr);
    // The pool is entered through AddEntity, after its scenario pointer from MakeEntity was
    // cleared; the other entities only carry the pointer.
    m_pScenario->AddEntity(pPool);
    Advance(m_pBreath, 0.5f);
    EXPECT_TRUE(m_pBreath->IsUnderWater());
    EXPECT_NEAR(m_pBreath->GetOxygen(), 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(m_pLife->GetCurrentLife(), 100.0f);
    Advance(m_pBreath, 0.5f);
    EXPECT_NEAR(m_pBreath->GetOxygen(), 0.0f, 1e-3f);
    // Drowning at the rate (1 a second by default), the oxygen never below 0.
    Advance(m_pBreath, 2.0f);
    // Two seconds at 1 life a second cost 2. The tolerance of 0.06 leaves room for one step of
    // 0.05 s more or less, as the oxygen may run out a step early or late through rounding.
    EXPECT_NEAR(m_pLife->GetCurrentLife(), 98.0f, 0.06f);
    // Compared exactly, because the oxygen is held at 0 and not merely close to it.
    EXPECT_EQ(m_pBreath->GetOxygen(), 0.0f);

    // Out of water it recovers, never above the maximum.
    pTrigger->SetSwimTrigger(false);
    Advance(m_pBreath, 1.0f);
    EXPECT_FALSE(m_pBreath->IsUnderWater());
    EXPECT_EQ(m_pBreath->GetOxygen(), m_pBreath->GetMaxOxygen());
}

TEST_F(PlayerLifeTest, OnlyALongStayUnderWaterCallsTheSurfacedEvent) {
    base::file::CRntFile params(base::mem::E_ALLOC_LOGIC);
    // The values are read back in this order, so the format and the arguments must change
    // together. The last text names the function in HeroNs that is called on surfacing.
    params.WriteFormat("ffffss", 1.0f, 5.0f, 1.0f, 1.0f, "", "OnSurfaced");
    m_pBreath->SetParams(params);
    CEntity* pPool = MakeEntity("Pool", "Grunt", 0.0f, false);
    CTriggerComponent* pTrigger = Add<CTriggerComponent>(pPool, "TRIGGER");
    pTrigger->SetDimensions(CVector3D(1000.0f, 1000.0f, 1000.0f));
    pPool->SetScenario(nullptr);
    m_pScenario->AddEntity(pPool);
    // The two stays lie on either side of 1 s: 0.8 s under water stays silent, 1.5 s calls the
    // event once.
    struct SCase {
        float fUnder;
        const char* pLog;
    } const cases[] = {{0.8f, ""}, {1.5f, "surfaced Hero;"}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.fUnder);
        pTrigger->SetSwimTrigger(true);
        Advance(m_pBreath, c.fUnder, 0.1f);
        pTrigger->SetSwimTrigger(false);
        Advance(m_pBreath, 0.5f, 0.1f);
        EXPECT_EQ(Log(), c.pLog);
        // The time under water goes back to exactly 0 after surfacing, so the first stay does not
        // count towards the second.
        EXPECT_EQ(m_pBreath->GetTimeUnderWater(), 0.0f);
    }
    // The queries scripts read.
    SComponentMessage query(m_pBreath->GetKey(), CRntString("MaxOxigen"), E_MESSAGE_QUERY);
    ASSERT_EQ(m_pBreath->OnMessage(query), E_MESSAGE_HANDLED);
    float fMax = 0.0f;
    query.m_Parameters.ReadFormatFromStart("f", &fMax);
    EXPECT_EQ(fMax, 1.0f);
}
