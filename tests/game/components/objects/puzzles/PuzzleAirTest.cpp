// The air box: the updraft's start (raised 50 and a jump), its lift while the
// player rises (full at the box's top, none at the area's top), the input it
// blocks and for how long, and a ledge that keeps it from the player.
#include <gtest/gtest.h>

#include <string>

#include "base/file/RntFile.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/camera/triggers/TriggerComponent.h"
#include "game/components/objects/puzzles/PuzzleBoxComponent.h"
#include "game/flow/GameManager.h"
#include "tests/game/components/movement/player/PlayerTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

const char* const kHeroClass = R"(
class Hero
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim jumpinit 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
)";

// A ledge at y 150 over the box.
const char* const kLedge = R"(
vertex -100 150 -100
vertex -100 150 100
vertex 100 150 -100
vertex 100 150 100
polygon 4 5 6 Ledge ""
polygon 6 5 7 Ledge ""
)";

constexpr float kStep = 1.0f / 30.0f;

class AirBox : public PlayerMovementWorld {
protected:
    void SetUp() override {
        PlayerMovementWorld::SetUp();
        // The game manager the triggers ask for the player; the world's registry answers the rest.
        CGameManager::GetInstance();
        IEntityRegistry::Install(&m_Registry);
    }
    void TearDown() override {
        PlayerMovementWorld::TearDown();
        CGameManager::DestroyInstance();
    }
    // An air box 100 wide and high at the origin, its area 200 high, and the hero inside at the point.
    void Begin(const CVector3D& vHero, bool bLockInput = false, bool bLedge = false) {
        MakeScenario(std::string(kPlayerFloor) + (bLedge ? kLedge : ""));
        MakePlayer(kHeroClass);
        m_pHero->StorePosition(vHero);
        CTestPlayerEntity* pBox = MakeEntity("BoxA", "class Crate\n");
        pBox->SetSize(50, 50, 50);
        pBox->SetDimensions(CVector3D(100, 100, 100));
        pBox->StorePosition(CVector3D(0, 0, 0));
        AddComponent(pBox, "CTriggerComponent", "TRIGGER");
        m_pBox = static_cast<CPuzzleBoxComponent*>(AddComponent(pBox, "CPuzzleBoxComponent", "PUZZLEBOX"));
        ASSERT_NE(m_pBox, nullptr);
        m_pBox->BindSiblings();
        m_pBox->m_bAirLockInput = bLockInput;
        base::file::CRntFile params;
        params.WriteFormat("s", "Air");
        params.WriteFormat("f", 200.0f);
        params.Seek(0, 0);
        m_pBox->SetParams(params);
        m_pBox->PreBeginPlay();
        CTriggerComponent* pTrigger = m_pBox->GetTrigger();
        pTrigger->TestPoint(m_pHero, pTrigger->GetCentre(), 1.0f);
        ASSERT_TRUE(pTrigger->IsInside(*m_pHero));
    }

    CPuzzleBoxComponent* m_pBox = nullptr;
};

TEST_F(AirBox, EnteringOnFootRaisesFiftyJumpsAndBlocksTheActions) {
    Begin(CVector3D(0, 100, 0));
    ASSERT_FALSE(m_pMovement->IsAirborne());
    m_pBox->Update(kStep);
    EXPECT_EQ(m_pHero->GetPosition().y, 150.0f);
    EXPECT_TRUE(m_pMovement->IsAirborne()) << "the jump";
    EXPECT_GT(m_pMovement->GetImpulseVelocity().y, 0.0f);

    for (int i = 0; i < m_pBox->GetIgnoredActionCount(); ++i)
        EXPECT_TRUE(m_pInput->IsBlocked(m_pBox->GetIgnoredActions()[i])) << i;
    for (EInputAction eFree : {E_INPUT_TOGGLE_WEAPON, E_INPUT_MOVE, E_INPUT_LOOK})
        EXPECT_FALSE(m_pInput->IsBlocked(eFree)) << eFree;
    EXPECT_FALSE(m_pInput->IsRightBlocked());
    EXPECT_FALSE(m_pInput->IsLeftBlocked());
    EXPECT_FLOAT_EQ(m_pInput->GetBlockTime(), 0.25f);

    // Out of the updraft the block lasts 0.25 s more.
    m_pInput->Update(0.2f);
    EXPECT_TRUE(m_pInput->IsBlocked(E_INPUT_JUMP));
    m_pInput->Update(0.1f);
    EXPECT_FALSE(m_pInput->IsBlocked(E_INPUT_JUMP));
}

TEST_F(AirBox, TheLockAlsoBlocksSidewaysInput) {
    Begin(CVector3D(0, 100, 0), true);
    m_pBox->Update(kStep);
    EXPECT_TRUE(m_pInput->IsRightBlocked());
    EXPECT_TRUE(m_pInput->IsLeftBlocked());
}

TEST_F(AirBox, RisingTheLiftIsFullAtTheTopOfTheBoxAndNoneAtTheTopOfTheArea) {
    struct SCase {
        float fFeet;
        float fExpectedY;
    };
    // At the box's top the damping takes all of 10 (30 x dt = 1) and the lift adds dt x 44000.
    for (const SCase& c : {SCase{100.0f, kStep * 44000.0f}, SCase{300.0f, 10.0f}}) {
        Begin(CVector3D(0, c.fFeet, 0));
        m_pMovement->SetMoveDirection(CVector3D(1, 0, 0));
        m_pMovement->SetImpulseVelocity(CVector3D(0, 10, 0));
        ASSERT_TRUE(m_pMovement->IsAirborne());
        m_pBox->Update(kStep);
        EXPECT_NEAR(m_pMovement->GetImpulseVelocity().y, c.fExpectedY, 1e-2f) << c.fFeet;
        EXPECT_NEAR(m_pMovement->GetImpulseVelocity().x, 500.0f * kStep, 1e-3f) << "the side push";
        EXPECT_EQ(m_pHero->GetPosition().y, c.fFeet) << "not raised";
        for (CTestPlayerEntity* pEntity : m_Entities) pEntity->SetScenario(nullptr);
    }
}

TEST_F(AirBox, ALedgeBetweenKeepsTheUpdraftAway) {
    Begin(CVector3D(0, 150, 0), false, true);
    m_pBox->Update(kStep);
    EXPECT_EQ(m_pHero->GetPosition().y, 150.0f);
    EXPECT_FALSE(m_pMovement->IsAirborne());
    EXPECT_FALSE(m_pInput->IsBlocked(E_INPUT_JUMP));
}

}  // namespace
