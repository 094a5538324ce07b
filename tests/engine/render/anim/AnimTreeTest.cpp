// The pose blend tree: connections, named values, and how the blend, value
// and override nodes write the pose.
#include <gtest/gtest.h>

#include "base/mem/Memory.h"
#include "engine/render/anim/AnimTree.h"
#include "engine/render/anim/AnimTreeNames.h"
#include "engine/render/anim/BlendAnimNode.h"
#include "engine/render/anim/OverrideAnimNode.h"
#include "engine/render/anim/SkeletalAnimationAnimNode.h"
#include "engine/render/anim/ValueAnimNode.h"
#include "graphics/animation/SkeletalAnimPose.h"

using base::global::CStrId;
using base::math::CMatrix4x4;
using base::math::CVector3D;
using qvapi::anim::CSkeletalAnimPose;
namespace anim = engine::render::anim;

namespace {

using TTree = anim::CAnimTree<CSkeletalAnimPose>;
using TNode = anim::CAnimNodeBase<CSkeletalAnimPose>;

// A leaf that writes one translation into "Arm" and counts its evaluations.
class CCountingNode : public TNode {
public:
    // The name only identifies the node; fX is the x that Evaluate will write, so two of these
    // nodes can be told apart by the pose they leave.
    CCountingNode(const char* szName, float fX) : TNode(CStrId(szName)), m_fX(fX) {}
    // Find hands out a const pointer to the pose's own matrix, so the const is cast away to let
    // the write land in the caller's pose. The count goes up even when the pose has no "Arm",
    // which keeps "was evaluated" separate from "wrote something".
    void Evaluate(CSkeletalAnimPose& out) override {
        ++m_iEvaluations;
        const CMatrix4x4* p = out.Find(CStrId("Arm"));
        if (p != nullptr) const_cast<CMatrix4x4*>(p)->SetTranslation(m_fX, 0.0f, 0.0f);
    }
    // Public so that a test can reset it between cases.
    int m_iEvaluations = 0;
    float m_fX;
};

CMatrix4x4 Translation(float x, float y, float z) {
    CMatrix4x4 m;
    m.SetTranslation(x, y, z);
    return m;
}

// Builds the two-entry pose the node tests start from. "Arm" is the entry under test, while "Leg"
// is a bystander at (7, 7, 7) whose translation shows whether a node touched something it should
// have left alone.
CSkeletalAnimPose ArmPose(const CMatrix4x4& matrix) {
    CSkeletalAnimPose pose(2);
    pose.AddMatrix(CStrId("Arm"), matrix);
    pose.AddMatrix(CStrId("Leg"), Translation(7.0f, 7.0f, 7.0f));
    return pose;
}

// Nodes for a tree come from the animation heap because the tree takes them over in AddNode and
// destroys them; no test deletes one. Tests that drive a node without a tree keep it on the stack
// instead.
template <class T, class... A>
T* Make(A&&... args) {
    return base::mem::New<T>(base::mem::E_ALLOC_ANIMATION, std::forward<A>(args)...);
}

TEST(AnimTreeTest, ConnectDisconnectAndTheRemoveThatRemovesNothing) {
    TTree tree;
    tree.AddNode(Make<anim::COverrideAnimNode<CSkeletalAnimPose>>(CStrId("override")));
    tree.AddNode(Make<anim::CValueAnimNode<CSkeletalAnimPose>>(CStrId("pose")));
    tree.AddNode(Make<anim::CValueAnimNode<CSkeletalAnimPose>>(CStrId("leaf")));
    TNode* pOverride = tree.FindNode(CStrId("override"));
    TNode* pPose = tree.FindNode(CStrId("pose"));
    // Connect takes the child first and the parent second, and an unknown name on either side
    // gives false.
    EXPECT_FALSE(tree.Connect(CStrId("pose"), CStrId("missing")));
    EXPECT_FALSE(tree.Connect(CStrId("missing"), CStrId("override")));
    ASSERT_TRUE(tree.Connect(CStrId("pose"), CStrId("override")));
    EXPECT_EQ(pPose->GetParent(), pOverride);
    // A leaf takes no children: no parent changes.
    EXPECT_FALSE(tree.Connect(CStrId("pose"), CStrId("leaf")));
    EXPECT_EQ(pPose->GetParent(), pOverride);
    // Disconnect forgets the parent, but the override keeps listing the child.
    EXPECT_FALSE(tree.Disconnect(CStrId("pose")));
    EXPECT_EQ(pPose->GetParent(), nullptr);
    EXPECT_FALSE(tree.Disconnect(CStrId("pose")));
    ASSERT_TRUE(tree.Connect(CStrId("pose"), CStrId("override")));
    // The entry kept from the first connection and the one just added make two, both for the same
    // node. Index 2 is past the end and gives null.
    EXPECT_EQ(pOverride->GetChildCount(), 2u);
    EXPECT_EQ(pOverride->GetChild(1), pPose);
    EXPECT_EQ(pOverride->GetChild(2), nullptr);
    EXPECT_FALSE(tree.SetRoot(CStrId("missing")));
    EXPECT_TRUE(tree.SetRoot(CStrId("override")));
    EXPECT_EQ(tree.GetRoot(), pOverride);
}

TEST(AnimTreeTest, ClearDestroysEveryNodeWhateverTheRegistrationOrder) {
    TTree tree;
    // Children registered before their parent, and a repeated name.
    tree.AddNode(Make<anim::CValueAnimNode<CSkeletalAnimPose>>(CStrId("pose")));
    // Kept so the two nodes named "blend" can be told apart: a lookup by name must give the one
    // registered first.
    auto* pFirst = Make<anim::CBlendAnimNode<CSkeletalAnimPose>>(CStrId("blend"));
    tree.AddNode(pFirst);
    tree.AddNode(Make<anim::CBlendAnimNode<CSkeletalAnimPose>>(CStrId("blend")));
    tree.AddNode(Make<anim::COverrideAnimNode<CSkeletalAnimPose>>(CStrId("override")));
    EXPECT_EQ(tree.FindNode(CStrId("blend")), pFirst);
    ASSERT_TRUE(tree.Connect(CStrId("pose"), CStrId("blend")));
    ASSERT_TRUE(tree.Connect(CStrId("blend"), CStrId("override")));
    ASSERT_TRUE(tree.SetRoot(CStrId("override")));
    // The connected chain is pose, blend, override, but the second "blend" hangs from nothing, so
    // a walk down from the root would not reach it. pFirst dangles after this call.
    tree.Clear();
    EXPECT_EQ(tree.GetNodeCount(), 0);
    EXPECT_EQ(tree.GetRoot(), nullptr);
    EXPECT_EQ(tree.FindNode(CStrId("pose")), nullptr);
}

TEST(AnimTreeTest, ValuesAreAnsweredOnlyByTheNodesThatKnowThem) {
    TTree tree;
    tree.AddNode(Make<anim::CBlendAnimNode<CSkeletalAnimPose>>(CStrId("blend")));
    tree.AddNode(Make<anim::CValueAnimNode<CSkeletalAnimPose>>(CStrId("pose")));
    tree.AddNode(Make<anim::CSkeletalAnimationAnimNode<CSkeletalAnimPose>>(CStrId("anim")));
    const float f = 0.25f;
    const bool b = false;
    const CSkeletalAnimPose pose = ArmPose(CMatrix4x4());
    // Each row names a node, a value and the setter to use. The false rows pair a node with a
    // value belonging to another kind of node, and the last one gives a known value to a node that
    // does not exist.
    const struct {
        const char* szNode;
        const CStrId& value;
        char cKind;  // f float, b bool, o object
        bool bAnswer;
    } aCases[] = {
        {"blend", anim::AnimTreeNames.blendFactor, 'f', true}, {"blend", anim::AnimTreeNames.frame, 'f', false},
        {"pose", anim::AnimTreeNames.value, 'o', true},        {"pose", anim::AnimTreeNames.blendFactor, 'f', false},
        {"anim", anim::AnimTreeNames.frameStep, 'f', true},    {"anim", anim::AnimTreeNames.frameEpsilon, 'f', true},
        {"anim", anim::AnimTreeNames.sampling, 'b', true},     {"anim", anim::AnimTreeNames.value, 'o', false},
        {"blend", anim::AnimTreeNames.sampling, 'b', false},   {"missing", anim::AnimTreeNames.blendFactor, 'f', false},
    };
    for (const auto& c : aCases) {
        const CStrId node(c.szNode);
        // The kind letter must match the setter, since each setter takes a pointer to a different
        // type.
        const bool bAnswer = c.cKind == 'f'   ? tree.SetFloat(node, c.value, &f)
                             : c.cKind == 'b' ? tree.SetBool(node, c.value, &b)
                                              : tree.SetObject(node, c.value, &pose);
        EXPECT_EQ(bAnswer, c.bAnswer) << c.szNode << " " << c.value.CStr();
    }
    float fOut = 0.0f;
    // The first row stored 0.25 here. Reading it back shows that a true answer from the blend node
    // also means the value was kept.
    tree.FindNode(CStrId("blend"))->GetFloat(anim::AnimTreeNames.blendFactor, fOut);
    EXPECT_FLOAT_EQ(fOut, 0.25f);
    // "frame" without an animation stores nothing.
    const float fFrame = 12.0f;
    // True means here only that the node knows the name. fOut still holds 0.25 from the blend
    // node, so the zero expected below must have been written by the GetFloat call.
    EXPECT_TRUE(tree.SetFloat(CStrId("anim"), anim::AnimTreeNames.frame, &fFrame));
    tree.FindNode(CStrId("anim"))->GetFloat(anim::AnimTreeNames.frame, fOut);
    EXPECT_FLOAT_EQ(fOut, 0.0f);
    // Starts with no entries, so the count of two can only be the "Arm" and "Leg" copied from the
    // pose set in the table.
    CSkeletalAnimPose copy(0);
    EXPECT_TRUE(tree.FindNode(CStrId("pose"))->GetObject(anim::AnimTreeNames.value, &copy));
    EXPECT_EQ(copy.GetCount(), 2u);
}

TEST(AnimTreeTest, ValuePoseRotationOnlyEntryKeepsTheTranslation) {
    CMatrix4x4 rotation;
    rotation.SetRotationZ(1.0f);
    // The scale makes the 3x3 part more than a pure rotation, so the element checks below also
    // prove that scale is carried over.
    rotation.Scale(2.0f, 2.0f, 2.0f);
    rotation.SetTranslationPart(CVector3D(9.0f, 9.0f, 9.0f));
    CMatrix4x4 rotationOnly = rotation;
    // A zero in element 15 marks a stored entry as rotation only. Its own (9, 9, 9) is then
    // ignored and the target keeps (1, 2, 3); with 1 there, the whole matrix replaces the target.
    rotationOnly.m_af[15] = 0.0f;
    const struct {
        CMatrix4x4 stored;
        CVector3D translation;
    } aCases[] = {{rotation, CVector3D(9.0f, 9.0f, 9.0f)}, {rotationOnly, CVector3D(1.0f, 2.0f, 3.0f)}};
    for (const auto& c : aCases) {
        anim::CValueAnimNode<CSkeletalAnimPose> node(CStrId("pose"));
        CSkeletalAnimPose stored(1);
        stored.AddMatrix(CStrId("Arm"), c.stored);
        node.SetObject(anim::AnimTreeNames.value, &stored);
        CSkeletalAnimPose out = ArmPose(Translation(1.0f, 2.0f, 3.0f));
        node.Evaluate(out);
        const CMatrix4x4& arm = *out.Find(CStrId("Arm"));
        EXPECT_EQ(arm.GetTranslation(), c.translation);
        // The marker must not leak into the result: element 15 is 1 in both cases, so the output
        // stays an ordinary transform.
        EXPECT_EQ(arm.m_af[15], 1.0f);
        // Elements 0, 1, 4 and 5 hold the turn about z and 10 the z scale; both kinds of entry
        // must deliver them unchanged.
        for (int i : {0, 1, 4, 5, 10}) EXPECT_EQ(arm.m_af[i], rotation.m_af[i]) << i;
        // An entry the stored pose lacks is left alone.
        EXPECT_EQ(out.Find(CStrId("Leg"))->GetTranslation(), CVector3D(7.0f, 7.0f, 7.0f));
    }
}

TEST(AnimTreeTest, BlendMixesTwoChildrenAndSkipsTheFirstAtOne) {
    anim::CBlendAnimNode<CSkeletalAnimPose> blend(CStrId("blend"));
    CCountingNode first("first", 2.0f);
    CCountingNode second("second", 6.0f);
    CSkeletalAnimPose out = ArmPose(CMatrix4x4());
    // One child: nothing happens.
    blend.AddChild(&first);
    // Blending needs two children. With one, the node does not even evaluate it.
    blend.Evaluate(out);
    EXPECT_EQ(first.m_iEvaluations, 0);
    blend.AddChild(&second);
    // The result is first + factor * (second - first): at 0.25 that is 2 + 0.25 * (6 - 2) = 3. At
    // 1 the first child would add nothing, so it must not be evaluated at all.
    const struct {
        float fFactor;
        float fX;
        int iFirstEvaluations;
    } aCases[] = {{0.0f, 2.0f, 1}, {0.25f, 3.0f, 1}, {1.0f, 6.0f, 0}};
    for (const auto& c : aCases) {
        // Only the first child's count is checked, so only that one is reset. The pose is reused:
        // each case has to overwrite the x left by the one before.
        first.m_iEvaluations = 0;
        blend.SetFloat(anim::AnimTreeNames.blendFactor, &c.fFactor);
        blend.Evaluate(out);
        EXPECT_NEAR(out.Find(CStrId("Arm"))->GetTranslation().x, c.fX, 1e-5f) << c.fFactor;
        EXPECT_EQ(first.m_iEvaluations, c.iFirstEvaluations);
    }
}

TEST(AnimTreeTest, OverrideChildrenWriteInOrder) {
    anim::COverrideAnimNode<CSkeletalAnimPose> node(CStrId("override"));
    CCountingNode first("first", 2.0f);
    CCountingNode second("second", 6.0f);
    node.AddChild(&first);
    node.AddChild(&second);
    CSkeletalAnimPose out = ArmPose(CMatrix4x4());
    // Both children write into the same pose in the order they were added, so the later one wins:
    // x becomes 2, then 6. The first is still evaluated, although its "Arm" does not survive.
    node.Evaluate(out);
    EXPECT_EQ(first.m_iEvaluations, 1);
    EXPECT_FLOAT_EQ(out.Find(CStrId("Arm"))->GetTranslation().x, 6.0f);
    // Clearing only empties the list. The children live on the stack here, so the node must not
    // delete them.
    EXPECT_TRUE(node.ClearChildren());
    EXPECT_EQ(node.GetChildCount(), 0u);
}

}  // namespace
