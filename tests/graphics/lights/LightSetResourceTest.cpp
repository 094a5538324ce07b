// Light-set files as render resources: loaded and counted, unloaded, and
// damaged files refused without reading outside them.
#include "graphics/res/LightSetResource.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/graphics/lights/LightFixture.h"

using namespace qvapi::res;
using lighttest::CHeldRes;
using tools::render::SLightSource;

namespace {

// Copies the bytes because the offset need not be aligned for a uint32_t. There is no bounds
// check, so uAt + 4 must not exceed the size.
uint32_t WordAt(const std::vector<uint8_t>& bytes, uint32_t uAt) {
    uint32_t u = 0;
    std::memcpy(&u, bytes.data() + uAt, 4);
    return u;
}

// Overwrites four bytes in place and leaves the size alone, so offsets taken earlier still hold.
// It has the same precondition as WordAt.
void PutWordAt(std::vector<uint8_t>& bytes, uint32_t uAt, uint32_t uValue) {
    std::memcpy(bytes.data() + uAt, &uValue, 4);
}

// A light with every curve member present.
SLightSource AnimatedLight(const char* szName) {
    SLightSource light;
    light.name = szName;
    light.distanceStartCurve = lighttest::Curve({{0.0f, 1.0f}, {1.0f, 2.0f}});
    light.distanceEndCurve = lighttest::Curve({{0.0f, 5.0f}, {1.0f, 6.0f}});
    light.positionCurves.bPresent = true;
    // Only the y curve is filled; the other entries of the set keep their defaults, so a set can
    // be present with some of its curves left out.
    light.positionCurves.curves[1] = lighttest::Curve({{0.0f, 0.0f}, {2.0f, 4.0f}});
    for (auto& set : light.colourCurves) {
        set.bPresent = true;
        // Index 3 matters to the damage cases: one of them overwrites the word at byte 12 of the
        // colour 3 set, and 12 / 4 = 3.
        set.curves[3] = lighttest::Curve({{0.0f, 1.0f}, {1.0f, 0.5f}});
    }
    light.directionCurves.bPresent = true;
    light.directionCurves.curves[0] = lighttest::Curve({{0.0f, 1.0f}, {1.0f, 0.0f}});
    return light;
}

// The offset of the first light record.
uint32_t FirstRecord(const std::vector<uint8_t>& bytes) { return WordAt(bytes, WordAt(bytes, kLightSetListAt)); }

}  // namespace

TEST(LightSetResourceTest, LoadCountsTheLightsAndUnloadClearsThem) {
    // The middle light is a default one without curves, so the count covers animated and bare
    // records in one list.
    CHeldRes res(lighttest::WriteLights({AnimatedLight("Key"), SLightSource{}, AnimatedLight("Fill")}));
    // The type is known before Load is called.
    ASSERT_EQ(res->GetType(), RRT_LIGHT);
    ASSERT_TRUE(res->Load());
    CLightSetResource* pSet = res->GetLightSetResource();
    ASSERT_NE(pSet, nullptr);
    EXPECT_EQ(pSet->uLightCount, 3u);
    EXPECT_TRUE(pSet->bRebased);
    EXPECT_EQ(pSet->pOwner, res.Get());

    // A second reference shares the record; the last release frees it.
    EXPECT_TRUE(res->Load());
    // The same pointer comes back, so a second Load only adds a reference and does not build a new
    // record.
    EXPECT_EQ(res->GetLightSetResource(), pSet);
    res->Unload();
    // Two loads less one unload leaves one reference, so the record stays.
    EXPECT_EQ(res->GetLightSetResource(), pSet);
    res->Unload();
    EXPECT_EQ(res->GetRecord(), nullptr);

    // Loading again gives the same count.
    ASSERT_TRUE(res->Load());
    // The same buffer is read a second time, so the first load and unload must leave its contents
    // loadable.
    EXPECT_EQ(res->GetLightSetResource()->uLightCount, 3u);
}

TEST(LightSetResourceTest, EmptySetLoadsWithNoLights) {
    CHeldRes res(lighttest::WriteLights({}));
    ASSERT_TRUE(res->Load());
    // No lights is a valid set, not damage.
    EXPECT_EQ(res->GetLightSetResource()->uLightCount, 0u);
}

TEST(LightSetResourceTest, DamagedFilesAreRefused) {
    const std::vector<uint8_t> good = lighttest::WriteLights({AnimatedLight("Key")});
    // Reached in two hops: the list word gives the first node, and the node's first word gives the
    // record. This needs a set with at least one light.
    const uint32_t uRecord = FirstRecord(good);
    const uint32_t uSize = static_cast<uint32_t>(good.size());
    struct SCase {
        const char* szWhat;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // Each case breaks one thing in a copy of the good file. Offsets are chosen to miss narrowly:
    // a record placed at uSize - kLightRecordSize + 4 starts inside the file but ends 4 bytes past
    // it.
    const SCase cases[] = {
        {"no list word", [](std::vector<uint8_t>& b) { b.resize(8); }},
        {"list head past the end", [&](std::vector<uint8_t>& b) { PutWordAt(b, kLightSetListAt, uSize); }},
        {"list node loops",
         [&](std::vector<uint8_t>& b) {
             const uint32_t uNode = WordAt(b, kLightSetListAt);
             // The word at node + 4 is the link to the next node. Pointing it at its own node
             // gives a list that never ends, which a walker has to detect.
             PutWordAt(b, uNode + 4, uNode);
         }},
        {"record cut short",
         [&](std::vector<uint8_t>& b) { PutWordAt(b, WordAt(b, kLightSetListAt), uSize - kLightRecordSize + 4); }},
        {"record reference 0", [&](std::vector<uint8_t>& b) { PutWordAt(b, WordAt(b, kLightSetListAt), 0); }},
        {"name past the end", [&](std::vector<uint8_t>& b) { PutWordAt(b, uRecord + kLightNameAt, uSize + 2); }},
        {"name without its end",
         [&](std::vector<uint8_t>& b) {
             // The name starts at the last byte and that byte is made non-zero, so there is no
             // terminator before the file ends.
             PutWordAt(b, uRecord + kLightNameAt, uSize - 1);
             b.back() = 'x';
         }},
        {"distance curve past the end",
         [&](std::vector<uint8_t>& b) { PutWordAt(b, uRecord + kLightDistanceEndCurveAt, uSize - 8); }},
        {"curve keys past the end",
         [&](std::vector<uint8_t>& b) {
             // The curve starts with its key count, and the case after this one changes the word
             // at byte 8, the key format.
             const uint32_t uCurve = WordAt(b, uRecord + kLightDistanceStartCurveAt);
             PutWordAt(b, uCurve, 1000);  // key count
         }},
        {"curve key format unknown",
         [&](std::vector<uint8_t>& b) { PutWordAt(b, WordAt(b, uRecord + kLightDistanceStartCurveAt) + 8, 7); }},
        {"curve set past the end",
         [&](std::vector<uint8_t>& b) { PutWordAt(b, uRecord + kLightDirectionCurvesAt, uSize - 4); }},
        {"curve in a set past the end",
         [&](std::vector<uint8_t>& b) { PutWordAt(b, WordAt(b, uRecord + kLightColour3CurvesAt) + 12, uSize); }},
    };
    {
        // The undamaged file has to load, otherwise the refusals below would prove nothing.
        CHeldRes res(good);
        ASSERT_TRUE(res->Load());
    }
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szWhat);
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        // Checked twice: by the walker directly, and through Load on a resource that holds its own
        // copy of the bytes.
        EXPECT_FALSE(RebaseLightSetData(CImageView(bytes.data(), static_cast<uint32_t>(bytes.size()))));
        CHeldRes res(bytes);
        EXPECT_FALSE(res->Load());
        // A refused load leaves no half-built record behind.
        EXPECT_EQ(res->GetRecord(), nullptr);
    }
}

TEST(LightSetResourceTest, WalkersCheckTheirOwnRecords) {
    const std::vector<uint8_t> bytes = lighttest::WriteLights({AnimatedLight("Key")});
    const CImageView image(bytes.data(), static_cast<uint32_t>(bytes.size()));
    const uint32_t uRecord = FirstRecord(bytes);
    EXPECT_TRUE(RebaseLightRecord(image, uRecord));
    // The animated light has its sets present, so these offsets lead to real curve sets.
    EXPECT_TRUE(RebaseCurveSet3(image, WordAt(bytes, uRecord + kLightPositionCurvesAt)));
    EXPECT_TRUE(RebaseCurveSet4(image, WordAt(bytes, uRecord + kLightColour0CurvesAt)));
    // A set of four read where only three words remain.
    EXPECT_FALSE(RebaseCurveSet4(image, image.GetSize() - 12));
    // The record would end 4 bytes past the image, although its start lies inside.
    EXPECT_FALSE(RebaseLightRecord(image, image.GetSize() - kLightRecordSize + 4));
    EXPECT_FALSE(RebaseLightSetData(CImageView()));
}
