// The world objects' image tests' fixture.
#include "tests/game/components/objects/image/ObjectImageTest.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "base/global/RntString.h"
#include "base/global/StrId.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/render/model/RenderModel.h"
#include "engine/scene/models/SceneModelSkeletal.h"
#include "game/world/charclass/CharClassManager.h"
#include "graphics/d3d9/RenderStates.h"
#include "graphics/draw/DrawContext.h"
#include "graphics/draw/MaterialConstants.h"
#include "graphics/draw/MeshDrawing.h"
#include "graphics/models/Model.h"
#include "graphics/programs/ProgramManager.h"
#include "tests/support/charclass/ClassFromSource.h"
#include "tools/render/ModelSource.h"

using base::global::CRntString;
using base::global::CStrId;
namespace draw = qvapi::draw;

namespace objects_image {

// Turns readable model and class sources into files and registered classes in a running test
// world, then draws the resulting models and compares the image with a golden one. SetUp has to
// run first, because the other steps rely on its scratch folder, device and world. A test then
// typically goes from PutModelSource and RegisterClass through MakeEntity to Draw and
// ExpectGolden. The classes live in the shared class manager, so TearDown destroys it before the
// next test.
CObjectImageTest::CObjectImageTest(std::string sSources, std::string sGolden)
    : m_sSources(std::move(sSources)), m_sGolden(std::move(sGolden)) {}

void CObjectImageTest::SetUp() {
    CEffectsDrawTest::SetUp();
    // Needs the base SetUp to have run and precedes the world's start, which is given this same
    // folder. This overload of copy_file throws if the target already exists.
    std::filesystem::copy_file(std::filesystem::path(RMODEL_FIXTURE_PROGRAMS) / "shader_paint_windx9.bshdat",
                               m_root / "shader_paint_windx9.bshdat");
    m_World.Start(m_root.string());
}

void CObjectImageTest::TearDown() {
    // Teardown runs against the order of SetUp: classes and world go first, the base fixture's
    // device and folder last.
    CCharClassManager::DestroyInstance();
    m_World.Stop();
    auto* pPrograms = qvapi::core::CProgramManager::GetInstance();
    // Unset before the release below, so that the manager's current program is not one that has
    // been released.
    pPrograms->SetCurrentProgram(nullptr);
    // The lookup covers a test that ended without the program being loaded.
    if (pPrograms->FindProgram(CStrId("shader_paint")) != nullptr) pPrograms->ReleaseProgram(CStrId("shader_paint"));
    CEffectsDrawTest::TearDown();
}

std::string CObjectImageTest::ReadSource(const std::string& sName) const {
    std::ifstream in(m_sSources + "/" + sName);
    // ASSERT cannot be used in a function that returns a value, so a missing file marks the test
    // failed and yields an empty string.
    EXPECT_TRUE(in.good()) << sName;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void CObjectImageTest::PutModelSource(const std::string& sSource, const std::string& sPath) {
    tools::render::SModelSource model;
    std::string error;
    // A failed ASSERT leaves only this helper: nothing is written, but the calling test runs on
    // unless it checks for the failure.
    ASSERT_TRUE(tools::render::ParseModelSource(ReadSource(sSource), model, error)) << sSource << ": " << error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(tools::render::WriteModel(model, bytes, error)) << sSource << ": " << error;
    PutBytes(sPath, bytes);
}

void CObjectImageTest::RegisterClass(const std::string& sSource, const char* szName) {
    CCharClass* pClass = test_support::LoadClassSource(ReadSource(sSource));
    ASSERT_NE(pClass, nullptr) << sSource;
    ASSERT_TRUE(CCharClassManager::GetInstance()->RegisterCharClass(CRntString(szName), pClass));
}

CEntity* CObjectImageTest::MakeEntity(const char* szClass, const char* szName) {
    return CCharClassManager::GetInstance()->CreateEntity(CRntString(szClass), CRntString(szName), true, true, false,
                                                          false);
}

test::image::SImage CObjectImageTest::Draw(const std::vector<engine::items::model::CSkeletalModel*>& models) {
    BeginDraw();
    draw::SetCameraConstants(m_camera);
    for (engine::items::model::CSkeletalModel* pModel : models) {
        EXPECT_NE(pModel, nullptr);
        // A hidden model is skipped silently, whereas a null one also fails the test.
        if (pModel == nullptr || !pModel->IsVisible()) continue;
        // A step of zero refreshes the model without advancing time, so the image does not depend
        // on timing.
        pModel->Update(0.0f);
        auto* pRender = static_cast<engine::render::CRenderModel*>(
            pModel->GetSkeletalSceneModel()->GetRenderItem()->GetInterface("CRenderModel"));
        EXPECT_TRUE(pRender != nullptr && pRender->GetGfxModel() != nullptr);
        if (pRender == nullptr || pRender->GetGfxModel() == nullptr) continue;
        qvapi::geom::CModel& model = *pRender->GetGfxModel();
        draw::SMatrixContext matrices;
        // These point into the model's own arrays, and the one count serves both, so the previous
        // matrices must be as many as the current ones.
        matrices.pInstances = &model.m_matrices[0];
        matrices.pSeconds = &model.m_previousMatrices[0];
        matrices.uInstanceCount = model.m_matrices.GetCount();
        matrices.pCamera = &m_camera;
        for (uint32_t i = 0; i < model.GetDrawEntryCount(); ++i) {
            const qvapi::geom::TDrawEntry* pEntry = model.GetDrawEntry(i);
            EXPECT_TRUE(pEntry != nullptr && pEntry->pMesh != nullptr && pEntry->pMaterial != nullptr);
            if (pEntry == nullptr || pEntry->pMesh == nullptr || pEntry->pMaterial == nullptr) continue;
            draw::ApplyMaterial(*pEntry->pMaterial, false, true);
            // Set after the material, so this mode holds for the draw whatever ApplyMaterial
            // selected.
            qvapi::windx9::SetCullMode(4);
            draw::DrawGeometry(*pEntry->pMesh, matrices);
        }
    }
    return EndDraw();
}

void CObjectImageTest::ExpectGolden(const test::image::SImage& image, const char* szName) const {
    const test::image::SCompareResult result =
        test::image::CompareWithGolden(m_sGolden.c_str(), szName, image, kTolerance);
    EXPECT_TRUE(result.bMatch) << result.sMessage;
}

}  // namespace objects_image
