// CModel: built from a loaded model file into draw records with their parts'
// matrices bound to the skeleton by skinning kind, materials, groups, draw
// entries and lookups by name; poses and animations bound to the skeleton;
// the constant-colour override.
#include <gtest/gtest.h>

#include <cstring>

#include "ModelFixture.h"
#include "base/mem/Memory.h"
#include "graphics/animation/Bone.h"
#include "graphics/animation/SkeletalAnimPose.h"
#include "graphics/animation/SkeletalAnimation.h"
#include "graphics/animation/SkeletalAnimationResource.h"
#include "graphics/materials/Material.h"
#include "graphics/models/GeometryDrawRecord.h"
#include "graphics/models/Model.h"
#include "graphics/models/ModelResource.h"
#include "graphics/res/RenderResKindLoader.h"
#include "tools/render/ModelSource.h"
#include "tools/render/RenderSource.h"

using namespace qvapi;
using base::global::CStrId;
using base::math::CMatrix4x4;
using base::math::CVector3D;

namespace {

// Attaches models to a small two-bone rig written from this text and checks what the build makes
// of it. Most tests parse the text, some change the parsed source, and Attach then writes, loads
// and attaches it in that order. The model keeps pointers into the loaded file, such as its bind
// matrices, so the file has to outlive it. Bones, parts and poses are followed through Update,
// which turns local matrices into the world matrices that the parts point at.
const char* const kRig = R"(model
vbuffer 0
floats 0 0 0 1  1 0 0 1  0 1 0 1
ibuffer 0
shorts 0 1 2
attribute 0 0 0 16 4 3 3
indices 0 3 0 1 2
mesh
box 1 1 1
stream 0
part 0 0 1 0          # kind 0: the world matrix of bone 0
part 0 1 3 0 1 7      # kind 1: worlds of bones 0 and 1; 7 is no bone
part 0 2 2 0 1        # kind 2: skinning of bone 0; bone 1 keeps none
material Skin
material Cloth
group Body 1
group Cape 0
draw 0 0 0
draw 0 1 1
draw -1 1             # no mesh: draws nothing
node 1 2 3  0 0 0  1 1 1
node 0 1 0  0 0 0.5  2 2 2
bone Root - 0 1
bone Arm Root 1 0
values Tuning 7 8 9
)";

// Returning the parsed source lets a test change flags, draws or bones that it needs before the
// file is written.
tools::render::SModelSource Parse(const char* szText) {
    tools::render::SModelSource source;
    std::string error;
    EXPECT_TRUE(tools::render::ParseModelSource(szText, source, error)) << error;
    return source;
}

class ModelTest : public models_test::CModelDeviceTest {
protected:
    void TearDown() override {
        // The model goes first because it points at matrices inside the loaded file, which must
        // still be there while it is destroyed.
        base::mem::Delete(m_pModel);
        m_pModel = nullptr;
        if (m_pRes != nullptr) {
            m_pRes->Unload();
            base::mem::Delete(m_pRes);
            m_pRes = nullptr;
        }
        // The base class comes last: it drains the release queues, and the unload above has just
        // put this file's buffers there.
        models_test::CModelDeviceTest::TearDown();
    }
    // Loads the source's file and attaches a new model to it.
    geom::CModel& Attach(const tools::render::SModelSource& source) {
        // Call this once per test, because it overwrites both members that TearDown releases. The
        // writer also fills m_offsets, by which tests find records of the loaded file.
        m_pRes = models_test::MakeResource(models_test::WriteModel(source, &m_offsets));
        EXPECT_TRUE(m_pRes->Load());
        m_pModel = base::mem::New<geom::CModel>(base::mem::E_ALLOC_GRX);
        // The resource must already be loaded here, since setting it builds the model at once from
        // the file's records.
        m_pModel->SetResource(m_pRes);
        return *m_pModel;
    }

    res::CRenderRes* m_pRes = nullptr;
    geom::CModel* m_pModel = nullptr;
    tools::render::SModelOffsets m_offsets;
};

TEST_F(ModelTest, BuildMakesMeshesMaterialsGroupsEntriesAndLookups) {
    tools::render::SModelSource source = Parse(kRig);
    source.materials[0].uFlags = 0x10;
    source.materials[1].uFlags = 0x03;
    source.draws[1].uByte = 5;
    source.draws[1].uWord = 77;
    geom::CModel& model = Attach(source);
    ASSERT_TRUE(model.IsBuilt());
    EXPECT_EQ(model.GetMeshCount(), 1u);
    EXPECT_EQ(model.GetMaterialCount(), 2u);
    // The model's flags are those of its materials combined: 0x10 | 0x03 = 0x13.
    EXPECT_EQ(model.GetMaterialFlags(), 0x13u);
    EXPECT_EQ(model.IsAnimationBindPending(), 1);
    EXPECT_EQ(model.GetMeshCulling(), 1);
    EXPECT_EQ(model.m_matrices.GetCount(), 1u);

    uint32_t uIndex = 9;
    EXPECT_TRUE(model.FindMaterialIndex(CStrId("Cloth"), uIndex));
    EXPECT_EQ(uIndex, 1u);
    EXPECT_FALSE(model.FindMaterialIndex(CStrId("Fur"), uIndex));

    const res::CModelResource* pFile = res::GetModelResource(m_pRes);
    // The same address is expected, not just equal values: the model hands out the file's own
    // matrix of node 1, which the Arm bone names.
    EXPECT_EQ(model.FindBindMatrix(CStrId("Arm")), res::FindNodeMatrix(*pFile, m_offsets.nodes[1]));
    EXPECT_EQ(model.FindBindMatrix(CStrId("Leg")), nullptr);
    float afValues[3] = {};
    ASSERT_TRUE(model.ReadValueBlock(CStrId("Tuning"), afValues, 3));
    // The block holds the integers 7, 8 and 9 as raw words, so they are copied back into integers
    // before comparing; read as floats they would be tiny numbers.
    uint32_t auWords[3];
    std::memcpy(auWords, afValues, sizeof(auWords));
    EXPECT_EQ(auWords[2], 9u);
    EXPECT_NE(model.FindValueBlock(CStrId("Tuning")), nullptr);
    EXPECT_EQ(model.FindValueBlock(CStrId("Other")), nullptr);
    // The array has room for three values, so the request has to be refused before anything is
    // copied.
    EXPECT_FALSE(model.ReadValueBlock(CStrId("Tuning"), afValues, 1u << 20)) << "past the end of the file";

    // 9 is neither visible nor hidden, so a lookup that succeeds without writing the value would
    // be noticed.
    uint8_t bVisible = 9;
    ASSERT_TRUE(model.GetGroupVisible(CStrId("Cape"), bVisible));
    EXPECT_EQ(bVisible, 0);
    EXPECT_TRUE(model.SetGroupVisible(CStrId("Body"), 0));
    EXPECT_TRUE(model.GetGroupVisible(CStrId("Body"), bVisible));
    EXPECT_EQ(bVisible, 0) << "hidden until set visible again";
    EXPECT_FALSE(model.SetGroupVisible(CStrId("Tail"), 1));
    EXPECT_FALSE(model.GetGroupVisible(CStrId("Tail"), bVisible));

    ASSERT_EQ(model.GetDrawEntryCount(), 3u);
    const geom::TDrawEntry* pFirst = model.GetDrawEntry(0);
    const geom::TDrawEntry* pSecond = model.GetDrawEntry(1);
    EXPECT_EQ(pFirst->pMesh, model.GetMesh(0));
    EXPECT_EQ(pFirst->pMaterial, model.GetMaterial(0));
    ASSERT_NE(pFirst->pGroup, nullptr);
    EXPECT_STREQ(pFirst->pGroup->name.CStr(), "Body");
    EXPECT_EQ(pSecond->pMaterial, model.GetMaterial(1));
    EXPECT_STREQ(pSecond->pGroup->name.CStr(), "Cape");
    EXPECT_EQ(pSecond->uByte, 5);
    EXPECT_EQ(pSecond->uValue, 77u);
    EXPECT_EQ(pSecond->bEnabled, 1);
    const geom::TDrawEntry* pThird = model.GetDrawEntry(2);
    // A mesh index of -1 leaves the entry disabled and without mesh or material, but it still
    // counts, so entry numbers keep matching the file's draw lines.
    EXPECT_EQ(pThird->pMesh, nullptr);
    EXPECT_EQ(pThird->pMaterial, nullptr);
    EXPECT_EQ(pThird->bEnabled, 0);

    // A second attach builds nothing again.
    EXPECT_FALSE(model.Build(*pFile));
}

TEST_F(ModelTest, PartsPointAtTheMatricesTheirSkinningKindNames) {
    geom::CModel& model = Attach(Parse(kRig));
    const SGeometryDrawRecord* pMesh = model.GetMesh(0);
    ASSERT_NE(pMesh, nullptr);
    ASSERT_EQ(pMesh->uPartCount, 3u);
    const geom::CBone* pRoot = model.GetSkeleton().ppBones[0];
    const geom::CBone* pArm = model.GetSkeleton().ppBones[1];
    // The slots hold addresses, so a part sees a bone's new world matrix without being bound
    // again. Kinds 0 and 1 point at world matrices and kind 2 at skinning matrices. A bone that
    // cannot supply one leaves a null slot and the later slots keep their places.
    struct SCase {
        uint32_t uPart, uMatrix;
        const CMatrix4x4* pWanted;
    } aCases[] = {
        {0, 0, &pRoot->m_world},    {1, 0, &pRoot->m_world},
        {1, 1, &pArm->m_world},     {1, 2, nullptr},  // bone 7 is outside the skeleton
        {2, 0, pRoot->m_pSkinning}, {2, 1, nullptr},  // the arm keeps no skinning matrix
    };
    // Without this check the case for part 2 would also pass if both pointers were null.
    ASSERT_NE(pRoot->m_pSkinning, nullptr);
    for (const SCase& c : aCases) {
        EXPECT_EQ(pMesh->pParts[c.uPart].ppMatrices[c.uMatrix], c.pWanted) << c.uPart << "/" << c.uMatrix;
    }
    // Bounds follow the first part's first matrix (the root at 1, 2, 3).
    EXPECT_NEAR(pMesh->worldCentre.x, 1.0f, 1e-5f);
    EXPECT_NEAR(pMesh->worldCentre.z, 3.0f, 1e-5f);
}

TEST_F(ModelTest, APoseNeedsTheSkeletonAgainAndLeavesUnnamedBonesOnTheirBindMatrices) {
    geom::CModel& model = Attach(Parse(kRig));
    const geom::CBone* pRoot = model.GetSkeleton().ppBones[0];
    const geom::CBone* pArm = model.GetSkeleton().ppBones[1];
    const CVector3D armBefore = pArm->m_world.GetTranslation();
    // Updating twice without a pose must leave the arm where the build put it, so repeated updates
    // do not add up.
    model.Update(0.0f);
    model.Update(0.0f);
    EXPECT_EQ(pArm->m_world.GetTranslation().y, armBefore.y);
    {
        auto* pPose = base::mem::New<anim::CSkeletalAnimPose>(base::mem::E_ALLOC_ANIMATION, 4u);
        CMatrix4x4 moved;
        moved.SetTranslation(10.0f, 0.0f, 0.0f);
        // The pose names just the root, so the arm has to fall back on its bind matrix.
        pPose->AddMatrix(CStrId("Root"), moved);
        model.BindPose(*pPose);
        // The pose dies before the update: the bones keep their own copy.
        base::mem::Delete(pPose);
    }
    EXPECT_EQ(model.GetMeshCulling(), 0);
    // Binding a pose merely marks the skeleton as out of date; the world matrices change at the
    // next Update.
    EXPECT_EQ(model.GetSkeleton().bComputed, 0);
    model.Update(0.0f);
    EXPECT_EQ(model.GetSkeleton().bComputed, 1);
    EXPECT_NEAR(pRoot->m_world.GetTranslation().x, 10.0f, 1e-5f);
    // The arm keeps its bind matrix (up 1 in y) under the moved root.
    EXPECT_NEAR(pArm->m_world.GetTranslation().x, 10.0f, 1e-5f);
    // The pose replaces the root's bind position (1, 2, 3) with (10, 0, 0), and the arm's own (0,
    // 1, 0) is added to it, giving (10, 1, 0). A root that kept its bind position would put the
    // arm at y = 3.
    EXPECT_NEAR(pArm->m_world.GetTranslation().y, 1.0f, 1e-5f);
    EXPECT_EQ(pArm->m_pLocal, model.FindBindMatrix(CStrId("Arm")));
}

TEST_F(ModelTest, BindingAnAnimationGivesKeylessChannelsTheBindValues) {
    // The base fixture installs just the model loader, so this one has to be in place before the
    // animation resource is loaded.
    res::InstallSkeletalAnimationResourceLoader();
    std::vector<uint8_t> bytes;
    std::string error;
    // Rotation about x is the one channel with keys; the arm's other channels have to get their
    // values from somewhere else.
    ASSERT_TRUE(tools::render::BuildRenderFile(R"(skeletalanimation
length 10
track Arm
curve rotate.x 0 0   0 0   10 1
)",
                                               bytes, error))
        << error;
    res::CRenderRes* pAnimationRes = models_test::MakeResource(bytes, "RoomA/wave.bcskla");
    ASSERT_TRUE(pAnimationRes->Load());
    {
        anim::CSkeletalAnimation animation;
        animation.SetResource(pAnimationRes);
        geom::CModel& model = Attach(Parse(kRig));
        // Evaluated before binding, the keyless channels give 0, even for scale. These zeros show
        // that the values checked later come from the bind.
        animation.EvaluateAll(0.0f);
        const CTransformSampler* pArm = animation.FindSampler(CStrId("Arm"));
        ASSERT_NE(pArm, nullptr);
        EXPECT_EQ(pArm->m_matrix.GetTranslation().y, 0.0f);
        EXPECT_EQ(pArm->m_matrix.GetScale().x, 0.0f);
        model.BindAnimation(animation);
        EXPECT_EQ(model.IsAnimationBindPending(), 0);
        // The sampler's matrix is computed during evaluation, so it is evaluated again before the
        // new channel values are read from it.
        animation.EvaluateAll(0.0f);
        EXPECT_NEAR(pArm->m_matrix.GetTranslation().y, 1.0f, 1e-5f);
        EXPECT_NEAR(pArm->m_matrix.GetScale().x, 2.0f, 1e-5f);
        // Node 1 is moved by 1 in y, turned by 0.5 about z and scaled by 2, and the keyless
        // channels now carry these values.
        EXPECT_NEAR(pArm->m_aChannels[CTransformSampler::ROTATION_Z].fValueBefore, 0.5f, 1e-5f);
        EXPECT_EQ(pArm->m_aChannels[CTransformSampler::ROTATION_X].uKeyCount, 2u) << "keyed channels stay";
    }
    // The animation was destroyed at the end of the block above, so nothing in this test uses the
    // resource when it is unloaded.
    pAnimationRes->Unload();
    base::mem::Delete(pAnimationRes);
    // The base TearDown removes the model loader alone, so this test takes its own loader out.
    res::SetRenderResKindLoader(res::RRT_ANIMATION, {});
}

TEST_F(ModelTest, ConstantColorIsOverriddenOnlyUnderItsName) {
    tools::render::SModelSource source = Parse(kRig);
    const float afDefault[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    // Parameter block 2 of a material holds the four floats of its constant colour, the same block
    // that is checked after the override.
    std::memcpy(source.materials[1].params[2].data(), afDefault, sizeof(afDefault));
    geom::CModel& model = Attach(source);
    const float afRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    float afOut[4] = {};
    ASSERT_TRUE(model.GetConstantColor(1, CStrId("Constant0Color"), afOut));
    EXPECT_FLOAT_EQ(afOut[3], 0.4f);
    // The refused cases include another colour name and material index 2, one past the rig's two
    // materials.
    struct SCase {
        uint32_t uMaterial;
        const char* szName;
    } aRefused[] = {{1, "Constant1Color"}, {2, "Constant0Color"}, {1, ""}};
    for (const SCase& c : aRefused) {
        EXPECT_FALSE(model.SetConstantColor(c.uMaterial, CStrId(c.szName), afRed)) << c.szName;
        EXPECT_FALSE(model.GetConstantColor(c.uMaterial, CStrId(c.szName), afOut)) << c.szName;
    }
    EXPECT_EQ(model.GetOverrideColor()[0], 0.0f) << "refused sets change nothing";
    // The name is accepted with the g_ prefix here and without it in the read below, and both
    // reach the same colour.
    EXPECT_TRUE(model.SetConstantColor(1, CStrId("g_Constant0Color"), afRed));
    ASSERT_TRUE(model.GetConstantColor(1, CStrId("Constant0Color"), afOut));
    EXPECT_FLOAT_EQ(afOut[0], 1.0f);
    EXPECT_FLOAT_EQ(afOut[2], 0.0f);
    // After the override the block no longer comes from the file's material definition.
    EXPECT_FALSE(model.GetMaterial(1)->IsParameterBlockFromDefinition(2));
    ASSERT_TRUE(model.GetConstantColor(0, CStrId("Constant0Color"), afOut));
    EXPECT_FLOAT_EQ(afOut[0], 0.0f) << "other materials keep their own";
}

TEST_F(ModelTest, AFileWithoutSkeletonRecordLeavesTheModelEmpty) {
    tools::render::SModelSource source = Parse(kRig);
    // The parts' bone lists are cleared along with the bones, so that no part names a bone the
    // file does not have.
    source.bSkeleton = false;
    source.bones.clear();
    for (auto& mesh : source.meshes) {
        for (auto& part : mesh.parts) part.bones.clear();
    }
    geom::CModel& model = Attach(source);
    // The file itself still loads, as Attach expects; it is the model that stays unbuilt with all
    // its counts at zero.
    EXPECT_FALSE(model.IsBuilt());
    EXPECT_EQ(model.GetMeshCount(), 0u);
    EXPECT_EQ(model.GetMaterialCount(), 0u);
    EXPECT_EQ(model.GetDrawEntryCount(), 0u);
    // Update and the group lookup must also work on a model that was not built: the first has
    // nothing to move and the second finds no group.
    model.Update(0.1f);
    EXPECT_FALSE(model.SetGroupVisible(CStrId("Body"), 1));
}

}  // namespace
