// Skeletal animations: QANM files are checked at load; each track becomes a
// transform sampler found by bone name and iterated in file order; channels
// without curves stay keyless (0 until bound); times wrap by the file's mode.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "HeldRes.h"
#include "base/log/Log.h"
#include "graphics/animation/SkeletalAnimation.h"
#include "graphics/animation/SkeletalAnimationResource.h"
#include "graphics/res/RenderResKindLoader.h"
#include "tools/render/SkeletalAnimationWriter.h"

using namespace qvapi;
using animtest::BuildFile;
using animtest::CHeldRes;
using base::global::CStrId;
using base::math::CMatrix4x4;
using base::math::CVector3D;

namespace {

// Builds animation files, loads them through CHeldRes and samples them with CSkeletalAnimation.
// The fixture installs the loader for this resource kind first, since a file has to load before
// SetResource can hand it to an animation; matrices are read after EvaluateAll has filled them.
// One test needs just the wrap mode and length, so it writes its files from a source struct
// instead of kWalk. The last test overwrites, cuts and flips the bytes of a good file.
const char* const kWalk = R"(skeletalanimation
wrap 1
length 10
track Hip
curve translate.y 0 1   0 1   10 3
curve rotate.z 0 0   0 0   10 1
curve scale.x 0 2   0 2   10 2
track Arm
curve rotate.x 0 0   0 0   10 0.5   # rotation only
)";

class SkeletalAnimationTest : public ::testing::Test {
protected:
    void SetUp() override { res::InstallSkeletalAnimationResourceLoader(); }
    // The loader is registered outside the fixture and would outlive it, so an empty one takes its
    // place after each test.
    void TearDown() override { res::SetRenderResKindLoader(res::RRT_ANIMATION, {}); }
};

TEST_F(SkeletalAnimationTest, TracksBecomeSamplersByNameInFileOrder) {
    CHeldRes file(BuildFile(kWalk));
    ASSERT_TRUE(file->Load());
    anim::CSkeletalAnimation animation;
    animation.SetResource(file.Get());
    ASSERT_EQ(animation.GetSamplerCount(), 2u);
    EXPECT_EQ(animation.GetWrapMode(), 1u);
    EXPECT_FLOAT_EQ(animation.GetLength(), 10.0f);
    EXPECT_EQ(animation.FindSampler(CStrId("Hip")), animation.GetSampler(0));
    EXPECT_EQ(animation.FindSampler(CStrId("Arm")), animation.GetSampler(1));
    EXPECT_EQ(animation.FindSampler(CStrId("Leg")), nullptr);

    // Time 5 is halfway between the keys: translate.y goes from 1 to 3 and gives 2, rotate.z from
    // 0 to 1 gives 0.5, and scale.x stays at 2. The scale's y and z have no curves and so are 0 in
    // the expected matrix, not 1.
    animation.EvaluateAll(5.0f);
    CMatrix4x4 hip;
    hip.Compose(CVector3D(0, 2, 0), CVector3D(0, 0, 0.5f), CVector3D(2, 0, 0));
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(animation.GetSampler(0)->m_matrix.m_af[i], hip.m_af[i], 1e-5f) << i;

    animation.BeginIteration();
    const char* aszWanted[] = {"Hip", "Arm"};
    CStrId name;
    const CMatrix4x4* pMatrix = nullptr;
    for (uint32_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(animation.Next(name, pMatrix));
        EXPECT_STREQ(name.CStr(), aszWanted[i]);
        // The iteration hands out the sampler's own matrix, not a copy, so the pointer shows
        // whatever the latest evaluation wrote.
        EXPECT_EQ(pMatrix, &animation.GetSampler(i)->m_matrix);
    }
    EXPECT_FALSE(animation.Next(name, pMatrix));
}

TEST_F(SkeletalAnimationTest, ARotationOnlyTrackLeavesTranslationAndScaleKeylessAtZero) {
    CHeldRes file(BuildFile(kWalk));
    ASSERT_TRUE(file->Load());
    anim::CSkeletalAnimation animation;
    animation.SetResource(file.Get());
    const CTransformSampler* pArm = animation.FindSampler(CStrId("Arm"));
    ASSERT_NE(pArm, nullptr);
    // Channels 0 to 2 are the translation, 3 to 5 the rotation and 6 to 8 the scale. Arm's one
    // curve, rotate.x, is therefore channel 3, checked below.
    for (uint32_t c : {0u, 1u, 2u, 6u, 7u, 8u}) {
        EXPECT_EQ(pArm->m_aChannels[c].uKeyCount, 0u) << c;
        EXPECT_EQ(pArm->m_aChannels[c].uKeyFormat, uint32_t(CURVE_KEYS_BOUND)) << c;
        EXPECT_EQ(pArm->m_aChannels[c].fValueBefore, 0.0f) << c;
    }
    EXPECT_EQ(pArm->m_aChannels[3].uKeyCount, 2u);
    EXPECT_EQ(pArm->m_aChannels[3].uWrapMode, 1u) << "channels take the animation's wrap mode";
    animation.EvaluateAll(10.0f);
    EXPECT_EQ(pArm->m_matrix.GetScale().x, 0.0f) << "unbound scale channels give 0";
}

TEST_F(SkeletalAnimationTest, WrapTimeFollowsTheModeAndALengthOfZeroGivesZero) {
    struct SCase {
        uint32_t uWrap;
        float fLength, fTime, fWanted;
    } aCases[] = {
        {1, 10.0f, 15.0f, 5.0f}, {1, 10.0f, -2.0f, 8.0f},  {2, 10.0f, 13.0f, 7.0f},
        {2, 10.0f, 25.0f, 5.0f}, {0, 10.0f, 15.0f, 15.0f},  // clamping is the curves' own
        {1, 0.0f, 15.0f, 0.0f},  {1, -4.0f, 3.0f, 0.0f},   {2, 0.0f, 1.0f, 0.0f},
    };
    // Mode 1 repeats: 15 - 10 = 5 and -2 + 10 = 8. Mode 2 runs back and forth: 13 is 3 past the
    // end and gives 10 - 3 = 7, while 25 is 5 into the second round trip of 20. Mode 0 passes 15
    // through unchanged. The lengths 0 and -4 leave nothing to wrap in and give 0.
    for (const SCase& c : aCases) {
        tools::render::SSkeletalAnimationSource source;
        source.uWrap = c.uWrap;
        source.fLength = c.fLength;
        CHeldRes file(tools::render::WriteSkeletalAnimation(source));
        ASSERT_TRUE(file->Load());
        anim::CSkeletalAnimation animation;
        animation.SetResource(file.Get());
        EXPECT_FLOAT_EQ(animation.WrapTime(c.fTime), c.fWanted)
            << "wrap " << c.uWrap << " length " << c.fLength << " time " << c.fTime;
    }
}

TEST_F(SkeletalAnimationTest, DamagedFilesAreRefusedAndFlippedBitsNeverReadOutside) {
    const std::vector<uint8_t> good = BuildFile(kWalk);
    {
        // The untouched file must load, so that the refusals below can only come from the damage.
        CHeldRes file(good);
        ASSERT_TRUE(file->Load());
    }
    const uint32_t uEnd = static_cast<uint32_t>(good.size());
    // Bytes 16 and 20 hold the references to the two lists. The first is pointed just past the
    // last byte, the second at the last four bytes.
    struct SCase {
        const char* szWhat;
        uint32_t uAt, uValue;
    } aCases[] = {{"track list outside", 16, uEnd}, {"curve list outside", 20, uEnd - 4}};
    // A refused file is named at warn, with what is done instead.
    static std::string s_warnings;
    // SetSink returns the sink it replaces, which is put back at the end. Use only EXPECT checks
    // in between: a failing ASSERT would return early and leave this sink installed.
    const base::log::TLogSink pfnSink =
        base::log::SetSink([](base::log::ELevel eLevel, const char*, const char* pLine) {
            if (eLevel == base::log::ELevel::Warn) s_warnings += std::string(pLine) + "\n";
        });
    for (const SCase& c : aCases) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(&bytes[c.uAt], &c.uValue, 4);
        CHeldRes file(bytes);
        // Cleared just before the load, so the text found belongs to this case and not to the one
        // before.
        s_warnings.clear();
        EXPECT_FALSE(file->Load()) << c.szWhat;
        // The name in the message is the default one that CHeldRes gives its resource.
        EXPECT_NE(s_warnings.find("skeletal animation 'RoomA/take.bin' is damaged (a reference lies outside the file); "
                                  "not loaded"),
                  std::string::npos)
            << c.szWhat << ": " << s_warnings;
    }
    // Lengths run from the empty file up to two bytes short of the whole.
    for (size_t uSize = 0; uSize + 1 < good.size(); ++uSize) {
        CHeldRes file(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(uSize)));
        EXPECT_FALSE(file->Load()) << "cut to " << uSize;
    }
    for (size_t uByte = 0; uByte < good.size(); ++uByte) {
        for (int iBit = 0; iBit < 8; ++iBit) {
            std::vector<uint8_t> bytes = good;
            bytes[uByte] ^= static_cast<uint8_t>(1u << iBit);
            CHeldRes file(bytes);
            // Either outcome is fine here: a flip may hit a plain value and still load. What loads
            // is sampled, and a bad read would show as a crash or in a memory checker, as no value
            // is compared.
            if (!file->Load()) continue;
            anim::CSkeletalAnimation animation;
            animation.SetResource(file.Get());
            // In the undamaged file of length 10 these times wrap to 0, 4.5, 2 and 7. A flip may
            // also change the length or the wrap mode.
            for (float fTime : {0.0f, 4.5f, 12.0f, -3.0f}) animation.EvaluateAll(animation.WrapTime(fTime));
        }
    }
    base::log::SetSink(pfnSink);
}

}  // namespace
