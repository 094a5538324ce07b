// CSprite: corner colours, the rectangle record, rebuilt vertex data placed
// by the output size, the buffers' lifetime, and the quad on the device.
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "SpriteFixture.h"
#include "graphics/sprites/Sprite.h"
#include "graphics/sprites/VertexFormats.h"

namespace {

using namespace qvapi;
using geom::CSprite;
using sprites_test::FindStream;

// Checks a sprite from its setters to the pixels it draws. The colour and texture coordinate
// setters change the data of four vertices and mark the sprite dirty; Rebuild turns that data and
// the current output size into a vertex buffer, and keeps the replaced one for a while before it
// is queued for release. The geometry tests run without a device, so StreamFloats can read the
// pending bytes of a stream. The device tests draw the finished buffers into a 16 x 16 target and
// examine the read-back.
class SpriteTest : public sprites_test::CGeometryTest {};
class SpriteDeviceTest : public sprites_test::CDeviceTest {};

// The pending floats of an attribute's stream (buffers wait for a device).
std::vector<float> StreamFloats(const windx9::TVtxBufferInfo* pBuffer, uint32_t uAttribute) {
    const windx9::TVtxStreamInfo* pStream = FindStream(pBuffer, uAttribute);
    // A missing stream or one without pending data gives an empty vector, so a size or content
    // check fails instead of a null read.
    if (pStream == nullptr || pStream->pPending == nullptr) return {};
    std::vector<float> values(pStream->uDataSize / 4);
    std::memcpy(values.data(), pStream->pPending, pStream->uDataSize);
    return values;
}

TEST_F(SpriteTest, CreationMakesTheIndexBufferAndWhiteCorners) {
    CSprite sprite;
    const windx9::TIdxBufferInfo* pIndices = sprite.GetIndexBuffer();
    ASSERT_NE(pIndices, nullptr);
    EXPECT_EQ(pIndices->uSize, 12u);
    EXPECT_EQ(pIndices->uPrimitiveCount, 2u);
    EXPECT_EQ(pIndices->uFormatCode, geom::kIndexFormatTriangles16);
    EXPECT_EQ(pIndices->bUpdatable, 0);
    ASSERT_NE(pIndices->pPending, nullptr);
    uint16_t auIndices[6] = {};
    std::memcpy(auIndices, pIndices->pPending, sizeof(auIndices));
    // Vertices run bottom-left, top-left, top-right, bottom-right, so both triangles share the
    // diagonal 0-2 and wind the same way. Six 16-bit indices make the 12 bytes checked above.
    const uint16_t kExpected[6] = {0, 2, 1, 0, 3, 2};
    EXPECT_EQ(0, std::memcmp(auIndices, kExpected, sizeof(kExpected)));
    EXPECT_EQ(sprite.GetVertexBuffer(), nullptr);
    EXPECT_TRUE(sprite.IsDirty());
    EXPECT_EQ(sprite.GetColour(), geom::SColour4f{});
    EXPECT_EQ(sprite.GetBlendSource(), 6u);
    EXPECT_EQ(sprite.GetBlendDestination(), 7u);
}

TEST_F(SpriteTest, CornersColourTheirVertices) {
    struct SCase {
        int32_t iCorner;
        uint32_t uVertex;
    };
    // 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right; others are corner 0.
    const SCase kCases[] = {{0, 1}, {1, 2}, {2, 0}, {3, 3}, {4, 1}, {-1, 1}, {1000, 1}};
    for (const SCase& c : kCases) {
        CSprite sprite;
        // A new sprite is already dirty; the rebuild clears the flag, so that finding it set
        // afterwards shows the setter's work.
        sprite.Rebuild();
        sprite.SetCornerColour(c.iCorner, 0.25f, 0.5f, 0.75f, 0.125f);
        EXPECT_TRUE(sprite.IsDirty()) << c.iCorner;
        for (uint32_t v = 0; v < 4; ++v) {
            const geom::SColour4f expected =
                v == c.uVertex ? geom::SColour4f{0.25f, 0.5f, 0.75f, 0.125f} : geom::SColour4f{};
            EXPECT_EQ(sprite.GetVertexColour(v), expected) << "corner " << c.iCorner << " vertex " << v;
        }
    }
    CSprite sprite;
    sprite.SetCornerColour(2, 0.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(sprite.GetColour(), (geom::SColour4f{0.0f, 1.0f, 0.0f, 1.0f}));
}

TEST_F(SpriteTest, TheSecondAndThirdPairsAreClamped) {
    CSprite sprite;
    sprite.SetPair0(-2.0f, 3.0f);
    sprite.SetPair1(-0.5f, 1.5f);
    sprite.SetPair2(0.25f, 7.0f);
    EXPECT_EQ(sprite.GetPair0()[0], -2.0f);
    EXPECT_EQ(sprite.GetPair0()[1], 3.0f);
    EXPECT_EQ(sprite.GetPair1()[0], 0.0f);
    EXPECT_EQ(sprite.GetPair1()[1], 1.0f);
    EXPECT_EQ(sprite.GetPair2()[0], 0.25f);
    EXPECT_EQ(sprite.GetPair2()[1], 1.0f);
}

TEST_F(SpriteTest, RebuildPlacesTheQuadByTheOutputSize) {
    CSprite sprite;
    sprite.SetCornerColour(0, 1.0f, 0.0f, 0.0f, 0.5f);
    // SetTexCoord takes the vertex number itself, unlike SetCornerColour: this changes vertex 2,
    // floats 4 and 5 of its stream, while corner 0 above lands on vertex 1, floats 4 to 7 of the
    // colours.
    sprite.SetTexCoord(2, 0.75f, 0.25f);
    sprite.Rebuild();
    EXPECT_FALSE(sprite.IsDirty());
    const windx9::TVtxBufferInfo* pBuffer = sprite.GetVertexBuffer();
    ASSERT_NE(pBuffer, nullptr);
    EXPECT_EQ(pBuffer->uSize, CSprite::kVertexBufferSize);
    EXPECT_EQ(pBuffer->uVertexCount, 4u);
    EXPECT_EQ(pBuffer->bUpdatable, 0);

    const std::vector<float> positions = StreamFloats(pBuffer, geom::kAttributePosition);
    ASSERT_EQ(positions.size(), 16u);
    // The offset is 0.5 over twice the output size, here 1280 x 720 from SetUp. Opposite sides get
    // the same sign, so the quad moves left and up by about 0.0002 and 0.00035 without changing
    // size.
    const float fLeft = -1.0f - 0.5f / 2560.0f;
    const float fRight = 1.0f - 0.5f / 2560.0f;
    const float fTop = 1.0f + 0.5f / 1440.0f;
    const float fBottom = -1.0f + 0.5f / 1440.0f;
    const float kExpected[16] = {fLeft, fBottom, 0, 1, fLeft, fTop, 0, 1, fRight, fTop, 0, 1, fRight, fBottom, 0, 1};
    for (uint32_t i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(positions[i], kExpected[i]) << i;

    const std::vector<float> texCoords = StreamFloats(pBuffer, geom::kAttributeTexCoord);
    const std::vector<float> kTexCoords = {0, 1, 0, 0, 0.75f, 0.25f, 1, 1};
    EXPECT_EQ(texCoords, kTexCoords);
    const std::vector<float> colours = StreamFloats(pBuffer, geom::kAttributeColour);
    const std::vector<float> kColours = {1, 1, 1, 1, 1, 0, 0, 0.5f, 1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(colours, kColours);
    EXPECT_EQ(FindStream(pBuffer, geom::kAttributeTexCoord)->uOffset, CSprite::kTexCoordsAt);
    EXPECT_EQ(FindStream(pBuffer, geom::kAttributeColour)->uOffset, CSprite::kColoursAt);
}

TEST_F(SpriteTest, AZeroOutputSizeGivesNoOffset) {
    // Overrides the size from SetUp. With nothing to divide by, the offset is expected to be zero,
    // which leaves the corners at exactly -1 and 1; floats 8 and 9 are x and y of vertex 2,
    // top-right.
    sprites_test::UseOutputSize(0, 0);
    CSprite sprite;
    sprite.Rebuild();
    const std::vector<float> positions = StreamFloats(sprite.GetVertexBuffer(), geom::kAttributePosition);
    ASSERT_EQ(positions.size(), 16u);
    EXPECT_EQ(positions[0], -1.0f);
    EXPECT_EQ(positions[1], -1.0f);
    EXPECT_EQ(positions[8], 1.0f);
    EXPECT_EQ(positions[9], 1.0f);
}

TEST_F(SpriteTest, AReplacedBufferIsQueuedAtTheFollowingRebuild) {
    const uint32_t uQueued = windx9::GetQueuedVertexBufferCount();
    {
        CSprite sprite;
        sprite.Rebuild();
        windx9::TVtxBufferInfo* pFirst = sprite.GetVertexBuffer();
        sprite.Rebuild();  // not dirty: nothing changes
        EXPECT_EQ(sprite.GetVertexBuffer(), pFirst);
        EXPECT_EQ(sprite.GetPreviousVertexBuffer(), nullptr);

        sprite.MarkDirty();
        sprite.Rebuild();
        windx9::TVtxBufferInfo* pSecond = sprite.GetVertexBuffer();
        EXPECT_NE(pSecond, pFirst);
        EXPECT_EQ(sprite.GetPreviousVertexBuffer(), pFirst);
        EXPECT_EQ(windx9::GetQueuedVertexBufferCount(), uQueued);

        sprite.MarkDirty();
        sprite.Rebuild();
        EXPECT_EQ(sprite.GetPreviousVertexBuffer(), pSecond);
        // The third buffer pushes the first out of the previous slot and into the queue, while the
        // second takes that slot. A buffer thus outlives its replacement by one rebuild.
        EXPECT_EQ(windx9::GetQueuedVertexBufferCount(), uQueued + 1);
    }
    // Destruction queues the current and previous buffers and the index buffer.
    EXPECT_EQ(windx9::GetQueuedVertexBufferCount(), uQueued + 3);
    const uint32_t uFreeBuffers = windx9::GetFreeVertexBufferCount();
    const uint32_t uFreeIndices = windx9::GetFreeIndexBufferCount();
    windx9::DrainReleaseQueues();
    // One buffer queued by the third build and two by the destructor make three. The count holds
    // because each fixture's TearDown drains the queue, so nothing older is waiting.
    EXPECT_EQ(windx9::GetFreeVertexBufferCount(), uFreeBuffers + 3);
    EXPECT_EQ(windx9::GetFreeIndexBufferCount(), uFreeIndices + 1);
}

TEST_F(SpriteTest, SettersGivingTheBuiltVerticesAgainKeepTheBuffer) {
    CSprite sprite;
    sprite.SetCornerColour(1, 0.0f, 0.0f, 0.0f, 0.0f);
    sprite.Rebuild();
    windx9::TVtxBufferInfo* pFirst = sprite.GetVertexBuffer();
    ASSERT_NE(pFirst, nullptr);
    // The same colour and texture coordinates again, as an item sets them every frame.
    sprite.SetCornerColour(1, 0.0f, 0.0f, 0.0f, 0.0f);
    sprite.SetTexCoord(0, 0.0f, 1.0f);
    EXPECT_TRUE(sprite.IsDirty());
    // The setters mark the sprite dirty without comparing; the rebuild finds the same vertices,
    // clears the flag and keeps the buffer.
    sprite.Rebuild();
    EXPECT_FALSE(sprite.IsDirty());
    EXPECT_EQ(sprite.GetVertexBuffer(), pFirst);
    EXPECT_EQ(sprite.GetPreviousVertexBuffer(), nullptr);
    // A changed value, a negative zero, and a new output size (other offsets) each make a new buffer.
    struct SCase {
        const char* szWhat;
        void (*change)(CSprite&);
    };
    const SCase aCases[] = {
        {"alpha", [](CSprite& s) { s.SetCornerColour(1, 0.0f, 0.0f, 0.0f, 0.5f); }},
        {"negative zero", [](CSprite& s) { s.SetCornerColour(1, 0.0f, 0.0f, 0.0f, -0.0f); }},
        {"texture coordinate", [](CSprite& s) { s.SetTexCoord(3, 0.5f, 0.5f); }},
        {"output size",
         [](CSprite& s) {
             sprites_test::UseOutputSize(640, 360);
             // The texture coordinate repeats the case before, so only the offsets differ. The
             // setter is still called because UseOutputSize does not touch the sprite and
             // something has to mark it dirty.
             s.SetTexCoord(3, 0.5f, 0.5f);
         }},
    };
    // The cases build on each other on one sprite. The old buffer is still held as the previous
    // one, so the new one cannot have its address.
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        windx9::TVtxBufferInfo* pBefore = sprite.GetVertexBuffer();
        c.change(sprite);
        sprite.Rebuild();
        EXPECT_NE(sprite.GetVertexBuffer(), pBefore);
        EXPECT_EQ(sprite.GetPreviousVertexBuffer(), pBefore);
    }
}

// The quad covers the whole target, each corner colour on its corner pixel.
TEST_F(SpriteDeviceTest, TheQuadCoversTheTargetWithItsCornerColours) {
    CSprite sprite;
    sprite.SetCornerColour(0, 1.0f, 0.0f, 0.0f, 1.0f);  // top-left red
    sprite.SetCornerColour(1, 0.0f, 1.0f, 0.0f, 1.0f);  // top-right green
    sprite.SetCornerColour(2, 0.0f, 0.0f, 1.0f, 1.0f);  // bottom-left blue
    sprite.Rebuild();                                   // bottom-right white
    const sprites_test::SImage image = Draw(sprite.GetVertexBuffer(), sprite.GetIndexBuffer());
    ASSERT_EQ(image.rgba.size(), 16u * 16u * 4u);
    const uint32_t kLast = kTargetSize - 1;
    struct SCorner {
        uint32_t uX, uY;
        int iChannel;  // the strongest channel; -1: all
    };
    for (const SCorner& c : {SCorner{0, 0, 0}, SCorner{kLast, 0, 1}, SCorner{0, kLast, 2}, SCorner{kLast, kLast, -1}}) {
        const uint8_t* p = image.At(c.uX, c.uY);
        for (int k = 0; k < 3; ++k) {
            // At the centre of pixel 0,0, 1/32 in from both edges, red weighs about 30/32, or 239
            // of 255, and green and blue about 8 each, so both limits leave room.
            if (c.iChannel < 0 || k == c.iChannel) {
                EXPECT_GT(p[k], 200) << c.uX << "," << c.uY << " channel " << k;
            } else {
                EXPECT_LT(p[k], 56) << c.uX << "," << c.uY << " channel " << k;
            }
        }
    }
    // No pixel is left at the clear colour.
    for (uint32_t i = 0; i < kTargetSize * kTargetSize; ++i) {
        const uint8_t* p = &image.rgba[i * 4];
        // Each corner colour's channels add up to at least 255, so any blend of them stays far
        // above 100, while a pixel left black gives 0.
        EXPECT_GT(p[0] + p[1] + p[2], 100) << "pixel " << i;
    }
}

// Texture row 0 is drawn at the top: v is 0 on the top vertices.
TEST_F(SpriteDeviceTest, TheTextureIsDrawnUpright) {
    // 2 x 2 A8R8G8B8 (bytes B, G, R, A): top row red, green; bottom row blue, white.
    const uint8_t kPixels[16] = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255};
    const uint32_t uLevelSize = sizeof(kPixels);
    windx9::TTextureInfo* pTexture = nullptr;
    windx9::AllocTexture(2, 2, 1, windx9::MakeTextureFormatCode(1, 2), kPixels, &uLevelSize, &pTexture);
    ASSERT_NE(pTexture, nullptr);
    CSprite sprite;
    sprite.Rebuild();
    const sprites_test::SImage image = Draw(sprite.GetVertexBuffer(), sprite.GetIndexBuffer(), pTexture);
    // Each texel covers 8 x 8 pixels, so 2 and 13 lie well inside the left or top and the right or
    // bottom half.
    const uint8_t* pTopLeft = image.At(2, 2);
    const uint8_t* pTopRight = image.At(13, 2);
    const uint8_t* pBottomLeft = image.At(2, 13);
    // The read-back is R, G, B, A while the texture bytes are B, G, R, A, so the red texel shows
    // in channel 0. An upside-down quad would give blue here.
    EXPECT_GT(pTopLeft[0], 200);
    EXPECT_LT(pTopLeft[1], 56);
    EXPECT_GT(pTopRight[1], 200);
    EXPECT_LT(pTopRight[0], 56);
    EXPECT_GT(pBottomLeft[2], 200);
    EXPECT_LT(pBottomLeft[0], 56);
    windx9::BindTexture(0, nullptr);
    windx9::FreeTexture(pTexture);
}

}  // namespace
