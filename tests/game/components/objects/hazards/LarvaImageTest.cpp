// The reaver larva drawn on the headless device: the fixture larva of
// data/tests/hazards (a unit square painted grey by its definition) is white
// at scale 1 after Reset, and fully swollen 1 s after landing it is 2.5 wide,
// (0.6, 0.2, 0.2) and raised by half of each scale it took; its model shakes
// from the first swelling on. Each frame compared with its golden image.
#include <gtest/gtest.h>

#include "engine/items/models/SkeletalModel.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/objects/hazards/ReaverLarveMovement.h"
#include "game/core/entity/Entity.h"
#include "tests/game/components/objects/image/ObjectImageTest.h"

using base::math::CVector3D;

namespace {

class LarvaImageTest : public objects_image::CObjectImageTest {
protected:
    LarvaImageTest() : CObjectImageTest(HAZARDS_FIXTURE_SOURCES, HAZARDS_GOLDEN_DIR) {}
    void SetUp() override {
        CObjectImageTest::SetUp();
        PutModelSource("larva.src", "tests/hazards/larva.bcmdl");
        RegisterClass("larvaclass.src", "larva");
    }
    // The larva's model placed by its updater for no time (no shake step), drawn.
    test::image::SImage DrawLarva() {
        m_pUpdater->Update(0.0f);
        return Draw({m_pUpdater->GetModel()});
    }
    // The colour drawn at the pixel, and the lit pixels' box.
    static void ExpectLarva(const test::image::SImage& image, const int (&aColour)[3], uint32_t x0, uint32_t y0,
                            uint32_t x1, uint32_t y1, const char* szWhen) {
        ASSERT_EQ(image.rgba.size(), size_t{kTargetSize} * kTargetSize * 4) << szWhen;
        const uint8_t* p = image.At((x0 + x1) / 2, (y0 + y1) / 2);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], aColour[c], 1) << szWhen << " channel " << c;
        EXPECT_EQ(CountLit(image, x0, y0, x1, y1), (x1 - x0) * (y1 - y0)) << szWhen;
        EXPECT_EQ(CountLit(image, 0, 0, kTargetSize, kTargetSize), (x1 - x0) * (y1 - y0)) << szWhen;
    }

    CModelUpdaterComponent* m_pUpdater = nullptr;
};

TEST_F(LarvaImageTest, TheLarvaIsWhiteAfterResetAndSwellsToTwoAndAHalfInTheSwollenColour) {
    CEntity* pEntity = MakeEntity("larva", "Larva01");
    ASSERT_NE(pEntity, nullptr);
    m_pUpdater = CModelUpdaterComponent::Of(pEntity);
    CReaverLarveMovement* pLarva = CReaverLarveMovement::From(pEntity->GetComponentByName("MOVEMENT"));
    ASSERT_TRUE(m_pUpdater != nullptr && m_pUpdater->GetModel() != nullptr && pLarva != nullptr);
    pEntity->StorePosition(CVector3D(0.0f, -2.0f, 0.0f));

    // Its definition paints it grey; Reset makes it white at scale 1.
    const int kGrey[3] = {128, 128, 128};
    ExpectLarva(DrawLarva(), kGrey, 14, 22, 18, 26, "made");
    pLarva->Reset();
    EXPECT_FLOAT_EQ(m_pUpdater->GetModel()->GetUniformScale(), 1.0f);
    const test::image::SImage white = DrawLarva();
    const int kWhite[3] = {255, 255, 255};
    ExpectLarva(white, kWhite, 14, 22, 18, 26, "after Reset");
    ExpectGolden(white, "larva_reset");

    // Landed: a quarter second of waiting, then 1.25, 1.75 and the cap of 2.5, each raising it by
    // half its scale; still there at 1.0 s, gone after it.
    ASSERT_TRUE(pLarva->Stop());
    pLarva->Update(0.25f);
    EXPECT_FALSE(pLarva->m_bGrowSetUp);
    EXPECT_LT(m_pUpdater->GetShakeTime(), 0.0f);
    const float aScales[3] = {1.25f, 1.75f, 2.5f};
    float fRaised = 0.0f;
    for (float fScale : aScales) {
        pLarva->Update(0.25f);
        fRaised += fScale / 2.0f;
        EXPECT_FLOAT_EQ(m_pUpdater->GetModel()->GetUniformScale(), fScale);
        EXPECT_FLOAT_EQ(pEntity->GetPosition().y, -2.0f + fRaised);
    }
    EXPECT_TRUE(pLarva->m_bGrowSetUp);
    // The swelling shakes the model: 200 s at amplitude 5.
    EXPECT_FLOAT_EQ(m_pUpdater->GetShakeTime(), CReaverLarveMovement::kSwellShakeTime);
    EXPECT_FLOAT_EQ(m_pUpdater->GetShakeAmplitude(), CReaverLarveMovement::kSwellShakeAmplitude);
    EXPECT_FALSE(pEntity->IsFrozen());

    // At y 0.75, 2.5 wide: pixels 11 to 21 across and 8 to 18 down, in (0.6, 0.2, 0.2).
    const test::image::SImage swollen = DrawLarva();
    const int kSwollen[3] = {153, 51, 51};
    ExpectLarva(swollen, kSwollen, 11, 8, 21, 18, "fully swollen");
    ExpectGolden(swollen, "larva_swollen");
}

}  // namespace
