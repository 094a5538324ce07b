// The demo's player class on the demo room's floor: its components are built
// from the class as the class manager builds them, and the player stands,
// walks right when told and stops in "relax"; it jumps from the floor and
// lands back with "fallend"; it runs to the room's block, jumps, catches its
// front edge, hangs and climbs.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/game/components/movement/player/PlayerTestWorld.h"

#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/types/TypeRegistry.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassComponent.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

std::string ReadDemoFile(const char* szRelative) {
    std::ifstream in(std::string(DEMO_DATA_DIR) + "/" + szRelative, std::ios::binary);
    EXPECT_TRUE(in.good()) << szRelative;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class DemoPlayer : public PlayerMovementWorld {
protected:
    // "Hero" of the demo class, with the components its class lists, at the room's start.
    void MakeDemoHero() { MakeDemoHero(ReadDemoFile("levels/LevelA/RoomA/RoomA.collision.txt")); }
    void MakeDemoHero(const std::string& sCollision) {
        MakeScenario(sCollision);
        CCharClass* pClass =
            test_support::LoadClassSource(ReadDemoFile("actors/characters/hero/charclasses/hero.charclass.txt"));
        ASSERT_NE(pClass, nullptr);
        m_Classes.push_back(pClass);

        m_pHero = base::mem::New<CTestPlayerEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Hero"));
        m_Entities.push_back(m_pHero);
        m_Registry.m_Entities["Hero"] = m_pHero;
        m_pHero->SetSize(40.0f, 90.0f, 90.0f);
        m_pHero->SetCharClass(pClass, pClass->GetName());
        for (CCharClassComponent* pDefinition : pClass->GetComponents()) {
            CComponent* pComponent = CreateComponent<CComponent>(FindType(pDefinition->m_sClassName));
            ASSERT_NE(pComponent, nullptr) << pDefinition->m_sClassName.CStr();
            pComponent->Setup(pDefinition->m_sKey, pDefinition->m_iPriority, pDefinition->m_fUpdatePeriod);
            m_pHero->AddComponent(pComponent);
        }
        m_pHero->InitializeComponents();
        m_pAnim = AnimationOf(m_pHero);
        ASSERT_NE(m_pAnim, nullptr);
        m_pAnim->PopulateActions("DEFAULT");
        m_pPlayer = m_pHero->GetComponent<CPlayerMovement>(CRntString("MOVEMENT"));
        ASSERT_NE(m_pPlayer, nullptr);
        m_pHero->SetScenario(m_pScenario);
        m_pHero->StorePosition(CVector3D(500.0f, 0.0f, 2000.0f));  // the landmark "RoomA_Start"
        m_pPlayer->OnLevelLoaded();
        Play(m_pHero, "relax");
    }
    // Jumps again on every landing with the stick full right until the edge is
    // caught ("hanginit" or "hanginitcol") or the frames run out: the catch, and the jumps.
    std::string RunJumpingRight(int iFrameLimit, int* pJumps) {
        const CVector3D vRight(1.0f, 0.0f, 0.0f);
        const float fRun = 1.0f;
        m_pPlayer->SetLocomotion(&vRight, &vRight, &fRun);
        *pJumps = 0;
        for (int i = 0; i < iFrameLimit; ++i) {
            if (!m_pPlayer->IsAirborne()) {
                m_pPlayer->OnJumpPressed();
                ++*pJumps;
            }
            Frames(1);
            const std::string sAction = m_pAnim->GetCurrentActionName().CStr();
            if (sAction == "hanginit" || sAction == "hanginitcol") return sAction;
        }
        return std::string();
    }
    void Frames(int iCount) {
        for (int i = 0; i < iCount; ++i) {
            m_pAnim->Update(kPlayerFrame);
            m_pPlayer->Update(kPlayerFrame);
        }
    }
    CPlayerMovement* m_pPlayer = nullptr;
};

TEST_F(DemoPlayer, ListsThePlayerComponentsAndActions) {
    MakeDemoHero();
    for (const char* szKey : {"ANIMATION", "CALLBACKS", "MODELUPDATER", "INTERPOLATION", "MOVEMENT", "INPUT"}) {
        EXPECT_NE(m_pHero->GetComponentByName(szKey), nullptr) << szKey;
    }
    EXPECT_NE(m_pHero->GetComponentOfClass(CRntString("INTERPOLATION"), "CPlayerInterpolation"), nullptr);
    for (const char* szAction : {"relax", "walk", "run", "fallinit", "fall", "fallend"}) {
        EXPECT_TRUE(m_pAnim->HasAction(CRntString(szAction))) << szAction;
    }
}

TEST_F(DemoPlayer, StandsWalksRightWhenToldAndStopsInRelax) {
    MakeDemoHero();
    Frames(15);
    EXPECT_FLOAT_EQ(m_pHero->GetPosition().x, 500.0f);
    EXPECT_NEAR(m_pHero->GetPosition().y, 0.0f, 0.01f);
    EXPECT_FALSE(m_pPlayer->IsAirborne());
    EXPECT_EQ(m_pAnim->GetCurrentActionName(), CRntString("relax"));

    const CVector3D vRight(1.0f, 0.0f, 0.0f);
    const float fWalk = 0.4f;
    m_pPlayer->SetLocomotion(&vRight, &vRight, &fWalk);
    EXPECT_EQ(m_pAnim->GetCurrentActionName(), CRntString("walk"));
    Frames(60);
    const float fWalked = m_pHero->GetPosition().x;
    EXPECT_GT(fWalked, 500.5f);
    EXPECT_NEAR(m_pHero->GetPosition().y, 0.0f, 0.01f);
    EXPECT_FALSE(m_pPlayer->IsAirborne());

    const float fStop = 0.0f;
    m_pPlayer->SetLocomotion(nullptr, nullptr, &fStop);
    Frames(15);
    EXPECT_EQ(m_pAnim->GetCurrentActionName(), CRntString("relax"));
    EXPECT_FLOAT_EQ(m_pHero->GetPosition().x, fWalked);
    EXPECT_NEAR(m_pHero->GetPosition().y, 0.0f, 0.01f);
}

TEST_F(DemoPlayer, JumpsFromTheFloorAndLandsBackWithFallend) {
    MakeDemoHero();
    ASSERT_NO_FATAL_FAILURE();
    for (const char* szAction : {"jumpinit", "sprintjumpinit", "doublejump", "fallpanic", "fallendhigh"}) {
        EXPECT_TRUE(m_pAnim->HasAction(CRntString(szAction))) << szAction;
    }
    for (int i = 0; i < 20; ++i) Frames(1);
    ASSERT_FALSE(m_pPlayer->IsAirborne());
    const float fFloor = m_pHero->GetPosition().y;

    m_pPlayer->StartJump();
    EXPECT_EQ(m_pAnim->GetCurrentActionName(), CRntString("jumpinit"));
    float fTop = fFloor;
    bool bLanded = false;
    for (int i = 0; i < 90 && !bLanded; ++i) {
        Frames(1);
        fTop = std::max(fTop, m_pHero->GetPosition().y);
        bLanded = !m_pPlayer->IsAirborne();
    }
    ASSERT_TRUE(bLanded);
    EXPECT_GT(fTop, fFloor + 100.0f);
    EXPECT_EQ(m_pAnim->GetCurrentActionName(), CRntString("fallend"));
    EXPECT_NEAR(m_pHero->GetPosition().y, fFloor, 0.01f);
    EXPECT_FLOAT_EQ(m_pHero->GetPosition().x, 500.0f);
}

// The block's front face at x 3000, its top at y 320; the hang holds the
// origin 140 below the top, one radius out from the face.
TEST_F(DemoPlayer, RunsToTheBlockJumpsCatchesItsEdgeHangsAndClimbs) {
    MakeDemoHero();
    ASSERT_NO_FATAL_FAILURE();
    constexpr float kFace = 3000.0f;
    constexpr float kTop = 320.0f;
    Frames(20);
    int iJumps = 0;
    const std::string sCaught = RunJumpingRight(900, &iJumps);
    ASSERT_FALSE(sCaught.empty()) << "never caught the edge";
    // Several jumps carry it the 2500 to the face; the last one catches the edge.
    EXPECT_GT(iJumps, 2);
    EXPECT_FALSE(m_pPlayer->IsAirborne());
    EXPECT_NEAR(m_pHero->GetPosition().x, kFace - 40.0f, 1.0f);
    EXPECT_NEAR(m_pHero->GetPosition().y, kTop - 140.0f, 0.01f);
    const float fStop = 0.0f;
    m_pPlayer->SetLocomotion(nullptr, nullptr, &fStop);

    // "hanginit" runs into "hang", and the hang holds still.
    Frames(15);
    EXPECT_EQ(m_pAnim->GetCurrentActionName(), CRntString("hang"));
    const CVector3D vHang = m_pHero->GetPosition();
    Frames(30);
    EXPECT_EQ(m_pAnim->GetCurrentActionName(), CRntString("hang"));
    EXPECT_NEAR(m_pHero->GetPosition().y, vHang.y, 0.01f);
    EXPECT_NEAR(m_pHero->GetPosition().x, vHang.x, 0.01f);

    // Stick up climbs.
    m_pPlayer->m_fAnalogInputValueY = 1.0f;
    Frames(1);
    EXPECT_EQ(m_pAnim->GetCurrentActionName(), CRntString("hangclimb"));
}

// With the block's face marked "NOHANG" the same jumps end against the face,
// never hanging.
TEST_F(DemoPlayer, NeverCatchesTheBlockWhoseFaceRefusesAHang) {
    std::string sRoom = ReadDemoFile("levels/LevelA/RoomA/RoomA.collision.txt");
    for (const char* szFace : {"polygon 10 11 12 Wall", "polygon 12 11 13 Wall"}) {
        const size_t iAt = sRoom.find(szFace);
        ASSERT_NE(iAt, std::string::npos) << szFace;
        sRoom.replace(iAt + std::strlen(szFace) - 4, 4, "NOHANG");
    }
    MakeDemoHero(sRoom);
    ASSERT_NO_FATAL_FAILURE();
    Frames(20);
    int iJumps = 0;
    EXPECT_EQ(RunJumpingRight(300, &iJumps), "");
    EXPECT_GT(iJumps, 7);
    EXPECT_NEAR(m_pHero->GetPosition().x, 3000.0f - 40.0f, 1.0f);
    EXPECT_LT(m_pHero->GetPosition().y, 320.0f - 140.0f);
}

}  // namespace
