// IConstantTable: the calls a constant upload makes on one shader's constant
// table, and where the cache finds the tables of a program record. The shader
// layer gives the device's D3DX tables; tests give recorders.
#pragma once

#include <cstdint>

namespace qvapi::core {

// A constant handle of a D3DX constant table.
using TConstantHandle = const void*;

class IConstantTable {
public:
    virtual ~IConstantTable() = default;
    // uCount 32-bit ints from pData.
    virtual void SetIntArray(TConstantHandle hConstant, const int32_t* pData, uint32_t uCount) = 0;
    // uCount 32-bit bools (0 or not) from pData.
    virtual void SetBoolArray(TConstantHandle hConstant, const int32_t* pData, uint32_t uCount) = 0;
    // uCount floats from pData.
    virtual void SetFloatArray(TConstantHandle hConstant, const float* pData, uint32_t uCount) = 0;
    // uCount matrices of 16 floats from pData, as stored or transposed.
    virtual void SetMatrixArray(TConstantHandle hConstant, const float* pData, uint32_t uCount) = 0;
    virtual void SetMatrixTransposeArray(TConstantHandle hConstant, const float* pData, uint32_t uCount) = 0;
};

// The constant table of a program record's vertex (stage 0) or pixel (stage
// 1) shader, or null when it has none.
using FProgramConstantTable = IConstantTable* (*)(const void* pProgram, uint32_t uStage);

// Installs the lookup of program records' tables; null finds no table.
void SetProgramConstantTableSource(FProgramConstantTable pfnSource);
// The table of a program's shader through the installed lookup; null without one.
IConstantTable* GetProgramConstantTable(const void* pProgram, uint32_t uStage);

}  // namespace qvapi::core
