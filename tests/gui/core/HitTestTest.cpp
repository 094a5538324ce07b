// Hit tests (the unrotated rectangle, bounds included; the circle by the
// stage's viewport aspect), finding the object under a point, and draw-order
// numbering. The circle form reads the stage's scene slot through the engine.
#include <gtest/gtest.h>

#include "base/math/Vector2D.h"
#include "engine/facade/Engine.h"
#include "engine/scene/manager/SceneManager.h"
#include "tests/gui/core/GuiTestTree.h"

using base::math::CVector2D;
using GUI::CDisplayObject;
using GUI::CDisplayObjectContainer;

namespace {

// The only scene slot given a viewport here, so the circle test can get an aspect from no other
// stage.
constexpr int32_t kStage = 3;
constexpr int32_t kNoStage = GUI::SDisplayPlacement::kNoStage;

// Adds an engine with one sized scene slot to the shared GUI tree. The base constructor has
// already built the root when this one runs, and the base destructor releases the tree after the
// engine is gone.
class HitTestTest : public gui_test::GuiTreeTest {
protected:
    HitTestTest() {
        // A back buffer twice as wide as high keeps the placement's y exact.
        SetScreenSizes(1200, 720, 1280, 640);
        // InitWith takes the new scene manager; the fixture keeps no pointer to it and does not
        // delete it.
        CEngine::GetInstance()->InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
        // A viewport twice as wide as high.
        d3d9::D3DVIEWPORT9 viewport = {0, 0, 200, 100, 0.0f, 1.0f};
        CEngine::GetInstance()->SetSceneSlotViewport(kStage, viewport);
    }
    ~HitTestTest() override {
        CEngine::GetInstance()->Shutdown();
        CEngine::DestroyInstance();
    }
    // At (0.25, 0.25), 0.5 by 0.25: edges on exact binary fractions.
    gui_test::CProbe<CDisplayObject>* Box(const char* szName, CDisplayObjectContainer* pParent) {
        // The box covers x 0.25 to 0.75 and y 0.25 to 0.5, so its centre is (0.5, 0.375).
        auto* p = Make(szName, pParent);
        p->SetPosition(0, 0, CVector2D(0.25f, 0.25f));
        p->SetSize(CVector2D(0.5f, 0.25f));
        return p;
    }
};

TEST_F(HitTestTest, TheRectangleIsUnrotatedAndIncludesItsEdges) {
    auto* pBox = Box("Box", m_pRoot);
    pBox->SetScale(CVector2D(0.5f, 2.0f));  // 0.25 by 0.5
    // The scale keeps the low corner in place, so the box now spans x 0.25 to 0.5 and y 0.25 to
    // 0.75. The first two points are opposite corners; the misses lie 0.01 outside one edge each.
    const struct {
        CVector2D vPoint;
        bool bHit;
    } kCases[] = {
        {CVector2D(0.25f, 0.25f), true}, {CVector2D(0.5f, 0.75f), true},  {CVector2D(0.5f, 0.5f), true},
        {CVector2D(0.5f, 0.76f), false}, {CVector2D(0.51f, 0.5f), false}, {CVector2D(0.24f, 0.5f), false},
        {CVector2D(0.3f, 0.24f), false},
    };
    // The same table must hold at both angles, which shows that the angle is ignored.
    for (float fAngle : {0.0f, 0.7f}) {
        pBox->SetAngleForTest(fAngle);
        for (const auto& c : kCases)
            EXPECT_EQ(pBox->HitTest(c.vPoint), c.bHit) << c.vPoint.x << ", " << c.vPoint.y << " at angle " << fAngle;
    }
}

TEST_F(HitTestTest, TheCircleNeedsAStageAndTakesYByTheViewportsAspect) {
    auto* pPanel = Container("Panel", m_pRoot);
    auto* pDot = Box("Dot", pPanel);
    const CVector2D vCentre(0.5f, 0.375f);
    pDot->SetRadius(0.125f);
    EXPECT_FALSE(pDot->HitTest(vCentre)) << "the root has no stage, so neither has its child";

    // The stage is set on the parent alone; the dot gets its aspect of 200 / 100 = 2 through it.
    pPanel->SetStage(kStage);
    ASSERT_EQ(pDot->GetGlobals().m_iStage, kStage) << "the stage is inherited";
    EXPECT_TRUE(pDot->HitTest(vCentre));
    EXPECT_TRUE(pDot->HitTest(CVector2D(0.5f, 0.375f + 0.24f))) << "0.24 in y counts as 0.12";
    EXPECT_FALSE(pDot->HitTest(CVector2D(0.5f + 0.125f, 0.375f))) << "strictly inside";
    // 0.26 / 2 = 0.13 is more than the radius of 0.125, while 0.24 / 2 = 0.12 above is less.
    EXPECT_FALSE(pDot->HitTest(CVector2D(0.5f, 0.375f + 0.26f)));
    pDot->SetRadius(0.0f);
    EXPECT_FALSE(pDot->HitTest(vCentre)) << "radius 0 never hits";

    pDot->SetRadius(0.125f);
    // The dot's own stage replaces the one inherited from the panel.
    pDot->SetStage(8);
    EXPECT_FALSE(pDot->HitTest(vCentre)) << "a stage past the scene slots has no aspect";
}

TEST_F(HitTestTest, FindObjectAtPicksPickableObjectsInChildOrder) {
    auto* pPanel = Container("Panel", m_pRoot);
    auto* pPlain = Box("Plain", pPanel);
    auto* pFocus = Box("Focus", pPanel);
    auto* pDrag = Box("Drag", pPanel);
    pFocus->SetFocusable(true);
    pDrag->SetDragDrop(true);
    // The three boxes cover the same area, so at vIn only their flags and child order can decide
    // the result.
    const CVector2D vIn(0.5f, 0.3f), vOut(0.9f, 0.9f);

    EXPECT_EQ(m_pRoot->FindObjectAt(kNoStage, vIn, false, false, 0), pFocus);
    EXPECT_EQ(m_pRoot->FindObjectAt(kNoStage, vIn, false, true, 0), pDrag) << "the last one wins";
    // Plain is the first child: with all, the first hit is returned, unlike the search above where
    // a later child replaces an earlier one.
    EXPECT_EQ(m_pRoot->FindObjectAt(kNoStage, vIn, true, false, 0), pPlain) << "with all, any object";
    EXPECT_EQ(m_pRoot->FindObjectAt(kNoStage, vOut, true, false, 0), pPanel) << "outside the children: the panel";
    // The objects have no stage, so they are found only when the search asks for kNoStage.
    EXPECT_EQ(m_pRoot->FindObjectAt(kStage, vIn, true, false, 0), nullptr) << "another stage";
    // Disabling both leaves Plain as the only enabled box, and it is not pickable.
    pFocus->SetEnabled(false);
    pDrag->SetEnabled(false);
    EXPECT_EQ(m_pRoot->FindObjectAt(kNoStage, vIn, false, false, 0), nullptr);
    EXPECT_EQ(pPlain->FindObjectAt(kNoStage, vIn, false, false, 0), nullptr) << "neither focusable nor draggable";
}

TEST_F(HitTestTest, DrawOrderCountsDownInVisitingOrder) {
    auto* pPanel = Container("Panel", m_pRoot);
    CDisplayObject* apChildren[3] = {Make("A", pPanel), Make("B", pPanel), Make("C", pPanel)};
    int32_t iCounter = 100;
    // The counter is passed by reference: each object takes the current value and lowers it by
    // one, so 97 is left for the next.
    for (CDisplayObject* p : apChildren) p->AssignDrawOrder(iCounter);
    EXPECT_EQ(apChildren[0]->GetDrawOrder(), 100);
    EXPECT_EQ(apChildren[1]->GetDrawOrder(), 99);
    EXPECT_EQ(apChildren[2]->GetDrawOrder(), 98);
    EXPECT_EQ(iCounter, 97);
    EXPECT_TRUE(apChildren[0]->IsSortDirty());
}

}  // namespace
