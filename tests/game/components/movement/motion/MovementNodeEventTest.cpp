// The movement's event 137: placing the entity at a node of its model, over
// the rig model of the render-model tests.
#include <gtest/gtest.h>

#include "base/keys/GlobalRntStringsMng.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/motion/MovementStartup.h"
#include "game/core/types/Props.h"
#include "tests/engine/render/model/RenderModelFixture.h"
#include "tests/game/components/movement/motion/MovementTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

class MovementNodeEvent : public MovementWorld {
protected:
    // The placement reaches the movement as in the game.
    test::CScopedEntityMotion m_Motion;

    void SetUp() override {
        MovementWorld::SetUp();
        base::global::CGlobalRntStringsMng::GetInstance();
        StartMovementComponent();
        m_Files.Put("RoomA/rig.bcmdl", rmodel_test::BuildModelFile(rmodel_test::kRigSource));
        SParts parts;
        parts.m_bAnimation = false;
        m_pHero = MakeEntity("Hero", parts);
        m_pMove = MovementOf(m_pHero);
        m_pModel = m_pHero->GetComponent<CModelUpdaterComponent>(CRntString("MODELUPDATER"));
        ASSERT_NE(m_pModel, nullptr);
    }
    void TearDown() override {
        StopMovementComponent();
        MovementWorld::TearDown();
    }
    // Event 137 with the bone, the offsets and the two flags.
    void PlaceAt(const char* szBone, const CVector3D& vOffset, bool bRaw) {
        CProps props;
        if (szBone != nullptr) props.SetString(CRntString("Bone"), szBone);
        props.SetFloat(CRntString("Offset X"), vOffset.x);
        props.SetFloat(CRntString("Offset Y"), vOffset.y);
        props.SetFloat(CRntString("Offset Z"), vOffset.z);
        props.SetBool(CRntString("Raw"), bRaw);
        m_pMove->OnCallback(137, props);
    }
    rmodel_test::CLoaderScope m_Loaders;
    rmodel_test::CFileScope m_Files;
    CTestEntity* m_pHero = nullptr;
    CMovementComponent* m_pMove = nullptr;
    CModelUpdaterComponent* m_pModel = nullptr;
};

TEST_F(MovementNodeEvent, PlacesTheEntityAtTheBonePlusTheOffsets) {
    // No model loaded yet: the entity stays.
    PlaceAt("Arm", CVector3D(1.0f, 2.0f, 3.0f), false);
    EXPECT_EQ(m_pHero->GetPosition(), CVector3D());

    ASSERT_TRUE(m_pModel->LoadModel(CRntString("RoomA/rig.bcmdl"), CRntString()));
    // Arm: Root at x 10, Spine 1 above it, Arm 2 along x from Spine.
    PlaceAt("Arm", CVector3D(1.0f, 2.0f, 3.0f), false);
    EXPECT_EQ(m_pHero->GetPosition(), CVector3D(13.0f, 3.0f, 3.0f));

    // A node the model lacks, or no node named: the entity stays.
    PlaceAt("Tail", CVector3D(), false);
    EXPECT_EQ(m_pHero->GetPosition(), CVector3D(13.0f, 3.0f, 3.0f));
    PlaceAt(nullptr, CVector3D(), false);
    EXPECT_EQ(m_pHero->GetPosition(), CVector3D(13.0f, 3.0f, 3.0f));
}

TEST_F(MovementNodeEvent, RawPlacementPlacesThroughTheEntity) {
    ASSERT_TRUE(m_pModel->LoadModel(CRntString("RoomA/rig.bcmdl"), CRntString()));
    // Not raw: only the entity's position is stored; the movement is not told.
    PlaceAt("Root", CVector3D(), false);
    EXPECT_EQ(m_pHero->GetPosition(), CVector3D(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(m_pMove->GetPreviousPosition(), CVector3D());
    // Raw: placed through the entity, which places its movement too.
    PlaceAt("Spine", CVector3D(0.0f, 0.0f, -5.0f), true);
    EXPECT_EQ(m_pHero->GetPosition(), CVector3D(10.0f, 1.0f, -5.0f));
    EXPECT_EQ(m_pMove->GetPreviousPosition(), CVector3D(10.0f, 1.0f, -5.0f));
}

}  // namespace
