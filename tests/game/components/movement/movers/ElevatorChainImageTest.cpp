// The lift's chain drawn on the headless device: the elevator's two chain ends
// (the lift's "DC_Chain01" moved by the lift, the chosen pulley node moved by
// the pulley) laid out as the chain effect's control points; the links cover
// the line between them and nothing else. Against a golden image.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/render/effects/RenderEffectCurveModels.h"
#include "game/components/movement/movers/ElevatorMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/types/TypeRegistry.h"
#include "graphics/d3d9/RenderStates.h"
#include "graphics/draw/DrawContext.h"
#include "graphics/draw/MaterialConstants.h"
#include "graphics/draw/MeshDrawing.h"
#include "graphics/models/GeometryDrawRecord.h"
#include "graphics/models/Model.h"
#include "tests/engine/render/effects/EffectsFixture.h"

using base::global::CRntString;
using base::math::CMatrix4x4;
using base::math::CVector3D;
namespace draw = qvapi::draw;

namespace {

// Finds the lift and the pulley by name.
class CChainRegistry : public IEntityRegistry {
public:
    void DestroyEntity(CEntity* pEntity) override { pEntity->Freeze(); }
    CEntity* FindEntity(const CRntString& sName) const override {
        auto it = m_Entities.find(sName.CStr());
        return it != m_Entities.end() ? it->second : nullptr;
    }
    CBlackboard* GetCurrentGameBlackboard() override { return nullptr; }
    std::map<std::string, CEntity*> m_Entities;
};

class ElevatorChainImage : public effects_test::CEffectsDrawTest {
protected:
    void SetUp() override {
        CEffectsDrawTest::SetUp();
        RegisterAllTypes();
        IEntityRegistry::Install(&m_Registry);
        draw::InitDrawContext(m_context);
        m_state.bApplyMaterial = 1;
        m_state.pCamera = &m_camera;
        m_context.pState = &m_state;
        m_context.pCamera = &m_camera;
    }
    void TearDown() override {
        for (auto& entry : m_Registry.m_Entities) base::mem::Delete(entry.second);
        m_Registry.m_Entities.clear();
        IEntityRegistry::Install(nullptr);
        CEngine::DestroyInstance();
        ShutdownTypeRegistry();
        CEffectsDrawTest::TearDown();
    }
    CEntity* Make(const char* szName, const CVector3D& vAt) {
        auto* pEntity = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString(szName));
        pEntity->StorePosition(vAt);
        m_Registry.m_Entities[szName] = pEntity;
        return pEntity;
    }

    CChainRegistry m_Registry;
    draw::SDrawContext m_context;
    draw::SDrawStateRecord m_state;
};

TEST_F(ElevatorChainImage, TheLiftChainHangsBetweenTheLiftAndThePulley) {
    // The view spans [-4, 4]: the lift low on the left, the pulley high on the right.
    CEntity* pLift = Make("Lift01", CVector3D(-3.0f, -2.0f, 0.0f));
    Make("Pulley01", CVector3D(2.0f, 3.0f, 0.0f));
    auto* pMovement =
        CreateTypedObjectByName<CElevatorMovement>(CRntString("CElevatorMovement"), base::mem::E_ALLOC_LOGIC);
    ASSERT_NE(pMovement, nullptr);
    pMovement->Setup(CRntString("MOVEMENT"), 0, 0.0f);
    pLift->AddComponent(pMovement);
    pLift->UpdateComponentCache();
    // No chain item can be made without the engine's registry; the ends are computed all the same.
    pMovement->Configure(CRntString("Weight01"), CRntString("Pulley01"));
    CMatrix4x4 low;
    CMatrix4x4 high;
    ASSERT_TRUE(pMovement->GetChainEnds(CElevatorMovement::E_CHAIN_LIFT, low, high));
    EXPECT_EQ(low.GetTranslation(), CVector3D(-3.0f, -2.0f, 0.0f));
    EXPECT_EQ(high.GetTranslation(), CVector3D(2.0f, 3.0f, 0.0f));
    EXPECT_FALSE(pMovement->GetChainEnds(CElevatorMovement::E_CHAIN_COUNTERWEIGHT, low, high));
    ASSERT_TRUE(pMovement->GetChainEnds(CElevatorMovement::E_CHAIN_LIFT, low, high));

    // The chain effect with the link model, its ends where the elevator puts them.
    PutModel("RoomA/link.bcmdl", effects_test::kLinkModelSource);
    auto* pEffect = base::mem::New<engine::render::CRenderEffectCurveModels>(base::mem::E_ALLOC_GRX);
    pEffect->LoadResource(Descriptor("RoomA/link.bcmdl"));
    qvapi::geom::CModel* pModel = pEffect->GetModel();
    ASSERT_NE(pModel, nullptr);
    pEffect->Setup(2, 32, 0.75f);
    pEffect->SetControlPoint(0, low);
    pEffect->SetControlPoint(1, high);
    pEffect->Update(0.0f);
    ASSERT_GE(pModel->m_matrices.GetCount(), 2u);
    draw::SMatrixContext matrices;
    matrices.pInstances = &pModel->m_matrices[0];
    matrices.pSeconds = &pModel->m_previousMatrices[0];
    matrices.uInstanceCount = pModel->m_matrices.GetCount();
    matrices.pCamera = &m_camera;
    BeginDraw();
    for (uint32_t i = 0; i < pModel->GetDrawEntryCount(); ++i) {
        const qvapi::geom::TDrawEntry* pEntry = pModel->GetDrawEntry(i);
        ASSERT_TRUE(pEntry != nullptr && pEntry->pMesh != nullptr && pEntry->pMaterial != nullptr);
        draw::ApplyMaterial(*pEntry->pMaterial, false, true);
        qvapi::windx9::SetCullMode(4);
        draw::SetCameraConstants(m_camera);
        draw::DrawGeometry(*pEntry->pMesh, matrices);
    }
    const test::image::SImage image = EndDraw();
    // Lit near both ends (the lift's corner low left, the pulley's high right), dark in the
    // two corners away from the line.
    EXPECT_GT(CountLit(image, 2, 22, 10, 30), 0u);
    EXPECT_GT(CountLit(image, 20, 2, 28, 10), 0u);
    EXPECT_EQ(CountLit(image, 0, 0, 8, 8), 0u);
    EXPECT_EQ(CountLit(image, 24, 24, 32, 32), 0u);
    const test::image::SCompareResult result =
        test::image::CompareWithGolden(ELEVATOR_GOLDEN_DIR, "elevator_chain", image, 2);
    EXPECT_TRUE(result.bMatch) << result.sMessage;
    pEffect->ReleaseGfxItem();
    base::mem::Delete(pEffect);
}

}  // namespace
