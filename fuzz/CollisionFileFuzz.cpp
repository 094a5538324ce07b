// Collision files: any bytes read as a ".bqvcd" file and as a Wavefront file
// either fail and add nothing, or give polygons whose bounds hold their
// corners; the leaves built from them hold polygons of the scenario, and the
// queries answer polygons of the scenario.
#include <cstdint>
#include <cstring>

#include "base/file/RntFile.h"
#include "base/global/RntString.h"
#include "base/mem/Memory.h"
#include "fuzz/FuzzSupport.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/CollisionFile.h"
#include "game/world/scenario/Quad.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"

using base::math::CVector3D;

namespace {

// Reads the same bytes once in each collision format, each time into a fresh scenario. The
// scenario's lists, its leaves and the answers of its queries are then checked against its polygon
// list, which must contain every polygon they name. A failed read takes the same path with empty
// lists.
bool Within(const CVector3D& p, const CScenarioPoly& polygon) {
    const CVector3D& lo = polygon.GetBoundsMin();
    const CVector3D& hi = polygon.GetBoundsMax();
    // The comparisons include the bounds, since a polygon flat along an axis has equal lower and
    // upper bounds there. A corner that is not a number fails them.
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

void CheckScenario(CScenario& scenario) {
    for (const CScenarioPoly* pPolygon : scenario.GetPolygons()) {
        FUZZ_CHECK(Within(pPolygon->GetA(), *pPolygon) && Within(pPolygon->GetB(), *pPolygon) &&
                   Within(pPolygon->GetC(), *pPolygon));
    }
    // Hang-off polygons, like the magnetic ones below, must also be in the main list and have kind
    // 0.
    for (CScenarioPoly* pPolygon : scenario.GetHangOffPolygons()) {
        FUZZ_CHECK(scenario.GetPolygons().Contains(pPolygon) && pPolygon->GetKind() == 0);
    }
    for (CScenarioPoly* pPolygon : scenario.GetMagneticPolygons()) {
        FUZZ_CHECK(scenario.GetPolygons().Contains(pPolygon) && pPolygon->GetKind() == 0);
    }
    scenario.BuildSpatialNodes();
    // A failed read gets here with no polygons, so even an empty scenario must build at least one
    // leaf.
    FUZZ_CHECK(!scenario.GetLeaves().IsEmpty());
    for (const CQuad* pQuad : scenario.GetLeaves()) {
        for (CScenarioPoly* pPolygon : pQuad->GetPolygons()) FUZZ_CHECK(scenario.GetPolygons().Contains(pPolygon));
    }
    // The segment from a to b passes through the origin, and the spheres and the box lie close to
    // it.
    const CVector3D a(-100.0f, 50.0f, 3.0f), b(100.0f, -50.0f, -3.0f), centre(0.5f, 0.5f, 0.5f);
    const CScenarioPoly* apAnswers[] = {
        scenario.SegmentTest(a, b, -1, true, nullptr, nullptr),
        scenario.SegmentTestAll(a, b, nullptr),
        scenario.SphereTestAny(centre, 10.0f, nullptr),
        scenario.SweepSphere(a, centre, 10.0f, -1, nullptr, nullptr),
        scenario.BoxTestExcluding(centre, CVector3D(20.0f, 20.0f, 20.0f), base::global::CRntString(""), nullptr),
        scenario.SegmentTestHangOff(a, b, nullptr),
        scenario.SphereTestMagnetic(a, centre, 10.0f, nullptr, nullptr),
    };
    for (const CScenarioPoly* pAnswer : apAnswers) {
        // Null means that nothing was hit, which is a valid answer.
        FUZZ_CHECK(pAnswer == nullptr || scenario.GetPolygons().Contains(const_cast<CScenarioPoly*>(pAnswer)));
    }
    CScenario::TPolyList touched;
    CVector3D average;
    // The list starts empty, so the returned count must equal its length.
    FUZZ_CHECK(scenario.CollectTouchingAll(centre, 10.0f, -1, touched, &average) == touched.GetCount());
}

void ReadAs(bool bObj, const uint8_t* pData, size_t size) {
    base::file::CRntFile file;
    if (size > 0) {
        if (!file.Allocate(static_cast<uint32_t>(size))) return;
        std::memcpy(file.GetData(), pData, size);
    }
    CScenario scenario(base::global::CRntString("Fuzz"), base::global::CRntString("Fuzz"));
    // Only the collision format's own reader gets the scenario besides the polygon list.
    const bool bRead = bObj ? ReadObjCollisionData(file, scenario.GetPolygons())
                            : ReadCollisionData(file, scenario.GetPolygons(), &scenario);
    if (!bRead) {
        // A failed read must leave nothing behind, not even the polygons read before the failure.
        FUZZ_CHECK(scenario.GetPolygons().IsEmpty() && scenario.GetHangOffPolygons().IsEmpty() &&
                   scenario.GetMagneticPolygons().IsEmpty());
    }
    CheckScenario(scenario);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    // Small inputs keep the build of the leaves quick.
    if (size > 1 << 12) return 0;
    base::mem::InstallGlobalAllocator();
    ReadAs(false, pData, size);
    ReadAs(true, pData, size);
    // Dropped after both reads, so that no game manager state carries over into the next input.
    CGameManager::DestroyInstance();
    return 0;
}
