// CRenderModel: the render item behind a model scene item. Owns one CModel
// made by the model gfx factory, keeps its world transform, bounding sphere,
// light group and shadow flags, poses its skeleton through a blend tree
// ("override" over "blend" of "blendpose" and "anim", then "overridepose";
// a secondary branch "secblend" of "secblendpose" and "secanim" once a
// secondary player drives it), fades a material colour, keeps a two-light rig
// and publishes attachment points. A ".bcskla" of the model's name found as a
// dependency is played by an own player. Registers "CRenderModel",
// "IRenderModel" and "IRenderModelSkeletal".
#pragma once

#include <cstdint>

#include "base/global/RntHash.h"
#include "base/global/StrId.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"
#include "engine/render/anim/AnimTree.h"
#include "engine/render/model/IRenderModelSkeletal.h"
#include "engine/render/model/TAttachPoint.h"
#include "engine/render/renderItems/RenderItem.h"
#include "engine/spatial/Color.h"
#include "graphics/animation/SkeletalAnimPose.h"

namespace qvapi::geom {
class CModel;
class CBone;
}  // namespace qvapi::geom

namespace engine::render {

class CRenderAnimationSkeletal;
class CRenderAnimationSkeletalSecondary;

class CRenderModel : public CRenderItem, public virtual IRenderModelSkeletal {
public:
    // The render system's cinematic flag (false until one is installed; null restores that).
    using TCinematicSource = bool (*)();
    static void SetCinematicModeSource(TCinematicSource pfnSource);

    CRenderModel();
    // Releases everything and destroys the own player and the tree's nodes.
    ~CRenderModel() override;

    // IRenderItem.
    int GetCategory() override;
    int GetKind() override;
    qvapi::item::IGfxItem* GetGfxItem() override;
    void Refresh() override;
    void ReleaseGfxItem() override;
    void Update(float fDeltaTime) override;
    void LoadResource(base::res::CRes* pResource) override;
    bool IsDrawable() override { return m_bDrawable; }
    int GetLightGroup() override { return m_iLightGroup; }
    bool CastsShadows() override { return m_bCastsShadows; }
    bool ReceivesShadows() override { return m_bReceivesShadows; }

    // IRenderModel.
    const base::math::CVector3D& GetPosition() override { return m_position; }
    void SetPosition(const base::math::CVector3D& position) override;
    const base::math::CVector3D& GetRotation() override { return m_rotation; }
    void SetRotation(const base::math::CVector3D& rotation) override;
    void SetPositionAndRotation(const base::math::CVector3D& position, const base::math::CVector3D& rotation) override;
    float GetScale() override { return m_fScale; }
    void SetScale(float fScale) override;
    bool IsReady() override { return m_bReady; }
    void SetReady(bool bReady) override { m_bReady = bReady; }
    void SetLightGroup(int iGroup) override { m_iLightGroup = iGroup; }
    int GetLightGroupMask() override;
    bool GetMeshVisible(const base::global::CStrId& group, bool& bVisible) override;
    bool SetMeshVisible(const base::global::CStrId& group, bool bVisible) override;
    void SetReceivesShadows(bool b) override { m_bReceivesShadows = b; }
    void SetCastsShadows(bool b) override { m_bCastsShadows = b; }
    void SetDrawable(bool b) override { m_bDrawable = b; }
    bool SetMaterialColor(int iMaterial, const base::global::CStrId& property,
                          const engine::spatial::CColor& colour) override;
    bool SetMaterialColorByName(const base::global::CStrId& material, const base::global::CStrId& property,
                                const engine::spatial::CColor& colour) override;
    bool GetMaterialColor(int iMaterial, const base::global::CStrId& property,
                          engine::spatial::CColor& colour) override;
    bool GetMaterialColorByName(const base::global::CStrId& material, const base::global::CStrId& property,
                                engine::spatial::CColor& colour) override;
    bool FadeMaterialColor(int iMaterial, const base::global::CStrId& property, const engine::spatial::CColor& to,
                           float fSeconds) override;
    bool StartMaterialColorFade(int iMaterial, const base::global::CStrId& property,
                                const engine::spatial::CColor& from, const engine::spatial::CColor& to,
                                float fSeconds) override;
    bool FadeMaterialColorByName(const base::global::CStrId& material, const base::global::CStrId& property,
                                 const engine::spatial::CColor& to, float fSeconds) override;
    bool StartMaterialColorFadeByName(const base::global::CStrId& material, const base::global::CStrId& property,
                                      const engine::spatial::CColor& from, const engine::spatial::CColor& to,
                                      float fSeconds) override;
    bool NeedsUpdate() override;
    bool GetMaterialParameters(const base::global::CStrId& name, int iCount, float* pOut) override;
    bool UsesLightRig() override { return m_bUsesLightRig; }
    void SetUsesLightRig(bool b) override { m_bUsesLightRig = b; }
    void SetLightRig(const base::math::CVector3D& direction1, const base::math::CVector3D& direction2,
                     const base::math::CVector3D& colour1, const base::math::CVector3D& colour2, bool bSnap) override;
    void GetLightRig(base::math::CVector3D& direction1, base::math::CVector3D& direction2,
                     base::math::CVector3D& colour1, base::math::CVector3D& colour2) override;
    void GetReferencePosition(base::math::CVector3D& out) override;
    void SetLevelFlag(bool bLevel) override;
    bool GetLevelFlag() override { return m_bLevelFlag; }
    void SetMeshCulling(bool bCulling) override;
    void SetRenderFlag1(bool bFlag) override { m_bRenderFlag1 = bFlag; }
    bool GetRenderFlag1() override { return m_bRenderFlag1; }
    void SetRenderFlag2(bool bFlag) override { m_bRenderFlag2 = bFlag; }
    bool GetRenderFlag2() override { return m_bRenderFlag2; }
    void SetLeaf(bool bLeaf) override { m_bLeaf = bLeaf; }
    bool IsLeaf() override { return m_bLeaf; }
    void SetRenderable(bool bRenderable) override { m_bRenderable = bRenderable; }
    bool IsRenderable() override { return m_bRenderable; }

    // IRenderModelSkeletal.
    int GetNodeCount() override;
    const base::global::CStrId& GetNodeName(int iIndex) override;
    bool OverrideNodeMatrix(const base::global::CStrId& node, const base::math::CMatrix4x4& world) override;
    void PointNodeAt(const base::global::CStrId& node, const base::math::CVector3D& target, int, int, int,
                     int iForwardAxis, int iUpAxis) override;
    bool CopyNodeMatrix(const base::global::CStrId& destination, const base::global::CStrId& source) override;
    bool ReleaseNodeOverride(const base::global::CStrId& node) override;
    bool GetNodeMatrix(const base::global::CStrId& node, base::math::CMatrix4x4& world) override;
    bool SetNodeMatrix(const base::global::CStrId& node, const base::math::CMatrix4x4& world) override;
    bool GetNodeBindMatrix(const base::global::CStrId& node, base::math::CMatrix4x4& out) override;
    bool IsNodeAnimated(const base::global::CStrId& node, bool& bAnimated) override;
    bool SetNodeAnimated(const base::global::CStrId& node, bool bAnimated) override;
    bool FreezeNodeSubtree(const base::global::CStrId& node, int) override;
    void SetReferenceNode(const base::global::CStrId& node) override { m_referenceNode = node; }
    void ForceUpdate(float fDeltaTime) override;
    void ClearUpdated() override { m_bUpdated = false; }
    void ClearSkeletonFlag() override;
    base::global::CRntHash<TAttachPoint*>& GetAttachmentPoints() override { return m_attachPoints; }

    // Driven by the animation players.
    void SetAnimation(CRenderAnimationSkeletal* pPlayer);
    // A cross-fade from the current pose over fSeconds (0: none).
    void StartBlend(float fSeconds);
    void SetSecondaryAnimation(CRenderAnimationSkeletalSecondary* pPlayer);
    // A 0.1 s cross-fade of the secondary branch from the current pose.
    void StartSecondaryBlend();
    // Advances both cross-fades.
    void UpdateBlends(float fDeltaTime);

    CRenderAnimationSkeletal* GetCurrentAnimation() const { return m_pCurrentPlayer; }
    CRenderAnimationSkeletalSecondary* GetSecondaryAnimation() const { return m_pSecondaryPlayer; }
    CRenderAnimationSkeletal* GetOwnAnimation() const { return m_pOwnPlayer; }
    qvapi::geom::CModel* GetGfxModel() const { return m_pModel; }
    const base::math::CMatrix4x4& GetWorldMatrix() const { return m_world; }
    const base::math::CMatrix4x4& GetInverseWorldMatrix() const { return m_inverseWorld; }
    const base::math::CVector3D& GetShadowCenter() const { return m_shadowCenter; }
    bool GetMeshCulling() const { return m_bMeshCulling; }
    bool IsUpdated() const { return m_bUpdated; }
    // Whether material i may be drawn (its switch parameter, when it names one, is set).
    bool IsMaterialEnabled(uint32_t uMaterial) const;
    anim::CAnimTree<qvapi::anim::CSkeletalAnimPose>& GetBlendTree() { return m_tree; }
    const qvapi::anim::CSkeletalAnimPose& GetPose() const { return m_pose; }
    // Every node of this pose that the source's pose holds takes the source's matrix, and
    // the skeleton is posed with it; false without a gfx model on either side.
    bool CopyPoseFrom(const CRenderModel& source);
    const qvapi::anim::CSkeletalAnimPose& GetOverridePose() const { return m_overridePose; }

private:
    void RebuildMatrices();
    void BuildTree();
    void ResetPoses();
    void FindOwnAnimation(base::res::CRes* pResource);
    void EnableMaterials();
    void BuildAttachmentPoints();
    void FreeAttachmentPoints();
    void DestroyOwnPlayer();
    // The node's index, or -1 (no gfx model, skeleton or node of that name).
    int FindNode(const base::global::CStrId& name) const;
    qvapi::geom::CBone* GetBone(int iNode) const;
    void HandOverridePose();

    qvapi::geom::CModel* m_pModel = nullptr;
    base::math::CVector3D m_position;
    base::math::CVector3D m_rotation;
    float m_fScale = 1.0f;
    base::math::CMatrix4x4 m_world;
    base::math::CMatrix4x4 m_inverseWorld;
    bool m_bReady = true;
    int m_iLightGroup = 0;
    base::res::CRes* m_pResource = nullptr;
    bool m_bMeshCulling = true;
    bool m_bUpdated = false;
    CRenderAnimationSkeletal* m_pOwnPlayer = nullptr;
    CRenderAnimationSkeletal* m_pCurrentPlayer = nullptr;
    float m_fBlendElapsed = 0.0f;
    float m_fBlendTime = 0.0f;
    bool m_bSecondaryActive = false;
    CRenderAnimationSkeletalSecondary* m_pSecondaryPlayer = nullptr;
    float m_fSecondaryBlendElapsed = 0.0f;
    float m_fSecondaryBlendTime = 0.0f;
    bool m_bReceivesShadows = false;
    bool m_bCastsShadows = false;
    bool m_bDrawable = true;
    base::global::CRntHash<TAttachPoint*> m_attachPoints;
    bool m_bLevelFlag = false;
    bool m_bRenderFlag1 = false;
    bool m_bRenderFlag2 = false;
    bool m_bLeaf = false;
    bool m_bRenderable = true;
    anim::CAnimTree<qvapi::anim::CSkeletalAnimPose> m_tree;
    qvapi::anim::CSkeletalAnimPose m_pose;
    qvapi::anim::CSkeletalAnimPose m_overridePose;
    base::math::CVector3D m_shadowCenter;
    engine::spatial::CColor m_fadeStart{1.0f, 1.0f, 1.0f, 1.0f};
    engine::spatial::CColor m_fadeEnd{1.0f, 1.0f, 1.0f, 1.0f};
    float m_fFadeRemaining = 0.0f;
    float m_fFadeDuration = 0.0f;
    int m_iFadeMaterial = 0;
    base::global::CStrId m_fadeProperty;
    bool m_bUsesLightRig = false;
    base::global::CStrId m_referenceNode;
    base::math::CVector3D m_rigDirection1;
    base::math::CVector3D m_rigColour1;
    base::math::CVector3D m_rigDirection2;
    base::math::CVector3D m_rigColour2;
    bool m_bRigFirstSet = true;
    // Per skeleton node: follows the animation, aimed by PointNodeAt.
    uint32_t m_uNodeFlagCount = 0;
    uint8_t* m_pNodeAnimated = nullptr;
    uint8_t* m_pNodeLookAt = nullptr;
    // Per material: enabled by its switch parameter.
    uint32_t m_uMaterialFlagCount = 0;
    uint8_t* m_pMaterialEnabled = nullptr;
};

}  // namespace engine::render
