// The installed lookup of program records' constant tables.
#include "graphics/constants/ConstantTable.h"

namespace qvapi::core {

namespace {
FProgramConstantTable g_pfnSource = nullptr;
}

void SetProgramConstantTableSource(FProgramConstantTable pfnSource) { g_pfnSource = pfnSource; }

IConstantTable* GetProgramConstantTable(const void* pProgram, uint32_t uStage) {
    // No table source installed (graphics used alone) or no program: no table.
    if (g_pfnSource == nullptr || pProgram == nullptr) return nullptr;
    return g_pfnSource(pProgram, uStage);
}

}  // namespace qvapi::core
