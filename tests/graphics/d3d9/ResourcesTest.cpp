// The device layer's buffers, streams, declarations, release queues,
// textures, render targets, states, samplers, viewports and clearing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "graphics/d3d9/Buffers.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/d3d9/RenderStates.h"
#include "graphics/d3d9/Textures.h"
#include "platform/d3d9/TestControls.h"
#include "tests/support/device/TestDevice.h"

using namespace qvapi::windx9;
using namespace d3d9;

namespace {

// One device with a 32 by 32 back buffer serves the whole suite. Bindings, viewports and scripted
// results are put back after each test, but render and sampler states are not, so a test that
// depends on a state must set it itself.
class DeviceResources : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(::test::device::StartDevice(32, 32));
        // Drawing needs a program on the device; this one is used by the indexed draw at the end
        // of the suite.
        GetDevice()->SetProgramBinder(d3d9::test::GetTestProgram());
    }
    static void TearDownTestSuite() {
        // The stages let go of their textures while the device still exists.
        UnbindAllTextures();
        ::test::device::StopDevice();
    }
    void SetUp() override { d3d9::test::EnableCallRecorder(true); }
    void TearDown() override {
        // Scripted results go first. One left over from a failed test could otherwise be picked up
        // by the calls that follow.
        d3d9::test::ResetTestControls();
        ClearViewportStack();
        BindRenderTarget(nullptr);
        ResetBindings();
        BindDefaultTextures();
    }

    // Taking the calls also empties the list, so a bare Calls() in a test means "forget what
    // happened up to here".
    static std::vector<std::string> Calls() { return d3d9::test::TakeRecordedCalls(); }
    // Matches by prefix: a bare function name counts every call of it, a full text counts calls
    // with exactly those arguments.
    static size_t CountOf(const std::vector<std::string>& calls, const std::string& sPrefix) {
        return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&](const std::string& s) {
            return s.compare(0, sPrefix.size(), sPrefix) == 0;
        }));
    }
    // Asks the device and not the layer, so a test sees what really arrived there.
    static DWORD RenderState(D3DRENDERSTATETYPE eState) {
        DWORD dwValue = 0;
        GetDevice()->GetRenderState(eState, &dwValue);
        return dwValue;
    }
    static DWORD SamplerState(DWORD dwStage, D3DSAMPLERSTATETYPE eType) {
        DWORD dwValue = 0;
        GetDevice()->GetSamplerState(dwStage, eType, &dwValue);
        return dwValue;
    }
};

// An element code has the component count in its upper 16 bits and the component type in the
// lower: type 3 is float, 2 a packed colour, 1 short. Three floats are 12 bytes.
constexpr uint32_t kFloat3 = (3u << 16) | 3u;
constexpr uint32_t kFloat4 = (4u << 16) | 3u;
constexpr uint32_t kColor = (1u << 16) | 2u;
constexpr uint32_t kShort2 = (2u << 16) | 1u;

TEST_F(DeviceResources, IndexFormatCodesGiveWidthAndPrimitives) {
    struct SCase {
        uint32_t uCode;
        uint32_t uIndices;
        D3DFORMAT eFormat;
        D3DPRIMITIVETYPE eType;
        uint32_t uPrimitives;
    };
    // The upper half selects list, strip or fan, and a lower half of 3 means 32-bit indices. Seven
    // indices make 7 / 3 = 2 listed triangles, or 7 - 2 = 5 in a strip or fan. One index in a
    // strip must give 0; an unsigned 1 - 2 would wrap to a huge count.
    for (const SCase& c : {SCase{(1u << 16) | 2u, 7, D3DFMT_INDEX16, D3DPT_TRIANGLELIST, 2},
                           SCase{(2u << 16) | 3u, 7, D3DFMT_INDEX32, D3DPT_TRIANGLESTRIP, 5},
                           SCase{(3u << 16) | 1u, 7, D3DFMT_INDEX16, D3DPT_TRIANGLEFAN, 5},
                           SCase{(2u << 16) | 0u, 1, D3DFMT_INDEX16, D3DPT_TRIANGLESTRIP, 0},
                           SCase{(4u << 16) | 3u, 7, D3DFMT_INDEX32, D3DPT_FORCE_DWORD, 0}}) {
        SCOPED_TRACE(c.uCode);
        EXPECT_EQ(IndexFormatOf(c.uCode), c.eFormat);
        EXPECT_EQ(PrimitiveTypeOf(c.uCode), c.eType);
        EXPECT_EQ(PrimitiveCountOf(c.uCode, c.uIndices), c.uPrimitives);
    }
    EXPECT_EQ(ElementSizeOf(kFloat3), 12u);
    EXPECT_EQ(ElementSizeOf(kColor), 4u);
    EXPECT_EQ(ElementSizeOf(kShort2), 4u);
    // An unknown component type has size 0, the value by which SetVertexStream recognises an
    // element it has to refuse.
    EXPECT_EQ(ElementSizeOf((2u << 16) | 7u), 0u);
    EXPECT_EQ(DeclTypeOf(kShort2), D3DDECLTYPE_SHORT2);
    EXPECT_EQ(DeclTypeOf((4u << 16) | 1u), D3DDECLTYPE_SHORT4);
    // Direct3D 9 has declaration types for two and four shorts but none for three, so this code
    // has no equivalent. Five floats, below, have none either.
    EXPECT_EQ(DeclTypeOf((3u << 16) | 1u), D3DDECLTYPE_UNUSED);
    EXPECT_EQ(DeclTypeOf(kColor), D3DDECLTYPE_D3DCOLOR);
    EXPECT_EQ(DeclTypeOf(kFloat4), D3DDECLTYPE_FLOAT4);
    EXPECT_EQ(DeclTypeOf((5u << 16) | 3u), D3DDECLTYPE_UNUSED);
}

TEST_F(DeviceResources, StreamsDeclarationAndBindingCache) {
    const uint32_t uVertices = 4;
    TVtxBufferInfo* pBuffer = nullptr;
    // Room for 128 bytes. The three accepted streams fill 96 of them: 32 of texture coordinates,
    // 16 of colours, 48 of positions.
    AllocVertexBuffer(3, uVertices * 32, nullptr, &pBuffer);
    ASSERT_NE(pBuffer, nullptr);
    EXPECT_EQ(pBuffer->uFlags, 1u);  // bit 1 is cleared
    pBuffer->bUpdatable = 1;
    // Zeros are enough, because this test looks at offsets, strides and the declaration and not at
    // the vertex data.
    const float aUv[uVertices][2] = {};
    const uint32_t aColors[uVertices] = {};
    const float aPositions[uVertices][3] = {};
    // Added as texture coordinates, colour, position: the declaration lists them as position, texcoord, colour.
    SetVertexStream(2, pBuffer, 0, 8, (2u << 16) | 3u, aUv, sizeof(aUv));
    SetVertexStream(5, pBuffer, 32, 0, kColor, aColors, sizeof(aColors));
    SetVertexStream(0, pBuffer, 48, 0, kFloat3, aPositions, sizeof(aPositions));
    // Refused: an element of size 0, an attribute above 8, data past the end.
    SetVertexStream(1, pBuffer, 96, 0, (3u << 16) | 9u, aPositions, sizeof(aPositions));
    SetVertexStream(9, pBuffer, 96, 0, kFloat3, aPositions, sizeof(aPositions));
    SetVertexStream(1, pBuffer, 120, 0, kFloat3, aPositions, sizeof(aPositions));
    EXPECT_EQ(pBuffer->uStreamCount, 3u);
    // One bit for each attribute number, here 0, 2 and 5. Refused streams must leave neither a bit
    // nor a stream behind.
    EXPECT_EQ(pBuffer->uAttributeMask, (1u << 0) | (1u << 2) | (1u << 5));
    EXPECT_EQ(pBuffer->uVertexCount, 4u);
    // Drops the calls made so far, so that the counts below belong to the bind alone.
    Calls();
    BindVertexBuffer(pBuffer);
    std::vector<std::string> calls = Calls();
    ASSERT_NE(pBuffer->pDecl, nullptr);
    // Each group is stream, offset, type, method, usage and usage index. The stream number is the
    // order of adding, so position, added third, is stream 2 although it is listed first. Types 2,
    // 1 and 4 are three floats, two floats and a colour; usages 0, 5 and 10 are position, texture
    // coordinate and colour.
    const std::string sDecl = "CreateVertexDeclaration({2 0 2 0 0 0} {0 0 1 0 5 0} {1 0 4 0 10 0})";
    EXPECT_EQ(CountOf(calls, sDecl), 1u);
    // A stride of 0 binds the element size.
    const std::string sBuffer = "#" + std::to_string(pBuffer->pBuffer->GetId());
    // The position stream was given a stride of 0, so 12 is bound, the size of three floats. The
    // texture coordinates further down keep the 8 they were given.
    EXPECT_EQ(CountOf(calls, "SetStreamSource(2, " + sBuffer + ", 48, 12)"), 1u);
    EXPECT_EQ(CountOf(calls, "SetStreamSource(1, " + sBuffer + ", 32, 4)"), 1u);
    EXPECT_EQ(CountOf(calls, "SetStreamSource(0, " + sBuffer + ", 0, 8)"), 1u);
    // Binding the current buffer again must not reach the device at all.
    BindVertexBuffer(pBuffer);
    calls = Calls();
    EXPECT_EQ(CountOf(calls, "SetStreamSource"), 0u);
    EXPECT_EQ(CountOf(calls, "SetVertexDeclaration"), 0u);
    BindVertexBuffer(nullptr);
    EXPECT_EQ(GetCurrentVertexBuffer(), nullptr);
    // Without an index buffer nothing is drawn and no scene opens.
    DrawIndexed();
    EXPECT_FALSE(IsInScene());
    EXPECT_EQ(CountOf(Calls(), "BeginScene"), 0u);
    QueueVertexBufferRelease(pBuffer);
    DrainReleaseQueues();
}

TEST_F(DeviceResources, PendingDataIsTheLayersOwnUntilUploaded) {
    std::vector<uint8_t> source(64, 0x5A);
    TVtxBufferInfo* pBuffer = nullptr;
    // Allocation just records the bytes. The device buffer is made by the upload, which is why
    // pBuffer is still null after a failed one.
    AllocVertexBuffer(0, 64, source.data(), &pBuffer);
    TIdxBufferInfo* pIndices = nullptr;
    AllocIndexBuffer(0, 12, source.data(), &pIndices);
    ASSERT_NE(pBuffer, nullptr);
    ASSERT_NE(pIndices, nullptr);
    // The device is lost for this upload: nothing reaches it.
    d3d9::test::ScriptResults("TestCooperativeLevel", {D3DERR_DEVICELOST, D3DERR_DEVICELOST});
    // With the device lost the upload gives up, makes no buffer and keeps the pending bytes for a
    // later try.
    UploadVertexBuffer(pBuffer);
    EXPECT_EQ(pBuffer->pBuffer, nullptr);
    // The caller reuses its memory; the later upload still sends the recorded bytes.
    std::fill(source.begin(), source.end(), 0);
    UploadVertexBuffer(pBuffer);
    UploadIndexBuffer(pIndices);
    ASSERT_NE(pBuffer->pBuffer, nullptr);
    // After a successful upload the pending copy is let go; the device buffer now holds the data.
    EXPECT_EQ(pBuffer->pPending, nullptr);
    EXPECT_EQ(pBuffer->pBuffer->GetBytes(), std::vector<uint8_t>(64, 0x5A));
    ASSERT_NE(pIndices->pBuffer, nullptr);
    EXPECT_EQ(pIndices->pBuffer->GetBytes(), std::vector<uint8_t>(12, 0x5A));
    // Uploading an index buffer also leaves it as the current one.
    EXPECT_EQ(GetCurrentIndexBuffer(), pIndices);
    QueueVertexBufferRelease(pBuffer);
    QueueIndexBufferRelease(pIndices);
    DrainReleaseQueues();
}

TEST_F(DeviceResources, IndexUpdatesAndDrains) {
    // The free counts of the three pools are noted first and compared after the drain, so a record
    // that does not come back is noticed.
    const uint32_t uFreeIndex = GetFreeIndexBufferCount();
    const uint32_t uFreeVertex = GetFreeVertexBufferCount();
    const uint32_t uFreeStreams = GetFreeStreamCount();
    // A non-null marker: the null check after the call proves that a refused allocation writes its
    // output.
    TIdxBufferInfo* pEmpty = reinterpret_cast<TIdxBufferInfo*>(1);
    AllocIndexBuffer(0, 0, nullptr, &pEmpty);
    EXPECT_EQ(pEmpty, nullptr);
    TIdxBufferInfo* pIndices = nullptr;
    AllocIndexBuffer(0, 16, nullptr, &pIndices);
    ASSERT_NE(pIndices, nullptr);
    // FORCE_DWORD stands for "no primitive type yet"; the first accepted update sets the real one
    // from its format code.
    EXPECT_EQ(pIndices->ePrimitiveType, D3DPT_FORCE_DWORD);
    const uint16_t aIndices[7] = {0, 1, 2, 3, 4, 5, 6};
    UpdateIndexBuffer(pIndices, 7, 14, 0, (2u << 16) | 2u, aIndices);
    EXPECT_EQ(pIndices->uUploadSize, 0u);  // not updatable yet
    pIndices->bUpdatable = 1;
    // 4 + 14 = 18 bytes does not fit into 16. The next update, at offset 2, ends at exactly 16 and
    // is accepted.
    UpdateIndexBuffer(pIndices, 7, 14, 4, (2u << 16) | 2u, aIndices);  // past the end: refused
    EXPECT_EQ(pIndices->uUploadSize, 0u);
    UpdateIndexBuffer(pIndices, 7, 14, 2, (2u << 16) | 2u, aIndices);
    EXPECT_EQ(pIndices->ePrimitiveType, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(pIndices->uPrimitiveCount, 5u);
    // The first bind creates the device buffer and sends the updated bytes. The second finds the
    // buffer current, so SetIndices is recorded once for both.
    BindIndexBuffer(pIndices);
    ASSERT_NE(pIndices->pBuffer, nullptr);
    EXPECT_EQ(std::memcmp(pIndices->pBuffer->GetBytes().data() + 2, aIndices, 14), 0);
    BindIndexBuffer(pIndices);
    EXPECT_EQ(CountOf(Calls(), "SetIndices"), 1u);

    TVtxBufferInfo* pVertices = nullptr;
    AllocVertexBuffer(0, 48, nullptr, &pVertices);
    pVertices->bUpdatable = 1;
    const float aPositions[4][3] = {};
    SetVertexStream(0, pVertices, 0, 0, kFloat3, aPositions, sizeof(aPositions));
    // Each stream takes one record from a shared pool. Releasing the vertex buffer has to give it
    // back, as the final count checks.
    EXPECT_EQ(GetFreeStreamCount(), uFreeStreams - 1);
    BindVertexBuffer(pVertices);
    // Handles that are not live records are skipped; each buffer goes once.
    QueueVertexBufferRelease(pVertices);
    QueueVertexBufferRelease(pVertices);
    static TVtxBufferInfo s_foreign;
    QueueVertexBufferRelease(&s_foreign);
    QueueIndexBufferRelease(pIndices);
    QueueIndexBufferRelease(nullptr);
    // Queueing does not look at what it is given: the buffer twice and the foreign record make 3.
    // The drain sorts them out, so the same handle may be queued more than once.
    EXPECT_EQ(GetQueuedVertexBufferCount(), 3u);
    DrainReleaseQueues();
    EXPECT_EQ(GetQueuedVertexBufferCount(), 0u);
    EXPECT_EQ(GetQueuedIndexBufferCount(), 0u);
    EXPECT_EQ(GetFreeIndexBufferCount(), uFreeIndex);
    EXPECT_EQ(GetFreeVertexBufferCount(), uFreeVertex);
    EXPECT_EQ(GetFreeStreamCount(), uFreeStreams);
    // Draining a buffer that is still bound also clears it as the current one, so no binding is
    // left pointing at a freed record.
    EXPECT_EQ(GetCurrentIndexBuffer(), nullptr);
    EXPECT_EQ(GetCurrentVertexBuffer(), nullptr);
}

TEST_F(DeviceResources, TextureFormatCodes) {
    struct SCase {
        uint32_t uClass, uKind;
        D3DFORMAT eFormat;
    };
    // Several kinds share a format, for example 1 and 14 or 3 and 9 in class 1, so a format cannot
    // be traced back to a single kind. Kinds without a format, and class 4, give D3DFMT_UNKNOWN.
    for (const SCase& c : {SCase{1, 1, D3DFMT_X8R8G8B8}, SCase{1, 14, D3DFMT_X8R8G8B8}, SCase{1, 2, D3DFMT_A8R8G8B8},
                           SCase{1, 3, D3DFMT_A8},       SCase{1, 4, D3DFMT_L8},        SCase{1, 10, D3DFMT_L8},
                           SCase{1, 5, D3DFMT_A8L8},     SCase{1, 11, D3DFMT_A8L8},     SCase{1, 6, D3DFMT_R5G6B5},
                           SCase{1, 7, D3DFMT_A1R5G5B5}, SCase{1, 8, D3DFMT_A4R4G4B4},  SCase{1, 9, D3DFMT_A8},
                           SCase{1, 12, D3DFMT_V8U8},    SCase{1, 13, D3DFMT_V16U16},   SCase{1, 0, D3DFMT_UNKNOWN},
                           SCase{1, 15, D3DFMT_UNKNOWN}, SCase{2, 15, D3DFMT_R32F},     SCase{2, 1, D3DFMT_UNKNOWN},
                           SCase{3, 1, D3DFMT_DXT1},     SCase{3, 12, D3DFMT_DXT1},     SCase{3, 14, D3DFMT_DXT1},
                           SCase{3, 2, D3DFMT_DXT5},     SCase{3, 3, D3DFMT_UNKNOWN},   SCase{4, 1, D3DFMT_UNKNOWN}}) {
        EXPECT_EQ(TextureFormatOf(MakeTextureFormatCode(c.uClass, c.uKind)), c.eFormat) << c.uClass << "/" << c.uKind;
    }
    // The way back picks one code for each format: 3 and not 9 for A8, and 14 for DXT1. It is not
    // a strict inverse: R8G8B8 becomes 1/14, which reads back as X8R8G8B8. A format without a code
    // gives 0.
    EXPECT_EQ(TextureFormatCodeOf(D3DFMT_R8G8B8), MakeTextureFormatCode(1, 14));
    EXPECT_EQ(TextureFormatCodeOf(D3DFMT_A8), MakeTextureFormatCode(1, 3));
    EXPECT_EQ(TextureFormatCodeOf(D3DFMT_DXT1), MakeTextureFormatCode(3, 14));
    EXPECT_EQ(TextureFormatCodeOf(D3DFMT_DXT5), MakeTextureFormatCode(3, 2));
    EXPECT_EQ(TextureFormatCodeOf(D3DFMT_A16B16G16R16F), 0u);
}

TEST_F(DeviceResources, TextureLevelsCopyTheirRows) {
    struct SCase {
        const char* szName;
        uint32_t uWidth, uHeight, uLevels, uCode;
        std::vector<uint32_t> levelSizes;
        std::vector<uint32_t> rows;
    };
    // DXT1 stores 8 bytes for each block of 4 by 4 pixels, so 64 by 64 is 16 * 16 * 8 = 2048 bytes
    // in 16 rows, and each level below is a quarter of that. Uncompressed levels have one row for
    // each line of pixels. An 8 by 2 level is two blocks in one row, 16 bytes, where 2 / 4 would
    // give no row.
    const std::vector<SCase> cases = {
        {"DXT1 64 high", 64, 64, 3, MakeTextureFormatCode(3, 14), {2048, 512, 128}, {16, 8, 4}},
        {"A8R8G8B8 4 high", 4, 4, 3, MakeTextureFormatCode(1, 2), {64, 16, 4}, {4, 2, 1}},
        // Under 4 pixels high a block-compressed level still has one row of blocks.
        {"DXT1 2 high", 8, 2, 1, MakeTextureFormatCode(3, 14), {16}, {1}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szName);
        uint32_t uTotal = 0;
        // The levels lie one behind the other in a single block of data, the largest first, so the
        // total is the sum of their sizes.
        for (uint32_t u : c.levelSizes) uTotal += u;
        std::vector<uint8_t> data(uTotal);
        // Neighbouring bytes differ, so a row copied from the wrong place would be noticed.
        for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + 1);
        TTextureInfo* pTexture = nullptr;
        AllocTexture(c.uWidth, c.uHeight, c.uLevels, c.uCode, data.data(), c.levelSizes.data(), &pTexture);
        ASSERT_NE(pTexture, nullptr);
        EXPECT_EQ(pTexture->uLevels, c.uLevels);
        for (size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(GetLastCopiedRows()[i], c.rows[i]) << "level " << i;
        // The first level's bytes reach the texture in order.
        D3DLOCKED_RECT locked;
        ASSERT_EQ(pTexture->pTexture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        // Compares the level in one piece, which relies on the locked pitch being equal to the
        // size of a row.
        EXPECT_EQ(std::memcmp(locked.pBits, data.data(), c.levelSizes[0]), 0);
        pTexture->pTexture->UnlockRect(0);
        FreeTexture(pTexture);
    }
    TTextureInfo* pTexture = nullptr;
    const uint32_t uSize = 16;
    uint8_t aData[16] = {};
    AllocTexture(4, 4, 1, MakeTextureFormatCode(4, 1), aData, &uSize, &pTexture);
    EXPECT_EQ(pTexture, nullptr);
    // A known format without data is refused as well.
    AllocTexture(4, 4, 1, MakeTextureFormatCode(1, 2), nullptr, &uSize, &pTexture);
    EXPECT_EQ(pTexture, nullptr);
}

TEST_F(DeviceResources, StageCacheAndDefaultTexture) {
    const uint32_t uSize = 64;
    uint8_t aData[64] = {};
    TTextureInfo* pTexture = nullptr;
    AllocTexture(4, 4, 1, MakeTextureFormatCode(1, 2), aData, &uSize, &pTexture);
    ASSERT_NE(pTexture, nullptr);
    Calls();
    // Three binds, one device call: the repeat is answered by the stage cache, and stage 7 reaches
    // nothing.
    BindTexture(1, pTexture);
    BindTexture(1, pTexture);
    BindTexture(7, pTexture);
    const std::string sTexture = "#" + std::to_string(pTexture->pTexture->GetId());
    const std::string sDefault = "#" + std::to_string(GetDefaultTexture()->GetId());
    EXPECT_EQ(Calls(), std::vector<std::string>{"SetTexture(1, " + sTexture + ")"});
    // Switching a stage off sends nothing but forgets what the device has, so switching it on
    // sends the texture again. Stage 2 has no texture of its own and gets the default one.
    SetTextureStageEnabled(1, false);
    SetTextureStageEnabled(1, true);
    SetTextureStageEnabled(2, true);
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"SetTexture(1, " + sTexture + ")", "SetTexture(2, " + sDefault + ")"}));
    // Freeing a bound texture puts the default one on its stage.
    FreeTexture(pTexture);
    EXPECT_EQ(Calls(), std::vector<std::string>{"SetTexture(1, " + sDefault + ")"});
    // The layer records no texture for the stage although the device holds the default one. For
    // the same reason, binding null to the untouched stage 3 below sends nothing.
    EXPECT_EQ(GetStageTexture(1), nullptr);
    BindTexture(3, nullptr);
    EXPECT_EQ(Calls(), std::vector<std::string>{});
}

TEST_F(DeviceResources, RenderTargetsChooseTheirDepthSurface) {
    TRenderTargetInfo* pSmall = nullptr;
    TRenderTargetInfo* pLarge = nullptr;
    // The third argument asks for alpha: 1 gives A8R8G8B8 and 0 gives X8R8G8B8.
    AllocRenderTarget(16, 16, 1, &pSmall);
    AllocRenderTarget(64, 16, 0, &pLarge);
    ASSERT_NE(pSmall, nullptr);
    ASSERT_NE(pLarge, nullptr);
    EXPECT_EQ(pSmall->eFormat, D3DFMT_A8R8G8B8);
    EXPECT_EQ(pLarge->eFormat, D3DFMT_X8R8G8B8);
    // Only a target larger than the back buffer has a depth surface of its own.
    EXPECT_EQ(pSmall->pDepthSurface, nullptr);
    // 64 by 16 is wider than the 32 by 32 back buffer, so one larger side is enough to need a
    // depth surface of its own.
    EXPECT_NE(pLarge->pDepthSurface, nullptr);
    EXPECT_EQ(pSmall->pTexture->uFormatCode, MakeTextureFormatCode(1, 2));
    EXPECT_EQ(pSmall->pTexture->uLevels, 0u);
    EXPECT_EQ(GetRenderTargetCount(), 2u);
    // Not null on purpose, so that the check sees the refused call write its output.
    TRenderTargetInfo* pNone = reinterpret_cast<TRenderTargetInfo*>(1);
    AllocRenderTarget(0, 16, 1, &pNone);
    EXPECT_EQ(pNone, nullptr);
    const std::string sDefaultDepth = "#" + std::to_string(GetDefaultDepthSurface()->GetId());
    Calls();
    BindRenderTarget(pSmall);
    BindRenderTarget(pSmall);
    std::vector<std::string> calls = Calls();
    // Two calls for two binds: the first sets the colour surface and the depth surface, in that
    // order, and the repeat sends nothing.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], "SetDepthStencilSurface(" + sDefaultDepth + ")");
    BindRenderTarget(pLarge);
    calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], "SetDepthStencilSurface(#" + std::to_string(pLarge->pDepthSurface->GetId()) + ")");
    // Freeing the current target puts the back buffer back.
    FreeRenderTarget(pLarge);
    EXPECT_EQ(GetCurrentRenderTarget(), nullptr);
    FreeRenderTarget(pSmall);
    EXPECT_EQ(GetRenderTargetCount(), 0u);
    // An unusable device makes no target.
    d3d9::test::ScriptResults("TestCooperativeLevel", {D3DERR_DEVICELOST, D3DERR_DEVICELOST});
    AllocRenderTarget(16, 16, 1, &pSmall);
    EXPECT_EQ(pSmall, nullptr);
    d3d9::test::ScriptResults("CreateTexture", {D3DERR_OUTOFVIDEOMEMORY});
    // The failure comes after the layer has taken a texture record for the target, so the count
    // shows that the record is given back.
    const uint32_t uFree = GetFreeTextureCount();
    AllocRenderTarget(16, 16, 1, &pSmall);
    EXPECT_EQ(pSmall, nullptr);
    EXPECT_EQ(GetFreeTextureCount(), uFree);
}

TEST_F(DeviceResources, RenderStatesTranslateTheEngineValues) {
    struct SAlpha {
        float fRef;
        DWORD dwExpected;
    };
    // The reference is clamped to 0..1, multiplied by 255 and cut off: 0.5 gives 127.5 and so 127,
    // not 128. Unclamped, 1.5 would give 382.
    for (const SAlpha& c : {SAlpha{1.5f, 255}, SAlpha{-0.2f, 0}, SAlpha{0.5f, 127}, SAlpha{1.0f, 255}}) {
        SetAlphaRef(c.fRef);
        EXPECT_EQ(RenderState(D3DRS_ALPHAREF), c.dwExpected) << c.fRef;
    }
    // 9 is no comparison code. Depth and alpha fall back to "less", while the stencil function
    // below falls back to "always", for 9 as well as for 0.
    SetDepthFunc(9);
    EXPECT_EQ(RenderState(D3DRS_ZFUNC), static_cast<DWORD>(D3DCMP_LESS));
    SetDepthFunc(5);
    EXPECT_EQ(RenderState(D3DRS_ZFUNC), static_cast<DWORD>(D3DCMP_LESSEQUAL));
    SetAlphaFunc(9);
    EXPECT_EQ(RenderState(D3DRS_ALPHAFUNC), static_cast<DWORD>(D3DCMP_LESS));
    SetStencilFunc(9, 3, 0xF0);
    EXPECT_EQ(RenderState(D3DRS_STENCILFUNC), static_cast<DWORD>(D3DCMP_ALWAYS));
    EXPECT_EQ(RenderState(D3DRS_STENCILREF), 3u);
    EXPECT_EQ(RenderState(D3DRS_STENCILMASK), 0xF0u);
    SetStencilFunc(0, 0, 0);
    EXPECT_EQ(RenderState(D3DRS_STENCILFUNC), static_cast<DWORD>(D3DCMP_ALWAYS));
    // The arguments come in the order stencil fail, depth fail, pass. Three different operations
    // make a swapped pair visible.
    SetStencilOps(2, 6, 7);
    EXPECT_EQ(RenderState(D3DRS_STENCILFAIL), static_cast<DWORD>(D3DSTENCILOP_REPLACE));
    EXPECT_EQ(RenderState(D3DRS_STENCILZFAIL), static_cast<DWORD>(D3DSTENCILOP_INCR));
    EXPECT_EQ(RenderState(D3DRS_STENCILPASS), static_cast<DWORD>(D3DSTENCILOP_DECR));
    // 10 is outside the blend codes and gives ZERO as the destination factor. In the same way the
    // unknown operation 7 below becomes ADD.
    SetBlendFunc(6, 10);
    EXPECT_EQ(RenderState(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHA));
    EXPECT_EQ(RenderState(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_ZERO));
    SetBlendFunc(4, 9);
    EXPECT_EQ(RenderState(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_DESTCOLOR));
    EXPECT_EQ(RenderState(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_INVDESTALPHA));
    SetBlendOperation(2);
    EXPECT_EQ(RenderState(D3DRS_BLENDOP), static_cast<DWORD>(D3DBLENDOP_REVSUBTRACT));
    SetBlendOperation(7);
    EXPECT_EQ(RenderState(D3DRS_BLENDOP), static_cast<DWORD>(D3DBLENDOP_ADD));
    for (const auto& c :
         {std::pair<uint32_t, D3DCULL>{2, D3DCULL_CCW}, {3, D3DCULL_CW}, {4, D3DCULL_NONE}, {0, D3DCULL_CW}}) {
        // Codes 2, 3 and 4 are counter-clockwise, clockwise and no culling; 0 is unknown and is
        // treated like 3.
        SetCullMode(c.first);
        EXPECT_EQ(RenderState(D3DRS_CULLMODE), static_cast<DWORD>(c.second)) << c.first;
    }
    SetColorWriteEnable(false);
    EXPECT_EQ(RenderState(D3DRS_COLORWRITEENABLE), 0u);
    SetColorWriteEnable(true);
    // 15 is all four channel bits, red, green, blue and alpha.
    EXPECT_EQ(RenderState(D3DRS_COLORWRITEENABLE), 15u);
    SetDepthTestEnable(false);
    EXPECT_EQ(RenderState(D3DRS_ZENABLE), 0u);
    SetDepthTestEnable(true);
    // Every call reaches the device, even with an unchanged value.
    Calls();
    // State 59 is the stencil write mask. Render states have no cache, unlike buffers and
    // textures, so code that sets the device directly cannot leave the layer with a stale value.
    SetStencilWriteMask(0xFF);
    SetStencilWriteMask(0xFF);
    EXPECT_EQ(CountOf(Calls(), "SetRenderState(59, 255)"), 2u);
}

TEST_F(DeviceResources, SamplerStatesTranslateTheEngineValues) {
    // The same code 1 means different things: point sampling for the minifying filter, but no mip
    // levels at all for the mip filter.
    SetMinFilter(0, 1);
    SetMipFilter(0, 1);
    EXPECT_EQ(SamplerState(0, D3DSAMP_MINFILTER), static_cast<DWORD>(D3DTEXF_POINT));
    EXPECT_EQ(SamplerState(0, D3DSAMP_MIPFILTER), static_cast<DWORD>(D3DTEXF_NONE));
    for (const auto& c : {std::pair<uint32_t, D3DTEXTUREADDRESS>{0, D3DTADDRESS_CLAMP},
                          {1, D3DTADDRESS_BORDER},
                          {2, D3DTADDRESS_WRAP},
                          {3, D3DTADDRESS_MIRROR},
                          {8, D3DTADDRESS_WRAP}}) {
        // 8 is not an addressing code and falls back to wrap, the result that 2 gives.
        SetAddressU(2, c.first);
        EXPECT_EQ(SamplerState(2, D3DSAMP_ADDRESSU), static_cast<DWORD>(c.second)) << c.first;
    }
    SetMagFilter(1, 7);
    EXPECT_EQ(SamplerState(1, D3DSAMP_MAGFILTER), static_cast<DWORD>(D3DTEXF_POINT));
    SetMipFilter(1, 2);
    EXPECT_EQ(SamplerState(1, D3DSAMP_MIPFILTER), static_cast<DWORD>(D3DTEXF_LINEAR));
    // An unlisted mip code gives point filtering and not none, so the mip levels stay in use.
    SetMipFilter(1, 4);
    EXPECT_EQ(SamplerState(1, D3DSAMP_MIPFILTER), static_cast<DWORD>(D3DTEXF_POINT));
    SetMaxAnisotropy(4, 8);
    EXPECT_EQ(SamplerState(4, D3DSAMP_MAXANISOTROPY), 8u);
    Calls();
    // Stage 4 was accepted just above; stages 5 and 6 are refused and record no call.
    SetBorderColor(5, 0xFF);
    SetAddressV(6, 0);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(DeviceResources, ViewportStackAndClearValues) {
    PushViewport(0, 0, 32, 32, 0.0f, 1.0f);
    PushViewport(4, 2, 8, 6, 0.25f, 0.75f);
    std::vector<std::string> calls = Calls();
    // The scissor follows the viewport. Direct3D wants edges instead of a size, so x 4 with width
    // 8 ends at 12, and y 2 with height 6 ends at 8.
    EXPECT_EQ(calls.back(), "SetScissorRect(4, 2, 12, 8)");
    EXPECT_EQ(calls[calls.size() - 2], "SetViewport(4, 2, 8, 6, 0.25, 0.75)");
    // Popping sends the viewport below it again, together with its scissor, hence two calls.
    PopViewport();
    calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "SetViewport(0, 0, 32, 32, 0, 1)");
    // With one viewport left nothing changes.
    PopViewport();
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(GetViewportDepth(), 1u);
    // The last viewport cannot be popped, so emptying the stack needs this separate call.
    ClearViewportStack();
    EXPECT_EQ(GetViewportDepth(), 0u);
    SetScissor(1, 2, 3, 4);
    EXPECT_EQ(Calls(), std::vector<std::string>{"SetScissorRect(1, 2, 4, 6)"});

    SetClearColor(0x11223344);
    // The engine's colour is RGBA and Direct3D's is ARGB, so the last byte, 0x44, moves to the
    // front.
    EXPECT_EQ(GetClearColor(), 0x44112233u);
    SetClearDepth(0.25f);
    SetClearStencil(7);
    // The flags are colour, depth, stencil: 0x1 + 0x4 = 0x5 without depth. The depth value is
    // still passed along, but the device ignores it without its flag.
    ClearTarget(true, false, true);
    EXPECT_EQ(Calls(), std::vector<std::string>{"Clear(0, 0x5, 0x44112233, 0.25, 7)"});
}

TEST_F(DeviceResources, ClearAndIndexedDrawOnTheDevice) {
    TRenderTargetInfo* pTarget = nullptr;
    AllocRenderTarget(8, 8, 1, &pTarget);
    ASSERT_NE(pTarget, nullptr);
    BindRenderTarget(pTarget);
    SetClearColor(0x11223344);
    SetClearDepth(1.0f);
    ClearTarget(true, true, false);
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(d3d9::test::ReadTarget(GetDevice(), pTarget->pColorSurface, rgba));
    // ReadTarget gives bytes in the order red, green, blue, alpha, so they match the engine's
    // colour read from left to right.
    EXPECT_EQ(rgba[0], 0x11);
    EXPECT_EQ(rgba[1], 0x22);
    EXPECT_EQ(rgba[2], 0x33);
    EXPECT_EQ(rgba[3], 0x44);

    // A quad over the left half, through streams, an index buffer and the indexed draw.
    const float aPositions[4][4] = {{-1, 1, 0.5f, 1}, {0, 1, 0.5f, 1}, {-1, -1, 0.5f, 1}, {0, -1, 0.5f, 1}};
    const uint32_t aColors[4] = {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000};
    TVtxBufferInfo* pVertices = nullptr;
    AllocVertexBuffer(0, sizeof(aPositions) + sizeof(aColors), nullptr, &pVertices);
    pVertices->bUpdatable = 1;
    SetVertexStream(0, pVertices, 0, 0, kFloat4, aPositions, sizeof(aPositions));
    // The colours follow the positions at byte 64, in the same buffer of 80 bytes.
    SetVertexStream(5, pVertices, sizeof(aPositions), 0, kColor, aColors, sizeof(aColors));
    pVertices->bUpdatable = 0;
    // Two triangles sharing the edge between corners 1 and 2. Both run clockwise on screen, so the
    // cull mode set below, which drops counter-clockwise ones, keeps them.
    const uint16_t aIndices[6] = {0, 1, 2, 2, 1, 3};
    TIdxBufferInfo* pIndices = nullptr;
    AllocIndexBuffer(0, sizeof(aIndices), nullptr, &pIndices);
    pIndices->bUpdatable = 1;
    UpdateIndexBuffer(pIndices, 6, sizeof(aIndices), 0, (1u << 16) | 2u, aIndices);
    // Other cases leave states behind: the engine's defaults for a plain draw.
    SetCullMode(2);
    SetDepthFunc(5);
    SetStencilEnable(false);
    SetAlphaTestEnable(false);
    SetBlendEnable(false);
    SetColorWriteEnable(true);
    // The test program multiplies by the stage-0 texture when one is bound.
    GetDevice()->SetTexture(0, nullptr);
    BindVertexBuffer(pVertices);
    BindIndexBuffer(pIndices);
    DrawIndexed();
    EXPECT_TRUE(IsInScene());
    // The draw opened the scene. Ending it on the device directly does not tell the layer, so the
    // flag has to be cleared by hand; otherwise the layer would believe that a scene is still
    // open.
    GetDevice()->EndScene();
    SetInScene(false);
    ASSERT_TRUE(d3d9::test::ReadTarget(GetDevice(), pTarget->pColorSurface, rgba));
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            // Rows of 8 pixels with 4 bytes each: pixel 5, 2 starts at (2 * 8 + 5) * 4 = 84.
            const uint8_t* p = &rgba[(y * 8 + x) * 4];
            if (x < 4) {
                ASSERT_EQ(p[0], 0xFF) << x << "," << y;
                ASSERT_EQ(p[1], 0x00) << x << "," << y;
            } else {
                // The right half must still show the clear colour, which proves that the quad ends
                // at the middle.
                ASSERT_EQ(p[0], 0x11) << x << "," << y;
            }
        }
    }

    // The loading-screen thread draws a frame under the resource lock.
    std::thread loader([&] {
        std::lock_guard<std::recursive_mutex> guard(GetResourceLock());
        // Green with full alpha in the engine's RGBA order: red 0, green 0xFF, blue 0, alpha 0xFF.
        SetClearColor(0x00FF00FF);
        ClearTarget(true, false, false);
        GetDevice()->EndScene();
    });
    // The thread must be finished before the target is read. It also uses this test's locals by
    // reference, so it must not outlive them.
    loader.join();
    ASSERT_TRUE(d3d9::test::ReadTarget(GetDevice(), pTarget->pColorSurface, rgba));
    EXPECT_EQ(rgba[1], 0xFF);
    EXPECT_EQ(rgba[3], 0xFF);
    QueueVertexBufferRelease(pVertices);
    QueueIndexBufferRelease(pIndices);
    DrainReleaseQueues();
    // The target is taken off the device before its surfaces are freed.
    BindRenderTarget(nullptr);
    FreeRenderTarget(pTarget);
}

}  // namespace
