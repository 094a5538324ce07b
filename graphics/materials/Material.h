// CMaterial: the run-time material built from one material definition: its
// program, its texture slots and the render values the drawing code reads,
// plus the material's shader parameters. Blocks A to E point into the
// definition until a value is changed for this material only, which gives it
// a copy of its own.
#pragma once

#include <cstdint>

#include "base/global/RntVector.h"
#include "graphics/materials/MaterialDefinition.h"

namespace qvapi::program {
class CProgram;
}
namespace qvapi::res {
class CRenderRes;
}

namespace qvapi {

class CMaterial {
public:
    // A shader parameter of the material (filled by the code that sets material properties).
    struct TMaterialShaderParam {
        uint32_t auValues[4];
    };
    enum EBlock : uint32_t { BLOCK_A = 0, BLOCK_B, BLOCK_C, BLOCK_D, BLOCK_E, BLOCK_COUNT };

    // Built from a definition (which must outlive it), then InitFromDefinition.
    explicit CMaterial(const TMaterialDefinition* pDefinition);
    // Frees the private block copies and the shader parameters.
    ~CMaterial();
    CMaterial(const CMaterial&) = delete;
    CMaterial& operator=(const CMaterial&) = delete;

    // Reads everything again from the definition; private block copies are
    // freed and the blocks point back at the definition.
    void InitFromDefinition();

    // Checks a definition at uOffset of an image of uSize bytes and binds pDefinition to it:
    // the definition, every text, texture slot and the shader-parameter chain at 264 must lie
    // inside the image (texts end inside it, the chain ends within a bounded walk). Nothing in
    // the image changes. False (pDefinition untouched) otherwise.
    static bool RebaseDefinition(TMaterialDefinition& definition, const uint8_t* pImage, uint32_t uSize,
                                 uint32_t uOffset);
    // Loads, as dependencies of pResource, the definition's shader pack (creating and naming its
    // program when the program manager has none) and its up to three textures (name + ".bctex",
    // or the debug texture when that fails); each slot takes the texture record, or null.
    static void ResolveDefinition(res::CRenderRes* pResource, TMaterialDefinition& definition);
    // Forgets the texture objects of a definition's slots (the resource unloads).
    static void ClearDefinitionTextures(TMaterialDefinition& definition);

    // Gives block b a private copy holding the three floats.
    bool SetBlockCopy(EBlock eBlock, const float afValues[3]);

    const TMaterialDefinition* GetDefinition() const { return m_pDefinition; }
    program::CProgram* GetProgram() const { return m_pProgram; }
    const float* GetBlock(EBlock eBlock) const { return eBlock < BLOCK_COUNT ? m_apBlocks[eBlock] : nullptr; }
    // True when block b points at the definition's own values.
    bool IsBlockFromDefinition(EBlock eBlock) const;
    const uint8_t* GetParameterBlock(uint32_t i) const { return i < 5 ? m_apParams[i] : nullptr; }
    const TMaterialTextureSlot* GetTextureSlot(uint32_t i) const { return i < 3 ? m_apTextureSlots[i] : nullptr; }
    uint32_t GetWord8() const { return m_uWord8; }
    uint32_t GetWord12() const { return m_uWord12; }
    uint32_t GetWord172() const { return m_uWord172; }
    uint8_t GetByte176() const { return m_uByte176; }
    uint8_t GetByte177() const { return m_uByte177; }
    uint32_t GetWord184() const { return m_uWord184; }
    uint8_t GetByte178() const { return m_uByte178; }
    uint32_t GetWord188() const { return m_uWord188; }
    uint8_t GetByte179() const { return m_uByte179; }
    float GetFloat192() const { return m_fFloat192; }
    uint32_t GetFlags() const { return m_uFlags; }
    uint32_t GetWord200() const { return m_uWord200; }
    uint32_t GetWord228() const { return m_uWord228; }
    uint8_t GetByte180() const { return m_uByte180; }
    const float* GetFloats232() const { return m_afFloats232; }
    uint32_t GetWord260() const { return m_uWord260; }
    base::global::CRntVector<TMaterialShaderParam>& GetShaderParams() { return m_shaderParams; }

    // Points parameter block i at other values (a model's colour override or a
    // colour animation); null points it back at the definition's block.
    void SetParameterBlock(uint32_t i, const uint8_t* pValues);
    // Points texture slot i at another slot (a texture-mapper animation's own
    // copy); null points it back at the definition's slot.
    void SetTextureSlot(uint32_t i, const TMaterialTextureSlot* pSlot);
    // True when parameter block i points at the definition's own block.
    bool IsParameterBlockFromDefinition(uint32_t i) const;

    // The custom-material overlay changes these two for the materials it covers.
    void SetByte179(uint8_t u) { m_uByte179 = u; }
    void SetWord188(uint32_t u) { m_uWord188 = u; }

private:
    // The definition's own values of block b.
    const float* DefinitionBlock(EBlock eBlock) const;

    const TMaterialDefinition* m_pDefinition;
    program::CProgram* m_pProgram = nullptr;
    uint32_t m_uWord8 = 0;
    uint32_t m_uWord12 = 0;
    const float* m_apBlocks[BLOCK_COUNT] = {};
    const uint8_t* m_apParams[5] = {};
    const TMaterialTextureSlot* m_apTextureSlots[3] = {};
    uint32_t m_uWord172 = 0;
    uint8_t m_uByte176 = 0;
    uint8_t m_uByte177 = 0;
    uint32_t m_uWord184 = 0;
    uint8_t m_uByte178 = 0;
    uint32_t m_uWord188 = 0;
    uint8_t m_uByte179 = 1;
    float m_fFloat192 = 0.0f;
    uint32_t m_uFlags = 0;
    uint32_t m_uWord200 = 0;
    uint32_t m_uWord228 = 0;
    uint8_t m_uByte180 = 0;
    float m_afFloats232[6] = {};
    uint32_t m_uWord260 = 0;
    base::global::CRntVector<TMaterialShaderParam> m_shaderParams;
};

}  // namespace qvapi
