// The harpy arrow on bodies with models (data/tests/hazards, written by the
// render tool): the hunter with dark magic takes the arrow at the nearest
// spine, head or neck node and carries it; a body without such a node gets
// rid of the arrow at once; the light hunter knocks it up, and it falls.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/scene/manager/SceneManager.h"
#include "game/components/combat/magic/VarenMagicComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/objects/hazards/HarpyArrowMovement.h"
#include "tests/engine/render/model/RenderModelFixture.h"
#include "tests/game/components/objects/hazards/HazardsTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The first hunter's magic with the active power set by hand.
class CStuckArrowVarenMagic : public CVarenMagicComponent {
    DECLARE_TYPE(CStuckArrowVarenMagic, CVarenMagicComponent)

public:
    void Force(int32_t iPower) { m_iActivePower = iPower; }
};

DEFINE_TYPE(CStuckArrowVarenMagic) {}

std::string ReadSource(const char* szName) {
    std::ifstream in(std::string(HAZARDS_FIXTURE_SOURCES) + "/" + szName);
    EXPECT_TRUE(in.good()) << szName;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class HarpyArrowStickTest : public HazardsWorld {
protected:
    void SetUp() override {
        HazardsWorld::SetUp();
        CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
        m_Files.Put("tests/hazards/harpytarget.bcmdl", rmodel_test::BuildModelFile(ReadSource("harpytarget.src")));
        m_Files.Put("tests/hazards/harpyplain.bcmdl", rmodel_test::BuildModelFile(ReadSource("harpyplain.src")));
        m_pClass = test_support::LoadClassSource(ReadSource("harpytargetclass.src"));
        ASSERT_NE(m_pClass, nullptr);
    }
    void TearDown() override {
        for (CEntity* pBody : m_Bodies) pBody->SetCharClass(nullptr, CRntString());
        HazardsWorld::TearDown();
        base::mem::Delete(m_pClass);
        CEngine::GetInstance()->ClearItems(0);
        CEngine::GetInstance()->Shutdown();
        CEngine::DestroyInstance();
    }
    // The entity standing in "relax" with the model of the path.
    void GiveBody(CEntity* pEntity, const char* szModel) {
        auto* pModel = Add<CModelUpdaterComponent>(pEntity, "MODELUPDATER");
        ASSERT_TRUE(pModel->LoadModel(CRntString(szModel), CRntString()));
        pEntity->SetCharClass(m_pClass, CRntString("Body"));
        m_Bodies.push_back(pEntity);
        auto* pAnimation = Add<CAnimationComponent>(pEntity, "ANIMATION");
        pAnimation->PopulateActions("DEFAULT");
        ASSERT_NE(pAnimation->SetAction(CRntString("relax"), true, true, false), nullptr);
    }
    // An arrow at the point flying +x.
    CHarpyArrowMovement* Arrow(const CVector3D& v) {
        CHarpyArrowMovement* pArrow = Thrown<CHarpyArrowMovement>("Arrow01", v);
        pArrow->m_vVelocity = CVector3D(1000.0f, 0.0f, 0.0f);
        return pArrow;
    }

    rmodel_test::CLoaderScope m_Loaders;
    rmodel_test::CFileScope m_Files;
    CCharClass* m_pClass = nullptr;
    std::vector<CEntity*> m_Bodies;
};

TEST_F(HarpyArrowStickTest, TheDarkHunterTakesTheArrowAtTheNearestSpineHeadOrNeckNodeAndCarriesIt) {
    Add<CStuckArrowVarenMagic>(m_pPlayer, "MAGIC")->Force(E_MAGIC_POWER_DARK);
    GiveBody(m_pPlayer, "tests/hazards/harpytarget.bcmdl");
    m_pPlayer->StorePosition(CVector3D(100.0f, 0.0f, 0.0f));
    CModelUpdaterComponent::Of(m_pPlayer)->Update(0.0f);
    CHarpyArrowMovement* pArrow = Arrow(CVector3D(100.0f, 50.0f, 0.0f));
    CVector3D vPoint, vNormal;
    pArrow->OnEntityImpact(m_pPlayerLife, vPoint, vNormal);
    EXPECT_EQ(m_pPlayerLife->m_Hits.size(), 1u);
    // "DC_Head" (5 away) and "Arm" (5 away) are nearer, but only a spine, head or neck takes the arrow.
    EXPECT_EQ(pArrow->m_iMode, CHarpyArrowMovement::E_MODE_STUCK);
    EXPECT_EQ(pArrow->m_sStuckNode, "Head");
    EXPECT_EQ(pArrow->m_StuckEntity.Get(), m_pPlayer);
    EXPECT_FALSE(pArrow->GetOwner()->IsFrozen());
    EXPECT_FLOAT_EQ(pArrow->GetOwner()->GetDestroyCountdown(), 1.0f);

    // The contact ended the flight, but the stuck arrow rides the node wherever the hunter goes.
    EXPECT_FALSE(pArrow->m_bFlying);
    m_pPlayer->StorePosition(CVector3D(-200.0f, 10.0f, 0.0f));
    CModelUpdaterComponent::Of(m_pPlayer)->Update(0.0f);
    pArrow->Update(0.05f);
    const CVector3D vAt = pArrow->GetOwner()->GetPosition();
    EXPECT_NEAR(vAt.x, -200.0f, 1e-3f);
    EXPECT_NEAR(vAt.y, 70.0f, 1e-3f);
    EXPECT_EQ(pArrow->m_iMode, CHarpyArrowMovement::E_MODE_STUCK);
    // It goes a second after the contact all the same.
    EXPECT_FLOAT_EQ(pArrow->GetOwner()->GetDestroyCountdown(), 1.0f);
}

TEST_F(HarpyArrowStickTest, ABodyWithoutAQualifyingNodeDestroysTheArrowAtOnce) {
    CEntity* pBody = Make("Grunt01", 100.0f);
    CTestLife* pLife = Add<CTestLife>(pBody, "LIFE");
    pLife->ForceLife(100.0f, 100.0f);
    pLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
    GiveBody(pBody, "tests/hazards/harpyplain.bcmdl");
    CHarpyArrowMovement* pArrow = Arrow(CVector3D(100.0f, 30.0f, 0.0f));
    CVector3D vPoint, vNormal;
    pArrow->OnEntityImpact(pLife, vPoint, vNormal);
    EXPECT_EQ(pArrow->m_iMode, CHarpyArrowMovement::E_MODE_FLYING);
    EXPECT_TRUE(pArrow->GetOwner()->IsFrozen());
    m_pManager->DestroyPendingEntities();
}

TEST_F(HarpyArrowStickTest, TheLightHuntersArrowIsKnockedUpAndFallsUnderGravity) {
    Add<CStuckArrowVarenMagic>(m_pPlayer, "MAGIC")->Force(E_MAGIC_POWER_LIGHT);
    GiveBody(m_pPlayer, "tests/hazards/harpytarget.bcmdl");
    CHarpyArrowMovement* pArrow = Arrow(CVector3D(-100.0f, 50.0f, 0.0f));
    pArrow->m_bApplyGravity = true;
    pArrow->Update(0.05f);
    CVector3D vPoint, vNormal;
    pArrow->OnEntityImpact(m_pPlayerLife, vPoint, vNormal);
    ASSERT_EQ(pArrow->m_iMode, CHarpyArrowMovement::E_MODE_DEFLECTED);
    EXPECT_TRUE(pArrow->m_StuckEntity.Get() == nullptr);
    // Pushed up, it climbs, then turns down and falls below where it was struck.
    const float fStruck = pArrow->GetOwner()->GetPosition().y;
    float fHighest = fStruck;
    bool bFell = false;
    for (int i = 0; i < 200 && !bFell; ++i) {
        pArrow->Update(0.05f);
        const float y = pArrow->GetOwner()->GetPosition().y;
        if (y > fHighest) fHighest = y;
        bFell = y < fStruck;
    }
    EXPECT_GT(fHighest, fStruck + 100.0f);
    EXPECT_TRUE(bFell);
}

}  // namespace
