// Navigation graphs: any bytes either fail and add nothing, or give points
// whose bounds are their positions and whose neighbours are points of the graph.
#include "fuzz/FuzzSupport.h"
#include "fuzz/LevelFilesFuzzCommon.h"
#include "game/world/scenario/NavigationPoint.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size > 1 << 14) return 0;
    base::mem::InstallGlobalAllocator();
    {
        base::file::CRntFile file;
        if (fuzz::FillStream(file, pData, size)) {
            CScenario scenario(base::global::CRntString("Fuzz"), base::global::CRntString("Fuzz"));
            const bool bRead = scenario.LoadNavigationData(file);
            auto& points = scenario.GetNavigationPoints();
            if (!bRead) FUZZ_CHECK(points.IsEmpty());
            for (CNavigationPoint* pPoint : points) {
                FUZZ_CHECK(pPoint->m_vCornerA == pPoint->m_vPosition || pPoint->m_vPosition != pPoint->m_vPosition);
                for (IAStarNode* pNode : pPoint->m_Neighbours) {
                    FUZZ_CHECK(points.Contains(static_cast<CNavigationPoint*>(pNode)));
                }
            }
        }
    }
    CGameManager::DestroyInstance();
    return 0;
}
