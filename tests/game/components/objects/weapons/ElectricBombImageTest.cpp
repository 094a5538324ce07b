// The electric bomb's field drawn on the headless device: the field model of
// data/tests/weapons (a white square of half size 1) is loaded hidden when the
// bomb starts, opens white at scale R / 100 where the bomb stops, is drawn half
// faded by the step that starts 0.25 s before the field's end, and is hidden
// once the field is over. Each frame compared with its golden image.
#include <gtest/gtest.h>

#include "base/global/GameTime.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/components/objects/weapons/ElectricBombMovement.h"
#include "game/core/entity/Entity.h"
#include "tests/game/components/objects/image/ObjectImageTest.h"

using base::math::CVector3D;

namespace {

class ElectricBombImageTest : public objects_image::CObjectImageTest {
protected:
    ElectricBombImageTest() : CObjectImageTest(WEAPONS_FIXTURE_SOURCES, WEAPONS_GOLDEN_DIR) {}
    void SetUp() override {
        CObjectImageTest::SetUp();
        PutModelSource("field.src", CElectricBombMovement::kFieldModel);
        RegisterClass("bombclass.src", "electricbomb");
    }
    void TearDown() override {
        base::global::PublishGameTime(0.0f);
        CObjectImageTest::TearDown();
    }
    // Game time moves on by the seconds; the bomb steps with it.
    void Step(CElectricBombMovement* pBomb, float fSeconds) {
        m_fNow += fSeconds;
        base::global::PublishGameTime(m_fNow);
        pBomb->Update(fSeconds);
    }
    // The lit square centred on the middle of the target, w pixels wide, in white at the alpha.
    static void ExpectField(const test::image::SImage& image, uint32_t w, int iAlpha, const char* szWhen) {
        ASSERT_EQ(image.rgba.size(), size_t{kTargetSize} * kTargetSize * 4) << szWhen;
        const uint32_t x0 = (kTargetSize - w) / 2;
        EXPECT_EQ(CountLit(image, x0, x0, x0 + w, x0 + w), w * w) << szWhen;
        EXPECT_EQ(CountLit(image, 0, 0, kTargetSize, kTargetSize), w * w) << szWhen;
        const uint8_t* p = image.At(kTargetSize / 2, kTargetSize / 2);
        for (int c = 0; c < 3; ++c) EXPECT_EQ(p[c], 255) << szWhen << " channel " << c;
        EXPECT_NEAR(p[3], iAlpha, 1) << szWhen;
    }

    float m_fNow = 100.0f;
};

TEST_F(ElectricBombImageTest, TheFieldOpensWhiteAtItsScaleAndIsHalfFadedAQuarterSecondBeforeItsEnd) {
    base::global::PublishGameTime(m_fNow);
    CEntity* pEntity = MakeEntity("electricbomb", "Bomb01");
    ASSERT_NE(pEntity, nullptr);
    CElectricBombMovement* pBomb = CElectricBombMovement::From(pEntity->GetComponentByName("MOVEMENT"));
    ASSERT_NE(pBomb, nullptr);
    engine::items::model::CSkeletalModel* pField = pBomb->GetFieldModel();
    ASSERT_NE(pField, nullptr) << "the bomb's start loads the field model";
    // Loaded hidden.
    EXPECT_EQ(CountLit(Draw({pField}), 0, 0, kTargetSize, kTargetSize), 0u);

    // Stopping on no floor, a bomb without a radius opens where it is: 300 across, scale 3.
    pEntity->SetRadius(0.0f);
    pEntity->StorePosition(CVector3D());
    ASSERT_TRUE(pBomb->Stop());
    EXPECT_EQ(pBomb->m_iBombState, CElectricBombMovement::E_BOMB_FIELD);
    EXPECT_FLOAT_EQ(pField->GetUniformScale(), pBomb->m_fFieldRadius / 100.0f);
    const test::image::SImage opened = Draw({pField});
    ExpectField(opened, 24, 255, "opened");
    ExpectGolden(opened, "field_open");

    // 4.75 s on, with 0.25 s left, it is still whole; the step that starts there halves it.
    for (int i = 0; i < 19; ++i) Step(pBomb, 0.25f);
    EXPECT_FLOAT_EQ(pBomb->m_fFieldTime, 0.25f);
    EXPECT_TRUE(test::image::CompareImages(opened, Draw({pField}), kTolerance).bMatch);
    Step(pBomb, 0.25f);
    EXPECT_FALSE(pEntity->IsFrozen());
    const test::image::SImage faded = Draw({pField});
    ExpectField(faded, 24, 128, "0.25 s before the end");
    ExpectGolden(faded, "field_half_faded");

    // Over: hidden, and the bomb goes.
    Step(pBomb, 0.25f);
    EXPECT_TRUE(pEntity->IsFrozen());
    EXPECT_EQ(CountLit(Draw({pField}), 0, 0, kTargetSize, kTargetSize), 0u);
}

}  // namespace
