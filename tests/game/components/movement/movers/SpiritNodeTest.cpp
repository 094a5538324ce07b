// The spirit's follow of a player whose model has the node "Bip_Varen": eased
// toward the player's X and the node's height, at the player's depth.
#include <gtest/gtest.h>

#include <string>

#include "base/global/StrId.h"
#include "base/mem/Memory.h"
#include "game/components/movement/movers/SpiritMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/TypeRegistry.h"
#include "tests/game/components/movement/model/ModelTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

class SpiritNode : public ModelWorld {
protected:
    void SetUp() override {
        ModelWorld::SetUp();
        // The box model with its floor node renamed.
        std::string sSource = BoxSource();
        const size_t at = sSource.find("bone DC_Floor");
        ASSERT_NE(at, std::string::npos);
        sSource.replace(at, 13, "bone Bip_Varen");
        m_Files.Put("RoomA/spirited.bcmdl", BuildDrawableModel(sSource));
        MakeHeroWithUpdater("class Hero\n");
        ASSERT_TRUE(m_pUpdater->LoadModel(CRntString("RoomA/spirited.bcmdl"), CRntString()));
        m_Registry.m_pPlayer = m_pHero;

        m_pSpirit = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("SpiritA"));
        auto* pComponent = CreateTypedObjectByName<CComponent>(CRntString("CSpiritMovement"), base::mem::E_ALLOC_LOGIC);
        ASSERT_NE(pComponent, nullptr);
        pComponent->Setup(CRntString("MOVEMENT"), 0, 0.0f);
        m_pSpirit->AddComponent(pComponent);
        m_pSpirit->UpdateComponentCache();
        m_pMovement = CSpiritMovement::From(pComponent);
    }
    void TearDown() override {
        base::mem::Delete(m_pSpirit);
        ModelWorld::TearDown();
    }

    CEntity* m_pSpirit = nullptr;
    CSpiritMovement* m_pMovement = nullptr;
};

TEST_F(SpiritNode, EasesTowardThePlayersXAndTheNodesHeightAtThePlayersDepth) {
    m_pHero->StorePosition(CVector3D(300, 80, 40));
    CVector3D vNode;
    ASSERT_TRUE(m_pUpdater->GetNodePosition(vNode, base::global::CStrId("Bip_Varen")));
    m_pSpirit->StorePosition(CVector3D(0, 10, 0));
    // The first update only records the step.
    m_pMovement->Update(0.05f);
    EXPECT_EQ(m_pSpirit->GetPosition(), CVector3D(0, 10, 0));

    // t = 8 x 0.05 = 0.4 of the gap.
    m_pMovement->Update(0.05f);
    EXPECT_NEAR(m_pSpirit->GetPosition().x, 120.0f, 1e-3f);
    EXPECT_NEAR(m_pSpirit->GetPosition().y, 10.0f + (vNode.y - 10.0f) * 0.4f, 1e-3f);
    EXPECT_EQ(m_pSpirit->GetPosition().z, 40.0f);
    EXPECT_EQ(m_pSpirit->GetDirection(), CVector3D(0.0f, 1.5707964f, 0.0f));

    // A long step closes the whole gap, no more.
    m_pMovement->Update(1.0f);
    EXPECT_NEAR(m_pSpirit->GetPosition().x, 300.0f, 1e-3f);
    EXPECT_NEAR(m_pSpirit->GetPosition().y, vNode.y, 1e-3f);
}

}  // namespace
