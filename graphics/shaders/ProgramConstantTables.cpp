// Program records' shader tables as the constant cache's tables.
#include "graphics/shaders/ProgramConstantTables.h"

#include <algorithm>
#include <cstring>

#include "graphics/constants/ConstantTable.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/shaders/ShaderInfo.h"
#include "platform/d3dx9/ConstantTable.h"

namespace qvapi::windx9 {

namespace {

// One stage's table; the lookup points it at the program's table before each use.
class CDeviceConstantTable final : public core::IConstantTable {
public:
    // The setters use m_pTable without a null test, so a table must be bound before any of them
    // runs; FindProgramTable binds only non-null ones.
    void Bind(TShaderConstantTable* pTable) { m_pTable = pTable; }

    void SetIntArray(core::TConstantHandle hConstant, const int32_t* pData, uint32_t uCount) override {
        m_pTable->SetIntArray(GetDevice(), ToD3DXHandle(hConstant), pData, uCount);
    }
    void SetBoolArray(core::TConstantHandle hConstant, const int32_t* pData, uint32_t uCount) override {
        m_pTable->SetBoolArray(GetDevice(), ToD3DXHandle(hConstant), pData, uCount);
    }
    void SetFloatArray(core::TConstantHandle hConstant, const float* pData, uint32_t uCount) override {
        m_pTable->SetFloatArray(GetDevice(), ToD3DXHandle(hConstant), pData, uCount);
    }
    void SetMatrixArray(core::TConstantHandle hConstant, const float* pData, uint32_t uCount) override {
        SetMatrices(hConstant, pData, uCount, false);
    }
    void SetMatrixTransposeArray(core::TConstantHandle hConstant, const float* pData, uint32_t uCount) override {
        SetMatrices(hConstant, pData, uCount, true);
    }

private:
    // The most matrices one call passes on; a call with 100 writes the first 64 and drops the
    // rest. It also fixes the size of the stack copy.
    static constexpr uint32_t kMaxMatrices = 64;

    void SetMatrices(core::TConstantHandle hConstant, const float* pData, uint32_t uCount, bool bTranspose) {
        d3dx9::D3DXMATRIX aMatrices[kMaxMatrices];
        uCount = std::min(uCount, kMaxMatrices);
        // Copying gives the table real D3DXMATRIX objects whatever the source floats' alignment.
        // Each takes sixteen floats, so a count of 3 reads 48 floats, or 192 bytes. With a count
        // of 0 pData is not read.
        if (uCount > 0) std::memcpy(aMatrices, pData, sizeof(d3dx9::D3DXMATRIX) * uCount);
        const d3dx9::D3DXHANDLE hHandle = ToD3DXHandle(hConstant);
        if (bTranspose) {
            m_pTable->SetMatrixTransposeArray(GetDevice(), hHandle, aMatrices, uCount);
        } else {
            m_pTable->SetMatrixArray(GetDevice(), hHandle, aMatrices, uCount);
        }
    }

    TShaderConstantTable* m_pTable = nullptr;
};

// One adapter per stage serves every program. A pointer from FindProgramTable therefore writes to
// the program looked up last for that stage, and must be looked up again after another program's
// lookup.
CDeviceConstantTable g_aStageTables[2];

core::IConstantTable* FindProgramTable(const void* pProgram, uint32_t uStage) {
    const auto* pInfo = static_cast<const TProgramInfo*>(pProgram);
    // The liveness test comes before any field is read, because the cache hands over a plain
    // pointer whose record may have been destroyed. The stage test keeps the index inside
    // g_aStageTables.
    if (pInfo == nullptr || uStage > 1 || GetDevice() == nullptr || !IsLiveProgram(pInfo)) return nullptr;
    TShaderConstantTable* pTable = nullptr;
    if (uStage == 0 && pInfo->pVertexShader != nullptr) pTable = pInfo->pVertexShader->pConstants;
    if (uStage == 1 && pInfo->pPixelShader != nullptr) pTable = pInfo->pPixelShader->pConstants;
    // A program without the stage's shader has no table.
    if (pTable == nullptr) return nullptr;
    g_aStageTables[uStage].Bind(pTable);
    return &g_aStageTables[uStage];
}

}  // namespace

// From here on the constant cache reaches program tables through FindProgramTable, which needs a
// device and a live program at the time of each lookup.
void InstallProgramConstantTables() { core::SetProgramConstantTableSource(&FindProgramTable); }

}  // namespace qvapi::windx9
