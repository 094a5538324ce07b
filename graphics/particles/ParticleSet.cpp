// Particle sets: spawning, ageing, compaction and the quads of the live particles.
#include "graphics/particles/ParticleSet.h"

#include <cmath>
#include <cstring>

#include "base/math/Angles.h"
#include "graphics/particles/ParticleAttributeModifier.h"
#include "graphics/particles/ParticleEmitter.h"
#include "graphics/particles/ParticleLayout.h"
#include "graphics/res/ImageView.h"

namespace qvapi::particle {

namespace L = ParticleLayout;
using base::math::CVector2D;
using base::math::CVector3D;

namespace {

// Has static storage because sets keep its address, as their world matrix or as their part's
// matrix, for as long as they live.
const base::math::CMatrix4x4 kIdentity;

// Element formats (component count << 16 | type 3, float) and attribute ids of the vertex.
constexpr uint32_t kFloat2 = 2u << 16 | 3u;
constexpr uint32_t kFloat3 = 3u << 16 | 3u;
constexpr uint32_t kFloat4 = 4u << 16 | 3u;
// These ids pair with the byte offsets 0, 12 and 20 at which FillBuffers writes position, texture
// coordinates and colour.
constexpr uint32_t kPositionAttribute = 0;
constexpr uint32_t kTexCoordAttribute = 2;
constexpr uint32_t kColourAttribute = 5;
// Triangle list of 16-bit indices.
constexpr uint32_t kIndexFormat = 1u << 16 | 2u;

CVector3D ReadVector(const res::CImageView& image, uint32_t uAt) {
    CVector3D v;
    image.ReadFloat(uAt, v.x);
    image.ReadFloat(uAt + 4, v.y);
    image.ReadFloat(uAt + 8, v.z);
    return v;
}

CVector2D ReadVector2(const res::CImageView& image, uint32_t uAt) {
    CVector2D v;
    image.ReadFloat(uAt, v.x);
    image.ReadFloat(uAt + 4, v.y);
    return v;
}

// Applies the upper 3 x 3 alone, each row dotted with v, so the translation is left out: right for
// directions and velocities, wrong for points.
CVector3D Turn(const base::math::CMatrix4x4& m, const CVector3D& v) {
    const float* a = m.m_af;
    return CVector3D(a[0] * v.x + a[1] * v.y + a[2] * v.z, a[4] * v.x + a[5] * v.y + a[6] * v.z,
                     a[8] * v.x + a[9] * v.y + a[10] * v.z);
}

// Moves the caller's pointer on by 4 bytes per float, so successive calls write one packed vertex
// after another. The copy goes through memcpy because the target is a plain byte buffer.
void PutFloats(uint8_t*& p, std::initializer_list<float> values) {
    for (float f : values) {
        std::memcpy(p, &f, 4);
        p += 4;
    }
}

template <class THandle>
void Release(THandle*& pHandle) {
    // A buffer never made has nothing to release.
    if (pHandle == nullptr) return;
    // The handle type picks the matching queue at compile time. Clearing the caller's pointer
    // afterwards makes a second Release of the same slot harmless.
    if constexpr (std::is_same_v<THandle, windx9::TVtxBufferInfo>) {
        windx9::QueueVertexBufferRelease(pHandle);
    } else {
        windx9::QueueIndexBufferRelease(pHandle);
    }
    pHandle = nullptr;
}

}  // namespace

// The two modifier lists of the record are not read here; modifiers reach the set through
// AddInitModifier and AddUpdateModifier.
SParticleSetDefinition SParticleSetDefinition::Read(const res::CImageView& image, uint32_t uOffset) {
    SParticleSetDefinition d;
    const uint8_t* pWorld = image.Bytes(uOffset + L::kSetWorldSpace, 1);
    // The flag is a single byte, fetched through a range check; when it lies outside the image the
    // set counts as not in world space.
    d.bWorldSpace = pWorld != nullptr ? *pWorld : 0;
    image.ReadWord(uOffset + L::kSetCapacity, d.uCapacity);
    image.ReadWord(uOffset + L::kSetOrientation, d.uOrientation);
    image.ReadFloat(uOffset + L::kSetPivot, d.fPivotX);
    image.ReadFloat(uOffset + L::kSetPivot + 4, d.fPivotY);
    image.ReadFloat(uOffset + L::kSetLifetime, d.fLifetime);
    d.position = ReadVector(image, uOffset + L::kSetPosition);
    d.rotation = ReadVector(image, uOffset + L::kSetRotation);
    d.size = ReadVector(image, uOffset + L::kSetSize);
    d.sizeScale = ReadVector(image, uOffset + L::kSetSizeScale);
    d.velocity = ReadVector(image, uOffset + L::kSetVelocity);
    d.colour = ReadVector(image, uOffset + L::kSetColour);
    image.ReadFloat(uOffset + L::kSetAlpha, d.fAlpha);
    d.textureOffset = ReadVector2(image, uOffset + L::kSetTextureOffset);
    image.ReadFloat(uOffset + L::kSetSpin, d.fSpin);
    d.textureScale = ReadVector2(image, uOffset + L::kSetTextureScale);
    return d;
}

// A capacity above kMaxSetCapacity becomes 0 instead of being cut to the limit. The attributes are
// built from m_uCapacity, so that member must stay declared ahead of them: members are initialised
// in declaration order, whatever order this list has.
CParticleSet::CParticleSet(const SParticleSetDefinition& definition, const base::math::CMatrix4x4* pWorldMatrix,
                           const SParticleRandom* pRandom)
    : m_bWorldSpace(definition.bWorldSpace),
      m_uOrientation(definition.uOrientation),
      m_fPivotX(definition.fPivotX),
      m_fPivotY(definition.fPivotY),
      m_uCapacity(definition.uCapacity <= L::kMaxSetCapacity ? definition.uCapacity : 0),
      m_emitter(this, m_uCapacity, nullptr),
      m_birthTime(this, m_uCapacity, 0.0f),
      m_lifetime(this, m_uCapacity, definition.fLifetime),
      m_position(this, m_uCapacity, definition.position),
      m_rotation(this, m_uCapacity, definition.rotation),
      m_size(this, m_uCapacity, definition.size),
      m_sizeScale(this, m_uCapacity, definition.sizeScale),
      m_velocity(this, m_uCapacity, definition.velocity),
      m_colour(this, m_uCapacity, definition.colour),
      m_alpha(this, m_uCapacity, definition.fAlpha),
      m_textureOffset(this, m_uCapacity, definition.textureOffset),
      m_spin(this, m_uCapacity, definition.fSpin),
      m_textureScale(this, m_uCapacity, definition.textureScale),
      m_displacement(this, m_uCapacity, CVector3D()),
      m_pWorldMatrix(pWorldMatrix != nullptr ? pWorldMatrix : &kIdentity),
      m_pRandom(pRandom) {
    // Static because the set keeps its address. With no function set it falls back to
    // base::math::Rand.
    static const SParticleRandom kDefaultRandom;
    if (m_pRandom == nullptr) m_pRandom = &kDefaultRandom;
    m_pDrawRecord = base::mem::New<SGeometryDrawRecord>(base::mem::E_ALLOC_GRX);
    if (m_pDrawRecord != nullptr && m_pDrawRecord->uPartCount > 0 && m_pDrawRecord->pParts[0].uMatrixCount > 0) {
        // World-space particles are stored in their final place and are drawn with the identity;
        // the others are drawn with the system's matrix, which is referenced, not copied, so later
        // changes to it move them.
        m_pDrawRecord->pParts[0].ppMatrices[0] = m_bWorldSpace != 0 ? &kIdentity : m_pWorldMatrix;
    }
    // These three get arrays at once since they differ from particle to particle: Spawn writes a
    // birth time, a spawn point and a cleared displacement for each.
    bool bArrays = m_birthTime.Allocate() && m_position.Allocate() && m_displacement.Allocate();
    // A moving default needs an array too, because Spawn turns it by the frame of each particle's
    // emitter. Allocate stands first so that it runs even when an earlier allocation failed.
    if (definition.velocity.Length() > 0.0f) bArrays = m_velocity.Allocate() && bArrays;
    if (m_uCapacity > 0) {
        m_pLiveOrder = base::mem::NewArray<uint32_t>(m_uCapacity, base::mem::E_ALLOC_FX);
        m_pDeadFlags = base::mem::NewArray<uint8_t>(m_uCapacity, base::mem::E_ALLOC_FX);
        // Each particle is a quad of four vertices and two triangles, hence six indices and four
        // vertices of scratch space per slot.
        m_pIndices = base::mem::NewArray<uint16_t>(size_t(m_uCapacity) * 6, base::mem::E_ALLOC_GRX);
        m_pVertexScratch = base::mem::NewArray<uint8_t>(size_t(m_uCapacity) * 4 * kVertexSize, base::mem::E_ALLOC_GRX);
        bArrays = bArrays && m_pLiveOrder != nullptr && m_pDeadFlags != nullptr && m_pIndices != nullptr &&
                  m_pVertexScratch != nullptr;
    }
    if (m_pLiveOrder != nullptr) {
        // The order array is a permutation of all slots: the first m_uLiveCount entries are live,
        // the rest free. Spawn, Compact and Reset keep it so, which is why no separate free list
        // is needed.
        for (uint32_t i = 0; i < m_uCapacity; ++i) m_pLiveOrder[i] = i;
    }
    if (m_pIndices != nullptr) {
        for (uint32_t i = 0; i < m_uCapacity; ++i) {
            // Indices are written once for the full capacity, since quads are packed in live order
            // and any number of them uses a prefix of this array. Particle 1 gets 4, 5, 6, 6, 5,
            // 7. The largest capacity, 16384, ends at index 65535, the last that 16 bits hold.
            const uint16_t v = static_cast<uint16_t>(4 * i);
            uint16_t* p = m_pIndices + 6 * i;
            p[0] = v;
            p[1] = v + 1;
            p[2] = v + 2;
            p[3] = v + 2;
            p[4] = v + 1;
            p[5] = v + 3;
        }
    }
    m_bValid = bArrays && m_pDrawRecord != nullptr;
    // A set missing any of its arrays takes no particles.
    if (!m_bValid) m_uCapacity = 0;
}

// The set owns its buffers, modifiers, arrays and draw record. The world matrix and the random
// source belong to others and must outlive it.
CParticleSet::~CParticleSet() {
    for (uint32_t i = 0; i < kRingSize; ++i) {
        Release(m_apVertexBuffers[i]);
        Release(m_apIndexBuffers[i]);
    }
    for (CParticleAttributeModifier* pModifier : m_initModifiers) base::mem::Delete(pModifier);
    for (CParticleAttributeModifier* pModifier : m_updateModifiers) base::mem::Delete(pModifier);
    base::mem::DeleteArray(m_pLiveOrder);
    base::mem::DeleteArray(m_pDeadFlags);
    base::mem::DeleteArray(m_pIndices);
    base::mem::DeleteArray(m_pVertexScratch);
    base::mem::Delete(m_pDrawRecord);
}

// Takes ownership at once: when the list cannot grow the modifier is deleted here, so the caller
// must not use the pointer afterwards. Modifiers run in the order they were added.
void CParticleSet::AddInitModifier(CParticleAttributeModifier* pModifier) {
    if (pModifier != nullptr && m_initModifiers.PushBack(pModifier) == nullptr) base::mem::Delete(pModifier);
}

void CParticleSet::AddUpdateModifier(CParticleAttributeModifier* pModifier) {
    if (pModifier != nullptr && m_updateModifiers.PushBack(pModifier) == nullptr) base::mem::Delete(pModifier);
}

// The three target lookups each answer for one value type and return null for a number of another
// type, so a caller has to pick by type and test the result.
CParticleAttribute<float>* CParticleSet::FloatTarget(uint32_t uTarget) {
    switch (uTarget) {
        case L::TARGET_LIFETIME: return &m_lifetime;
        case L::TARGET_ALPHA: return &m_alpha;
        case L::TARGET_SPIN: return &m_spin;
        default: return nullptr;
    }
}

CParticleAttribute<CVector2D>* CParticleSet::Vector2Target(uint32_t uTarget) {
    switch (uTarget) {
        case L::TARGET_TEXTURE_OFFSET: return &m_textureOffset;
        case L::TARGET_TEXTURE_SCALE: return &m_textureScale;
        default: return nullptr;
    }
}

CParticleAttribute<CVector3D>* CParticleSet::Vector3Target(uint32_t uTarget) {
    switch (uTarget) {
        case L::TARGET_POSITION: return &m_position;
        case L::TARGET_ROTATION: return &m_rotation;
        case L::TARGET_SIZE: return &m_size;
        case L::TARGET_SIZE_SCALE: return &m_sizeScale;
        case L::TARGET_VELOCITY: return &m_velocity;
        case L::TARGET_COLOUR: return &m_colour;
        // Number 11 equals TARGET_COUNT, so it is no ordinary target; it is accepted here so that
        // the displacement can be read as a source.
        case L::SOURCE_DISPLACEMENT: return &m_displacement;
        default: return nullptr;
    }
}

// uCount is both input and output: it comes back as the number really made, which the emitter uses
// to settle its accumulator. With capacity 100 and 98 live, a request for 5 returns 2.
void CParticleSet::Spawn(uint32_t& uCount, CParticleEmitter* pEmitter) {
    if (uCount > m_uCapacity - m_uLiveCount) uCount = m_uCapacity - m_uLiveCount;
    for (uint32_t n = 0; n < uCount; ++n) {
        // Takes the first free slot after the live ones and makes it live in the same step.
        const uint32_t uSlot = m_pLiveOrder[m_uLiveCount++];
        m_emitter.Set(uSlot, pEmitter);
        m_birthTime.Set(uSlot, m_fClock);
        // Slots are reused, so the attributes are put back to their defaults before the init
        // modifiers run; otherwise values of the slot's last particle could show through.
        m_lifetime.Set(uSlot, m_lifetime.GetDefault());
        m_position.Set(uSlot, pEmitter != nullptr ? pEmitter->SpawnPoint() : m_position.GetDefault());
        m_rotation.Set(uSlot, m_rotation.GetDefault());
        m_size.Set(uSlot, m_size.GetDefault());
        m_sizeScale.Set(uSlot, m_sizeScale.GetDefault());
        m_velocity.Set(uSlot, m_velocity.GetDefault());
        m_colour.Set(uSlot, m_colour.GetDefault());
        m_alpha.Set(uSlot, m_alpha.GetDefault());
        m_textureOffset.Set(uSlot, m_textureOffset.GetDefault());
        m_spin.Set(uSlot, m_spin.GetDefault());
        m_textureScale.Set(uSlot, m_textureScale.GetDefault());
        m_displacement.Set(uSlot, CVector3D());
        // The result of Apply is not looked at here; a false return ends a particle in Age alone.
        for (CParticleAttributeModifier* pModifier : m_initModifiers) pModifier->Apply(uSlot);
        // Comes after the init modifiers, so a velocity they set is taken in the emitter's local
        // frame and turned with it.
        if (pEmitter != nullptr) m_velocity.Set(uSlot, Turn(pEmitter->GetFrame(), m_velocity.Get(uSlot)));
    }
}

// Marks first and removes last. Death flags are indexed by position in the live order, not by
// slot, so nothing may reorder that array until Compact.
void CParticleSet::Age(float fDt) {
    m_fClock += fDt;
    for (uint32_t i = 0; i < m_uLiveCount; ++i) {
        const uint32_t uSlot = m_pLiveOrder[i];
        // The comparison is strict: a particle born at clock 1.0 with lifetime 0.5 still lives at
        // 1.5 and dies at the first later step.
        if (m_fClock - m_birthTime.Get(uSlot) > m_lifetime.Get(uSlot)) m_pDeadFlags[i] = 1;
    }
    // Each modifier passes over all particles before the next one starts. Particles already marked
    // are skipped, and a false result marks one as dead.
    for (CParticleAttributeModifier* pModifier : m_updateModifiers) {
        for (uint32_t i = 0; i < m_uLiveCount; ++i) {
            if (m_pDeadFlags[i] == 0 && !pModifier->Apply(m_pLiveOrder[i])) m_pDeadFlags[i] = 1;
        }
    }
    Compact();
    m_bDirty = 1;
}

void CParticleSet::Compact() {
    // Runs backwards so that the entry swapped in from the end has already been checked and is
    // alive. For order 0, 1, 2, 3 with positions 1 and 3 dead, position 3 is dropped in place,
    // then 1 swaps with 2, leaving 0, 2 live and 1, 3 free. Swapping instead of shifting keeps
    // removal cheap but changes the drawing order.
    for (uint32_t i = m_uLiveCount; i-- > 0;) {
        if (m_pDeadFlags[i] == 0) continue;
        --m_uLiveCount;
        const uint32_t uSlot = m_pLiveOrder[i];
        m_pLiveOrder[i] = m_pLiveOrder[m_uLiveCount];
        m_pLiveOrder[m_uLiveCount] = uSlot;
        m_pDeadFlags[i] = 0;
    }
}

void CParticleSet::Reset() {
    // Clearing the live range is enough, as Compact leaves no flag set beyond it. The order array
    // stays as it is, still a valid permutation. Birth times of dropped particles no longer count,
    // so the clock can go back to 0.
    for (uint32_t i = 0; i < m_uLiveCount; ++i) m_pDeadFlags[i] = 0;
    m_fClock = 0.0f;
    m_uLiveCount = 0;
}

// Orientation 1 keeps the rotated up axis and swings the quad around it towards the view; 2 also
// recomputes up, so the quad faces the view fully; other values use the rotation alone. For v =
// (0, 0, -1) and no rotation, both give right = (1, 0, 0), the unturned axis.
void CParticleSet::QuadAxes(const CVector3D& rotation, const CVector3D& v, CVector3D& right, CVector3D& up) const {
    right = base::math::RotateByEulerAngles(CVector3D(1.0f, 0.0f, 0.0f), rotation);
    up = base::math::RotateByEulerAngles(CVector3D(0.0f, 1.0f, 0.0f), rotation);
    // v looks into the screen of a right-handed view, where Direct3D's left-handed
    // one has +z: the cross products run the other way round, so that camera-facing
    // quads keep the winding of unturned ones and survive the default cull.
    if (m_uOrientation == 1 || m_uOrientation == 2) right = v.Cross(up).GetNormalized();
    // Uses the right axis just computed, so it must follow that line.
    if (m_uOrientation == 2) up = right.Cross(v).GetNormalized();
}

void CParticleSet::BuildVertices(const CVector3D& viewDirection) {
    if (m_bDirty == 0) return;
    const base::math::CMatrix4x4& matrix = m_bWorldSpace != 0 ? kIdentity : *m_pWorldMatrix;
    // Brings the view direction into the space the particles are stored in, since the part's
    // matrix is applied to the quads afterwards. A scaled matrix may change its length, which does
    // no harm: QuadAxes normalises its cross products.
    const CVector3D v = Turn(matrix.GetInverse(), viewDirection);
    if (m_uLiveCount > 0) {
        FillBuffers(v);
    } else if (m_pDrawRecord != nullptr) {
        // Drops the references to the last buffers so that the record no longer describes old
        // quads; DrawParticleSet stops at the null index stream.
        m_pDrawRecord->ppStreams[0] = nullptr;
        m_pDrawRecord->pParts[0].pIndexStream = nullptr;
        m_pDrawRecord->UpdateStreamMask();
    }
    m_bDirty = 0;
}

void CParticleSet::FillBuffers(const CVector3D& v) {
    CVector3D right, up;
    // One pair of axes serves the whole set while the rotation has no array; otherwise the loop
    // recomputes them for each particle.
    QuadAxes(m_rotation.GetDefault(), v, right, up);
    const bool bRotated = m_rotation.HasArray();
    uint8_t* p = m_pVertexScratch;
    for (uint32_t i = 0; i < m_uLiveCount; ++i) {
        const uint32_t uSlot = m_pLiveOrder[i];
        if (bRotated) QuadAxes(m_rotation.Get(uSlot), v, right, up);
        const CVector3D position = m_position.Get(uSlot);
        const CVector3D size = m_size.Get(uSlot);
        const CVector3D scale = m_sizeScale.Get(uSlot);
        const float sx = size.x * scale.x;
        const float sy = size.y * scale.y;
        const CVector2D offset = m_textureOffset.Get(uSlot);
        const CVector2D texScale = m_textureScale.Get(uSlot);
        // Spin turns the texture coordinates, not the corners, so the quad keeps its outline while
        // the image rotates inside it.
        const float s = -m_spin.Get(uSlot);
        const float c = std::cos(s);
        const float n = std::sin(s);
        const CVector3D colour = m_colour.Get(uSlot);
        const float fAlpha = m_alpha.Get(uSlot);
        for (uint32_t j = 0; j < 4; ++j) {
            // Corners 0 and 1 lie on the up side, 0 and 2 on the right side, matching the index
            // pattern. Size is a half extent: size 1 with pivot 0 spans -1 to 1. A pivot of 1
            // moves the range to -2 to 0, putting the particle's position on that edge.
            const float a = (j < 2 ? 1.0f : -1.0f) - m_fPivotY;
            const float b = ((j & 1) != 0 ? -1.0f : 1.0f) - m_fPivotX;
            const CVector3D corner = position + up * (a * sy) + right * (b * sx);
            float pp = j < 2 ? -0.5f : 0.5f;
            float q = (j & 1) != 0 ? -0.5f : 0.5f;
            if (s != 0.0f) {
                // The new q is held back because the next line still needs the old one.
                const float q2 = q * c - pp * n;
                pp = q * n + pp * c;
                q = q2;
            }
            // Scaling works about the texture's centre, since q and pp run from -0.5 to 0.5: with
            // offset 0, scale 1 covers 0 to 1 and scale 0.25 covers 0.375 to 0.625.
            const float tu = (q - offset.x) * texScale.x + 0.5f;
            const float tv = (pp - offset.y) * texScale.y + 0.5f;
            // Nine floats, 36 bytes a vertex. Their order and count must agree with kVertexSize
            // and with the stream offsets set below.
            PutFloats(p, {corner.x, corner.y, corner.z, tu, tv, colour.x, colour.y, colour.z, fAlpha});
        }
    }
    const uint32_t uVertexCount = m_uLiveCount * 4;
    const uint32_t uVertexBytes = uVertexCount * kVertexSize;
    const uint32_t uIndexCount = m_uLiveCount * 6;
    // References into the ring, so the allocations below store their handles straight into the
    // current slot.
    windx9::TVtxBufferInfo*& pVertices = m_apVertexBuffers[m_uRingPosition];
    windx9::TIdxBufferInfo*& pIndices = m_apIndexBuffers[m_uRingPosition];
    Release(pVertices);
    Release(pIndices);
    windx9::AllocVertexBuffer(0, uVertexBytes, m_pVertexScratch, &pVertices);
    if (pVertices != nullptr) {
        pVertices->bUpdatable = 1;
        // The three streams share one interleaved buffer and differ in offset; their sizes of 12,
        // 8 and 16 bytes per vertex add up to the full vertex.
        windx9::SetVertexStream(kPositionAttribute, pVertices, 0, kVertexSize, kFloat3, nullptr, uVertexCount * 12);
        windx9::SetVertexStream(kTexCoordAttribute, pVertices, 12, kVertexSize, kFloat2, nullptr, uVertexCount * 8);
        windx9::SetVertexStream(kColourAttribute, pVertices, 20, kVertexSize, kFloat4, nullptr, uVertexCount * 16);
        pVertices->bUpdatable = 0;
        windx9::UploadVertexBuffer(pVertices);
    }
    // Copies just the first six indices per live particle from the prebuilt array.
    windx9::AllocIndexBuffer(0, uIndexCount * 2, m_pIndices, &pIndices);
    if (pIndices != nullptr) {
        pIndices->bUpdatable = 1;
        windx9::UpdateIndexBuffer(pIndices, uIndexCount, uIndexCount * 2, 0, kIndexFormat, m_pIndices);
        pIndices->bUpdatable = 0;
        windx9::UploadIndexBuffer(pIndices);
    }
    m_pDrawRecord->ppStreams[0] = pVertices;
    m_pDrawRecord->pParts[0].pIndexStream = pIndices;
    m_pDrawRecord->UpdateStreamMask();
    // Moving on and then releasing the slot reached gives up the oldest pair, while the pair just
    // filled stays held for the draw record. This needs kRingSize to be at least 2; with 1 the new
    // buffers would be released at once.
    m_uRingPosition = (m_uRingPosition + 1) % kRingSize;
    Release(m_apVertexBuffers[m_uRingPosition]);
    Release(m_apIndexBuffers[m_uRingPosition]);
}

}  // namespace qvapi::particle
