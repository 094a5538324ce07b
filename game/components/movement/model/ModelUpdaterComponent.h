// CModelUpdaterComponent: the component under "MODELUPDATER" that owns the
// entity's engine model (one skeletal model item, made and destroyed through
// CEngine). Loads it with its texture folders, places it at the entity's
// visual position every frame, answers node and mesh-group queries, links the
// model to a node of another entity's model, and runs the look-at tracks, the
// procedural node moves and the model's animation events on top of the
// animation. Every model operation is skipped (false or 0) without a model.
// Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/StrId.h"
#include "base/global/WeakPtr.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"
#include "game/components/movement/model/LookAtTargetTrack.h"
#include "game/components/movement/model/ProceduralMoveNode.h"
#include "game/core/entity/Component.h"

class CAnimationComponent;
class CProps;

namespace engine::items::model {
class CSkeletalModel;
}
namespace engine::items::transform {
class CAttachTransform;
}

class CModelUpdaterComponent : public CComponent {
    DECLARE_TYPE(CModelUpdaterComponent, CComponent)

public:
    // Seconds between two shake steps.
    static constexpr float kShakeStepTime = 0.05f;

    CModelUpdaterComponent() = default;
    // Destroys the model through the engine, then releases the lists and references.
    ~CModelUpdaterComponent() override;

    // Binds the empty or dead animation reference to the "ANIMATION" sibling. Always true.
    bool BindSiblings() override;
    // One int: when 0 or more and a model is loaded, the model's light group.
    void SetScenarioParams(base::file::CRntFile& params) override;
    // A pooled reuse: the model's pose is posed again.
    void Reset() override;
    // Back to the pool: pose invalidated, model unlinked from parent and children, render state reset.
    void OnReturnToPool() override;
    // Node moves, look-at, then the model's placement, shake and synchronous update.
    void Update(float fElapsed) override;
    // The thirteen model messages; others go to the base.
    int32_t OnMessage(SComponentMessage& message) override;
    // Stores the switch and passes it to the model.
    void SetEnabled(bool bEnabled) override;
    // Shows or hides the model when the value changes.
    void SetVisible(bool bVisible) override;
    // The model's animation events (shake, meshes, visibility, material colours, render reset).
    void OnCallback(int32_t iCallbackId, CProps& params) override;
    // With animated false the node keeps the matrix last set on it. False without a model.
    virtual bool SetNodeAnimated(base::global::CStrId node, bool bAnimated);

    // ---- Model

    // Loads the model (texture folders pushed around the creation); true when a model was made.
    bool LoadModel(const base::global::CRntString& sModelPath, const base::global::CRntString& sTexturePath);
    // The model item, or null.
    engine::items::model::CSkeletalModel* GetModel() const { return m_pModel; }
    // The model item of the component when it is a model updater, or null.
    static engine::items::model::CSkeletalModel* GetModelOf(CComponent* pComponent);
    // The entity's model updater (its cached one), or null.
    static CModelUpdaterComponent* Of(const CEntity* pEntity);
    // Minus the rest height of "DC_Floor" at the last load that had it; 0 before.
    float GetFloorOffset() const { return m_fFloorOffset; }
    // The height of the model's origin above the entity's feet (the floor offset).
    float GetVerticalModelOffset() const { return m_fFloorOffset; }
    bool IsVisible() const { return m_bVisible; }
    // Shows or hides the model item itself (hiding also invalidates its pose); the
    // component's own visible flag stays as it is. Nothing without a model.
    void SetModelItemVisible(bool bVisible);
    int32_t GetSceneSlotIndex() const { return m_iSceneSlotIndex; }
    // The scene slot the next model loads into (0 and below: the level's).
    void SetSceneSlotIndex(int32_t iSlot) { m_iSceneSlotIndex = iSlot; }

    // ---- Node and mesh queries (false or nothing without a model)

    bool HasNode(base::global::CStrId name) const;
    // The node's current world matrix.
    bool GetNodeMatrix(base::global::CStrId name, base::math::CMatrix4x4& out) const;
    // The translation of the node's current world matrix.
    bool GetNodePosition(base::math::CVector3D& out, base::global::CStrId name) const;
    // The node's rest-pose matrix up its parent chain.
    bool GetNodeRestMatrix(base::global::CStrId name, base::math::CMatrix4x4& out) const;
    bool GetNodeRestPosition(base::math::CVector3D& out, base::global::CStrId name) const;
    // Overrides the node's matrix with a world matrix.
    bool SetNodeWorldMatrix(base::global::CStrId name, const base::math::CMatrix4x4& m);
    void ShowNode(base::global::CStrId name);
    void HideNode(base::global::CStrId name);
    bool SetMeshVisible(base::global::CStrId name, bool bVisible);
    void SetLightGroup(int32_t iGroup);
    // -1 without a model.
    int32_t GetLightGroup() const;

    // ---- Links

    // Links the model to a node of the parent's model through an attach transform.
    void LinkModelTo(CModelUpdaterComponent* pParent, base::global::CStrId nodeName,
                     const base::math::CVector3D& vPosition, bool bKeepNodeRotation,
                     const base::math::CVector3D& vRotation);
    // Unlinks the model while the parent lives and drops the reference.
    void UnlinkModel();
    // The live link parent, or null.
    CModelUpdaterComponent* GetLinkParent() const;

    // ---- Rotation, look-at tracks and node moves

    // Forced inversion, or the "Invert Model Rotation" track keyed at the current frame.
    bool IsModelRotationInverted() const;
    void SetForcedRotationInversion(bool bForced) { m_bForcedRotationInversion = bForced; }
    // Appends a move read from the block.
    void AddProceduralMoveNode(CProps& block);
    // The script API's node move: the named entity's model updater appends the move;
    // false (nothing done) without that entity or model updater.
    static bool ProceduralNodeMove(const base::global::CRntString& sEntity, CProps& block);
    void UpdateProceduralMoveNodes(float fElapsed);
    void UpdateCharClassLookAt();
    void UpdateLookAtTracks(float fElapsed);
    const base::global::CRntList<SLookAtTargetTrack>& GetLookAtTracks() const { return m_LookAtTracks; }
    // The point a look-at track aims its node at this frame, offsets added.
    base::math::CVector3D GetLookAtTarget(const SLookAtTargetTrack& track) const;
    const base::global::CRntList<SProceduralMoveNode>& GetProceduralMoveNodes() const { return m_MoveNodes; }
    const SLookAtTargetTrack& GetCharClassLookAtTrack() const { return m_CharClassTrack; }

    // ---- State

    float GetShakeTime() const { return m_fShakeTime; }
    float GetShakeAmplitude() const { return m_fShakeAmplitude; }
    // Starts the model shake (as the shake event does): seconds and amplitude.
    void StartShake(float fTime, float fAmplitude) {
        m_fShakeTime = fTime;
        m_fShakeAmplitude = fAmplitude;
        m_fShakeStepTimer = 0.0f;
    }
    bool IsSynchronousUpdate() const { return m_bSynchronousUpdate; }
    const base::global::CStrId& GetModelRootNodeName() const { return m_idModelRootNodeName; }
    // The live animation sibling, or null.
    CAnimationComponent* GetAnimation() const;

    // The folder "<path up to its last '/'>textures/", or "" for a path without '/'.
    static base::global::CRntString TextureFolderOf(const base::global::CRntString& sPath);

protected:
    // The model's placement of this frame (interpolated or entity values, inversion); a
    // linked model stays at zero when bLinkPlaces.
    void ComputePlacement(base::math::CVector3D& vPosition, base::math::CVector3D& vRotation,
                          bool bLinkPlaces = true) const;
    // Whether the placement takes the interpolation's rotation while it is on.
    virtual bool UsesInterpolationRotation() const { return true; }
    // Whether the model item is stepped by this component this frame.
    virtual bool NeedsSynchronousUpdate() const;
    // One step of the model shake (event 59) added to the position.
    void ApplyShake(float fElapsed, base::math::CVector3D& vPosition);
    // Makes another item the model the component places, queries and updates (owned by the
    // subclass that swaps it; the base destructor destroys what is set at the end).
    void SetModelItem(engine::items::model::CSkeletalModel* pModel) { m_pModel = pModel; }
    // The floor offset from the model's "DC_Floor" rest height, when it has the node.
    void TakeFloorOffset(engine::items::model::CSkeletalModel* pModel);

private:
    // Events 162 and 163.
    void SetMaterialColour(CProps& params, bool bBlend);
    // "ShowRandomNode": one of the groups prefix + first ... prefix + last shown, the others hidden.
    void ShowRandomNode(const base::global::CRntString& sPrefix, int32_t iFirst, int32_t iLast);
    // Unlinks the model from the attach transform and destroys it.
    void ReleaseAttachTransform();

    engine::items::model::CSkeletalModel* m_pModel = nullptr;
    int32_t m_iSceneSlotIndex = -1;
    float m_fFloorOffset = 0.0f;
    bool m_bVisible = true;
    float m_fShakeTime = -1.0f;
    float m_fShakeAmplitude = 0.0f;
    float m_fShakeStepTimer = 0.0f;
    base::global::CStrId m_idModelRootNodeName;
    base::global::CWeakPtr<CTypedObject> m_Animation;
    bool m_bForcedRotationInversion = false;
    SLookAtTargetTrack m_CharClassTrack;
    base::global::CRntList<SLookAtTargetTrack> m_LookAtTracks;
    base::global::CRntList<SProceduralMoveNode> m_MoveNodes;
    base::global::CWeakPtr<CTypedObject> m_LinkParent;
    bool m_bSynchronousUpdate = false;
    // The attach transform of the link (owned; destroyed when the link ends).
    engine::items::transform::CAttachTransform* m_pAttachTransform = nullptr;
};
