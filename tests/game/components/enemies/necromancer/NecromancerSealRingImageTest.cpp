// The seal ring drawn on the headless device: the fixture boss of
// data/tests/sealring carries the default set, whose three ring models (a red,
// a green and a blue bar along their +x at growing distances) are hidden until
// the ring is enabled, then stand on the boss's "DC_Root" turned by their
// angles; each frame compared with its golden image.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>

#include "engine/items/models/SkeletalModel.h"
#include "engine/render/model/RenderModel.h"
#include "engine/scene/models/SceneModelSkeletal.h"
#include "game/components/enemies/necromancer/NecromancerSealRingComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/Entity.h"
#include "game/world/charclass/CharClassManager.h"
#include "graphics/d3d9/RenderStates.h"
#include "graphics/draw/DrawContext.h"
#include "graphics/draw/MaterialConstants.h"
#include "graphics/draw/MeshDrawing.h"
#include "graphics/models/Model.h"
#include "graphics/programs/ProgramManager.h"
#include "tests/engine/render/effects/EffectsFixture.h"
#include "tests/game/components/combat/chain/ChainTestWorld.h"
#include "tests/support/charclass/ClassFromSource.h"
#include "tools/render/ModelSource.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector3D;
namespace draw = qvapi::draw;

namespace {

constexpr uint32_t kTolerance = 2;
constexpr float kPi = std::numbers::pi_v<float>;

// The boss stands here; its "DC_Root" is 1 right of and 1 above it, and the
// ring models 200 in front of the node, in the camera's depth range.
const CVector3D kBossPosition(-2.0f, -1.0f, -200.0f);
const CVector3D kCentre(-1.0f, 0.0f, -200.0f);

std::string ReadSource(const char* szName) {
    std::ifstream in(std::string(SEALRING_FIXTURE_SOURCES) + "/" + szName);
    EXPECT_TRUE(in.good()) << szName;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> ModelBytes(const char* szSource) {
    tools::render::SModelSource model;
    std::string error;
    EXPECT_TRUE(tools::render::ParseModelSource(ReadSource(szSource), model, error)) << szSource << ": " << error;
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(tools::render::WriteModel(model, bytes, error)) << szSource << ": " << error;
    return bytes;
}

class NecromancerSealRingImageTest : public effects_test::CEffectsDrawTest {
protected:
    void SetUp() override {
        CEffectsDrawTest::SetUp();
        std::filesystem::copy_file(std::filesystem::path(RMODEL_FIXTURE_PROGRAMS) / "shader_paint_windx9.bshdat",
                                   m_root / "shader_paint_windx9.bshdat");
        m_World.Start(m_root.string());
        PutBytes("tests/sealring/boss.bcmdl", ModelBytes("boss.src"));
        for (const char* szRing : {"necroshield21", "necroshield22", "necroshield23"}) {
            PutBytes(std::string(CNecromancerSealRingComponent::kModelFolder) + szRing + ".bcmdl",
                     ModelBytes((std::string(szRing) + ".src").c_str()));
        }
        CCharClass* pClass = test_support::LoadClassSource(ReadSource("sealboss.src"));
        ASSERT_NE(pClass, nullptr);
        ASSERT_TRUE(CCharClassManager::GetInstance()->RegisterCharClass(CRntString("sealboss"), pClass));
    }
    void TearDown() override {
        CCharClassManager::DestroyInstance();
        m_World.Stop();
        auto* pPrograms = qvapi::core::CProgramManager::GetInstance();
        pPrograms->SetCurrentProgram(nullptr);
        if (pPrograms->FindProgram(CStrId("shader_paint")) != nullptr)
            pPrograms->ReleaseProgram(CStrId("shader_paint"));
        CEffectsDrawTest::TearDown();
    }

    // The shown ring models as the scene draws them.
    test::image::SImage Draw(const CNecromancerSealRingComponent& ring) {
        BeginDraw();
        draw::SetCameraConstants(m_camera);
        for (uint32_t r = 0; r < ring.GetRings().GetCount(); ++r) {
            engine::items::model::CSkeletalModel* pModel = ring.GetRings()[r].m_pModel;
            EXPECT_NE(pModel, nullptr) << "ring " << r;
            if (pModel == nullptr || !pModel->IsVisible()) continue;
            pModel->Update(0.0f);
            auto* pRender = static_cast<engine::render::CRenderModel*>(
                pModel->GetSkeletalSceneModel()->GetRenderItem()->GetInterface("CRenderModel"));
            EXPECT_TRUE(pRender != nullptr && pRender->GetGfxModel() != nullptr) << "ring " << r;
            if (pRender == nullptr || pRender->GetGfxModel() == nullptr) continue;
            qvapi::geom::CModel& model = *pRender->GetGfxModel();
            draw::SMatrixContext matrices;
            matrices.pInstances = &model.m_matrices[0];
            matrices.pSeconds = &model.m_previousMatrices[0];
            matrices.uInstanceCount = model.m_matrices.GetCount();
            matrices.pCamera = &m_camera;
            for (uint32_t i = 0; i < model.GetDrawEntryCount(); ++i) {
                const qvapi::geom::TDrawEntry* pEntry = model.GetDrawEntry(i);
                EXPECT_TRUE(pEntry != nullptr && pEntry->pMesh != nullptr && pEntry->pMaterial != nullptr);
                if (pEntry == nullptr || pEntry->pMesh == nullptr || pEntry->pMaterial == nullptr) continue;
                draw::ApplyMaterial(*pEntry->pMaterial, false, true);
                qvapi::windx9::SetCullMode(4);
                draw::DrawGeometry(*pEntry->pMesh, matrices);
            }
        }
        return EndDraw();
    }
    static void ExpectGolden(const test::image::SImage& image, const char* szName) {
        const test::image::SCompareResult result =
            test::image::CompareWithGolden(SEALRING_GOLDEN_DIR, szName, image, kTolerance);
        EXPECT_TRUE(result.bMatch) << result.sMessage;
    }
    // The middle of each ring's bar (radius 1, 2 and 3 from the centre, at the
    // model's angle) shows that ring's colour alone.
    static void ExpectBars(const test::image::SImage& image, const CNecromancerSealRingComponent& ring,
                           const char* szWhen) {
        ASSERT_EQ(image.rgba.size(), size_t{kTargetSize} * kTargetSize * 4) << szWhen;
        for (uint32_t r = 0; r < 3; ++r) {
            const SSealRing& band = ring.GetRings()[r];
            const float fAngle = band.m_fModelAngleOffset + band.m_fAngle;
            const float fRadius = 1.0f + float(r);
            const float x = kCentre.x + fRadius * std::cos(fAngle);
            const float y = kCentre.y + fRadius * std::sin(fAngle);
            // The camera shows x and y in [-4, 4], 4 pixels a unit, y up.
            const auto px = uint32_t((x + 4.0f) * 4.0f);
            const auto py = uint32_t((4.0f - y) * 4.0f);
            const uint8_t* p = image.At(px, py);
            for (uint32_t c = 0; c < 3; ++c)
                EXPECT_EQ(p[c], c == r ? 255 : 0) << szWhen << " ring " << r << " channel " << c;
        }
    }

    chain_test::CChainWorld m_World;
};

TEST_F(NecromancerSealRingImageTest, TheEnabledDefaultSetStandsOnTheCentreTurnedByItsAngles) {
    CEntity* pBoss = CCharClassManager::GetInstance()->CreateEntity(CRntString("sealboss"), CRntString("Boss01"), true,
                                                                    true, false, false);
    ASSERT_NE(pBoss, nullptr);
    auto* pUpdater = static_cast<CModelUpdaterComponent*>(pBoss->GetComponentByName("MODELUPDATER"));
    auto* pRing = static_cast<CNecromancerSealRingComponent*>(pBoss->GetComponentByName("SEAL_RING"));
    ASSERT_TRUE(pUpdater != nullptr && pRing != nullptr);
    ASSERT_TRUE(CTypedObject::IsA(pRing, CNecromancerSealRingComponent::GetStaticType()));
    ASSERT_EQ(pRing->GetRings().GetCount(), 3u);
    pBoss->SetPosition(true, kBossPosition);
    pUpdater->Update(0.0f);
    pUpdater->GetModel()->Update(0.0f);

    // Made disabled: the rings are hidden.
    EXPECT_FALSE(pRing->IsEnabled());
    const test::image::SImage hidden = Draw(*pRing);
    EXPECT_EQ(CountLit(hidden, 0, 0, kTargetSize, kTargetSize), 0u);

    // Enabled, a frame of no time: the models come to the node at their start
    // angles (the inner one a quarter turn up by its offset).
    pRing->SetEnabled(true);
    pRing->Update(0.0f);
    EXPECT_NEAR(pRing->GetCentre().x, kCentre.x, 1e-4f);
    EXPECT_NEAR(pRing->GetCentre().y, kCentre.y, 1e-4f);
    EXPECT_NEAR(pRing->GetCentre().z, kCentre.z, 1e-4f);
    const test::image::SImage start = Draw(*pRing);
    ExpectBars(start, *pRing, "enabled");
    ExpectGolden(start, "sealring_start");

    // Two seconds on: the inner and outer rings turned one radian clockwise, the middle one counter-clockwise.
    pRing->Update(1.0f);
    pRing->Update(1.0f);
    EXPECT_NEAR(pRing->GetRings()[0].m_fAngle, -1.0f, 1e-5f);
    EXPECT_NEAR(pRing->GetRings()[1].m_fAngle, 1.0f, 1e-5f);
    EXPECT_NEAR(pRing->GetRings()[2].m_fAngle, -1.0f, 1e-5f);
    EXPECT_NEAR(pRing->GetRings()[0].m_fModelAngleOffset, kPi / 4.0f, 1e-6f);
    const test::image::SImage turned = Draw(*pRing);
    ExpectBars(turned, *pRing, "turned");
    ExpectGolden(turned, "sealring_turned");

    // Disabled again, nothing is drawn.
    pRing->SetEnabled(false);
    EXPECT_EQ(CountLit(Draw(*pRing), 0, 0, kTargetSize, kTargetSize), 0u);
}

}  // namespace
