// Display objects and containers in a small tree under a test root (a
// container with its local in-display-list flag set), on a 1280 x 720 back
// buffer: construction by class name, the derived global values, the setters'
// thresholds, paths, children, recursive sort keys, autosize, definitions and
// weak references. Nothing draws: the tests read global values back.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "base/global/WeakPtr.h"
#include "base/mem/Memory.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypeRegistry.h"
#include "gui/core/DisplayObjectContainer.h"
#include "window/ScreenSizes.h"

using base::global::CRntString;
using base::math::CVector2D;
using engine::spatial::CColor;
using GUI::CDisplayObject;
using GUI::CDisplayObjectContainer;

namespace gui_test {

// Records the float properties it is handed and handles those named "Handled*".
class CRecordingObject : public GUI::CDisplayObject {
    // Stands in for a widget with properties of its own, so the tests can see which entries an
    // object receives and when it is told that they were applied.
    DECLARE_TYPE(CRecordingObject, GUI::CDisplayObject)
public:
    bool SetFloatProperty(const CRntString& sName, float fValue) override {
        // Recorded before the name is checked, so refused properties are listed too.
        // std::to_string writes six decimals, which is why the tests expect texts such as
        // "HandledSpeed=3.000000".
        m_calls.push_back(std::string(sName.CStr()) + "=" + std::to_string(fValue));
        // rfind with position 0 can match only at the start of the text, so this is a prefix test.
        return std::string(sName.CStr()).rfind("Handled", 0) == 0;
    }
    void OnPropertiesApplied() override { ++m_iApplied; }
    std::vector<std::string> m_calls;
    int m_iApplied = 0;
};
// The registered name differs from the C++ class name. Object() has to be given
// "TestRecordingObject" to make one.
DEFINE_TYPE_AS(CRecordingObject, "TestRecordingObject") {}

}  // namespace gui_test

namespace {

using gui_test::CRecordingObject;

class DisplayObjectTest : public ::testing::Test {
protected:
    // The order matters: the root is made by class name from the GUI allocator, so the allocator
    // and the registered types must be there before it.
    DisplayObjectTest() {
        base::mem::InstallGlobalAllocator();
        SetScreenSizes(1200, 720, 1280, 720);
        RegisterAllTypes();
        m_pRoot = Container("Root");
        // A root has no parent to take the flag from. Set here, it reaches every object below
        // through the global values.
        m_pRoot->SetLocalInDisplayList(true);
    }
    // Runs opposite to the constructor: the object tree goes first, while the type registry it was
    // made from still exists.
    ~DisplayObjectTest() override {
        m_pRoot->Release();
        base::mem::Delete(m_pRoot);
        ShutdownTypeRegistry();
        ClearScreenSizes();
    }
    // Made by class name and initialised under the name, as scripts make them.
    static CDisplayObject* Object(const char* szName, const char* szClass = "CDisplayObject") {
        // The factory gives null for an unknown class or one that is not a CDisplayObject. The
        // caller owns the result until a parent takes it, so a test must delete an object that it
        // leaves outside the tree.
        auto* p = CreateTypedObjectByName<CDisplayObject>(CRntString(szClass), base::mem::E_ALLOC_GUI);
        EXPECT_NE(p, nullptr) << szClass;
        if (p != nullptr) p->Init(CRntString(szName), nullptr);
        return p;
    }
    static CDisplayObjectContainer* Container(const char* szName) {
        // The cast is valid because the class name is fixed here, but Object() itself checks only
        // for CDisplayObject.
        return static_cast<CDisplayObjectContainer*>(Object(szName, "CDisplayObjectContainer"));
    }

    CDisplayObjectContainer* m_pRoot = nullptr;
};

TEST_F(DisplayObjectTest, ANewObjectIsWhiteOfSizeOneAndEntersTheDisplayListUnderTheRoot) {
    CDisplayObject* pObject = Object("Icon");
    ASSERT_NE(pObject, nullptr);
    EXPECT_TRUE(pObject->IsInitialised());
    const GUI::SDisplayPlacement& local = pObject->GetLocal();
    EXPECT_EQ(local.m_transform.m_fSizeX, 1.0f);
    EXPECT_EQ(local.m_transform.m_fSizeY, 1.0f);
    EXPECT_EQ(local.m_transform.m_fScaleX, 1.0f);
    EXPECT_EQ(local.m_transform.m_fScaleY, 1.0f);
    EXPECT_EQ(local.m_transform.m_color.r, 1.0f);
    EXPECT_EQ(local.m_transform.m_color.a, 1.0f);
    EXPECT_EQ(local.m_iStage, GUI::SDisplayPlacement::kNoStage);
    EXPECT_EQ(pObject->GetTimeToDisable(), -1.0f);
    EXPECT_EQ(pObject->GetSortKeyOverride(), CDisplayObject::kNoSortKey);
    EXPECT_TRUE(pObject->IsGlobalsDirty());
    // Reading the globals computes them and clears the dirty flag, so the order of this check and
    // the two around it matters.
    EXPECT_TRUE(pObject->GetGlobals().m_bEnabled);
    EXPECT_FALSE(pObject->GetGlobals().m_bInDisplayList) << "outside the tree";
    EXPECT_FALSE(pObject->IsGlobalsDirty());

    CDisplayObjectContainer* pPanel = Container("Panel");
    ASSERT_TRUE(pPanel->AddChild(pObject));
    // Having a parent is not enough: the flag has to come down from an ancestor that has it, and
    // the panel is not under the root yet.
    EXPECT_FALSE(pObject->GetGlobals().m_bInDisplayList) << "under a container outside the root";
    ASSERT_TRUE(m_pRoot->AddChild(pPanel));
    EXPECT_TRUE(pObject->GetGlobals().m_bInDisplayList);
    EXPECT_FALSE(pObject->GetLocal().m_bInDisplayList) << "only the root has the local flag";
    EXPECT_TRUE(CDisplayObject::IsDrawn(pObject->GetGlobals()));

    // A class that is not a display object is refused by the factory's check.
    EXPECT_EQ(CreateTypedObjectByName<CDisplayObjectContainer>(CRntString("CDisplayObject"), base::mem::E_ALLOC_GUI),
              nullptr);
}

TEST_F(DisplayObjectTest, GlobalsComposeStageFlagsAndPlacementDownTheTree) {
    CDisplayObjectContainer* pPanel = Container("Panel");
    CDisplayObject* pIcon = Object("Icon");
    m_pRoot->AddChild(pPanel);
    pPanel->AddChild(pIcon);
    pPanel->SetPosition(0, 0, CVector2D(0.25f, 0.5f));
    pPanel->SetSize(CVector2D(0.5f, 0.4f));
    pPanel->SetScale(CVector2D(2.0f, 0.5f));
    pPanel->SetColor(CColor(0.5f, 1, 1, 1));
    pIcon->SetPosition(3, 0, CVector2D(0.0f, 0.1f));  // right edge on the panel's
    pIcon->SetSize(CVector2D(0.2f, 0.1f));
    pIcon->SetColor(CColor(1, 1, 1, 0.5f));

    const GUI::SDisplayPlacement& g = pIcon->GetGlobals();
    // The right edges meet when the icon's left edge is at 0.5 - 0.2 = 0.3 inside the panel. The
    // panel's scale 2 and position 0.25 turn this into 0.85.
    EXPECT_NEAR(g.m_transform.m_fX, 0.25f + 2.0f * 0.3f, 1e-5f);
    EXPECT_NEAR(g.m_transform.m_fY, 0.5f + 0.5f * 0.1f, 1e-5f);
    // The local kind was 3. The global block holds the resolved position, so its kind is 0 again.
    EXPECT_EQ(g.m_transform.m_iAnchorKindX, 0);
    // Colours multiply by component: red is the panel's 0.5 times 1, and alpha is 1 times the
    // icon's 0.5.
    EXPECT_FLOAT_EQ(g.m_transform.m_color.r, 0.5f);
    EXPECT_FLOAT_EQ(g.m_transform.m_color.a, 0.5f);
    const CVector2D vSize = pIcon->GetGlobalScaledSize();
    // The size uses the panel's scale as well: 0.2 x 2 and 0.1 x 0.5.
    EXPECT_FLOAT_EQ(vSize.x, 0.4f);
    EXPECT_FLOAT_EQ(vSize.y, 0.05f);

    // A hidden or disabled parent hides or disables the child; the local block stays.
    pPanel->SetEnabled(false);
    EXPECT_FALSE(pIcon->GetGlobals().m_bEnabled);
    EXPECT_TRUE(pIcon->GetLocal().m_bEnabled);
    pPanel->SetEnabled(true);
    EXPECT_TRUE(pIcon->GetGlobals().m_bEnabled);
    // A moved parent moves the child on its next read.
    pPanel->SetPos(CVector2D(0.0f, 0.0f));
    // With the panel at 0, only the scaled offset 2 x 0.3 is left.
    EXPECT_NEAR(pIcon->GetGlobals().m_transform.m_fX, 0.6f, 1e-5f);
    // Transparent, the object is not drawn.
    pIcon->SetColor(CColor(1, 1, 1, 0));
    EXPECT_FALSE(CDisplayObject::IsDrawn(pIcon->GetGlobals()));
}

TEST_F(DisplayObjectTest, SettersDropTinyChangesAndKeepKindChanges) {
    CDisplayObject* pIcon = Object("Icon");
    m_pRoot->AddChild(pIcon);
    pIcon->SetPosition(2, 2, CVector2D(0.3f, 0.3f));
    // Redraw brings the globals up to date and clears the flag, so whatever is dirty afterwards
    // comes from the setter under test.
    pIcon->Redraw();
    ASSERT_FALSE(pIcon->IsGlobalsDirty());
    pIcon->SetPosition(2, 2, CVector2D(0.300004f, 0.300004f));
    EXPECT_FALSE(pIcon->IsGlobalsDirty()) << "a change of 0.000004 in x and in y";
    EXPECT_EQ(pIcon->GetLocal().m_transform.m_fX, 0.3f);
    // The coordinates are the same but now mean another place, so a threshold on x and y alone
    // would lose this change.
    pIcon->SetPosition(3, 2, CVector2D(0.3f, 0.3f));
    EXPECT_TRUE(pIcon->IsGlobalsDirty()) << "a change of anchor kind alone";
    EXPECT_EQ(pIcon->GetLocal().m_transform.m_iAnchorKindX, 3);
    // 0.00002 is taken where 0.000004 was dropped, so the threshold for positions lies between the
    // two.
    pIcon->SetPosition(3, 2, CVector2D(0.30002f, 0.3f));
    EXPECT_EQ(pIcon->GetLocal().m_transform.m_fX, 0.30002f);

    pIcon->Redraw();
    pIcon->SetSize(CVector2D(1.000005f, 0.999995f));
    EXPECT_FALSE(pIcon->IsGlobalsDirty());
    // Colours have a coarser threshold: 0.0005 is dropped here, while the 0.01 below is taken. The
    // same 0.0005 would count for a position.
    pIcon->SetColor(CColor(0.9995f, 1.0f, 1.0f, 1.0005f));
    EXPECT_FALSE(pIcon->IsGlobalsDirty());
    pIcon->SetColor(CColor(0.99f, 1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(pIcon->IsGlobalsDirty());
    pIcon->Redraw();
    // The scale is already 1 here, and setting it again still marks the object dirty.
    pIcon->SetScale(CVector2D(1.0f, 1.0f));
    EXPECT_TRUE(pIcon->IsGlobalsDirty()) << "no threshold for the scale";
}

TEST_F(DisplayObjectTest, TimeToDisableDisablesAfterItsUpdates) {
    CDisplayObject* pIcon = Object("Icon");
    m_pRoot->AddChild(pIcon);
    pIcon->SetTimeToDisable(0.5f);
    // Leaves 0.2 s of the 0.5 s, so the object is still enabled. The second step passes the end.
    m_pRoot->Update(0.3f);
    EXPECT_TRUE(pIcon->GetLocal().m_bEnabled);
    m_pRoot->Update(0.3f);
    EXPECT_FALSE(pIcon->GetLocal().m_bEnabled);
    // The remaining time is held at 0 and not left at -0.1. As 0 does nothing, the object can be
    // enabled again without being switched off by the next update.
    EXPECT_EQ(pIcon->GetTimeToDisable(), 0.0f);
    EXPECT_FALSE(pIcon->IsRedrawDirty()) << "redrawn in the same update";

    CDisplayObject* pOther = Object("Other");
    m_pRoot->AddChild(pOther);
    pOther->SetTimeToDisable(0.0f);
    m_pRoot->Update(1.0f);
    EXPECT_TRUE(pOther->GetLocal().m_bEnabled) << "0 does nothing";
}

TEST_F(DisplayObjectTest, PathsRunFromTheRoot) {
    EXPECT_TRUE(m_pRoot->GetPath() == CRntString("Root"));
    CDisplayObjectContainer* pA = Container("A");
    CDisplayObject* pB = Object("B");
    pA->AddChild(pB);
    // A path begins at the topmost ancestor, whichever that is. It must follow when that ancestor
    // gets a parent, although B itself is not touched.
    EXPECT_TRUE(pB->GetPath() == CRntString("A.B"));
    m_pRoot->AddChild(pA);
    EXPECT_TRUE(pB->GetPath() == CRntString("Root.A.B")) << pB->GetPath().CStr();
}

TEST_F(DisplayObjectTest, ChildrenAreFoundByNameAndPathAndNeverFormACycle) {
    CDisplayObjectContainer* pA = Container("A");
    CDisplayObject* pIcon = Object("icon");
    ASSERT_TRUE(m_pRoot->AddChild(pA));
    ASSERT_TRUE(pA->AddChild(pIcon));
    CDisplayObject* pDuplicate = Object("Icon");
    EXPECT_FALSE(pA->AddChild(pDuplicate)) << "names compare without regard to case";
    EXPECT_FALSE(pA->AddChildFirst(pDuplicate));
    // A refused child is left as it was, so it still belongs to the test and is deleted at the
    // end.
    EXPECT_EQ(pDuplicate->GetParent(), nullptr);
    EXPECT_EQ(pA->GetNumChildren(), 1);
    EXPECT_EQ(pA->FindChild(CRntString("ICON")), pIcon);
    // Each part between the dots is looked up among the children of the one before it, by the same
    // comparison that ignores case.
    EXPECT_EQ(m_pRoot->FindDescendant(CRntString("A.Icon")), pIcon);
    EXPECT_EQ(m_pRoot->FindDescendant(CRntString("A")), pA);
    EXPECT_EQ(m_pRoot->FindDescendant(CRntString("A.Missing")), nullptr);
    EXPECT_EQ(m_pRoot->FindDescendant(CRntString("A.Icon.X")), nullptr) << "Icon is no container";
    CDisplayObject* pB = Object("B");
    CDisplayObject* pPlain = Object("P");
    m_pRoot->AddChild(pPlain);
    EXPECT_EQ(m_pRoot->FindDescendant(CRntString("P.B")), nullptr) << "P is a plain display object";
    // This object never got a parent, so nothing else would delete it.
    base::mem::Delete(pB);

    // The first child goes in front; the order is the update and search order.
    CDisplayObject* pFirst = Object("First");
    ASSERT_TRUE(pA->AddChildFirst(pFirst));
    EXPECT_EQ(pA->GetChildren().GetHead()->m_value, pFirst);

    // A container under itself or under its own child would make a cycle.
    CDisplayObjectContainer* pInner = Container("Inner");
    ASSERT_TRUE(pA->AddChild(pInner));
    // Updates and global values go down the tree, so a cycle would make them run without end.
    EXPECT_FALSE(pInner->AddChild(pA));
    // The root is two levels above Inner. The check therefore has to follow the whole chain of
    // parents and not only look at the nearest one.
    EXPECT_FALSE(pInner->AddChild(m_pRoot));
    EXPECT_FALSE(pA->AddChild(pA));
    // The refused calls must fail before they detach anything, or A would have lost its place
    // under the root.
    EXPECT_EQ(pA->GetParent(), m_pRoot);

    // Moving a child to another parent leaves the old list and joins the new one.
    EXPECT_TRUE(CDisplayObjectContainer::SetParent(pIcon, pInner));
    EXPECT_EQ(pA->FindChild(CRntString("icon")), nullptr);
    EXPECT_EQ(pInner->FindChild(CRntString("icon")), pIcon);
    EXPECT_EQ(pIcon->GetParent(), pInner);
    EXPECT_FALSE(CDisplayObjectContainer::SetParent(pA, pInner)) << "no cycle through SetParent either";
    EXPECT_EQ(pA->GetParent(), m_pRoot);
    // A null parent takes the child out of its list without destroying it. From here on the test
    // owns the icon, which is why it releases and deletes it below.
    EXPECT_TRUE(CDisplayObjectContainer::SetParent(pIcon, nullptr));
    EXPECT_EQ(pIcon->GetParent(), nullptr);
    EXPECT_EQ(pInner->GetNumChildren(), 0);
    pIcon->Release();
    base::mem::Delete(pIcon);
    pDuplicate->Release();
    base::mem::Delete(pDuplicate);
}

TEST_F(DisplayObjectTest, DestroyChildrenWithoutPrefixComparesBytes) {
    for (const char* szName : {"keepMe", "KeepYou", "Other", "Keep"}) ASSERT_TRUE(m_pRoot->AddChild(Object(szName)));
    // "Keep" itself stays, since a name equal to the prefix also begins with it. "Other" and
    // "keepMe" are destroyed.
    m_pRoot->DestroyChildrenWithoutPrefix("Keep");
    std::vector<std::string> names;
    for (auto* n = m_pRoot->GetChildren().GetHead(); n != nullptr; n = n->m_pNext)
        names.emplace_back(n->m_value->GetName().CStr());
    // The vector comparison also checks that the remaining children keep their order.
    EXPECT_EQ(names, (std::vector<std::string>{"KeepYou", "Keep"})) << "keepMe goes: the test is case-sensitive";
    m_pRoot->DestroyChildren();
    EXPECT_EQ(m_pRoot->GetNumChildren(), 0);
}

TEST_F(DisplayObjectTest, RecursiveSortKeysAndDrawOrder) {
    CDisplayObjectContainer* pPanel = Container("Panel");
    m_pRoot->AddChild(pPanel);
    CDisplayObjectContainer* pInner = Container("C");
    CDisplayObject* apChildren[3] = {Object("A"), Object("B"), pInner};
    for (CDisplayObject* p : apChildren) pPanel->AddChild(p);
    CDisplayObject* pDeep = Object("Deep");
    pInner->AddChild(pDeep);
    // The children get keys counting down in list order: 99, 98 and 97. C then does the same from
    // its own 97, so Deep gets 96.
    pPanel->SetSortKeyOverride(100, true);
    EXPECT_EQ(pPanel->GetSortKeyOverride(), 100);
    EXPECT_EQ(apChildren[0]->GetSortKeyOverride(), 99);
    EXPECT_EQ(apChildren[1]->GetSortKeyOverride(), 98);
    EXPECT_EQ(apChildren[2]->GetSortKeyOverride(), 97);
    EXPECT_EQ(pDeep->GetSortKeyOverride(), 96) << "each child passes its own key on";
    pPanel->SetSortKeyOverride(5, false);
    // Without the recursive flag the children keep the keys from the earlier call, even though the
    // panel's own key is now below theirs.
    EXPECT_EQ(apChildren[0]->GetSortKeyOverride(), 99);

    // Pre-order, counting down: a container's number is above everything inside it.
    int32_t iCounter = 10;
    // The counter is passed by reference and goes down by one for each object: Root 10, Panel 9, A
    // 8, B 7, C 6 and Deep 5. It comes back as 4, the next free number.
    m_pRoot->AssignDrawOrder(iCounter);
    EXPECT_EQ(m_pRoot->GetDrawOrder(), 10);
    EXPECT_EQ(pPanel->GetDrawOrder(), 9);
    EXPECT_EQ(pInner->GetDrawOrder(), 6);
    EXPECT_EQ(pDeep->GetDrawOrder(), 5);
    EXPECT_EQ(iCounter, 4);
    // An update clears the sort flag down to the deepest object, even with a step of 0 s.
    m_pRoot->Update(0.0f);
    EXPECT_FALSE(pDeep->IsSortDirty());
}

// Children spanning (0.1, 0.1) to (0.5, 0.4): the size becomes the largest
// corner, (0.5, 0.4), not the extent (0.4, 0.3).
TEST_F(DisplayObjectTest, AnAutosizedContainerTakesTheLargestCornerOfItsChildren) {
    CDisplayObjectContainer* pPanel = Container("Panel");
    m_pRoot->AddChild(pPanel);
    CDisplayObject* pA = Object("A");
    CDisplayObject* pB = Object("B");
    pA->SetPosition(0, 0, CVector2D(0.1f, 0.1f));
    pA->SetSize(CVector2D(0.2f, 0.1f));
    pB->SetPosition(0, 0, CVector2D(0.3f, 0.2f));
    pB->SetSize(CVector2D(0.2f, 0.2f));
    pPanel->AddChild(pA);
    pPanel->AddChild(pB);
    pPanel->SetAutosize(true);
    // Called for its effect and not for its result: computing the globals is what resizes the
    // panel and writes the new size into its local block.
    pPanel->GetGlobals();
    EXPECT_NEAR(pPanel->GetLocal().m_transform.m_fSizeX, 0.5f, 1e-5f);
    EXPECT_NEAR(pPanel->GetLocal().m_transform.m_fSizeY, 0.4f, 1e-5f);
    // A child that grows dirties its autosized parent; the next read resizes it.
    pB->SetSize(CVector2D(0.4f, 0.2f));
    EXPECT_TRUE(pPanel->IsGlobalsDirty());
    m_pRoot->Update(0.0f);
    // B starts at 0.3 and is now 0.4 wide, so its right edge moves the largest corner to 0.7.
    EXPECT_NEAR(pPanel->GetLocal().m_transform.m_fSizeX, 0.7f, 1e-5f);
    EXPECT_FALSE(pPanel->IsGlobalsDirty());
}

TEST_F(DisplayObjectTest, OffsetPropertiesMoveTheGlobalPlacementOnly) {
    auto* pIcon = static_cast<CRecordingObject*>(Object("Icon", "TestRecordingObject"));
    ASSERT_NE(pIcon, nullptr);
    m_pRoot->AddChild(pIcon);
    pIcon->SetPosition(0, 0, CVector2D(0.1f, 0.2f));
    // Clears the dirty flag first, so that the check below can only be satisfied by the offset.
    pIcon->Redraw();
    CProps props;
    props.SetFloat(CRntString("X"), 0.25f);
    props.SetFloat(CRntString("ScaleX"), 2.0f);
    // Not a placement name, so it cannot go into the offset and is handed to SetFloatProperty
    // instead. "X" and "ScaleX" must not show up among the recorded calls.
    props.SetFloat(CRntString("HandledSpeed"), 3.0f);
    pIcon->ApplyOffsetProperties(props);
    EXPECT_TRUE(pIcon->IsGlobalsDirty());
    EXPECT_EQ(pIcon->GetLocal().m_transform.m_fX, 0.1f);
    EXPECT_EQ(pIcon->GetLocal().m_transform.m_fScaleX, 1.0f);
    // The offset acts as a parent: it moves by 0.25 and scales the position by 2.
    EXPECT_NEAR(pIcon->GetGlobals().m_transform.m_fX, 0.25f + 2.0f * 0.1f, 1e-5f);
    // The offset has no y value and a y scale of 1, so y stays at the local 0.2.
    EXPECT_NEAR(pIcon->GetGlobals().m_transform.m_fY, 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(pIcon->GetGlobals().m_transform.m_fScaleX, 2.0f);
    EXPECT_EQ(pIcon->m_calls, (std::vector<std::string>{"HandledSpeed=3.000000"})) << "the rest as properties";
    // Told once, after a property was handled.
    EXPECT_EQ(pIcon->m_iApplied, 1);
}

// "path:property" entries reach the descendant at the path; a colon in front is part of the name.
TEST_F(DisplayObjectTest, DefinitionsReachDescendantsByPath) {
    CDisplayObjectContainer* pTitle = Container("Title");
    auto* pLabel = static_cast<CRecordingObject*>(Object("Label", "TestRecordingObject"));
    auto* pOwn = static_cast<CRecordingObject*>(Object("Own", "TestRecordingObject"));
    m_pRoot->AddChild(pTitle);
    pTitle->AddChild(pLabel);
    m_pRoot->AddChild(pOwn);
    CProps props;
    props.SetFloat(CRntString("Title.Label:HandledA"), 0.5f);
    // Nobody is found at this path, so the entry is dropped. Neither recording object sees it and
    // the entries around it still arrive.
    props.SetFloat(CRntString("Missing:HandledB"), 1.0f);
    // The path ends at the first colon, so the property name handed to "Own" still contains one:
    // "Size:X".
    props.SetFloat(CRntString("Own:Size:X"), 2.0f);
    props.SetFloat(CRntString(":Lead"), 4.0f);
    m_pRoot->ApplyDefinition(props);
    EXPECT_EQ(pLabel->m_calls, (std::vector<std::string>{"HandledA=0.500000"}));
    EXPECT_EQ(pLabel->m_iApplied, 1);
    EXPECT_EQ(pOwn->m_calls, (std::vector<std::string>{"Size:X=2.000000"})) << "split at the first colon";
    // The recording object refuses "Size:X", as it lacks the "Handled" prefix. The notice of
    // applied properties is sent only to an object that handled something.
    EXPECT_EQ(pOwn->m_iApplied, 0) << "not handled";
}

// A child deleted or initialised again while listed leaves its parent's list.
TEST_F(DisplayObjectTest, AChildDeletedOrReinitialisedLeavesItsParent) {
    CDisplayObject* pIcon = Object("Icon");
    CDisplayObject* pOther = Object("Other");
    m_pRoot->AddChild(pIcon);
    m_pRoot->AddChild(pOther);
    // The second Init takes the object out of the root's list. The test therefore owns it again
    // and has to delete it at the end.
    pOther->Init(CRntString("Renamed"), nullptr);
    EXPECT_EQ(pOther->GetParent(), nullptr);
    EXPECT_EQ(m_pRoot->GetNumChildren(), 1);
    // Deleted without a call to Release, so the destructor alone has to take the object out of its
    // parent's list.
    base::mem::Delete(pIcon);
    EXPECT_EQ(m_pRoot->GetNumChildren(), 0);
    // Walks the children once more. A pointer to the deleted icon left in the list would be used
    // here.
    m_pRoot->Update(0.1f);
    base::mem::Delete(pOther);
}

TEST_F(DisplayObjectTest, AWeakReferenceReadsNullOnceTheObjectIsDestroyed) {
    CDisplayObjectContainer* pPanel = Container("Panel");
    m_pRoot->AddChild(pPanel);
    CDisplayObject* pIcon = Object("Icon");
    pPanel->AddChild(pIcon);
    // The weak pointer watches a target that the object hands out. It can therefore still be asked
    // after the object's memory is gone, unlike the plain pointer.
    base::global::CWeakPtr<CTypedObject> panel(pPanel->GetWeakRefTarget());
    base::global::CWeakPtr<CTypedObject> icon(pIcon->GetWeakRefTarget());
    EXPECT_EQ(icon.Get(), pIcon);
    // Only the panel is a direct child. The icon has to be destroyed through it, and its weak
    // pointer must notice this too.
    m_pRoot->DestroyChildren();
    EXPECT_EQ(panel.Get(), nullptr);
    EXPECT_EQ(icon.Get(), nullptr) << "destroyed with its container";
}

// The container's script methods: exact names and letters, a probe without
// a record answers 1, other letters or names fall through to the base (0).
TEST_F(DisplayObjectTest, ContainerScriptMethodsMatchNameAndLettersExactly) {
    for (const char* szName : {"KeepA", "Other", "KeepB"}) m_pRoot->AddChild(Object(szName));
    // A separate Lua state receives the results. Each method returns how many values it pushed, so
    // the tests check that number before they read the stack.
    lua_State* pState = luaL_newstate();
    ASSERT_NE(pState, nullptr);
    // Builds the argument record a script call would bring: the letters name the types, and the
    // text is the only value written. A call with letter "f" carries no value at all, since it has
    // to be refused by its letters alone.
    const auto call = [&](const char* szMethod, const char* szLetters, const char* szText) {
        SScriptCallArgs args;
        std::strncpy(args.m_szLetters, szLetters, SScriptCallArgs::kMaxLetters);
        if (szText != nullptr) args.m_values.WriteFormat("s", szText);
        return m_pRoot->CallScriptMethod(CRntString(szMethod), &args, pState);
    };
    // "DestroyChildren" is in this list too. The three children counted further down show that a
    // probe runs nothing.
    for (const char* szMethod : {"AddChild", "DestroyChildrenWithoutPreffix", "DestroyChildren", "GetNumChildren",
                                 "LogChildren", "FindChild", "FindDescendant", "ApplyLayout"})
        EXPECT_EQ(m_pRoot->CallScriptMethod(CRntString(szMethod), nullptr, nullptr), 1) << szMethod;
    EXPECT_EQ(m_pRoot->CallScriptMethod(CRntString("getNumChildren"), nullptr, nullptr), 0) << "case-sensitive";
    // The script name is spelled with a double f. The C++ spelling is a different name here and is
    // not accepted.
    EXPECT_EQ(m_pRoot->CallScriptMethod(CRntString("DestroyChildrenWithoutPrefix"), nullptr, nullptr), 0);

    EXPECT_EQ(call("GetNumChildren", "", nullptr), 1);
    EXPECT_EQ(lua_tointeger(pState, -1), 3);
    lua_settop(pState, 0);
    EXPECT_EQ(call("GetNumChildren", "f", nullptr), 0) << "other letters";
    EXPECT_EQ(call("DestroyChildrenWithoutPreffix", "s", "Keep"), 1);
    // The method pushes true for the script. The two children whose names begin with "Keep" stay.
    EXPECT_TRUE(lua_toboolean(pState, -1));
    EXPECT_EQ(m_pRoot->GetNumChildren(), 2);
    EXPECT_EQ(m_pRoot->FindChild(CRntString("Other")), nullptr);
    // Found children go to the script as values of the installed script type (the null one: nil).
    EXPECT_EQ(call("FindChild", "s", "keepb"), 1);
    EXPECT_TRUE(lua_isnil(pState, -1));
    lua_settop(pState, 0);
    // 0 means that no value was pushed, which differs from the nil pushed for a found child above.
    EXPECT_EQ(call("FindChild", "s", "Other"), 0) << "nothing when not found";
    // The path finds KeepA, but that is a plain object and has no children to search.
    EXPECT_EQ(call("FindDescendant", "s", "KeepA.X"), 0);
    EXPECT_EQ(call("FindDescendant", "s", "KeepA"), 1);
    lua_settop(pState, 0);
    // An argument the method does not expect means no match, so the children must survive this
    // call, as the count below confirms.
    EXPECT_EQ(call("DestroyChildren", "s", "x"), 0);
    EXPECT_EQ(m_pRoot->GetNumChildren(), 2);
    EXPECT_EQ(call("DestroyChildren", "", nullptr), 1);
    EXPECT_EQ(m_pRoot->GetNumChildren(), 0);
    lua_close(pState);
}

}  // namespace
