// The 3D model view over the game manager, its modes and the real GUI: the
// model distance's limits, the per-redraw easing, the main entity built from
// a class and its magic powers, background entities, the pad observer, the
// scene of "c50_gui" and what a release leaves behind; the sand glass while
// the game is paused.
#include <gtest/gtest.h>

#include "base/mem/Memory.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/input/IPadObserverRegistry.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "gui/core/SpriteSheetItem.h"
#include "gui/widgets/Model3D.h"
#include "gui/widgets/SandGlass.h"
#include "services/input/InputManager.h"
#include "tests/gui/hud/GuiGameTest.h"
#include "tests/support/charclass/ClassFromSource.h"

using base::global::CRntString;
using GUI::CModel3D;

namespace {

// Given to the view as its stage and expected back as its scene slot.
constexpr int32_t kViewSlot = 3;

// Each test starts with a view under the GUI root and a registered class "ViewHero". Properties
// are set through Float() and String(), while script methods go through Call(). Most settings are
// just stored until Redraw() or Update() acts on them.
class Model3DTest : public GuiGameTest {
protected:
    void SetUp() override {
        GuiGameTest::SetUp();
        m_pView = base::mem::New<CModel3D>(base::mem::E_ALLOC_GUI);
        m_pView->Init(CRntString("ModelView"), nullptr);
        m_pView->SetStage(kViewSlot);
        ASSERT_TRUE(GUI()->GetRoot()->AddChild(m_pView));
        // The class has a magic component because the test of the powers needs one on the main
        // entity. It is registered under the name that "EntityDefCharClass" and
        // "CreateBackgroundEntity" are given later.
        CCharClass* pClass = test_support::LoadClassSource("class ViewHero\ncomponent MAGIC CMagicComponent 0 0\n");
        ASSERT_NE(pClass, nullptr);
        ASSERT_TRUE(CCharClassManager::GetInstance()->RegisterCharClass(CRntString("ViewHero"), pClass));
    }
    // The setter's result is checked, so a misspelt property name fails at once. A value that gets
    // limited still counts as accepted.
    void Float(const char* szName, float fValue) {
        EXPECT_TRUE(m_pView->SetFloatProperty(CRntString(szName), fValue)) << szName;
    }
    void String(const char* szName, const char* szValue) {
        EXPECT_TRUE(m_pView->SetStringProperty(CRntString(szName), szValue)) << szName;
    }
    // One redraw (the easing steps once per redraw).
    void Redraw() { m_pView->Redraw(); }
    CModel3D* m_pView = nullptr;
};

TEST_F(Model3DTest, TheModelDistanceStaysInsideItsLimits) {
    Float("MinModelDistance", 100.0f);
    Float("MaxModelDistance", 300.0f);
    const struct { float fValue, fExpected; } kCases[] = {{50.0f, 100.0f}, {400.0f, 300.0f}, {250.0f, 250.0f}};
    for (const auto& c : kCases) {
        Float("CurrentModelDistance", c.fValue);
        EXPECT_FLOAT_EQ(m_pView->GetCurrentModelDistance(), c.fExpected) << c.fValue;
    }
    // The limits now contradict each other, 500 against 300. The result of 500 means that the
    // maximum is applied first and the minimum after it.
    Float("MinModelDistance", 500.0f);
    Float("CurrentModelDistance", 200.0f);
    EXPECT_FLOAT_EQ(m_pView->GetCurrentModelDistance(), 500.0f) << "the minimum wins over the maximum";
}

TEST_F(Model3DTest, EachRedrawEasesAThirtiethOfSpeedTimesTheDistance) {
    Float("CurrentModelDistance", 100.0f);
    Redraw();
    EXPECT_FLOAT_EQ(m_pView->GetCameraDistance(), 100.0f) << "unset: taken at once";
    // Speed 3 gives a step of 3 / 30 = 0.1 of the remaining gap: 100 + 0.1 x 100 = 110, then 110 +
    // 0.1 x 90 = 119. No time enters into it, so the number of redraws alone decides how far the
    // camera gets.
    Float("DistanceInterpSpeed", 3.0f);
    Float("CurrentModelDistance", 200.0f);
    Redraw();
    EXPECT_FLOAT_EQ(m_pView->GetCameraDistance(), 110.0f);
    Redraw();
    EXPECT_FLOAT_EQ(m_pView->GetCameraDistance(), 119.0f);
    EXPECT_FLOAT_EQ(m_pView->GetCameraDepth(), 119.0f) << "the depth follows the offset plus the distance";
}

TEST_F(Model3DTest, SpeedsOfMinusOneTakeTheTargetsAtOnce) {
    for (const char* szSpeed :
         {"DistanceInterpSpeed", "HeightInterpSpeed", "PitchInterpSpeed", "DepthInterpSpeed", "RotationInterpSpeed"})
        Float(szSpeed, -1.0f);
    // The depth is the offset plus the distance, 25 + 400 = 425, and with its own speed at -1 it
    // arrives in the same redraw.
    Float("CameraDepthOffset", 25.0f);
    Float("CurrentModelDistance", 400.0f);
    m_pView->SetAngle(1.25f);
    Redraw();
    EXPECT_FLOAT_EQ(m_pView->GetCameraDistance(), 400.0f);
    EXPECT_FLOAT_EQ(m_pView->GetCameraDepth(), 425.0f);
    EXPECT_FLOAT_EQ(m_pView->GetEntityYaw(), 1.25f);
    EXPECT_FLOAT_EQ(m_pView->GetCameraPitch(), 0.0f);

    // With a speed the yaw steps toward the object's angle.
    Float("RotationInterpSpeed", 3.0f);
    m_pView->SetAngle(2.25f);
    Redraw();
    // The gap is 2.25 - 1.25 = 1.0, and a tenth of it is added to 1.25.
    EXPECT_FLOAT_EQ(m_pView->GetEntityYaw(), 1.35f);
}

TEST_F(Model3DTest, TheMainEntityComesFromItsClassAndTakesThePowers) {
    // Setting the class just records the mode; the entity is built by the redraw, which then puts
    // the mode back to E_DEF_NONE.
    String("EntityDefCharClass", "ViewHero");
    EXPECT_EQ(m_pView->GetDefMode(), CModel3D::E_DEF_CHAR_CLASS);
    Redraw();
    ASSERT_NE(m_pView->GetMainEntity(), nullptr);
    EXPECT_STREQ(m_pView->GetMainEntity()->GetName().CStr(), "Model3DMainEntity");
    EXPECT_EQ(m_pView->GetDefMode(), CModel3D::E_DEF_NONE);
    EXPECT_FALSE(m_pView->IsRebuildPending());
    EXPECT_EQ(m_pManager->FindEntity(CRntString("Model3DMainEntity")), nullptr) << "the view owns it, unregistered";

    CMagicComponent* pMagic = CMagicComponent::Of(m_pView->GetMainEntity());
    ASSERT_NE(pMagic, nullptr);
    pMagic->SetMaxEnergy(10.0f);
    pMagic->SetEnergy(10.0f, false);
    // The number is rounded to the nearest power and not cut off, or else 1.4 and 1.6 would give
    // the same one. The repeated 1.4 shows that asking for the active power again does not switch
    // it off.
    const struct {
        float fPower;
        int32_t iActive;
    } kCases[] = {{1.4f, E_MAGIC_POWER_LIGHT},
                  {1.4f, E_MAGIC_POWER_LIGHT},
                  {1.6f, E_MAGIC_POWER_DARK},
                  {0.2f, E_MAGIC_POWER_NONE}};
    for (const auto& c : kCases) {
        Call(m_pView, "SetActivePower", "f", c.fPower);
        EXPECT_EQ(pMagic->GetActivePower(), c.iActive) << c.fPower;
    }

    // A new name would set E_DEF_CHAR_CLASS, as at the start of the test; the name already in use
    // leaves the mode alone.
    String("EntityDefCharClass", "ViewHero");
    EXPECT_EQ(m_pView->GetDefMode(), CModel3D::E_DEF_NONE) << "the same name again rebuilds nothing";
    Call(m_pView, "DestroyMainEntity", "");
    EXPECT_EQ(m_pView->GetMainEntity(), nullptr);
}

TEST_F(Model3DTest, AClassThatCannotBeLoadedLeavesNoEntity) {
    String("EntityDefCharClass", "NoSuchClass");
    Redraw();
    EXPECT_EQ(m_pView->GetMainEntity(), nullptr);
    // The failed class adds no record at all, not even one without an entity.
    Call(m_pView, "CreateBackgroundEntity", "ss", "Tree", "NoSuchClass");
    EXPECT_EQ(m_pView->GetBackgroundEntities().GetCount(), 0);
}

TEST_F(Model3DTest, BackgroundEntitiesAreFoundByNameWithoutRegardToCase) {
    Call(m_pView, "CreateBackgroundEntity", "ss", "Statue", "ViewHero");
    ASSERT_EQ(m_pView->GetBackgroundEntities().GetCount(), 1);
    // The reference points into the view's own record, so it must not be used once the entity is
    // destroyed below.
    const CModel3D::SBackgroundEntity& record = *m_pView->GetBackgroundEntities().GetHead()->m_value;
    EXPECT_TRUE(record.m_bRelative);
    EXPECT_FLOAT_EQ(record.m_fScale, 1.0f);
    // The name differs in case from the one it was created with and still reaches the same record.
    Call(m_pView, "SetBackgroundEntityPosOffset", "sfff", "STATUE", 10.0f, 20.0f, 30.0f);
    Call(m_pView, "SetBackgroundEntityRelativeTransform", "sb", "statue", false);
    Call(m_pView, "SetBackgroundEntityScale", "sf", "Statue2", 4.0f);
    EXPECT_FLOAT_EQ(record.m_vPosOffset.z, 30.0f);
    EXPECT_FALSE(record.m_bRelative);
    EXPECT_FLOAT_EQ(record.m_fScale, 1.0f) << "another name finds no record";
    Float("CurrentModelDistance", 100.0f);
    Redraw();
    // The offset of 30 less the model distance of 100 gives -70.
    EXPECT_FLOAT_EQ(record.m_pEntity->GetPosition().z, -70.0f) << "not relative: offset, then the distance";
    Call(m_pView, "DestroyBackgroundEntity", "s", "Statue");
    EXPECT_EQ(m_pView->GetBackgroundEntities().GetCount(), 0);
}

TEST_F(Model3DTest, PadInputRegistersOnlyWithAMainEntityAndZooms) {
    // The property is accepted and remembered, but the observer is registered only once the redraw
    // below has built the entity.
    EXPECT_TRUE(m_pView->SetBoolProperty(CRntString("ProcessInput"), true));
    EXPECT_FALSE(m_pView->IsInputRegistered()) << "no main entity yet";
    String("EntityDefCharClass", "ViewHero");
    Redraw();
    ASSERT_TRUE(m_pView->IsInputRegistered());
    // The observer's name is the class name followed by the path of the view from the root.
    EXPECT_STREQ(m_pView->GetPadObserver().m_sName.CStr(), "CModel3D:Root.ModelView");
    EXPECT_EQ(m_pView->GetPadObserver().m_uButtonMask, 1772544u);

    Float("CurrentModelDistance", 100.0f);
    SPadEvent zoom;
    zoom.m_uButton = CModel3D::kZoomInButton;
    zoom.m_iKind = E_PAD_EVENT_HELD;
    // The events wait in the observer's queue until Update() works them off, so both can be pushed
    // before one call.
    m_pView->GetPadObserver().Push(zoom);
    SPadEvent turn;
    turn.m_uButton = CModel3D::kTurnLeftButton;
    turn.m_iKind = E_PAD_EVENT_HELD;
    turn.m_fValue = 1.0f;
    m_pView->GetPadObserver().Push(turn);
    m_pView->Update(0.5f);
    EXPECT_FLOAT_EQ(m_pView->GetCurrentModelDistance(), 102.5f) << "zoom speed 5 for 0.5 s";
    EXPECT_FLOAT_EQ(m_pView->GetLocal().m_transform.m_fAngle, 2.5f) << "turn speed 5 for 0.5 s";
    EXPECT_EQ(m_pView->GetPadObserver().m_iEventCount, 0) << "the queue is emptied";

    // Disabling the view takes the observer out again, although "ProcessInput" is still set.
    m_pView->SetEnabled(false);
    EXPECT_FALSE(m_pView->IsInputRegistered());
}

TEST_F(Model3DTest, TwoScenesInARowShareTheSlotAndAReleaseLeavesNothingBehind) {
    String("GUIScene", "RoomA");
    EXPECT_EQ(m_pView->GetSceneSlot(), kViewSlot);
    // The second scene replaces the first in the same slot, and the view does not need to be
    // released in between.
    String("GUIScene", "RoomB");
    EXPECT_EQ(m_pView->GetSceneSlot(), kViewSlot);
    EXPECT_STREQ(m_pView->GetSceneName().CStr(), "RoomB");

    // The view is loaded with a scene, input, a main entity and a background entity, so that the
    // release has something of each to let go.
    EXPECT_TRUE(m_pView->SetBoolProperty(CRntString("ProcessInput"), true));
    String("EntityDefCharClass", "ViewHero");
    Redraw();
    Call(m_pView, "CreateBackgroundEntity", "ss", "Statue", "ViewHero");
    ASSERT_NE(m_pView->GetMainEntity(), nullptr);
    ASSERT_TRUE(m_pView->IsInputRegistered());

    // Release() empties the view but does not free it, which is why its getters can still be
    // called below.
    m_pView->Release();
    EXPECT_EQ(m_pView->GetMainEntity(), nullptr);
    EXPECT_EQ(m_pView->GetBackgroundEntities().GetCount(), 0);
    EXPECT_FALSE(m_pView->IsInputRegistered());
    EXPECT_EQ(m_pView->GetSceneSlot(), CModel3D::kNoSlot);
    EXPECT_TRUE(m_pView->GetSceneName().IsEmpty());
    EXPECT_EQ(m_pView->GetLightCount(), 0);
}

TEST_F(Model3DTest, TheViewIsFoundByPathOnlyWhenItIsAModelView) {
    // The path is relative to the object passed in, so the root's own name is not part of it.
    EXPECT_EQ(CModel3D::Find(GUI()->GetRoot(), "ModelView"), m_pView);
    EXPECT_EQ(CModel3D::Find(GUI()->GetRoot(), "Missing"), nullptr);
}

// While the game is paused a glass without "UpdateInPause" moves nothing, not even its pivot.
TEST_F(Model3DTest, APausedGameHoldsTheSandGlass) {
    auto* pGlass = base::mem::New<GUI::CSandGlass>(base::mem::E_ALLOC_GUI);
    pGlass->Init(CRntString("Clock"), nullptr);
    pGlass->SetStage(2);
    // Autosizing is switched off before the size is set, so that the 0.2 used in the last check
    // stays.
    pGlass->SetAutosize(false);
    pGlass->SetSize(base::math::CVector2D(0.2f, 0.2f));
    ASSERT_TRUE(GUI()->GetRoot()->AddChild(pGlass));
    Switch("INGAME_MENU");
    ASSERT_TRUE(m_pManager->IsGameModePaused());
    pGlass->Update(0.5f);
    EXPECT_FLOAT_EQ(pGlass->GetLocal().m_transform.m_fPivotX, 0.0f);
    EXPECT_TRUE(pGlass->SetBoolProperty(CRntString("UpdateInPause"), true));
    pGlass->Update(0.5f);
    // The same call now moves the pivot to 0.1, half of the width of 0.2.
    EXPECT_FLOAT_EQ(pGlass->GetLocal().m_transform.m_fPivotX, 0.1f);
}

}  // namespace
