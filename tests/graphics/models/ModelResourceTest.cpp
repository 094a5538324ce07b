// Model files: loading makes the device buffers, streams and node matrices
// from the image and refuses a damaged one; unloading queues every buffer
// for release; a second load makes the same again. The box is also drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "ModelFixture.h"
#include "base/mem/Memory.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/d3d9/RenderStates.h"
#include "graphics/d3d9/Textures.h"
#include "graphics/models/ModelResource.h"
#include "platform/d3d9/TestControls.h"

using namespace qvapi;
using namespace qvapi::res;
using models_test::BuildModel;
using models_test::MakeResource;

namespace {

// Builds model files in memory, loads them through render resources and compares the resulting
// handles, upload sizes, node matrices and release-queue counts with values worked out from the
// source. The writer reports where its records lie, and the tests use these offsets both to look
// up loaded objects and to overwrite single words with bad values. The device's buffer pools and
// queues are shared between tests, so counts are compared with a baseline taken just before the
// load. A handle passes from the free pool to the model, then to the release queue on unload, and
// back to the pool when the queues are drained.
void PutWord(std::vector<uint8_t>& bytes, uint32_t uAt, uint32_t uValue) { std::memcpy(&bytes[uAt], &uValue, 4); }

// Bytes the vertex buffer's streams were given.
uint32_t StreamBytes(const windx9::TVtxBufferInfo* pBuffer) {
    // The handle must not be null. A buffer with no streams, or with streams of size zero, gives
    // 0, which the format test expects for element formats that upload nothing.
    uint32_t uBytes = 0;
    for (const windx9::TVtxStreamInfo* p = pBuffer->pFirstStream; p != nullptr; p = p->pNext) uBytes += p->uDataSize;
    return uBytes;
}

class ModelResourceTest : public models_test::CModelDeviceTest {};

TEST_F(ModelResourceTest, LoadMakesBuffersAndNodeMatricesAndReloadsTheSameWay) {
    tools::render::SModelOffsets offsets;
    const std::vector<uint8_t> file = BuildModel(models_test::kBoxSource, &offsets);
    CRenderRes* pRes = MakeResource(file);
    ASSERT_EQ(pRes->GetType(), RRT_MODEL);

    // The results of both passes are copied out, matrices by value, because the model and its
    // handles are gone once the resource is unloaded.
    struct SSeen {
        uint32_t uVertexSize, uStreamBytes, uIndexUpload, uPrimitives;
        base::math::CMatrix4x4 nodes[2];
    } seen[2];
    for (SSeen& pass : seen) {
        // The baselines are taken again in each pass, so the checks after the unload count just
        // this pass's buffers.
        const uint32_t uVertexQueued = windx9::GetQueuedVertexBufferCount();
        const uint32_t uIndexQueued = windx9::GetQueuedIndexBufferCount();
        ASSERT_TRUE(pRes->Load());
        const CModelResource* pModel = GetModelResource(pRes);
        ASSERT_NE(pModel, nullptr);
        EXPECT_EQ(pModel->bRebased, 1);
        const uint32_t auCounts[8] = {pModel->uVertexBufferCount, pModel->uIndexBufferCount, pModel->uAttributeCount,
                                      pModel->uIndexStreamCount,  pModel->uMeshCount,        pModel->uMaterialCount,
                                      pModel->uDrawEntryCount,    pModel->uNodeCount};
        // One of each record, in the order of auCounts, except for the two node lines of the box
        // source.
        const uint32_t auWanted[8] = {1, 1, 1, 1, 1, 1, 1, 2};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(auCounts[i], auWanted[i]) << "counter " << i;
        EXPECT_EQ(pModel->pMeshes[0].uStreamCount, 1u);
        EXPECT_EQ(pModel->pMeshes[0].uPartCount, 1u);

        windx9::TVtxBufferInfo* pVertices = pModel->pVertexBuffers[0].pHandle;
        windx9::TIdxBufferInfo* pIndices = pModel->pIndexBuffers[0].pHandle;
        ASSERT_NE(pVertices, nullptr);
        ASSERT_NE(pIndices, nullptr);
        EXPECT_NE(pVertices->pBuffer, nullptr);  // uploaded to the device
        EXPECT_NE(pIndices->pBuffer, nullptr);   // its index stream takes the buffer's data
        // The lookups take the file offset of an attribute or index stream record and return the
        // handle of the buffer it feeds.
        EXPECT_EQ(FindAttributeBuffer(*pModel, offsets.attributes[0]), pVertices);
        EXPECT_EQ(FindIndexStreamBuffer(*pModel, offsets.indexStreams[0]), pIndices);
        pass.uVertexSize = pVertices->uSize;
        pass.uStreamBytes = StreamBytes(pVertices);
        pass.uIndexUpload = pIndices->uUploadSize;
        pass.uPrimitives = pIndices->uPrimitiveCount;
        for (int i = 0; i < 2; ++i) {
            const base::math::CMatrix4x4* pNode = FindNodeMatrix(*pModel, offsets.nodes[i]);
            ASSERT_NE(pNode, nullptr);
            pass.nodes[i] = *pNode;
        }
        // A second reference does not load again.
        EXPECT_TRUE(pRes->Load());
        // Two loads now need two unloads. The first must leave the model and its buffers in place,
        // so the queue count stays at the baseline; the second drops the last reference and queues
        // one buffer of each type.
        EXPECT_EQ(GetModelResource(pRes), pModel);
        pRes->Unload();
        EXPECT_EQ(windx9::GetQueuedVertexBufferCount(), uVertexQueued);
        pRes->Unload();
        EXPECT_EQ(GetModelResource(pRes), nullptr);
        EXPECT_EQ(windx9::GetQueuedVertexBufferCount(), uVertexQueued + 1);
        EXPECT_EQ(windx9::GetQueuedIndexBufferCount(), uIndexQueued + 1);
        // The image still holds the file's bytes.
        const CImageView image = pRes->GetImage();
        // The next pass loads from this same image, so neither loading nor unloading may leave
        // changes in it.
        ASSERT_EQ(image.GetSize(), file.size());
        EXPECT_EQ(std::memcmp(image.GetData(), file.data(), file.size()), 0);
        windx9::DrainReleaseQueues();
    }
    // Eight vertices of 16 bytes fill 128 bytes, and the attribute uploads them all. 36 indices of
    // 2 bytes make 72 bytes, and 36 / 3 gives 12 triangles.
    EXPECT_EQ(seen[0].uVertexSize, 128u);
    EXPECT_EQ(seen[0].uStreamBytes, 128u);
    EXPECT_EQ(seen[0].uIndexUpload, 72u);
    EXPECT_EQ(seen[0].uPrimitives, 12u);
    // Node 0: translation (1, 2, 3), scale 2; node 1: turned by 1.5 about z.
    const float afNode0[16] = {2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 3, 0, 0, 0, 1};
    // Matrices are stored row by row with the translation in the last column, so 1, 2 and 3 stand
    // at elements 3, 7 and 11 and the scale at 0, 5 and 10.
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(seen[0].nodes[0].m_af[i], afNode0[i]) << i;
    EXPECT_NEAR(seen[0].nodes[1].m_af[0], std::cos(1.5f), 1e-6f);
    // Element 4 is the first of the second row. A positive sine there fixes the direction of the
    // turn, which the cosine alone would not.
    EXPECT_NEAR(seen[0].nodes[1].m_af[4], std::sin(1.5f), 1e-6f);
    EXPECT_EQ(seen[1].uVertexSize, seen[0].uVertexSize);
    EXPECT_EQ(seen[1].uStreamBytes, seen[0].uStreamBytes);
    EXPECT_EQ(seen[1].uIndexUpload, seen[0].uIndexUpload);
    EXPECT_EQ(seen[1].uPrimitives, seen[0].uPrimitives);
    for (int n = 0; n < 2; ++n) {
        // The bytes are compared without a tolerance, because both passes compute the matrices
        // from the same unchanged image.
        EXPECT_EQ(std::memcmp(seen[1].nodes[n].m_af, seen[0].nodes[n].m_af, sizeof(seen[0].nodes[n].m_af)), 0);
    }
    base::mem::Delete(pRes);
}

TEST_F(ModelResourceTest, UploadSizesFollowTheElementAndIndexFormats) {
    // The high half of the format is the number of components and the low half a type code. Codes
    // 1, 2 and 3 take 2, 4 and 4 bytes, so three components of code 1 make 6 bytes. A count of 0
    // or 5 and type code 4 make 0.
    struct SCase {
        uint32_t uFormat;
        uint32_t uBytesPerVertex;
    } const aVertexCases[] = {
        {(0u << 16) | 3u, 0}, {(5u << 16) | 3u, 0}, {(4u << 16) | 4u, 0},
        {(3u << 16) | 1u, 6}, {(2u << 16) | 2u, 8}, {(4u << 16) | 3u, 16},
    };
    for (const SCase& c : aVertexCases) {
        tools::render::SModelSource source;
        // 64 bytes are just enough for the largest case, 4 vertices of 16 bytes, so no case here
        // is refused for its size.
        source.vertexBuffers.push_back({0, std::vector<uint8_t>(64, 0), -1});
        source.attributes.push_back({0, 0, 0, 0, c.uFormat, 4, {}});
        CRenderRes* pRes = MakeResource(models_test::WriteModel(source));
        // A format that gives no size still loads; it shows up as a stream total of 0, not as a
        // failed load.
        ASSERT_TRUE(pRes->Load()) << std::hex << c.uFormat;
        EXPECT_EQ(StreamBytes(GetModelResource(pRes)->pVertexBuffers[0].pHandle), 4 * c.uBytesPerVertex)
            << std::hex << c.uFormat;
        pRes->Unload();
        base::mem::Delete(pRes);
    }
    // The low half of the index format selects the width: 1, 2 and 3 mean 1, 2 and 4 bytes. Codes
    // 0 and 4 upload nothing, yet the file still loads.
    struct SIndexCase {
        uint32_t uWidth;
        uint32_t uBytesPerIndex;
    } const aIndexCases[] = {{1, 1}, {2, 2}, {3, 4}, {0, 0}, {4, 0}};
    for (const SIndexCase& c : aIndexCases) {
        tools::render::SModelSource source;
        source.indexBuffers.push_back({0, std::vector<uint8_t>(24, 0), -1});
        // Six indices at the widest format need 24 bytes, the size of both the buffer and the
        // stream's own data, so the upload fits in each case.
        source.indexStreams.push_back({0, 6, 0, (1u << 16) | c.uWidth, std::vector<uint8_t>(24, 1)});
        CRenderRes* pRes = MakeResource(models_test::WriteModel(source));
        ASSERT_TRUE(pRes->Load()) << c.uWidth;
        EXPECT_EQ(GetModelResource(pRes)->pIndexBuffers[0].pHandle->uUploadSize, 6 * c.uBytesPerIndex) << c.uWidth;
        pRes->Unload();
        base::mem::Delete(pRes);
    }
}

TEST_F(ModelResourceTest, UnloadQueuesEveryBufferHandle) {
    tools::render::SModelSource source;
    // These buffers have no attributes or index streams, so the handles must come from the buffer
    // records themselves.
    for (int i = 0; i < 3; ++i) source.vertexBuffers.push_back({0, std::vector<uint8_t>(16, 0), -1});
    for (int i = 0; i < 2; ++i) source.indexBuffers.push_back({0, std::vector<uint8_t>(12, 0), -1});
    CRenderRes* pRes = MakeResource(models_test::WriteModel(source));
    const uint32_t uVertexQueued = windx9::GetQueuedVertexBufferCount();
    const uint32_t uIndexQueued = windx9::GetQueuedIndexBufferCount();
    const uint32_t uFreeVertex = windx9::GetFreeVertexBufferCount();
    ASSERT_TRUE(pRes->Load());
    // Loading takes a handle from the free pool for each of the three vertex buffers.
    EXPECT_EQ(windx9::GetFreeVertexBufferCount(), uFreeVertex - 3);
    pRes->Unload();
    EXPECT_EQ(windx9::GetQueuedVertexBufferCount(), uVertexQueued + 3);
    EXPECT_EQ(windx9::GetQueuedIndexBufferCount(), uIndexQueued + 2);
    // Unloading alone does not refill the pool: the handles wait in the release queue, and the
    // free count returns to its old value after the drain.
    windx9::DrainReleaseQueues();
    EXPECT_EQ(windx9::GetFreeVertexBufferCount(), uFreeVertex);
    base::mem::Delete(pRes);
}

TEST_F(ModelResourceTest, DamagedFilesAreRefusedWithNothingMade) {
    tools::render::SModelOffsets offsets;
    const std::vector<uint8_t> good = BuildModel(models_test::kBoxSource, &offsets);
    // The size of the undamaged file, used to place offsets at or just before its end. One case
    // makes its copy longer, and uEnd then marks where the added bytes start.
    const uint32_t uEnd = static_cast<uint32_t>(good.size());
    // A case overwrites the word at byte offset uAt with uValue. The two upload cases go one
    // element too far: 9 vertices of 16 bytes need 144 of the buffer's 128 bytes, and 37 indices
    // of 2 bytes need 74 of 72.
    struct SCase {
        const char* szWhat;
        uint32_t uAt;
        uint32_t uValue;
    } const aCases[] = {
        {"attribute data past the end", offsets.attributes[0] + 28, uEnd + 4},
        {"buffer data past the end", offsets.vertexBuffers[0] + 12, uEnd - 8},
        {"attribute upload past its buffer", offsets.attributes[0] + 24, 9},
        {"index upload past its buffer", offsets.indexStreams[0] + 4, 37},
        {"attribute naming an index buffer", offsets.attributes[0], offsets.indexBuffers[0]},
        {"mesh list past the end", 24, uEnd},
        {"node record cut by the end", 40, 0},  // patched below to a node at the end
        {"bone array past the end", 0, 0},      // patched below
        {"list looping on itself", 8, 0},       // patched below
    };
    for (const SCase& c : aCases) {
        std::vector<uint8_t> bytes = good;
        if (std::strcmp(c.szWhat, "node record cut by the end") == 0) {
            // One more node whose record starts 40 bytes before the end.
            bytes.resize(bytes.size() + 8);
            PutWord(bytes, uEnd, uEnd - 40);
            // The eight added bytes form one list cell: the offset of the node record, then a zero
            // link that ends the list. The root's word at 40 is then pointed at this cell.
            PutWord(bytes, uEnd + 4, 0);
            PutWord(bytes, 40, uEnd);
        } else if (std::strcmp(c.szWhat, "bone array past the end") == 0) {
            // The part's bone index array: matrix count 1 at the file's last word plus one.
            uint32_t uParts = 0;
            std::memcpy(&uParts, &good[offsets.meshes[0] + 88], 4);
            uint32_t uEntry = 0;
            std::memcpy(&uEntry, &good[uParts], 4);
            // Two steps lead here: the mesh's word at 88 gives the part table, whose first word
            // gives the part record. Its word at 12 locates the bone indices and now leaves just
            // two bytes before the end of the file.
            PutWord(bytes, uEntry + 12, uEnd - 2);
        } else if (std::strcmp(c.szWhat, "list looping on itself") == 0) {
            uint32_t uNode = 0;
            std::memcpy(&uNode, &good[8], 4);
            // The second word of a list cell links to the next one. Pointing it at its own cell
            // makes a list without an end, so the loader has to detect this instead of walking on
            // forever.
            PutWord(bytes, uNode + 4, uNode);
        } else {
            PutWord(bytes, c.uAt, c.uValue);
        }
        // The queues are not drained before the second count, so handles that a refused load took
        // and merely queued for release would still show up as missing.
        const uint32_t uFreeVertex = windx9::GetFreeVertexBufferCount();
        CRenderRes* pRes = MakeResource(bytes);
        EXPECT_FALSE(pRes->Load()) << c.szWhat;
        EXPECT_EQ(GetModelResource(pRes), nullptr) << c.szWhat;
        EXPECT_EQ(windx9::GetFreeVertexBufferCount(), uFreeVertex) << c.szWhat;
        // Unload is called after the refused load too, so it has to cope with a resource that has
        // no model.
        pRes->Unload();
        base::mem::Delete(pRes);
    }
    // A file cut inside its root.
    std::vector<uint8_t> cut(good.begin(), good.begin() + 40);
    // Forty bytes stop right before the root's word at 40, the head of the node list, so the root
    // cannot be read in full.
    CRenderRes* pRes = MakeResource(cut);
    EXPECT_FALSE(pRes->Load());
    pRes->Unload();
    base::mem::Delete(pRes);
}

TEST_F(ModelResourceTest, MaterialAnimationCurvesMustLieInsideTheFile) {
    tools::render::SModelSource source;
    source.materials.emplace_back();
    source.materials[0].name = "Skin";
    tools::render::SCurveSource curve;
    curve.keys = {{0.0f, 1.0f, 0, 0}, {1.0f, 2.0f, 0, 0}};
    // The first animation carries four curves and the second five, so the check runs over two
    // sizes of curve set.
    source.materialAnimations.push_back({0, "Pulse", 1, 0, 30.0f, -1, {curve, curve, curve, curve}});
    source.materialAnimations.push_back({0, "Scroll", 0, 1, 10.0f, 0, {curve, curve, curve, curve, curve}});
    std::vector<uint8_t> bytes = models_test::WriteModel(source);
    const CImageView image(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // The undamaged bytes must pass first; otherwise the failures below could have a cause other
    // than the patched word.
    ASSERT_TRUE(RebaseModelData(image));
    uint32_t uAnimation = 0;
    // The root's word at 52 heads the list of material animations. The callback keeps the
    // element's offset and returns false to end the walk there.
    image.WalkList(52, [&](uint32_t uElement, uint32_t) {
        uAnimation = uElement;
        return false;
    });
    ASSERT_TRUE(RebaseMaterialAnimationRecord(image, uAnimation));
    // The colour set's third curve: its keys past the end.
    uint32_t uSet = 0;
    uint32_t uCurve = 0;
    image.ReadWord(uAnimation + 24, uSet);
    image.ReadWord(uSet + 8, uCurve);
    // The word at 24 of the animation leads to the curve set, and the set's word at 8 is its third
    // curve. That curve's key offset now leaves four bytes for its two keys.
    PutWord(bytes, uCurve + 20, static_cast<uint32_t>(bytes.size()) - 4);
    const CImageView damaged(bytes.data(), static_cast<uint32_t>(bytes.size()));
    EXPECT_FALSE(RebaseMaterialAnimationRecord(damaged, uAnimation));
    // The check of the whole model must reach the animation's curves as well, not just the lists
    // in the root.
    EXPECT_FALSE(RebaseModelData(damaged));
}

// The box drawn through its own buffers covers the pixels of its projected
// corners and nothing outside them; an attribute without data of its own
// takes the buffer's data.
TEST_F(ModelResourceTest, TheFixtureBoxDrawsOverItsProjectedCorners) {
    std::string text = models_test::kBoxSource;
    // A second vertex buffer: its first 64 bytes a quad over the left half, the next
    // 64 one over the right half; the attribute at 64 takes the buffer's data, so
    // the left quad lands at 64 and is drawn.
    text +=
        "vbuffer 0\n"
        "floats -1 -1 0.5 1  0 -1 0.5 1  -1 1 0.5 1  0 1 0.5 1\n"
        "floats 0 -1 0.5 1  1 -1 0.5 1  0 1 0.5 1  1 1 0.5 1\n"
        "attribute 1 0 64 16 4 3 4\n"
        "ibuffer 0\nshorts 0 1 2  2 1 3\nindices 1 6 0 1 2\n";
    // The added lines follow the box's own, so their buffers get index 1 and the box's keep index
    // 0. The draws below pick a pair by that index.
    CRenderRes* pRes = MakeResource(BuildModel(text));
    ASSERT_TRUE(pRes->Load());
    const CModelResource* pModel = GetModelResource(pRes);
    ASSERT_NE(pModel, nullptr);

    windx9::TRenderTargetInfo* pTarget = nullptr;
    windx9::AllocRenderTarget(8, 8, 1, &pTarget);
    ASSERT_NE(pTarget, nullptr);
    windx9::ResetBindings();
    windx9::BindRenderTarget(pTarget);
    // States that could hide or blend pixels are set here so that the result does not depend on
    // what an earlier test left behind.
    windx9::SetCullMode(4);
    windx9::SetDepthFunc(5);
    windx9::SetStencilEnable(false);
    windx9::SetAlphaTestEnable(false);
    windx9::SetBlendEnable(false);
    windx9::SetColorWriteEnable(true);
    windx9::GetDevice()->SetTexture(0, nullptr);
    auto draw = [&](uint32_t uBuffer) {
        // The clear colour must not put 0xFF into the first byte of a pixel, since that is the
        // byte by which covered pixels are told from the background.
        windx9::SetClearColor(0x000000FF);
        windx9::ClearTarget(true, true, false);
        windx9::BindVertexBuffer(pModel->pVertexBuffers[uBuffer].pHandle);
        windx9::BindIndexBuffer(pModel->pIndexBuffers[uBuffer].pHandle);
        windx9::DrawIndexed();
        windx9::GetDevice()->EndScene();
        // EndScene is called on the device directly, so the context's own flag has to be reset by
        // hand before the next draw. The scene is ended before the target is read.
        windx9::SetInScene(false);
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(d3d9::test::ReadTarget(windx9::GetDevice(), pTarget->pColorSurface, rgba));
        return rgba;
    };
    auto white = [](const std::vector<uint8_t>& rgba, uint32_t x, uint32_t y) { return rgba[(y * 8 + x) * 4] == 0xFF; };

    // Corners at +-0.5 of an 8-pixel target: pixels 2 to 5 in each axis.
    const std::vector<uint8_t> box = draw(0);
    ASSERT_EQ(box.size(), 8u * 8u * 4u);
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            // -0.5 maps to (-0.5 + 1) * 4 = 2 and 0.5 to 6, so the covered pixel centres run from
            // 2.5 to 5.5.
            const bool bInside = x >= 2 && x <= 5 && y >= 2 && y <= 5;
            EXPECT_EQ(white(box, x, y), bInside) << x << "," << y;
        }
    }
    const std::vector<uint8_t> quad = draw(1);
    ASSERT_EQ(quad.size(), 8u * 8u * 4u);
    // The left quad spans -1 to 0, which is pixels 0 to 3 over the full height, so one row is
    // enough. Uploading the second 64 bytes instead would turn pixels 4 to 7 white.
    for (uint32_t x = 0; x < 8; ++x) EXPECT_EQ(white(quad, x, 4), x < 4) << x;

    // The buffer and the target are unbound before they are freed, so the context keeps no binding
    // to either.
    windx9::BindVertexBuffer(nullptr);
    windx9::BindRenderTarget(nullptr);
    windx9::FreeRenderTarget(pTarget);
    windx9::ResetBindings();
    pRes->Unload();
    base::mem::Delete(pRes);
}

}  // namespace
