// Skeletons built from model files: parents by name, node matrices as local
// sources, bone data copied; world matrices down the hierarchy, computed once
// until the flag is cleared; skinning from the first world matrix.
#include <gtest/gtest.h>

#include "LoadedModel.h"
#include "graphics/animation/Bone.h"
#include "graphics/animation/Skeleton.h"

using namespace qvapi;
using animtest::CLoadedModel;
using base::global::CStrId;
using base::math::CMatrix4x4;
using base::math::CVector3D;

namespace {

// Root moved by (1, 0, 0) and turned a quarter about z; Arm one unit up the
// root's y; Hand under an unknown parent; Tip without node.
const char* const kArm = R"(model
node 1 0 0   0 0 1.5707964   1 1 1
node 0 1 0   0 0 0   1 1 1
node 0 0 2   0 0 0   1 1 1
bone Root - 0 1
bonedata 1 2 3 4 5 6 7 8 9 10 11 12
bonedata 0 0 0 0 0 0 0 0 0 0 0 -1
bone Arm Root 1 1
bone Hand Nobody 2 0
bone Tip Arm -1 0
)";

void ExpectPoint(const CVector3D& p, float x, float y, float z, const char* szWhat) {
    EXPECT_NEAR(p.x, x, 1e-5f) << szWhat;
    EXPECT_NEAR(p.y, y, 1e-5f) << szWhat;
    EXPECT_NEAR(p.z, z, 1e-5f) << szWhat;
}

class SkeletonTest : public ::testing::Test {
protected:
    void TearDown() override { geom::DestroySkeleton(m_skeleton); }
    geom::TSkeleton m_skeleton;
};

TEST_F(SkeletonTest, BonesTakeParentsByNameNodeMatricesAndBoneData) {
    CLoadedModel model(kArm);
    ASSERT_TRUE(geom::BuildSkeleton(m_skeleton, model.Get()));
    ASSERT_EQ(m_skeleton.uBoneCount, 4u);
    EXPECT_EQ(m_skeleton.bComputed, 1);
    geom::CBone* pRoot = geom::FindBone(m_skeleton, CStrId("Root"));
    geom::CBone* pArm = geom::FindBone(m_skeleton, CStrId("Arm"));
    geom::CBone* pHand = geom::FindBone(m_skeleton, CStrId("Hand"));
    geom::CBone* pTip = geom::FindBone(m_skeleton, CStrId("Tip"));
    ASSERT_TRUE(pRoot && pArm && pHand && pTip);
    EXPECT_EQ(geom::FindBone(m_skeleton, CStrId("Nobody")), nullptr);
    EXPECT_EQ(m_skeleton.ppBones[1], pArm);
    EXPECT_EQ(pArm->m_pParent, pRoot);
    EXPECT_EQ(pHand->m_pParent, nullptr) << "an unknown parent makes a root";
    EXPECT_EQ(pRoot->m_children.GetCount(), 1);
    EXPECT_EQ(pArm->m_children.GetCount(), 1);
    EXPECT_EQ(pTip->m_pLocal, nullptr);

    ASSERT_EQ(pRoot->m_uBoneDataCount, 2u);
    EXPECT_EQ(pRoot->m_pBoneData[0].afValues[0], 1.0f);
    EXPECT_EQ(pRoot->m_pBoneData[0].afValues[11], 12.0f);
    EXPECT_EQ(pRoot->m_pBoneData[1].afValues[11], -1.0f);
    EXPECT_EQ(pRoot->m_pBoneData[0].pRef, nullptr);
    EXPECT_EQ(pArm->m_uBoneDataCount, 0u);

    // World: the arm's one unit up the turned root's y lies at (0, 0) + (1, 0).
    ExpectPoint(pArm->m_world.GetTranslation(), 0.0f, 0.0f, 0.0f, "arm world");
    ExpectPoint(pHand->m_world.GetTranslation(), 0.0f, 0.0f, 2.0f, "hand world");
    // Skinning bones start at identity: their inverse bind is their first world matrix's inverse.
    ASSERT_NE(pRoot->m_pSkinning, nullptr);
    ASSERT_NE(pRoot->m_pInverseBind, nullptr);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(pRoot->m_pSkinning->m_af[i], CMatrix4x4().m_af[i], 1e-5f);
    EXPECT_EQ(pHand->m_pSkinning, nullptr);
    EXPECT_EQ(pHand->m_pInverseBind, nullptr);
}

TEST_F(SkeletonTest, UpdateComputesOnceUntilTheFlagIsCleared) {
    CLoadedModel model(kArm);
    ASSERT_TRUE(geom::BuildSkeleton(m_skeleton, model.Get()));
    geom::CBone* pRoot = geom::FindBone(m_skeleton, CStrId("Root"));
    geom::CBone* pArm = geom::FindBone(m_skeleton, CStrId("Arm"));
    CMatrix4x4 moved;
    moved.SetTranslation(5.0f, 0.0f, 0.0f);
    pRoot->SetPosedLocal(moved);
    geom::UpdateSkeleton(m_skeleton);
    ExpectPoint(pArm->m_world.GetTranslation(), 0.0f, 0.0f, 0.0f, "still the first computation");

    m_skeleton.bComputed = 0;
    geom::UpdateSkeleton(m_skeleton);
    ExpectPoint(pArm->m_world.GetTranslation(), 5.0f, 1.0f, 0.0f, "computed again");
    // The skinning matrix carries the move from the bind pose.
    ExpectPoint(pRoot->m_pSkinning->TransformPoint(CVector3D(1, 1, 0)), 6.0f, 0.0f, 0.0f, "root skinning");

    // A frozen bone keeps its world matrix.
    pArm->m_bFrozen = 1;
    pRoot->SetPosedLocal(CMatrix4x4());
    m_skeleton.bComputed = 0;
    geom::UpdateSkeleton(m_skeleton);
    ExpectPoint(pArm->m_world.GetTranslation(), 5.0f, 1.0f, 0.0f, "frozen");
}

TEST_F(SkeletonTest, WithoutInheritingABoneKeepsItsRotationAndMayFollowItsParent) {
    CLoadedModel model(kArm);
    ASSERT_TRUE(geom::BuildSkeleton(m_skeleton, model.Get()));
    geom::CBone* pArm = geom::FindBone(m_skeleton, CStrId("Arm"));
    struct SCase {
        uint8_t bFollows;
        CVector3D wanted;
    } aCases[] = {{0, CVector3D(0, 1, 0)}, {1, CVector3D(0, 0, 0)}};
    for (const SCase& c : aCases) {
        pArm->m_bInherit = 0;
        pArm->m_bPositionFollowsParent = c.bFollows;
        m_skeleton.bComputed = 0;
        geom::UpdateSkeleton(m_skeleton);
        ExpectPoint(pArm->m_world.GetTranslation(), c.wanted.x, c.wanted.y, c.wanted.z, "translation");
        // Its own (unturned) axes, never the root's quarter turn.
        ExpectPoint(CVector3D(pArm->m_world.m_af[0], pArm->m_world.m_af[4], pArm->m_world.m_af[8]), 1, 0, 0, "x axis");
    }
}

TEST_F(SkeletonTest, AModelWithoutSkeletonRecordHasNoBones) {
    CLoadedModel model("model\nnode 0 0 0 0 0 0 1 1 1\n");
    EXPECT_TRUE(geom::BuildSkeleton(m_skeleton, model.Get()));
    EXPECT_EQ(m_skeleton.uBoneCount, 0u);
    EXPECT_EQ(m_skeleton.ppBones, nullptr);
    geom::UpdateSkeleton(m_skeleton);
}

}  // namespace
