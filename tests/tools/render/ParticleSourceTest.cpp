// The particle source's material states: the cull mode and the depth settings
// of the newest material, as the written definition carries them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/common/LittleEndian.h"
#include "tools/render/ParticleSource.h"

using namespace tools::render;
using tools::GetWord;

namespace {

// Follows the cull and depth settings of particle materials from the readable text to the written
// bytes. Parsing fills a list of materials, with each setting going to the one opened last;
// writing then reports the offset of each material's definition, through which the tests find the
// same values in the file. Misplaced or malformed settings must fail with an exact message.
constexpr const char* kTwoMaterials = R"(particles
set 4 2 0
material Plain
material Glow glow_program 1
cull 4
depth 1 0 4
link 0 0 1
)";

TEST(ParticleSource, CullAndDepthSetTheNewestMaterialAndReachItsDefinition) {
    SParticleSystemSource source;
    std::string error;
    ASSERT_TRUE(ParseParticleSource(kTwoMaterials, source, error)) << error;
    ASSERT_EQ(source.materials.size(), 2u);
    const SMaterialSource& plain = source.materials[0];
    // Plain is followed by another material before any setting, so its fields must keep their
    // zeros.
    EXPECT_EQ(plain.auWords8[1], 0u);
    EXPECT_EQ(plain.auBytes176[2], 0u);
    const SMaterialSource& glow = source.materials[1];
    EXPECT_EQ(glow.program, "glow_program");
    EXPECT_EQ(glow.uFlags, 1u);
    EXPECT_EQ(glow.auWords8[1], 4u);
    // "depth 1 0 4" gives the test, the write and the comparison, in that order. Test and write
    // differ here so that swapping them would be noticed.
    EXPECT_EQ(glow.auBytes176[2], 1u);
    EXPECT_EQ(glow.auBytes176[3], 0u);
    EXPECT_EQ(glow.uWord188, 4u);

    std::vector<uint8_t> bytes;
    SParticleSystemOffsets offsets;
    ASSERT_TRUE(WriteParticleSystem(source, bytes, error, &offsets)) << error;
    ASSERT_EQ(offsets.materials.size(), 2u);
    const uint32_t uGlow = offsets.materials[1];
    // Word 1 of the array at byte 8 lies at 8 + 4 = 12.
    EXPECT_EQ(GetWord(bytes, uGlow + 12), 4u);
    EXPECT_EQ(bytes[uGlow + 178], 1u);
    EXPECT_EQ(bytes[uGlow + 179], 0u);
    EXPECT_EQ(GetWord(bytes, uGlow + 188), 4u);
    EXPECT_EQ(GetWord(bytes, offsets.materials[0] + 12), 0u);
}

TEST(ParticleSource, MaterialStatesOutOfPlaceOrMisshapenAreRefusedByLine) {
    const struct {
        const char* szBody;
        const char* szError;
    } cases[] = {
        {"cull 4\n", "line 2: 'cull' before any 'material'"},
        {"depth 1 1 4\n", "line 2: 'depth' before any 'material'"},
        {"material M\ncull\n", "line 3: 'cull' takes 1 value"},
        {"material M\ncull 4 4\n", "line 3: 'cull' takes 1 value"},
        {"material M\ndepth 1 1\n", "line 3: 'depth' takes 3 values"},
        {"material M\ndepth 2 0 4\n", "line 3: 'depth' takes 0 or 1 for the test and the write"},
        {"material M\ncull none\n", "line 3: bad or missing number in 'cull'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szBody);
        SParticleSystemSource source;
        std::string error;
        EXPECT_FALSE(ParseParticleSource(std::string("particles\n") + c.szBody, source, error));
        EXPECT_EQ(error, c.szError);
    }
}

}  // namespace
