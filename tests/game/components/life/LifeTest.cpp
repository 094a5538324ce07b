// The damage record, the life component base, the character life and the
// inventory, on entities of a running game manager: the player "Hero" (it has
// an input component) and an enemy "Boss01", with a script state whose
// "guicallbacks" and entity namespace record what they are called with.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "base/global/GameTime.h"
#include "base/math/Random.h"
#include "base/mem/Memory.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/life/CharacterLifeComponent.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/expression/Condition.h"
#include "game/core/script/ScriptState.h"
#include "game/core/sound/ISoundService.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypeRegistration.h"
#include "game/flow/GameManager.h"
#include "game/flow/stats/PlayerStats.h"
#include "tests/support/entity/GameEntityInterfaces.h"
#include "tests/support/life/TestLife.h"

using base::global::CRntString;
using SDamageInfo = CLifeComponent::SDamageInfo;

namespace {

// A script component whose namespace the test names (no script file is read).
class CLifeTestScript : public CScriptComponent {
    DECLARE_TYPE(CLifeTestScript, CScriptComponent)
public:
    // Dead and hurt callbacks are looked up in this Lua table, so it must be set before the first
    // hit. Tests give "HeroNs" to the boss too, as its functions log the entity's name anyway.
    void SetNamespace(const char* pName) { m_sLuaNamespace = pName; }
};
DEFINE_TYPE(CLifeTestScript) {}

// Counts the entity sounds and keeps the last name.
class CCountingSounds : public ISoundService {
public:
    void PlayEntitySound(const SEntitySoundRequest& request) override {
        ++m_iPlayed;
        // Copied into a string of its own, so the name can still be read after the request is
        // gone.
        m_sLast = request.szName;
        m_fLastVolume = request.fVolume;
    }
    int m_iPlayed = 0;
    std::string m_sLast;
    float m_fLastVolume = 0.0f;
};

// A hero, who is the player, and a boss each start at life 100 in a world with its own manager,
// script state and sound recorder. Tests hit, kill or message a life and then read three traces:
// the life's own counters and last death, the Lua "log" string, and the recorded sounds. The
// clock, script state and sound service are global, so TearDown has to put back what SetUp
// changed.
class LifeTest : public ::testing::Test {
protected:
    test::CScopedEntityWorld m_EntityWorld;

    void SetUp() override {
        RegisterAllTypes();
        // A start well above 0, so that recorded event times can be told from an unset 0; tests
        // move on from 100.
        base::global::PublishGameTime(100.0f);
        m_pManager = CGameManager::GetInstance();
        m_pManager->Init();
        // Called only so that the stats exist before the first hit is recorded; TearDown destroys
        // them.
        CPlayerStats::GetInstance();
        CreateScriptState(false, CRntString(""));
        // Each callback adds one entry ended by ";" to the same string. Comparing the whole string
        // therefore checks the arguments, the order and the number of calls at once.
        Run("log = ''\n"
            "guicallbacks = { OnPlayerInventoryChanged = function(e, i, v) log = log .. e .. ',' .. i .. ',' .. v .. "
            "';' "
            "end }\n"
            "HeroNs = { OnDead = function(e, a) log = log .. 'dead ' .. e .. ',' .. a .. ';' end,\n"
            "           OnHurt = function(e, a, s, d) log = log .. 'hurt ' .. e .. ',' .. a .. ',' .. s .. ',' .. d .. "
            "';' "
            "end }\n");
        // The service is a member of the fixture, so it has to be taken out again in TearDown
        // before the fixture goes.
        SetSoundService(&m_Sounds);

        m_pHero = m_pManager->CreateEntity("Hero", true);
        // The input component is what makes this entity the player; the assertion at the end of
        // SetUp makes sure of it, since kill credit and inventory announcements depend on it.
        Add<CInputComponent>(m_pHero, "INPUT");
        m_pHeroLife = Add<CTestLife>(m_pHero, "LIFE");
        m_pBoss = m_pManager->CreateEntity("Boss01", true);
        m_pBossLife = Add<CTestLife>(m_pBoss, "LIFE");
        for (CTestLife* pLife : {m_pHeroLife, m_pBossLife}) SetParams(pLife, 100.0f);
        ASSERT_EQ(m_pManager->GetPlayer(), m_pHero);
    }
    void TearDown() override {
        SetSoundService(nullptr);
        DestroyScriptState();
        CGameManager::DestroyInstance();
        CPlayerStats::DestroyInstance();
        base::global::PublishGameTime(0.0f);
    }

    template <class T>
    static T* Add(CEntity* pEntity, const char* szKey) {
        T* p = static_cast<T*>(T::Create(base::mem::E_ALLOC_LOGIC));
        p->Setup(CRntString(szKey), 0, 0.0f);
        pEntity->AddComponent(p);
        pEntity->UpdateComponentCache();
        return p;
    }
    // The first float of the parameters is the maximum life, and the current life starts there
    // too.
    static void SetParams(CComponent* pComponent, float fMax) {
        base::file::CRntFile params;
        params.WriteFormat("f", fMax);
        pComponent->SetParams(params);
    }
    // The assertion ends only this helper, not the test that called it; a broken chunk is reported
    // but the test goes on.
    static void Run(const char* pChunk) { ASSERT_EQ(luaL_dostring(g_pScriptState, pChunk), 0) << pChunk; }
    static std::string Log() {
        lua_getglobal(g_pScriptState, "log");
        // A value that is no text gives null, which std::string must not be built from. The text
        // is copied before the pop, because Lua may free it once it is off the stack.
        std::string s = lua_tostring(g_pScriptState, -1) != nullptr ? lua_tostring(g_pScriptState, -1) : "";
        lua_pop(g_pScriptState, 1);
        return s;
    }
    // A message to the component; the answer's float (queries) or -1.
    static float Send(CComponent* pComponent, const char* pName, uint8_t uDirection, const char* pText = nullptr,
                      const float* pValue = nullptr) {
        // Parameters go in as the text first, then the float. A query's answer comes back in the
        // same parameters and is read from their start, so the component has to replace the
        // question by the answer. Sets always return -1.
        SComponentMessage message(pComponent->GetKey(), CRntString(pName), uDirection);
        if (pText != nullptr) message.m_Parameters.WriteFormat("s", pText);
        if (pValue != nullptr) message.m_Parameters.WriteFormat("f", *pValue);
        EXPECT_EQ(pComponent->OnMessage(message), E_MESSAGE_HANDLED) << pName;
        float fAnswer = -1.0f;
        if (uDirection == E_MESSAGE_QUERY) message.m_Parameters.ReadFormatFromStart("f", &fAnswer);
        return fAnswer;
    }
    // Fills in the three values the tests vary; the rest keep the record's defaults, such as
    // strength 0.
    static SDamageInfo Hit(float fDamage, CEntity* pAttacker = nullptr, int32_t iType = 0) {
        SDamageInfo info;
        info.m_fDamage = fDamage;
        info.m_pAttacker = pAttacker;
        info.m_iDamageType = iType;
        return info;
    }

    CGameManager* m_pManager = nullptr;
    CCountingSounds m_Sounds;
    CEntity* m_pHero = nullptr;
    CEntity* m_pBoss = nullptr;
    CTestLife* m_pHeroLife = nullptr;
    CTestLife* m_pBossLife = nullptr;
};

}  // namespace

// ---- Damage record

TEST(DamageInfoTest, AFreshRecordHoldsTheDefaultsAndCopiesItsTextsApart) {
    const SDamageInfo info;
    EXPECT_EQ(info.m_fDamage, 0.0f);
    EXPECT_EQ(info.m_iStrength, 0);
    EXPECT_EQ(info.m_pAttacker, nullptr);
    EXPECT_EQ(info.m_iDamageType, 0);
    EXPECT_EQ(info.m_fDotDuration, -1.0f);
    EXPECT_EQ(info.m_iDotTicks, -1);
    EXPECT_EQ(info.m_fMagicMultiplier, 1.0f);
    EXPECT_EQ(info.m_fMagicOnBlocked, -1.0f);
    // Set by construction, so that a copy of a fresh record reads a defined value.
    EXPECT_EQ(info.m_iAttackerMagicMode, 0);

    SDamageInfo shockwave;
    shockwave.m_sImpactAnimation = "impactheavy";
    shockwave.m_fDamage = 7.0f;
    shockwave.m_iAttackerMagicMode = 2;
    SDamageInfo copy(shockwave);
    // Changing the copy must leave the source alone, so each record needs a text of its own and
    // not a shared pointer.
    copy.m_sImpactAnimation = "impactlight";
    EXPECT_STREQ(shockwave.m_sImpactAnimation.CStr(), "impactheavy");
    EXPECT_EQ(copy.m_fDamage, 7.0f);
    EXPECT_EQ(copy.m_iAttackerMagicMode, 2);
    SDamageInfo assigned;
    assigned.Assign(copy);
    EXPECT_STREQ(assigned.m_sImpactAnimation.CStr(), "impactlight");
}

TEST(DamageInfoTest, DamageTypesAreNamedWithoutRegardToCase) {
    const struct {
        const char* pText;
        int32_t iType;
    } cases[] = {{"fire", 3},  {"Fire", 3},    {"FIRE", 3}, {"Fire ", 0}, {"", 0}, {"OFENSIVE_SPIRIT", 7},
                 {"steam", 8}, {"unknown", 0}, {nullptr, 0}};
    for (const auto& c : cases) {
        // 99 is no expected answer, so an unknown name has to write 0 and may not just leave the
        // variable alone.
        int32_t iType = 99;
        SDamageInfo::ParseDamageType(c.pText, iType);
        EXPECT_EQ(iType, c.iType) << (c.pText != nullptr ? c.pText : "(null)");
    }
}

// ---- Life component base

TEST_F(LifeTest, SetLifeClampsAndRevivesWhileTheMessageWritesAsIs) {
    // Setting the life to 0 this way does not kill: the state stays alive, which is why the alive
    // count further down is still only 1.
    m_pBossLife->SetLife(-5.0f, true);
    EXPECT_EQ(m_pBossLife->GetCurrentLife(), 0.0f);
    m_pBossLife->SetLife(110.0f, true);
    EXPECT_EQ(m_pBossLife->GetCurrentLife(), 100.0f);

    m_pBossLife->Kill(true, false);
    ASSERT_TRUE(m_pBossLife->IsDead());
    // Above the maximum of 100, so that a clamp would show.
    const float fHigh = 250.0f;
    Send(m_pBossLife, "CurrentLife", E_MESSAGE_SET, nullptr, &fHigh);
    EXPECT_EQ(m_pBossLife->GetCurrentLife(), 250.0f) << "the message neither clamps";
    EXPECT_TRUE(m_pBossLife->IsDead()) << "nor revives";

    m_pBossLife->SetLife(10.0f, true);
    EXPECT_EQ(m_pBossLife->GetLifeState(), CLifeComponent::E_LIFE_ALIVE);
    // The one call comes from the revival just made; the two clamped calls at the start found the
    // boss alive and added none.
    EXPECT_EQ(m_pBossLife->m_iAliveCalls, 1);
    EXPECT_EQ(Send(m_pBossLife, "CurrentLife", E_MESSAGE_QUERY), 10.0f);
    // 10 of 100.
    EXPECT_EQ(Send(m_pBossLife, "CurrentLifePct", E_MESSAGE_QUERY), 0.1f);
    EXPECT_EQ(Send(m_pBossLife, "MaxLife", E_MESSAGE_QUERY), 100.0f);
}

TEST_F(LifeTest, KeepLifeReportsTheHitAndPutsTheLifeBack) {
    m_pHeroLife->SetKeepLife(true);
    SDamageInfo info = Hit(30.0f, m_pBoss);
    // The attacker is told that the hit was taken, although the life stays at 100.
    EXPECT_EQ(m_pHeroLife->ApplyDamage(info, 1.0f), CLifeComponent::E_HIT_TAKEN);
    EXPECT_EQ(m_pHeroLife->GetCurrentLife(), 100.0f);
    // The hero took it from a class-less attacker: recorded under the hero's name.
    float fTime = 0.0f;
    EXPECT_TRUE(CPlayerStats::GetInstance()->GetEventTime(CPlayerStats::E_EVENT_PLAYER_DAMAGE_OTHER, CRntString("Hero"),
                                                          fTime));
    EXPECT_EQ(fTime, 100.0f);

    // A hit that takes nothing is no hit; a multiplier scales the damage.
    m_pHeroLife->SetKeepLife(false);
    SDamageInfo none = Hit(0.0f, m_pBoss);
    // Zero damage is refused and not ignored; the next test shows which of the two answers comes
    // first.
    EXPECT_EQ(m_pHeroLife->ApplyDamage(none, 1.0f), CLifeComponent::E_HIT_REFUSED);
    // The same record again: its damage is still 30, so half of it takes 15 and leaves 85.
    EXPECT_EQ(m_pHeroLife->ApplyDamage(info, 0.5f), CLifeComponent::E_HIT_TAKEN);
    EXPECT_EQ(m_pHeroLife->GetCurrentLife(), 85.0f);
}

TEST_F(LifeTest, WhileDamageIsIgnoredEveryHitIsIgnored) {
    m_pBossLife->SetIgnoreDamageTime(0.5f);
    // Even the hit of 0, refused at any other time, is answered as ignored, so the ignore time is
    // looked at before the damage.
    for (float fDamage : {0.0f, 10.0f, 1000.0f}) {
        SDamageInfo info = Hit(fDamage, m_pHero);
        EXPECT_EQ(m_pBossLife->ApplyDamage(info, 1.0f), CLifeComponent::E_HIT_IGNORED) << fDamage;
    }
    EXPECT_EQ(m_pBossLife->GetCurrentLife(), 100.0f);
    // The time runs out in the updates, never below 0.
    m_pBossLife->Update(0.3f);
    // Compared loosely, since 0.5 less 0.3 is not exactly 0.2 in floats.
    EXPECT_FLOAT_EQ(m_pBossLife->GetIgnoreDamageTime(), 0.2f);
    // 0.2 less 0.3 would be -0.1; the timer stops at 0, and the next hit is taken.
    m_pBossLife->Update(0.3f);
    EXPECT_EQ(m_pBossLife->GetIgnoreDamageTime(), 0.0f);
    SDamageInfo info = Hit(10.0f, m_pHero);
    EXPECT_EQ(m_pBossLife->ApplyDamage(info, 1.0f), CLifeComponent::E_HIT_TAKEN);
}

TEST_F(LifeTest, DamageFeedbackCallsTheCallbackAndPlaysOneFireSoundASecond) {
    Add<CLifeTestScript>(m_pHero, "SCRIPT")->SetNamespace("HeroNs");
    // The script was added after the life, so the life has to look for its siblings again or the
    // callback would never be reached.
    m_pHeroLife->BindSiblings();
    m_pHeroLife->SetOnDamageCallback("OnHurt");
    SComponentMessage sounds(CRntString("LIFE"), CRntString("SetOnDamageSounds"), E_MESSAGE_SET);
    // Three sound names and the volume. Two are empty, so the one sound left is sure to be chosen.
    sounds.m_Parameters.WriteFormat("sssf", "sounds/hero/hurt.ogg", "", "", 0.5f);
    ASSERT_EQ(m_pHeroLife->OnMessage(sounds), E_MESSAGE_HANDLED);

    SDamageInfo fire = Hit(5.0f, m_pBoss, SDamageInfo::E_DAMAGE_FIRE);
    // The strength and the damage of 5 come back as the last two values of the log entry.
    fire.m_iStrength = 2;
    // False lets the callback run, true keeps it quiet; all later calls here pass true.
    m_pHeroLife->PlayDamageFeedback(fire, false);
    // Half a second after the first fire sound, so this hit is silent.
    base::global::PublishGameTime(100.5f);
    m_pHeroLife->PlayDamageFeedback(fire, true);
    EXPECT_EQ(m_Sounds.m_iPlayed, 1) << "two fire hits within a second play one sound";
    EXPECT_EQ(m_Sounds.m_sLast, "sounds/hero/hurt.ogg");
    EXPECT_EQ(m_Sounds.m_fLastVolume, 0.5f);
    // 1.5 s after the last sound that played, so the next fire hit is heard again.
    base::global::PublishGameTime(101.5f);
    m_pHeroLife->PlayDamageFeedback(fire, true);
    EXPECT_EQ(m_Sounds.m_iPlayed, 2);
    // Other damage plays every time.
    SDamageInfo blade = Hit(5.0f, m_pBoss, SDamageInfo::E_DAMAGE_BLADE);
    m_pHeroLife->PlayDamageFeedback(blade, true);
    EXPECT_EQ(m_Sounds.m_iPlayed, 3);
    // The callback ran once (the later calls asked for none).
    EXPECT_EQ(Log(), "hurt Hero,Boss01,2,5;");
}

TEST_F(LifeTest, TheDamageSoundIsChosenAmongTheConfiguredOnes) {
    SComponentMessage sounds(CRntString("LIFE"), CRntString("SetOnDamageSounds"), E_MESSAGE_SET);
    // The volume is left out on purpose; it must keep its default.
    sounds.m_Parameters.WriteFormat("sss", "a.ogg", "b.ogg", "c.ogg");
    ASSERT_EQ(m_pBossLife->OnMessage(sounds), E_MESSAGE_HANDLED);
    // A fixed seed makes the sixty picks the same on each run, and sixty are plenty to meet all
    // three names.
    base::math::SRand(7);
    std::string sSeen;
    for (int i = 0; i < 60; ++i) {
        // The hit has the default type, so the limit of one fire sound a second does not hold back
        // any pick.
        m_pBossLife->PlayDamageFeedback(Hit(1.0f), true);
        // Each name is added once, when first heard. Three names of five letters give 15, and an
        // unexpected fourth sound would make the string longer.
        if (sSeen.find(m_Sounds.m_sLast) == std::string::npos) sSeen += m_Sounds.m_sLast;
    }
    EXPECT_EQ(sSeen.size(), 15u) << sSeen;  // all three names seen
    // Missing values keep theirs: the volume stays 1.
    EXPECT_EQ(m_Sounds.m_fLastVolume, 1.0f);
}

TEST_F(LifeTest, KillCreditsThePlayerOnceAndRaisesOnDead) {
    Add<CLifeTestScript>(m_pBoss, "SCRIPT")->SetNamespace("HeroNs");
    m_pBossLife->BindSiblings();
    // The first argument asks for the death animation, the second credits the player. False and
    // true therefore give a record without animation and with the hero as attacker, although he
    // never struck.
    m_pBossLife->Kill(false, true);
    EXPECT_EQ(m_pBossLife->GetCurrentLife(), 0.0f);
    EXPECT_TRUE(m_pBossLife->m_LastDeath.m_bNoDeathAnimation);
    EXPECT_EQ(m_pBossLife->m_LastDeath.m_pAttacker, m_pHero);
    EXPECT_TRUE(m_pBossLife->IsDead());
    EXPECT_EQ(m_pBossLife->m_iDeathCalls, 1);
    EXPECT_EQ(Log(), "dead Boss01,Hero;");
    // Killing the dead does nothing.
    m_pBossLife->Kill(true, false);
    EXPECT_EQ(m_pBossLife->m_iDeathCalls, 1);
    EXPECT_EQ(Log(), "dead Boss01,Hero;");
}

TEST_F(LifeTest, KillAsksForNoDeathAnimationWhenToldAndEvent35Kills) {
    struct SCase {
        bool bAnimation;
        bool bCredit;
    };
    for (const SCase c : {SCase{false, true}, SCase{true, false}}) {
        // Each case needs a fresh entity, because a dead one cannot be killed again.
        CEntity* pEntity = m_pManager->CreateEntity("Boss01", true);
        auto* pLife = Add<CTestLife>(pEntity, "LIFE");
        SetParams(pLife, 50.0f);
        CProps event;
        // The event's keys are these names, spaces included; a missing key falls back to its
        // default, as the end of the test shows.
        event.AddBool(CRntString("Launch Dead Animation"), c.bAnimation);
        event.AddBool(CRntString("Set Player As Instigator"), c.bCredit);
        // The event ends in the same kill as a direct call, so the animation flag again arrives in
        // the record turned round.
        pLife->OnCallback(35, event);
        EXPECT_TRUE(pLife->IsDead());
        EXPECT_EQ(pLife->m_iDeathCalls, 1);
        EXPECT_EQ(pLife->m_LastDeath.m_bNoDeathAnimation, !c.bAnimation);
        EXPECT_EQ(pLife->m_LastDeath.m_pAttacker, c.bCredit ? m_pHero : nullptr);
        EXPECT_EQ(pLife->m_LastDeath.m_iStrength, 0);
    }
    // Without the keys the death animation plays and nobody is credited.
    CProps none;
    // An empty property set still kills: the animation defaults to true and the credit to false.
    m_pBossLife->OnCallback(35, none);
    EXPECT_FALSE(m_pBossLife->m_LastDeath.m_bNoDeathAnimation);
    EXPECT_EQ(m_pBossLife->m_LastDeath.m_pAttacker, nullptr);
}

TEST_F(LifeTest, OneLethalRecordKillsOnceAndRaisesOnDead) {
    Add<CLifeTestScript>(m_pBoss, "SCRIPT")->SetNamespace("HeroNs");
    m_pBossLife->BindSiblings();
    // 150 against a life of 100: the life must stop at 0 and not go to -50.
    SDamageInfo info = Hit(150.0f, m_pHero);
    // ReceiveHit takes the life and also carries out the death, with no state set by the test.
    EXPECT_EQ(m_pBossLife->ReceiveHit(info), CLifeComponent::E_HIT_TAKEN);
    // Refusing the second hit is what keeps the death count and the OnDead entry at one, even when
    // the same record arrives twice.
    EXPECT_EQ(m_pBossLife->ReceiveHit(info), CLifeComponent::E_HIT_REFUSED) << "nothing left to take";
    EXPECT_EQ(m_pBossLife->GetCurrentLife(), 0.0f);
    EXPECT_EQ(m_pBossLife->GetLifeState(), CLifeComponent::E_LIFE_DEAD);
    EXPECT_EQ(m_pBossLife->m_iDeathCalls, 1);
    EXPECT_EQ(Log(), "dead Boss01,Hero;");
    EXPECT_FALSE(CLifeComponent::IsEntityAlive(m_pBoss));
    EXPECT_TRUE(CLifeComponent::IsEntityAlive(m_pHero));
}

TEST_F(LifeTest, ResetLifeStateAndReuse) {
    // True puts the life in the reset state whatever is left of it; false chooses between alive
    // and dead by the current life.
    m_pBossLife->ResetLifeState(true);
    EXPECT_EQ(m_pBossLife->GetLifeState(), CLifeComponent::E_LIFE_RESET);
    m_pBossLife->ResetLifeState(false);
    EXPECT_EQ(m_pBossLife->GetLifeState(), CLifeComponent::E_LIFE_ALIVE);
    // Writes the number and leaves the state alone, so that the dead state below can only come
    // from the reset.
    m_pBossLife->SetCurrentLifeDirect(0.0f);
    m_pBossLife->ResetLifeState(false);
    EXPECT_TRUE(m_pBossLife->IsDead());
    // A pooled entity comes back at full life, alive, without the state operations.
    m_pBossLife->SetHitsIgnored(true);
    // Read just before the reset, because the steps above may already have counted; only the
    // difference matters.
    const int32_t iAlive = m_pBossLife->m_iAliveCalls;
    m_pBossLife->Reset();
    EXPECT_EQ(m_pBossLife->GetCurrentLife(), 100.0f);
    EXPECT_EQ(m_pBossLife->GetLifeState(), CLifeComponent::E_LIFE_ALIVE);
    EXPECT_FALSE(m_pBossLife->AreHitsIgnored());
    EXPECT_EQ(m_pBossLife->m_iAliveCalls, iAlive);
}

TEST_F(LifeTest, HealAndRemoveOnlyWhenTheyChangeSomething) {
    EXPECT_FALSE(m_pBossLife->TryHeal(10.0f)) << "full life";
    // A quarter of the maximum of 100 is 25, so 75 is left.
    EXPECT_TRUE(m_pBossLife->RemoveLifePct(0.25f));
    EXPECT_EQ(m_pBossLife->GetCurrentLife(), 75.0f);
    EXPECT_FALSE(m_pBossLife->RemoveLife(0.0f));
    // Half the maximum would bring 125; the life stops at 100, but since it did change the answer
    // is true.
    EXPECT_TRUE(m_pBossLife->HealPct(0.5f));
    EXPECT_EQ(m_pBossLife->GetCurrentLife(), 100.0f);
    m_pBossLife->SetLife(0.0f, true);
    EXPECT_FALSE(m_pBossLife->RemoveLife(5.0f)) << "nothing left";
    // No maximum: no ratio.
    m_pBossLife->ForceLife(0.0f, 0.0f);
    EXPECT_EQ(m_pBossLife->GetLifeRatio(), 0.0f);
}

TEST_F(LifeTest, TheInventoryGivesTheLifeAtLeastTheMinimumShare) {
    struct SCase {
        float fMinPct;  // below 0: the difficulty gives none
        float fExpected;
    };
    // The maximum is 80 and the stored life 10. A share of 0.5 raises it to 40 and 0.25 to 20,
    // while 0.1 is only 8, so the stored 10 stays. A share below 0 counts as one half, again 40,
    // and not as the 0.25 of the case before.
    for (const SCase c : {SCase{0.5f, 40.0f}, SCase{0.25f, 20.0f}, SCase{-1.0f, 40.0f}, SCase{0.1f, 10.0f}}) {
        CProps difficulty;
        difficulty.AddFloat(CRntString("fMinLifePct"), c.fMinPct);
        // Has to come before PreBeginPlay, where the share is used.
        m_pManager->ApplyDifficultySettings(difficulty);
        CEntity* pEntity = m_pManager->CreateEntity("Knight", true);
        auto* pInventory = Add<CInventoryComponent>(pEntity, "INVENTORY");
        pInventory->SetItemAmount(CRntString("ITEM_MAX_LIFE"), 80.0f, false);
        pInventory->SetItemAmount(CRntString("ITEM_CURRENT_LIFE"), 10.0f, false);
        auto* pLife = Add<CTestLife>(pEntity, "LIFE");
        // The parameters say 100, but the inventory's 80 replaces it.
        SetParams(pLife, 100.0f);
        // Binding comes before PreBeginPlay, as the life takes its values from the inventory next
        // to it.
        pLife->BindSiblings();
        pLife->PreBeginPlay();
        EXPECT_EQ(pLife->GetMaxLife(), 80.0f) << c.fMinPct;
        EXPECT_EQ(pLife->GetCurrentLife(), c.fExpected) << c.fMinPct;
    }
    // Without the stored life the life is the maximum.
    CEntity* pEntity = m_pManager->CreateEntity("Knight", true);
    Add<CInventoryComponent>(pEntity, "INVENTORY")->SetItemAmount(CRntString("ITEM_MAX_LIFE"), 60.0f, false);
    auto* pLife = Add<CTestLife>(pEntity, "LIFE");
    SetParams(pLife, 100.0f);
    pLife->BindSiblings();
    // The same values can be taken over by message, without PreBeginPlay. No life is stored here,
    // so the minimum share plays no part and the life is the full 60.
    Send(pLife, "InitFromInventory", E_MESSAGE_SET);
    EXPECT_EQ(pLife->GetCurrentLife(), 60.0f);
}

// ---- Character life

TEST_F(LifeTest, ImpactAndDeadParamsFillSixNamesAndClearTheRest) {
    SComponentMessage impacts(CRntString("LIFE"), CRntString("SetImpactParams"), E_MESSAGE_SET);
    // All six places are filled first; only then can the shorter message show that it empties the
    // last three instead of leaving "d", "e" and "f".
    impacts.m_Parameters.WriteFormat("ssssss", "a", "b", "c", "d", "e", "f");
    ASSERT_EQ(m_pBossLife->OnMessage(impacts), E_MESSAGE_HANDLED);
    SComponentMessage three(CRntString("LIFE"), CRntString("SetImpactParams"), E_MESSAGE_SET);
    three.m_Parameters.WriteFormat("sss", "impactlow", "impactmid", "impacthard");
    ASSERT_EQ(m_pBossLife->OnMessage(three), E_MESSAGE_HANDLED);
    const char* kExpected[] = {"impactlow", "impactmid", "impacthard", "", "", ""};
    for (int32_t i = 0; i < CCharacterLifeComponent::E_IMPACT_COUNT; ++i)
        EXPECT_STREQ(m_pBossLife->GetImpactAnimation(i).CStr(), kExpected[i]) << i;
    // Impact names do not count as death animations, although both messages have the same form.
    EXPECT_FALSE(m_pBossLife->HasDeadAnimations());
    SComponentMessage dead(CRntString("LIFE"), CRntString("SetDeadParams"), E_MESSAGE_SET);
    dead.m_Parameters.WriteFormat("s", "deathlow");
    ASSERT_EQ(m_pBossLife->OnMessage(dead), E_MESSAGE_HANDLED);
    // One name is enough, even with the other five places empty.
    EXPECT_TRUE(m_pBossLife->HasDeadAnimations());
    EXPECT_STREQ(m_pBossLife->GetDeadAnimation(CCharacterLifeComponent::E_DEATH_LOW).CStr(), "deathlow");
}

TEST_F(LifeTest, ReviveHealsTheDeadAndMovesToTheRevivePoint) {
    CEntity* pPoint = m_pManager->CreateEntity("RevivePoint", true);
    pPoint->StorePosition(base::math::CVector3D(300.0f, 20.0f, 0.0f));
    // Kills at once and remembers the point; the boss moves there only when revived.
    m_pBossLife->KillAndReviveAt(pPoint, false);
    ASSERT_TRUE(m_pBossLife->IsDead());
    // A share of 0 leaves the boss dead and answers false, yet the move is made and the point is
    // used up.
    EXPECT_FALSE(m_pBossLife->Revive(0.0f, true)) << "no healing";
    EXPECT_TRUE(m_pBossLife->IsDead());
    EXPECT_EQ(m_pBoss->GetPosition().x, 300.0f) << "the point is reached even without healing";
    EXPECT_EQ(m_pBossLife->GetRevivePoint(), nullptr);

    // No point is left, so this call only heals: half of 100, which also brings the state back to
    // alive.
    EXPECT_TRUE(m_pBossLife->Revive(0.5f, true));
    EXPECT_EQ(m_pBossLife->GetCurrentLife(), 50.0f);
    EXPECT_EQ(m_pBossLife->GetLifeState(), CLifeComponent::E_LIFE_ALIVE);
}

TEST(CharacterLifeTest, StrengthsAboveTheNoReactionMaximum) {
    const struct {
        int32_t iMaximum;
        // For a maximum of 0 to 2, the strengths above it exceed it. Any other maximum gives no
        // protection at all: 3 does not mean that everything is tolerated, but that even strength
        // 0 gets through.
        bool abExceeds[3];  // strengths 0, 1, 2
    } cases[] = {{0, {false, true, true}},
                 {1, {false, false, true}},
                 {2, {false, false, false}},
                 {3, {true, true, true}},
                 {-1, {true, true, true}}};
    for (const auto& c : cases) {
        for (int32_t iStrength = 0; iStrength < 3; ++iStrength) {
            EXPECT_EQ(CCharacterLifeComponent::ExceedsNoReactionStrength(c.iMaximum, iStrength), c.abExceeds[iStrength])
                << c.iMaximum << " " << iStrength;
        }
    }
}

// ---- Inventory

TEST_F(LifeTest, ThePlayersItemsAreMirroredAndAnnounced) {
    auto* pInventory = Add<CInventoryComponent>(m_pHero, "INVENTORY");
    base::file::CRntFile params;
    // The parameter names the blackboard section that the items are mirrored to.
    params.WriteFormat("s", "PLAYER_INVENTORY");
    pInventory->SetParams(params);
    CBlackboard& blackboard = m_pManager->GetGameBlackboard();

    // The last argument asks for the announcement; the mirroring happens with or without it.
    pInventory->SetItemAmount(CRntString("ITEM_PX"), 120.0f, true);
    EXPECT_EQ(pInventory->GetItemAmount(CRntString("item_px")), 120.0f) << "names ignore letter case";
    float fStored = 0.0f;
    ASSERT_NE(blackboard.GetSection(CRntString("PLAYER_INVENTORY")), nullptr);
    EXPECT_TRUE(blackboard.GetSection(CRntString("PLAYER_INVENTORY"))
                    ->GetProps()
                    ->GetFloat(CRntString("ITEM_PX"), fStored, false));
    EXPECT_EQ(fStored, 120.0f);
    EXPECT_EQ(Log(), "Hero,ITEM_PX,120;");
    // No entity is passed, so the condition has to find the player's amount on its own.
    EXPECT_TRUE(EvaluateCondition("ItemAmount[ITEM_PX]==120.0f", nullptr));

    // "ID" is an item but never a blackboard value; an added item is mirrored, nobody told.
    pInventory->SetItemAmount(CRntString("ID"), 5.0f, false);
    // The item is missing, so it is added with 3. The second call finds it and returns 3, and its
    // 5 is dropped.
    EXPECT_EQ(pInventory->GetItemAmountOrAdd(CRntString("ITEM_GRIP"), 3.0f), 3.0f);
    EXPECT_EQ(pInventory->GetItemAmountOrAdd(CRntString("ITEM_GRIP"), 5.0f), 3.0f);
    // Announces without being asked, and with the new total of 125, not the 5 added.
    pInventory->AddItemAmount(CRntString("ITEM_PX"), 5.0f);
    EXPECT_EQ(Log(), "Hero,ITEM_PX,120;Hero,ITEM_PX,125;");
    CProps* pSection = blackboard.GetSection(CRntString("PLAYER_INVENTORY"))->GetProps();
    EXPECT_TRUE(pSection->GetFloat(CRntString("ITEM_GRIP"), fStored, false));
    EXPECT_EQ(fStored, 3.0f);
    CRntString sId;
    ASSERT_TRUE(pSection->GetString(CRntString("ID"), sId, false)) << "the section keeps its own name";
    EXPECT_STREQ(sId.CStr(), "PLAYER_INVENTORY");

    // A reload replaces the items by the section's floats, its "ID" and other kinds left out.
    CProps other;
    other.AddString(CRntString("ID"), "OTHER");
    other.AddFloat(CRntString("ITEM_SLOW_FALL"), 1.0f);
    // An int beside the float, to show that the kind decides: one item is left out of three
    // entries.
    other.AddInt(CRntString("ITEM_COUNT"), 3);
    pInventory->LoadFromBlackboard(other);
    EXPECT_EQ(pInventory->GetItems().GetCount(), 1);
    EXPECT_EQ(pInventory->GetItemAmount(CRntString("ITEM_SLOW_FALL")), 1.0f);
    // The search answers false for a missing item, which a plain amount cannot tell from a stored
    // 0.
    float fGone = -1.0f;
    EXPECT_FALSE(pInventory->FindItemAmount(CRntString("ITEM_PX"), fGone));
    EXPECT_FALSE(pInventory->FindItemAmount(CRntString("ID"), fGone));
    EXPECT_EQ(Log(), "Hero,ITEM_PX,120;Hero,ITEM_PX,125;") << "a reload tells nobody";
}

TEST_F(LifeTest, TheInventoryQueriesAnswerByMessage) {
    auto* pInventory = Add<CInventoryComponent>(m_pBoss, "INVENTORY");
    // All three ask for the announcement, but the boss is not the player, so the log stays empty.
    pInventory->SetItemAmount(CRntString("ITEM_ZERO"), 0.0f, true);
    pInventory->SetItemAmount(CRntString("ITEM_NEGATIVE"), -2.0f, true);
    pInventory->SetItemAmount(CRntString("ITEM_AXE"), 1.0f, true);
    EXPECT_EQ(Log(), "") << "only the player's changes are announced";
    const struct {
        const char* pItem;
        bool bHas;
        // Having an item takes an amount above 0, while the amount itself comes back as stored, -2
        // included. An unknown item answers like one with 0.
        float fAmount;
    } cases[] = {{"ITEM_ZERO", false, 0.0f},
                 {"ITEM_NEGATIVE", false, -2.0f},
                 {"item_axe", true, 1.0f},
                 {"ITEM_NONE", false, 0.0f}};
    for (const auto& c : cases) {
        SComponentMessage has(CRntString("INVENTORY"), CRntString("HasItem"), E_MESSAGE_QUERY);
        has.m_Parameters.WriteFormat("s", c.pItem);
        ASSERT_EQ(pInventory->OnMessage(has), E_MESSAGE_HANDLED);
        // 2 is not 0, so a query that wrote no answer would read as "has it" and fail the rows
        // that expect false.
        uint8_t uHas = 2;
        has.m_Parameters.ReadFormatFromStart("b", &uHas);
        EXPECT_EQ(uHas != 0, c.bHas) << c.pItem;
        EXPECT_EQ(Send(pInventory, "GetItemAmount", E_MESSAGE_QUERY, c.pItem), c.fAmount) << c.pItem;
    }
    // Without a name the query fails instead of answering false, so a caller can tell a bad
    // question from a missing item.
    SComponentMessage empty(CRntString("INVENTORY"), CRntString("HasItem"), E_MESSAGE_QUERY);
    EXPECT_EQ(pInventory->OnMessage(empty), E_MESSAGE_FAILED) << "no item name";
    pInventory->Clear();
    EXPECT_EQ(pInventory->GetItems().GetCount(), 0);
}
