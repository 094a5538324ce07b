// Shader bytecode as it comes from data: the check, the translation of what
// passes, and the constant table walked by name, element and member.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/d3d9/ShaderCode.h"
#include "platform/d3d9/ShaderTranslator.h"
#include "platform/d3dx9/D3DX9Shader.h"

namespace {

using d3dx9::D3DXHANDLE;
using d3dx9::ID3DXConstantTable;
using d3dx9::kNoHandle;

// Feeds the input, as an array of 32-bit tokens, to three readers of shader code that have to
// agree with one another. The check runs first; what it refuses goes no further, and what it
// passes fills the info the later steps are compared with. The translator then gets just the
// tokens the check counted, while the constant table is built from the whole array and walked
// beside the constants the check listed. Handles are looked up by name and descriptions are taken
// by position, so a repeated name is followed on its first holder alone, or a handle would be
// paired with another entry's type.
template <class T>
bool FirstOfItsName(const std::vector<T>& items, size_t uIndex) {
    // Only earlier entries are compared: with the names a, b, a, index 2 meets its own name at
    // index 0 and gives false, while index 0 compares nothing and gives true.
    for (size_t i = 0; i < uIndex; ++i)
        if (items[i].sName == items[uIndex].sName) return false;
    return true;
}

// Visits a constant's elements and members, a few levels down.
void Walk(ID3DXConstantTable& table, D3DXHANDLE hConstant, const d3d9::SCtabType& type, int iDepth) {
    d3dx9::D3DXCONSTANT_DESC desc;
    // Goes in as the room behind desc, which is one description.
    d3dx9::UINT uCount = 1;
    FUZZ_CHECK(table.GetConstantDesc(hConstant, &desc, &uCount) == d3d9::D3D_OK);
    FUZZ_CHECK(desc.Name != nullptr);
    // The walk starts at depth 0, so a handle at depth 4 still has its description checked but is
    // not opened further. This bounds the recursion on deeply nested types.
    if (iDepth > 3) return;
    // An element count of 0 is taken as 1, so the members of a plain constant are visited too.
    const uint32_t uElements = type.uElements > 1 ? type.uElements : 1;
    // At most four elements are opened at each level, as the visits multiply with the depth: an
    // array of 1000 is walked at 0 to 3.
    for (uint32_t e = 0; e < uElements && e < 4; ++e) {
        const D3DXHANDLE hElement = table.GetConstantElement(hConstant, e);
        FUZZ_CHECK(hElement != kNoHandle);
        for (size_t i = 0; i < type.members.size(); ++i) {
            const d3d9::SCtabMember& member = type.members[i];
            const D3DXHANDLE hMember = table.GetConstantByName(hElement, member.sName.c_str());
            // Only a type of class 5 has to give a handle for each member; for other classes a
            // member without one is passed over.
            if (type.uClass == 5) FUZZ_CHECK(hMember != kNoHandle);
            // A name found first on an earlier member stands for that one.
            if (hMember != kNoHandle && FirstOfItsName(type.members, i)) Walk(table, hMember, member.type, iDepth + 1);
        }
    }
    // The index just past the end must find nothing: 3 for an array of three. For a single element
    // the call is still made, but either answer is accepted.
    FUZZ_CHECK(table.GetConstantElement(hConstant, uElements) == kNoHandle || uElements == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size > (1u << 20)) return 0;
    // Exactly the input's whole tokens, so that a read past them is caught.
    const size_t uTokens = size / 4;
    std::unique_ptr<uint32_t[]> tokens(new uint32_t[uTokens > 0 ? uTokens : 1]);
    // Left-over bytes are dropped, so 11 bytes give 2 tokens. Copying also means that pData needs
    // no alignment for 32-bit reads.
    if (uTokens > 0) std::memcpy(tokens.get(), pData, uTokens * 4);

    d3d9::SShaderCodeInfo info;
    std::string error;
    const bool bPassed = d3d9::CShaderCode::Check(tokens.get(), uTokens, info, error);
    // A refusal has to come with a message, and ends the run before the translator or the table
    // sees the tokens.
    if (!bPassed) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    // The count may be lower than the tokens given, since data can follow the end token. The lower
    // bound also keeps the index on the next line from wrapping below zero.
    FUZZ_CHECK(info.uTokenCount >= 2 && info.uTokenCount <= uTokens);
    FUZZ_CHECK(tokens[info.uTokenCount - 1] == d3d9::CShaderCode::kEndToken);

    d3d9::STranslatedShader shader;
    // Code that passes the check may still be refused here; that is no failure, and the constant
    // table is tried all the same.
    if (d3d9::CShaderTranslator::Translate(tokens.get(), info.uTokenCount, info.bVertex, shader, error)) {
        int aiSlots[3] = {0, 0, 0};
        // Adds up the slots by kind: two uniforms of kind 0 with counts 4 and 2 must give 6 in the
        // shader's own total for kind 0.
        for (const d3d9::SShaderUniform& uniform : shader.uniforms) aiSlots[uniform.iKind] += uniform.iCount;
        for (int i = 0; i < 3; ++i) FUZZ_CHECK(aiSlots[i] == shader.aiSlots[i]);
        FUZZ_CHECK(!shader.sGlsl.empty());
    }

    ID3DXConstantTable* pTable = nullptr;
    // The size is in bytes here, not in tokens as in the calls above, and covers the whole array,
    // including what follows the end token.
    const d3d9::HRESULT hr = d3dx9::D3DXGetShaderConstantTable(tokens.get(), uTokens * 4, &pTable);
    FUZZ_CHECK((hr == d3d9::D3D_OK) == info.bHasConstantTable);
    if (pTable == nullptr) return 0;
    const std::vector<d3d9::SCtabConstant>& constants = info.constantTable.constants;
    for (size_t i = 0; i < constants.size(); ++i) {
        const D3DXHANDLE hConstant = pTable->GetConstantByName(kNoHandle, constants[i].sName.c_str());
        FUZZ_CHECK(hConstant != kNoHandle);
        // By position every constant must be reachable, even one whose name is a repeat.
        FUZZ_CHECK(pTable->GetConstant(kNoHandle, static_cast<d3dx9::UINT>(i)) != kNoHandle);
        if (FirstOfItsName(constants, i)) Walk(*pTable, hConstant, constants[i].type, 0);
    }
    FUZZ_CHECK(pTable->GetConstantByName(kNoHandle, "") == kNoHandle);
    // Gives back the reference received from D3DXGetShaderConstantTable; the handles are not used
    // after it.
    pTable->Release();
    return 0;
}
