// CSprite: one textured, coloured quad over the whole clip space, placed by
// its own transform. The render side's 2-D items set its values and draw it;
// the sprite keeps its vertex data and device buffers current. Vertices:
// 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right; indices 0 2 1 0 3 2.
#pragma once

#include <cstdint>

#include "base/math/Matrix4x4.h"
#include "graphics/d3d9/Buffers.h"
#include "graphics/d3d9/Textures.h"
#include "graphics/items/GfxItem.h"
#include "graphics/sprites/Colour4f.h"

namespace qvapi::geom {

class CSprite : public item::IGfxItem {
public:
    static constexpr uint32_t kVertexCount = 4;
    static constexpr uint32_t kIndexCount = 6;
    // Bytes of the vertex buffer: positions (four floats), texture coordinates
    // (two floats) and colours (four floats) one stream after the other.
    static constexpr uint32_t kVertexBufferSize = 160;
    static constexpr uint32_t kPositionsAt = 0;
    static constexpr uint32_t kTexCoordsAt = 64;
    static constexpr uint32_t kColoursAt = 96;

    // Identity transform, white corners, texture coordinates (0, 1), (0, 0),
    // (1, 0), (1, 1), dirty; makes and uploads the index buffer.
    CSprite();
    // Queues both vertex buffers and the index buffer for release.
    ~CSprite() override;

    // Corner 0 top-left (vertex 1), 1 top-right (vertex 2), 2 bottom-left
    // (vertex 0), 3 bottom-right (vertex 3); any other number is corner 0.
    void SetCornerColour(int32_t iCorner, float fRed, float fGreen, float fBlue, float fAlpha);
    // The colour of vertex 0.
    const SColour4f& GetColour() const { return m_aColours[0]; }
    // The colour of a vertex (0 to 3).
    const SColour4f& GetVertexColour(uint32_t uVertex) const { return m_aColours[uVertex & 3]; }
    // The texture coordinates of a vertex (0 to 3); setting marks the sprite dirty.
    void SetTexCoord(uint32_t uVertex, float fU, float fV);
    float GetTexCoordU(uint32_t uVertex) const { return m_afTexCoords[uVertex & 3][0]; }
    float GetTexCoordV(uint32_t uVertex) const { return m_afTexCoords[uVertex & 3][1]; }

    // The rectangle record: the first pair as given, the second and third
    // clamped to 0..1.
    void SetPair0(float fX, float fY);
    void SetPair1(float fX, float fY);
    void SetPair2(float fX, float fY);
    const float* GetPair0() const { return m_afPair0; }
    const float* GetPair1() const { return m_afPair1; }
    const float* GetPair2() const { return m_afPair2; }

    // When dirty: queues the previous vertex buffer, keeps the current one as
    // the previous, and makes and uploads a new one from the vertex data. A
    // sprite made dirty only by its setters whose vertex data comes out as
    // the current buffer holds it keeps that buffer.
    void Rebuild();
    bool IsDirty() const { return m_bDirty != 0; }
    // Dirty: the next rebuild makes a new buffer.
    void MarkDirty() { m_bDirty = kForced; }

    void SetTransform(const base::math::CMatrix4x4& transform) { m_transform = transform; }
    const base::math::CMatrix4x4& GetTransform() const { return m_transform; }
    void SetTexture(windx9::TTextureInfo* pTexture) { m_pTexture = pTexture; }
    windx9::TTextureInfo* GetTexture() const { return m_pTexture; }
    // The values the render side keeps here: blend operation and factors (0, 6, 7
    // at creation), a float (1), a byte (0) and a mode value (0).
    void SetBlendValues(uint32_t uOperation, uint32_t uSource, uint32_t uDestination);
    uint32_t GetBlendOperation() const { return m_uBlendOperation; }
    uint32_t GetBlendSource() const { return m_uBlendSource; }
    uint32_t GetBlendDestination() const { return m_uBlendDestination; }
    void SetShaderValue(float fValue) { m_fShaderValue = fValue; }
    float GetShaderValue() const { return m_fShaderValue; }
    void SetShaderSwitch(uint8_t bSwitch) { m_bShaderSwitch = bSwitch; }
    uint8_t GetShaderSwitch() const { return m_bShaderSwitch; }
    void SetModeValue(uint32_t uValue) { m_uModeValue = uValue; }
    uint32_t GetModeValue() const { return m_uModeValue; }

    windx9::TVtxBufferInfo* GetVertexBuffer() const { return m_pVertexBuffer; }
    windx9::TVtxBufferInfo* GetPreviousVertexBuffer() const { return m_pPreviousVertexBuffer; }
    windx9::TIdxBufferInfo* GetIndexBuffer() const { return m_pIndexBuffer; }

private:
    // The vertex data in the buffer's layout.
    struct SVertexData {
        float afPositions[kVertexCount][4];
        float afTexCoords[kVertexCount][2];
        float afColours[kVertexCount][4];
    };
    static_assert(sizeof(SVertexData) == kVertexBufferSize);
    // Values of the dirty mark.
    static constexpr uint8_t kChanged = 1;
    static constexpr uint8_t kForced = 2;

    base::math::CMatrix4x4 m_transform;
    windx9::TTextureInfo* m_pTexture = nullptr;
    windx9::TVtxBufferInfo* m_pVertexBuffer = nullptr;
    windx9::TVtxBufferInfo* m_pPreviousVertexBuffer = nullptr;
    windx9::TIdxBufferInfo* m_pIndexBuffer = nullptr;
    SVertexData m_built = {};  // what the current vertex buffer was made from
    SColour4f m_aColours[kVertexCount];
    float m_afTexCoords[kVertexCount][2] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
    uint8_t m_bDirty = kForced;
    uint32_t m_uBlendOperation = 0;
    uint32_t m_uBlendSource = 6;
    uint32_t m_uBlendDestination = 7;
    float m_fShaderValue = 1.0f;
    uint8_t m_bShaderSwitch = 0;
    float m_afPair0[2] = {0.5f, 0.5f};
    float m_afPair1[2] = {0.5f, 0.5f};
    float m_afPair2[2] = {0.0f, 0.0f};
    uint32_t m_uModeValue = 0;
};

}  // namespace qvapi::geom
