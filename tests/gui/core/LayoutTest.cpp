// Container layouts made by class name: the stack with its glides and jumps,
// and the horizontal and vertical slot layouts.
#include <gtest/gtest.h>

#include "game/core/types/Props.h"
#include "gui/core/HorizontalLayout.h"
#include "gui/core/StackLayout.h"
#include "gui/core/TransformInterpFX.h"
#include "gui/core/VerticalLayout.h"
#include "tests/gui/core/GuiObjectFixture.h"

using base::global::CRntString;
using base::math::CVector2D;
using GUI::CDisplayObject;
using GUI::CDisplayObjectContainer;
using GUI::SDisplayTransform;

namespace {

// Builds panels with children of known size under the root, then reads the local transforms that a
// layout has written. Children are sized and flagged before SetLayout, because setting a layout
// arranges the panel at once.
class LayoutTest : public gui_test::GuiObjectTest {
protected:
    CDisplayObjectContainer* Panel(float fW, float fH) {
        CDisplayObjectContainer* p = Container("Panel", m_pRoot);
        p->SetSize(CVector2D(fW, fH));
        return p;
    }
    CDisplayObject* Child(CDisplayObjectContainer* pPanel, const char* szName, float fW, float fH) {
        CDisplayObject* p = Object(szName, pPanel);
        p->SetSize(CVector2D(fW, fH));
        return p;
    }
    // Layout results are in the same units as the panel's size, not fractions of it: four slots in
    // a panel 0.8 wide are 0.2 each.
    static const SDisplayTransform& T(CDisplayObject* p) { return p->GetLocal().m_transform; }
};

TEST_F(LayoutTest, LayoutsAreMadeByClassNameOnly) {
    CDisplayObjectContainer* pPanel = Panel(1.0f, 1.0f);
    pPanel->SetLayout(CRntString("CStackLayout"), nullptr);
    EXPECT_TRUE(CTypedObject::IsA(pPanel->GetLayout(), GUI::CStackLayout::GetStaticType()));
    EXPECT_EQ(pPanel->GetLayout()->GetOwner(), pPanel);
    // No layout of the base class, none of a class that is no layout, none of an unknown class.
    for (const char* szClass : {"CLayout", "CDisplayObject", "CGridLayout"}) {
        // A valid layout is set first in each round, so the null afterwards shows that a refused
        // name also removes the layout in place.
        pPanel->SetLayout(CRntString("CHorizontalLayout"), nullptr);
        pPanel->SetLayout(CRntString(szClass), nullptr);
        EXPECT_EQ(pPanel->GetLayout(), nullptr) << szClass;
    }
    // One set of parameters serves both layouts below; each reads the names it knows and leaves
    // its other fields at their defaults.
    CProps params;
    params.SetFloat(CRntString("OutMarginX"), 0.1f);
    params.SetFloat(CRntString("ElementInnerMarginY"), 0.5f);  // the vertical one's name
    params.SetFloat(CRntString("MinNumSlots"), 3.0f);          // not an integer: skipped
    pPanel->SetLayout(CRntString("CVerticalLayout"), &params);
    const auto* pVertical = static_cast<const GUI::CVerticalLayout*>(pPanel->GetLayout());
    // The static cast above checks no type but passes null through, so this still catches a layout
    // that was not made.
    ASSERT_NE(pVertical, nullptr);
    EXPECT_FLOAT_EQ(pVertical->GetOutMarginX(), 0.1f);
    EXPECT_FLOAT_EQ(pVertical->GetElementInnerMargin(), 0.5f);
    EXPECT_EQ(pVertical->GetMinNumSlots(), 0);
    pPanel->SetLayout(CRntString("CHorizontalLayout"), &params);
    EXPECT_FLOAT_EQ(static_cast<const GUI::CHorizontalLayout*>(pPanel->GetLayout())->GetElementInnerMargin(), 0.0f)
        << "ElementInnerMarginX is its name";
}

TEST_F(LayoutTest, AHorizontalLayoutGivesEachManagedChildItsSlot) {
    CDisplayObjectContainer* pPanel = Panel(0.8f, 0.2f);
    CDisplayObject* pA = Child(pPanel, "A", 0.1f, 0.1f);
    CDisplayObject* pFree = Child(pPanel, "Free", 0.05f, 0.05f);
    CDisplayObject* pB = Child(pPanel, "B", 0.1f, 0.1f);
    pFree->SetBoolProperty(CRntString("ManagedByLayout"), false);
    // A position of its own, so that any placing by the layout would show.
    pFree->SetPosition(0, 0, CVector2D(0.7f, 0.15f));
    pB->SetBoolProperty(CRntString("Visible"), false);  // still takes a slot
    CProps params;
    // Two managed children but a minimum of four slots, so the width is divided by four.
    params.SetInt(CRntString("MinNumSlots"), 4);
    pPanel->SetLayout(CRntString("CHorizontalLayout"), &params);
    for (CDisplayObject* p : {pA, pB}) {
        EXPECT_NEAR(T(p).m_fSizeX, 0.2f, 1e-6f) << "a quarter of the width";
        EXPECT_NEAR(T(p).m_fSizeY, 0.2f, 1e-6f);
        EXPECT_EQ(T(p).m_iAnchorKindX, SDisplayTransform::E_ANCHOR_LOW_EDGE);
        EXPECT_EQ(T(p).m_iAnchorKindY, SDisplayTransform::E_ANCHOR_CENTRE);
    }
    EXPECT_NEAR(T(pA).m_fX, 0.0f, 1e-6f);
    // B takes the second slot although Free stands between A and B in child order: an unmanaged
    // child uses up no slot.
    EXPECT_NEAR(T(pB).m_fX, 0.2f, 1e-6f) << "the right half stays empty";
    EXPECT_FLOAT_EQ(T(pFree).m_fSizeX, 0.05f);
    EXPECT_FLOAT_EQ(T(pFree).m_fX, 0.7f);
    EXPECT_EQ(T(pFree).m_iAnchorKindX, 0);

    // Arranging again without change moves nothing and dirties nothing.
    m_pRoot->Update(0.0f);
    EXPECT_FALSE(pA->IsRedrawDirty());
    ASSERT_EQ(Call(pPanel, "ApplyLayout", ""), 0);
    EXPECT_FALSE(pA->IsRedrawDirty());
    EXPECT_FALSE(pB->IsRedrawDirty());

    // Margins: outer on both sides, inner a fraction of the slot.
    CProps margins;
    // The slots share 0.8 - 2 * 0.1 = 0.6, which is 0.3 each for two. The inner margin is 0.25 *
    // 0.3 = 0.075 on both sides, leaving a child 0.15 wide.
    margins.SetFloat(CRntString("OutMarginX"), 0.1f);
    margins.SetFloat(CRntString("OutMarginY"), 0.05f);
    margins.SetFloat(CRntString("ElementInnerMarginX"), 0.25f);
    // Without a minimum the count falls back to the two managed children.
    margins.SetInt(CRntString("MinNumSlots"), 0);
    pPanel->SetLayout(CRntString("CHorizontalLayout"), &margins);
    // Two slots of 0.3; gap 0.075.
    EXPECT_NEAR(T(pA).m_fSizeX, 0.15f, 1e-6f);
    EXPECT_NEAR(T(pA).m_fSizeY, 0.1f, 1e-6f);
    // Outer margin plus gap: 0.1 + 0.075. B starts one slot of 0.3 further on, at 0.475.
    EXPECT_NEAR(T(pA).m_fX, 0.175f, 1e-6f);
    EXPECT_NEAR(T(pB).m_fX, 0.475f, 1e-6f);
    // The height left is 0.2 - 2 * 0.05 = 0.1, starting at the outer margin.
    EXPECT_NEAR(T(pB).m_fY, 0.05f, 1e-6f);
}

TEST_F(LayoutTest, AVerticalLayoutStacksSlotsDownAndASlotlessOnePlacesNothing) {
    CDisplayObjectContainer* pPanel = Panel(0.5f, 0.9f);
    CDisplayObject* apChildren[3] = {Child(pPanel, "A", 0.1f, 0.1f), Child(pPanel, "B", 0.1f, 0.1f),
                                     Child(pPanel, "C", 0.1f, 0.1f)};
    pPanel->SetLayout(CRntString("CVerticalLayout"), nullptr);
    for (int i = 0; i < 3; ++i) {
        // Three slots share the height of 0.9, so the children start at 0, 0.3 and 0.6.
        EXPECT_NEAR(T(apChildren[i]).m_fY, 0.3f * static_cast<float>(i), 1e-6f) << i;
        EXPECT_NEAR(T(apChildren[i]).m_fSizeX, 0.5f, 1e-6f);
        EXPECT_NEAR(T(apChildren[i]).m_fSizeY, 0.3f, 1e-6f);
        // The anchors are the horizontal layout's swapped: centred across the panel, low edge
        // along the stacking direction.
        EXPECT_EQ(T(apChildren[i]).m_iAnchorKindX, SDisplayTransform::E_ANCHOR_CENTRE);
        EXPECT_EQ(T(apChildren[i]).m_iAnchorKindY, SDisplayTransform::E_ANCHOR_LOW_EDGE);
    }
    // No managed child and no minimum: no slot, nothing placed.
    CDisplayObjectContainer* pEmpty = Container("Empty", m_pRoot);
    CDisplayObject* pFree = Child(pEmpty, "Free", 0.1f, 0.1f);
    // Cleared before the layout is set, or the child would count as managed in the first
    // arrangement.
    pFree->SetBoolProperty(CRntString("ManagedByLayout"), false);
    pEmpty->SetLayout(CRntString("CVerticalLayout"), nullptr);
    EXPECT_FLOAT_EQ(T(pFree).m_fSizeY, 0.1f);
    EXPECT_FLOAT_EQ(T(pFree).m_fY, 0.0f);
}

TEST_F(LayoutTest, AStackGlidesChildrenDownAndJumpsOneShownAgain) {
    CDisplayObjectContainer* pPanel = Panel(1.0f, 1.0f);
    CDisplayObject* pA = Child(pPanel, "A", 0.3f, 0.1f);
    CDisplayObject* pB = Child(pPanel, "B", 0.3f, 0.2f);
    CDisplayObject* pC = Child(pPanel, "C", 0.3f, 0.1f);
    // B starts far below its slot at 0.15, so its glide can be seen part way; x is set to show
    // that the stack leaves it alone.
    pB->SetPosition(0, 0, CVector2D(0.25f, 0.8f));
    pPanel->SetLayout(CRntString("CStackLayout"), nullptr);
    // A new child glides in 0.15 s from where it was. The panel's first redraw
    // arranges again, which restarts each glide toward the same slot.
    EXPECT_FLOAT_EQ(T(pB).m_fY, 0.8f);
    // A zero step runs the redraw without moving time on, so the full 0.15 s of the glide is still
    // to come.
    m_pRoot->Update(0.0f);
    EXPECT_FALSE(pPanel->IsRedrawDirty());
    m_pRoot->Update(0.05f);
    EXPECT_LT(T(pB).m_fY, 0.8f);
    EXPECT_GT(T(pB).m_fY, 0.15f);
    // With the step above this makes 3 * 0.05 = 0.15 s, the length of the glide.
    for (int i = 0; i < 2; ++i) m_pRoot->Update(0.05f);
    // Each slot starts 0.05 below the end of the one before: B at 0.1 + 0.05 = 0.15, C at 0.15 +
    // 0.2 + 0.05 = 0.4.
    const float afY[3] = {0.0f, 0.15f, 0.4f};
    CDisplayObject* apChildren[3] = {pA, pB, pC};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(T(apChildren[i]).m_fY, afY[i], 1e-5f) << i;
        EXPECT_EQ(T(apChildren[i]).m_iAnchorKindY, SDisplayTransform::E_ANCHOR_LOW_EDGE);
    }
    EXPECT_NEAR(T(pB).m_fX, 0.25f, 1e-6f) << "x kept";
    const auto* pStack = static_cast<const GUI::CStackLayout*>(pPanel->GetLayout());
    // The bounds end with C, at 0.4 + 0.1.
    EXPECT_NEAR(pStack->GetBoundsMax().y, 0.5f, 1e-5f);
    EXPECT_NEAR(pStack->GetBoundsMin().x, 0.0f, 1e-6f);

    // A hidden child is skipped; the next closes up. Shown again it jumps to its slot.
    pA->SetBoolProperty(CRntString("Visible"), false);
    Call(pPanel, "ApplyLayout", "");
    // Closing up is a glide too and needs its full 0.15 s. B moves to the top and C to 0.2 + 0.05
    // = 0.25.
    for (int i = 0; i < 3; ++i) m_pRoot->Update(0.05f);
    EXPECT_NEAR(T(pB).m_fY, 0.0f, 1e-5f);
    EXPECT_NEAR(T(pC).m_fY, 0.25f, 1e-5f);
    // Moved away while hidden; otherwise A would still be at 0 and a jump could not be told from
    // no move.
    pA->SetPosition(0, 0, CVector2D(0.0f, 0.9f));
    pA->SetBoolProperty(CRntString("Visible"), true);
    Call(pPanel, "ApplyLayout", "");
    // No update has run since ApplyLayout, so a glide would still show A near 0.9.
    EXPECT_NEAR(T(pA).m_fY, 0.0f, 1e-6f) << "at once";
    // A jump leaves y with the absolute anchor, whereas the glides above ended on the low edge.
    EXPECT_EQ(T(pA).m_iAnchorKindY, SDisplayTransform::E_ANCHOR_ABSOLUTE);
}

}  // namespace
