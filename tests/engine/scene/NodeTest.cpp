// The node tree, transform dirty rules and matrices, and attach nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "base/math/MathUtils.h"
#include "base/math/Matrix4x4.h"
#include "base/mem/Memory.h"
#include "engine/scene/nodes/AttachNode.h"
#include "engine/scene/nodes/Transform.h"

using base::global::CStrId;
using base::math::CMatrix4x4;
using base::math::CVector3D;
using base::math::kHalfPi;
using base::math::kPi;
using engine::scene::CScene;
using engine::scene::sceneNodes::CAttachNode;
using engine::scene::sceneNodes::CTransform;
using engine::scene::sceneNodes::INode;
using engine::scene::sceneNodes::ITransform;

namespace {

::testing::AssertionResult VecNear(const CVector3D& got, const CVector3D& want, float eps = 1e-5f) {
    // Each component is compared on its own against eps, an absolute bound and not a distance. A
    // NaN component fails, since a comparison with NaN is false.
    if (std::fabs(got.x - want.x) <= eps && std::fabs(got.y - want.y) <= eps && std::fabs(got.z - want.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << ") want (" << want.x
                                         << ", " << want.y << ", " << want.z << ")";
}

// Exact comparison with no tolerance, fit for matrices that were left untouched or composed from
// the very same inputs. Use VecNear for results that went through other arithmetic.
bool SameMatrix(const CMatrix4x4& a, const CMatrix4x4& b) {
    for (int i = 0; i < 16; ++i)
        if (a.m_af[i] != b.m_af[i]) return false;
    return true;
}

// A transform that shows its flags and records the update hook.
class CProbe : public CTransform {
public:
    bool IsDirty() const { return m_bDirty; }
    bool HasVisibilityChanged() const { return m_bVisibilityChanged; }
    // Returns a copy, so a later World or Local call, which writes the same m_scratch, cannot
    // change a result the caller already holds.
    CMatrix4x4 World() { return GetMatrix(m_scratch, false); }
    CMatrix4x4 Local() { return GetMatrix(m_scratch, true); }
    void OnTransformUpdated(float fTime) override {
        m_fLastTime = fTime;
        ++m_iUpdates;
    }
    // Starts at -1, which no test passes as a time, so a hook that never ran can be told from one
    // that ran with 0.
    float m_fLastTime = -1.0f;
    int m_iUpdates = 0;

private:
    CMatrix4x4 m_scratch;
};

// A parent with a named sub-node "Hand" at (0, 5, 0) in world space.
class CBoneParent : public CProbe {
public:
    // Answers with a fixed matrix and ignores the node's own transform, so the expected attach
    // position depends on the name alone. The name is recorded to show what the child asked for.
    CMatrix4x4& GetMatrixByName(CMatrix4x4& out, CStrId name) override {
        m_lastName = name;
        if (name == CStrId("Hand")) out.SetTranslation(0, 5, 0);
        else out.SetIdentity();
        return out;
    }
    CStrId m_lastName;
};

class CAttachProbe : public CAttachNode {
public:
    bool HasVisibilityChanged() const { return m_bVisibilityChanged; }
    CVector3D WorldPosition() {
        CVector3D v;
        return GetWorldPosition(v);
    }
    void OnTransformUpdated(float fTime) override { m_fLastTime = fTime; }
    float m_fLastTime = -1.0f;
};

// Makes both halves of the link. SetParent sets the child's pointer but leaves the parent's list
// alone, and an update reaches children through that list.
void Link(INode& parent, INode& child) {
    child.SetParent(&parent);
    parent.AddChild(&child);
}

CVector3D WorldPosition(ITransform& t) {
    CVector3D v;
    return t.GetWorldPosition(v);
}

}  // namespace

TEST(Node, ChildListAndQueries) {
    CProbe parent, child, other;
    EXPECT_EQ(parent.GetParent(), nullptr);
    EXPECT_EQ(parent.GetChildCount(), 0);
    // SetParent alone leaves the parent's list as it is.
    child.SetParent(&parent);
    EXPECT_EQ(child.GetParent(), &parent);
    // IsChildOf goes by the parent's list and not by the child's own pointer, so a half-made link
    // does not count.
    EXPECT_FALSE(child.IsChildOf(&parent));
    parent.AddChild(&child);
    parent.AddChild(&child);
    // The second AddChild of the same node adds nothing; a duplicate entry would make this 2.
    EXPECT_EQ(parent.GetChildCount(), 1);
    Link(parent, other);
    EXPECT_EQ(parent.GetChild(0), &child);
    EXPECT_EQ(parent.GetChild(1), &other);
    // Valid indices are 0 and 1 here; one past the end gives null.
    EXPECT_EQ(parent.GetChild(2), nullptr);
    EXPECT_TRUE(parent.HasChild(&other));
    EXPECT_TRUE(child.IsChildOf(&parent));
    EXPECT_FALSE(child.IsChildOf(nullptr));
    EXPECT_FALSE(parent.IsChildOf(&child));
    parent.RemoveChild(&parent);  // absent: nothing
    EXPECT_EQ(parent.GetChildCount(), 2);
    parent.RemoveChild(&child);
    EXPECT_EQ(parent.GetChildCount(), 1);
    // The list closes the gap: other moves from index 1 to index 0.
    EXPECT_EQ(parent.GetChild(0), &other);

    CScene* scene = reinterpret_cast<CScene*>(&other);  // only stored, never used
    parent.SetScene(scene);
    const INode& constView = parent;
    EXPECT_EQ(parent.GetScene(), scene);
    EXPECT_EQ(constView.GetScene(), scene);
    parent.ClearScene();
    EXPECT_EQ(parent.GetScene(), nullptr);

    EXPECT_TRUE(parent.GetName().IsEmpty());
    parent.SetName(CStrId("RoomA"));
    EXPECT_EQ(parent.GetName(), CStrId("RoomA"));
}

// A node destroyed while linked leaves its parent's list and its children's
// parent pointers; the survivors still update without touching freed memory.
TEST(Node, DestroyedNodeUnlinksItself) {
    CProbe parent, grandchild;
    // The middle node is on the heap so that it can be destroyed while the nodes on both sides of
    // it live on.
    auto* child = base::mem::New<CProbe>(base::mem::E_ALLOC_GRX);
    ASSERT_NE(child, nullptr);
    Link(parent, *child);
    Link(*child, grandchild);
    base::mem::Delete(child);
    EXPECT_EQ(parent.GetChildCount(), 0);
    EXPECT_EQ(grandchild.GetParent(), nullptr);
    // Were the deleted child still listed, this update would walk into it.
    parent.Update(0.1f);
    grandchild.SetPosition(CVector3D(1, 0, 0));
    grandchild.Update(0.1f);
    // With no parent left, the world position is the node's own position.
    EXPECT_TRUE(VecNear(WorldPosition(grandchild), CVector3D(1, 0, 0)));

    // A child that another node adopted since is left alone.
    CProbe keeper, adopted;
    auto* old = base::mem::New<CProbe>(base::mem::E_ALLOC_GRX);
    Link(*old, adopted);
    // The old parent is not told, so its list still holds adopted while adopted already points at
    // keeper. On destruction it may clear a child's parent pointer only if that pointer still
    // names itself.
    adopted.SetParent(&keeper);
    keeper.AddChild(&adopted);
    base::mem::Delete(old);
    EXPECT_EQ(adopted.GetParent(), &keeper);
}

TEST(Transform, DirtyRules) {
    const struct {
        const char* what;
        std::function<void(CProbe&)> change;
        bool dirty;
    } cases[] = {
        {"position within 0.00001", [](CProbe& t) { t.SetPosition(CVector3D(0.000005f, 0, 0)); }, false},
        {"position beyond", [](CProbe& t) { t.SetPosition(CVector3D(0.00002f, 0, 0)); }, true},
        {"rotation within", [](CProbe& t) { t.SetRotation(CVector3D(0, 0, 0.000005f)); }, false},
        {"rotation beyond", [](CProbe& t) { t.SetRotation(CVector3D(0, 0.1f, 0)); }, true},
        {"uniform scale within", [](CProbe& t) { t.SetUniformScale(1.000005f); }, false},
        {"uniform scale beyond", [](CProbe& t) { t.SetUniformScale(2.0f); }, true},
        {"translate by zero", [](CProbe& t) { t.Translate(CVector3D(0, 0, 0)); }, false},
        {"translate", [](CProbe& t) { t.Translate(CVector3D(0, 0, 1)); }, true},
        {"scale by 1", [](CProbe& t) { t.Scale(1.0f); }, false},
        {"scale by nearly 1", [](CProbe& t) { t.Scale(1.000005f); }, false},
        {"scale by 0.5", [](CProbe& t) { t.Scale(0.5f); }, true},
        {"tiny rotate", [](CProbe& t) { t.Rotate(CVector3D(0.000001f, 0, 0), nullptr); }, false},
        {"rotate", [](CProbe& t) { t.Rotate(CVector3D(0, 0.2f, 0), nullptr); }, true},
        {"hide", [](CProbe& t) { t.SetVisible(false); }, false},
    };
    // Each case starts from a fresh node at position 0, rotation 0 and scale 1. The threshold is
    // 0.00001: a move of 0.000005 stays clean, one of 0.00002 marks the node dirty.
    for (const auto& c : cases) {
        CProbe t;
        c.change(t);
        EXPECT_EQ(t.IsDirty(), c.dirty) << c.what;
        // These nodes have no children, so needing an update and being dirty come to the same
        // thing.
        EXPECT_EQ(t.NeedsUpdate(), c.dirty) << c.what;
        // An update leaves an invisible node's dirty flag standing, so the node is made visible
        // before the flag is expected to clear.
        t.SetVisible(true);
        t.Update(0.0f);
        EXPECT_FALSE(t.IsDirty()) << c.what;
    }
    CProbe scaled;
    scaled.SetUniformScale(2.0f);
    scaled.Scale(1.5f);
    // Scale multiplies the current value: 2 * 1.5 = 3.
    EXPECT_FLOAT_EQ(scaled.GetUniformScale(), 3.0f);
    // A node with a child always needs an update.
    CProbe parent, child;
    Link(parent, child);
    // The parent itself is clean, yet it must be updated, because the update is what carries on
    // down to the child.
    EXPECT_TRUE(parent.NeedsUpdate());
    EXPECT_FALSE(parent.IsDirty());
}

TEST(Transform, RootMatricesCarryNoScale) {
    CProbe t;
    EXPECT_TRUE(SameMatrix(t.World(), CMatrix4x4()));
    EXPECT_FLOAT_EQ(t.GetUpdateInterval(), 0.2f);
    t.SetPosition(CVector3D(1, 2, 3));
    t.SetRotation(CVector3D(0, 0.5f, 0));
    t.SetUniformScale(2.0f);
    // Nothing moves before the update.
    EXPECT_TRUE(SameMatrix(t.World(), CMatrix4x4()));
    t.Update(0.1f);
    CMatrix4x4 want;
    // The scale given here is 1, not the 2 set above: the uniform scale is stored on the node but
    // left out of its matrices.
    want.Compose(CVector3D(1, 2, 3), CVector3D(0, 0.5f, 0), CVector3D(1, 1, 1));
    EXPECT_TRUE(SameMatrix(t.World(), want));
    // Without a parent, the local and world matrices are the same.
    EXPECT_TRUE(SameMatrix(t.Local(), want));
    EXPECT_TRUE(VecNear(t.World().GetScale(), CVector3D(1, 1, 1)));
    EXPECT_FLOAT_EQ(t.GetUniformScale(), 2.0f);
    EXPECT_TRUE(VecNear(WorldPosition(t), CVector3D(1, 2, 3)));
    CVector3D v;
    EXPECT_TRUE(VecNear(t.GetWorldRotation(v), CVector3D(0, 0.5f, 0)));
    EXPECT_EQ(t.GetPosition(v), CVector3D(1, 2, 3));
    EXPECT_EQ(t.GetRotation(v), CVector3D(0, 0.5f, 0));
    CMatrix4x4 named;
    // A plain transform has no named sub-nodes, so whatever name is asked for yields its own
    // matrix.
    EXPECT_TRUE(SameMatrix(t.GetMatrixByName(named, CStrId("Anything")), want));
}

TEST(Transform, ChildFollowsParentWithoutBeingDirty) {
    CProbe parent, child;
    Link(parent, child);
    parent.SetPosition(CVector3D(10, 0, 0));
    parent.SetRotation(CVector3D(0, 0, kHalfPi));
    child.SetPosition(CVector3D(1, 0, 0));
    // Only the parent is updated by hand; its update goes on to the child.
    parent.Update(0.1f);
    // The quarter turn about z takes the child's (1, 0, 0) to (0, 1, 0), and the parent's (10, 0,
    // 0) is then added.
    EXPECT_TRUE(VecNear(WorldPosition(child), CVector3D(10, 1, 0)));
    CMatrix4x4 local;
    local.Compose(CVector3D(1, 0, 0), CVector3D(0, 0, 0), CVector3D(1, 1, 1));
    EXPECT_TRUE(SameMatrix(child.Local(), local));

    parent.SetPosition(CVector3D(20, 0, 0));
    // The child must be clean at this point, or the next check would not show that a parent's move
    // alone is enough to move it.
    ASSERT_FALSE(child.IsDirty());
    parent.Update(0.1f);
    EXPECT_TRUE(VecNear(WorldPosition(child), CVector3D(20, 1, 0)));
    // One hook call for each parent update, the second although the child was clean.
    EXPECT_EQ(child.m_iUpdates, 2);
}

TEST(Transform, InvisibleNodeKeepsMatricesButUpdatesChildren) {
    CProbe parent, child;
    Link(parent, child);
    parent.SetPosition(CVector3D(5, 0, 0));
    parent.SetVisible(false);
    child.SetPosition(CVector3D(0, 1, 0));
    parent.Update(0.1f);
    // The position of 5 has been set but not built into the matrix, which is still the identity.
    EXPECT_TRUE(SameMatrix(parent.World(), CMatrix4x4()));
    // The flag has to survive, or the later visible update would not know that the position still
    // needs to be applied.
    EXPECT_TRUE(parent.IsDirty());
    EXPECT_EQ(parent.m_iUpdates, 0);
    // The child is placed by the matrix its parent last built, the identity, so the pending 5 does
    // not show.
    EXPECT_TRUE(VecNear(WorldPosition(child), CVector3D(0, 1, 0)));
    EXPECT_EQ(child.m_iUpdates, 1);
    // The flag of the change stays until a visible update.
    EXPECT_TRUE(parent.HasVisibilityChanged());
    parent.SetVisible(true);
    parent.Update(0.25f);
    EXPECT_FALSE(parent.HasVisibilityChanged());
    EXPECT_FLOAT_EQ(parent.m_fLastTime, 0.25f);
    // Now the parent's 5 is applied, and the same update hands it on to the child.
    EXPECT_TRUE(VecNear(WorldPosition(child), CVector3D(5, 1, 0)));
}

TEST(Transform, RotateAboutPivot) {
    CProbe t;
    t.SetPosition(CVector3D(2, 0, 0));
    const CVector3D pivot(1, 0, 0);
    t.Rotate(CVector3D(0, 0, kHalfPi), &pivot);
    CVector3D v;
    // The offset from the pivot is (2, 0, 0) - (1, 0, 0) = (1, 0, 0). A quarter turn about z makes
    // it (0, 1, 0), and adding the pivot back gives (1, 1, 0). No Update is needed, since the
    // getters return the values as set.
    EXPECT_TRUE(VecNear(t.GetPosition(v), CVector3D(1, 1, 0)));
    EXPECT_TRUE(VecNear(t.GetRotation(v), CVector3D(0, 0, kHalfPi)));
    // Without a pivot only the angles change.
    t.Rotate(CVector3D(0, 0, kHalfPi), nullptr);
    EXPECT_TRUE(VecNear(t.GetPosition(v), CVector3D(1, 1, 0)));
    // The angles add up: two quarter turns make pi.
    EXPECT_TRUE(VecNear(t.GetRotation(v), CVector3D(0, 0, kPi)));
}

TEST(AttachNode, FollowsParentsNamedSubNode) {
    CBoneParent parent;
    CAttachProbe attach;
    EXPECT_TRUE(attach.GetAttachName().IsEmpty());
    attach.SetAttachName(CStrId("Hand"));
    EXPECT_EQ(attach.GetAttachName(), CStrId("Hand"));
    Link(parent, attach);
    attach.SetPosition(CVector3D(1, 0, 0));
    // Hiding and showing again leaves the node visible, so the update does run, but with the
    // visibility-changed flag raised.
    attach.SetVisible(false);
    attach.SetVisible(true);
    parent.Update(0.125f);
    EXPECT_EQ(parent.m_lastName, CStrId("Hand"));
    // The parent's update makes the attach node fetch the matrix of "Hand", at (0, 5, 0), and its
    // own offset (1, 0, 0) is added to that.
    EXPECT_TRUE(VecNear(attach.WorldPosition(), CVector3D(1, 5, 0)));
    // The hook gets the frame time, and the visibility-changed flag stays.
    EXPECT_FLOAT_EQ(attach.m_fLastTime, 0.125f);
    // A plain transform differs here: its visible update clears this flag.
    EXPECT_TRUE(attach.HasVisibilityChanged());

    // Every view reaches both registrations of the one object.
    INode* node = &attach;
    ITransform* transform = &attach;
    // The node and transform views may hold different addresses within the one object, so each
    // answer is compared with the pointer cast to the type that was asked for.
    EXPECT_EQ(node->GetInterface("CAttachNode"), static_cast<CAttachNode*>(&attach));
    EXPECT_EQ(transform->GetInterface("CTransform"), static_cast<CTransform*>(&attach));
    EXPECT_EQ(static_cast<CTransform*>(node->GetInterface("CTransform")), static_cast<CTransform*>(&attach));
    // The parent is a transform but not an attach node, and a name the object does not answer to
    // gives null.
    EXPECT_EQ(parent.GetInterface("CAttachNode"), nullptr);
}
