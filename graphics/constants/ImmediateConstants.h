// The immediate constant cache: the buffered cache of all direct drawing,
// created at engine start and destroyed at shut-down.
#pragma once

#include "graphics/constants/ConstantCache.h"

namespace qvapi::core {

// Creates the immediate cache (buffered, tag 9) when there is none; the cache.
CConstantCache* CreateImmediateConstantCache();
// Destroys the immediate cache.
void DestroyImmediateConstantCache();
// The immediate cache, or null.
CConstantCache* GetImmediateConstantCache();
// Hands a newly bound program record to the immediate cache (nothing without one).
void TakeImmediateProgram(const void* pProgram);
// uCount floats of one row at hConstant of stage uStage, on the immediate cache.
void SetFloatConstants(TConstantHandle hConstant, uint32_t uStage, uint32_t uCount, const float* pData);

}  // namespace qvapi::core
