// Geometry draw records: the empty form, building from a loaded mesh, the
// stream mask and the world bounds with and without a placing matrix.
#include <gtest/gtest.h>

#include <cmath>

#include "ModelFixture.h"
#include "base/mem/Memory.h"
#include "graphics/models/GeometryDrawRecord.h"
#include "graphics/models/ModelResource.h"

using namespace qvapi;
using base::math::CMatrix4x4;
using base::math::CVector3D;

namespace {

// Holds one loaded resource per test. The records in the tests take stream handles from it, so
// they can be compared with the model's buffers until TearDown.
class GeometryDrawRecordTest : public models_test::CModelDeviceTest {
protected:
    // The resource is unloaded and deleted before the base class tears its own state down. Tests
    // that load nothing leave the pointer null and skip this.
    void TearDown() override {
        if (m_pRes != nullptr) {
            m_pRes->Unload();
            base::mem::Delete(m_pRes);
        }
        CModelDeviceTest::TearDown();
    }
    // Loads a model source; its first mesh's record offset.
    const res::CModelResource* Load(const std::string& text, uint32_t& uMesh) {
        tools::render::SModelOffsets offsets;
        // The pointer is overwritten without freeing an earlier resource, so a test may call Load
        // once.
        m_pRes = models_test::MakeResource(models_test::BuildModel(text, &offsets));
        EXPECT_TRUE(m_pRes->Load());
        // Offset 0 marks a source without a mesh.
        uMesh = offsets.meshes.empty() ? 0 : offsets.meshes[0];
        // The model belongs to m_pRes and must not be deleted by the test.
        return res::GetModelResource(m_pRes);
    }
    res::CRenderRes* m_pRes = nullptr;
};

TEST_F(GeometryDrawRecordTest, EmptyFormHoldsOneNullStreamAndOnePartWithOneNullMatrix) {
    SGeometryDrawRecord record;
    ASSERT_EQ(record.uStreamCount, 1u);
    EXPECT_EQ(record.ppStreams[0], nullptr);
    ASSERT_EQ(record.uPartCount, 1u);
    EXPECT_EQ(record.pParts[0].pIndexStream, nullptr);
    ASSERT_EQ(record.pParts[0].uMatrixCount, 1u);
    EXPECT_EQ(record.pParts[0].ppMatrices[0], nullptr);
    EXPECT_EQ(record.uStreamMask, 0u);
    EXPECT_EQ(CMatrix4x4().m_af[0], record.localMatrix.m_af[0]);
    // Index 5 lies on the diagonal and index 3 holds the x translation, so 1 and 0 fit an identity
    // matrix.
    EXPECT_EQ(record.localMatrix.m_af[5], 1.0f);
    EXPECT_EQ(record.localMatrix.m_af[3], 0.0f);
    // The null matrix gives the bounds of a record without parts.
    record.UpdateBounds();
    // The nines differ from the expected zeros, so outputs that were never written would be
    // noticed.
    CVector3D centre(9, 9, 9);
    float fRadius = 9.0f;
    record.GetWorldSphere(centre, fRadius);
    EXPECT_EQ(centre.x, 0.0f);
    EXPECT_EQ(fRadius, 0.0f);
}

TEST_F(GeometryDrawRecordTest, BuildFromMeshTakesTheModelsBuffersBoxAndMatrix) {
    uint32_t uMesh = 0;
    const res::CModelResource* pModel = Load(models_test::kBoxSource, uMesh);
    ASSERT_NE(pModel, nullptr);
    SGeometryDrawRecord record;
    // The offset lies four bytes into the record and is refused. The failed build must leave the
    // record in its empty form, with its one stream, ready for the valid call below.
    EXPECT_FALSE(record.BuildFromMesh(*pModel, uMesh + 4));  // not a mesh record
    EXPECT_EQ(record.uStreamCount, 1u);
    ASSERT_TRUE(record.BuildFromMesh(*pModel, uMesh));
    ASSERT_EQ(record.uStreamCount, 1u);
    // The record holds the model's own buffer handle rather than a buffer of its own.
    EXPECT_EQ(record.ppStreams[0], pModel->pVertexBuffers[0].pHandle);
    EXPECT_EQ(record.uStreamMask, 1u);  // attribute 0, positions
    ASSERT_EQ(record.uPartCount, 1u);
    EXPECT_EQ(record.pParts[0].pIndexStream, pModel->pIndexBuffers[0].pHandle);
    ASSERT_EQ(record.pParts[0].uMatrixCount, 1u);
    EXPECT_EQ(record.pParts[0].ppMatrices[0], nullptr);
    EXPECT_FLOAT_EQ(record.localCentre.z, 0.5f);
    EXPECT_FLOAT_EQ(record.halfSize.x, 0.5f);
    EXPECT_FLOAT_EQ(record.halfSize.z, 0.25f);
    // Index 11 holds the z translation, here 0.5 like the z of the local centre.
    EXPECT_FLOAT_EQ(record.localMatrix.m_af[11], 0.5f);

    // Streams that are gone count for nothing in the mask.
    record.ppStreams[0] = nullptr;
    // The mask is not worked out when it is read, so it has to be updated after the streams
    // change.
    record.UpdateStreamMask();
    EXPECT_EQ(record.uStreamMask, 0u);
}

TEST_F(GeometryDrawRecordTest, WorldBoundsFollowTheFirstPartsFirstMatrix) {
    uint32_t uMesh = 0;
    const res::CModelResource* pModel = Load("model\nmesh\ntranslate 1 0 0\nbox 2 2 2\npart -1 0 2\n", uMesh);
    ASSERT_NE(pModel, nullptr);
    SGeometryDrawRecord record;
    ASSERT_TRUE(record.BuildFromMesh(*pModel, uMesh));
    // The part line "-1 0 2" gives two matrices, and its -1 means that there is no index stream.
    ASSERT_EQ(record.pParts[0].uMatrixCount, 2u);
    EXPECT_EQ(record.pParts[0].pIndexStream, nullptr);

    CMatrix4x4 world;
    world.SetScale(3.0f, 3.0f, 3.0f);
    world.SetTranslationPart(CVector3D(0, 10, 0));
    // The record stores just the address, so world must live as long as the bounds are computed
    // from it. Changing the matrix has no effect until UpdateBounds runs.
    record.pParts[0].ppMatrices[0] = &world;
    record.UpdateBounds();
    CVector3D centre;
    float fRadius = 0.0f;
    record.GetWorldSphere(centre, fRadius);
    // Half sizes of 1 give a local radius of the square root of 3, about 1.732, and the scale of 3
    // makes it about 5.196. The centre goes from (1, 0, 0) to (3, 0, 0) and then to (3, 10, 0).
    EXPECT_NEAR(fRadius, 3.0f * std::sqrt(3.0f), 1e-5f);
    EXPECT_FLOAT_EQ(centre.x, 3.0f);
    EXPECT_FLOAT_EQ(centre.y, 10.0f);
    // Corner 7 (+x, +y, +z): local (2, 1, 1), then scaled and moved.
    EXPECT_FLOAT_EQ(record.aWorldCorners[7].x, 6.0f);
    // Local y is 1, so 1 * 3 + 10 = 13.
    EXPECT_FLOAT_EQ(record.aWorldCorners[7].y, 13.0f);
    // Corner 0 has the lowest x: 1 - 1 = 0 locally, which the scale leaves at 0.
    EXPECT_FLOAT_EQ(record.aWorldCorners[0].x, 0.0f);
}

TEST_F(GeometryDrawRecordTest, WithoutPartsTheWorldCentreIsTheLocalCentre) {
    uint32_t uMesh = 0;
    const res::CModelResource* pModel = Load("model\nmesh\ntranslate 4 5 6\nbox 2 2 2\n", uMesh);
    ASSERT_NE(pModel, nullptr);
    SGeometryDrawRecord record;
    ASSERT_TRUE(record.BuildFromMesh(*pModel, uMesh));
    EXPECT_EQ(record.uPartCount, 0u);
    record.localMatrix.SetScale(7.0f, 7.0f, 7.0f);  // no matrix moves it
    record.UpdateBounds();
    CVector3D centre;
    float fRadius = 0.0f;
    record.GetWorldSphere(centre, fRadius);
    EXPECT_FLOAT_EQ(centre.x, 4.0f);
    EXPECT_FLOAT_EQ(centre.y, 5.0f);
    EXPECT_FLOAT_EQ(centre.z, 6.0f);
    // Had the scale of 7 been applied, the radius would be about 12.124; it stays at the local
    // 1.732.
    EXPECT_NEAR(fRadius, std::sqrt(3.0f), 1e-6f);
}

}  // namespace
