// The D3DX constant table.
#include "platform/d3dx9/ConstantTable.h"

#include <algorithm>
#include <cstring>

#include "platform/d3d9/Device.h"

namespace d3dx9 {

namespace {

using d3d9::SCtabType;

// Hands out handles for a shader's constants and turns arrays of values into writes to the
// device's constant registers. The constructor makes a node for each top-level constant, and
// lookups by member or element append further nodes clipped to the parent's registers; a handle is
// a node's position plus one. The setters turn their input into a flat list of floats for Write,
// which maps each value to a register and component through the type, stages the registers and
// makes at most one device call. Nodes point into m_data, so its constants must not change while
// the table lives.
constexpr uint32_t kElementKey = 0x80000000u;

uint32_t ElementCount(const SCtabType& type) { return std::max<uint32_t>(1, type.uElements); }

// Registers one element of the type takes.
uint64_t RegistersPerElement(const SCtabType& type, int iDepth = 0) {
    // The matrix class decides the size: a 4x3 matrix takes 4 registers stored by rows but 3
    // stored by columns.
    switch (type.uClass) {
        case D3DXPC_MATRIX_ROWS: return type.uRows;
        case D3DXPC_MATRIX_COLUMNS: return type.uColumns;
        case D3DXPC_STRUCT: {
            uint64_t uSum = 0;
            // Limits the recursion on nested structs; a level past the limit counts as no
            // registers.
            if (iDepth > 8) return 0;
            for (const d3d9::SCtabMember& member : type.members)
                uSum += RegistersPerElement(member.type, iDepth + 1) * ElementCount(member.type);
            return uSum;
        }
        default: return 1;
    }
}

// Lists (register, component) of each value of one element in order, until
// the list holds uLimit entries.
void ElementComponents(const SCtabType& type, uint64_t uBase, size_t uLimit,
                       std::vector<std::pair<uint64_t, uint32_t>>& out, int iDepth = 0) {
    const uint32_t uRows = std::max<uint32_t>(1, type.uRows);
    const uint32_t uColumns = std::max<uint32_t>(1, type.uColumns);
    switch (type.uClass) {
        case D3DXPC_SCALAR:
        case D3DXPC_VECTOR:
            // uLimit caps the whole shared list, not this element, so nothing more is added once
            // there is a place for each value.
            for (uint32_t c = 0; c < uColumns && out.size() < uLimit; ++c) out.emplace_back(uBase, c);
            return;
        case D3DXPC_MATRIX_ROWS:
            for (uint32_t r = 0; r < uRows; ++r)
                for (uint32_t c = 0; c < uColumns && out.size() < uLimit; ++c) out.emplace_back(uBase + r, c);
            return;
        case D3DXPC_MATRIX_COLUMNS:
            // Values still come row by row, but the column picks the register: in a 4x3 matrix
            // value 5 is row 1, column 2 and goes to register 2, component 1.
            for (uint32_t r = 0; r < uRows; ++r)
                for (uint32_t c = 0; c < uColumns && out.size() < uLimit; ++c) out.emplace_back(uBase + c, r);
            return;
        case D3DXPC_STRUCT: {
            if (iDepth > 8) return;
            uint64_t uOffset = 0;
            for (const d3d9::SCtabMember& member : type.members) {
                const uint64_t uPer = RegistersPerElement(member.type);
                // Each member starts on a fresh register: after a float3 array of 2, the next
                // member begins at offset 2.
                for (uint32_t e = 0; e < ElementCount(member.type) && out.size() < uLimit; ++e)
                    ElementComponents(member.type, uBase + uOffset + e * uPer, uLimit, out, iDepth + 1);
                uOffset += uPer * ElementCount(member.type);
            }
            return;
        }
        default: return;
    }
}

}  // namespace

ID3DXConstantTable::ID3DXConstantTable(d3d9::SConstantTableData&& data) : m_data(std::move(data)) {
    for (const d3d9::SCtabConstant& constant : m_data.constants) {
        SNode node;
        node.szName = constant.sName.c_str();
        node.pType = &constant.type;
        node.uSet = constant.uRegisterSet;
        node.uRegister = constant.uRegisterIndex;
        node.uCount = constant.uRegisterCount;
        node.bElement = constant.type.uElements <= 1;
        m_nodes.push_back(node);
    }
}

// Handles start at 1, since 0 is kNoHandle. The returned pointer is good only until AddNode grows
// the vector.
const ID3DXConstantTable::SNode* ID3DXConstantTable::Find(D3DXHANDLE hConstant) const {
    if (hConstant == kNoHandle || hConstant > m_nodes.size()) return nullptr;
    return &m_nodes[hConstant - 1];
}

D3DXHANDLE ID3DXConstantTable::AddNode(const SNode& node, D3DXHANDLE hParent, uint32_t uKey) {
    const auto key = std::make_pair(hParent, uKey);
    const auto found = m_children.find(key);
    // Asking again for the same child gives the same handle, and the node list does not grow.
    if (found != m_children.end()) return found->second;
    m_nodes.push_back(node);
    const D3DXHANDLE hNode = static_cast<D3DXHANDLE>(m_nodes.size());
    m_children.emplace(key, hNode);
    return hNode;
}

D3DXHANDLE ID3DXConstantTable::GetConstantByName(D3DXHANDLE hParent, const char* szName) {
    if (szName == nullptr) return kNoHandle;
    if (hParent == kNoHandle) {
        // The name must match in full and the first match wins; a path to a member is not split.
        for (size_t i = 0; i < m_data.constants.size(); ++i)
            if (m_data.constants[i].sName == szName) return static_cast<D3DXHANDLE>(i + 1);
        return kNoHandle;
    }
    const SNode* pParent = Find(hParent);
    // Members belong to one struct, so for an array of structs the caller first needs an element
    // handle from GetConstantElement.
    if (pParent == nullptr || pParent->pType->uClass != D3DXPC_STRUCT || !pParent->bElement) return kNoHandle;
    const SNode parent = *pParent;  // AddNode may move the nodes
    uint64_t uOffset = 0;
    for (size_t i = 0; i < parent.pType->members.size(); ++i) {
        const d3d9::SCtabMember& member = parent.pType->members[i];
        const uint64_t uRegisters = RegistersPerElement(member.type) * ElementCount(member.type);
        if (member.sName == szName) {
            SNode node;
            node.szName = member.sName.c_str();
            node.pType = &member.type;
            node.uSet = parent.uSet;
            // The member is clipped to the parent's registers. With a parent at register 10
            // holding 3, a 4-register member at offset 2 gets register 12 and count 1; at offset 5
            // it gets register 13 and count 0, and Write then sends nothing.
            node.uRegister = static_cast<uint32_t>(parent.uRegister + std::min<uint64_t>(uOffset, parent.uCount));
            node.uCount =
                static_cast<uint32_t>(uOffset >= parent.uCount ? 0 : std::min(uRegisters, parent.uCount - uOffset));
            node.bElement = member.type.uElements <= 1;
            return AddNode(node, hParent, static_cast<uint32_t>(i));
        }
        uOffset += uRegisters;
    }
    return kNoHandle;
}

D3DXHANDLE ID3DXConstantTable::GetConstantElement(D3DXHANDLE hConstant, UINT uIndex) {
    const SNode* pNode = Find(hConstant);
    if (pNode == nullptr) return kNoHandle;
    if (pNode->bElement) return uIndex == 0 ? hConstant : kNoHandle;
    if (uIndex >= ElementCount(*pNode->pType)) return kNoHandle;
    const SNode parent = *pNode;
    const uint64_t uPer = RegistersPerElement(*parent.pType);
    const uint64_t uOffset = uPer * uIndex;
    SNode node = parent;
    // For an array of 4-register matrices at register 20 with 10 registers, element 2 has offset
    // 8, so it gets register 28 and the 2 registers left.
    node.uRegister = static_cast<uint32_t>(parent.uRegister + std::min<uint64_t>(uOffset, parent.uCount));
    node.uCount = static_cast<uint32_t>(uOffset >= parent.uCount ? 0 : std::min(uPer, parent.uCount - uOffset));
    // The node keeps the array's type, so this flag alone tells that it is one element.
    node.bElement = true;
    // The top bit sets element keys apart from the member indexes that GetConstantByName puts in
    // the same map.
    return AddNode(node, hConstant, kElementKey | uIndex);
}

D3DXHANDLE ID3DXConstantTable::GetConstant(D3DXHANDLE hParent, UINT uIndex) {
    if (hParent != kNoHandle) return kNoHandle;
    return uIndex < m_data.constants.size() ? static_cast<D3DXHANDLE>(uIndex + 1) : kNoHandle;
}

HRESULT ID3DXConstantTable::GetConstantDesc(D3DXHANDLE hConstant, D3DXCONSTANT_DESC* pDesc, UINT* pCount) {
    const SNode* pNode = Find(hConstant);
    if (pNode == nullptr || pCount == nullptr) return d3d9::D3DERR_INVALIDCALL;
    // A count of 0 on entry leaves pDesc untouched, yet the call still succeeds and reports 1.
    if (pDesc != nullptr && *pCount >= 1) {
        const SCtabType& type = *pNode->pType;
        *pDesc = D3DXCONSTANT_DESC();
        pDesc->Name = pNode->szName;
        pDesc->RegisterSet = static_cast<D3DXREGISTER_SET>(pNode->uSet);
        pDesc->RegisterIndex = pNode->uRegister;
        pDesc->RegisterCount = pNode->uCount;
        pDesc->Class = static_cast<D3DXPARAMETER_CLASS>(type.uClass);
        pDesc->Type = static_cast<D3DXPARAMETER_TYPE>(type.uType);
        pDesc->Rows = type.uRows;
        pDesc->Columns = type.uColumns;
        pDesc->Elements = pNode->bElement ? 1 : ElementCount(type);
        pDesc->StructMembers = static_cast<UINT>(type.members.size());
        pDesc->Bytes = 4u * type.uRows * type.uColumns * pDesc->Elements;
    }
    *pCount = 1;
    return d3d9::D3D_OK;
}

UINT ID3DXConstantTable::GetSamplerIndex(D3DXHANDLE hConstant) {
    const SNode* pNode = Find(hConstant);
    if (pNode == nullptr || pNode->uSet != D3DXRS_SAMPLER) return static_cast<UINT>(-1);
    return pNode->uRegister;
}

HRESULT ID3DXConstantTable::Write(d3d9::IDirect3DDevice9* pDevice, D3DXHANDLE hConstant,
                                  const std::vector<float>& values) {
    const SNode* pNode = Find(hConstant);
    if (pDevice == nullptr || pNode == nullptr || pNode->uSet == D3DXRS_SAMPLER) return d3d9::D3DERR_INVALIDCALL;
    // Having nothing to send is a success, also for a member clipped to no registers.
    if (values.empty() || pNode->uCount == 0) return d3d9::D3D_OK;
    // Registers here count from the constant's first one; entry i is the place of values[i].
    std::vector<std::pair<uint64_t, uint32_t>> components;
    components.reserve(values.size());
    if (pNode->bElement) {
        ElementComponents(*pNode->pType, 0, values.size(), components);
    } else {
        const uint64_t uPer = RegistersPerElement(*pNode->pType);
        for (uint32_t e = 0; e < ElementCount(*pNode->pType) && components.size() < values.size(); ++e)
            ElementComponents(*pNode->pType, e * uPer, values.size(), components);
    }
    std::vector<float> registers(static_cast<size_t>(pNode->uCount) * 4, 0.0f);
    uint64_t uFirst = UINT64_MAX;
    uint64_t uLast = 0;
    for (size_t i = 0; i < components.size(); ++i) {
        const auto [uRegister, uComponent] = components[i];
        // Drops values past the constant's registers or past a fourth component, which have no
        // place in the staged block.
        if (uRegister >= pNode->uCount || uComponent >= 4) continue;
        registers[uRegister * 4 + uComponent] = values[i];
        // Only the touched span is sent: 5 floats for a float4 array of 3 fill register 0 and the
        // first component of register 1, so 2 registers go out and the third keeps its old
        // content.
        uFirst = std::min(uFirst, uRegister);
        uLast = std::max(uLast, uRegister);
    }
    // The start value still in place means that no value landed.
    if (uFirst == UINT64_MAX) return d3d9::D3D_OK;
    const UINT uStart = static_cast<UINT>(pNode->uRegister + uFirst);
    const UINT uCount = static_cast<UINT>(uLast - uFirst + 1);
    const float* pFloats = &registers[uFirst * 4];
    const bool bVertex = IsVertexTable();
    if (pNode->uSet == D3DXRS_FLOAT4) {
        return bVertex ? pDevice->SetVertexShaderConstantF(uStart, pFloats, uCount)
                       : pDevice->SetPixelShaderConstantF(uStart, pFloats, uCount);
    }
    if (pNode->uSet == D3DXRS_INT4) {
        std::vector<int> ints(static_cast<size_t>(uCount) * 4);
        for (size_t i = 0; i < ints.size(); ++i) ints[i] = static_cast<int>(pFloats[i]);
        return bVertex ? pDevice->SetVertexShaderConstantI(uStart, ints.data(), uCount)
                       : pDevice->SetPixelShaderConstantI(uStart, ints.data(), uCount);
    }
    std::vector<BOOL> bools(uCount);
    // What is left is treated as bool, one value per register, so the first component alone
    // decides.
    for (size_t i = 0; i < bools.size(); ++i) bools[i] = pFloats[i * 4] != 0.0f ? 1 : 0;
    return bVertex ? pDevice->SetVertexShaderConstantB(uStart, bools.data(), uCount)
                   : pDevice->SetPixelShaderConstantB(uStart, bools.data(), uCount);
}

HRESULT ID3DXConstantTable::SetFloatArray(d3d9::IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const float* pValues,
                                          UINT uCount) {
    // Null is accepted with a count of 0; Write then gets an empty list and still checks the
    // device and handle.
    if (pValues == nullptr && uCount > 0) return d3d9::D3DERR_INVALIDCALL;
    return Write(pDevice, hConstant, std::vector<float>(pValues, pValues + uCount));
}

HRESULT ID3DXConstantTable::SetIntArray(d3d9::IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const int* pValues,
                                        UINT uCount) {
    if (pValues == nullptr && uCount > 0) return d3d9::D3DERR_INVALIDCALL;
    std::vector<float> values(uCount);
    for (UINT i = 0; i < uCount; ++i) values[i] = static_cast<float>(pValues[i]);
    return Write(pDevice, hConstant, values);
}

HRESULT ID3DXConstantTable::SetBoolArray(d3d9::IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const BOOL* pValues,
                                         UINT uCount) {
    if (pValues == nullptr && uCount > 0) return d3d9::D3DERR_INVALIDCALL;
    std::vector<float> values(uCount);
    // Any nonzero BOOL becomes exactly 1.0, which is what a float register then receives.
    for (UINT i = 0; i < uCount; ++i) values[i] = pValues[i] != 0 ? 1.0f : 0.0f;
    return Write(pDevice, hConstant, values);
}

namespace {

void MatrixValues(const SCtabType& type, const D3DXMATRIX& matrix, bool bTranspose, std::vector<float>& out) {
    const bool bMatrix = type.uClass == D3DXPC_MATRIX_ROWS || type.uClass == D3DXPC_MATRIX_COLUMNS;
    // Takes the top left part that the type covers, in the row order ElementComponents expects; a
    // non-matrix type gets all 16 values.
    const uint32_t uRows = bMatrix ? std::min<uint32_t>(4, type.uRows) : 4;
    const uint32_t uColumns = bMatrix ? std::min<uint32_t>(4, type.uColumns) : 4;
    for (uint32_t r = 0; r < uRows; ++r)
        for (uint32_t c = 0; c < uColumns; ++c) out.push_back(bTranspose ? matrix.m[c][r] : matrix.m[r][c]);
}

}  // namespace

UINT ID3DXConstantTable::MatrixCount(const SNode& node, UINT uCount) {
    // A matrix constant takes one matrix per element; other classes take
    // the matrices' rows in turn, at least one register each.
    const bool bMatrix = node.pType->uClass == D3DXPC_MATRIX_ROWS || node.pType->uClass == D3DXPC_MATRIX_COLUMNS;
    const UINT uLimit = bMatrix ? (node.bElement ? 1 : ElementCount(*node.pType)) : node.uCount;
    return std::min(uCount, uLimit);
}

HRESULT ID3DXConstantTable::SetMatrixArray(d3d9::IDirect3DDevice9* pDevice, D3DXHANDLE hConstant,
                                           const D3DXMATRIX* pMatrices, UINT uCount) {
    const SNode* pNode = Find(hConstant);
    if (pNode == nullptr || (pMatrices == nullptr && uCount > 0)) return d3d9::D3DERR_INVALIDCALL;
    std::vector<float> values;
    const UINT uUsed = MatrixCount(*pNode, uCount);
    // For a 4x4 matrix stored by columns, m[3][0] ends up in register 0, component 3.
    for (UINT i = 0; i < uUsed; ++i) MatrixValues(*pNode->pType, pMatrices[i], false, values);
    return Write(pDevice, hConstant, values);
}

HRESULT ID3DXConstantTable::SetMatrixTransposeArray(d3d9::IDirect3DDevice9* pDevice, D3DXHANDLE hConstant,
                                                    const D3DXMATRIX* pMatrices, UINT uCount) {
    const SNode* pNode = Find(hConstant);
    if (pNode == nullptr || (pMatrices == nullptr && uCount > 0)) return d3d9::D3DERR_INVALIDCALL;
    std::vector<float> values;
    const UINT uUsed = MatrixCount(*pNode, uCount);
    // Read transposed, a 4x4 matrix stored by columns gets row c of the input in register c:
    // m[0][3] goes to register 0, component 3.
    for (UINT i = 0; i < uUsed; ++i) MatrixValues(*pNode->pType, pMatrices[i], true, values);
    return Write(pDevice, hConstant, values);
}

}  // namespace d3dx9
