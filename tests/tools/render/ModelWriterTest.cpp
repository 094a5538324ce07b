// The model writer and its source: the root's list heads, records where the
// readers look for them, the same bytes for the same source, and errors.
#include <gtest/gtest.h>

#include <cstring>

#include "tools/render/ModelSource.h"
#include "tools/render/RenderSource.h"

using namespace tools::render;

namespace {

// Builds model files from readable text and follows the offsets in the bytes the way a reader
// would. The root holds the heads of linked lists; a head leads to a node, and the node's first
// word is the offset of a record, so most lookups here are two nested WordAt calls. Records refer
// to each other by the same file offsets, which lets the tests compare a reference directly with
// the record it should reach. The remaining tests stop at the parsed source or at the error
// message.
uint32_t WordAt(const std::vector<uint8_t>& bytes, uint32_t uAt) {
    uint32_t u = 0;
    std::memcpy(&u, &bytes[uAt], 4);
    return u;
}

constexpr const char* kSource = R"(model
vbuffer 3
floats 1 2 3 4
ibuffer 0 12
shorts 0 1 2
attribute 0 5 4 12 3 3 1
indices 0 3 0 1 2
mesh
translate 1 2 3
stream 0
part 0 2 1 7
material Skin
draw 0 0
node 1 2 3 0 0 0 1 1 1
bone Root - 0 1
values Tuning 9
)";

// The source has a single element of nearly every kind, so the first node of a list is enough to
// find its record. Later checks reuse the offsets found earlier.
TEST(ModelWriter, RecordsSitWhereTheRootAndTheirReferencesSay) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(BuildRenderFile(kSource, bytes, error)) << error;
    ASSERT_EQ(std::memcmp(bytes.data(), "QMDL", 4), 0);
    const uint32_t uBuffer = WordAt(bytes, WordAt(bytes, 8));
    EXPECT_EQ(WordAt(bytes, uBuffer), 0u);  // the handle cell stays 0
    EXPECT_EQ(WordAt(bytes, uBuffer + 4), 3u);
    // Four floats of four bytes; the size comes from the data, unlike the index buffer below,
    // whose given 12 stands although three shorts fill 6 bytes.
    EXPECT_EQ(WordAt(bytes, uBuffer + 8), 16u);
    EXPECT_EQ(WordAt(bytes, WordAt(bytes, WordAt(bytes, 12)) + 8), 12u);  // the given size
    const uint32_t uAttribute = WordAt(bytes, WordAt(bytes, 16));
    EXPECT_EQ(WordAt(bytes, uAttribute), uBuffer);
    EXPECT_EQ(WordAt(bytes, uAttribute + 4), 5u);
    // Two 16-bit numbers share this word, as they do in the stream's word at 12, where 1 is in the
    // upper half and 2 in the lower.
    EXPECT_EQ(WordAt(bytes, uAttribute + 16), (3u << 16) | 3u);
    EXPECT_EQ(WordAt(bytes, uAttribute + 28), 0u);  // the buffer's data
    const uint32_t uStream = WordAt(bytes, WordAt(bytes, 20));
    EXPECT_EQ(WordAt(bytes, uStream + 12), (1u << 16) | 2u);
    const uint32_t uMesh = WordAt(bytes, WordAt(bytes, 24));
    float fTranslation = 0.0f;
    std::memcpy(&fTranslation, &bytes[uMesh + 28], 4);
    // The translation starts at byte 24 of the mesh, so byte 28 holds its second component.
    EXPECT_EQ(fTranslation, 2.0f);
    // The mesh's list must point at the attribute record already found through the root, not at a
    // copy of it.
    EXPECT_EQ(WordAt(bytes, WordAt(bytes, uMesh + 80)), uAttribute);
    const uint32_t uPart = WordAt(bytes, WordAt(bytes, uMesh + 88));
    EXPECT_EQ(WordAt(bytes, WordAt(bytes, uPart)), uStream);
    EXPECT_EQ(WordAt(bytes, uPart + 4), 2u);
    EXPECT_EQ(WordAt(bytes, WordAt(bytes, uPart + 12)), 7u);
    const uint32_t uDraw = WordAt(bytes, WordAt(bytes, 32));
    EXPECT_EQ(WordAt(bytes, uDraw), uMesh);
    EXPECT_EQ(WordAt(bytes, uDraw + 4), WordAt(bytes, WordAt(bytes, 28)));
    EXPECT_EQ(WordAt(bytes, uDraw + 8), 0u);
    // Bones lie one step deeper than the other records, hence three lookups instead of two.
    const uint32_t uBone = WordAt(bytes, WordAt(bytes, WordAt(bytes, 44)));
    EXPECT_EQ(WordAt(bytes, uBone), WordAt(bytes, WordAt(bytes, 40)));
    EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[WordAt(bytes, uBone + 4)]), "Root");
    EXPECT_EQ(WordAt(bytes, uBone + 8), 0u);
    EXPECT_EQ(WordAt(bytes, WordAt(bytes, WordAt(bytes, 48)) + 4), 9u);

    std::vector<uint8_t> again;
    // Building twice must give identical bytes, so no address, time or uninitialised padding may
    // enter the file.
    ASSERT_TRUE(BuildRenderFile(kSource, again, error));
    EXPECT_EQ(again, bytes);
}

// A material's pass flags and cull mode and a draw entry's layer reach the fields
// the model reader and the mesh drawing take them from.
TEST(ModelWriter, MaterialFlagsAndCullModeComeFromTheSource) {
    SModelSource source;
    std::string error;
    // No mesh is defined, yet the draws parse: indices are checked when the model is written, not
    // while the text is read. The fourth number of a draw line is its layer.
    ASSERT_TRUE(
        ParseModelSource("model\nmaterial Skin\nflags 1\ncull 4\nmaterial Glass\nflags 2\n"
                         "draw 0 1 -1 3\ndraw 0 0\n",
                         source, error))
        << error;
    ASSERT_EQ(source.draws.size(), 2u);
    EXPECT_EQ(source.draws[0].uByte, 3u);
    EXPECT_EQ(source.draws[1].uByte, 0u) << "not drawn unless given";
    ASSERT_EQ(source.materials.size(), 2u);
    EXPECT_EQ(source.materials[0].uFlags, 1u);
    EXPECT_EQ(source.materials[0].auWords8[1], 4u);
    EXPECT_EQ(source.materials[1].uFlags, 2u);
    // "cull" belongs to the material opened before it, so Skin's 4 must not carry over to Glass.
    EXPECT_EQ(source.materials[1].auWords8[1], 0u);
}

TEST(ModelWriter, BadSourcesAndIndicesAreRefusedWithAMessage) {
    struct SCase {
        const char* szSource;
        const char* szError;
    } const aCases[] = {
        {"model\nfloats 1\n", "line 2: 'floats' before any buffer"},
        {"model\nstream 0\n", "line 2: 'stream' before any 'mesh'"},
        {"model\nattribute 0 0 0 0 4 3\n", "line 2: 'attribute' takes 7 values"},
        {"model\nnode 1 2 3 0 0 0 1 1 x\n", "line 2: bad float 'x'"},
        {"model\nattribute 0 0 0 0 4 3 1\n", "no vertex buffer 0"},
        {"model\nmesh\nstream 2\n", "no vertex attribute 2"},
        {"model\nmaterial Skin\ndraw 1 0\n", "no mesh 1"},
        {"model\nflags 1\n", "line 2: 'flags' before any 'material'"},
        {"model\nmaterial Skin\ncull\n", "line 3: 'cull' takes 1 value"},
        {"model\ndraw 0 0 -1 256\n", "line 2: bad number '256'"},
    };
    for (const SCase& c : aCases) {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(BuildRenderFile(c.szSource, bytes, error)) << c.szSource;
        // The whole message is compared, so a change of wording has to be made here too.
        EXPECT_EQ(error, c.szError) << c.szSource;
    }
    // This source is filled by hand to reach the writer's own check without the parser. The
    // material is there so that the missing curves are what gets refused.
    SModelSource source;
    SModelMaterialAnimationSource animation;
    animation.name = "Pulse";
    source.materials.emplace_back();
    source.materialAnimations.push_back(animation);  // a colour animation without its four curves
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(WriteModel(source, bytes, error));
    EXPECT_EQ(error, "material animation 'Pulse' needs 4 curves");
}

}  // namespace
