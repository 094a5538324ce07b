// The immediate constant cache and its shorthand setters.
#include "graphics/constants/ImmediateConstants.h"

#include "base/mem/Memory.h"

namespace qvapi::core {

namespace {
// Keeps the one constant cache of direct drawing and forwards program and constant calls to it.
// CreateImmediateConstantCache has to run first: before it, and after
// DestroyImmediateConstantCache, those calls do nothing.
CConstantCache* g_pImmediate = nullptr;
}

CConstantCache* CreateImmediateConstantCache() {
    // A second call returns the existing cache, so repeated creation leaks nothing.
    if (g_pImmediate == nullptr) g_pImmediate = base::mem::New<CConstantCache>(base::mem::E_ALLOC_GRX, true);
    return g_pImmediate;
}

void DestroyImmediateConstantCache() {
    CConstantCache* p = g_pImmediate;
    // The global is cleared first, so nothing can reach the cache through it while it is being
    // destroyed.
    g_pImmediate = nullptr;
    if (p != nullptr) base::mem::Destroy(p, true);
}

CConstantCache* GetImmediateConstantCache() { return g_pImmediate; }

void TakeImmediateProgram(const void* pProgram) {
    if (g_pImmediate != nullptr) g_pImmediate->TakeProgram(pProgram);
}

void SetFloatConstants(TConstantHandle hConstant, uint32_t uStage, uint32_t uCount, const float* pData) {
    // No immediate cache before the device starts.
    if (g_pImmediate == nullptr) return;
    // One row, no flags, and the size in bytes last: 3 floats give 12.
    g_pImmediate->SetConstant(hConstant, pData, uStage, CConstantCache::TYPE_FLOAT, uCount, 1, 0, uCount * 4);
}

}  // namespace qvapi::core
