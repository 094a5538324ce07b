// Scenario map files: any bytes read without a crash into cells that are found
// at their place, inside the range read, with derived walls, valid exits and
// their entities' cells.
#include "fuzz/FuzzSupport.h"
#include "fuzz/LevelFilesFuzzCommon.h"
#include "gui/minimap/MinimapScenarioDef.h"

// Reads the input into a definition without a parent and holds each resulting cell against the
// definition's own lookup and bounds. Empty input also passes through here, as FillStream accepts
// it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size > 1 << 14) return 0;
    base::mem::InstallGlobalAllocator();
    base::file::CRntFile file;
    if (fuzz::FillStream(file, pData, size)) {
        CMinimapScenarioDef def(nullptr, base::global::CRntString("Fuzz"));
        def.InitFromData(file, "fuzz");
        for (auto* e = def.GetCells().GetHead(); e != nullptr; e = e->GetNext()) {
            const SMinimapCellDef* pCell = e->m_value;
            FUZZ_CHECK(def.FindCell(pCell->m_iX, pCell->m_iY) != nullptr);
            FUZZ_CHECK(pCell->m_iX >= def.m_iMinCellX && pCell->m_iX <= def.m_iMaxCellX);
            FUZZ_CHECK(pCell->m_iY >= def.m_iMinCellY && pCell->m_iY <= def.m_iMaxCellY);
            // The automatic marker must not survive the read; by now it has been replaced by
            // actual walls.
            FUZZ_CHECK(pCell->m_uWalls != SMinimapCellDef::kWallsAutomatic);
            const uint8_t uExit = pCell->m_uExitDirection;
            // An exit is one single direction bit or none, so a combination such as 3 fails.
            FUZZ_CHECK(uExit == 1 || uExit == 2 || uExit == 4 || uExit == 8 || uExit == SMinimapCellDef::kNoExit);
            uint32_t uSecrets = 0;
            for (const SMinimapCellDef::SLogicEntityInfo* pInfo : pCell->m_LogicEntities) {
                FUZZ_CHECK(pInfo->m_iCellX == pCell->m_iX && pInfo->m_iCellY == pCell->m_iY);
                if (IsSecretLogicEntityClass(pInfo->m_sClass)) ++uSecrets;
            }
            // The stored count is compared as a byte, so 257 secret entities would have to give 1.
            FUZZ_CHECK(pCell->m_uSecretCount == uint8_t(uSecrets));
        }
        // Also runs when no cell was read, so the conversion meets an empty map too.
        int32_t iX = 0, iY = 0;
        def.WorldToCell(1.0f, 1.0f, iX, iY);
    }
    return 0;
}
