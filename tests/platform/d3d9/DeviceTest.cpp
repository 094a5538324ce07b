// The Direct3D 9 layer's adapter, device life, reset rules, scripted
// results, call recorder, copies between targets, indexed draws and the
// second drawing thread.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "platform/d3d9/TestControls.h"
#include "tests/platform/d3d9/D3D9TestDevice.h"

using namespace d3d9;
using d3d9::testing::CTestDevice;

namespace {

// Runs calls against one shared device and checks their results, the recorded call text and the
// pixels read back. The device is made before the first test of the suite and released after the
// last, so tests that bind a render target put the back buffer back and release what they created;
// a default-pool object left alive would make a later Reset fail. Scripted results are used up in
// order, after which the named call answers normally again. The adapter test needs no device, and
// the last test stands outside the fixture because it releases the shared device itself.
class D3D9Device : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CTestDevice::Get(); }
    static void TearDownTestSuite() { CTestDevice::Release(); }
    void SetUp() override {
        m_pDevice = CTestDevice::Get();
        ASSERT_NE(m_pDevice, nullptr);
    }
    // GoogleTest runs this after a failed ASSERT too, so a script left half used by one test is
    // reset before the next one starts.
    void TearDown() override { test::ResetTestControls(); }

    IDirect3DDevice9* m_pDevice = nullptr;
};

TEST(D3D9Adapter, HeadlessModesAndDepthFormats) {
    IDirect3D9* pD3D = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(pD3D, nullptr);
    // A version number other than D3D_SDK_VERSION must give no object at all, so there is nothing
    // to release here.
    EXPECT_EQ(Direct3DCreate9(31), nullptr);
    ASSERT_EQ(pD3D->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 4u);
    const UINT aExpected[4][2] = {{1280, 720}, {1366, 768}, {1920, 1080}, {2560, 1080}};
    for (UINT i = 0; i < 4; ++i) {
        D3DDISPLAYMODE mode;
        ASSERT_EQ(pD3D->EnumAdapterModes(0, D3DFMT_X8R8G8B8, i, &mode), D3D_OK);
        EXPECT_EQ(mode.Width, aExpected[i][0]);
        EXPECT_EQ(mode.Height, aExpected[i][1]);
    }
    D3DDISPLAYMODE mode;
    // The four modes have indices 0 to 3, so 4 is the first one past the end.
    EXPECT_EQ(pD3D->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 4, &mode), D3DERR_INVALIDCALL);
    // Modes are counted per format, and the default list has none in this one.
    EXPECT_EQ(pD3D->GetAdapterModeCount(0, D3DFMT_A2B10G10R10), 0u);

    // Two modes with different formats: each count below must be 1, not 2, which shows that the
    // format filters the list.
    test::SetAdapterModes({{800, 600, 60, D3DFMT_X8R8G8B8}, {640, 480, 75, D3DFMT_A1R5G5B5}});
    EXPECT_EQ(pD3D->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 1u);
    EXPECT_EQ(pD3D->GetAdapterModeCount(0, D3DFMT_A1R5G5B5), 1u);
    test::UseDefaultAdapterModes();

    struct SCase {
        D3DFORMAT eDepth;
        HRESULT hr;
    };
    // Both refused depth formats with stencil bits are valid Direct3D names the layer does not
    // offer, and the last case is a colour format passed as a depth format.
    for (const SCase& c : {SCase{D3DFMT_D24S8, D3D_OK}, SCase{D3DFMT_D24X8, D3D_OK}, SCase{D3DFMT_D16, D3D_OK},
                           SCase{D3DFMT_D15S1, D3DERR_NOTAVAILABLE}, SCase{D3DFMT_D24X4S4, D3DERR_NOTAVAILABLE},
                           SCase{D3DFMT_A8R8G8B8, D3DERR_NOTAVAILABLE}}) {
        EXPECT_EQ(pD3D->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, c.eDepth), c.hr)
            << c.eDepth;
    }
    // D24S8 passed in the loop above, so the refusal here can come from nothing but the script.
    test::ScriptResults("CheckDepthStencilMatch", {D3DERR_NOTAVAILABLE});
    EXPECT_EQ(pD3D->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_D24S8),
              D3DERR_NOTAVAILABLE);
    pD3D->Release();
    // This test has no fixture whose TearDown would reset the controls.
    test::ResetTestControls();
}

TEST_F(D3D9Device, CooperativeLevelFollowsItsScript) {
    // Two results are scripted for three calls: the first two calls take them in order, and the
    // third finds the list empty and reports the device's real state.
    test::ScriptResults("TestCooperativeLevel", {D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET});
    EXPECT_EQ(m_pDevice->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(m_pDevice->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(m_pDevice->TestCooperativeLevel(), D3D_OK);

    // A failed reset leaves the device waiting for another one.
    D3DPRESENT_PARAMETERS params = m_pDevice->GetPresentParameters();
    // One failure is scripted, so the first Reset takes it and the second one really runs. Nothing
    // is scripted for TestCooperativeLevel any more, so its answer in between shows the state the
    // failed Reset left behind.
    test::ScriptResults("Reset", {D3DERR_DEVICELOST});
    EXPECT_EQ(m_pDevice->Reset(&params), D3DERR_DEVICELOST);
    EXPECT_EQ(m_pDevice->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(m_pDevice->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(m_pDevice->Reset(&params), D3D_OK);
    EXPECT_EQ(m_pDevice->TestCooperativeLevel(), D3D_OK);
}

TEST_F(D3D9Device, ResetIsRefusedWhileDefaultPoolObjectsLive) {
    IDirect3DTexture9* pTarget = nullptr;
    ASSERT_EQ(
        m_pDevice->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &pTarget, nullptr),
        D3D_OK);
    IDirect3DTexture9* pManaged = nullptr;
    // The managed texture stays alive through all the resets below, which shows that the refusals
    // come from the default-pool texture and the back buffer reference.
    ASSERT_EQ(m_pDevice->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &pManaged, nullptr), D3D_OK);
    D3DPRESENT_PARAMETERS params = m_pDevice->GetPresentParameters();
    params.BackBufferWidth = 24;
    params.BackBufferHeight = 16;
    // The refused size differs from the current one; the same parameters are used again below once
    // nothing blocks them.
    EXPECT_EQ(m_pDevice->Reset(&params), D3DERR_INVALIDCALL);
    // The texture was not bound anywhere, so this drops its last reference and takes it out of the
    // way of the next Reset.
    pTarget->Release();

    // A reference to the old back buffer blocks it too.
    IDirect3DSurface9* pBack = nullptr;
    // GetBackBuffer adds a reference that the caller must release, and that reference is what
    // blocks the next Reset.
    m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBack);
    EXPECT_EQ(m_pDevice->Reset(&params), D3DERR_INVALIDCALL);
    pBack->Release();

    // Managed objects survive; the back buffer takes the new size and the states their defaults.
    m_pDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    ASSERT_EQ(m_pDevice->Reset(&params), D3D_OK);
    m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBack);
    D3DSURFACE_DESC desc;
    pBack->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 24u);
    EXPECT_EQ(desc.Height, 16u);
    pBack->Release();
    // The state was set to ALWAYS just before the Reset, so reading LESSEQUAL here shows that the
    // Reset restored the default.
    DWORD dwValue = 0;
    m_pDevice->GetRenderState(D3DRS_ZFUNC, &dwValue);
    EXPECT_EQ(dwValue, static_cast<DWORD>(D3DCMP_LESSEQUAL));
    D3DVIEWPORT9 viewport;
    m_pDevice->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 24u);
    D3DLOCKED_RECT locked;
    // A successful lock shows that the managed texture is still usable after the Reset.
    EXPECT_EQ(pManaged->LockRect(0, &locked, nullptr, 0), D3D_OK);
    pManaged->UnlockRect(0);
    pManaged->Release();
    // Later tests share this device, so it goes back to 32x32, the default size of
    // CTestDevice::Get.
    params.BackBufferWidth = 32;
    params.BackBufferHeight = 32;
    ASSERT_EQ(m_pDevice->Reset(&params), D3D_OK);
    // Leaves the test program bound for the tests that draw after this one.
    m_pDevice->SetProgramBinder(test::GetTestProgram());
}

TEST_F(D3D9Device, RecorderKeepsCallsInOrder) {
    IDirect3DTexture9* pTexture = nullptr;
    // Created before the recorder is on, so the creation does not appear in the expected list.
    m_pDevice->CreateTexture(4, 4, 1, 0, D3DFMT_L8, D3DPOOL_MANAGED, &pTexture, nullptr);
    test::EnableCallRecorder(true);
    m_pDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    m_pDevice->SetTexture(2, pTexture);
    m_pDevice->SetTexture(2, nullptr);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // The recorder writes a texture as # and its id, which is known just at run time, so the
    // expected text is built from the object.
    const std::string sTexture = "#" + std::to_string(pTexture->GetId());
    // States and values are recorded as numbers: D3DRS_ZFUNC is 23 and D3DCMP_LESS is 2. The text
    // of Clear has the rectangle count, flags, colour, depth and stencil, but not the null
    // rectangle pointer.
    const std::vector<std::string> expected = {"SetRenderState(23, 2)", "SetTexture(2, " + sTexture + ")",
                                               "SetTexture(2, null)", "Clear(0, 0x1, 0xFF000000, 1, 0)"};
    EXPECT_EQ(test::TakeRecordedCalls(), expected);
    // Taking the calls also empties the list, so a second take finds nothing.
    EXPECT_TRUE(test::TakeRecordedCalls().empty());
    test::EnableCallRecorder(false);
    // With the recorder off this call must leave no entry. It also puts the depth function back to
    // its default for the next tests.
    m_pDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    EXPECT_TRUE(test::TakeRecordedCalls().empty());
    pTexture->Release();
}

TEST_F(D3D9Device, ScriptedCreationFailuresReachTheCaller) {
    test::ScriptResults("CreateTexture", {D3DERR_OUTOFVIDEOMEMORY});
    // A pointer that is not null and must not be used: it shows that a failed creation writes null
    // over the caller's variable instead of leaving it alone.
    IDirect3DTexture9* pTexture = reinterpret_cast<IDirect3DTexture9*>(1);
    EXPECT_EQ(m_pDevice->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &pTexture, nullptr),
              D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(pTexture, nullptr);
    // The same request succeeds now, as the single scripted failure is used up.
    EXPECT_EQ(m_pDevice->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &pTexture, nullptr), D3D_OK);
    pTexture->Release();
    // Bad requests are refused.
    EXPECT_EQ(m_pDevice->CreateTexture(0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &pTexture, nullptr),
              D3DERR_INVALIDCALL);
    // A block-compressed format cannot be a render target, whatever the size.
    EXPECT_EQ(
        m_pDevice->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_DXT1, D3DPOOL_DEFAULT, &pTexture, nullptr),
        D3DERR_INVALIDCALL);
    IDirect3DVertexBuffer9* pBuffer = nullptr;
    // A vertex buffer of zero bytes is refused like the zero-width texture above.
    EXPECT_EQ(m_pDevice->CreateVertexBuffer(0, 0, 0, D3DPOOL_MANAGED, &pBuffer, nullptr), D3DERR_INVALIDCALL);
}

TEST_F(D3D9Device, BlockTextureLevelsLockWithBlockRows) {
    IDirect3DTexture9* pTexture = nullptr;
    ASSERT_EQ(m_pDevice->CreateTexture(16, 2, 0, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &pTexture, nullptr), D3D_OK);
    // Zero levels asks for the full chain down to 1x1: 16x2, 8x1, 4x1, 2x1 and 1x1 make five. A
    // side that reaches 1 stays there while the other goes on halving.
    EXPECT_EQ(pTexture->GetLevelCount(), 5u);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(pTexture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(locked.Pitch, 32);  // four blocks of 8 bytes
    pTexture->UnlockRect(0);
    ASSERT_EQ(pTexture->LockRect(4, &locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(locked.Pitch, 8);  // a 1x1 level is one block
    // Level 4 is still locked from the call above, so a second lock is refused. One unlock is then
    // enough to end the lock that succeeded.
    EXPECT_EQ(pTexture->LockRect(4, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    pTexture->UnlockRect(4);
    pTexture->Release();
}

TEST_F(D3D9Device, CopiesBetweenTargets) {
    IDirect3DTexture9* pSourceTexture = nullptr;
    IDirect3DTexture9* pDestTexture = nullptr;
    IDirect3DSurface9* pSource = CTestDevice::MakeTarget(8, 8, &pSourceTexture);
    IDirect3DSurface9* pDest = CTestDevice::MakeTarget(4, 4, &pDestTexture);
    ASSERT_NE(pSource, nullptr);
    m_pDevice->SetRenderTarget(0, pSource);
    // The whole source turns blue, then its top-left 4x4 pixels turn red, so each corner read
    // later tells which part of the source it came from.
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    const D3DRECT corner{0, 0, 4, 4};
    m_pDevice->Clear(1, &corner, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    // The top-left quarter, scaled down by two into the destination's top-left.
    const RECT source{0, 0, 8, 8};
    // The 8x8 source shrinks to 2x2, so each destination pixel stands for a 4x4 block of the
    // source. Pixel (0, 0) falls in the red corner and pixel (1, 1) in the blue rest.
    const RECT dest{0, 0, 2, 2};
    ASSERT_EQ(m_pDevice->StretchRect(pSource, &source, pDest, &dest, D3DTEXF_POINT), D3D_OK);
    std::vector<uint8_t> rgba = CTestDevice::Read(pDest);
    EXPECT_EQ(rgba[0], 0xFF);                    // top-left red
    EXPECT_EQ(rgba[(1 * 4 + 1) * 4 + 2], 0xFF);  // (1, 1) blue
    // One column wider than the 8x8 source; the rectangle is refused, not cut to fit.
    const RECT outside{0, 0, 9, 8};
    EXPECT_EQ(m_pDevice->StretchRect(pSource, &outside, pDest, nullptr, D3DTEXF_POINT), D3DERR_INVALIDCALL);

    IDirect3DSurface9* pMemory = nullptr;
    // GetRenderTargetData needs a system memory surface of the same size and format as the target,
    // hence 8x8 here. The 4x4 target below is refused for its size.
    ASSERT_EQ(m_pDevice->CreateOffscreenPlainSurface(8, 8, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &pMemory, nullptr),
              D3D_OK);
    ASSERT_EQ(m_pDevice->GetRenderTargetData(pSource, pMemory), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(pMemory->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Rows are reached through Pitch, which may be larger than the 32 bytes that eight pixels
    // need.
    const auto* pBytes = static_cast<const uint8_t*>(locked.pBits);
    EXPECT_EQ(pBytes[2], 0xFF);                         // (0, 0): red, in B G R A order
    EXPECT_EQ(pBytes[7 * locked.Pitch + 7 * 4], 0xFF);  // (7, 7): blue
    pMemory->UnlockRect();
    EXPECT_EQ(m_pDevice->GetRenderTargetData(pDest, pMemory), D3DERR_INVALIDCALL);
    pMemory->Release();
    // The back buffer is bound again before the releases, so that the device no longer holds the
    // source target and it can really go away. A default-pool texture still alive would block a
    // later Reset.
    IDirect3DSurface9* pBack = nullptr;
    m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBack);
    m_pDevice->SetRenderTarget(0, pBack);
    pBack->Release();
    pSource->Release();
    pDest->Release();
    pSourceTexture->Release();
    pDestTexture->Release();
}

TEST_F(D3D9Device, IndexedDrawsWithSixteenAndThirtyTwoBitIndices) {
    IDirect3DTexture9* pTargetTexture = nullptr;
    IDirect3DSurface9* pTarget = CTestDevice::MakeTarget(8, 8, &pTargetTexture);
    m_pDevice->SetRenderTarget(0, pTarget);
    IDirect3DVertexBuffer9* pVertices = nullptr;
    // Four vertices of 16 bytes, each one a position of four floats; this is also the stride given
    // to SetStreamSource.
    ASSERT_EQ(m_pDevice->CreateVertexBuffer(4 * 16, 0, 0, D3DPOOL_MANAGED, &pVertices, nullptr), D3D_OK);
    const float aCorners[4][4] = {{-1, 1, 0.5f, 1}, {1, 1, 0.5f, 1}, {-1, -1, 0.5f, 1}, {1, -1, 0.5f, 1}};
    void* pLocked = nullptr;
    ASSERT_EQ(pVertices->Lock(0, 0, &pLocked, 0), D3D_OK);
    std::memcpy(pLocked, aCorners, sizeof(aCorners));
    pVertices->Unlock();
    // The declaration has a position and no colour or texture coordinate, so the vertices do not
    // have the SVertex layout. The pixel check below still expects full red from the test program.
    const D3DVERTEXELEMENT9 aElements[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    IDirect3DVertexDeclaration9* pDecl = nullptr;
    m_pDevice->CreateVertexDeclaration(aElements, &pDecl);
    UINT uCount = 0;
    // A null array asks just for the number of elements. The end marker counts, so one element
    // gives 2.
    pDecl->GetDeclaration(nullptr, &uCount);
    EXPECT_EQ(uCount, 2u);
    m_pDevice->SetVertexDeclaration(pDecl);
    m_pDevice->SetStreamSource(0, pVertices, 0, 16);
    for (D3DFORMAT eFormat : {D3DFMT_INDEX16, D3DFMT_INDEX32}) {
        SCOPED_TRACE(eFormat);
        const size_t uSize = eFormat == D3DFMT_INDEX16 ? 2 : 4;
        IDirect3DIndexBuffer9* pIndices = nullptr;
        ASSERT_EQ(
            m_pDevice->CreateIndexBuffer(static_cast<UINT>(6 * uSize), 0, eFormat, D3DPOOL_MANAGED, &pIndices, nullptr),
            D3D_OK);
        // Two clockwise triangles that share the edge from 1 to 2 and together fill the target.
        // The second draw below starts at index 3 and needs six indices, up to index 8, while the
        // buffer ends at index 5.
        const uint32_t aIndices[6] = {0, 1, 2, 2, 1, 3};
        ASSERT_EQ(pIndices->Lock(0, 0, &pLocked, 0), D3D_OK);
        // Copies the low two or four bytes of each 32-bit value, which gives the right 16-bit
        // index on a little-endian machine.
        for (size_t i = 0; i < 6; ++i) std::memcpy(static_cast<uint8_t*>(pLocked) + i * uSize, &aIndices[i], uSize);
        pIndices->Unlock();
        m_pDevice->SetIndices(pIndices);
        // Red is 0 after this clear in each pass, so a full red byte must come from this pass's
        // draw and not from the one with the other index size.
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        ASSERT_EQ(m_pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
        const std::vector<uint8_t> rgba = CTestDevice::Read(pTarget);
        for (size_t i = 0; i < rgba.size(); i += 4) ASSERT_EQ(rgba[i], 0xFF) << i / 4;
        // Past the end of the index buffer is refused.
        EXPECT_EQ(m_pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 3, 2), D3DERR_INVALIDCALL);
        // Unbinds the buffer before its release, so the device does not keep it for the next pass.
        m_pDevice->SetIndices(nullptr);
        pIndices->Release();
    }
    IDirect3DSurface9* pBack = nullptr;
    m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBack);
    m_pDevice->SetRenderTarget(0, pBack);
    // Takes the vertex buffer off stream 0 and the target off the device before both are released
    // below.
    m_pDevice->SetStreamSource(0, nullptr, 0, 0);
    pBack->Release();
    pDecl->Release();
    pVertices->Release();
    pTarget->Release();
    pTargetTexture->Release();
}

TEST_F(D3D9Device, SecondThreadDrawsWithTheSharedContext) {
    IDirect3DTexture9* pTargetTexture = nullptr;
    IDirect3DSurface9* pTarget = CTestDevice::MakeTarget(4, 4, &pTargetTexture);
    // Starts as a failure, so D3D_OK can just come from the Clear on the worker thread.
    HRESULT hrThread = D3DERR_INVALIDCALL;
    std::thread worker([&] {
        m_pDevice->SetRenderTarget(0, pTarget);
        hrThread = m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
        m_pDevice->EndScene();  // flushes (no scene open: refused, but harmless)
    });
    // The worker uses this function's locals by reference, so it must end before they are read.
    // The join also keeps the threads from calling the device at the same moment.
    worker.join();
    EXPECT_EQ(hrThread, D3D_OK);
    const std::vector<uint8_t> rgba = CTestDevice::Read(pTarget);
    // Byte 1 is green, the colour the worker cleared to. The read runs on the main thread, so the
    // worker's clear must have reached the shared context by now.
    EXPECT_EQ(rgba[1], 0xFF);
    // A second thread later takes the context again once the first has ended.
    std::thread again([&] { hrThread = m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0); });
    again.join();
    EXPECT_EQ(hrThread, D3D_OK);
    // Byte 0 is red and was 0 after the first worker's green clear, so it proves the second clear.
    EXPECT_EQ(CTestDevice::Read(pTarget)[0], 0xFF);
    IDirect3DSurface9* pBack = nullptr;
    m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBack);
    m_pDevice->SetRenderTarget(0, pBack);
    pBack->Release();
    pTarget->Release();
    pTargetTexture->Release();
}

// Kept out of the fixture because it releases the shared device in the middle of the test. Get
// makes a new device here if the fixture's suite has already released its own.
TEST(D3D9DeviceLife, DeviceOutlivesItsLastResource) {
    IDirect3DDevice9* pDevice = CTestDevice::Get();
    ASSERT_NE(pDevice, nullptr);
    IDirect3DTexture9* pTexture = nullptr;
    pDevice->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &pTexture, nullptr);
    pDevice->SetTexture(0, pTexture);
    // Released with a texture bound and held: the texture still works.
    CTestDevice::Release();
    D3DLOCKED_RECT locked;
    EXPECT_EQ(pTexture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(pTexture->UnlockRect(0), D3D_OK);
    // Zero means that the test held the last reference: the binding to stage 0 no longer counts
    // once the device has been released.
    EXPECT_EQ(pTexture->Release(), 0u);
}

}  // namespace
