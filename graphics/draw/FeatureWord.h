// The 32-bit program feature word that picks a device program out of a
// material's shader pack: light count, material bits, skinning, vertex
// streams and material flags.
//
//   bits 0-2   lights listed (0 to 7)      bits 16, 17, 18  normals, tangents, colours
//   bits 3-5   definition word 272 0-2     bits 19, 20      word 272 bits 3, 4
//   bits 6-8   4 with a kind-2 part, else 1  bits 21-24     word 272 bits 8-11
//   bits 9-11  texture coordinates 0-2     bit 25           word 268 not 0
//   bit 12     always set                  bit 26           always clear
//   bits 13-15 word 272 bits 5-7           bits 27-31       word 268 bits 0-4
#pragma once

#include <cstdint>

namespace qvapi {
class CMaterial;
struct SGeometryDrawRecord;
}  // namespace qvapi

namespace qvapi::draw {

struct SDrawStateRecord;

// The values a feature word is packed from.
struct SFeatureRecord {
    uint32_t uLightCount = 0;     // 3 bits
    uint32_t uMaterialBits = 0;   // 3 bits
    uint32_t uPartValue = 0;      // 3 bits
    uint32_t uMaterialValue = 0;  // definition word 268
    // Flags of bits 9 to 26 (flag i is bit 9 + i).
    static constexpr uint32_t kFlagCount = 18;
    static constexpr uint32_t kFirstFlagBit = 9;
    bool abFlags[kFlagCount] = {};

    void SetBit(uint32_t uBit, bool bSet) { abFlags[uBit - kFirstFlagBit] = bSet; }
    bool GetBit(uint32_t uBit) const { return abFlags[uBit - kFirstFlagBit]; }
};

// Packs the record (bit 26 is never set).
uint32_t MakeFeatureWord(const SFeatureRecord& record);
// Fills the record anew from the material: the light count (the state's
// listed lights, 0 without a state), word 272's bits and word 268.
void BuildMaterialFeatures(SFeatureRecord& record, const CMaterial* pMaterial, const SDrawStateRecord* pState);
// Adds the geometry's stream flags, bit 12 and the part value.
void BuildGeometryFeatures(const SGeometryDrawRecord* pGeometry, SFeatureRecord& record);

}  // namespace qvapi::draw
