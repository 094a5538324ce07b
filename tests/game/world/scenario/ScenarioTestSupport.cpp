// Scenario test helpers.
#include "tests/game/world/scenario/ScenarioTestSupport.h"

#include <gtest/gtest.h>

#include "base/mem/Memory.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "tools/level/CollisionSource.h"
#include "tools/level/RecordSource.h"

namespace scenario_test {

// Turns level source text into file bytes and builds polygons in code, so that scenario tests need
// no stored level data. The two byte helpers use EXPECT, since ASSERT cannot be used in a function
// that returns a value; after a bad source the test is marked failed but runs on with whatever
// bytes there are.
std::vector<uint8_t> CollisionBytes(const std::string& source) {
    tools::level::SCollisionSource parsed;
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(tools::level::ParseCollisionSource(source, &parsed, &error)) << error;
    EXPECT_TRUE(tools::level::WriteCollisionFile(parsed, &bytes, &error)) << error;
    return bytes;
}

std::vector<uint8_t> RecordBytes(const std::string& source) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(tools::level::WriteRecordFile(source, &bytes, &error)) << error;
    return bytes;
}

CScenarioPoly* AddPolygon(CScenario* pScenario, const base::math::CVector3D& c0, const base::math::CVector3D& c1,
                          const base::math::CVector3D& c2, const char* szName) {
    CScenarioPoly* pPolygon = base::mem::New<CScenarioPoly>(base::mem::E_ALLOC_COLL);
    // InitTriangle clears name, flags and kind, so it must precede the two name calls.
    pPolygon->InitTriangle(c0, c1, c2);
    pPolygon->ApplyNameFlags(base::global::CRntString(szName));
    const int32_t iSpecial = pPolygon->ApplyNameKind();
    if (pScenario != nullptr) {
        // A special polygon goes into the general list and its own list. Leaves are not touched,
        // so BuildSpatialNodes has to run afterwards.
        pScenario->GetPolygons().PushBack(pPolygon);
        if (iSpecial == 1) pScenario->GetHangOffPolygons().PushBack(pPolygon);
        if (iSpecial == 2) pScenario->GetMagneticPolygons().PushBack(pPolygon);
    }
    // Without a scenario no list holds the polygon, and the caller has the only pointer to it.
    return pPolygon;
}

}  // namespace scenario_test
