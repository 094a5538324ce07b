// Particle systems: building from the resource, stepping, emitters and properties.
#include "graphics/particles/ParticleSystem.h"

#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "graphics/materials/Material.h"
#include "graphics/models/GeometryDrawRecord.h"
#include "graphics/particles/ParticleAttributeModifier.h"
#include "graphics/particles/ParticleLayout.h"
#include "graphics/particles/ParticleSet.h"
#include "graphics/particles/ParticleSystemResource.h"
#include "graphics/res/RenderRes.h"

namespace qvapi::particle {

namespace L = ParticleLayout;

namespace {

// The bounding radius the sets' draw records get after every tick.
constexpr float kBoundingRadius = 100.0f;

// Deletes the objects first and the array that held them second. Both arguments are references, so
// the owner ends with a null array and a zero count, and a second call finds nothing left to loop
// over.
template <class T>
void DeleteAll(T**& ppItems, uint32_t& uCount) {
    for (uint32_t i = 0; i < uCount; ++i) base::mem::Delete(ppItems[i]);
    base::mem::DeleteArray(ppItems);
    ppItems = nullptr;
    uCount = 0;
}

// The position of an element in a list, or the list's length.
uint32_t IndexInList(const res::CImageView& image, uint32_t uHeadAt, uint32_t uElement) {
    // UINT32_MAX marks "not found yet", because 0 is a valid position.
    uint32_t uFound = UINT32_MAX;
    uint32_t uCount = 0;
    image.WalkList(
        uHeadAt,
        [&](uint32_t u, uint32_t uIndex) {
            // The second test keeps the first match if the element occurs again. The walk still
            // runs to the end, so that uCount becomes the length of the whole list.
            if (u == uElement && uFound == UINT32_MAX) uFound = uIndex;
            return true;
        },
        &uCount);
    // A miss returns the length, which is one past the last valid index. With three materials an
    // unknown element gives 3, and GetMaterial(3) then returns null, so callers need no separate
    // error path.
    return uFound != UINT32_MAX ? uFound : uCount;
}

}  // namespace

// One tick is the period of a system that has no resource. BuildFromResource can replace it, first
// with the period in the image and then with the MinPeriod property.
CParticleSystem::CParticleSystem() : m_fPeriod(L::kTick) {}

// The arrays of sets and materials own their objects, while links and emitters were only given
// pointers to them. Those targets are deleted first, so the destructors of links and emitters must
// not use these pointers.
CParticleSystem::~CParticleSystem() {
    DeleteAll(m_ppSets, m_uSetCount);
    DeleteAll(m_ppMaterials, m_uMaterialCount);
    DeleteAll(m_ppLinks, m_uLinkCount);
    DeleteEmitters();
    // DeleteEmitters keeps the pointer array for reuse, so the array has to be released separately
    // here.
    base::mem::DeleteArray(m_ppEmitters);
    m_properties.Clear();
}

// The lookup gives null for a resource of another kind, and a record that is not rebased is left
// alone. In both cases the system stays empty and can still be built later.
void CParticleSystem::OnResourceAttached() {
    const res::CParticleSystemResource* pResource = res::GetParticleSystemResource(m_pRenderRes);
    if (pResource != nullptr && pResource->bRebased) BuildFromResource(*pResource);
}

void CParticleSystem::BuildFromResource(const res::CParticleSystemResource& resource) {
    if (m_bBuilt || !resource.bRebased) return;
    // Set before any allocation, so a build that runs short of memory is not repeated. What could
    // not be created stays absent.
    m_bBuilt = true;
    const res::CImageView& image = resource.data;
    image.ReadFloat(L::kPeriod, m_fPeriod);

    uint32_t uCount = 0;
    image.CountList(L::kSets, uCount);
    if (uCount > 0) m_ppSets = base::mem::NewArray<CParticleSet*>(uCount, base::mem::E_ALLOC_FX);
    if (m_ppSets != nullptr) {
        // The count is set only once the array exists. GetSet and the loops over the sets test
        // just the count, so after a failed allocation they see an empty list.
        m_uSetCount = uCount;
        image.WalkList(L::kSets, [&](uint32_t uDefinition, uint32_t uIndex) {
            // The set receives the addresses of the system's matrix and random source. The system
            // must therefore stay at its place in memory while its sets exist.
            auto* pSet = base::mem::New<CParticleSet>(
                base::mem::E_ALLOC_FX, SParticleSetDefinition::Read(image, uDefinition), &m_worldMatrix, &m_random);
            // Stored before the check, so that a failed allocation leaves a null slot and does not
            // shift the later sets. Links and emitters find their set by its position, and Step,
            // Reset and IsAlive skip null slots.
            m_ppSets[uIndex] = pSet;
            PROJECT_GUARD(pSet != nullptr, "graphics", true);
            image.WalkList(uDefinition + L::kSetInitModifiers, [&](uint32_t uModifier, uint32_t) {
                pSet->AddInitModifier(CreateModifier(*pSet, image, uModifier));
                return true;
            });
            image.WalkList(uDefinition + L::kSetUpdateModifiers, [&](uint32_t uModifier, uint32_t) {
                pSet->AddUpdateModifier(CreateModifier(*pSet, image, uModifier));
                return true;
            });
            return true;
        });
    }

    if (resource.uMaterialCount > 0) {
        m_ppMaterials = base::mem::NewArray<CMaterial*>(resource.uMaterialCount, base::mem::E_ALLOC_GRX);
    }
    if (m_ppMaterials != nullptr) {
        m_uMaterialCount = resource.uMaterialCount;
        for (uint32_t i = 0; i < m_uMaterialCount; ++i) {
            m_ppMaterials[i] = base::mem::New<CMaterial>(base::mem::E_ALLOC_GRX, &resource.pMaterials[i]);
            // The system's flags are the union over its materials: one material with a flag is
            // enough to set it for the whole system.
            if (m_ppMaterials[i] != nullptr) m_uMaterialFlags |= m_ppMaterials[i]->GetFlags();
        }
    }

    // Links come after sets and materials because they resolve to pointers into both.
    image.CountList(L::kLinks, uCount);
    if (uCount > 0) m_ppLinks = base::mem::NewArray<SParticleLink*>(uCount, base::mem::E_ALLOC_FX);
    if (m_ppLinks != nullptr) {
        m_uLinkCount = uCount;
        image.WalkList(L::kLinks, [&](uint32_t uLink, uint32_t uIndex) {
            auto* pLink = base::mem::New<SParticleLink>(base::mem::E_ALLOC_FX);
            m_ppLinks[uIndex] = pLink;
            PROJECT_GUARD(pLink != nullptr, "graphics", true);
            uint32_t uSet = 0, uMaterial = 0;
            image.ReadWord(uLink + L::kLinkWord, pLink->uDefinitionWord);
            image.ReadWord(uLink + L::kLinkSet, uSet);
            image.ReadWord(uLink + L::kLinkMaterial, uMaterial);
            // A link names its set by index but its material by the place of the material's
            // definition in the image. The position in the material list serves as the index, so
            // the third definition becomes material 2; this relies on the resource's material
            // array following the list order.
            const uint32_t uMaterialIndex = IndexInList(image, L::kMaterials, uMaterial);
            pLink->pMaterial = GetMaterial(uMaterialIndex);
            CParticleSet* pSet = GetSet(uSet);
            pLink->pDrawRecord = pSet != nullptr ? pSet->GetDrawRecord() : nullptr;
            return true;
        });
    }

    image.CountList(L::kEmitters, uCount);
    if (uCount > 0) m_ppEmitters = base::mem::NewArray<CParticleEmitter*>(uCount, base::mem::E_ALLOC_FX);
    if (m_ppEmitters != nullptr) {
        // The capacity is the length of the array, while the count grows only with each emitter
        // made.
        m_uEmitterCapacity = uCount;
        image.WalkList(L::kEmitters, [&](uint32_t uEmitter, uint32_t) {
            uint32_t uSetDefinition = 0;
            image.ReadWord(uEmitter + L::kEmitterSet, uSetDefinition);
            CParticleSet* pSet = GetSet(IndexInList(image, L::kSets, uSetDefinition));
            // An emitter naming no set of the system (damaged data, or the set's allocation failed) is skipped.
            if (pSet == nullptr) return true;
            auto* pEmitter = base::mem::New<CParticleEmitter>(base::mem::E_ALLOC_FX, pSet,
                                                              SParticleEmitterDefinition::Read(image, uEmitter));
            PROJECT_GUARD(pEmitter != nullptr, "graphics", true);
            // A single emitter with a negative duration is enough to make the whole system not
            // finite.
            if (pEmitter->GetDuration() < 0.0f) m_bFinite = 0;
            // Emitters are packed without gaps, unlike sets, so the loops over them need no null
            // test. With four definitions of which one names no set, the count is 3 and the
            // capacity 4, which leaves one slot for AddEmitter.
            m_ppEmitters[m_uEmitterCount++] = pEmitter;
            return true;
        });
    }

    image.WalkList(L::kProperties, [&](uint32_t uProperty, uint32_t) {
        uint32_t uName = 0;
        image.ReadWord(uProperty + L::kPropertyName, uName);
        const char* pName = image.Text(uName);
        const uint8_t* pValues = image.Bytes(uProperty + L::kPropertyValues, 4);
        if (pName != nullptr && pValues != nullptr) {
            // The dictionary holds a pointer and not the floats, so the memory behind pValues must
            // last as long as properties are looked up.
            m_properties.Add(base::global::CStrId(pName), reinterpret_cast<const float*>(pValues));
        }
        return true;
    });
    static const base::global::CStrId kMinPeriod("MinPeriod");
    // Comes after the properties are filled in and after the period was read from the image, so
    // that the property wins when both are present.
    if (const float* pMinPeriod = FindProperty(kMinPeriod)) m_fPeriod = *pMinPeriod;
}

// Each call advances by the fixed tick, whatever m_fPeriod holds; the period only tells the owner
// how often to call. Emitters run before the sets, so what they add in this tick is aged in the
// same call.
void CParticleSystem::Step() {
    for (uint32_t i = 0; i < m_uEmitterCount; ++i) {
        if (m_bEmitting != 0) {
            m_ppEmitters[i]->Update(L::kTick);
        } else {
            // Repeated on each tick while emission is off, so that emitters start from their
            // beginning when the owner sets m_bEmitting again. The sets below keep ageing, which
            // lets existing particles run out.
            m_ppEmitters[i]->Rewind();
        }
    }
    for (uint32_t i = 0; i < m_uSetCount; ++i) {
        CParticleSet* pSet = m_ppSets[i];
        if (pSet == nullptr) continue;
        pSet->Age(L::kTick);
        if (SGeometryDrawRecord* pRecord = pSet->GetDrawRecord()) {
            // The centre follows the system's translation on every tick. The radius is a constant
            // and is not measured from the particles.
            pRecord->worldCentre = m_worldMatrix.GetTranslation();
            pRecord->fWorldRadius = kBoundingRadius;
        }
    }
}

void CParticleSystem::Reset() {
    for (uint32_t i = 0; i < m_uEmitterCount; ++i) m_ppEmitters[i]->Rewind();
    for (uint32_t i = 0; i < m_uSetCount; ++i) {
        if (m_ppSets[i] != nullptr) m_ppSets[i]->Reset();
    }
    // Turns emission back on even if the owner had switched it off. The period, m_bFinite and the
    // list of emitters stay as they are.
    m_bEmitting = 1;
}

// With emission off the emitters are not asked, since Step only rewinds them. A stopped system
// with five particles left is alive until the last of them is removed.
bool CParticleSystem::IsAlive() const {
    if (m_bEmitting != 0) {
        for (uint32_t i = 0; i < m_uEmitterCount; ++i) {
            if (m_ppEmitters[i]->IsActive()) return true;
        }
    }
    for (uint32_t i = 0; i < m_uSetCount; ++i) {
        if (m_ppSets[i] != nullptr && m_ppSets[i]->GetLiveCount() > 0) return true;
    }
    return false;
}

// Leaves the array and its capacity in place, so that AddEmitter can fill the same slots again.
void CParticleSystem::DeleteEmitters() {
    for (uint32_t i = 0; i < m_uEmitterCount; ++i) base::mem::Delete(m_ppEmitters[i]);
    m_uEmitterCount = 0;
}

void CParticleSystem::ClearEmitters() {
    DeleteEmitters();
    base::mem::DeleteArray(m_ppEmitters);
    m_ppEmitters = base::mem::NewArray<CParticleEmitter*>(kClearedEmitterCapacity, base::mem::E_ALLOC_FX);
    // If the new array could not be allocated the capacity is 0, which makes AddEmitter refuse
    // before it touches the null array.
    m_uEmitterCapacity = m_ppEmitters != nullptr ? kClearedEmitterCapacity : 0;
}

CParticleEmitter* CParticleSystem::AddEmitter(uint32_t uShape, float fDuration, float fDelay, float fInterval,
                                              float fIntervalVariation, float fRate, float fRateVariation,
                                              float fInnerRadius, const base::math::CVector3D& position,
                                              const base::math::CVector3D& rotation,
                                              const base::math::CVector3D& extents) {
    CParticleSet* pSet = GetSet(0);
    // The array is never grown here. A system whose emitter definitions were all built is already
    // full and gets null, until DeleteEmitters or ClearEmitters frees slots; after ClearEmitters
    // the 31st call is refused.
    if (pSet == nullptr || m_uEmitterCount >= m_uEmitterCapacity) return nullptr;
    SParticleEmitterDefinition definition;
    definition.fDuration = fDuration;
    definition.fDelay = fDelay;
    definition.fRate = fRate;
    definition.fRateVariation = fRateVariation;
    definition.fInterval = fInterval;
    definition.fIntervalVariation = fIntervalVariation;
    definition.uShape = uShape;
    definition.fInnerRadius = fInnerRadius;
    definition.position = position;
    definition.rotation = rotation;
    definition.extents = extents;
    auto* pEmitter = base::mem::New<CParticleEmitter>(base::mem::E_ALLOC_FX, pSet, definition);
    PROJECT_GUARD(pEmitter != nullptr, "graphics", nullptr);
    if (fDuration < 0.0f) m_bFinite = 0;
    m_ppEmitters[m_uEmitterCount++] = pEmitter;
    return pEmitter;
}

// The three public variants differ only in the shape they pass. Seven floats follow each other in
// the list, so a changed order must be carried through all of them: the compiler would accept
// swapped values.
CParticleEmitter* CParticleSystem::AddCircleEmitter(float fDuration, float fDelay, float fInterval,
                                                    float fIntervalVariation, float fRate, float fRateVariation,
                                                    float fInnerRadius, const base::math::CVector3D& position,
                                                    const base::math::CVector3D& rotation,
                                                    const base::math::CVector3D& extents) {
    return AddEmitter(EMITTER_CIRCLE, fDuration, fDelay, fInterval, fIntervalVariation, fRate, fRateVariation,
                      fInnerRadius, position, rotation, extents);
}

CParticleEmitter* CParticleSystem::AddSphereEmitter(float fDuration, float fDelay, float fInterval,
                                                    float fIntervalVariation, float fRate, float fRateVariation,
                                                    float fInnerRadius, const base::math::CVector3D& position,
                                                    const base::math::CVector3D& rotation,
                                                    const base::math::CVector3D& extents) {
    return AddEmitter(EMITTER_SPHERE, fDuration, fDelay, fInterval, fIntervalVariation, fRate, fRateVariation,
                      fInnerRadius, position, rotation, extents);
}

CParticleEmitter* CParticleSystem::AddCubeEmitter(float fDuration, float fDelay, float fInterval,
                                                  float fIntervalVariation, float fRate, float fRateVariation,
                                                  float fInnerRadius, const base::math::CVector3D& position,
                                                  const base::math::CVector3D& rotation,
                                                  const base::math::CVector3D& extents) {
    return AddEmitter(EMITTER_CUBE, fDuration, fDelay, fInterval, fIntervalVariation, fRate, fRateVariation,
                      fInnerRadius, position, rotation, extents);
}

// Null means that the name is not in the dictionary, because only non-null values are added. The
// returned pointer is the stored one, not a copy.
const float* CParticleSystem::FindProperty(const base::global::CStrId& name) const {
    auto* pElement = m_properties.Find(name);
    return pElement != nullptr ? pElement->m_value : nullptr;
}

}  // namespace qvapi::particle
