// The AI navigation component beside the team manager: the line part of the
// blocking test, and the AI component's stop when it is switched off.
#include <gtest/gtest.h>

#include "base/global/RntString.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/movement/enemies/EnemyMovement.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/world/teams/TeamManager.h"
#include "tests/game/components/ai/AiTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Two fighters on one line are enough for these tests: a test places them by x, lets the team
// manager build its lists and then asks one navigation component about its neighbour.
class AINavigationTeam : public AiWorld {
protected:
    void SetUp() override {
        AiWorld::SetUp();
        // Registered after the base set-up and before a test body runs, because Fighter creates
        // its enemies from this definition.
        test_support::RegisterTestDefinition("EnemyA");
    }
    // An enemy of radius 20 in zone A with an enemy movement, a model updater and a navigation.
    CAINavigationComponent* Fighter(const char* szName, float fX) {
        CAIComponent* pAI = Enemy(szName, fX, "EnemyA");
        CEntity* pEntity = pAI->GetOwner();
        pEntity->SetRadius(20.0f);
        pAI->BindCombatZone(m_pZoneComponent);
        Add<CEnemyMovement>(pEntity, "MOVEMENT");
        Add<CModelUpdaterComponent>(pEntity, "MODELUPDATER");
        return Add<CAINavigationComponent>(pEntity, "AINAVIGATION");
    }
    // The lane is set through the movement component's message, so the receiver name has to match
    // the "MOVEMENT" under which Fighter added it.
    static void SetLane(CEntity* pEntity, float fDepth) {
        SComponentMessage message(CRntString("MOVEMENT"), CRntString("SetExtraZDepth"), E_MESSAGE_SET);
        message.m_Parameters.WriteFormat("f", fDepth);
        pEntity->SendMessage(message);
    }
};

TEST_F(AINavigationTeam, TheNextFighterOfTheLineBlocksWithinBothRadiiOnTheSameLane) {
    CAINavigationComponent* pNear = Fighter("GruntNear", 100.0f);
    CAINavigationComponent* pFar = Fighter("GruntFar", 130.0f);
    CEntity* pOwner = pNear->GetOwner();
    const CVector3D vRight(1.0f, 0.0f, 0.0f);
    // The fighters already stand close enough here, so this answer shows that the test reads the
    // team manager's lists and not the bare positions.
    EXPECT_FALSE(pNear->IsEntityBlockedInDirection(pOwner, vRight, 0.0f, 0.0f)) << "not lined up yet";
    CTeamManager::GetInstance()->RebuildCandidateLists(m_pZone);
    EXPECT_TRUE(pNear->IsEntityBlockedInDirection(pOwner, vRight, 0.0f, 0.0f)) << "30 apart, radii 40";
    EXPECT_FALSE(pNear->IsEntityBlockedInDirection(pOwner, CVector3D(0.0f, 0.0f, 1.0f), 0.0f, 0.0f))
        << "no x part: no line test";
    EXPECT_FALSE(pFar->IsEntityBlockedInDirection(pFar->GetOwner(), vRight, 0.0f, 0.0f)) << "nobody behind it";
    // A depth difference of 0.05 still counts as the same lane, while 100 further down does not.
    SetLane(pFar->GetOwner(), 0.05f);
    EXPECT_TRUE(pNear->IsEntityBlockedInDirection(pOwner, vRight, 0.0f, 0.0f));
    SetLane(pFar->GetOwner(), 100.0f);
    EXPECT_FALSE(pNear->IsEntityBlockedInDirection(pOwner, vRight, 0.0f, 0.0f)) << "another depth lane";
    // The lane goes back to 0 first, so that distance alone can explain the last answer: 150 - 100
    // = 50 is more than 20 + 20. The lists are built again because the fighter has moved.
    SetLane(pFar->GetOwner(), 0.0f);
    pFar->GetOwner()->StorePosition(CVector3D(150.0f, 0.0f, 0.0f));
    CTeamManager::GetInstance()->RebuildCandidateLists(m_pZone);
    EXPECT_FALSE(pNear->IsEntityBlockedInDirection(pOwner, vRight, 0.0f, 0.0f)) << "50 apart";
}

TEST_F(AINavigationTeam, SwitchingTheAIOffStopsTheNavigationWhereTheEntityStands) {
    CAINavigationComponent* pNavigation = Fighter("Grunt01", 100.0f);
    CAIComponent* pAI = CAIComponent::Of(pNavigation->GetOwner());
    pAI->BindSiblings();
    const float fRun = 1.0f;
    const CVector3D vFacing(-1.0f, 0.0f, 0.0f);
    // The facing points left while the way leads right, so a facing taken from the direction of
    // travel would show up below. No update runs, so the entity still stands at x 100 when the AI
    // is switched off.
    pNavigation->GoTo(CVector3D(900.0f, 0.0f, 0.0f), &vFacing, &fRun);
    pAI->SetEnabled(false);
    EXPECT_EQ(pNavigation->GetDestination(), CVector3D(100.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(pNavigation->GetRequestedSpeedFactor(), 0.0f);
    EXPECT_EQ(pNavigation->GetRequestedFacing(), vFacing) << "the facing stays";
}

}  // namespace
