// Level minimap files: any bytes read without a crash into sections and
// landmarks (the scenario map files they name are not there, so no scenario
// stays), and a room graph built over the result stays empty.
#include "base/file/FileManager.h"
#include "base/log/Log.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/LevelFilesFuzzCommon.h"
#include "game/world/scenario/AStar.h"
#include "gui/minimap/MinimapDef.h"
#include "gui/minimap/MinimapRoomGraph.h"
#include "gui/minimap/MinimapSectionDef.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size > 1 << 14) return 0;
    base::mem::InstallGlobalAllocator();
    // Every missing map file is reported; the reports say nothing here.
    base::log::TLogSink pfnSink = base::log::SetSink(&base::log::SilentSink);
    {
        base::file::CRntFile file;
        if (fuzz::FillStream(file, pData, size)) {
            CMinimapDef def;
            def.InitFromData(file, "fuzz/none", "fuzz");
            for (const CMinimapSectionDef* pSection : def.m_Sections) {
                FUZZ_CHECK(pSection != nullptr && pSection->m_Scenarios.IsEmpty());
            }
            FUZZ_CHECK(uint64_t(def.m_Landmarks.GetCount()) <= size);
            if (!def.m_Landmarks.IsEmpty()) {
                FUZZ_CHECK(def.FindLandmark(def.m_Landmarks.GetHead()->m_value->m_sName) != nullptr);
            }
            CMinimapRoomGraph::GetInstance()->BuildFrom(&def);
            FUZZ_CHECK(CMinimapRoomGraph::GetInstance()->GetNodeCount() == 0);
        }
    }
    CMinimapRoomGraph::DestroyInstance();
    CAStar::DestroyInstance();
    base::file::CFileManager::DestroyInstance();
    base::log::SetSink(pfnSink);
    return 0;
}
