/*
 * Sets up what a render system needs, starts it on request, and makes the models, sprites, grids
 * and items that a test draws. SetUp registers the files and the screen settings, so it has to run
 * before Start initialises the system. What the factory methods make is noted in member lists, and
 * TearDown frees it from the users down to what they use. Device calls are recorded for one step
 * at a time and searched by line prefix.
 */
#include "RenderFixture.h"

#include "FixtureItem.h"
#include "ModelFixture.h"
#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "engine/render/postprocess/FilterTextureManager.h"
#include "engine/render/renderables/RenderableLists.h"
#include "graphics/d3d9/Buffers.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/d3d9/Textures.h"
#include "graphics/models/Model.h"
#include "graphics/models/ModelResource.h"
#include "graphics/programs/ProgramManager.h"
#include "graphics/res/RenderResKindLoader.h"
#include "graphics/sprites/GridMesh.h"
#include "graphics/sprites/Sprite.h"
#include "platform/d3d9/Device.h"
#include "platform/d3d9/Surface.h"
#include "platform/d3d9/TestControls.h"
#include "tools/render/ModelSource.h"
#include "window/ScreenSizes.h"
#include "window/WindowLayer.h"

namespace renderables_test {

namespace {
// A constant, so the frame value that the render system reads through the settings access does not
// change during a test.
int Frame() { return 1; }
}  // namespace

void CRenderFixture::SetUp() {
    using base::global::CStrId;
    auto* pFiles = base::file::CFileManager::GetInstance();
    pFiles->AddDevice(CStrId("data"), base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, CStrId("data"),
                                                                             BUILTIN_PROGRAMS_DIR "/"));
    pFiles->SetDefaultReadDevice(CStrId("data"));
    m_access.piWidth = &m_iWidth;
    m_access.piHeight = &m_iHeight;
    m_access.pbFullScreen = &m_bFullScreen;
    m_access.pfnFrame = &Frame;
    // The access holds pointers into this fixture, which therefore has to stay alive until
    // TearDown takes the access away again.
    engine::render::CRenderSystem::SetScreenSettingsAccess(&m_access);
}

// The order matters: items point to gfx items, and these use the white texture and the resources,
// so each goes before what it refers to. The texture is freed while the render system is still up.
void CRenderFixture::TearDown() {
    using engine::render::CRenderSystem;
    engine::render::CRenderableLists::DestroyInstance();
    for (CFixtureItem* p : m_items) base::mem::Delete(p);
    for (qvapi::item::IGfxItem* p : m_gfx) base::mem::Delete(p);
    if (m_pWhite != nullptr) qvapi::windx9::FreeTexture(m_pWhite);
    m_pWhite = nullptr;
    for (qvapi::res::CRenderRes* p : m_res) base::mem::Delete(p);
    // The pointer may be null, since a test need not have called Start.
    if (CRenderSystem* p = CRenderSystem::GetInstancePtr()) p->Shutdown();
    CRenderSystem::DestroyInstance();
    engine::render::postprocess::CFilterTextureManager::DestroyInstance();
    CRenderSystem::SetScreenSettingsAccess(nullptr);
    qvapi::core::CProgramManager::DestroyInstance();
    base::res::CResManager::Shutdown();
    base::file::CFileManager::GetInstance()->RemoveAllDevices();
    base::file::CFileManager::DestroyInstance();
    // Drops scripted results and recorder settings that would otherwise reach the next test.
    d3d9::test::ResetTestControls();
    ClearScreenSizes();
    ResetWindowLayer();
}

// The expectations report a failure but do not stop the test, so callers assert on the returned
// pointer themselves.
engine::render::CRenderSystem* CRenderFixture::Start() {
    engine::render::CRenderSystem::GetInstance()->Init();
    engine::render::CRenderSystem* p = engine::render::CRenderSystem::GetInstancePtr();
    EXPECT_NE(p, nullptr);
    EXPECT_NE(qvapi::windx9::GetDevice(), nullptr);
    return p;
}

void CRenderFixture::BeginRecording() {
    // Taking the lines and ignoring them discards what was recorded earlier.
    d3d9::test::TakeRecordedCalls();
    d3d9::test::EnableCallRecorder(true);
}

std::vector<std::string> CRenderFixture::EndRecording() {
    std::vector<std::string> lines = d3d9::test::TakeRecordedCalls();
    d3d9::test::EnableCallRecorder(false);
    return lines;
}

size_t CRenderFixture::Count(const std::vector<std::string>& lines, const std::string& prefix) {
    size_t u = 0;
    // rfind with position 0 can match at the start of the line alone, so this is a starts-with
    // test.
    for (const std::string& line : lines) u += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return u;
}

// Returns an index, or npos without a match. The line at uFrom is included in the search.
size_t CRenderFixture::Find(const std::vector<std::string>& lines, const std::string& prefix, size_t uFrom) {
    for (size_t i = uFrom; i < lines.size(); ++i)
        if (lines[i].rfind(prefix, 0) == 0) return i;
    return std::string::npos;
}

qvapi::geom::CModel* CRenderFixture::Model(uint32_t uFlags) {
    qvapi::res::InstallModelResourceLoader();
    tools::render::SModelSource source;
    std::string error;
    EXPECT_TRUE(tools::render::ParseModelSource(models_test::kBoxSource, source, error)) << error;
    // The source is parsed anew on each call, so the flags set here stay with this one model.
    source.materials[0].uFlags = uFlags;
    qvapi::res::CRenderRes* pRes = models_test::MakeResource(models_test::WriteModel(source));
    // Noted before loading, so TearDown frees the resource even if Load fails.
    m_res.push_back(pRes);
    EXPECT_TRUE(pRes->Load());
    auto* pModel = base::mem::New<qvapi::geom::CModel>(base::mem::E_ALLOC_GRX);
    pModel->SetResource(pRes);
    m_gfx.push_back(pModel);
    return pModel;
}

qvapi::geom::CSprite* CRenderFixture::Sprite() {
    auto* pSprite = base::mem::New<qvapi::geom::CSprite>(base::mem::E_ALLOC_GRX);
    base::math::CMatrix4x4 transform;
    transform.m_af[0] = 0.25f;
    transform.m_af[5] = 0.25f;
    pSprite->SetTransform(transform);
    // White, opaque corners and a white texture; the colours and the transform go in before
    // Rebuild.
    for (int32_t i = 0; i < 4; ++i) pSprite->SetCornerColour(i, 1.0f, 1.0f, 1.0f, 1.0f);
    pSprite->Rebuild();
    pSprite->SetTexture(White());
    m_gfx.push_back(pSprite);
    return pSprite;
}

qvapi::geom::CGridMesh* CRenderFixture::GridMesh(float fX, float fY) {
    auto* pMesh = base::mem::New<qvapi::geom::CGridMesh>(base::mem::E_ALLOC_GRX);
    EXPECT_TRUE(pMesh->Build(1, 1));
    pMesh->SetColumnWidth(0, 0.25f);
    pMesh->SetRowHeight(0, 0.25f);
    pMesh->SetPosition(fX, fY, 0.0f);
    // The column and row updates follow the sizes and the position, and Upload comes last, once
    // they are done.
    pMesh->UpdateColumns();
    pMesh->UpdateRows();
    pMesh->Upload();
    pMesh->SetTexture(White());
    m_gfx.push_back(pMesh);
    return pMesh;
}

qvapi::windx9::TTextureInfo* CRenderFixture::White() {
    // Made on first use and then shared by the sprites and grids of a test, which is why it is
    // freed once, after them.
    if (m_pWhite == nullptr) {
        const uint8_t kPixel[4] = {255, 255, 255, 255};
        const uint32_t uLevelSize = sizeof kPixel;
        qvapi::windx9::AllocTexture(1, 1, 1, qvapi::windx9::MakeTextureFormatCode(1, 2), kPixel, &uLevelSize,
                                    &m_pWhite);
    }
    return m_pWhite;
}

CFixtureItem* CRenderFixture::Item(int iCategory, int iKind, qvapi::item::IGfxItem* pGfx) {
    // The item does not own the gfx item; the two are freed from separate lists.
    auto* p = base::mem::New<CFixtureItem>(base::mem::E_ALLOC_GRX, iCategory, iKind, pGfx);
    m_items.push_back(p);
    return p;
}

std::vector<uint8_t> CRenderFixture::ReadBackBuffer() {
    std::vector<uint8_t> rgba;
    d3d9::IDirect3DDevice9* pDevice = qvapi::windx9::GetDevice();
    d3d9::IDirect3DSurface9* pBack = nullptr;
    // Without a device or back buffer the result is empty, which callers can tell by its size.
    if (pDevice == nullptr || pDevice->GetBackBuffer(0, 0, d3d9::D3DBACKBUFFER_TYPE_MONO, &pBack) != d3d9::D3D_OK)
        return rgba;
    EXPECT_TRUE(d3d9::test::ReadTarget(pDevice, pBack, rgba));
    // GetBackBuffer adds a reference to the surface, which has to be given back.
    pBack->Release();
    return rgba;
}

}  // namespace renderables_test
