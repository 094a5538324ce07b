// Material animations of a model: frames at 30 per second wrapping by mode,
// colour animations driving a material's parameter block, texture-mapper
// animations driving a copy of a texture mapping, and records that make none.
#include <gtest/gtest.h>

#include <cstring>

#include "ModelFixture.h"
#include "base/mem/Memory.h"
#include "graphics/animation/ColorMaterialAnimation.h"
#include "graphics/animation/TextureMapperMaterialAnimation.h"
#include "graphics/materials/Material.h"
#include "graphics/models/Model.h"
#include "tools/render/ModelSource.h"

using namespace qvapi;
using base::global::CStrId;

namespace {

// The common start of the sources below. The tests append "matanim" lines that refer to materials
// by position, so Skin is 0 and Cloth is 1.
const std::string kBase = R"(model
material Skin
material Cloth
bone Root - -1 0
)";

// Four absent curves: a colour animation that only keeps time.
const char* const kNoCurves = "curve none\ncurve none\ncurve none\ncurve none\n";

// Owns one resource and the model built on it for each test. The tests update the model and read
// the results through its materials, which may point straight into the animations' own storage.
class MaterialAnimationTest : public models_test::CModelDeviceTest {
protected:
    void TearDown() override {
        // The model goes first because it was built from the resource; the resource is then
        // unloaded before it is deleted.
        base::mem::Delete(m_pModel);
        if (m_pRes != nullptr) {
            m_pRes->Unload();
            base::mem::Delete(m_pRes);
        }
        models_test::CModelDeviceTest::TearDown();
    }
    // Parses the text, lets pfnEdit change the parsed source, writes and loads the result, and
    // builds the model from it. The edit step supplies values that these texts leave out, such as
    // colours and mappings. It overwrites both members, so a test calls it once.
    geom::CModel& Attach(const std::string& text, void (*pfnEdit)(tools::render::SModelSource&) = nullptr) {
        tools::render::SModelSource source;
        std::string error;
        EXPECT_TRUE(tools::render::ParseModelSource(text, source, error)) << error;
        if (pfnEdit != nullptr) pfnEdit(source);
        m_pRes = models_test::MakeResource(models_test::WriteModel(source));
        EXPECT_TRUE(m_pRes->Load());
        m_pModel = base::mem::New<geom::CModel>(base::mem::E_ALLOC_GRX);
        m_pModel->SetResource(m_pRes);
        EXPECT_TRUE(m_pModel->IsBuilt());
        return *m_pModel;
    }

    res::CRenderRes* m_pRes = nullptr;
    geom::CModel* m_pModel = nullptr;
};

TEST_F(MaterialAnimationTest, FramesAdvanceAtThirtyPerSecondAndWrapByMode) {
    // Half a second is 15 frames. With length 10, mode 1 gives 15 - 10 = 5, but a frame of exactly
    // 10 stays 10. Mode 0 stops at 10. Mode 2 wraps over twice the length, so 15 stays, while 0.9
    // seconds gives 27 - 20 = 7.
    struct SCase {
        uint32_t uWrap;
        float fLength, fSeconds, fFrame;
    } aCases[] = {
        {1, 10.0f, 0.5f, 5.0f},
        {1, 10.0f, 1.0f / 3.0f, 10.0f},
        {0, 10.0f, 0.5f, 10.0f},
        {0, 10.0f, 100.0f, 10.0f},
        {2, 10.0f, 0.5f, 15.0f},
        {2, 10.0f, 0.9f, 7.0f},
        // other modes leave the frame
        {3, 10.0f, 0.5f, 15.0f},
        // nothing to wrap over
        {1, 0.0f, 0.5f, 0.0f},
        {1, -5.0f, 0.5f, -5.0f},
        {2, 0.0f, 0.5f, 0.0f},
    };
    std::string text = kBase;
    for (const SCase& c : aCases) {
        // The numbers after the name are the kind (1 for colour, 0 for texture mapper), the wrap
        // mode, the length and the target. One animation is written per case, in order, so index i
        // below matches row i.
        text += "matanim 0 Tick 1 " + std::to_string(c.uWrap) + " " + std::to_string(c.fLength) + " 1\n" + kNoCurves;
    }
    geom::CModel& model = Attach(text);
    ASSERT_EQ(model.GetMaterialAnimationCount(), std::size(aCases));
    for (size_t i = 0; i < std::size(aCases); ++i) {
        anim::CMaterialAnimation* pAnimation = model.GetMaterialAnimation(uint32_t(i));
        ASSERT_NE(pAnimation, nullptr);
        pAnimation->Update(aCases[i].fSeconds);
        EXPECT_NEAR(pAnimation->GetFrame(), aCases[i].fFrame, 1e-4f)
            << "wrap " << aCases[i].uWrap << " length " << aCases[i].fLength << " after " << aCases[i].fSeconds;
    }
}

TEST_F(MaterialAnimationTest, AColourAnimationDrivesConstantColourZeroAndKeepsItOverTheOverride) {
    geom::CModel& model = Attach(kBase + R"(matanim 1 Pulse 1 1 30 0
curve 0 0   0 0   30 1      # red from 0 to 1 over 30 frames
curve 0 0.5 0 0.5 30 0.5
curve none
curve 0 1   0 1   30 1
)",
                                 [](tools::render::SModelSource& source) {
                                     // The third curve of Pulse is absent, so the 0.75 set here is
                                     // what that channel must keep.
                                     const float afBlue[4] = {0.0f, 0.0f, 0.75f, 1.0f};
                                     std::memcpy(source.materials[1].params[2].data(), afBlue, sizeof(afBlue));
                                 });
    auto* pPulse = dynamic_cast<anim::CColorMaterialAnimation*>(model.GetMaterialAnimation(0));
    ASSERT_NE(pPulse, nullptr);
    EXPECT_STREQ(pPulse->GetName().CStr(), "Pulse");
    // The material points at the animation's own colour array, so later updates show in the
    // material without another call.
    EXPECT_EQ(model.GetMaterial(1)->GetParameterBlock(2), reinterpret_cast<const uint8_t*>(pPulse->GetColor()));
    EXPECT_TRUE(model.GetMaterial(0)->IsParameterBlockFromDefinition(2));

    model.Update(0.5f);  // frame 15
    float afColour[4] = {};
    ASSERT_TRUE(model.GetConstantColor(1, CStrId("Constant0Color"), afColour));
    // Half a second is frame 15 of 30, halfway along the red curve from 0 to 1.
    EXPECT_NEAR(afColour[0], 0.5f, 1e-5f);
    EXPECT_NEAR(afColour[2], 0.75f, 1e-5f) << "a channel without curve keeps the block's value";

    const float afGreen[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    // The call succeeds and the model stores green as its override, but reading the colour back
    // still gives the animated block.
    EXPECT_TRUE(model.SetConstantColor(1, CStrId("Constant0Color"), afGreen));
    EXPECT_FLOAT_EQ(model.GetOverrideColor()[1], 1.0f);
    ASSERT_TRUE(model.GetConstantColor(1, CStrId("Constant0Color"), afColour));
    EXPECT_NEAR(afColour[0], 0.5f, 1e-5f) << "the animation still drives the colour";

    pPulse->SetPlaying(false);
    model.Update(0.1f);
    ASSERT_TRUE(model.GetConstantColor(1, CStrId("Constant0Color"), afColour));
    for (float f : afColour) EXPECT_EQ(f, 0.0f) << "stopped without a fixed frame";
    pPulse->SetFixedFrame(30.0f);
    // The frame moves to 30, where the red curve would give 1, yet the colour stays at the zero
    // left by the stop before. A fixed frame does not evaluate the curves of a colour animation.
    model.Update(0.1f);
    EXPECT_EQ(pPulse->GetFrame(), 30.0f);
    EXPECT_EQ(pPulse->GetColor()[0], 0.0f) << "stopped with a fixed frame: unchanged";
}

TEST_F(MaterialAnimationTest, ATextureMapperAnimatesItsOwnCopyOfTheMapping) {
    geom::CModel& model = Attach(kBase + R"(matanim 0 Scroll 0 1 10 1
curve none
curve none
curve 0 0   0 0   10 10     # the single curve: value 4
curve none
curve none
)",
                                 [](tools::render::SModelSource& source) {
                                     // Each mapping value gets its index plus 0.5, so a changed or
                                     // shifted value can be told from its neighbours. The float's
                                     // bits are copied because the mapping is stored as four-byte
                                     // words.
                                     for (uint32_t i = 0; i < 15; ++i) {
                                         const float f = float(i) + 0.5f;
                                         std::memcpy(&source.materials[0].textures[1].mapping[i], &f, 4);
                                     }
                                 });
    auto* pScroll = dynamic_cast<anim::CTextureMapperMaterialAnimation*>(model.GetMaterialAnimation(0));
    ASSERT_NE(pScroll, nullptr);
    // The five curves are read as a pair, a single one and another pair; the third alone is
    // present here.
    EXPECT_FALSE(pScroll->HasFirstPair());
    EXPECT_TRUE(pScroll->HasSingle());
    EXPECT_FALSE(pScroll->HasSecondPair());
    CMaterial* pMaterial = model.GetMaterial(0);
    // The material is given the animation's own slot, which keeps the definition's texture and
    // replaces just the mapping.
    EXPECT_EQ(pMaterial->GetTextureSlot(1), &pScroll->GetSlot());
    EXPECT_EQ(pScroll->GetSlot().pTexture, pMaterial->GetDefinition()->aSlots[1].pTexture);

    model.Update(0.1f);  // frame 3
    float afValues[15];
    std::memcpy(afValues, pMaterial->GetTextureSlot(1)->pMapping, sizeof(afValues));
    for (uint32_t i = 1; i < 15; ++i) {
        // Frame 3 of 10 is t = 0.3. The curve has flat ends, so it gives 3t² - 2t³ = 0.27 - 0.054
        // = 0.216 of the way to 10, which is 2.16 and not 3. It replaces the old 4.5 and is not
        // added to it.
        EXPECT_NEAR(afValues[i], i == 4 ? 2.16f : float(i) + 0.5f, 1e-4f) << "value " << i;
    }
    // Stopped with fixed frame 3: frame 3 whatever the time.
    pScroll->SetPlaying(false);
    // Frame 8 is set first to show that the fixed frame 3 wins at the next update. Unlike the
    // colour animation, this one does evaluate its curve at the fixed frame.
    pScroll->SetFrame(8.0f);
    pScroll->SetFixedFrame(3.0f);
    model.Update(5.0f);
    EXPECT_EQ(pScroll->GetFrame(), 3.0f);
    EXPECT_NEAR(pScroll->GetValue(4), 2.16f, 1e-4f);
    // The definition's own mapping is untouched.
    EXPECT_NE(pMaterial->GetDefinition()->aSlots[1].pMapping, pScroll->GetSlot().pMapping);
}

TEST_F(MaterialAnimationTest, RecordsWithoutTheirMaterialOrTargetMakeNone) {
    geom::CModel& model =
        Attach(kBase + "matanim -1 Lost 1 0 10 0\n" + kNoCurves +              // no material
                   "matanim 0 Wide 1 0 10 3\n" + kNoCurves +                   // no colour 3
                   "matanim 0 Slot 0 0 10 3\n" + kNoCurves + "curve none\n" +  // no slot 3
                   "matanim 0 Kept 1 0 10 -2\n" + kNoCurves,
               [](tools::render::SModelSource& source) { source.materials[0].textures[2].bSlot = false; });
    // Records that make no animation still take up an index, so positions match the source, and a
    // caller of GetMaterialAnimation must be ready for null.
    ASSERT_EQ(model.GetMaterialAnimationCount(), 4u);
    EXPECT_EQ(model.GetMaterialAnimation(0), nullptr);
    EXPECT_EQ(model.GetMaterialAnimation(1), nullptr);
    EXPECT_EQ(model.GetMaterialAnimation(2), nullptr);
    ASSERT_NE(model.GetMaterialAnimation(3), nullptr);
    EXPECT_FALSE(model.GetMaterial(0)->IsParameterBlockFromDefinition(1)) << "-2 drives the second block";
    // Three of the four entries are null, so this call shows that the model's update passes over
    // them.
    model.Update(1.0f);
}

}  // namespace
