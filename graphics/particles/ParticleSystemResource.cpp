// Particle-system files: the checking walk, the loader and the unloader.
#include "graphics/particles/ParticleSystemResource.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "base/log/Assert.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "graphics/materials/Material.h"
#include "graphics/particles/ParticleLayout.h"
#include "graphics/res/RenderRes.h"
#include "graphics/res/RenderResKindLoader.h"

namespace qvapi::res {

namespace L = particle::ParticleLayout;

namespace {

// Checks a particle-system image and keeps a record of it with resolved materials.
// LoadParticleRecord makes the record, then LoadParticleSystemResource runs
// RebaseParticleSystemData over the whole image before it builds the material table, so later
// steps work on offsets already proven to fit. The check only reads the image: lists are walked by
// offset, and modifier definitions recurse into their nested children. bRebased marks a finished
// load and is what lets UnloadParticleSystemResource free the table.
constexpr uint32_t kRecordAlignment = 128;

// A failed read is not reported here, so callers test the range with Contains or refuse the value
// they get.
uint32_t Word(const CImageView& image, uint32_t uAt) {
    uint32_t u = 0;
    image.ReadWord(uAt, u);
    return u;
}

// The element offsets of a list in list order; false when it is damaged or memory is exhausted.
class COffsetList {
public:
    // Copying is deleted because the destructor frees m_pOffsets; two copies would free the same
    // array.
    COffsetList() = default;
    COffsetList(const COffsetList&) = delete;
    COffsetList& operator=(const COffsetList&) = delete;
    ~COffsetList() { base::mem::DeleteArray(m_pOffsets); }

    // Counts first to size the array exactly, then walks the same list again to fill it. Meant for
    // one call per object, since a second would overwrite the pointer to the first array. An empty
    // list succeeds without allocating.
    bool Collect(const CImageView& image, uint32_t uHeadAt) {
        if (!image.CountList(uHeadAt, m_uCount)) return false;
        if (m_uCount == 0) return true;
        m_pOffsets = base::mem::NewArray<uint32_t>(m_uCount, base::mem::E_ALLOC_GRX);
        PROJECT_GUARD(m_pOffsets != nullptr, "graphics", false);
        return image.WalkList(uHeadAt, [&](uint32_t uElement, uint32_t uIndex) {
            m_pOffsets[uIndex] = uElement;
            return true;
        });
    }
    uint32_t GetCount() const { return m_uCount; }
    // Offset 0 means no reference and is refused before the search. With an empty list both ends
    // of the range are null, so nothing is found.
    bool Has(uint32_t uOffset) const {
        return uOffset != 0 && std::find(m_pOffsets, m_pOffsets + m_uCount, uOffset) != m_pOffsets + m_uCount;
    }

private:
    uint32_t* m_pOffsets = nullptr;
    uint32_t m_uCount = 0;
};

// Bytes of the parameters of the kinds whose size follows the value type, by component count 1 to 3.
constexpr uint32_t kValueSize[4] = {0, 12, 16, 20};
// Eight bytes plus two floats per component, and one more byte from two components up: 8 + 2 * 8 +
// 1 = 25 for two.
constexpr uint32_t kRangeSize[4] = {0, 16, 25, 33};
// Sixteen bytes plus 12 per component, so 16 + 3 * 12 = 52 for three. Entry 0 of these tables is
// not reached, because RebaseParticleModifier returns earlier for 0 components.
constexpr uint32_t k4KeySize[4] = {0, 28, 40, 52};

// The sampler of a curve or pattern modifier at uOffset: a kind 0 to 2, the loop record inside the image.
bool SamplerOk(const CImageView& image, uint32_t uOffset) {
    const uint32_t uKind = Word(image, uOffset + L::kSamplerKind);
    if (uKind > 2) return false;
    // Only kind 2 refers to a loop record; kinds 0 and 1 pass without one being looked at.
    if (uKind != 2) return true;
    const uint32_t uLoop = Word(image, uOffset + L::kSamplerLoop);
    return uLoop != 0 && image.Contains(uLoop, L::kLoopRecordSize);
}

// Each curve starts with its key count, followed by the keys at kInlineCurveKeys. The list must
// hold at least one curve per component: two curves fail for a three-component value, four are
// accepted.
bool CurveListOk(const CImageView& image, uint32_t uOffset, uint32_t uComponents) {
    uint32_t uCount = 0;
    const bool bCurves = image.WalkList(
        uOffset + L::kCurveList,
        [&](uint32_t uCurve, uint32_t) {
            uint32_t uKeys = 0;
            return uCurve != 0 && image.ReadWord(uCurve, uKeys) && image.Contains(uCurve, L::kInlineCurveKeys) &&
                   image.Contains(uCurve + L::kInlineCurveKeys, uint64_t(uKeys) * L::kInlineKeySize);
        },
        &uCount);
    return bCurves && uCount >= uComponents;
}

// The rounded frame count of a pattern definition, 0 for none.
bool PatternFrames(const CImageView& image, uint32_t uOffset, uint32_t& uFrames) {
    float fFrames = 0.0f;
    image.ReadFloat(uOffset + L::kPatternFrames, fFrames);
    fFrames = std::round(fFrames);
    uFrames = 0;
    // Written as a negated comparison so that NaN also ends here as no frames. Rounding comes
    // first, so 0.5 counts as one frame and 0.4 as none.
    if (!(fFrames >= 1.0f)) return true;
    // Each frame takes a 4-byte table entry, so a 400-byte image can hold no more than 100. The
    // limit also keeps the cast below within the range of uint32_t.
    if (fFrames > float(image.GetSize() / 4)) return false;
    uFrames = static_cast<uint32_t>(fFrames);
    return true;
}

bool PropertyOk(const CImageView& image, uint32_t uProperty) {
    // The floats are handed out as a float pointer: they must be aligned.
    if (uProperty == 0 || uProperty % 4 != 0 || !image.Contains(uProperty, 8)) return false;
    const char* pName = image.Text(Word(image, uProperty + L::kPropertyName));
    // Damaged data: the reader refuses the record.
    if (pName == nullptr) return false;
    // A property named Preload carries two floats, so 8 bytes must fit; every other name carries
    // one and needs 4.
    const uint32_t uFloats = std::string_view(pName) == "Preload" ? 2 : 1;
    return image.Contains(uProperty + L::kPropertyValues, 4 * uFloats);
}

// The image and owner are set before the load because it reads both from the record. A failed load
// leaves no material table behind, so deleting the record is enough.
void* LoadParticleRecord(CRenderRes* pOwner) {
    auto* pRecord = base::mem::NewAligned<CParticleSystemResource>(kRecordAlignment, base::mem::E_ALLOC_GRX);
    PROJECT_GUARD(pRecord != nullptr, "graphics", nullptr);
    pRecord->data = pOwner->GetImage();
    pRecord->pOwner = pOwner;
    if (!LoadParticleSystemResource(pRecord)) {
        base::mem::Delete(pRecord);
        return nullptr;
    }
    return pRecord;
}

void UnloadParticleRecord(void* pRecord) {
    auto* pParticles = static_cast<CParticleSystemResource*>(pRecord);
    // Must come before the delete: the record holds its material table by raw pointer and does not
    // free it itself.
    UnloadParticleSystemResource(pParticles);
    base::mem::Delete(pParticles);
}

}  // namespace

// Checks one definition by its kind and calls itself for the child of an additive, multiplicative
// or periodic modifier. The child lies inside the parent's definition and keeps its component
// count: an additive modifier on a three-component value with a constant child needs 20 bytes from
// uOffset + kModifierChild. The depth limit bounds the recursion whatever the file holds.
bool RebaseParticleModifier(const CImageView& image, uint32_t uOffset, uint32_t uComponents, uint32_t uDepth) {
    if (uDepth > L::kMaxModifierDepth || !image.Contains(uOffset, L::kModifierParams)) return false;
    if (uComponents < 1 || uComponents > 3) return true;  // no modifier is built
    const bool b3D = uComponents == 3;
    switch (Word(image, uOffset + L::kModifierKind)) {
        case L::MOD_VALUE: return image.Contains(uOffset, kValueSize[uComponents]);
        case L::MOD_RANGE: return image.Contains(uOffset, kRangeSize[uComponents]);
        case L::MOD_ADDITIVE:
        case L::MOD_MULTIPLICATIVE:
            return RebaseParticleModifier(image, uOffset + L::kModifierChild, uComponents, uDepth + 1);
        case L::MOD_CURVE:
            return image.Contains(uOffset, L::kCurveList + 4) && SamplerOk(image, uOffset) &&
                   CurveListOk(image, uOffset, uComponents);
        case L::MOD_4KEY: return image.Contains(uOffset, k4KeySize[uComponents]);
        case L::MOD_PATTERN: {
            // A pattern is checked for two-component values only; for other counts its parameters
            // are not looked at and the definition passes.
            if (uComponents != 2) return true;
            uint32_t uFrames = 0;
            // The fixed part must fit before its fields are read, and the frame count must be
            // known before the table can be measured: 5 frames need 20 bytes from kPatternTable.
            return image.Contains(uOffset, L::kPatternTable) && SamplerOk(image, uOffset) &&
                   Word(image, uOffset + L::kPatternColumns) != 0 && Word(image, uOffset + L::kPatternRows) != 0 &&
                   PatternFrames(image, uOffset, uFrames) &&
                   image.Contains(uOffset + L::kPatternTable, uint64_t(uFrames) * 4);
        }
        // Origin, spin and look-at parameters are checked only for three-component values; on
        // other values these kinds pass unread.
        case L::MOD_ORIGIN: return !b3D || image.Contains(uOffset, 13);
        case L::MOD_SPIN: return !b3D || image.Contains(uOffset, 24);
        case L::MOD_LOOKAT: {
            if (!b3D) return true;
            const uint32_t uSource = Word(image, uOffset + L::kModifierParams);
            // The source must be one of the attributes from TARGET_POSITION to TARGET_COLOUR, or
            // the displacement; any other number refuses the file.
            return image.Contains(uOffset, 12) && ((uSource >= L::TARGET_POSITION && uSource <= L::TARGET_COLOUR) ||
                                                   uSource == L::SOURCE_DISPLACEMENT);
        }
        case L::MOD_PERIODIC:
            return image.Contains(uOffset, L::kPeriodicChild) &&
                   RebaseParticleModifier(image, uOffset + L::kPeriodicChild, uComponents, uDepth + 1);
        default: return true;  // motion and world have no parameters; other kinds build nothing
    }
}

// Sets and materials are collected first because links and emitters are checked against them. The
// checks then run list by list and stop at the first failure.
bool RebaseParticleSystemData(const CImageView& image) {
    if (!image.Contains(0, L::kRootEnd)) return false;
    COffsetList sets, materials;
    if (!sets.Collect(image, L::kSets) || !materials.Collect(image, L::kMaterials)) return false;
    // A definition in a list names its own target, which gives the component count; nested
    // children inherit that count instead.
    auto topLevel = [&](uint32_t uDefinition, uint32_t) {
        uint32_t uTarget = 0;
        return uDefinition != 0 && image.ReadWord(uDefinition + L::kModifierTarget, uTarget) &&
               RebaseParticleModifier(image, uDefinition, L::TargetComponents(uTarget), 0);
    };
    const bool bSets = image.WalkList(L::kSets, [&](uint32_t uSet, uint32_t) {
        return uSet != 0 && image.Contains(uSet, L::kSetRecordSize) &&
               Word(image, uSet + L::kSetCapacity) <= L::kMaxSetCapacity &&
               image.WalkList(uSet + L::kSetInitModifiers, topLevel) &&
               image.WalkList(uSet + L::kSetUpdateModifiers, topLevel);
    });
    if (!bSets) return false;
    const bool bMaterials = image.WalkList(L::kMaterials, [&](uint32_t uMaterial, uint32_t) {
        // A scratch definition: only the result of the check matters here, and the load fills the
        // lasting ones later.
        TMaterialDefinition definition;
        return uMaterial != 0 && CMaterial::RebaseDefinition(definition, image.GetData(), image.GetSize(), uMaterial);
    });
    return bMaterials &&
           image.WalkList(L::kLinks,
                          [&](uint32_t uLink, uint32_t) {
                              // A link names its set by index but its material by offset. With 3
                              // sets the indices 0 to 2 pass; without sets no link can pass.
                              // Emitters name their set by offset.
                              return uLink != 0 && image.Contains(uLink, L::kLinkRecordSize) &&
                                     Word(image, uLink + L::kLinkSet) < sets.GetCount() &&
                                     materials.Has(Word(image, uLink + L::kLinkMaterial));
                          }) &&
           image.WalkList(L::kEmitters,
                          [&](uint32_t uEmitter, uint32_t) {
                              return uEmitter != 0 && image.Contains(uEmitter, L::kEmitterRecordSize) &&
                                     sets.Has(Word(image, uEmitter + L::kEmitterSet));
                          }) &&
           image.WalkList(L::kModifiers, topLevel) &&
           image.WalkList(L::kProperties, [&](uint32_t uProperty, uint32_t) { return PropertyOk(image, uProperty); });
}

bool LoadParticleSystemResource(CParticleSystemResource* pRecord) {
    // A resource without a particle record loads nothing.
    if (pRecord == nullptr) return false;
    // A record without data succeeds with bRebased still 0, so a later unload has nothing to do.
    if (pRecord->data.IsEmpty() || pRecord->bRebased) return true;
    const CImageView& image = pRecord->data;
    if (!RebaseParticleSystemData(image)) {
        LOG_WARN("graphics", "particle system '%s' is damaged (a reference or count does not fit the file); not loaded",
                 pRecord->pOwner != nullptr ? pRecord->pOwner->GetName().CStr() : "");
        return false;
    }
    uint32_t uCount = 0;
    image.CountList(L::kMaterials, uCount);
    if (uCount > 0) {
        pRecord->pMaterials = base::mem::NewArray<TMaterialDefinition>(uCount, base::mem::E_ALLOC_GRX);
        PROJECT_GUARD(pRecord->pMaterials != nullptr, "graphics", false);
    }
    image.WalkList(L::kMaterials, [&](uint32_t uMaterial, uint32_t uIndex) {
        TMaterialDefinition& definition = pRecord->pMaterials[uIndex];
        // The result can be dropped, since the same call on the same offset has just passed in the
        // check.
        CMaterial::RebaseDefinition(definition, image.GetData(), image.GetSize(), uMaterial);
        CMaterial::ResolveDefinition(pRecord->pOwner, definition);
        ++pRecord->uMaterialCount;
        return true;
    });
    // Set last, so a load that failed above is not taken for a finished one.
    pRecord->bRebased = 1;
    return true;
}

void UnloadParticleSystemResource(CParticleSystemResource* pRecord) {
    if (pRecord == nullptr || !pRecord->bRebased) return;
    // The textures are cleared while the definitions still exist. Resetting the fields afterwards
    // makes a second unload return at once and lets the record be loaded again.
    for (uint32_t i = 0; i < pRecord->uMaterialCount; ++i) CMaterial::ClearDefinitionTextures(pRecord->pMaterials[i]);
    base::mem::DeleteArray(pRecord->pMaterials);
    pRecord->pMaterials = nullptr;
    pRecord->uMaterialCount = 0;
    pRecord->bRebased = 0;
}

CParticleSystemResource* GetParticleSystemResource(const CRenderRes* pResource) {
    // The type is tested first because the static cast cannot tell whose record it is given.
    if (pResource == nullptr || pResource->GetType() != RRT_PARTICLE) return nullptr;
    return static_cast<CParticleSystemResource*>(pResource->GetRecord());
}

void InstallParticleSystemResourceLoader() {
    SRenderResKindLoader loader;
    loader.pfnLoad = &LoadParticleRecord;
    loader.pfnUnload = &UnloadParticleRecord;
    SetRenderResKindLoader(RRT_PARTICLE, loader);
}

}  // namespace qvapi::res
