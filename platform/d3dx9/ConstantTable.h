// A shader's D3DX constant table: constants found by name, array element and
// struct member, and values written into the device's shader constant
// registers (vertex or pixel, by the table's shader version). A value fills
// the constant's components in order (elements, then rows, then columns) and
// lands in registers by the constant's class; nothing is written past the
// registers the table gives the constant, and registers it covers only in
// part get zeros in the other components.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "platform/d3d9/ConstantTableReader.h"
#include "platform/d3d9/Unknown.h"
#include "platform/d3dx9/D3DX9Types.h"

namespace d3d9 {
class IDirect3DDevice9;
}

namespace d3dx9 {

class ID3DXConstantTable : public d3d9::IUnknownObject {
public:
    explicit ID3DXConstantTable(d3d9::SConstantTableData&& data);

    // A constant by name: at the top level (parent kNoHandle) or a member of
    // a struct constant; kNoHandle when there is none.
    D3DXHANDLE GetConstantByName(D3DXHANDLE hParent, const char* szName);
    // An element of an array constant; index 0 of a single value is the value.
    D3DXHANDLE GetConstantElement(D3DXHANDLE hConstant, UINT uIndex);
    // A top-level constant by position.
    D3DXHANDLE GetConstant(D3DXHANDLE hParent, UINT uIndex);
    // One description (*pCount is set to 1; null pDesc asks only the count).
    HRESULT GetConstantDesc(D3DXHANDLE hConstant, D3DXCONSTANT_DESC* pDesc, UINT* pCount);
    // The sampler register of a sampler constant; UINT(-1) for any other.
    UINT GetSamplerIndex(D3DXHANDLE hConstant);

    HRESULT SetFloatArray(d3d9::IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const float* pValues, UINT uCount);
    HRESULT SetIntArray(d3d9::IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const int* pValues, UINT uCount);
    HRESULT SetBoolArray(d3d9::IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const BOOL* pValues, UINT uCount);
    HRESULT SetMatrixArray(d3d9::IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const D3DXMATRIX* pMatrices,
                           UINT uCount);
    HRESULT SetMatrixTransposeArray(d3d9::IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const D3DXMATRIX* pMatrices,
                                    UINT uCount);

    bool IsVertexTable() const { return (m_data.uVersion >> 16) == 0xFFFEu; }

private:
    struct SNode {
        const char* szName = nullptr;
        const d3d9::SCtabType* pType = nullptr;
        uint16_t uSet = 0;
        uint32_t uRegister = 0;
        uint32_t uCount = 0;    // registers, within the table's count
        bool bElement = false;  // one element of an array (or a single value)
    };

    D3DXHANDLE AddNode(const SNode& node, D3DXHANDLE hParent, uint32_t uKey);
    const SNode* Find(D3DXHANDLE hConstant) const;
    static UINT MatrixCount(const SNode& node, UINT uCount);
    // Writes values component by component (ints and bools converted by the register set).
    HRESULT Write(d3d9::IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const std::vector<float>& values);

    d3d9::SConstantTableData m_data;
    std::vector<SNode> m_nodes;
    std::map<std::pair<D3DXHANDLE, uint32_t>, D3DXHANDLE> m_children;
};

}  // namespace d3dx9
