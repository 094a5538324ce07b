// The readable sources the demo's actors and room are made of: figures (boxes
// on a skeleton), light sets, and the animation source's mirrored tracks.
#include <gtest/gtest.h>

#include <cstring>

#include "tools/render/AnimationSource.h"
#include "tools/render/FigureSource.h"
#include "tools/render/LightSetSource.h"
#include "tools/render/RenderSource.h"

using namespace tools::render;

namespace {

// Parses three kinds of readable text, figures, light sets and skeletal animations, and checks the
// structures they fill. A figure becomes an ordinary model source, with bones, meshes, materials,
// draws and shared buffers, which BuildRenderFile can also turn straight into a model file. In
// light sets and animations a line adds to the light or track opened before it, so the order of
// lines carries meaning. Malformed texts must make the parser return false, and the figure and
// light tests also check the message.
constexpr const char* kFigure = R"(figure
program shader_lit
bone Root - 0 0 0
bone Arm Root 10 20 0  0 0 1.5
box Root Body 0.5 0.5 0.5   -1 -2 -3  1 2 3
box Arm Hand 1 0 0   0 0 0  2 2 2
)";

// Copies the four bytes instead of casting the pointer, since the offset need not be aligned for a
// float. The bytes are taken in host order, and four of them must exist at the offset.
float FloatAt(const std::vector<uint8_t>& bytes, size_t uAt) {
    float f = 0.0f;
    std::memcpy(&f, &bytes[uAt], 4);
    return f;
}

TEST(FigureSource, EachBoxIsAMeshOnItsBoneWithAMaterialOfItsOwn) {
    SModelSource model;
    std::string error;
    ASSERT_TRUE(ParseFigureSource(kFigure, model, error)) << error;
    ASSERT_EQ(model.bones.size(), 2u);
    EXPECT_EQ(model.bones[1].name, "Arm");
    EXPECT_EQ(model.bones[1].parent, "Root");
    // Nodes run parallel to bones: node 1 carries the place and rotation given on the "Arm" line.
    EXPECT_EQ(model.nodes[1].afTranslation[1], 20.0f);
    EXPECT_EQ(model.nodes[1].afRotation[2], 1.5f);
    ASSERT_EQ(model.meshes.size(), 2u);
    ASSERT_EQ(model.materials.size(), 2u);
    EXPECT_EQ(model.materials[1].name, "Hand");
    EXPECT_EQ(model.materials[1].program, "shader_lit");
    EXPECT_EQ(model.materials[1].uFlags, 1u);
    // Depth tested and written (bytes 178 and 179, "less"): without them the
    // draw lists' order decides which box covers which.
    EXPECT_EQ(model.materials[1].auBytes176[2], 1u);
    EXPECT_EQ(model.materials[1].auBytes176[3], 1u);
    EXPECT_EQ(model.materials[1].uWord188, 4u);
    ASSERT_EQ(model.meshes[1].parts.size(), 1u);
    // The part names its bone by index, so 1 is "Arm", and it draws from an index stream of its
    // own.
    EXPECT_EQ(model.meshes[1].parts[0].bones, std::vector<uint32_t>{1u});
    EXPECT_EQ(model.meshes[1].parts[0].iIndexStream, 1);
    ASSERT_EQ(model.draws.size(), 2u);
    EXPECT_EQ(model.draws[1].iMaterial, 1);
    EXPECT_EQ(model.draws[1].uByte, 1u) << "layer 0 is never drawn";
    // 24 vertices a box, the positions then the normals in one buffer.
    ASSERT_EQ(model.vertexBuffers.size(), 1u);
    // Two boxes, two vectors per vertex, 24 vertices a box and 16 bytes a vector make 1536 bytes.
    // A box needs 24 vertices rather than 8 because a corner has a different normal on each of its
    // three faces.
    EXPECT_EQ(model.vertexBuffers[0].data.size(), 2u * 2 * 24 * 16);
    ASSERT_EQ(model.attributes.size(), 2u);
    EXPECT_EQ(model.attributes[1].uId, 1u) << "the normals";
    // The normals begin after the positions of both boxes, at 2 * 24 * 16 = 768, not after those
    // of each box.
    EXPECT_EQ(model.attributes[1].uOffset, 2u * 24 * 16);
    EXPECT_EQ(model.attributes[1].data.size(), 2u * 24 * 16);
    // The first face of the first box lies at x -1 with the normal -x.
    EXPECT_EQ(FloatAt(model.vertexBuffers[0].data, 0), -1.0f);
    EXPECT_EQ(FloatAt(model.attributes[1].data, 0), -1.0f);
    // Its indices reach the second box's vertices 24 to 47.
    const std::vector<uint8_t>& indices = model.indexBuffers[1].data;
    // Six faces of two triangles need 36 indices, at two bytes each 72 bytes.
    ASSERT_EQ(indices.size(), 72u);
    // The indices count from the start of the shared buffer, so the second box begins at 24;
    // starting again at 0 would draw the first box.
    EXPECT_EQ(indices[0] | indices[1] << 8, 24);

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(BuildRenderFile(kFigure, bytes, error)) << error;
    EXPECT_EQ(std::memcmp(bytes.data(), "QMDL", 4), 0);
}

TEST(FigureSource, ErrorsNameTheLine) {
    const struct {
        const char* szSource;
        const char* szError;
    } kCases[] = {
        {"model\n", "does not start with 'figure'"},
        {"figure\nprogram p\nbone A B 0 0 0\n", "line 3: no bone 'B'"},
        {"figure\nprogram p\nbone A - 0 0 0\nbone A - 0 0 0\n", "line 4: bone 'A' twice"},
        {"figure\nprogram p\nbone A - 0 0 0\nbox B M 1 1 1 0 0 0 1 1 1\n", "line 4: no bone 'B'"},
        {"figure\nprogram p\nbone A - 0 0 0\nbox A M 1 1 1 0 0 0 1 0 1\n", "line 4: a box's first corner"},
        {"figure\nprogram p\nbone A - 0 x 0\n", "line 3: bad float 'x'"},
        {"figure\nprogram p\nbone A - 0 0 0\n", "needs a box"},
        {"figure\nbone A - 0 0 0\nbox A M 1 1 1 0 0 0 1 1 1\n", "needs its 'program'"},
        {"figure\nlight A\n", "line 2: unknown word 'light'"},
    };
    for (const auto& c : kCases) {
        SModelSource model;
        std::string error;
        EXPECT_FALSE(ParseFigureSource(c.szSource, model, error)) << c.szSource;
        EXPECT_NE(error.find(c.szError), std::string::npos) << error;
    }
}

// A kind may be given as a word or a number: ambient is 4, directional 1, omni 3, and the last
// light gives 2 directly.
TEST(LightSetSource, LightsTakeTheirKindColoursAndPlace) {
    SLightSetSource lights;
    std::string error;
    ASSERT_TRUE(ParseLightSetSource(R"(lights
light Sky ambient
colour 0.1 0.2 0.3
light Key directional
colour 1 0.5 0.25 0.5
direction 0 -1 0
light Lamp omni
position 1 2 3
distance 10 20
factor 0.5
light Cone 2
angle 15 30
)",
                                    lights, error))
        << error;
    ASSERT_EQ(lights.lights.size(), 4u);
    EXPECT_EQ(lights.lights[0].iKind, 4);
    // Row 3 is checked for this light and row 2 for the next, each filled from a single "colour"
    // line.
    EXPECT_EQ(lights.lights[0].aafColours[3][2], 0.3f);
    EXPECT_EQ(lights.lights[0].aafColours[3][3], 1.0f) << "alpha defaults to 1";
    EXPECT_EQ(lights.lights[1].iKind, 1);
    EXPECT_EQ(lights.lights[1].aafColours[2][3], 0.5f);
    EXPECT_EQ(lights.lights[1].afDirection[1], -1.0f);
    EXPECT_EQ(lights.lights[2].iKind, 3);
    EXPECT_EQ(lights.lights[2].afPosition[2], 3.0f);
    EXPECT_EQ(lights.lights[2].fDistanceEnd, 20.0f);
    EXPECT_EQ(lights.lights[2].fFactor, 0.5f);
    EXPECT_EQ(lights.lights[3].iKind, 2);
    // The angle is kept as written, without conversion to radians.
    EXPECT_EQ(lights.lights[3].fAngleEnd, 30.0f);

    for (const char* szBad : {"lights\ncolour 1 1 1\n", "lights\nlight A sun\n", "lights\nlight A omni\ncolour 1\n"}) {
        SLightSetSource bad;
        EXPECT_FALSE(ParseLightSetSource(szBad, bad, error)) << szBad;
        // Searching backwards from position 0 can match only at the very start, so this asks that
        // the message begin with "line ".
        EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
    }
}

// Mirroring moves the source's keys later by the shift, wrapping at the length, and multiplies the
// values by an optional scale. With length 20 and shift 10, time 0 takes the source's value at 10,
// which is 1, and time 10 takes the one at 0, which is -1.
TEST(AnimationSource, AMirroredTrackIsTheOtherHalfOfTheCycle) {
    SSkeletalAnimationSource animation;
    std::string error;
    ASSERT_TRUE(ParseSkeletalAnimationSource(R"(skeletalanimation
wrap 1
length 20
track LegL
curve rotate.x 0 -1  0 -1  5 0  10 1  15 0  20 -1
mirror LegR LegL 10
mirror ArmR LegL 5 -2
)",
                                             animation, error))
        << error;
    ASSERT_EQ(animation.tracks.size(), 3u);
    const SCurveSource& right = *animation.tracks[1].triples[1].curves[0];
    ASSERT_EQ(right.keys.size(), 5u);
    const float afRight[5][2] = {{0, 1}, {5, 0}, {10, -1}, {15, 0}, {20, 1}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(right.keys[i].fTime, afRight[i][0]) << i;
        EXPECT_EQ(right.keys[i].fValue, afRight[i][1]) << i;
    }
    // The value before the first key must follow the shifted curve; copying the source's -1 would
    // make a jump at time 0.
    EXPECT_EQ(right.fValueBefore, 1.0f);
    const SCurveSource& arm = *animation.tracks[2].triples[1].curves[0];
    EXPECT_EQ(arm.keys[0].fValue, 0.0f);
    EXPECT_EQ(arm.keys[1].fTime, 5.0f);
    // Shift 5 shows the direction: the source's key at time 0 with value -1 lands at time 5, and
    // -1 * -2 = 2. Shifting the other way would give -2. A half-cycle shift cannot tell the two
    // apart.
    EXPECT_EQ(arm.keys[1].fValue, 2.0f) << "scaled by -2";

    // The first text mirrors a track that does not exist, the second gives no length to wrap at,
    // and the third shifts by 3, which puts the seam at source time 17, where the curve has no
    // key.
    for (const char* szBad : {"skeletalanimation\nlength 20\nmirror A B 10\n",
                              "skeletalanimation\ntrack A\ncurve rotate.x 0 0  0 0  20 0\nmirror B A 10\n",
                              "skeletalanimation\nlength 20\ntrack A\ncurve rotate.x 0 0  0 0  20 0\nmirror B A 3\n"}) {
        SSkeletalAnimationSource bad;
        EXPECT_FALSE(ParseSkeletalAnimationSource(szBad, bad, error)) << szBad;
    }
}

}  // namespace
