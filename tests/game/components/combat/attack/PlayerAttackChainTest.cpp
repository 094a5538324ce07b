// The player's chain damage in a game world: the "Damage Chain" key of the
// running attack hits through the cached boxes of the attack cache file (read
// from the scratch folder), trailing the animation by one frame; a box is
// mirrored when the player faces -x; a crowd in one of the team manager's
// side lists takes less the further back it stands; and the rules kept as
// they are (a negative damage, refused hits, keys that check no entities).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/file/RntFile.h"
#include "base/global/GameTime.h"
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/combat/attack/FactionRegistry.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/combat/level/CombatZoneComponent.h"
#include "game/components/life/reactions/ReactionRegistry.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/TypeRegistration.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/WorldStartup.h"
#include "game/world/teams/TeamManager.h"
#include "tests/support/charclass/ClassFromSource.h"
#include "tests/support/entity/GameEntityInterfaces.h"
#include "tests/support/files/ScratchFiles.h"
#include "tests/support/life/TestLife.h"
#include "tools/attackcache/AttackCacheSource.h"

using base::global::CRntString;
using base::math::CVector3D;
using A = CPlayerAttackComponent;

namespace {

// One key over frames 10 to 14 in each attack.
const char* const kHeroClass = R"(
class Hero
anim relax 30 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim whip_w 20 "" 0 0 0 0 0.1 0 0 "" DEFAULT
track "Damage Chain"
range 10 14
prop "Check Entities" b 1
prop Damage f 10
prop Strength i 2
prop HitUp b 1
prop "Damage Reduction" f 0.5
anim whip_off 20 "" 0 0 0 0 0.1 0 0 "" DEFAULT
track "Damage Chain"
range 10 14
prop Damage f 10
anim whip_neg 20 "" 0 0 0 0 0.1 0 0 "" DEFAULT
track "Damage Chain"
range 10 14
prop "Check Entities" b 1
prop Damage f -1
)";

// The box of frame f reaches from 20 f to 20 f + 10 in front of the player.
const char* const kCacheSource = R"(
attack whip_w 20
box 10  200 0 -50  210 100 50
box 11  220 0 -50  230 100 50
box 12  240 0 -50  250 100 50
box 13  260 0 -50  270 100 50
box 14  280 0 -50  290 100 50
attack whip_off 20
box 10 14  200 0 -50  290 100 50
attack whip_neg 20
box 10 14  200 0 -50  290 100 50
)";

class PlayerAttackChainTest : public ::testing::Test {
protected:
    test::CScopedEntityWorld m_EntityWorld;
    test_support::CScratchFiles m_Files;

    void SetUp() override {
        RegisterAllTypes();
        base::global::PublishGameTime(100.0f);
        m_pManager = CGameManager::GetInstance();
        m_pManager->Init();
        StartWorld();
        m_pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
        m_pManager->SetScenario(m_pScenario);
        m_pTeams = CTeamManager::GetInstance();

        m_pZone = Make("ZoneA", 0.0f);
        CCombatZoneComponent* pZone = Add<CCombatZoneComponent>(m_pZone, "COMBATZONE");
        base::file::CRntFile params;
        params.WriteFormat("fffffffff", 100000.0f, 0.0f, 100000.0f, 100000.0f, 0.0f, 100000.0f, 2000.0f, 0.0f, 100.0f);
        pZone->SetScenarioParams(params);
        pZone->OnEnterScenario(m_pScenario);

        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(tools::attackcache::WriteAttackCache(kCacheSource, &bytes, &error)) << error;
        m_Files.Put("actors/characters/Hero/charclasses/cachedattacks.bqvca", bytes);

        m_pClass = test_support::LoadClassSource(kHeroClass);
        ASSERT_NE(m_pClass, nullptr);
        m_pPlayer = Make("Hero", 0.0f);
        m_pPlayer->SetCharClass(m_pClass, m_pClass->GetName());
        m_pAnim = Add<CAnimationComponent>(m_pPlayer, "ANIMATION");
        Add<CModelUpdaterComponent>(m_pPlayer, "MODELUPDATER");
        Add<CInputComponent>(m_pPlayer, "INPUT");
        Add<CPlayerMovement>(m_pPlayer, "MOVEMENT")->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
        Add<CFactionComponent>(m_pPlayer, "FACTION")->SetFaction(CRntString("Players"));
        m_pAttack = Add<CPlayerAttackComponent>(m_pPlayer, "ATTACK");
        m_pAnim->PopulateActions("DEFAULT");
        Face(1.0f);
        m_pAttack->BuildAttackCache();
    }
    void TearDown() override {
        StopWorld();
        CGameManager::DestroyInstance();
        base::mem::Delete(m_pClass);
        CFactionRegistry::DestroyInstance();
        CReactionRegistry::Clear();
        base::global::PublishGameTime(0.0f);
    }

    CEntity* Make(const char* szName, float fX) {
        CEntity* pEntity = m_pManager->CreateEntity(szName, true);
        pEntity->StorePosition(CVector3D(fX, 0.0f, 0.0f));
        return pEntity;
    }
    template <class T>
    static T* Add(CEntity* pEntity, const char* szKey) {
        T* p = static_cast<T*>(T::Create(base::mem::E_ALLOC_LOGIC));
        p->Setup(CRntString(szKey), 0, 0.0f);
        pEntity->AddComponent(p);
        pEntity->UpdateComponentCache();
        return p;
    }
    // An enemy 4 wide and 100 high with a life of 100; fighting in zone A when bLined.
    CTestLife* Enemy(const char* szName, float fX, bool bLined = false) {
        CEntity* pEntity = Make(szName, fX);
        pEntity->SetDimensions(CVector3D(4.0f, 100.0f, 20.0f));
        Add<CFactionComponent>(pEntity, "FACTION")->SetFaction(CRntString("Enemies"));
        CTestLife* pLife = Add<CTestLife>(pEntity, "LIFE");
        pLife->ForceLife(100.0f, 100.0f);
        pLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
        if (bLined) {
            Add<CAIComponent>(pEntity, "AI")->BindCombatZone(CCombatZoneComponent::Of(m_pZone));
            m_pTeams->AddMember(pEntity);
        }
        return pLife;
    }
    // The player's yaw towards +x (1) or -x (-1).
    void Face(float fSide) { m_pPlayer->SetDirection(CVector3D(0.0f, fSide * 1.57f, 0.0f)); }
    void Play(const char* szAction) {
        m_pAnim->SetAction(CRntString("relax"), true, false, false);
        ASSERT_NE(m_pAnim->SetAction(CRntString(szAction), true, false, false), nullptr) << szAction;
    }

    CGameManager* m_pManager = nullptr;
    CScenario* m_pScenario = nullptr;
    CTeamManager* m_pTeams = nullptr;
    CEntity* m_pZone = nullptr;
    CCharClass* m_pClass = nullptr;
    CEntity* m_pPlayer = nullptr;
    CAnimationComponent* m_pAnim = nullptr;
    CPlayerAttackComponent* m_pAttack = nullptr;
};

// Enemies inside the boxes of frames 10 to 14, one each; the frames played are
// given, then frame 15 (after the key). The box of a frame is tested on the next
// frame, the key's last call joins up to its end frame, excluded.
TEST_F(PlayerAttackChainTest, TheChainTrailsTheAnimationByOneFrameAndJoinsSkippedFrames) {
    struct SCase {
        const char* szName;
        std::vector<int32_t> frames;
        // The frame at which each enemy (boxes 10 to 14) was first hit; -1 never.
        std::vector<int32_t> hitAt;
    };
    const SCase kCases[] = {
        {"one by one", {9, 10, 11, 12, 13, 14, 15}, {11, 12, 13, 14, -1}},
        {"skipping 11 and 12", {9, 10, 13, 14, 15}, {13, 13, 13, 14, -1}},
        {"the key's end", {10, 12, 15}, {12, 12, 15, 15, -1}},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        std::vector<CTestLife*> enemies;
        for (int32_t f = 10; f <= 14; ++f)
            enemies.push_back(Enemy((std::string(c.szName) + std::to_string(f)).c_str(), 20.0f * float(f) + 5.0f));
        Play("whip_w");
        ASSERT_EQ(m_pAttack->GetAttackCache().GetFrameCount(CRntString("whip_w")), 20) << "read from the file";
        std::vector<int32_t> hitAt(enemies.size(), -1);
        for (int32_t f : c.frames) {
            m_pAttack->TrackChainDamageEvent(f);
            for (size_t i = 0; i < enemies.size(); ++i) {
                if (hitAt[i] < 0 && !enemies[i]->m_Hits.empty()) hitAt[i] = f;
            }
        }
        EXPECT_EQ(hitAt, c.hitAt);
        for (CTestLife* pLife : enemies) {
            EXPECT_LE(pLife->m_Hits.size(), 1u) << "once per key";
            if (pLife->m_Hits.empty()) continue;
            const CLifeComponent::SDamageInfo& info = pLife->m_Hits[0];
            EXPECT_EQ(info.m_iDamageType, CLifeComponent::SDamageInfo::E_DAMAGE_CHAIN);
            EXPECT_EQ(info.m_pAttacker, m_pPlayer);
            EXPECT_FLOAT_EQ(info.m_fDamage, 10.0f);
            EXPECT_EQ(info.m_iStrength, 2);
            EXPECT_TRUE(info.m_bHitUp);
            EXPECT_NEAR(info.m_vHitDirection.Length(), 1.0f, 1e-4f);
        }
        EXPECT_TRUE(m_pAttack->HasHitLanded());
        // Out of every box for the next case.
        for (CTestLife* pLife : enemies) pLife->GetOwner()->StorePosition(CVector3D(-100000.0f, 0.0f, 0.0f));
        m_pAttack->ClearHitLists();
        m_pAttack->ClearAttackState();
    }
}

TEST_F(PlayerAttackChainTest, OneBoxHitsInFrontOfThePlayerOnEitherSide) {
    CTestLife* pRight = Enemy("GruntRight", 205.0f);
    CTestLife* pLeft = Enemy("GruntLeft", -205.0f);
    Play("whip_w");
    m_pAttack->TrackChainDamageEvent(10);
    m_pAttack->TrackChainDamageEvent(11);
    EXPECT_EQ(pRight->m_Hits.size(), 1u) << "at +x facing +x";
    EXPECT_TRUE(pLeft->m_Hits.empty());
    m_pAttack->ClearHitLists();
    Face(-1.0f);
    m_pAttack->TrackChainDamageEvent(10);
    m_pAttack->TrackChainDamageEvent(11);
    EXPECT_EQ(pLeft->m_Hits.size(), 1u) << "at -x facing -x";
    EXPECT_EQ(pRight->m_Hits.size(), 1u);
}

// With "Damage Reduction" 0.5, the three in the side list at +x take 10, 5 and 7.5 by
// their places 1, 2 and 3; one outside the lists takes the whole damage.
TEST_F(PlayerAttackChainTest, ACrowdInOneSideListTakesLessByItsPlace) {
    CTestLife* pThird = Enemy("Grunt3", 209.0f, true);
    CTestLife* pFirst = Enemy("Grunt1", 201.0f, true);
    CTestLife* pSecond = Enemy("Grunt2", 205.0f, true);
    CTestLife* pOutside = Enemy("Grunt4", 207.0f);
    m_pTeams->DistributeAttackers();
    ASSERT_EQ(m_pTeams->GetLine(CTeamManager::E_GROUND_RIGHT).GetCount(), 3);
    Play("whip_w");
    m_pAttack->TrackChainDamageEvent(10);
    m_pAttack->TrackChainDamageEvent(11);
    for (CTestLife* pLife : {pFirst, pSecond, pThird, pOutside}) ASSERT_EQ(pLife->m_Hits.size(), 1u);
    EXPECT_FLOAT_EQ(pFirst->m_Hits[0].m_fDamage, 10.0f);
    EXPECT_FLOAT_EQ(pSecond->m_Hits[0].m_fDamage, 5.0f);
    EXPECT_FLOAT_EQ(pThird->m_Hits[0].m_fDamage, 7.5f);
    EXPECT_FLOAT_EQ(pOutside->m_Hits[0].m_fDamage, 10.0f);
}

TEST_F(PlayerAttackChainTest, KeysThatCheckNoEntitiesOrDamageBelowZeroHitNobody) {
    CTestLife* pGrunt = Enemy("Grunt", 205.0f);
    Play("whip_off");
    for (int32_t f = 9; f <= 15; ++f) m_pAttack->TrackChainDamageEvent(f);
    EXPECT_TRUE(pGrunt->m_Hits.empty()) << "without \"Check Entities\"";
    // A negative damage ends the test at the first entity, the new-key flag still set.
    Play("whip_neg");
    m_pAttack->TrackChainDamageEvent(10);
    m_pAttack->TrackChainDamageEvent(11);
    EXPECT_TRUE(pGrunt->m_Hits.empty());
    EXPECT_TRUE(m_pAttack->IsChainNewKey());
    EXPECT_FALSE(m_pAttack->HasHitLanded());
}

TEST_F(PlayerAttackChainTest, ARefusedHitStillLandsAndIsTriedAgain) {
    CTestLife* pGrunt = Enemy("Grunt", 205.0f);
    pGrunt->m_iForcedResult = 0;
    Play("whip_w");
    m_pAttack->TrackChainDamageEvent(10);
    m_pAttack->TrackChainDamageEvent(11);
    ASSERT_EQ(pGrunt->m_Hits.size(), 1u);
    EXPECT_TRUE(m_pAttack->HasHitLanded()) << "any hand-over sets it";
    EXPECT_FALSE(m_pAttack->GetChainEvent().HasHit(CRntString("Grunt"))) << "not listed";
    EXPECT_FALSE(m_pAttack->IsChainNewKey());
}

}  // namespace
