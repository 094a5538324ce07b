// Pack constant ids to immediate-cache constants.
#include "graphics/draw/PackConstants.h"

#include "graphics/constants/ConstantCache.h"
#include "graphics/constants/ImmediateConstants.h"
#include "graphics/programs/Program.h"
#include "graphics/programs/ProgramManager.h"
#include "graphics/res/ShaderPackResource.h"

namespace qvapi::draw {

namespace {

using core::CConstantCache;

// Sends values to the immediate constant cache by pack constant id. The SetPack functions choose
// type, shape and byte count, and FindPackConstant turns the id into a handle. That handle depends
// on the current program and its selected index, so both must be settled before a constant is set.
// If the lookup fails, nothing is set and the result is false.
bool Set(uint32_t uKind, uint32_t uId, const void* pData, uint32_t uType, uint32_t uElements, uint32_t uRows,
         uint32_t uFlags, uint32_t uBytes) {
    core::TConstantHandle hConstant = nullptr;
    if (!FindPackConstant(uKind, uId, hConstant)) return false;
    return core::GetImmediateConstantCache()->SetConstant(hConstant, pData, uKind, uType, uElements, uRows, uFlags,
                                                          uBytes);
}

}  // namespace

bool FindPackConstant(uint32_t uKind, uint32_t uId, core::TConstantHandle& hOut) {
    // Cleared first, so each failing return leaves a null handle.
    hOut = nullptr;
    // No constant cache before the device starts; no program selected, or one without a shader pack, has no constant.
    if (core::GetImmediateConstantCache() == nullptr) return false;
    const program::CProgram* pProgram = core::CProgramManager::GetInstance()->GetCurrentProgram();
    if (pProgram == nullptr || pProgram->GetShaderPack() == nullptr) return false;
    windx9::TConstantHandle hFound = nullptr;
    // The selected index takes part in the lookup, so look an id up again after the program
    // selects another device program instead of keeping its handle.
    if (!res::GetPackConstant(pProgram->GetShaderPack(), uKind, pProgram->GetSelectedIndex(), uId, hFound)) {
        return false;
    }
    hOut = hFound;
    return true;
}

bool SetPackFloats(uint32_t uKind, uint32_t uId, const float* pData, uint32_t uCount) {
    return Set(uKind, uId, pData, CConstantCache::TYPE_FLOAT, uCount, 1, 0, uCount * 4);
}

bool SetPackFloatArray(uint32_t uKind, uint32_t uId, const float* pData, uint32_t uElements, uint32_t uRows) {
    // Three elements by two rows, as for a texture transform, make 6 floats or 24 bytes.
    return Set(uKind, uId, pData, CConstantCache::TYPE_FLOAT_ARRAY, uElements, uRows, 0, uElements * uRows * 4);
}

bool SetPackMatrix(uint32_t uKind, uint32_t uId, const base::math::CMatrix4x4& matrix) {
    return Set(uKind, uId, matrix.m_af, CConstantCache::TYPE_MATRIX, 4, 1, CConstantCache::kFlagTranspose, 64);
}

bool SetPackVector(uint32_t uKind, uint32_t uId, float x, float y, float z, float w) {
    const float af[4] = {x, y, z, w};
    return SetPackFloats(uKind, uId, af, 4);
}

}  // namespace qvapi::draw
