// The run-time material: reading a definition, the checking walk over it.
#include "graphics/materials/Material.h"

#include "base/mem/Memory.h"
#include "graphics/materials/MaterialPrograms.h"

namespace qvapi {

namespace L = MaterialLayout;

namespace {

// Checks a material definition inside an image and builds the run-time material from it.
// RebaseDefinition tests references once, so that InitFromDefinition can follow offsets without
// bounds checks. Blocks, parameter blocks and texture slots start as pointers into the definition;
// SetBlockCopy swaps a block for an owned copy, while the other two setters store borrowed
// pointers. Who owns a block is decided by comparing its pointer with the definition's, so this
// table must follow the order of EBlock.
constexpr uint32_t kBlockOffsets[CMaterial::BLOCK_COUNT] = {L::kBlockA, L::kBlockB, L::kBlockC, L::kBlockD, L::kBlockE};

// Copying the bytes avoids a misaligned 32-bit read, since an offset taken from the image need not
// be a multiple of 4.
uint32_t ReadU32(const uint8_t* p) {
    uint32_t u;
    std::memcpy(&u, p, 4);
    return u;
}

// A reference of the definition: 0, or uBytes inside the image.
bool RefInside(uint32_t uSize, uint32_t uRef, uint32_t uBytes) {
    // Subtracting after the size test avoids the overflow that uRef + uBytes could have. With a
    // size of 100 and 60 bytes wanted, reference 40 passes and 41 fails.
    return uRef == 0 || (uRef <= uSize && uSize - uRef >= uBytes);
}

// A text reference: 0, or a NUL-terminated text inside the image.
bool TextInside(const uint8_t* pImage, uint32_t uSize, uint32_t uRef) {
    // The search stops at the image's end, so a text starting in the last byte passes only if that
    // byte is the NUL.
    return uRef == 0 || (uRef < uSize && std::memchr(pImage + uRef, 0, uSize - uRef) != nullptr);
}

}  // namespace

CMaterial::CMaterial(const TMaterialDefinition* pDefinition) : m_pDefinition(pDefinition), m_shaderParams(50, 10) {
    InitFromDefinition();
}

CMaterial::~CMaterial() {
    for (uint32_t b = 0; b < BLOCK_COUNT; ++b) {
        // Only copies made by SetBlockCopy are freed. The comparison reads the definition, which
        // must therefore still exist here.
        if (m_apBlocks[b] != nullptr && !IsBlockFromDefinition(static_cast<EBlock>(b)))
            base::mem::MemFree(const_cast<float*>(m_apBlocks[b]));
        m_apBlocks[b] = nullptr;
    }
}

const float* CMaterial::DefinitionBlock(EBlock eBlock) const {
    if (m_pDefinition == nullptr || m_pDefinition->pImage == nullptr) return nullptr;
    return reinterpret_cast<const float*>(m_pDefinition->Data() + kBlockOffsets[eBlock]);
}

bool CMaterial::IsBlockFromDefinition(EBlock eBlock) const {
    // Without a definition image both pointers are null, so an untouched block counts as the
    // definition's and is not freed.
    return eBlock < BLOCK_COUNT && m_apBlocks[eBlock] == DefinitionBlock(eBlock);
}

bool CMaterial::SetBlockCopy(EBlock eBlock, const float afValues[3]) {
    if (eBlock >= BLOCK_COUNT) return false;
    float* pCopy;
    // An existing private copy is overwritten in place, so repeated changes allocate once.
    if (m_apBlocks[eBlock] != nullptr && !IsBlockFromDefinition(eBlock)) {
        pCopy = const_cast<float*>(m_apBlocks[eBlock]);
    } else {
        pCopy = static_cast<float*>(base::mem::MemAlloc(3 * sizeof(float), 4, base::mem::E_ALLOC_GRX));
        // The block pointer has not changed yet, so a failed allocation keeps the current values.
        if (pCopy == nullptr) return false;
    }
    std::memcpy(pCopy, afValues, 3 * sizeof(float));
    m_apBlocks[eBlock] = pCopy;
    return true;
}

void CMaterial::SetParameterBlock(uint32_t i, const uint8_t* pValues) {
    if (i >= 5 || m_pDefinition == nullptr || m_pDefinition->pImage == nullptr) return;
    // The pointer is borrowed: the values must stay valid until the block is pointed elsewhere.
    m_apParams[i] = pValues != nullptr ? pValues : m_pDefinition->Data() + L::kParams[i];
}

void CMaterial::SetTextureSlot(uint32_t i, const TMaterialTextureSlot* pSlot) {
    if (i >= 3 || m_pDefinition == nullptr) return;
    const TMaterialTextureSlot& own = m_pDefinition->aSlots[i];
    // Going back to the definition gives null when its slot has no mapping record, the same rule
    // InitFromDefinition applies.
    m_apTextureSlots[i] = pSlot != nullptr ? pSlot : own.pMapping != nullptr ? &own : nullptr;
}

bool CMaterial::IsParameterBlockFromDefinition(uint32_t i) const {
    return i < 5 && m_pDefinition != nullptr && m_pDefinition->pImage != nullptr &&
           m_apParams[i] == m_pDefinition->Data() + L::kParams[i];
}

void CMaterial::InitFromDefinition() {
    const TMaterialDefinition* d = m_pDefinition;
    if (d == nullptr || d->pImage == nullptr) return;
    m_pProgram = FindMaterialProgram(d->ReadText(L::kProgramName));
    m_uWord8 = d->ReadU32(L::kWord8);
    m_uWord12 = d->ReadU32(L::kWord12);
    for (uint32_t b = 0; b < BLOCK_COUNT; ++b) {
        const auto eBlock = static_cast<EBlock>(b);
        if (IsBlockFromDefinition(eBlock)) continue;
        // A null block, as at construction, has nothing to free; a private copy must go before its
        // pointer is overwritten.
        if (m_apBlocks[b] != nullptr) base::mem::MemFree(const_cast<float*>(m_apBlocks[b]));
        m_apBlocks[b] = DefinitionBlock(eBlock);
    }
    // Overriding parameter and slot pointers are replaced without a free, because the material
    // never owned them.
    for (uint32_t i = 0; i < 5; ++i) m_apParams[i] = d->Data() + L::kParams[i];
    for (uint32_t i = 0; i < 3; ++i) m_apTextureSlots[i] = d->aSlots[i].pMapping != nullptr ? &d->aSlots[i] : nullptr;
    m_uWord172 = d->ReadU32(L::kWord172);
    m_uByte176 = d->ReadByte(L::kByte176);
    m_uByte177 = d->ReadByte(L::kByte177);
    m_uWord184 = d->ReadU32(L::kWord184);
    m_uByte178 = d->ReadByte(L::kByte178);
    m_uWord188 = d->ReadU32(L::kWord188);
    m_uByte179 = d->ReadByte(L::kByte179);
    m_fFloat192 = d->ReadFloat(L::kFloat192);
    m_uFlags = d->ReadU32(L::kFlags);
    m_uWord200 = d->ReadU32(L::kWord200);
    m_uWord228 = d->ReadU32(L::kWord228);
    m_uByte180 = d->ReadByte(L::kByte180);
    for (uint32_t i = 0; i < 6; ++i) m_afFloats232[i] = d->ReadFloat(L::kFloats232 + 4 * i);
    m_uWord260 = d->ReadU32(L::kWord260);
}

bool CMaterial::RebaseDefinition(TMaterialDefinition& definition, const uint8_t* pImage, uint32_t uSize,
                                 uint32_t uOffset) {
    // Offset 0 is refused, as 0 means no reference. With a size of 300, offset 24 leaves exactly
    // the 276 bytes needed and 25 fails.
    if (pImage == nullptr || uOffset == 0 || uOffset > uSize || uSize - uOffset < L::kSize) return false;
    const uint8_t* p = pImage + uOffset;
    const uint32_t auTexts[] = {L::kName, L::kProgramName, L::kTextureNames[0], L::kTextureNames[1],
                                L::kTextureNames[2]};
    for (uint32_t uField : auTexts) {
        if (!TextInside(pImage, uSize, ReadU32(p + uField))) return false;
    }
    for (uint32_t uField : L::kTextureSlots) {
        if (!RefInside(uSize, ReadU32(p + uField), L::kMappingSize)) return false;
    }
    if (!RefInside(uSize, ReadU32(p + L::kRef256), 4)) return false;
    // The shader-parameter chain: nodes of (item, next); a walk longer than the
    // image has nodes is a loop.
    uint32_t uNode = ReadU32(p + L::kShaderParams);
    for (uint32_t uSteps = 0; uNode != 0; ++uSteps) {
        // An image of 80 bytes gives a limit of 10: the eleventh node is still read, and a twelfth
        // returns false.
        if (uSteps > uSize / 8 || !RefInside(uSize, uNode, 8)) return false;
        if (!RefInside(uSize, ReadU32(pImage + uNode), L::kShaderParamSize)) return false;
        uNode = ReadU32(pImage + uNode + 4);
    }

    TMaterialDefinition bound;
    bound.pImage = pImage;
    bound.uImageSize = uSize;
    bound.uOffset = uOffset;
    // ReadRef needs pImage and uOffset set first. The texture pointers of the new record start
    // null, so binding again forgets earlier textures.
    for (uint32_t i = 0; i < 3; ++i) bound.aSlots[i].pMapping = bound.ReadRef(L::kTextureSlots[i]);
    definition = bound;
    return true;
}

void CMaterial::ClearDefinitionTextures(TMaterialDefinition& definition) {
    // The mapping pointers stay, so the slots remain bound to the image.
    for (TMaterialTextureSlot& slot : definition.aSlots) slot.pTexture = nullptr;
}

}  // namespace qvapi
