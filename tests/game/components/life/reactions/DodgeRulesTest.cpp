// The player's dodge against the enemies the team manager lines up around
// the player: the nearest enemy of the dodge side refuses a dodge when it
// stands too close, unless it is another player or off the lane.
#include <gtest/gtest.h>

#include <vector>

#include "app/game/GameInit.h"
#include "base/file/RntFile.h"
#include "base/global/GameTime.h"
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/combat/level/CombatZoneComponent.h"
#include "game/components/life/reactions/PlayerReactionComponent.h"
#include "game/components/life/reactions/ReactionRegistry.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/TypeRegistration.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/WorldStartup.h"
#include "game/world/teams/TeamManager.h"
#include "tests/support/entity/GameEntityInterfaces.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

class DodgeRulesTest : public ::testing::Test {
protected:
    test::CScopedEntityWorld m_EntityWorld;

    void SetUp() override {
        RegisterAllTypes();
        base::global::PublishGameTime(100.0f);
        m_pManager = CGameManager::GetInstance();
        m_pManager->Init();
        StartWorld();
        m_pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
        m_pManager->SetScenario(m_pScenario);
        m_pTeams = CTeamManager::GetInstance();

        m_pZone = Make("ZoneA", 0.0f, 0.0f);
        // A zone holding everybody, with the limits of a fresh zone.
        CCombatZoneComponent* pZone = Add<CCombatZoneComponent>(m_pZone, "COMBATZONE");
        base::file::CRntFile params;
        params.WriteFormat("fffffffff", 100000.0f, 0.0f, 100000.0f, 100000.0f, 0.0f, 100000.0f, 2000.0f, 0.0f, 100.0f);
        pZone->SetScenarioParams(params);
        pZone->OnEnterScenario(m_pScenario);

        // The player: radius 10, facing +x, on the ground.
        m_pPlayer = Make("Hero", 0.0f, 10.0f);
        Add<CInputComponent>(m_pPlayer, "INPUT");
        m_pMovement = Add<CPlayerMovement>(m_pPlayer, "MOVEMENT");
        m_pMovement->SetFacingDirection(CVector3D(1.0f, 0.0f, 0.0f));
        m_pReaction = Add<CPlayerReactionComponent>(m_pPlayer, "REACTION");
    }
    void TearDown() override {
        StopWorld();
        CGameManager::DestroyInstance();
        CReactionRegistry::Clear();
        base::global::PublishGameTime(0.0f);
    }

    CEntity* Make(const char* szName, float fX, float fRadius) {
        CEntity* pEntity = m_pManager->CreateEntity(szName, true);
        pEntity->StorePosition(CVector3D(fX, 0.0f, 0.0f));
        pEntity->SetRadius(fRadius);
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
    // An enemy of radius 10 fighting in zone A, registered with the team manager.
    CEntity* Enemy(const char* szName, float fX) {
        CEntity* pEntity = Make(szName, fX, 10.0f);
        // The team manager lines up entities that have an AI component.
        Add<CAIComponent>(pEntity, "AI")->BindCombatZone(CCombatZoneComponent::Of(m_pZone));
        m_pTeams->AddMember(pEntity);
        return pEntity;
    }

    CGameManager* m_pManager = nullptr;
    CScenario* m_pScenario = nullptr;
    CTeamManager* m_pTeams = nullptr;
    CEntity* m_pZone = nullptr;
    CEntity* m_pPlayer = nullptr;
    CPlayerMovement* m_pMovement = nullptr;
    CPlayerReactionComponent* m_pReaction = nullptr;
};

}  // namespace

// The limit is three player radii plus the enemy's: 40 here. Only the nearest
// enemy of the dodge side counts; a forward dodge facing +x looks right.
TEST_F(DodgeRulesTest, TheNearestEnemyOfTheDodgeSideRefusesWhenTooClose) {
    struct SCase {
        const char* szName;
        float afEnemies[2];  // x of up to two enemies; 0 for none
        bool bForward;
        bool bAllowed;
    };
    const SCase kCases[] = {
        {"first in the line at 30", {30.0f, 0.0f}, true, false},
        {"first at 30, a second at 80", {80.0f, 30.0f}, true, false},
        {"first at 45, a second at 90", {45.0f, 90.0f}, true, true},
        {"exactly at the limit", {40.0f, 0.0f}, true, true},
        {"a backward dodge looks left", {30.0f, 0.0f}, false, true},
        {"behind at 30, backward", {-30.0f, 0.0f}, false, false},
        {"behind at 30, forward", {-30.0f, 0.0f}, true, true},
    };
    for (const SCase& c : kCases) {
        std::vector<CEntity*> enemies;
        for (float fX : c.afEnemies) {
            if (fX != 0.0f) enemies.push_back(Enemy("Grunt", fX));
        }
        m_pTeams->DistributeAttackers();
        EXPECT_EQ(m_pReaction->CanDodge(c.bForward), c.bAllowed) << c.szName;
        for (CEntity* pEnemy : enemies) m_pTeams->RemoveEntity(pEnemy);
    }
}

// Another player, or an enemy off the lane (extra depth), never refuses.
TEST_F(DodgeRulesTest, PlayersAndEnemiesOffTheLaneDoNotRefuse) {
    CEntity* pGrunt = Enemy("Grunt01", 30.0f);
    Add<CFactionComponent>(pGrunt, "FACTION")->SetFaction(CRntString("Enemies"));
    auto* pOtherMovement = Add<CMovementComponent>(pGrunt, "MOVEMENT");
    m_pTeams->DistributeAttackers();
    EXPECT_FALSE(m_pReaction->CanDodge(true)) << "an enemy faction";
    pOtherMovement->m_fExtraDepth = 50.0f;
    EXPECT_TRUE(m_pReaction->CanDodge(true)) << "off the lane";
    m_pTeams->RemoveEntity(pGrunt);
    CEntity* pAlly = Enemy("Ally01", 30.0f);
    Add<CFactionComponent>(pAlly, "FACTION")->SetFaction(CRntString("Players"));
    m_pTeams->DistributeAttackers();
    EXPECT_TRUE(m_pReaction->CanDodge(true)) << "a player";
}
