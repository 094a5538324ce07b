// The teleport's destination test: the player standing there refuses it; an
// enemy there is pushed aside when the push is short, else it is put back
// and the point refused (as when it stands right on the point); an entity
// pushed once in a try is skipped after.
// The teleporter "Boss01" (radius 50) stands at x -300, the player at x 0.
#include <gtest/gtest.h>

#include "base/math/Vector3D.h"
#include "game/components/enemies/morvane/MorvaneTeleport.h"
#include "game/components/movement/collision/EntityCollisionComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/world/scenario/Scenario.h"
#include "tests/game/components/ai/AiTestWorld.h"

using base::math::CVector3D;

namespace {

class MorvaneTeleport : public AiWorld {
protected:
    void SetUp() override {
        AiWorld::SetUp();
        m_pBoss = Solid("Boss01", -300.0f, 50.0f);
        Solid(m_pPlayer, 50.0f);
    }
    CEntity* Solid(const char* szName, float fX, float fRadius) { return Solid(Make(szName, fX), fRadius); }
    CEntity* Solid(CEntity* pEntity, float fRadius) {
        pEntity->SetRadius(fRadius);
        pEntity->SetHeight(100.0f);
        // Airborne: the room has no floor to push along.
        Add<CMovementComponent>(pEntity, "MOVEMENT")->SetAirborne(true);
        Add<CEntityCollisionComponent>(pEntity, "ENTITYCOLLISION")->BindSiblings();
        m_pScenario->AddEntity(pEntity);
        return pEntity;
    }

    CEntity* m_pBoss = nullptr;
    morvane_teleport::TPushedList m_Pushed;
};

TEST_F(MorvaneTeleport, AnOpenPointPassesAndThePlayersPlaceDoesNot) {
    EXPECT_TRUE(morvane_teleport::IsPathClear(*m_pBoss, CVector3D(-600.0f, 0.0f, 0.0f), m_Pushed));
    EXPECT_FALSE(morvane_teleport::IsPathClear(*m_pBoss, CVector3D(40.0f, 0.0f, 0.0f), m_Pushed));
    EXPECT_TRUE(m_Pushed.empty());
}

TEST_F(MorvaneTeleport, AShortPushMakesRoomALongOneIsUndone) {
    CEntity* pNear = Solid("Minion01", 500.0f, 20.0f);
    // 70 apart by the radii, 60 by the positions: pushed 10 further.
    EXPECT_TRUE(morvane_teleport::IsDestinationFree(*m_pBoss, CVector3D(440.0f, 0.0f, 0.0f), m_Pushed));
    EXPECT_NEAR(pNear->GetPosition().x, 510.0f, 0.5f);
    ASSERT_EQ(m_Pushed.size(), 1u);
    // Pushed once in this try: skipped, so the same point now passes without a push.
    EXPECT_TRUE(morvane_teleport::IsDestinationFree(*m_pBoss, CVector3D(510.0f, 0.0f, 0.0f), m_Pushed));
    EXPECT_NEAR(pNear->GetPosition().x, 510.0f, 0.5f);

    CEntity* pBig = Solid("Minion02", -900.0f, 80.0f);
    m_Pushed.clear();
    // Nearly on top of it: a push of 120 is too long.
    EXPECT_FALSE(morvane_teleport::IsDestinationFree(*m_pBoss, CVector3D(-890.0f, 0.0f, 0.0f), m_Pushed));
    EXPECT_FLOAT_EQ(pBig->GetPosition().x, -900.0f);
}

TEST_F(MorvaneTeleport, AnEntityRightOnThePointCannotBePushedAside) {
    CEntity* pOn = Solid("Minion01", 500.0f, 20.0f);
    EXPECT_FALSE(morvane_teleport::IsDestinationFree(*m_pBoss, CVector3D(500.0f, 0.0f, 0.0f), m_Pushed));
    EXPECT_FLOAT_EQ(pOn->GetPosition().x, 500.0f);
}

}  // namespace
