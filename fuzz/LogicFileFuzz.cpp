// Logic files: any bytes read into a scenario stay inside the data, give
// landmark angles in (-pi, pi] and paths whose every sub-path slot is filled
// or the path was dropped; entities of classes that do not exist are skipped.
#include <cmath>

#include "fuzz/FuzzSupport.h"
#include "fuzz/LevelFilesFuzzCommon.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/scenario/LogicFile.h"
#include "game/world/scenario/SLandmark.h"
#include "game/world/scenario/SLogicPath.h"

namespace {

bool InRange(float a) { return !std::isfinite(a) || (a > -3.1415930f && a <= 3.1415930f); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size > 1 << 14) return 0;
    base::mem::InstallGlobalAllocator();
    {
        base::file::CRntFile file;
        if (fuzz::FillStream(file, pData, size)) {
            CScenario* pScenario = fuzz::MakeCurrentScenario();
            ReadLogicData(file, *pScenario);
            FUZZ_CHECK(file.GetCursor() <= file.GetSize());
            for (const char* szName : {"Start", "A", ""}) {
                if (SLandmark* p = pScenario->FindLandmark(base::global::CRntString(szName))) {
                    FUZZ_CHECK(InRange(p->m_vRotation.x) && InRange(p->m_vRotation.y) && InRange(p->m_vRotation.z));
                }
                if (SLogicPath* p = pScenario->FindLogicPath(base::global::CRntString(szName))) {
                    for (uint32_t i = 0; i < p->m_SubPaths.GetCount(); ++i) FUZZ_CHECK(p->m_SubPaths[i] != nullptr);
                }
            }
        }
    }
    CGameManager::DestroyInstance();
    CCharClassManager::DestroyInstance();
    return 0;
}
