// The model updater over the box fixture: loading with texture folders and the
// floor offset, the messages, placement (shake, inversion, synchronous
// update), links, and the seams it fills.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/global/RntString.h"
#include "base/global/StrId.h"
#include "base/log/LogCapture.h"
#include "base/math/Random.h"
#include "base/res/ResManager.h"
#include "engine/facade/Engine.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/render/model/IRenderModel.h"
#include "engine/scene/items/ISceneItem.h"
#include "engine/scene/models/SceneModel.h"
#include "engine/spatial/Color.h"
#include "engine/spatial/Sphere.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/IlvaroModelUpdater.h"
#include "game/components/movement/model/MeshGroupNames.h"
#include "game/components/movement/model/ModelUpdaterStartup.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/Props.h"
#include "tests/game/components/movement/model/ModelTestWorld.h"
#include "tests/support/entity/GameEntityInterfaces.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CMatrix4x4;
using base::math::CVector3D;
using engine::items::model::CSkeletalModel;

// The interpolation component's switch and a fixed visual position.
class CTestInterpolationMotion : public IEntityMotion {
public:
    // Answers from the component's own enabled flag, so switching the component on or off is
    // enough to switch interpolation.
    bool IsInterpolationEnabled(CComponent* p) override { return p->IsEnabled(); }
    // Gives the same point for any component and always reports success. Its coordinates differ
    // from one another, so a mixed-up axis would show.
    bool GetInterpolatedPosition(CComponent*, CVector3D& v) override {
        v = CVector3D(5.0f, 6.0f, 7.0f);
        return true;
    }
};

namespace {

// Used for the expected yaw of an inverted model, which is the entity's yaw minus pi.
constexpr float kPi = 3.1415927f;

// A class without actions, for tests in which no animation should influence the model.
const char* const kPlainClass = "class Hero\n";

// "relax" keys "Invert Model Rotation" on frames 10 to 19; "carry" asks for the model update.
const char* const kTurnClass = R"(
class Hero
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Invert Model Rotation"
range 10 19
anim carry 60 "" 0 1 0 0 0.1 0 1 "" DEFAULT
)";

// The placement the updater writes on the scene item. It can differ from the world position, which
// follows only when the model item itself is updated.
CVector3D LocalPosition(CSkeletalModel* pModel) {
    CVector3D v;
    pModel->GetSceneItem()->GetPosition(v);
    return v;
}

// The local rotation in radians; its y is the yaw that the inversion test compares.
CVector3D LocalRotation(CSkeletalModel* pModel) {
    CVector3D v;
    pModel->GetSceneItem()->GetRotation(v);
    return v;
}

// A group the model does not have fails the test and reads as hidden, so a misspelt name cannot
// pass as a hidden group.
bool GroupVisible(CSkeletalModel* pModel, const char* szGroup) {
    bool bVisible = false;
    EXPECT_TRUE(pModel->GetMeshGroupVisible(CStrId(szGroup), bVisible)) << szGroup;
    return bVisible;
}

// The search folders seen by every model resource made while it is installed, top first.
std::vector<std::vector<std::string>> g_SeenFolders;
// The real factory, saved before the recorder is installed. The recorder forwards to it and the
// test puts it back at the end.
base::res::TResFactory g_pfnRenderFactory = nullptr;
// Notes the search folders at the moment a resource is made, then lets the real factory make it.
// The names are copied as strings because the updater pops its folders once the creation is over,
// and looking afterwards would find nothing.
base::res::CRes* RecordingFactory(base::file::IBuffer* pBuffer, const CStrId& name, uint32_t uTag) {
    std::vector<std::string> folders;
    for (const CStrId& folder : base::res::CResManager::GetInstance()->GetSearchPaths())
        folders.push_back(folder.CStr());
    g_SeenFolders.push_back(folders);
    return g_pfnRenderFactory(pBuffer, name, uTag);
}

class ModelUpdaterTest : public ModelWorld {};

TEST_F(ModelUpdaterTest, LoadModelReplacesOnAFreshEntityAndKeepsOnARestartedOne) {
    MakeHeroWithUpdater(kPlainClass);
    EXPECT_EQ(Send("LoadModel", "s", "RoomA/box.bcmdl"), E_MESSAGE_HANDLED);
    CSkeletalModel* pFirst = m_pUpdater->GetModel();
    ASSERT_NE(pFirst, nullptr);
    // The id is saved because the next load destroys this model, after which the pointer must not
    // be used.
    const uint32_t uFirstId = pFirst->GetId();
    EXPECT_EQ(Send("LoadModel", "s", "RoomA/plain.bcmdl"), E_MESSAGE_HANDLED);
    CSkeletalModel* pSecond = m_pUpdater->GetModel();
    ASSERT_NE(pSecond, nullptr);
    EXPECT_NE(pSecond->GetId(), uFirstId);
    // The replaced model is gone from the engine, not merely detached from the updater.
    EXPECT_EQ(CEngine::GetInstance()->FindItem(uFirstId), nullptr);

    // Taken from its pool once (the first take) and then again: a restarted entity.
    m_pHero->ResetForReuse();
    // On a reused entity the message reports failure and the model it already has stays in place.
    EXPECT_EQ(Send("LoadModel", "s", "RoomA/box.bcmdl"), E_MESSAGE_FAILED);
    EXPECT_EQ(m_pUpdater->GetModel(), pSecond);
}

TEST_F(ModelUpdaterTest, AMissingModelFileIsNamed) {
    MakeHeroWithUpdater(kPlainClass);
    // Captures what is logged to "render" while it is in scope.
    base::log::CLogCapture lines("render");
    m_pUpdater->LoadModel(CRntString("RoomC/none.bcmdl"), CRntString());
    // One line exactly: a missing file is reported once, by name, and does not set off further
    // messages.
    ASSERT_EQ(lines.Lines().size(), 1u) << lines.Text();
    EXPECT_EQ(lines.Lines()[0], "model \"RoomC/none.bcmdl\" is missing; it is not drawn");
    // Cleared so that the check below sees only what the next load logs. That load has to work,
    // which shows that a failed one leaves the updater usable.
    lines.Clear();
    EXPECT_EQ(Send("LoadModel", "s", "RoomA/box.bcmdl"), E_MESSAGE_HANDLED);
    EXPECT_TRUE(lines.Lines().empty()) << lines.Text();
}

TEST_F(ModelUpdaterTest, LoadModelPushesTextureFoldersAroundTheCreation) {
    MakeHeroWithUpdater(kPlainClass);
    base::res::CResManager* pResources = base::res::CResManager::GetInstance();
    // Read before SetFactory() replaces it; afterwards this call would return the recorder, which
    // would then forward to itself.
    g_pfnRenderFactory = pResources->GetFactory(base::res::E_RES_KIND_RENDER);
    ASSERT_NE(g_pfnRenderFactory, nullptr);
    pResources->SetFactory(base::res::E_RES_KIND_RENDER, &RecordingFactory);
    // The expected folders are the file's own folder plus "textures/". The model's goes on first
    // and the texture's on top of it, so "RoomB/skin.bctex" has "RoomB/textures/" searched before
    // "actors/hero/textures/". A model path without a folder and no texture path push nothing.
    const struct {
        const char* szModel;
        const char* szTextures;
        std::vector<std::string> folders;  // top first
    } aCases[] = {
        {"actors/hero/hero.bcmdl", "", {"actors/hero/textures/"}},
        {"actors/hero/hero2.bcmdl", "RoomB/skin.bctex", {"RoomB/textures/", "actors/hero/textures/"}},
        {"plain.bcmdl", "", {}},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(std::string(c.szModel) + " " + c.szTextures);
        // A file of its own for each case: a loaded resource is not made again.
        m_Files.Put(c.szModel, BuildDrawableModel(BoxSource()));
        // Emptied for each case, so that entry 0 belongs to this load.
        g_SeenFolders.clear();
        m_pUpdater->LoadModel(CRntString(c.szModel), CRntString(c.szTextures));
        // Exactly one creation. Zero would mean that the resource was already loaded and the
        // recorder never ran.
        ASSERT_EQ(g_SeenFolders.size(), 1u);
        EXPECT_EQ(g_SeenFolders[0], c.folders);
        // What was pushed has been popped again; a leftover folder would change where later
        // resources are looked for.
        EXPECT_TRUE(pResources->GetSearchPaths().IsEmpty());
        EXPECT_NE(m_pUpdater->GetModel(), nullptr);
    }
    // A failed creation pops its folders too.
    m_pUpdater->LoadModel(CRntString("RoomC/none.bcmdl"), CRntString("RoomC/t.bctex"));
    EXPECT_TRUE(pResources->GetSearchPaths().IsEmpty());
    // The factory is held by the shared resource manager, so the recorder has to be taken out
    // before other tests load models.
    pResources->SetFactory(base::res::E_RES_KIND_RENDER, g_pfnRenderFactory);
}

TEST_F(ModelUpdaterTest, FloorNodeGivesTheFloorOffsetAndAMissingOneKeepsIt) {
    MakeHeroWithUpdater(kPlainClass);
    // Zero until a model with a floor node has been loaded.
    EXPECT_EQ(m_pUpdater->GetFloorOffset(), 0.0f);
    ASSERT_TRUE(m_pUpdater->LoadModel(CRntString("RoomA/box.bcmdl"), CRntString()));
    // The box has its "DC_Floor" node 50 below the origin, and the offset is that depth as a
    // positive number.
    EXPECT_FLOAT_EQ(m_pUpdater->GetFloorOffset(), 50.0f);
    EXPECT_TRUE(m_pUpdater->HasNode(CStrId("DC_Floor")));
    ASSERT_TRUE(m_pUpdater->LoadModel(CRntString("RoomA/plain.bcmdl"), CRntString()));
    EXPECT_FALSE(m_pUpdater->HasNode(CStrId("DC_Floor")));
    // The second model has no such node, so the 50 from the first remains and is not reset to 0.
    EXPECT_FLOAT_EQ(m_pUpdater->GetFloorOffset(), 50.0f);
    // The feet of the entity are the floor offset below its position.
    test::CScopedEntityModel model;
    m_pHero->StorePosition(CVector3D(3.0f, 80.0f, 0.0f));
    // 80 - 50 = 30: the feet come from the kept offset, although the current model has no floor
    // node.
    EXPECT_FLOAT_EQ(m_pHero->GetFeetPosition().y, 30.0f);
}

TEST_F(ModelUpdaterTest, ShowRandomNodeShowsExactlyOneGroup) {
    MakeHeroWithUpdater(kPlainClass);
    ASSERT_TRUE(m_pUpdater->LoadModel(CRntString("RoomA/box.bcmdl"), CRntString()));
    CSkeletalModel* pModel = m_pUpdater->GetModel();
    // Several seeds make different picks likely. The test asks how many groups are shown, not
    // which, so it does not depend on the generator's sequence.
    for (uint32_t uSeed : {1u, 2u, 7u, 12345u}) {
        SCOPED_TRACE(uSeed);
        base::math::SRand(uSeed);
        // The name and the two numbers form the group names, both ends included: "Gem" with 1 and
        // 3 covers Gem1, Gem2 and Gem3.
        EXPECT_EQ(Send("ShowRandomNode", "sii", "Gem", 1, 3), E_MESSAGE_HANDLED);
        int iShown = 0;
        for (const char* szGroup : {"Gem1", "Gem2", "Gem3"}) iShown += GroupVisible(pModel, szGroup) ? 1 : 0;
        EXPECT_EQ(iShown, 1);
    }
    // Last below first changes nothing.
    for (const char* szGroup : {"Gem1", "Gem2", "Gem3"}) m_pUpdater->ShowNode(CStrId(szGroup));
    // All three groups were shown just before, so a handler that hid the group names before
    // looking at the range would be caught here.
    EXPECT_EQ(Send("ShowRandomNode", "sii", "Gem", 3, 1), E_MESSAGE_HANDLED);
    for (const char* szGroup : {"Gem1", "Gem2", "Gem3"}) EXPECT_TRUE(GroupVisible(pModel, szGroup)) << szGroup;
}

TEST_F(ModelUpdaterTest, AWingFormShowsItsOwnGroupOnlyAndAnyOtherFormNothing) {
    // The gem box with its three groups named as the wings' groups.
    std::string sWings = BoxSource();
    const char* const kGroups[3] = {"OB_Ilvaro_Alas", "OB_Ilvaro_Alas_Wolf", "OB_Ilvaro_Alas_Fog"};
    for (int i = 0; i < 3; ++i) {
        // Renames Gem1, Gem2 and Gem3 in turn, so that the box carries the wing groups in the
        // order of kGroups. A missing group would make replace() throw.
        const std::string sGem = "group Gem" + std::to_string(i + 1);
        sWings.replace(sWings.find(sGem), sGem.size(), std::string("group ") + kGroups[i]);
    }
    m_Files.Put("RoomA/wings.bcmdl", BuildDrawableModel(sWings));
    MakeHeroWithUpdater(kPlainClass);
    ASSERT_EQ(Send("LoadModel", "ss", "RoomA/wings.bcmdl", ""), E_MESSAGE_HANDLED);
    CSkeletalModel* pModel = m_pUpdater->GetModel();
    ASSERT_NE(pModel, nullptr);
    // Ties the names written here to the table the updater reads, in the same order. If the table
    // changes, this fails first and explains the failures below.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(MeshGroupNames.ilvaroWings[i], CStrId(kGroups[i]));

    // The wolf form shows entry 1 and hides the other two, all of which are visible in the box as
    // loaded.
    CIlvaroModelUpdater::ShowWingGroup(*m_pUpdater, CIlvaroModelUpdater::kWolfForm);
    EXPECT_FALSE(GroupVisible(pModel, "OB_Ilvaro_Alas"));
    EXPECT_TRUE(GroupVisible(pModel, "OB_Ilvaro_Alas_Wolf"));
    EXPECT_FALSE(GroupVisible(pModel, "OB_Ilvaro_Alas_Fog"));
    // The values just outside the valid forms 0 to 2. Both must leave the wolf group showing:
    // nothing is hidden and nothing new is shown.
    for (int32_t iForm : {3, -1}) {
        CIlvaroModelUpdater::ShowWingGroup(*m_pUpdater, iForm);
        EXPECT_FALSE(GroupVisible(pModel, "OB_Ilvaro_Alas")) << iForm;
        EXPECT_TRUE(GroupVisible(pModel, "OB_Ilvaro_Alas_Wolf")) << iForm;
        EXPECT_FALSE(GroupVisible(pModel, "OB_Ilvaro_Alas_Fog")) << iForm;
    }
    // The mist form goes with the group whose name ends in "Fog". Moving on from the wolf shows
    // that the old group is hidden as well.
    CIlvaroModelUpdater::ShowWingGroup(*m_pUpdater, CIlvaroModelUpdater::kMistForm);
    EXPECT_FALSE(GroupVisible(pModel, "OB_Ilvaro_Alas_Wolf"));
    EXPECT_TRUE(GroupVisible(pModel, "OB_Ilvaro_Alas_Fog"));
}

TEST_F(ModelUpdaterTest, MessagesNeedAModelWhereTheyActOnIt) {
    MakeHeroWithUpdater(kPlainClass);
    // Without a model.
    EXPECT_EQ(Send("SetMeshVisible", "sb", "Gem1", 0), E_MESSAGE_FAILED);
    // These messages act straight on the model, so without one they report failure.
    EXPECT_EQ(Send("SetLodFactor", "f", 2.0), E_MESSAGE_FAILED);
    EXPECT_EQ(Send("SetShadowsFlags", "bb", 1, 0), E_MESSAGE_FAILED);
    EXPECT_EQ(Send("SetShadowFitter", "b", 1), E_MESSAGE_FAILED);
    // This one counts as handled even without a model, but the group is not stored: it stays at -1
    // and is not applied to a model loaded later.
    EXPECT_EQ(Send("SetLightGroup", "i", 4), E_MESSAGE_HANDLED);
    EXPECT_EQ(m_pUpdater->GetLightGroup(), -1);
    // Kept on the updater itself, so it works before a model exists and is passed on to the one
    // loaded below.
    EXPECT_EQ(Send("SetVisible", "b", 0), E_MESSAGE_HANDLED);
    EXPECT_FALSE(m_pUpdater->IsVisible());
    EXPECT_EQ(Send("SetSynchronousUpdate", "b", 1), E_MESSAGE_HANDLED);
    EXPECT_TRUE(m_pUpdater->IsSynchronousUpdate());
    EXPECT_EQ(Send("SetModelRootNodeName", "s", "Root"), E_MESSAGE_HANDLED);
    EXPECT_EQ(m_pUpdater->GetModelRootNodeName(), CStrId("Root"));
    // A negative scene slot loads into slot 0; the model takes the hidden state.
    EXPECT_EQ(Send("SetSceneIdx", "i", -3), E_MESSAGE_HANDLED);
    // The updater keeps the number as it was sent. The negative value is replaced by slot 0 when
    // the model is loaded, not here.
    EXPECT_EQ(m_pUpdater->GetSceneSlotIndex(), -3);
    EXPECT_EQ(Send("LoadModel", "ss", "RoomA/box.bcmdl", ""), E_MESSAGE_HANDLED);
    CSkeletalModel* pModel = m_pUpdater->GetModel();
    ASSERT_NE(pModel, nullptr);
    EXPECT_EQ(pModel->GetSceneSlot(), 0);
    EXPECT_FALSE(pModel->IsVisible());
    // With a model.
    EXPECT_EQ(Send("SetMeshVisible", "sb", "Gem2", 0), E_MESSAGE_HANDLED);
    EXPECT_FALSE(GroupVisible(pModel, "Gem2"));
    EXPECT_EQ(Send("SetShadowFitter", "b", 1), E_MESSAGE_HANDLED);
    EXPECT_TRUE(pModel->IsShadowFitter());
    // The composite light: the render model's own light rig, placed from the named node.
    EXPECT_EQ(Send("SetCompositeLightEnabled", "bs", 1, "DC_Floor"), E_MESSAGE_HANDLED);
    EXPECT_TRUE(pModel->IsCompositeLightEnabled());
    // The rig is read from the render model, below the scene model, to show that the setting
    // reaches the object that does the lighting.
    engine::render::IRenderModel* pRender = pModel->GetSceneModel()->GetRenderModel();
    ASSERT_NE(pRender, nullptr);
    CVector3D vRig;
    pRender->GetReferencePosition(vRig);
    CMatrix4x4 floor;
    // The node's matrix gives the expected height independently of the rig, so the test holds
    // wherever the fixture puts the node.
    ASSERT_TRUE(pModel->GetNodeMatrix(CStrId("DC_Floor"), floor));
    EXPECT_NEAR(vRig.y, floor.GetTranslation().y, 1e-4f);
    EXPECT_EQ(Send("SetCompositeLightEnabled", "bs", 0, ""), E_MESSAGE_HANDLED);
    EXPECT_FALSE(pModel->IsCompositeLightEnabled());
    // The same message as before; now that there is a model, the group is stored.
    EXPECT_EQ(Send("SetLightGroup", "i", 4), E_MESSAGE_HANDLED);
    EXPECT_EQ(m_pUpdater->GetLightGroup(), 4);
    // The radius comes first and the centre's x, y and z follow, so 7 is the radius and 3 is the
    // centre's z.
    EXPECT_EQ(Send("SetCullingSphere", "ffff", 7.0, 1.0, 2.0, 3.0), E_MESSAGE_HANDLED);
    engine::spatial::CSphere sphere;
    ASSERT_TRUE(pModel->GetBoundingSphere(sphere));
    EXPECT_FLOAT_EQ(sphere.GetRadius(), 7.0f);
    EXPECT_FLOAT_EQ(sphere.GetCenter().z, 3.0f);
    // A negative radius leaves the sphere.
    EXPECT_EQ(Send("SetCullingSphere", "f", -1.0), E_MESSAGE_HANDLED);
    // The sphere is read again, so the radius of 7 is a fresh answer and not what the variable
    // still held.
    ASSERT_TRUE(pModel->GetBoundingSphere(sphere));
    EXPECT_FLOAT_EQ(sphere.GetRadius(), 7.0f);
    // With a model loaded, the flag reaches it at once and needs no reload or update.
    EXPECT_EQ(Send("SetVisible", "b", 1), E_MESSAGE_HANDLED);
    EXPECT_TRUE(pModel->IsVisible());
    // Scenario parameters: one int, a light group when 0 or more.
    EXPECT_EQ(Send("SetScenarioParams", "i", 6), E_MESSAGE_HANDLED);
    EXPECT_EQ(m_pUpdater->GetLightGroup(), 6);
    EXPECT_EQ(Send("SetScenarioParams", "i", -1), E_MESSAGE_HANDLED);
    // A negative value is accepted as a message but leaves the group at 6.
    EXPECT_EQ(m_pUpdater->GetLightGroup(), 6);
    // Other names go to the base handler.
    EXPECT_EQ(Send("NoSuchMessage", ""), E_MESSAGE_NOT_HANDLED);
}

TEST_F(ModelUpdaterTest, ShakeStepsOffsetXAndYOnlyOnStepFrames) {
    MakeHeroWithUpdater(kPlainClass);
    ASSERT_TRUE(m_pUpdater->LoadModel(CRntString("RoomA/box.bcmdl"), CRntString()));
    // Three different coordinates, so that an offset on the wrong axis would be noticed.
    m_pHero->StorePosition(CVector3D(10.0f, 20.0f, 30.0f));
    CProps shake;
    shake.SetFloat(CRntString("Time"), 0.12f);
    shake.SetFloat(CRntString("Shake"), 5.0f);
    // Event 59 starts the shake, with "Time" as its length and "Shake" as the largest offset on an
    // axis.
    m_pUpdater->OnCallback(59, shake);
    // A fixed seed makes the random offsets the same on each run.
    base::math::SRand(3);
    int iSteps = 0;
    // Twelve updates of 0.03 cover 0.36 seconds, three times the shake's length, so the frames
    // after its end are checked too.
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const float fBefore = m_pUpdater->GetShakeTime();
        m_pUpdater->Update(0.03f);
        const CVector3D v = LocalPosition(m_pUpdater->GetModel());
        // The shake time changes only on a frame that takes a step, so comparing it before and
        // after tells the two kinds of frame apart.
        const bool bStep = m_pUpdater->GetShakeTime() != fBefore;
        iSteps += bStep ? 1 : 0;
        EXPECT_FLOAT_EQ(v.z, 30.0f);
        // On a step the model must leave its place on x or y, by no more than the 5 given in the
        // event. One axis may stay put, hence the "or".
        if (bStep) {
            EXPECT_TRUE(v.x != 10.0f || v.y != 20.0f);
            EXPECT_LE(std::abs(v.x - 10.0f), 5.0f);
            EXPECT_LE(std::abs(v.y - 20.0f), 5.0f);
        } else {
            // Between steps the model is exactly at the entity: an offset lasts for one frame and
            // does not add up with the next.
            EXPECT_EQ(v.x, 10.0f);
            EXPECT_EQ(v.y, 20.0f);
        }
        if (iSteps == 3 && bStep) {
            // The third step ends the shake, and -1 is the value that marks it as not running.
            EXPECT_EQ(m_pUpdater->GetShakeTime(), -1.0f);
        }
    }
    EXPECT_EQ(iSteps, 3);
}

TEST_F(ModelUpdaterTest, InvertedRotationTurnsTheModelNotTheEntity) {
    MakeHeroWithUpdater(kTurnClass);
    ASSERT_TRUE(m_pUpdater->LoadModel(CRntString("RoomA/box.bcmdl"), CRntString()));
    // A yaw other than 0 shows that the half turn is applied on top of the entity's direction and
    // does not replace it.
    m_pHero->SetDirection(CVector3D(0.0f, 0.5f, 0.0f));
    ASSERT_NE(m_pAnim->SetAction(CRntString("relax"), true, true, false), nullptr);
    // Frames 5 and 25 lie on either side of the keyed range 10 to 19, and frame 12 lies inside it.
    // There the yaw becomes 0.5 - 3.1416 = -2.6416. The last row repeats frame 25 with the forced
    // flag, which must turn the model without a key.
    const struct {
        float fTime;
        bool bForced;
        float fYaw;
    } aCases[] = {
        {5.0f / 30.0f, false, 0.5f},
        {12.0f / 30.0f, false, 0.5f - kPi},
        {25.0f / 30.0f, false, 0.5f},
        {25.0f / 30.0f, true, 0.5f - kPi},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.fTime * 30.0f);
        m_pAnim->SetActionTime(c.fTime, false);
        // Set in each round, so no case depends on the flag left by the one before.
        m_pUpdater->SetForcedRotationInversion(c.bForced);
        m_pUpdater->Update(0.0f);
        EXPECT_NEAR(LocalRotation(m_pUpdater->GetModel()).y, c.fYaw, 1e-5f);
        // The turn belongs to the drawn model; the direction that the rest of the game reads must
        // stay the same.
        EXPECT_FLOAT_EQ(m_pHero->GetDirection().y, 0.5f);
    }
}

TEST_F(ModelUpdaterTest, EnabledInterpolationGivesTheDrawnPosition) {
    MakeHeroWithUpdater(kPlainClass);
    ASSERT_TRUE(m_pUpdater->LoadModel(CRntString("RoomA/box.bcmdl"), CRntString()));
    auto* pInterpolation = base::mem::New<CInterpolationComponent>(base::mem::E_ALLOC_LOGIC);
    pInterpolation->Setup(CRntString("INTERPOLATION"), 0, 0.0f);
    m_pHero->AddComponent(pInterpolation);
    // Done after the component is added, so that the updater finds its new sibling.
    Rebind();
    // The visual position and the entity's position share no coordinate, so the x of the model
    // tells which of them was used: 5 or 1.
    pInterpolation->SetVisualPosition(CVector3D(5.0f, 6.0f, 7.0f));
    m_pHero->StorePosition(CVector3D(1.0f, 2.0f, 3.0f));
    m_pUpdater->Update(0.0f);
    EXPECT_EQ(LocalPosition(m_pUpdater->GetModel()).x, 5.0f);
    // The qualified name calls the base class's version directly, without virtual dispatch.
    pInterpolation->CComponent::SetEnabled(false);
    m_pUpdater->Update(0.0f);
    EXPECT_EQ(LocalPosition(m_pUpdater->GetModel()).x, 1.0f);
}

TEST_F(ModelUpdaterTest, SynchronousUpdateFollowsItsFourReasons) {
    MakeHeroWithUpdater(kTurnClass);
    ASSERT_TRUE(m_pUpdater->LoadModel(CRntString("RoomA/box.bcmdl"), CRntString()));
    CSkeletalModel* pModel = m_pUpdater->GetModel();
    ASSERT_NE(m_pAnim->SetAction(CRntString("relax"), true, true, false), nullptr);
    // The model's world position moves only when the model item itself is updated.
    auto WorldXAfterMove = [&](float fX) {
        // Each call moves the entity to a new x. If the model item was not stepped, its world
        // position is still the old one and cannot equal fX by chance.
        m_pHero->StorePosition(CVector3D(fX, 0.0f, 0.0f));
        m_pUpdater->Update(0.0f);
        CVector3D v;
        pModel->GetWorldPosition(v);
        return v.x;
    };
    // None of the four reasons holds yet, so the world position lags behind. Each reason below is
    // switched off before the next is tried, which shows that each one is enough alone.
    EXPECT_NE(WorldXAfterMove(1.0f), 1.0f);
    Send("SetSynchronousUpdate", "b", 1);
    EXPECT_EQ(WorldXAfterMove(2.0f), 2.0f);
    Send("SetSynchronousUpdate", "b", 0);
    // The second reason is a global mode of the engine, so it has to be switched off again for the
    // checks that follow.
    CEngine::GetInstance()->SetCinematicMode(true);
    EXPECT_EQ(WorldXAfterMove(3.0f), 3.0f);
    CEngine::GetInstance()->SetCinematicMode(false);
    // "carry" differs from "relax" only in the last number before its empty string, 1 in place of
    // 0, which asks for the model update.
    ASSERT_NE(m_pAnim->SetAction(CRntString("carry"), true, true, false), nullptr);
    EXPECT_EQ(WorldXAfterMove(4.0f), 4.0f);
    // Back to the action that does not ask for the update, so that the grab component is tried by
    // itself.
    ASSERT_NE(m_pAnim->SetAction(CRntString("relax"), true, true, false), nullptr);
    CComponent* pGrab = AddComponent("CGrabComponent", "GRAB");
    Rebind();
    EXPECT_EQ(WorldXAfterMove(5.0f), 5.0f);
    pGrab->CComponent::SetEnabled(false);
    // A grab component that is present but disabled does not count: the model lags behind again.
    EXPECT_NE(WorldXAfterMove(6.0f), 6.0f);
}

TEST_F(ModelUpdaterTest, LinkFollowsTheParentUntilItDies) {
    MakeHeroWithUpdater(kPlainClass);
    ASSERT_TRUE(m_pUpdater->LoadModel(CRntString("RoomA/box.bcmdl"), CRntString()));
    // A second entity with an updater and model of its own, to serve as the parent of the link.
    CEntity* pHost = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Host"));
    auto* pHostUpdater =
        CreateTypedObjectByName<CModelUpdaterComponent>(CRntString("CModelUpdaterComponent"), base::mem::E_ALLOC_LOGIC);
    pHostUpdater->Setup(CRntString("MODELUPDATER"), 0, 0.0f);
    pHost->AddComponent(pHostUpdater);
    // The host does not go through Rebind(), so its component cache is refreshed by hand.
    pHost->UpdateComponentCache();
    ASSERT_TRUE(pHostUpdater->LoadModel(CRntString("RoomA/box.bcmdl"), CRntString()));

    // A node the parent lacks leaves the model unlinked.
    m_pUpdater->LinkModelTo(pHostUpdater, CStrId("Hand"), CVector3D(), true, CVector3D());
    // The link is refused as a whole: no parent is recorded when the node cannot be found.
    EXPECT_EQ(m_pUpdater->GetLinkParent(), nullptr);
    // The offset of 1 belongs to the link and does not show up in the model's local position,
    // which is checked to be 0 below.
    m_pUpdater->LinkModelTo(pHostUpdater, CStrId("DC_Floor"), CVector3D(1.0f, 0.0f, 0.0f), true, CVector3D());
    EXPECT_EQ(m_pUpdater->GetLinkParent(), pHostUpdater);
    // Linked: the updater leaves the local placement at zero.
    m_pHero->StorePosition(CVector3D(40.0f, 0.0f, 0.0f));
    m_pUpdater->Update(0.0f);
    // The entity stands at x 40. Writing that into the local placement would add it on top of the
    // parent's node.
    EXPECT_EQ(LocalPosition(m_pUpdater->GetModel()).x, 0.0f);

    // The parent dies: the next update unlinks and places the model at the entity again.
    base::mem::Delete(pHost);
    // Already null before any update, so the updater does not hold on to a deleted parent.
    EXPECT_EQ(m_pUpdater->GetLinkParent(), nullptr);
    m_pUpdater->Update(0.0f);
    // This update finds the parent gone and goes back to placing the model at the entity.
    EXPECT_EQ(LocalPosition(m_pUpdater->GetModel()).x, 40.0f);
    CVector3D vWorld;
    // Synchronous update is off here, so the model has to be stepped by hand before its world
    // position can be read.
    m_pUpdater->GetModel()->Update(0.0f);
    m_pUpdater->GetModel()->GetWorldPosition(vWorld);
    EXPECT_EQ(vWorld.x, 40.0f);
}

TEST_F(ModelUpdaterTest, MaterialEventsSetAndBlendTheColour) {
    MakeHeroWithUpdater(kPlainClass);
    ASSERT_TRUE(m_pUpdater->LoadModel(CRntString("RoomA/box.bcmdl"), CRntString()));
    CSkeletalModel* pModel = m_pUpdater->GetModel();
    const CStrId body("Body");
    const CStrId colour("Constant0Color");
    // Sends a colour event as the animation system would: 162 sets the colour and 163 blends to
    // it. The time is added only for the blend.
    auto Event = [&](int32_t iId, float r, float g, float b, float a, float fTime) {
        CProps props;
        props.SetString(CRntString("MaterialName"), "Body");
        props.SetString(CRntString("PropertyName"), "Constant0Color");
        props.SetFloat(CRntString("ColorR"), r);
        props.SetFloat(CRntString("ColorG"), g);
        props.SetFloat(CRntString("ColorB"), b);
        props.SetFloat(CRntString("ColorA"), a);
        if (iId == 163) props.SetFloat(CRntString("Time"), fTime);
        m_pUpdater->OnCallback(iId, props);
    };
    engine::spatial::CColor c;
    // Channels are clamped.
    Event(162, 2.0f, -1.0f, 0.25f, 1.0f, 0.0f);
    // 2.0 is held at 1 and -1.0 at 0. A negative channel means 0 only when setting; in a blend it
    // means "leave as it is".
    ASSERT_TRUE(pModel->GetMaterialProperty(body, colour, c));
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0.0f);
    EXPECT_FLOAT_EQ(c.b, 0.25f);
    // A negative channel keeps the current value while the others blend.
    Event(162, 0.3f, 0.2f, 0.1f, 1.0f, 0.0f);
    // Starts from (0.3, 0.2, 0.1) and runs for one second, with red left out by its negative
    // value.
    Event(163, -1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    // The blend advances with the model's own update. 1.5 seconds run past its end, so green and
    // blue must stop at 1 and not overshoot.
    pModel->Update(1.5f);
    ASSERT_TRUE(pModel->GetMaterialProperty(body, colour, c));
    EXPECT_NEAR(c.r, 0.3f, 1e-5f);
    EXPECT_NEAR(c.g, 1.0f, 1e-5f);
    EXPECT_NEAR(c.b, 1.0f, 1e-5f);
    // A blend over no time is at its end at once.
    Event(163, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f);
    // Read without an update in between, so the zero-length blend must have been applied inside
    // the event itself.
    ASSERT_TRUE(pModel->GetMaterialProperty(body, colour, c));
    EXPECT_FLOAT_EQ(c.r, 0.0f);
    EXPECT_FLOAT_EQ(c.b, 1.0f);
}

TEST_F(ModelUpdaterTest, MeshVisibilityAndSceneItemEvents) {
    MakeHeroWithUpdater(kPlainClass);
    ASSERT_TRUE(m_pUpdater->LoadModel(CRntString("RoomA/box.bcmdl"), CRntString()));
    CSkeletalModel* pModel = m_pUpdater->GetModel();
    CProps node;
    node.SetString(CRntString("Node"), "Gem3");
    // Event 77 hides the named group and 78 shows it again.
    m_pUpdater->OnCallback(77, node);
    EXPECT_FALSE(GroupVisible(pModel, "Gem3"));
    m_pUpdater->OnCallback(78, node);
    EXPECT_TRUE(GroupVisible(pModel, "Gem3"));
    CProps visible;
    visible.SetBool(CRntString("Visible"), false);
    // Event 85 switches the whole model, not one group of it.
    m_pUpdater->OnCallback(85, visible);
    EXPECT_FALSE(pModel->IsVisible());
    CProps none;
    // Switched off first, since otherwise the default of true could not be told from an event that
    // did nothing.
    pModel->SetRenderable(false);
    m_pUpdater->OnCallback(224, none);  // "Enabled" defaults to true
    EXPECT_TRUE(pModel->IsRenderable());
    CProps off;
    off.SetBool(CRntString("Enabled"), false);
    m_pUpdater->OnCallback(224, off);
    EXPECT_FALSE(pModel->IsRenderable());
    // The render reset leaves the model as it is.
    m_pUpdater->OnCallback(218, none);
    // Renderable is still off from the event before, so a reset that restored defaults would be
    // noticed here.
    EXPECT_FALSE(pModel->IsRenderable());
    EXPECT_TRUE(GroupVisible(pModel, "Gem3"));
}

TEST_F(ModelUpdaterTest, SeamsAnswerForTheModelUpdater) {
    MakeHeroWithUpdater(kPlainClass);
    // Connects the updater to the seams that CGameEntityModel asks. StopModelUpdater() at the end
    // undoes it, so later tests do not find it installed.
    StartModelUpdater();
    CGameEntityModel model;
    // The seams take a plain component pointer, so the updater is passed as its base type.
    CComponent* pComponent = m_pUpdater;
    // Before a model is loaded the answer is null, although the component itself is there.
    EXPECT_EQ(model.GetModelItem(pComponent), nullptr);
    ASSERT_TRUE(m_pUpdater->LoadModel(CRntString("RoomA/box.bcmdl"), CRntString()));
    EXPECT_EQ(model.GetModelItem(pComponent), m_pUpdater->GetModel());
    EXPECT_FLOAT_EQ(model.GetVerticalModelOffset(pComponent), 50.0f);
    CVector3D v;
    EXPECT_TRUE(model.GetNodePosition(pComponent, CRntString("DC_Floor"), v));
    // The entity has not been moved from the origin, so the floor node lies at minus the floor
    // offset.
    EXPECT_FLOAT_EQ(v.y, -50.0f);
    EXPECT_FALSE(model.GetNodePosition(pComponent, CRntString("Hand"), v));
    // An action made now attaches to the model item.
    const uint32_t uBound = m_pUpdater->GetModel()->GetAnimationCount();
    ASSERT_NE(m_pAnim->CreateAction(CRntString("wave"), "", false, 0), nullptr);
    EXPECT_EQ(m_pUpdater->GetModel()->GetAnimationCount(), uBound + 1);
    // Hiding the model item leaves the updater's own flag.
    ASSERT_EQ(CModelUpdaterComponent::Of(m_pHero), m_pUpdater);
    // Asking for the updater of no entity is allowed and gives null.
    EXPECT_EQ(CModelUpdaterComponent::Of(nullptr), nullptr);
    CModelUpdaterComponent::Of(m_pHero)->SetModelItemVisible(false);
    EXPECT_FALSE(m_pUpdater->GetModel()->IsVisible());
    // The item is hidden while the updater still counts as visible, so the two states are
    // separate.
    EXPECT_TRUE(m_pUpdater->IsVisible());
    // A sibling that is not a model updater answers as none.
    CComponent* pOther = m_pAnim;
    // The component's type is checked before it is used, so an animation component gives null and
    // is not misread as an updater.
    EXPECT_EQ(model.GetModelItem(pOther), nullptr);
    StopModelUpdater();
}

}  // namespace
