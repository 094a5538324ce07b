// The constant cache: dictionaries, change detection, upload calls, reset,
// program changes and the bounded copy and matrix buffers.
#include "graphics/constants/ConstantCache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "graphics/constants/ImmediateConstants.h"
#include "graphics/shaders/ShaderInfo.h"

using namespace qvapi::core;
using Cache = CConstantCache;

namespace {

// Every call an upload makes, with the values it sent.
struct SCall {
    std::string name;
    TConstantHandle hConstant;
    uint32_t uCount;
    std::vector<float> floats;
    std::vector<int32_t> ints;
};

// Stands in for a program's constant table. Each setter copies the values it is handed, so a test
// can still read a call after the cache was reset or the caller's storage has changed. The int,
// bool and float setters read n values, the matrix setters 16 * n.
class CRecorder : public IConstantTable {
public:
    std::vector<SCall> calls;
    void SetIntArray(TConstantHandle h, const int32_t* p, uint32_t n) override {
        calls.push_back({"SetIntArray", h, n, {}, std::vector<int32_t>(p, p + n)});
    }
    void SetBoolArray(TConstantHandle h, const int32_t* p, uint32_t n) override {
        calls.push_back({"SetBoolArray", h, n, {}, std::vector<int32_t>(p, p + n)});
    }
    void SetFloatArray(TConstantHandle h, const float* p, uint32_t n) override {
        calls.push_back({"SetFloatArray", h, n, std::vector<float>(p, p + n), {}});
    }
    void SetMatrixArray(TConstantHandle h, const float* p, uint32_t n) override {
        // n counts matrices, not floats: for n = 2 the recorder reads 32 floats from p, so the
        // sender must have that many behind the pointer.
        calls.push_back({"SetMatrixArray", h, n, std::vector<float>(p, p + 16 * n), {}});
    }
    void SetMatrixTransposeArray(TConstantHandle h, const float* p, uint32_t n) override {
        calls.push_back({"SetMatrixTransposeArray", h, n, std::vector<float>(p, p + 16 * n), {}});
    }
};

CRecorder g_vertex;
CRecorder g_pixel;
// Only the addresses of these two matter: they serve as two distinct program identities, and their
// equal values are not read as program data.
const int g_program = 0;
const int g_otherProgram = 0;

// Both programs share the two recorders: stage 0 goes to g_vertex, other stages to g_pixel. A
// pointer that is neither program, null included, gets no table, which is what the upload without
// a program relies on.
IConstantTable* Tables(const void* pProgram, uint32_t uStage) {
    if (pProgram != &g_program && pProgram != &g_otherProgram) return nullptr;
    return uStage == 0 ? static_cast<IConstantTable*>(&g_vertex) : &g_pixel;
}

TConstantHandle Handle(uintptr_t u) { return reinterpret_cast<TConstantHandle>(u); }

// The bool parameter goes to the cache's constructor and chooses buffered or unbuffered storage,
// so each TEST_P body must hold for both modes.
class ConstantCacheTest : public ::testing::TestWithParam<bool> {
protected:
    // The table source and the recorders are global, so they are set and emptied before a test;
    // otherwise the call counts would include calls left by an earlier one.
    void SetUp() override {
        SetProgramConstantTableSource(&Tables);
        g_vertex.calls.clear();
        g_pixel.calls.clear();
    }
    void TearDown() override { SetProgramConstantTableSource(nullptr); }
    // Sets the whole vector as one float array with a row count of 1, so the count sent equals
    // v.size(). Each call keeps its own copy of the values, so setting a handle again leaves the
    // earlier value intact for an unbuffered cache to compare with.
    void SetFloats(Cache& cache, uintptr_t h, const std::vector<float>& v, uint32_t uStage = 0) {
        // An unbuffered cache points at the caller's storage, so it is kept.
        const std::vector<float>& kept = m_keep.emplace_back(v);
        cache.SetConstant(Handle(h), kept.data(), uStage, Cache::TYPE_FLOAT_ARRAY, uint32_t(v.size()), 1, 0,
                          uint32_t(v.size() * 4));
    }
    // A deque does not move its elements when more are added at the end, so pointers already given
    // to a cache stay valid as long as the fixture lives.
    std::deque<std::vector<float>> m_keep;
};

// 2003 is the smallest prime above 2000 and 5003 the smallest above 5000.
// BucketCollisionsKeepBothConstants builds its colliding handle from the 2003 checked here, so the
// two must change together.
TEST(ConstantCacheShapeTest, BucketCountsArePrimesAtOrAboveTheRequest) {
    Cache cache(false);
    EXPECT_EQ(cache.GetDictionary(0).GetBucketCount(), 2003u);
    EXPECT_EQ(cache.GetDictionary(1).GetBucketCount(), 5003u);
    EXPECT_EQ(cache.GetDictionary(0).GetPoolCount(), 1000u);
}

TEST_P(ConstantCacheTest, TinyFloatChangeIsNotUploadedAgainButAMatrixIs) {
    Cache cache(GetParam());
    cache.TakeProgram(&g_program);
    SetFloats(cache, 8, {1.0f, 2.0f, 3.0f, 4.0f});
    cache.Upload();
    SetFloats(cache, 8, {1.0f, 2.0f, 3.0f + 1e-9f, 4.0f});
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    cache.SetConstant(Handle(12), m, 0, Cache::TYPE_MATRIX, 1, 1, 0, sizeof(m));
    cache.Upload();
    // Same handle, same pointer, same values, and yet a third call is expected: a matrix becomes
    // dirty on every set, whereas an equal float array does not.
    cache.SetConstant(Handle(12), m, 0, Cache::TYPE_MATRIX, 1, 1, 0, sizeof(m));
    cache.Upload();
    ASSERT_EQ(g_vertex.calls.size(), 3u);
    EXPECT_EQ(g_vertex.calls[0].name, "SetFloatArray");
    EXPECT_EQ(g_vertex.calls[1].name, "SetMatrixArray");
    EXPECT_EQ(g_vertex.calls[2].name, "SetMatrixArray");
    // The set counter goes up for every SetConstant, changed or not: two float sets and two matrix
    // sets make 4. The upload counter follows the calls to the table: one for the floats and two
    // for the matrix.
    EXPECT_EQ(cache.GetSetCount(), 4u);
    EXPECT_EQ(cache.GetUploadCount(), 3u);
}

// Two sets of one handle before an upload must merge into one call. The bool goes 1 then 0 on
// stage 1, so g_pixel sees a single 0; the float on stage 0 reaches g_vertex once with its second
// value.
TEST_P(ConstantCacheTest, ChangedValuesGoUpOnceWithTheirLastValue) {
    Cache cache(GetParam());
    cache.TakeProgram(&g_program);
    const int32_t one = 1, zero = 0;
    cache.SetConstant(Handle(3), &one, 1, Cache::TYPE_BOOL, 1, 1, 0, 4);
    cache.SetConstant(Handle(3), &zero, 1, Cache::TYPE_BOOL, 1, 1, 0, 4);
    SetFloats(cache, 5, {1.0f});
    SetFloats(cache, 5, {1.0f + 1e-6f});  // above the tolerance
    EXPECT_TRUE(cache.IsPending());
    cache.Upload();
    EXPECT_FALSE(cache.IsPending());
    ASSERT_EQ(g_pixel.calls.size(), 1u);
    EXPECT_EQ(g_pixel.calls[0].name, "SetBoolArray");
    EXPECT_EQ(g_pixel.calls[0].ints, std::vector<int32_t>{0});
    ASSERT_EQ(g_vertex.calls.size(), 1u);
    EXPECT_FLOAT_EQ(g_vertex.calls[0].floats[0], 1.0f + 1e-6f);
    cache.Upload();  // nothing dirty any more
    EXPECT_EQ(g_vertex.calls.size() + g_pixel.calls.size(), 2u);
}

// Shows which of the two counts decides what is sent. The plain types send uCount and ignore
// uRows, the array types send uCount * uRows (3 * 2 = 6), and a matrix sends uRows as its number
// of matrices. The transpose flag changes the setter but not the count.
TEST_P(ConstantCacheTest, UploadCallsAndCountsByType) {
    struct Case {
        // The first four are the arguments of the set; uSent is the count the table must then
        // receive.
        uint32_t uType, uCount, uRows, uFlags;
        const char* szCall;
        uint32_t uSent;
    };
    const Case cases[] = {
        {Cache::TYPE_INT, 3, 2, 0, "SetIntArray", 3},
        {Cache::TYPE_INT_ARRAY, 3, 2, 0, "SetIntArray", 6},
        {Cache::TYPE_BOOL, 2, 2, 0, "SetBoolArray", 2},
        {Cache::TYPE_BOOL_ARRAY, 2, 2, 0, "SetBoolArray", 4},
        {Cache::TYPE_FLOAT, 4, 2, 0, "SetFloatArray", 4},
        {Cache::TYPE_FLOAT_ARRAY, 4, 2, 0, "SetFloatArray", 8},
        {Cache::TYPE_MATRIX, 1, 2, 0, "SetMatrixArray", 2},
        {Cache::TYPE_MATRIX, 1, 2, Cache::kFlagTranspose, "SetMatrixTransposeArray", 2},
    };
    // 64 floats are the 256 bytes named in each set. The int and bool cases read the same bits as
    // integers, which does no harm because only the call name, count and handle are compared for
    // them.
    std::vector<float> data(64);
    for (size_t i = 0; i < data.size(); ++i) data[i] = float(i);
    Cache cache(GetParam());
    cache.TakeProgram(&g_program);
    // Handles run from 1 in the order of the cases, so call i must carry handle i + 1. Distinct
    // handles also keep the cases from overwriting one another.
    uintptr_t h = 1;
    for (const Case& c : cases) {
        cache.SetConstant(Handle(h++), data.data(), 0, c.uType, c.uCount, c.uRows, c.uFlags, 256);
    }
    cache.Upload();
    ASSERT_EQ(g_vertex.calls.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(g_vertex.calls[i].name, cases[i].szCall) << i;
        EXPECT_EQ(g_vertex.calls[i].uCount, cases[i].uSent) << i;
        EXPECT_EQ(g_vertex.calls[i].hConstant, Handle(i + 1)) << "insertion order";
    }
    // Call 6 is the plain matrix case with two matrices, 2 * 16 = 32 floats, so index 31 is the
    // very last one.
    EXPECT_FLOAT_EQ(g_vertex.calls[6].floats[31], 31.0f);  // the second matrix went up whole
}

TEST_P(ConstantCacheTest, BucketCollisionsKeepBothConstants) {
    Cache cache(GetParam());
    cache.TakeProgram(&g_program);
    SetFloats(cache, 7, {1.0f});
    SetFloats(cache, 7 + 2003, {2.0f});  // same vertex bucket
    SetFloats(cache, 7, {1.0f});         // found and unchanged
    cache.Upload();
    ASSERT_EQ(g_vertex.calls.size(), 2u);
    EXPECT_FLOAT_EQ(g_vertex.calls[0].floats[0], 1.0f);
    EXPECT_FLOAT_EQ(g_vertex.calls[1].floats[0], 2.0f);
    EXPECT_EQ(cache.GetDictionary(0).GetCount(), 2);
}

// The value 4.0 is the same before and after, so the second call can only come from the cache
// having forgotten it. The program has to be taken again because Reset drops it too, and an upload
// without one sends nothing.
TEST_P(ConstantCacheTest, ResetForgetsAndTheNextSetIsNewAndDirty) {
    Cache cache(GetParam());
    cache.TakeProgram(&g_program);
    SetFloats(cache, 9, {4.0f});
    cache.Upload();
    cache.Reset();
    EXPECT_EQ(cache.GetProgram(), nullptr);
    EXPECT_EQ(cache.GetSetCount(), 0u);
    EXPECT_EQ(cache.GetDictionary(0).GetCount(), 0);
    cache.TakeProgram(&g_program);
    SetFloats(cache, 9, {4.0f});
    cache.Upload();
    EXPECT_EQ(g_vertex.calls.size(), 2u);
}

TEST_P(ConstantCacheTest, ProgramChangesResetTheCacheSameProgramKeepsIt) {
    Cache cache(GetParam());
    cache.TakeProgram(&g_program);
    SetFloats(cache, 9, {4.0f});
    cache.TakeProgram(&g_program);
    EXPECT_EQ(cache.GetDictionary(0).GetCount(), 1);
    cache.TakeProgram(&g_otherProgram);
    EXPECT_EQ(cache.GetDictionary(0).GetCount(), 0);
    EXPECT_EQ(cache.GetProgram(), &g_otherProgram);
}

// A set needs no program, but an upload does: with no table to send through, the element stays
// dirty and IsPending remains true instead of the value being lost silently.
TEST_P(ConstantCacheTest, WithoutProgramNothingGoesAndElementsStayDirty) {
    Cache cache(GetParam());
    SetFloats(cache, 9, {4.0f});
    EXPECT_FALSE(cache.SetConstant(Handle(1), &g_program, 2, Cache::TYPE_FLOAT, 1, 1, 0, 4));  // stage 2
    // The refused set for stage 2 is counted as well, hence 2. Only stages 0 and 1 have a
    // dictionary in these tests.
    EXPECT_EQ(cache.GetSetCount(), 2u);
    cache.Upload();
    EXPECT_TRUE(g_vertex.calls.empty());
    EXPECT_TRUE(cache.IsPending());
    // Taking a program resets the cache: the set before it is gone.
    cache.TakeProgram(&g_program);
    SetFloats(cache, 9, {4.0f});
    cache.Upload();
    EXPECT_EQ(g_vertex.calls.size(), 1u);
}

// 63 matrices is the most one upload sends. The constant with 64 is left out whole, not cut to 63,
// and it does not stop the next constant from going up. The byte sizes are matrices times 64, so
// 64 of them take 4096 bytes.
TEST_P(ConstantCacheTest, MoreThan63MatricesFailWithoutWritingPastTheArray) {
    Cache cache(GetParam());
    cache.TakeProgram(&g_program);
    std::vector<float> matrices(16 * 64, 1.0f);
    cache.SetConstant(Handle(1), matrices.data(), 0, Cache::TYPE_MATRIX, 1, 64, 0, 64 * 64);
    cache.SetConstant(Handle(2), matrices.data(), 0, Cache::TYPE_MATRIX, 1, 63, 0, 63 * 64);
    cache.Upload();
    ASSERT_EQ(g_vertex.calls.size(), 1u);
    EXPECT_EQ(g_vertex.calls[0].hConstant, Handle(2));
    EXPECT_EQ(g_vertex.calls[0].uCount, 63u);
}

// Bool() yields false and true; the lambda turns them into readable test name suffixes.
INSTANTIATE_TEST_SUITE_P(BufferedAndNot, ConstantCacheTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Buffered" : "Unbuffered"; });

// The caller overwrites value[0] with 5.0 between set and upload, yet 1.0 must arrive, which only
// works if the set made its own copy.
TEST(ConstantCacheBufferTest, BufferedCopiesSoCallersMayReuseTheirStorage) {
    SetProgramConstantTableSource(&Tables);
    g_vertex.calls.clear();
    Cache cache(true);
    cache.TakeProgram(&g_program);
    float value[2] = {1.0f, 2.0f};
    cache.SetConstant(Handle(1), value, 0, Cache::TYPE_FLOAT, 2, 1, 0, 8);
    value[0] = 5.0f;
    cache.Upload();
    ASSERT_EQ(g_vertex.calls.size(), 1u);
    EXPECT_FLOAT_EQ(g_vertex.calls[0].floats[0], 1.0f);
    // A copy size smaller than the value still copies the whole value.
    cache.SetConstant(Handle(2), value, 0, Cache::TYPE_FLOAT, 2, 1, 0, 0);
    // Each two-float value needs 8 bytes and takes a block of 16, so two sets use 32. The second
    // passed a size of 0, so its length came from the type and counts.
    EXPECT_EQ(cache.GetCopyBytesUsed(), 32u);
    SetProgramConstantTableSource(nullptr);
}

// Room is taken in 16-byte steps: the 4-byte first value uses 16, leaving kCopyBufferSize - 16.
// The big array needs kCopyBufferSize - 12 and is refused, while nearlyAll needs exactly what is
// left. That it still fits shows that a refused set uses up no room.
TEST(ConstantCacheBufferTest, AFullCopyBufferRefusesTheSetAndKeepsTheOldValue) {
    SetProgramConstantTableSource(&Tables);
    g_vertex.calls.clear();
    Cache cache(true);
    cache.TakeProgram(&g_program);
    std::vector<float> big(Cache::kCopyBufferSize / 4 - 3, 3.0f);  // one word too many
    const float small[4] = {7.0f, 7.0f, 7.0f, 7.0f};
    EXPECT_TRUE(cache.SetConstant(Handle(1), small, 0, Cache::TYPE_FLOAT, 1, 1, 0, 4));
    EXPECT_FALSE(cache.SetConstant(Handle(2), big.data(), 0, Cache::TYPE_FLOAT_ARRAY, uint32_t(big.size()), 1, 0,
                                   uint32_t(big.size() * 4)));
    const float other = 8.0f;
    std::vector<float> nearlyAll(Cache::kCopyBufferSize / 4 - 4, 3.0f);  // fills the buffer
    EXPECT_TRUE(cache.SetConstant(Handle(3), nearlyAll.data(), 0, Cache::TYPE_FLOAT_ARRAY, uint32_t(nearlyAll.size()),
                                  1, 0, uint32_t(nearlyAll.size() * 4)));
    // A changed value needs fresh room even for a known handle, so a full buffer refuses these 4
    // bytes too. Room comes back only with the Reset below.
    EXPECT_FALSE(cache.SetConstant(Handle(1), &other, 0, Cache::TYPE_FLOAT, 1, 1, 0, 4));
    EXPECT_EQ(cache.GetCopyBytesUsed(), Cache::kCopyBufferSize);
    cache.Upload();
    // Handles 1 and 3 go up; the refused handle 2 must leave nothing to send.
    ASSERT_EQ(g_vertex.calls.size(), 2u);
    EXPECT_FLOAT_EQ(g_vertex.calls[0].floats[0], 7.0f);  // the old value stayed
    cache.Reset();
    EXPECT_EQ(cache.GetCopyBytesUsed(), 0u);
    SetProgramConstantTableSource(nullptr);
}

TEST(ImmediateConstantsTest, ShorthandAndProgramHandOver) {
    SetProgramConstantTableSource(&Tables);
    g_pixel.calls.clear();
    SetFloatConstants(Handle(1), 1, 1, nullptr);  // no cache yet: nothing happens
    CConstantCache* pCache = CreateImmediateConstantCache();
    ASSERT_NE(pCache, nullptr);
    EXPECT_TRUE(pCache->IsBuffered());
    TakeImmediateProgram(&g_program);
    const float v[3] = {1, 2, 3};
    // The second argument is the stage and the third the float count: stage 1 lands in g_pixel
    // with 3 floats.
    SetFloatConstants(Handle(4), 1, 3, v);
    pCache->Upload();
    ASSERT_EQ(g_pixel.calls.size(), 1u);
    EXPECT_EQ(g_pixel.calls[0].uCount, 3u);
    EXPECT_FLOAT_EQ(g_pixel.calls[0].floats[2], 3.0f);
    DestroyImmediateConstantCache();
    EXPECT_EQ(GetImmediateConstantCache(), nullptr);
    SetProgramConstantTableSource(nullptr);
}

// Nothing is uploaded here, so no table source is set. The case to protect is the bind after
// Reset: the shader layer still has the first program bound, but the cache has lost it, so binding
// the same program must hand it over again and not be skipped as unchanged.
TEST(ImmediateConstantsTest, BindingAProgramHandsItToTheImmediateCache) {
    CConstantCache* pCache = CreateImmediateConstantCache();
    qvapi::windx9::TProgramInfo first, second;
    qvapi::windx9::SetProgram(&first);
    EXPECT_EQ(pCache->GetProgram(), &first);
    const float v = 1.0f;
    pCache->SetConstant(Handle(1), &v, 0, Cache::TYPE_FLOAT, 1, 1, 0, 4);
    qvapi::windx9::SetProgram(&first);  // the same program keeps the constants
    EXPECT_EQ(pCache->GetDictionary(0).GetCount(), 1);
    pCache->Reset();  // as at the end of a frame
    qvapi::windx9::SetProgram(&first);
    EXPECT_EQ(pCache->GetProgram(), &first);
    qvapi::windx9::SetProgram(&second);
    EXPECT_EQ(pCache->GetProgram(), &second);
    // Unbinding reaches the cache as well, so it does not keep the address of a local that is
    // about to go out of scope.
    qvapi::windx9::SetProgram(nullptr);
    EXPECT_EQ(pCache->GetProgram(), nullptr);
    DestroyImmediateConstantCache();
}

}  // namespace
