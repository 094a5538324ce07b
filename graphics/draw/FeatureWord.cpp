// Packing of the program feature word.
#include "graphics/draw/FeatureWord.h"

#include "graphics/draw/DrawContext.h"
#include "graphics/materials/Material.h"
#include "graphics/models/GeometryDrawRecord.h"

namespace qvapi::draw {

namespace {

// Collects material, light and geometry properties in a feature record and packs them into one
// word. BuildMaterialFeatures starts the record anew, so it has to run before
// BuildGeometryFeatures, which only adds to it; MakeFeatureWord comes last.
bool Bit(uint32_t uWord, uint32_t uBit) { return ((uWord >> uBit) & 1u) != 0; }

}  // namespace

// Example: 2 lights, part value 1 and flag 12 give 2 + 64 + 4096 = 4162. Each small field is cut
// to 3 bits, so a count of 8 would read as 0.
uint32_t MakeFeatureWord(const SFeatureRecord& record) {
    uint32_t uWord = (record.uLightCount & 7u) | ((record.uMaterialBits & 7u) << 3) | ((record.uPartValue & 7u) << 6);
    for (uint32_t i = 0; i < SFeatureRecord::kFlagCount; ++i) {
        if (record.abFlags[i]) uWord |= 1u << (SFeatureRecord::kFirstFlagBit + i);
    }
    uWord &= ~(1u << 26);
    // The shift keeps only the low 5 bits of the value.
    return uWord | (record.uMaterialValue << 27);
}

void BuildMaterialFeatures(SFeatureRecord& record, const CMaterial* pMaterial, const SDrawStateRecord* pState) {
    record = SFeatureRecord();
    record.uLightCount = pState != nullptr ? pState->lights.uListedCount : 0;
    const TMaterialDefinition* pDefinition = pMaterial != nullptr ? pMaterial->GetDefinition() : nullptr;
    // No material, or one without a definition image, keeps the default features.
    if (pDefinition == nullptr || pDefinition->pImage == nullptr) return;
    const uint32_t u268 = pDefinition->ReadU32(MaterialLayout::kFeature268);
    const uint32_t u272 = pDefinition->ReadU32(MaterialLayout::kFeature272);
    record.uMaterialBits = u272 & 7u;
    record.uMaterialValue = u268;
    record.SetBit(13, Bit(u272, 5));
    record.SetBit(14, Bit(u272, 6));
    record.SetBit(15, Bit(u272, 7));
    record.SetBit(19, Bit(u272, 3));
    record.SetBit(20, Bit(u272, 4));
    for (uint32_t i = 0; i < 4; ++i) record.SetBit(21 + i, Bit(u272, 8 + i));
    // Tests the whole word: a value of 32 sets bit 25 although bits 27 to 31 stay 0.
    record.SetBit(25, u268 != 0);
    record.SetBit(26, false);
}

void BuildGeometryFeatures(const SGeometryDrawRecord* pGeometry, SFeatureRecord& record) {
    record.SetBit(12, true);
    record.uPartValue = 1;
    // No geometry: the base bits only.
    if (pGeometry == nullptr) return;
    const uint32_t uMask = pGeometry->uStreamMask;
    record.SetBit(9, Bit(uMask, 2));
    record.SetBit(10, Bit(uMask, 3));
    record.SetBit(11, Bit(uMask, 4));
    record.SetBit(16, Bit(uMask, 1));
    record.SetBit(17, Bit(uMask, 8));
    record.SetBit(18, Bit(uMask, 5));
    for (uint32_t i = 0; i < pGeometry->uPartCount && pGeometry->pParts != nullptr; ++i) {
        // One such part decides for the whole geometry, so the search can stop.
        if (pGeometry->pParts[i].uSkinning == 2) {
            record.uPartValue = 4;
            break;
        }
    }
}

}  // namespace qvapi::draw
