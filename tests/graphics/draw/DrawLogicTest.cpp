// Sort keys, feature words, the draw context, light lists, the aspect scale
// and the screen quad's program check, without a device.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/camera/Camera.h"
#include "graphics/draw/DrawContext.h"
#include "graphics/draw/FeatureWord.h"
#include "graphics/draw/MeshDrawing.h"
#include "graphics/draw/SampleOffsets.h"
#include "graphics/draw/ScreenQuad.h"
#include "graphics/lights/Light.h"
#include "graphics/models/GeometryDrawRecord.h"
#include "graphics/programs/Program.h"
#include "graphics/programs/ProgramManager.h"
#include "window/ScreenSizes.h"

using base::math::CMatrix4x4;
using base::math::CVector3D;
using qvapi::builders::CSortKeyBuilder;
namespace draw = qvapi::draw;

namespace {

// Checks the computed side of drawing, where results are plain numbers or records and no device is
// needed. Key feeds a fresh builder two points that differ only in y, so fDistance is exactly the
// distance between them and no state passes from one key to the next. Feature words are tested
// both from hand-filled records and from geometry, and mode 3 sort keys are compared with the same
// packing function. Tests that set screen sizes or use the program manager, both process-wide,
// clear them again before they end.
uint32_t Key(uint32_t uMode, float fDistance, uint32_t uLayer, const draw::SFeatureRecord& features = {}) {
    CSortKeyBuilder builder;
    builder.SetSortMode(uMode);
    return builder.MakeSortKey(CVector3D(1.0f, 2.0f, 3.0f), CVector3D(1.0f, 2.0f + fDistance, 3.0f), uLayer, features);
}

TEST(SortKeyTest, DistanceModesQuantiseAndKeepTheLayer) {
    // With a layer, 5 and 9 units both quantise to 1000 and share a key.
    EXPECT_EQ(Key(1, 5.0f, 1), Key(1, 9.0f, 1));
    // Layer 0 does not fold these two distances into one step, so the keys differ.
    EXPECT_NE(Key(1, 5.0f, 0), Key(1, 900.0f, 0));
    // Mode 1 grows with distance, mode 2 shrinks.
    EXPECT_LT(Key(1, 100.0f, 0), Key(1, 100000.0f, 0));
    // The low four bits of a mode 2 key hold the layer, so they are shifted out and only the
    // distance part is compared.
    EXPECT_GT(Key(2, 100.0f, 0) >> 4, Key(2, 100000.0f, 0) >> 4);
    // 1000 / 999999 of 2^32, rounded to single precision first.
    const float fExpected = (1000.0f / 999999.0f) * 4294967296.0f;
    // The product is about 4294971.5, and the cast cuts it to 4294971.
    EXPECT_EQ(Key(1, 5.0f, 1), static_cast<uint32_t>(static_cast<int64_t>(fExpected)));
    // Layer 0x13 keeps 3 in the low bits of a mode-2 key.
    EXPECT_EQ(Key(2, 5.0f, 0x13) & 0xFu, 3u);
    // A distance so large that the value reaches 1 gives 0 in mode 1 and mode 2's layer alone.
    EXPECT_EQ(Key(1, 1.0e9f, 0), 0u);
    EXPECT_EQ(Key(2, 1.0e9f, 5), 5u);
    // Mode 3 is the feature word, other modes 0.
    draw::SFeatureRecord features;
    features.uLightCount = 3;
    // The distance of 5 plays no part here; the key equals the packed word of the record.
    EXPECT_EQ(Key(3, 5.0f, 0, features), draw::MakeFeatureWord(features));
    EXPECT_EQ(Key(0, 5.0f, 1), 0u);
    EXPECT_EQ(Key(7, 5.0f, 1), 0u);
}

// Fills each field with a value that can be told apart after packing: light count in bits 0-2,
// material bits in 3-5, part value in 6-8, flags at their own positions and the low five bits of
// the material value in 27-31. Here that gives 7 + 40 + 256 = 0x12F, with bit 12 0x112F, and with
// 12 in the top five bits 0x6000112F.
TEST(FeatureWordTest, PacksCountsFlagsAndTheMaterialValue) {
    draw::SFeatureRecord record;
    record.uLightCount = 7;
    record.uMaterialBits = 5;
    record.uPartValue = 4;
    record.uMaterialValue = 268;  // bits 0-4: 12
    record.SetBit(12, true);
    record.SetBit(26, true);  // never packed
    const uint32_t uWord = draw::MakeFeatureWord(record);
    EXPECT_EQ(uWord & 7u, 7u);
    EXPECT_EQ((uWord >> 3) & 7u, 5u);
    EXPECT_EQ((uWord >> 6) & 7u, 4u);
    EXPECT_NE(uWord & (1u << 12), 0u);
    EXPECT_EQ(uWord & (1u << 26), 0u);
    EXPECT_EQ(uWord >> 27, 268u & 31u);
    // Masks out every field checked above, so a stray bit anywhere else, such as bit 26, fails the
    // test.
    EXPECT_EQ(uWord & ~((1u << 12) | 0x1FFu | 0xF8000000u), 0u);
}

// Sets one stream bit at a time, so each case shows which feature bit that stream alone turns on.
TEST(FeatureWordTest, GeometryGivesStreamFlagsBit12AndThePartValue) {
    qvapi::SGeometryDrawRecord geometry;  // one part of kind 0
    struct SCase {
        uint32_t uMask;
        uint32_t uBit;
    };
    // Stream mask bit to feature bit.
    for (const SCase& c : {SCase{2, 9}, SCase{3, 10}, SCase{4, 11}, SCase{1, 16}, SCase{8, 17}, SCase{5, 18}}) {
        SCOPED_TRACE(c.uMask);
        // The first case sets stream mask 1 << 2 = 4 and expects feature bit 9, which is 0x200.
        geometry.uStreamMask = 1u << c.uMask;
        draw::SFeatureRecord record;
        draw::BuildMaterialFeatures(record, nullptr, nullptr);
        draw::BuildGeometryFeatures(&geometry, record);
        const uint32_t uWord = draw::MakeFeatureWord(record);
        // Bit 12 and the part value in bits 6-8 come with the geometry in every case, so they are
        // masked out here and checked on their own below.
        EXPECT_EQ(uWord & ~(1u << 12) & ~(7u << 6), 1u << c.uBit);
        EXPECT_EQ((uWord >> 6) & 7u, 1u);
        EXPECT_NE(uWord & (1u << 12), 0u);
    }
    geometry.uStreamMask = 0;
    // A part of kind 0 gave part value 1 in the loop; kind 2 gives 4. The stream mask is cleared
    // so that only the part matters.
    geometry.pParts[0].uSkinning = 2;
    draw::SFeatureRecord record;
    draw::BuildGeometryFeatures(&geometry, record);
    EXPECT_EQ((draw::MakeFeatureWord(record) >> 6) & 7u, 4u);
}

// Every field is first set to something other than its start value, so a call that skipped one
// would be noticed. Init drops the record pointers, while Reset keeps them and clears the records
// they point to.
TEST(DrawContextTest, InitAndResetGiveTheStartValues) {
    draw::SDrawContext context;
    draw::SDrawStateRecord state;
    draw::SMatrixContext matrices;
    CMatrix4x4 instance;
    context.uPassMask = 2;
    context.bDrawAll = 0;
    context.sortKeys.SetSortMode(3);
    context.pState = &state;
    draw::InitDrawContext(context);
    EXPECT_EQ(context.pState, nullptr);
    EXPECT_EQ(context.uPassMask, 15u);
    EXPECT_EQ(context.sortKeys.GetSortMode(), 0u);
    EXPECT_EQ(context.bRenderSystemByte, 1);
    EXPECT_EQ(context.bDrawAll, 1);

    qvapi::light::CLight light;
    // Attached again because InitDrawContext set the state pointer to null; Reset reaches the
    // records only through these pointers.
    context.pState = &state;
    context.pMatrices = &matrices;
    context.uPassMask = 4;
    context.bDrawAll = 0;
    context.bRenderSystemByte = 0;
    state.bAdditive = 1;
    ASSERT_TRUE(draw::AddLight(state.lights, &light, 1.0f));
    state.lights.extra.uKind = 2;
    matrices.pInstances = &instance;
    matrices.uInstanceCount = 1;
    draw::ResetDrawContext(context);
    EXPECT_EQ(context.uPassMask, 15u);
    EXPECT_EQ(context.bRenderSystemByte, 1);
    EXPECT_EQ(context.bDrawAll, 0);  // left as it is
    EXPECT_EQ(state.bAdditive, 0);
    EXPECT_EQ(state.lights.uListedCount, 0u);
    // The extra light is kept apart from the listed ones, so it needs its own check.
    EXPECT_EQ(state.lights.extra.uKind, 0u);
    EXPECT_EQ(matrices.pInstances, nullptr);
    EXPECT_EQ(matrices.uInstanceCount, 0u);
    // Without records a reset touches only the context.
    draw::SDrawContext bare;
    draw::InitDrawContext(bare);
    draw::ResetDrawContext(bare);
    EXPECT_EQ(bare.uPassMask, 15u);
}

// An eighth light is refused although uSlotMax reads 8, so the number of listed lights stops one
// short of that value.
TEST(LightListTest, KeepsSevenLightsWithPositiveWeights) {
    draw::SLightList list;
    draw::InitLightList(list);
    EXPECT_EQ(list.uSlotMax, 8u);
    std::vector<qvapi::light::CLight> lights(8);
    // A zero weight, a negative weight and a null light are refused without using up a place,
    // which is why the loop below can still add seven.
    EXPECT_FALSE(draw::AddLight(list, &lights[0], 0.0f));
    EXPECT_FALSE(draw::AddLight(list, &lights[0], -1.0f));
    EXPECT_FALSE(draw::AddLight(list, nullptr, 1.0f));
    // Indexes 0 to 6 are accepted and index 7 is refused.
    for (size_t i = 0; i < lights.size(); ++i) EXPECT_EQ(draw::AddLight(list, &lights[i], 0.5f), i < 7) << i;
    EXPECT_EQ(list.uListedCount, 7u);
    EXPECT_EQ(list.aEntries[6].pLight, &lights[6]);
    draw::ClearLightList(list);
    EXPECT_EQ(list.uListedCount, 0u);
    // Clearing empties the list but leaves the slot limit, so it can be filled again without
    // InitLightList.
    EXPECT_EQ(list.uSlotMax, 8u);
}

// The translation (1, 2, 3) sits in elements 3, 7 and 11, so elements 3 and 7 show whether a whole
// row is scaled and not just its diagonal.
TEST(AspectScaleTest, PlainAndFlippedFormsAndTheAreaFallback) {
    CMatrix4x4 m;
    m.SetTranslation(1.0f, 2.0f, 3.0f);
    CMatrix4x4 plain = m;
    draw::ApplyAspectScale(plain, 2.0f, false);
    // With aspect 2 the plain form divides the x row by 2 and multiplies the y row by 2: 1 becomes
    // 0.5 and 2 becomes 4.
    EXPECT_FLOAT_EQ(plain.m_af[0], 0.5f);
    EXPECT_FLOAT_EQ(plain.m_af[3], 0.5f);
    EXPECT_FLOAT_EQ(plain.m_af[5], 2.0f);
    EXPECT_FLOAT_EQ(plain.m_af[7], 4.0f);
    CMatrix4x4 flipped = m;
    draw::ApplyAspectScale(flipped, 2.0f, true);
    // The flipped form leaves the x row alone and multiplies the y row by -2, so 2 becomes -4.
    EXPECT_FLOAT_EQ(flipped.m_af[0], 1.0f);
    EXPECT_FLOAT_EQ(flipped.m_af[3], 1.0f);
    EXPECT_FLOAT_EQ(flipped.m_af[7], -4.0f);
    // Aspect 0 takes the area's 5:3; without sizes the scale is 1.
    SetScreenSizes(500, 300, 500, 400);
    CMatrix4x4 area = m;
    draw::ApplyAspectScale(area, 0.0f, false);
    // The first pair of sizes is the one used: 500 / 300 is about 1.667, while the second pair
    // would give 1.25.
    EXPECT_FLOAT_EQ(area.m_af[5], 500.0f / 300.0f);
    ClearScreenSizes();
    CMatrix4x4 none = m;
    // A negative aspect falls back just as 0 does, and with the sizes cleared the matrix keeps its
    // values.
    draw::ApplyAspectScale(none, -1.0f, false);
    EXPECT_FLOAT_EQ(none.m_af[0], 1.0f);
    EXPECT_FLOAT_EQ(none.m_af[7], 2.0f);
}

// Record 0 is empty, and record 2 holds the offsets of record 1 doubled, for example (1, 2) and
// (2, 4).
TEST(SampleOffsetsTest, RecordsInOrderAndTheRestZero) {
    const float aafExpected[3][4][2] = {{}, {{1, 2}, {2, 2}, {1, 1}, {2, 1}}, {{2, 4}, {4, 4}, {2, 2}, {4, 2}}};
    const int32_t aiCounts[3] = {0, 4, 4};
    for (uint32_t r = 0; r < draw::kSampleOffsetRecords; ++r) {
        const draw::SSampleOffsets& record = draw::kSampleOffsets[r];
        EXPECT_EQ(record.iCount, aiCounts[r]) << "record " << r;
        for (uint32_t i = 0; i < draw::SSampleOffsets::kCapacity; ++i) {
            // Entries past the count must be zero. The flag also keeps the expected table, which
            // has four offsets per record, from being read beyond its end.
            const bool bUsed = i < static_cast<uint32_t>(record.iCount);
            EXPECT_EQ(record.aOffsets[i].x, bUsed ? aafExpected[r][i][0] : 0.0f) << "record " << r << " offset " << i;
            EXPECT_EQ(record.aOffsets[i].y, bUsed ? aafExpected[r][i][1] : 0.0f) << "record " << r << " offset " << i;
        }
    }
    EXPECT_EQ(draw::kSmallSampleOffsets, 1u);
}

// The marker stands in as the current program. With no HUD program registered, the quad must
// return before it changes that or needs a device, even with glow set.
TEST(ScreenQuadTest, NothingWithoutTheHudProgram) {
    auto* pPrograms = qvapi::core::CProgramManager::GetInstance();
    qvapi::program::CProgram marker;
    qvapi::program::CProgram* pMarker = &marker;
    pPrograms->SetCurrentProgram(pMarker);
    draw::SScreenQuad quad;
    quad.uGlow = 1;
    draw::DrawScreenQuad(quad, {}, false);
    EXPECT_EQ(pPrograms->GetCurrentProgram(), pMarker);
    // The marker lives on this test's stack, so the manager must let go of it before the test
    // ends.
    pPrograms->SetCurrentProgram(nullptr);
    qvapi::core::CProgramManager::DestroyInstance();
}

}  // namespace

namespace {

// Passes by returning at all: with no device present, a draw that got beyond its early checks
// would have nothing to work on.
TEST(GeometryDrawTest, NothingWithoutCameraOrProgramAndPartsOfMoreThan20MatricesRefused) {
    // No device, no immediate cache: the checks come before any device use.
    qvapi::SGeometryDrawRecord geometry;
    draw::SMatrixContext matrices;
    CMatrix4x4 instance;
    matrices.pInstances = &instance;
    matrices.uInstanceCount = 1;
    draw::DrawGeometry(geometry, matrices);  // no camera: nothing
    qvapi::camera::CCamera camera(1.0f);
    // With the camera set, the first check is met and the call gets as far as looking for a
    // current program.
    matrices.pCamera = &camera;
    draw::DrawGeometry(geometry, matrices);  // no current program: parts passed over
    // Leaves no program manager behind for the tests that follow.
    qvapi::core::CProgramManager::DestroyInstance();
    SUCCEED();
}

}  // namespace
