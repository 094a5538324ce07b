// The player statistics: sampling ticks, per-second samples, averages, event
// times, the condition language's queries and the singleton's life.
#include <string>

#include <gtest/gtest.h>

#include "base/global/GameTime.h"
#include "base/mem/Memory.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManagerExpressionWorld.h"
#include "game/flow/stats/PlayerStats.h"

using base::global::CRntString;

namespace {

// What the player shows through its real components: its player movement's airborne
// flag and its animation's current action; null for no player.
struct SFakePlayer {
    CEntity* pEntity = nullptr;
    bool bHasMovement = true;
    bool bOnAir = false;
    bool bHasAnimation = true;
    std::string action;
};
SFakePlayer g_player;

class PlayerStatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_player = SFakePlayer();
        g_player.pEntity = &m_entity;
        // The three players: both components, a movement that is no player's, no animation.
        s_apPlayers[0] = &m_entity;
        s_apPlayers[1] = &m_withoutMovement;
        s_apPlayers[2] = &m_withoutAnimation;
        for (CEntity* pEntity : {&m_entity, &m_withoutAnimation}) {
            auto* pMovement = base::mem::New<CPlayerMovement>(base::mem::E_ALLOC_LOGIC);
            pMovement->Setup(CRntString("MOVEMENT"), 0, 0.0f);
            pEntity->AddComponent(pMovement);
        }
        auto* pOtherMovement = base::mem::New<CMovementComponent>(base::mem::E_ALLOC_LOGIC);
        pOtherMovement->Setup(CRntString("MOVEMENT"), 0, 0.0f);
        m_withoutMovement.AddComponent(pOtherMovement);
        pOtherMovement->SetAirborne(true);  // never sampled
        for (CEntity* pEntity : {&m_entity, &m_withoutMovement}) {
            auto* pAnimation = base::mem::New<CAnimationComponent>(base::mem::E_ALLOC_LOGIC);
            pAnimation->Setup(CRntString("ANIMATION"), 1, 0.0f);
            pEntity->AddComponent(pAnimation);
        }
        for (CEntity* pEntity : s_apPlayers) pEntity->UpdateComponentCache();
        // Each tick's player shows the fake player's state.
        CPlayerStats::SetPlayerSource([]() -> CEntity* {
            if (g_player.pEntity == nullptr) return nullptr;
            CEntity* pPlayer = !g_player.bHasMovement    ? s_apPlayers[1]
                               : !g_player.bHasAnimation ? s_apPlayers[2]
                                                         : s_apPlayers[0];
            if (CPlayerMovement* pMovement = pPlayer->GetComponent<CPlayerMovement>(CRntString("MOVEMENT"))) {
                pMovement->SetAirborne(g_player.bOnAir);
            }
            if (CAnimationComponent* pAnimation = CAnimationComponent::Of(pPlayer)) {
                const CRntString sAction(g_player.action.c_str());
                CAction* pAction = pAnimation->GetAction(sAction);
                if (pAction == nullptr) pAction = pAnimation->CreateAction(sAction, nullptr, false, 0);
                if (pAction != nullptr && !pAnimation->IsCurrentAction(sAction))
                    pAnimation->StartAction(pAction, true, false);
            }
            return pPlayer;
        });
        m_pStats = CPlayerStats::GetInstance();
        ASSERT_NE(m_pStats, nullptr);
        base::global::PublishGameTime(0.0f);
    }
    void TearDown() override {
        CPlayerStats::DestroyInstance();
        CPlayerStats::SetPlayerSource(nullptr);
        base::global::PublishGameTime(0.0f);
    }
    // Runs n frames of one sampling period each (one tick a frame).
    void Ticks(int32_t n) {
        for (int32_t i = 0; i < n; ++i) m_pStats->Tick(0.1f);
    }
    // The samples of a list, newest first, as text.
    static std::string Show(const CPlayerStats::TSamples& samples) {
        std::string text;
        for (float f : samples) text += (text.empty() ? "" : ",") + std::to_string(f).substr(0, 5);
        return text;
    }

    CEntity m_entity{CRntString("Hero")};
    CEntity m_withoutMovement{CRntString("Hero")};
    CEntity m_withoutAnimation{CRntString("Hero")};
    static CEntity* s_apPlayers[3];
    CPlayerStats* m_pStats = nullptr;
};

CEntity* PlayerStatsTest::s_apPlayers[3] = {nullptr, nullptr, nullptr};

}  // namespace

TEST_F(PlayerStatsTest, AFrameMakesAtMostOneSamplingTickAndKeepsTheRemainder) {
    m_pStats->Tick(0.25f);
    EXPECT_FLOAT_EQ(m_pStats->GetTickAccumulator(), 0.15f);
    EXPECT_EQ(m_pStats->GetOnAirSamples().GetCount(), 1);
    m_pStats->Tick(0.25f);
    EXPECT_FLOAT_EQ(m_pStats->GetTickAccumulator(), 0.3f);
    // A long frame still gives one tick.
    m_pStats->Tick(5.0f);
    EXPECT_FLOAT_EQ(m_pStats->GetTickAccumulator(), 5.2f);
    // Below one period nothing is sampled; the tick that completes it is.
    CPlayerStats::DestroyInstance();
    m_pStats = CPlayerStats::GetInstance();
    g_player.bOnAir = true;
    m_pStats->Tick(0.05f);
    EXPECT_TRUE(m_pStats->GetOnAirSamples().IsEmpty());
    m_pStats->Tick(0.05f);
    EXPECT_EQ(Show(m_pStats->GetOnAirSamples()), "0.500");
    EXPECT_FLOAT_EQ(m_pStats->GetTickAccumulator(), 0.0f);
}

TEST_F(PlayerStatsTest, EachSecondHasTenTicksAndLaterTicksWeighMore) {
    // The first tick finds the list empty and continues a fresh 0 sample.
    g_player.bOnAir = true;
    Ticks(1);
    EXPECT_EQ(Show(m_pStats->GetOnAirSamples()), "0.500");
    g_player.bOnAir = false;
    Ticks(8);
    EXPECT_EQ(m_pStats->GetOnAirSamples().GetCount(), 1);
    // The tenth tick fills the second: it starts the next sample with its own value.
    g_player.bOnAir = true;
    Ticks(1);
    EXPECT_EQ(Show(m_pStats->GetOnAirSamples()), "1.000,0.001");
    // Blocking only at the last tick of a second gives 0.5, not 0.1: ticks 11 to
    // 19 continue the sample that tick 10 started, tick 20 starts the next.
    g_player.action = "idle";
    Ticks(8);
    g_player.action = "block_high";
    Ticks(1);
    EXPECT_EQ(Show(m_pStats->GetBlockSamples()), "0.500,0.000");
    g_player.action = "idle";
    Ticks(1);
    EXPECT_EQ(Show(m_pStats->GetBlockSamples()), "0.000,0.500,0.000");
}

TEST_F(PlayerStatsTest, AveragesOverTheNewestSamplesOfBoundedLists) {
    // 35 s on the ground.
    Ticks(350);
    EXPECT_EQ(m_pStats->GetOnAirSamples().GetCount(), CPlayerStats::kMaxSamples);
    EXPECT_FLOAT_EQ(CPlayerStats::GetAverage(m_pStats->GetOnAirSamples(), 10), 0.0f);
    // Tick 350 started a sample; tick 360 starts the next: in the air for all its ten ticks.
    Ticks(9);
    g_player.bOnAir = true;
    Ticks(10);
    EXPECT_FLOAT_EQ(m_pStats->GetOnAirSamples().GetHead()->m_value, 1.0f);
    EXPECT_FLOAT_EQ(m_pStats->GetOnAirSamples().GetHead()->m_pNext->m_value, 0.0f);
    EXPECT_FLOAT_EQ(CPlayerStats::GetAverage(m_pStats->GetOnAirSamples(), 10), 0.1f);
    EXPECT_EQ(m_pStats->GetOnAirSamples().GetCount(), CPlayerStats::kMaxSamples);

    // A full list of 1.0 samples: 29 of them over 30 asked.
    g_player.action = "dodge_back";
    Ticks(400);
    const CPlayerStats::TSamples& dodges = m_pStats->GetDodgeSamples();
    ASSERT_EQ(dodges.GetCount(), CPlayerStats::kMaxSamples);
    for (float f : dodges) ASSERT_FLOAT_EQ(f, 1.0f);
    struct SCase {
        int32_t n;
        float fExpected;
    };
    const SCase aCases[] = {{30, 29.0f / 30.0f}, {29, 1.0f}, {1, 1.0f}, {100, 0.29f}, {0, 0.0f}, {-3, 0.0f}};
    for (const SCase& c : aCases) EXPECT_FLOAT_EQ(CPlayerStats::GetAverage(dodges, c.n), c.fExpected) << c.n;
    CPlayerStats::TSamples empty;
    EXPECT_FLOAT_EQ(CPlayerStats::GetAverage(empty, 5), 0.0f);
}

TEST_F(PlayerStatsTest, ActionNamesFeedTheirListsByCaseSensitiveParts) {
    struct SCase {
        const char* pszAction;
        // Whether dodge, magic dodge, block, wide attack, direct attack hold.
        bool abHolds[5];
    };
    const SCase aCases[] = {
        {"dodge_front", {true, false, false, false, false}},
        {"magicdodge_air", {true, true, false, false, false}},
        {"block", {false, false, true, false, false}},
        {"attack_w01", {false, false, false, true, false}},
        {"air_attack_d02", {false, false, false, false, true}},
        {"Dodge_Block", {false, false, false, false, false}},
        {"", {false, false, false, false, false}},
    };
    for (const SCase& c : aCases) {
        CPlayerStats::DestroyInstance();
        m_pStats = CPlayerStats::GetInstance();
        g_player.action = c.pszAction;
        Ticks(10);  // the tenth tick starts a sample with the condition alone
        const CPlayerStats::TSamples* lists[] = {&m_pStats->GetDodgeSamples(), &m_pStats->GetMagicDodgeSamples(),
                                                 &m_pStats->GetBlockSamples(), &m_pStats->GetWideAttackSamples(),
                                                 &m_pStats->GetDirectAttackSamples()};
        for (int i = 0; i < 5; ++i) {
            ASSERT_EQ(lists[i]->GetCount(), 2) << c.pszAction << " " << i;
            EXPECT_FLOAT_EQ(lists[i]->GetHead()->m_value, c.abHolds[i] ? 1.0f : 0.0f) << c.pszAction << " " << i;
        }
    }
}

TEST_F(PlayerStatsTest, WithoutAPlayerOrAComponentTimePassesAndNoSampleChanges) {
    g_player.bOnAir = true;
    g_player.action = "block";
    Ticks(3);
    const std::string onAir = Show(m_pStats->GetOnAirSamples());
    const std::string block = Show(m_pStats->GetBlockSamples());

    // No player: the ticks still consume the time.
    g_player.pEntity = nullptr;
    g_player.bOnAir = false;
    g_player.action = "idle";
    for (int i = 0; i < 50; ++i) m_pStats->Tick(0.1f);
    EXPECT_FLOAT_EQ(m_pStats->GetTickAccumulator(), 0.0f);
    EXPECT_EQ(Show(m_pStats->GetOnAirSamples()), onAir);
    EXPECT_EQ(Show(m_pStats->GetBlockSamples()), block);

    // A player without a player movement leaves only the on-air list; without animation the five others.
    g_player.pEntity = &m_entity;
    g_player.bHasMovement = false;
    Ticks(2);
    EXPECT_EQ(Show(m_pStats->GetOnAirSamples()), onAir);
    EXPECT_NE(Show(m_pStats->GetBlockSamples()), block);
    const std::string blockNow = Show(m_pStats->GetBlockSamples());
    g_player.bHasMovement = true;
    g_player.bHasAnimation = false;
    Ticks(2);
    EXPECT_NE(Show(m_pStats->GetOnAirSamples()), onAir);
    EXPECT_EQ(Show(m_pStats->GetBlockSamples()), blockNow);

    // A player with neither component.
    CEntity bare{CRntString("Hero")};
    s_apPlayers[0] = s_apPlayers[1] = s_apPlayers[2] = &bare;
    const std::string onAirNow = Show(m_pStats->GetOnAirSamples());
    Ticks(20);
    EXPECT_EQ(Show(m_pStats->GetOnAirSamples()), onAirNow);
    EXPECT_EQ(Show(m_pStats->GetBlockSamples()), blockNow);
}

TEST_F(PlayerStatsTest, EventRecordsKeepTheLatestTimePerKindAndKey) {
    base::global::PublishGameTime(2.0f);
    m_pStats->RecordPlayerDamage(CRntString("Boss01"));
    m_pStats->RecordPlayerHit(CRntString("Hero"));
    base::global::PublishGameTime(3.5f);
    m_pStats->RecordPlayerDamage(CRntString("Bat"));
    m_pStats->RecordEnemyHit(CRntString("Bat"));
    base::global::PublishGameTime(4.0f);
    m_pStats->RecordPlayerDamage(CRntString("boss01"));  // names compare without case: the same entry
    m_pStats->SetLastGrabTime();

    EXPECT_FLOAT_EQ(m_pStats->GetEventTime(CPlayerStats::E_EVENT_PLAYER_DAMAGE), 4.0f);
    EXPECT_FLOAT_EQ(m_pStats->GetEventTime(CPlayerStats::E_EVENT_PLAYER_HIT), 2.0f);
    EXPECT_FLOAT_EQ(m_pStats->GetEventTime(CPlayerStats::E_EVENT_PLAYER_DAMAGE_OTHER), 0.0f);
    EXPECT_FLOAT_EQ(m_pStats->GetEventTime(CPlayerStats::E_EVENT_ENEMY_HIT), 3.5f);
    EXPECT_FLOAT_EQ(m_pStats->GetEventTime(7), 0.0f);
    struct SCase {
        int32_t iKind;
        const char* pszKey;
        bool bFound;
        float fTime;
    };
    const SCase aCases[] = {
        {CPlayerStats::E_EVENT_PLAYER_DAMAGE, "Boss01", true, 4.0f},
        {CPlayerStats::E_EVENT_PLAYER_DAMAGE, "Bat", true, 3.5f},
        {CPlayerStats::E_EVENT_PLAYER_DAMAGE, "Hero", false, 0.0f},
        {CPlayerStats::E_EVENT_PLAYER_HIT, "Hero", true, 2.0f},
        {CPlayerStats::E_EVENT_ENEMY_HIT, "Bat", true, 3.5f},
        {CPlayerStats::E_EVENT_PLAYER_DAMAGE_OTHER, "Bat", false, 0.0f},
        {0, "Bat", false, 0.0f},
    };
    for (const SCase& c : aCases) {
        float fTime = 0.0f;
        EXPECT_EQ(m_pStats->GetEventTime(c.iKind, CRntString(c.pszKey), fTime), c.bFound) << c.iKind << c.pszKey;
        EXPECT_FLOAT_EQ(fTime, c.fTime) << c.iKind << c.pszKey;
    }
    EXPECT_FLOAT_EQ(m_pStats->GetLastGrabTime(), 4.0f);
}

TEST_F(PlayerStatsTest, TheConditionQueriesAnswerWhileTheStatisticsLive) {
    // The game manager's condition world reads them.
    CGameManagerExpressionWorld q;
    g_player.action = "attack_w";
    Ticks(10);
    EXPECT_FLOAT_EQ(q.GetSampleAverage(E_STAT_WIDE_ATTACK, 1), 1.0f);
    EXPECT_FLOAT_EQ(q.GetSampleAverage(E_STAT_WIDE_ATTACK, 2),
                    0.5f * (1.0f + m_pStats->GetWideAttackSamples().GetTail()->m_value));
    EXPECT_FLOAT_EQ(q.GetSampleAverage(E_STAT_DIRECT_ATTACK, 1), 0.0f);
    EXPECT_FLOAT_EQ(q.GetSampleAverage(E_NUM_STAT_SAMPLES, 1), 0.0f);
    EXPECT_FLOAT_EQ(q.GetSampleAverage(-1, 1), 0.0f);
    // Each list number reads its own list.
    const CPlayerStats::TSamples* expected[] = {&m_pStats->GetWideAttackSamples(), &m_pStats->GetDirectAttackSamples(),
                                                &m_pStats->GetDodgeSamples(), &m_pStats->GetOnAirSamples(),
                                                &m_pStats->GetBlockSamples()};
    for (int32_t i = 0; i < E_NUM_STAT_SAMPLES; ++i) EXPECT_EQ(m_pStats->GetSamplesOfList(i), expected[i]) << i;

    // The later of the two damage kinds; kind 1's table by name.
    base::global::PublishGameTime(6.0f);
    m_pStats->RecordPlayerDamageOther(CRntString("Spikes"));
    base::global::PublishGameTime(5.0f);
    m_pStats->RecordPlayerDamage(CRntString("Boss01"));
    m_pStats->SetLastGrabTime();
    EXPECT_FLOAT_EQ(q.GetLastCombatTime(), 6.0f);
    float fTime = 0.0f;
    EXPECT_TRUE(q.GetDamageTime(CRntString("Boss01"), fTime));
    EXPECT_FLOAT_EQ(fTime, 5.0f);
    EXPECT_FALSE(q.GetDamageTime(CRntString("Spikes"), fTime));
    EXPECT_FLOAT_EQ(q.GetLastGrabTime(), 5.0f);

    // Gone with the statistics.
    CPlayerStats::DestroyInstance();
    EXPECT_FLOAT_EQ(q.GetSampleAverage(E_STAT_WIDE_ATTACK, 1), 0.0f);
    EXPECT_FLOAT_EQ(q.GetLastGrabTime(), 0.0f);
    EXPECT_FALSE(q.GetDamageTime(CRntString("Boss01"), fTime));
    EXPECT_FLOAT_EQ(q.GetLastCombatTime(), 0.0f);
    EXPECT_EQ(CPlayerStats::GetInstancePtr(), nullptr);
    // The getter (a new game manager's start-up) makes fresh ones.
    m_pStats = CPlayerStats::GetInstance();
    ASSERT_NE(m_pStats, nullptr);
    EXPECT_EQ(CPlayerStats::GetInstance(), m_pStats);
    EXPECT_TRUE(m_pStats->GetWideAttackSamples().IsEmpty());
    Ticks(10);
    EXPECT_FLOAT_EQ(q.GetSampleAverage(E_STAT_WIDE_ATTACK, 1), 1.0f);
}
