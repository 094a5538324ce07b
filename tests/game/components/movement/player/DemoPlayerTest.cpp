// The demo's player class on the demo room's floor: its components are built
// from the class as the class manager builds them, and the player stands,
// walks right when told and stops in "relax"; it jumps from the floor and
// lands back with "fallend".
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/game/components/movement/player/PlayerTestWorld.h"

#include "base/file/RntFile.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/types/TypeRegistry.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassComponent.h"
#include "tools/charclass/CharClassSource.h"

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
    void MakeDemoHero() {
        MakeScenario(ReadDemoFile("levels/LevelA/RoomA/RoomA.collision.txt"));
        tools::charclass::SCharClassSource parsed;
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(tools::charclass::ParseCharClassSource(
                        ReadDemoFile("actors/characters/hero/charclasses/hero.charclass.txt"), &parsed, &error) &&
                    tools::charclass::WriteCharClassFile(parsed, &bytes, &error))
            << error;
        base::file::CRntFile file(base::mem::E_ALLOC_LOGIC);
        file.WriteBytes(bytes.data(), uint32_t(bytes.size()));
        file.Seek(0, 0);
        CCharClass* pClass = CreateTypedObject<CCharClass>(CCharClass::GetStaticType(), base::mem::E_ALLOC_LOGIC);
        ASSERT_TRUE(pClass != nullptr && pClass->Load(file));
        m_Classes.push_back(pClass);

        m_pHero = base::mem::New<CTestPlayerEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Hero"));
        m_Entities.push_back(m_pHero);
        m_Registry.m_Entities["Hero"] = m_pHero;
        m_pHero->SetSize(4.0f, 8.0f, 8.0f);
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
        m_pHero->StorePosition(CVector3D(5.0f, 0.0f, 20.0f));  // the landmark "RoomA_Start"
        m_pPlayer->OnLevelLoaded();
        Play(m_pHero, "relax");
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
    EXPECT_FLOAT_EQ(m_pHero->GetPosition().x, 5.0f);
    EXPECT_NEAR(m_pHero->GetPosition().y, 0.0f, 0.01f);
    EXPECT_FALSE(m_pPlayer->IsAirborne());
    EXPECT_EQ(m_pAnim->GetCurrentActionName(), CRntString("relax"));

    const CVector3D vRight(1.0f, 0.0f, 0.0f);
    const float fWalk = 0.4f;
    m_pPlayer->SetLocomotion(&vRight, &vRight, &fWalk);
    EXPECT_EQ(m_pAnim->GetCurrentActionName(), CRntString("walk"));
    Frames(60);
    const float fWalked = m_pHero->GetPosition().x;
    EXPECT_GT(fWalked, 5.5f);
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
    EXPECT_FLOAT_EQ(m_pHero->GetPosition().x, 5.0f);
}

}  // namespace
