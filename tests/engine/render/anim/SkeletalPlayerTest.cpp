// The skeletal players over the rig fixture: loading, models, cross-fades,
// the secondary player, node matrices and the position cache.
#include <gtest/gtest.h>

#include <cstring>

#include "../model/RenderModelFixture.h"
#include "base/mem/Memory.h"
#include "engine/render/anim/AnimTreeNames.h"
#include "engine/render/model/RenderAnimationFactories.h"
#include "engine/render/model/RenderAnimationSkeletal.h"
#include "engine/render/model/RenderAnimationSkeletalSecondary.h"
#include "engine/render/model/RenderModel.h"
#include "engine/render/renderItems/RenderItemCodes.h"

using base::global::CStrId;
using base::math::CMatrix4x4;
using base::math::CVector3D;
using engine::render::CRenderAnimationSkeletal;
using engine::render::CRenderAnimationSkeletalSecondary;
using engine::render::CRenderModel;

namespace rmodel_test {
namespace {

// Gives each test a loaded rig model and a walk animation served from in-memory files. SetUp
// registers both files and loads the model, and a test then loads its own players with LoadWalk
// and attaches them with AddModel before animating. The model's blend tree is where the tests read
// how far a fade has got. The model is released in TearDown, while the loaders and files are still
// alive.
class SkeletalPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_files.Put("RoomA/hero.bcmdl", BuildModelFile(kRigSource));
        m_files.Put("RoomA/walk.bcskla", BuildRenderFile(kWalkSource));
        m_model.LoadResource(m_files.Get("RoomA/hero.bcmdl"));
        ASSERT_TRUE(m_model.IsReady());
    }
    void TearDown() override { m_model.ReleaseGfxItem(); }
    void LoadWalk(engine::render::CRenderAnimation& player) { player.LoadResource(m_files.Get("RoomA/walk.bcskla")); }
    // Starts from -1, which no test expects, so a read that stores nothing cannot pass for a real
    // factor.
    float BlendFactor() {
        float f = -1.0f;
        m_model.GetBlendTree().FindNode(CStrId("blend"))->GetFloat(engine::render::anim::AnimTreeNames.blendFactor, f);
        return f;
    }

    // Members are destroyed in reverse order, so the model goes before the files and loaders it
    // was built with. Keep it last.
    CLoaderScope m_loaders;
    CFileScope m_files;
    CRenderModel m_model;
};

TEST_F(SkeletalPlayerTest, LoadSetsLengthAndAddModelKeepsTheFirstIndex) {
    CRenderAnimationSkeletal player;
    LoadWalk(player);
    ASSERT_NE(player.GetAnimation(), nullptr);
    // 45 frames over 1.5 s means 30 frames per second, the rate behind the frame numbers in the
    // tests below.
    EXPECT_FLOAT_EQ(player.GetDuration(), 1.5f);
    EXPECT_EQ(player.GetFrameCount(), 45);
    EXPECT_EQ(player.GetCategory(), engine::render::E_RENDER_CATEGORY_ANIMATION);
    EXPECT_EQ(player.GetGfxItem(), nullptr);
    // Switched on first so that the check after AddModel can see the player switching it off.
    m_model.SetMeshCulling(true);
    EXPECT_EQ(player.AddModel(&m_model), 0);
    EXPECT_FALSE(m_model.GetMeshCulling());
    // Adding the same model again returns its existing index and does not list it twice.
    EXPECT_EQ(player.AddModel(&m_model), 0);
    EXPECT_EQ(player.GetModelCount(), 1u);
    // AddModel accepts other render items as an argument but refuses whatever is not a model with
    // -1, the same answer as for null.
    CRenderAnimationSkeletal notAModel;
    EXPECT_EQ(player.AddModel(&notAModel), -1);
    EXPECT_EQ(player.AddModel(nullptr), -1);
}

TEST_F(SkeletalPlayerTest, AnimatePosesTheModel) {
    CRenderAnimationSkeletal player;
    LoadWalk(player);
    player.AddModel(&m_model);
    // 1.0 s at 30 frames per second is frame 30. The walk raises Spine's y by 0.1 a frame from 2,
    // so it stands at 2 + 3 = 5.
    player.Animate(1.0f, true);
    EXPECT_FLOAT_EQ(player.GetFramePosition(), 30.0f);
    EXPECT_EQ(m_model.GetCurrentAnimation(), &player);
    EXPECT_NEAR(m_model.GetPose().Find(CStrId("Spine"))->GetTranslation().y, 5.0f, 1e-4f);
    // Untracked channels keep the bind values once bound: Spine's x stays 0, Root stays put.
    EXPECT_NEAR(m_model.GetPose().Find(CStrId("Spine"))->GetTranslation().x, 0.0f, 1e-5f);
    EXPECT_NEAR(m_model.GetPose().Find(CStrId("Root"))->GetTranslation().x, 10.0f, 1e-5f);
    EXPECT_TRUE(m_model.IsUpdated());
}

TEST_F(SkeletalPlayerTest, APrimaryReplacingAnotherStartsItsCrossFade) {
    CRenderAnimationSkeletal first;
    CRenderAnimationSkeletal second;
    LoadWalk(first);
    LoadWalk(second);
    first.AddModel(&m_model);
    second.AddModel(&m_model);
    // The fade length is set on the incoming player, since that is the one whose fade runs when it
    // takes over.
    second.SetBlendTime(0.5f);
    first.Animate(0.0f, false);
    // The first takes an empty model over without a fade.
    EXPECT_FLOAT_EQ(BlendFactor(), 1.0f);
    // Taking over from another player restarts the factor at 0, which still shows the old
    // animation in full. UpdateBlends then moves it by elapsed time over blend time: 0.25 / 0.5 =
    // 0.5.
    second.Animate(0.0f, false);
    EXPECT_EQ(m_model.GetCurrentAnimation(), &second);
    EXPECT_FLOAT_EQ(BlendFactor(), 0.0f);
    m_model.UpdateBlends(0.25f);
    EXPECT_FLOAT_EQ(BlendFactor(), 0.5f);
}

TEST_F(SkeletalPlayerTest, ASecondaryPlayerNeverChangesTheMainAnimation) {
    CRenderAnimationSkeletal primary;
    CRenderAnimationSkeletalSecondary secondary;
    LoadWalk(primary);
    LoadWalk(secondary);
    primary.AddModel(&m_model);
    EXPECT_EQ(secondary.AddModel(&m_model), 0);
    EXPECT_EQ(secondary.AddModel(&m_model), 0);
    primary.Animate(0.5f, true);
    // Played after the primary, so that a secondary wrongly taking the main slot would show in the
    // next check.
    secondary.Animate(1.0f, false);
    EXPECT_EQ(m_model.GetCurrentAnimation(), &primary);
    EXPECT_EQ(m_model.GetSecondaryAnimation(), &secondary);
    // Call this only after a secondary has played: "secblend" belongs to a branch made at that
    // point, and the lookup result is used without a null check.
    auto secBlend = [this] {
        float f = -1.0f;
        m_model.GetBlendTree()
            .FindNode(CStrId("secblend"))
            ->GetFloat(engine::render::anim::AnimTreeNames.blendFactor, f);
        return f;
    };
    // The branch is made after the fade was asked for: the first secondary shows at once.
    EXPECT_FLOAT_EQ(secBlend(), 1.0f);
    CRenderAnimationSkeletalSecondary other;
    LoadWalk(other);
    other.AddModel(&m_model);
    other.Animate(0.2f, false);
    EXPECT_EQ(m_model.GetSecondaryAnimation(), &other);
    EXPECT_EQ(m_model.GetCurrentAnimation(), &primary);
    EXPECT_FLOAT_EQ(secBlend(), 0.0f);
    // No blend time was set on this player, so its default applies: 0.05 s bringing the factor to
    // 0.5 means a fade of 0.1 s.
    m_model.UpdateBlends(0.05f);
    EXPECT_FLOAT_EQ(secBlend(), 0.5f);
    EXPECT_EQ(m_model.GetBlendTree().GetNodeCount(), 8);
}

TEST_F(SkeletalPlayerTest, NodeMatrixWalksToTheTopExceptForTheRootMotionNode) {
    CRenderAnimationSkeletal player;
    LoadWalk(player);
    CMatrix4x4 m;
    EXPECT_FALSE(player.GetNodeMatrix(CStrId("Spine"), 1.0f, m, false));  // no model yet
    player.AddModel(&m_model);
    // The offset in z keeps world and model space apart: only a query with bToWorld may show the
    // 100.
    m_model.SetPosition(CVector3D(0.0f, 0.0f, 100.0f));
    // At 1.0 s Spine's own y is 5 and Root adds 10 in x, giving (10, 5, 0); Arm sits 2 further
    // along x, at 12. DC_Root gives just its local z of 7, or 7 + 100 = 107 in the world.
    const struct {
        const char* szNode;
        bool bToWorld;
        CVector3D translation;
    } aCases[] = {
        {"Spine", false, CVector3D(10.0f, 5.0f, 0.0f)},    // Root x Spine(frame 30)
        {"Arm", false, CVector3D(12.0f, 5.0f, 0.0f)},      // Arm has no channel: its rest matrix
        {"DC_Root", false, CVector3D(0.0f, 0.0f, 7.0f)},   // its own animated local matrix only
        {"DC_Root", true, CVector3D(0.0f, 0.0f, 107.0f)},  // times the world matrix
    };
    for (const auto& c : aCases) {
        ASSERT_TRUE(player.GetNodeMatrix(CStrId(c.szNode), 1.0f, m, c.bToWorld)) << c.szNode;
        EXPECT_NEAR(m.GetTranslation().x, c.translation.x, 1e-4f) << c.szNode;
        EXPECT_NEAR(m.GetTranslation().y, c.translation.y, 1e-4f) << c.szNode;
        EXPECT_NEAR(m.GetTranslation().z, c.translation.z, 1e-4f) << c.szNode;
    }
    // Known values go in first, to show that a failed query for an unknown node leaves the output
    // matrix as it was.
    m.SetTranslation(1.0f, 2.0f, 3.0f);
    EXPECT_FALSE(player.GetNodeMatrix(CStrId("Tail"), 1.0f, m, false));
    EXPECT_EQ(m.GetTranslation(), CVector3D(1.0f, 2.0f, 3.0f));
    // A query leaves the sampled channels alone.
    player.Animate(0.0f, true);
    // This samples frame 30, where y is 5, while the player stands at frame 0. The forced update
    // rebuilds the pose from the channels, so a y of 2 proves the query did not overwrite them.
    ASSERT_TRUE(player.GetNodeMatrix(CStrId("Spine"), 1.0f, m, false));
    m_model.ForceUpdate(0.0f);
    EXPECT_NEAR(m_model.GetPose().Find(CStrId("Spine"))->GetTranslation().y, 2.0f, 1e-4f);
}

TEST_F(SkeletalPlayerTest, PositionCacheKeysByWholeQuantisedFrame) {
    CRenderAnimationSkeletal player;
    LoadWalk(player);
    player.AddModel(&m_model);
    // The suffix is time * 30 cut down to a whole frame: 0.4999 s is 14.997 and gives 14, 0.51 s
    // is 15.3 and gives 15, 0.534 s is 16.02 and gives 16. iEntries is a running total, so the row
    // that shares frame 15 adds none.
    const struct {
        float fTime;
        const char* szSuffix;
        int32_t iEntries;
    } aCases[] = {{0.4999f, "_14", 1}, {0.5f, "_15", 2}, {0.51f, "_15", 2}, {0.534f, "_16", 3}};
    for (const auto& c : aCases) {
        char szKey[256];
        player.MakeCacheKey(CStrId("Spine"), c.fTime, szKey, sizeof(szKey));
        // Compares only the tail of the key, by stepping back from its end by the suffix length.
        // The next check covers the first 24 characters: file name, node name and their
        // separators.
        EXPECT_STREQ(szKey + std::strlen(szKey) - std::strlen(c.szSuffix), c.szSuffix) << c.fTime;
        EXPECT_EQ(std::strncmp(szKey, "RoomA/walk.bcskla_Spine_", 24), 0) << szKey;
        CVector3D v;
        ASSERT_TRUE(player.GetNodePosition(CStrId("Spine"), c.fTime, v, true, false));
        EXPECT_EQ(player.GetCacheCount(), c.iEntries) << c.fTime;
    }
    // 0.51 s is answered from the entry of 0.5 s (frame 15): y = 2 + 1.5.
    CVector3D v;
    player.GetNodePosition(CStrId("Spine"), 0.51f, v, true, false);
    EXPECT_NEAR(v.y, 3.5f, 1e-4f);
    // With the cache off the time is sampled to a hundredth of a frame instead of a whole one,
    // hence 3.529 and not the cached 3.5.
    player.GetNodePosition(CStrId("Spine"), 0.51f, v, false, false);
    EXPECT_NEAR(v.y, 3.529f, 1e-5f);  // frame 15.29: floor(1529.9999) hundredths
    m_model.SetPosition(CVector3D(0.0f, 50.0f, 0.0f));
    // The entry for frame 15 was stored before the model moved. Getting 3.5 + 50 shows that the
    // cache holds model-space positions and the world matrix is applied on each lookup; cached
    // world positions would go stale when a model moves.
    player.GetNodePosition(CStrId("Spine"), 0.5f, v, true, true);
    EXPECT_NEAR(v.y, 53.5f, 1e-4f);
    // Releasing must drop the cached positions along with the animation they were sampled from.
    player.ReleaseGfxItem();
    EXPECT_EQ(player.GetCacheCount(), 0);
    EXPECT_EQ(player.GetAnimation(), nullptr);
}

TEST_F(SkeletalPlayerTest, FactoriesMakeThePlayers) {
    engine::render::IRenderItem* pPrimary = engine::render::CreateRenderAnimationSkeletal();
    engine::render::IRenderItem* pSecondary = engine::render::CreateRenderAnimationSkeletalSecondary();
    ASSERT_NE(pPrimary, nullptr);
    ASSERT_NE(pSecondary, nullptr);
    EXPECT_NE(pPrimary->GetInterface("CRenderAnimationSkeletal"), nullptr);
    // Each player answers to its own class name, and the primary must not pass for a secondary.
    EXPECT_EQ(pPrimary->GetInterface("CRenderAnimationSkeletalSecondary"), nullptr);
    EXPECT_NE(pSecondary->GetInterface("CRenderAnimationSkeletalSecondary"), nullptr);
    // The item is deleted as its concrete type, so the interface name and the cast must name the
    // same class.
    base::mem::Delete(static_cast<CRenderAnimationSkeletal*>(pPrimary->GetInterface("CRenderAnimationSkeletal")));
    base::mem::Delete(
        static_cast<CRenderAnimationSkeletalSecondary*>(pSecondary->GetInterface("CRenderAnimationSkeletalSecondary")));
}

}  // namespace
}  // namespace rmodel_test
