// The sprite quad.
#include "graphics/sprites/Sprite.h"

#include <algorithm>
#include <cstring>

#include "graphics/sprites/OutputSize.h"
#include "graphics/sprites/VertexFormats.h"

namespace qvapi::geom {

namespace {

// Vertex of each corner number.
constexpr uint32_t kCornerVertex[4] = {1, 2, 0, 3};

float Clamp01(float f) { return std::clamp(f, 0.0f, 1.0f); }

}  // namespace

// The index buffer is filled once and kept for the sprite's life, as the corner order never
// changes. The vertex buffer is left to the first Rebuild, which the initial forced mark makes
// certain to build.
CSprite::CSprite() {
    static const uint16_t kIndices[kIndexCount] = {0, 2, 1, 0, 3, 2};
    windx9::AllocIndexBuffer(0, sizeof(kIndices), nullptr, &m_pIndexBuffer);
    // A full buffer pool leaves the sprite without indices; it draws nothing.
    if (m_pIndexBuffer == nullptr) return;
    m_pIndexBuffer->bUpdatable = 1;
    windx9::UpdateIndexBuffer(m_pIndexBuffer, kIndexCount, sizeof(kIndices), 0, kIndexFormatTriangles16, kIndices);
    m_pIndexBuffer->bUpdatable = 0;
    windx9::UploadIndexBuffer(m_pIndexBuffer);
}

CSprite::~CSprite() {
    if (m_pPreviousVertexBuffer != nullptr) windx9::QueueVertexBufferRelease(m_pPreviousVertexBuffer);
    if (m_pVertexBuffer != nullptr) windx9::QueueVertexBufferRelease(m_pVertexBuffer);
    if (m_pIndexBuffer != nullptr) windx9::QueueIndexBufferRelease(m_pIndexBuffer);
}

void CSprite::SetCornerColour(int32_t iCorner, float fRed, float fGreen, float fBlue, float fAlpha) {
    const uint32_t uVertex = iCorner >= 0 && iCorner < 4 ? kCornerVertex[iCorner] : kCornerVertex[0];
    m_aColours[uVertex] = {fRed, fGreen, fBlue, fAlpha};
    // An existing mark is kept, so a setter cannot weaken the forced mark of MarkDirty to a plain
    // change.
    if (m_bDirty == 0) m_bDirty = kChanged;
}

// The mask wraps the number into 0 to 3, so 5 writes vertex 1.
void CSprite::SetTexCoord(uint32_t uVertex, float fU, float fV) {
    m_afTexCoords[uVertex & 3][0] = fU;
    m_afTexCoords[uVertex & 3][1] = fV;
    if (m_bDirty == 0) m_bDirty = kChanged;
}

// The three pairs are not part of the vertex data, so their setters leave the dirty mark alone.
void CSprite::SetPair0(float fX, float fY) {
    m_afPair0[0] = fX;
    m_afPair0[1] = fY;
}

void CSprite::SetPair1(float fX, float fY) {
    m_afPair1[0] = Clamp01(fX);
    m_afPair1[1] = Clamp01(fY);
}

void CSprite::SetPair2(float fX, float fY) {
    m_afPair2[0] = Clamp01(fX);
    m_afPair2[1] = Clamp01(fY);
}

void CSprite::SetBlendValues(uint32_t uOperation, uint32_t uSource, uint32_t uDestination) {
    m_uBlendOperation = uOperation;
    m_uBlendSource = uSource;
    m_uBlendDestination = uDestination;
}

// Puts the whole vertex data together first, then decides by comparison whether a new buffer is
// needed.
void CSprite::Rebuild() {
    if (m_bDirty == 0) return;
    const float fOffsetX = GetHalfPixelOffsetX();
    const float fOffsetY = GetHalfPixelOffsetY();
    // The quad spans -1 to 1, moved left and up by the half-pixel offsets: an output 1000 wide
    // puts the edges at -1.00025 and 0.99975.
    const float fLeft = -1.0f - fOffsetX;
    const float fRight = 1.0f - fOffsetX;
    const float fBottom = -1.0f + fOffsetY;
    const float fTop = 1.0f + fOffsetY;
    // The record holds nothing but floats, without padding, so the byte comparison below sees only
    // real values.
    SVertexData data = {};
    const float afPositions[kVertexCount][4] = {{fLeft, fBottom, 0.0f, 1.0f},
                                                {fLeft, fTop, 0.0f, 1.0f},
                                                {fRight, fTop, 0.0f, 1.0f},
                                                {fRight, fBottom, 0.0f, 1.0f}};
    std::memcpy(data.afPositions, afPositions, sizeof(afPositions));
    std::memcpy(data.afTexCoords, m_afTexCoords, sizeof(m_afTexCoords));
    for (uint32_t i = 0; i < kVertexCount; ++i) {
        data.afColours[i][0] = m_aColours[i].fRed;
        data.afColours[i][1] = m_aColours[i].fGreen;
        data.afColours[i][2] = m_aColours[i].fBlue;
        data.afColours[i][3] = m_aColours[i].fAlpha;
    }
    // The same vertices again (a colour set every frame to what it was): the
    // buffer holds them already.
    if (m_bDirty == kChanged && m_pVertexBuffer != nullptr && std::memcmp(&data, &m_built, sizeof(data)) == 0) {
        // A forced mark does not get here, so MarkDirty brings a new buffer even for equal data.
        // The offsets are in the compared positions, so a changed output size counts as a
        // difference.
        m_bDirty = 0;
        return;
    }
    if (m_pPreviousVertexBuffer != nullptr) windx9::QueueVertexBufferRelease(m_pPreviousVertexBuffer);
    m_pPreviousVertexBuffer = m_pVertexBuffer;
    // If the allocation fails, this null also keeps the comparison above from matching m_built at
    // the next try, when no current buffer holds that data.
    m_pVertexBuffer = nullptr;

    // A full pool leaves the sprite dirty, so the next rebuild tries again.
    windx9::AllocVertexBuffer(1, kVertexBufferSize, nullptr, &m_pVertexBuffer);
    if (m_pVertexBuffer == nullptr) return;
    m_pVertexBuffer->bUpdatable = 1;
    // Each stream is a block of its own here, not interleaved as in the grid: 64 bytes of
    // positions, 32 of texture coordinates and 64 of colours make up the 160.
    windx9::SetVertexStream(kAttributePosition, m_pVertexBuffer, kPositionsAt, 0, kFormatFloat4, data.afPositions,
                            sizeof(data.afPositions));
    windx9::SetVertexStream(kAttributeTexCoord, m_pVertexBuffer, kTexCoordsAt, 0, kFormatFloat2, data.afTexCoords,
                            sizeof(data.afTexCoords));
    windx9::SetVertexStream(kAttributeColour, m_pVertexBuffer, kColoursAt, 0, kFormatFloat4, data.afColours,
                            sizeof(data.afColours));
    m_pVertexBuffer->bUpdatable = 0;
    windx9::UploadVertexBuffer(m_pVertexBuffer);
    // Recorded only once a buffer was made from the data, so m_built does not describe a failed
    // attempt.
    m_built = data;
    m_bDirty = 0;
}

}  // namespace qvapi::geom
