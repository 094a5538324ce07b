// CSceneModelSkeletal: the scene model of a skeletal model handle. Its render
// model comes from the render system's model factory; the skeleton's nodes
// are reached by name (world-space matrices, overrides, locks, rest matrices),
// and GetMatrixByName answers a bone's world matrix, so attach nodes follow
// bones.
#pragma once

#include "base/global/StrId.h"
#include "base/math/Matrix4x4.h"
#include "engine/scene/models/SceneModel.h"

namespace engine::render {
class IRenderModelSkeletal;
}

namespace engine::scene::sceneItems {

class CSceneModelSkeletal : public CSceneModel {
public:
    // Takes a render model from the render system's model factory; pose index -1.
    CSceneModelSkeletal();
    ~CSceneModelSkeletal() override = default;

    // Identity, then the named node's world matrix; a missing node leaves the identity.
    base::math::CMatrix4x4& GetMatrixByName(base::math::CMatrix4x4& out, base::global::CStrId name) override;
    // Ends the render model's frame (its per-frame updated flag is cleared).
    void OnAfterUpdate() override;

    // The skeletal part of the render model; null when it could not be made.
    engine::render::IRenderModelSkeletal* GetSkeletalRenderModel() const { return m_pSkeletal; }
    int GetPoseIndex() const { return m_iPoseIndex; }

    // The node's world matrix (its override while locked); false (out the identity) when absent.
    bool GetNodeMatrix(base::global::CStrId name, base::math::CMatrix4x4& out);
    // Stores a world matrix, brought into model space, as the node's override.
    bool SetNodeWorldMatrix(base::global::CStrId name, const base::math::CMatrix4x4& m);
    // The rest matrices from the node up its parents, times the model's world matrix.
    bool GetNodeRestMatrix(base::global::CStrId name, base::math::CMatrix4x4& out);
    // A locked node takes its override matrix instead of the animation's.
    bool SetNodeLocked(base::global::CStrId name, bool bLocked);
    // Copies the source node's world matrix onto the target as its override.
    bool CopyNodeMatrix(base::global::CStrId target, base::global::CStrId source);
    // Blends the node's world matrix toward the transform (translation, Euler angles and scale, in
    // the model's space when bModelSpace, else in the world) by the weight (clamped to 0 .. 1:
    // 0 keeps the node, 1 takes the transform) and stores the result as the node's override,
    // taking it off its animation. False when the node is absent.
    bool BlendNodeMatrix(base::global::CStrId name, const base::math::CVector3D& vTranslation,
                         const base::math::CVector3D& vAngles, const base::math::CVector3D& vScale, float fWeight,
                         bool bModelSpace);
    // Turns the node's front axis toward the world point, its up axis kept up
    // (axis codes 0 x, 1 y, 2 z, 3 to 5 negated); the node keeps its
    // translation and leaves its animation. False when the node is absent.
    bool PointNodeAt(base::global::CStrId name, const base::math::CVector3D& target, int iFrontAxis, int iUpAxis);
    // Puts the node back on its animation; false when it is absent.
    bool ReleaseNodeOverride(base::global::CStrId name);
    // Names the render model's reference node.
    void SetReferenceNode(base::global::CStrId name);
    // Skeleton nodes; 0 without a skeleton.
    unsigned GetNodeCount();
    // The node's name; empty for an index out of range.
    const char* GetNodeName(unsigned uIndex);
    // The per-frame step of the handle: world matrix when dirty, the animation step, the sphere's centre.
    void UpdateModel(float dt);
    // The skeleton is posed again at the next update.
    void InvalidatePose();

private:
    engine::render::IRenderModelSkeletal* m_pSkeletal = nullptr;
    int m_iPoseIndex = -1;
};

}  // namespace engine::scene::sceneItems
