// Ilvaro's forms and secondary animations, and the succubus's and Dorwin's
// model updaters, over three forms of one skeleton made from the box fixture
// (data/rmodel/gembox.src) and a secondary animation written by the render tool.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/global/RntString.h"
#include "base/global/StrId.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/items/models/SkeletalModelSecondaryAnimation.h"
#include "engine/render/model/IRenderAnimationSkeletalSecondary.h"
#include "engine/render/model/IRenderModel.h"
#include "engine/scene/items/ISceneItem.h"
#include "engine/scene/models/SceneModelSkeletal.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/IlvaroAnimationComponent.h"
#include "game/components/movement/model/DorwinModelUpdater.h"
#include "game/components/movement/model/IlvaroModelUpdater.h"
#include "game/components/movement/model/SuccubusModelUpdater.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/components/movement/player/IlvaroMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/world/charclass/CharClass.h"
#include "tests/game/components/movement/model/ModelTestWorld.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CMatrix4x4;
using base::math::CVector3D;
using engine::items::model::CSkeletalModel;

namespace {

constexpr float kPi = 3.1415927f;

// "relax" (2 s) names no secondary animation; "run" (2 s) names "wave" on frames 0 to 29 and
// "ghost" (never loaded) on 30 to 59; "fly" keys the wings on every frame.
const char* const kIlvaroClass = R"(
class Hero
anim relax 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim run 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Set Animation Override"
range 0 29
prop "Animation Name" s wave
range 30 59
prop "Animation Name" s ghost
anim fly 60 "" 0 1 0 0 0.1 0 0 "" DEFAULT
track "Show Ilvaro Wings"
range 0 59
)";

// The box with the hands' and claws' mesh groups (or the boots'), and the wolf's pelvis
// (20 up) and tail (10 up) nodes.
std::string FormSource(const std::string& sBox, const char* szGroup1, const char* szGroup2) {
    std::string s = sBox;
    // The count 10 is the length of "group Gem1". If the box source no longer held that text, find
    // would give npos and replace would throw, so a renamed group in the fixture shows up here.
    s.replace(s.find("group Gem1"), 10, std::string("group ") + szGroup1);
    s.replace(s.find("group Gem2"), 10, std::string("group ") + szGroup2);
    // The new nodes follow the box's own and so become nodes 2 and 3, the numbers the two bones
    // use. More nodes in the box would shift them. The leading line break keeps the text apart
    // from the last line of the box.
    s += "\nnode 0 20 0  0 0 0  1 1 1\nnode 0 10 0  0 0 0  1 1 1\n";
    s += "bone Bip_Ilvaro_Pelvis Root 2 0\nbone Bip_Ilvaro_Tail_Master Root 3 0\n";
    return s;
}

// A secondary animation of 15 frames (half a second).
const char* const kWaveSource = R"(skeletalanimation
wrap 1
length 15
track Bip_Ilvaro_Pelvis
curve translate.y 0 20   0 20   15 30
)";

bool Visible(CSkeletalModel* pModel) { return pModel->GetSceneItem()->IsVisible(); }

bool CastsShadows(CSkeletalModel* pModel) { return pModel->GetSkeletalSceneModel()->GetRenderModel()->CastsShadows(); }

bool GroupVisible(CSkeletalModel* pModel, const char* szGroup) {
    bool bVisible = false;
    // An unknown group fails the test here and is reported as hidden.
    EXPECT_TRUE(pModel->GetMeshGroupVisible(CStrId(szGroup), bVisible)) << szGroup;
    return bVisible;
}

// Reads the model's scene item and not the entity, so it shows what the updater has passed on.
CVector3D LocalPosition(CSkeletalModel* pModel) {
    CVector3D v;
    pModel->GetSceneItem()->GetPosition(v);
    return v;
}

CVector3D LocalRotation(CSkeletalModel* pModel) {
    CVector3D v;
    pModel->GetSceneItem()->GetRotation(v);
    return v;
}

// The tests for Ilvaro start with MakeIlvaro, which loads the forms and fills the actions. The
// succubus and Dorwin tests call MakeEntity with their own updater and load a single model
// themselves.
class CharacterModelTest : public ModelWorld {
protected:
    void SetUp() override {
        // The base comes first, since the box source and the file store used below belong to it.
        ModelWorld::SetUp();
        const std::string sBox = BoxSource();
        // All three forms are built from this one source, so they have the same bones and mesh
        // groups, and one animation or group name fits each of them.
        const std::string sForm = FormSource(sBox, "CH_Ilvaro_Garras", "CH_Ilvaro_Manos");
        for (const char* szName :
             {"actors/ilvaro/ilvaro.bcmdl", "actors/ilvaro/wolf.bcmdl", "actors/ilvaro/mist.bcmdl"})
            m_Files.Put(szName, BuildDrawableModel(sForm));
        m_Files.Put("actors/dorwin/dorwin.bcmdl",
                    BuildDrawableModel(FormSource(sBox, "CH_DorwinBoots", "CH_DorwinUpgradeBoots")));
        m_Files.Put("actors/ilvaro/wave.bcskla", rmodel_test::BuildRenderFile(kWaveSource));
        // The same content under a second path, so that a test can load a distinct item for a name
        // that is already taken.
        m_Files.Put("actors/ilvaro/wave2.bcskla", rmodel_test::BuildRenderFile(kWaveSource));
    }

    // "Hero" with the components of the classes under their keys, then the class's actions.
    void MakeEntity(const char* szAnimation, const char* szUpdater, bool bIlvaroMovement) {
        m_pClass = test_support::LoadClassSource(kIlvaroClass);
        // A failure returns from this helper only, not from the test that called it.
        ASSERT_NE(m_pClass, nullptr);
        m_pHero = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Hero"));
        m_pAnim = static_cast<CAnimationComponent*>(AddComponent(szAnimation, "ANIMATION"));
        m_pCallbacks = static_cast<CRecordingCallbacks*>(AddComponent("CRecordingCallbacks", "CALLBACKS"));
        m_pUpdater = static_cast<CModelUpdaterComponent*>(AddComponent(szUpdater, "MODELUPDATER"));
        // Only Ilvaro gets a mover; the other updaters are tested on an entity without one.
        if (bIlvaroMovement) AddComponent("CIlvaroMovement", "MOVEMENT");
        m_pInventory = static_cast<CInventoryComponent*>(AddComponent("CInventoryComponent", "INVENTORY"));
        m_pHero->SetCharClass(m_pClass, m_pClass->GetName());
        Rebind();
        // Runs after the last component and the class are in place, so that each component can
        // find its siblings whatever the order above.
        for (CComponent* pComponent : m_pHero->GetComponents()) pComponent->BindSiblings();
    }

    // Ilvaro with his three forms loaded and the class's actions on all of them.
    void MakeIlvaro() {
        MakeEntity("CIlvaroAnimationComponent", "CIlvaroModelUpdater", true);
        // These casts rely on the class names passed to MakeEntity in the line above them.
        m_pForms = static_cast<CIlvaroModelUpdater*>(m_pUpdater);
        m_pIlvaroAnim = static_cast<CIlvaroAnimationComponent*>(m_pAnim);
        // The load order fixes the indices the tests use: Ilvaro is form 0, the wolf 1 and the
        // mist 2.
        ASSERT_EQ(Send("LoadModel", "s", "actors/ilvaro/ilvaro.bcmdl"), E_MESSAGE_HANDLED);
        ASSERT_EQ(Send("LoadAlternativeModel", "s", "actors/ilvaro/wolf.bcmdl"), E_MESSAGE_HANDLED);
        ASSERT_EQ(Send("LoadAlternativeModel", "s", "actors/ilvaro/mist.bcmdl"), E_MESSAGE_HANDLED);
        // Comes after the loading, so that there are three forms to receive the actions.
        m_pAnim->PopulateActions("DEFAULT");
        m_pAnim->PreBeginPlay();
    }

    // "LoadSecondaryAnimation" with the loop flag when given.
    int32_t LoadSecondary(const char* szName, const char* szPath, int iLoop = -1) {
        SComponentMessage message(CRntString("ANIMATION"), CRntString("LoadSecondaryAnimation"), E_MESSAGE_SET);
        // A negative value leaves the flag out of the message altogether, which is different from
        // sending 0: an animation loaded without the flag loops.
        if (iLoop < 0) {
            message.m_Parameters.WriteFormatUnchecked("ss", szName, szPath);
        } else {
            message.m_Parameters.WriteFormatUnchecked("ssb", szName, szPath, static_cast<uint8_t>(iLoop));
        }
        message.m_Parameters.Seek(0, 0);
        return m_pAnim->OnMessage(message);
    }

    void Step(float fElapsed) {
        // The animation goes first, so that the updater shows the action time and the secondary
        // animation chosen in this same step.
        m_pAnim->Update(fElapsed);
        m_pUpdater->Update(fElapsed);
    }

    // This and m_pIlvaroAnim point to the same objects as m_pUpdater and m_pAnim. Only MakeIlvaro
    // sets them, so they are null in the tests that call MakeEntity directly.
    CIlvaroModelUpdater* m_pForms = nullptr;
    CIlvaroAnimationComponent* m_pIlvaroAnim = nullptr;
    CInventoryComponent* m_pInventory = nullptr;
};

TEST_F(CharacterModelTest, OneFormAtATimeIsShownAndCastsShadows) {
    MakeIlvaro();
    ASSERT_EQ(m_pForms->GetModels().GetCount(), 3);
    CSkeletalModel* apForms[3] = {m_pForms->GetModelAt(0), m_pForms->GetModelAt(1), m_pForms->GetModelAt(2)};
    EXPECT_EQ(m_pForms->GetModel(), apForms[0]);
    EXPECT_TRUE(Visible(apForms[0]));
    EXPECT_FALSE(Visible(apForms[1]));
    EXPECT_FALSE(Visible(apForms[2]));
    // Every action drives every form.
    for (CSkeletalModel* pForm : apForms) EXPECT_EQ(pForm->GetAnimationCount(), 3u);

    m_pForms->SetCurrentModel(2);
    EXPECT_EQ(m_pForms->GetModel(), apForms[2]);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Visible(apForms[i]), i == 2) << i;
        // Shadows are checked apart from visibility, because they are a setting of the render
        // model and not of the scene item.
        EXPECT_EQ(CastsShadows(apForms[i]), i == 2) << i;
    }
    // The same index again changes nothing (a hidden form stays hidden).
    apForms[2]->SetVisible(false);
    // The form was hidden on the model itself, without the updater knowing. If the switch ran
    // again for the same index, it would show the form.
    m_pForms->SetCurrentModel(2);
    EXPECT_FALSE(Visible(apForms[2]));
    apForms[2]->SetVisible(true);
    // An index past the forms keeps the current one.
    m_pForms->SetCurrentModel(5);
    EXPECT_EQ(m_pForms->GetCurrentModelIndex(), 2);
    EXPECT_EQ(m_pForms->GetModel(), apForms[2]);
    EXPECT_TRUE(Visible(apForms[2]));
}

TEST_F(CharacterModelTest, SlowFallItemShowsTheClawsInPlaceOfTheHands) {
    MakeIlvaro();
    m_pForms->SetCurrentModel(1);
    CSkeletalModel* pWolf = m_pForms->GetModelAt(1);
    // Without the item, switching to the form has already hidden the claws, although the box
    // source does not hide them.
    EXPECT_FALSE(GroupVisible(pWolf, "CH_Ilvaro_Garras"));
    EXPECT_TRUE(GroupVisible(pWolf, "CH_Ilvaro_Manos"));
    m_pInventory->SetItemAmount(CRntString("ITEM_SLOW_FALL"), 1.0f, false);
    // The meshes are refreshed at set moments, and this is one of them; the other used here is the
    // change of form.
    m_pForms->OnLevelLoaded();
    EXPECT_TRUE(GroupVisible(pWolf, "CH_Ilvaro_Garras"));
    EXPECT_FALSE(GroupVisible(pWolf, "CH_Ilvaro_Manos"));
    // A newly shown form refreshes them too.
    m_pForms->SetCurrentModel(0);
    // This form was not the current one when the level was loaded, so its groups must come from
    // the switch.
    EXPECT_TRUE(GroupVisible(m_pForms->GetModelAt(0), "CH_Ilvaro_Garras"));
    EXPECT_FALSE(GroupVisible(m_pForms->GetModelAt(0), "CH_Ilvaro_Manos"));
}

TEST_F(CharacterModelTest, HiddenFormsFollowTheEntityAndTheWolfTakesItsRotationAndTail) {
    MakeIlvaro();
    m_pForms->SetCurrentModel(1);
    const CVector3D vPosition(300.0f, 40.0f, -20.0f);
    const CVector3D vDirection(0.0f, 1.2f, 0.0f);
    // Position and yaw are set on the entity only; the models get them in the step below.
    m_pHero->StoreTransform(vPosition, vDirection);
    Step(1.0f / 30.0f);
    // Goes over all three forms, though only the wolf is visible. A form left behind would jump
    // when it is shown.
    for (int i = 0; i < 3; ++i) {
        CSkeletalModel* pForm = m_pForms->GetModelAt(i);
        EXPECT_NEAR(LocalPosition(pForm).x, 300.0f, 1e-3f) << i;
        EXPECT_NEAR(LocalPosition(pForm).z, -20.0f, 1e-3f) << i;
        EXPECT_NEAR(LocalRotation(pForm).y, 1.2f, 1e-5f) << i;
    }
    // The tail holds the pelvis's world matrix.
    CMatrix4x4 tail;
    CMatrix4x4 pelvis;
    CSkeletalModel* pWolf = m_pForms->GetModelAt(1);
    ASSERT_TRUE(pWolf->GetNodeMatrix(CStrId("Bip_Ilvaro_Tail_Master"), tail));
    ASSERT_TRUE(pWolf->GetNodeMatrix(CStrId("Bip_Ilvaro_Pelvis"), pelvis));
    // In the source the pelvis is 20 up and the tail 10 up, so without the copied matrix the two
    // would be 10 apart.
    EXPECT_NEAR(tail.GetTranslation().y, pelvis.GetTranslation().y, 1e-3f);
    EXPECT_NEAR(tail.GetTranslation().x, pelvis.GetTranslation().x, 1e-3f);
}

TEST_F(CharacterModelTest, WolfFormTakesTheEntityRotationOverTheInterpolation) {
    MakeIlvaro();
    auto* pInterpolation = base::mem::New<CInterpolationComponent>(base::mem::E_ALLOC_LOGIC);
    pInterpolation->Setup(CRntString("INTERPOLATION"), 0, 0.0f);
    m_pHero->AddComponent(pInterpolation);
    // The updater was bound before this component existed, so the siblings have to be found again.
    Rebind();
    // Each value differs from the entity's own (x 5 against 1, yaw 0.3 against 1.1), so the result
    // tells which of the two it was taken from.
    pInterpolation->SetVisualPosition(CVector3D(5.0f, 6.0f, 7.0f));
    pInterpolation->SetVisualRotation(CVector3D(0.0f, 0.3f, 0.0f));
    m_pHero->StoreTransform(CVector3D(1.0f, 2.0f, 3.0f), CVector3D(0.0f, 1.1f, 0.0f));
    // A step of no time still places the models, while the animation stands still.
    Step(0.0f);
    EXPECT_NEAR(LocalRotation(m_pForms->GetModel()).y, 0.3f, 1e-5f);
    m_pForms->SetCurrentModel(CIlvaroModelUpdater::kWolfForm);
    Step(0.0f);
    EXPECT_NEAR(LocalRotation(m_pForms->GetModel()).y, 1.1f, 1e-5f);
    // The position is still the interpolation's.
    EXPECT_NEAR(LocalPosition(m_pForms->GetModel()).x, 5.0f, 1e-5f);
}

TEST_F(CharacterModelTest, WingsStayAbsentWithoutTheirClass) {
    MakeIlvaro();
    // "fly" asks for the wings on each of its frames, so it is not the track that keeps them away
    // but the class that was never loaded.
    ASSERT_NE(m_pAnim->SetAction(CRntString("fly"), true, false, false), nullptr);
    Step(1.0f / 30.0f);
    EXPECT_EQ(m_pForms->GetWingsEntity(), nullptr);
    EXPECT_FALSE(m_pForms->AreWingsShown());
}

TEST_F(CharacterModelTest, SecondaryAnimationFollowsTheTrackAndKeepsAnUnknownName) {
    MakeIlvaro();
    ASSERT_EQ(LoadSecondary("default", "actors/ilvaro/wave.bcskla"), E_MESSAGE_HANDLED);
    ASSERT_EQ(LoadSecondary("wave", "actors/ilvaro/wave.bcskla", 0), E_MESSAGE_HANDLED);
    // Loaded as "default" and found as "DEFAULT": the lookup does not depend on the case of the
    // letters.
    STSecondaryAnimLoop* pDefault = m_pIlvaroAnim->FindSecondaryAnimation(CRntString("DEFAULT"));
    STSecondaryAnimLoop* pWave = m_pIlvaroAnim->FindSecondaryAnimation(CRntString("wave"));
    ASSERT_TRUE(pDefault != nullptr && pWave != nullptr);
    EXPECT_TRUE(pDefault->m_bLoop);
    EXPECT_FALSE(pWave->m_bLoop);
    const float fLength = pWave->m_pItem->GetSecondaryAnimation()->GetDuration();
    // 15 frames at 30 a second.
    ASSERT_NEAR(fLength, 0.5f, 1e-4f);

    // "relax" names none: the default one loops.
    Step(0.4f);
    // The updater must have been given the same item that the animation component chose, since it
    // applies it to the wolf.
    EXPECT_EQ(m_pIlvaroAnim->GetCurrentSecondaryItem(), pDefault->m_pItem);
    EXPECT_EQ(m_pForms->GetWolfAnimation(), pDefault->m_pItem);
    Step(0.3f);
    // 0.4 and 0.3 make 0.7, which is 0.2 after one loop of 0.5.
    EXPECT_NEAR(m_pIlvaroAnim->GetSecondaryTime(), 0.2f, 1e-4f);

    // "run" names "wave", which does not loop: frame-locked to the action, at most its length.
    ASSERT_NE(m_pAnim->SetAction(CRntString("run"), true, false, false), nullptr);
    Step(0.1f);
    // The default one stood at 0.2, so the 0.1 below shows that the time starts over with the new
    // animation.
    EXPECT_EQ(m_pIlvaroAnim->GetCurrentSecondaryItem(), pWave->m_pItem);
    EXPECT_NEAR(m_pIlvaroAnim->GetSecondaryTime(), 0.1f, 1e-4f);  // the changing frame loops
    Step(0.2f);
    // From the second frame on the time is taken from the action: both are at 0.3.
    EXPECT_NEAR(m_pIlvaroAnim->GetSecondaryTime(), m_pAnim->GetTime(), 1e-4f);
    Step(0.5f);
    EXPECT_GT(m_pAnim->GetTime(), fLength);
    // The action is at 0.8 by now, and the secondary time stops at the length of 0.5 and does not
    // wrap.
    EXPECT_NEAR(m_pIlvaroAnim->GetSecondaryTime(), fLength, 1e-4f);

    // Frames naming "ghost", never loaded: "wave" keeps playing.
    Step(0.4f);
    // The action is at 1.2 seconds, which is frame 36, inside the range that names "ghost".
    ASSERT_GE(m_pAnim->GetCurrentFrame(), 30);
    EXPECT_EQ(m_pIlvaroAnim->GetCurrentSecondaryItem(), pWave->m_pItem);
    // The name stays "wave" as well, so the missing one is not recorded as current.
    EXPECT_TRUE(m_pIlvaroAnim->GetCurrentSecondaryName() == CRntString("wave"));
}

TEST_F(CharacterModelTest, SecondaryAnimationLoadedTwicePlaysTheNewerOne) {
    MakeIlvaro();
    ASSERT_EQ(LoadSecondary("default", "actors/ilvaro/wave.bcskla"), E_MESSAGE_HANDLED);
    Step(0.1f);
    STSecondaryAnimLoop* pFirst = m_pIlvaroAnim->FindSecondaryAnimation(CRntString("default"));
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(m_pIlvaroAnim->GetCurrentSecondaryItem(), pFirst->m_pItem);
    // The id is kept because the item itself will be gone when the test looks for it at the end.
    const uint32_t uFirstId = pFirst->m_pItem->GetId();

    ASSERT_EQ(LoadSecondary("default", "actors/ilvaro/wave2.bcskla"), E_MESSAGE_HANDLED);
    STSecondaryAnimLoop* pSecond = m_pIlvaroAnim->FindSecondaryAnimation(CRntString("default"));
    // Loading a name again adds an entry and does not reuse the old one; the lookup then gives the
    // newer of the two.
    ASSERT_NE(pSecond, pFirst);
    // Entering the wolf form selects again: the newer entry of the name.
    m_pForms->SetCurrentModel(1);
    Step(0.1f);
    EXPECT_EQ(m_pIlvaroAnim->GetCurrentSecondaryItem(), pSecond->m_pItem);
    EXPECT_EQ(m_pForms->GetWolfAnimation(), pSecond->m_pItem);
    // Without a new selection the time would have gone on from 0.1 to 0.2.
    EXPECT_NEAR(m_pIlvaroAnim->GetSecondaryTime(), 0.1f, 1e-4f);

    // Both items go with the component; the forms with the model updater.
    const uint32_t uSecondId = pSecond->m_pItem->GetId();
    const uint32_t uWolfId = m_pForms->GetModelAt(1)->GetId();
    // Destroys the components with the entity, so the ids have to be read before this line.
    base::mem::Delete(m_pHero);
    // Cleared so that nothing later in the fixture touches the deleted entity.
    m_pHero = nullptr;
    // The first item is still released here, even though a newer entry had taken its name.
    EXPECT_EQ(CEngine::GetInstance()->FindItem(uFirstId), nullptr);
    EXPECT_EQ(CEngine::GetInstance()->FindItem(uSecondId), nullptr);
    EXPECT_EQ(CEngine::GetInstance()->FindItem(uWolfId), nullptr);
}

TEST_F(CharacterModelTest, MovementRefreshSelectsTheSecondaryAnimationAgain) {
    MakeIlvaro();
    ASSERT_EQ(LoadSecondary("default", "actors/ilvaro/wave.bcskla"), E_MESSAGE_HANDLED);
    Step(0.3f);
    ASSERT_NEAR(m_pIlvaroAnim->GetSecondaryTime(), 0.3f, 1e-4f);
    // Refreshing the mover clears the secondary name in the animation component. It reaches it as
    // a sibling, which is why the entity needs a mover here.
    m_pHero->GetComponentByName("MOVEMENT")->Reinitialize();
    EXPECT_TRUE(m_pIlvaroAnim->GetCurrentSecondaryName().IsEmpty());
    Step(0.1f);
    // The empty name makes the next step select the default animation again, from the start: 0.1
    // and not 0.4.
    EXPECT_NEAR(m_pIlvaroAnim->GetSecondaryTime(), 0.1f, 1e-4f);
}

TEST_F(CharacterModelTest, SuccubusModelTurnsByPiWhileInverted) {
    MakeEntity("CAnimationComponent", "CSuccubusModelUpdater", false);
    ASSERT_EQ(Send("LoadModel", "s", "RoomA/box.bcmdl"), E_MESSAGE_HANDLED);
    m_pHero->StoreTransform(CVector3D(10.0f, 0.0f, 0.0f), CVector3D(0.0f, 0.5f, 0.0f));
    // Only the updater runs; placing the model needs no action.
    m_pUpdater->Update(0.1f);
    EXPECT_NEAR(LocalRotation(m_pUpdater->GetModel()).y, 0.5f, 1e-5f);
    EXPECT_NEAR(LocalPosition(m_pUpdater->GetModel()).x, 10.0f, 1e-4f);
    m_pUpdater->SetForcedRotationInversion(true);
    m_pUpdater->Update(0.1f);
    // Half a turn is subtracted, not added: 0.5 becomes about -2.64. Adding pi would look the same
    // on screen but fail this comparison.
    EXPECT_NEAR(LocalRotation(m_pUpdater->GetModel()).y, 0.5f - kPi, 1e-5f);
}

TEST_F(CharacterModelTest, DorwinSwapsTheBootsOncePerChange) {
    MakeEntity("CAnimationComponent", "CDorwinModelUpdater", false);
    ASSERT_EQ(Send("LoadModel", "s", "actors/dorwin/dorwin.bcmdl"), E_MESSAGE_HANDLED);
    auto* pDorwin = static_cast<CDorwinModelUpdater*>(m_pUpdater);
    CSkeletalModel* pModel = pDorwin->GetModel();
    const auto magicBoots = [&] {
        SComponentMessage query(CRntString("MODELUPDATER"), CRntString("MagicBoots"), E_MESSAGE_QUERY);
        EXPECT_EQ(pDorwin->OnMessage(query), E_MESSAGE_HANDLED);
        // Neither of the two answers, so a query that writes nothing fails both the check for 0
        // and the check for 1.
        uint8_t uAnswer = 2;
        query.m_Parameters.Seek(0, 0);
        query.m_Parameters.ReadFormat("b", &uAnswer);
        return uAnswer;
    };
    // Sets the meshes to match the inventory at the start, so the plain boots are shown before any
    // update.
    pDorwin->PreBeginPlay();
    EXPECT_TRUE(GroupVisible(pModel, "CH_DorwinBoots"));
    EXPECT_FALSE(GroupVisible(pModel, "CH_DorwinUpgradeBoots"));
    EXPECT_EQ(magicBoots(), 0);

    m_pInventory->SetItemAmount(CRntString("ITEM_DORWIN_MAGIC_BOOTS"), 1.0f, false);
    // The new amount is noticed in the update; no message tells the updater about it.
    pDorwin->Update(0.1f);
    EXPECT_FALSE(GroupVisible(pModel, "CH_DorwinBoots"));
    EXPECT_TRUE(GroupVisible(pModel, "CH_DorwinUpgradeBoots"));
    EXPECT_EQ(magicBoots(), 1);
    // Once: a later frame leaves the meshes as they are.
    pModel->SetMeshGroupVisible(CStrId("CH_DorwinBoots"), true);
    // The plain boots were shown by hand while the item is still owned. An updater that set the
    // meshes each frame would hide them again here.
    pDorwin->Update(0.1f);
    EXPECT_TRUE(GroupVisible(pModel, "CH_DorwinBoots"));

    // An amount of 0 counts as not having the item, and this change back triggers the swap once
    // more.
    m_pInventory->SetItemAmount(CRntString("ITEM_DORWIN_MAGIC_BOOTS"), 0.0f, false);
    pDorwin->Update(0.1f);
    EXPECT_TRUE(GroupVisible(pModel, "CH_DorwinBoots"));
    // This is the group that proves the second swap, because the plain boots were already visible
    // from the step before.
    EXPECT_FALSE(GroupVisible(pModel, "CH_DorwinUpgradeBoots"));
    EXPECT_EQ(magicBoots(), 0);
}

}  // namespace
