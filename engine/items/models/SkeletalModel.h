// CSkeletalModel: the handle of every animated or static 3D model the game
// shows. Owns a CSceneModelSkeletal (through the scene item field) and adds
// the skeleton's operations by name, the per-frame step the model updaters
// call and the binding to skeletal animations. Kind 1.
#pragma once

#include "base/global/StrId.h"
#include "base/math/Matrix4x4.h"
#include "engine/items/IModelBase.h"
#include "engine/items/models/AnimationBindings.h"

namespace engine::scene::sceneItems {
class CSceneModelSkeletal;
}

namespace engine::items::model {

class CSkeletalModel : public engine::items::IModelBase {
public:
    static constexpr int kKind = 1;

    // Builds the skeletal scene model (tag 9); kind 1.
    explicit CSkeletalModel(uint32_t uId);
    // Every animation bound to the model lets it go first.
    ~CSkeletalModel() override;

    // Activates the scene model and clears both render flags.
    void Init() override;
    void* GetSubItem() override { return nullptr; }

    // Binds the render model to the animation (a secondary skeletal animation
    // then drives it); the binding is kept on both sides.
    void BindAnimation(engine::items::IAnimation* pAnimation) override;
    // Makes a skeletal animation drive the render model (its bounds then stop
    // being used for culling); the binding is kept on both sides.
    virtual void AddToAnimation(engine::items::IAnimation* pAnimation);

    // The node's world matrix (its override while locked); false, out the identity, when absent.
    bool GetNodeMatrix(base::global::CStrId name, base::math::CMatrix4x4& out);
    // Stores a world matrix as the node's override.
    bool SetNodeWorldMatrix(base::global::CStrId name, const base::math::CMatrix4x4& m);
    // The node's rest matrices up its parents, times the model's world matrix.
    bool GetNodeRestMatrix(base::global::CStrId name, base::math::CMatrix4x4& out);
    // A locked node takes its override instead of the animation's matrix.
    bool SetNodeLocked(base::global::CStrId name, bool bLocked);
    bool LockNode(base::global::CStrId name) { return SetNodeLocked(name, true); }
    // The source node's world matrix stored on the target.
    bool CopyNodeMatrix(base::global::CStrId target, base::global::CStrId source);
    // The node's matrix blended toward a transform and stored as its override (the scene model's
    // BlendNodeMatrix); false when absent.
    bool BlendNodeMatrix(base::global::CStrId name, const base::math::CVector3D& vTranslation,
                         const base::math::CVector3D& vAngles, const base::math::CVector3D& vScale, float fWeight,
                         bool bModelSpace);
    // Turns the node toward the world point: its front axis at the target,
    // its up axis kept up (axis codes 0 X, 1 Y, 2 Z, 3 to 5 negated); it keeps
    // its translation and leaves its animation until ClearNodeLookAt. The
    // render model turns the node all the way: a weight above 0 aims it, and
    // the attenuation angles are not used. False when the node is absent
    // (a weight of 0 or less changes nothing).
    bool SetNodeLookAt(base::global::CStrId name, const base::math::CVector3D& target, float fWeight,
                       float fMinAttenuationAngle, float fMaxAttenuationAngle, int iFrontAxis, int iUpAxis);
    // Ends the node's look-at: it follows its animation again. False when absent.
    bool ClearNodeLookAt(base::global::CStrId name);
    // Names the node the render model keeps as its reference.
    void SetReferenceNode(base::global::CStrId name);
    // Skeleton nodes; 0 without a skeleton.
    unsigned GetNodeCount();
    // The node's name; the empty text for an index out of range.
    const char* GetNodeName(unsigned uIndex);
    // As BindAnimation.
    void BindAnimationTarget(engine::items::IAnimation* pAnimation) { BindAnimation(pAnimation); }
    // The per-frame step: the world matrix when dirty, the animation step, the sphere's centre.
    void Update(float dt);
    // The current pose is posed again at the next update.
    void InvalidatePose();
    // This model's skeleton takes the source's current pose, node by node name; false when
    // either has no skeletal render model.
    bool CopyPoseFrom(CSkeletalModel& source);

    // The skeletal scene model; null when it could not be made.
    engine::scene::sceneItems::CSceneModelSkeletal* GetSkeletalSceneModel() const { return m_pSkeletal; }
    // Number of animations the model is bound to.
    uint32_t GetAnimationCount() const { return m_animations.GetCount(); }

private:
    engine::items::CAnimationBindings m_animations;
    engine::scene::sceneItems::CSceneModelSkeletal* m_pSkeletal = nullptr;
};

}  // namespace engine::items::model
