// The model updater's per-node behaviours: procedural node moves, look-at
// tracks (the character class's and the list's) and the animation events.
#include "base/global/RntString.h"
#include "base/log/Assert.h"
#include "base/math/Vector3D.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/spatial/Color.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/types/Props.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/scenario/SLandmark.h"
#include "game/world/scenario/Scenario.h"

using base::global::CRntList;
using base::global::CRntString;
using base::global::CStrId;
using base::math::CMatrix4x4;
using base::math::CVector3D;
using engine::spatial::CColor;

namespace {

// Animation event ids handled here.
enum EModelEvent : int32_t {
    // These values are compared directly with the callback id in OnCallback, so they must stay
    // equal to the ids the animation events carry.
    E_EVENT_SHAKE = 59,
    E_EVENT_HIDE_MESH = 77,
    E_EVENT_SHOW_MESH = 78,
    E_EVENT_VISIBLE = 85,
    E_EVENT_MATERIAL_COLOUR = 162,
    E_EVENT_MATERIAL_BLEND = 163,
    E_EVENT_RESET_RENDER = 218,
    E_EVENT_SCENE_ITEM = 224,
};

const CRntString& LookAtTrackName() {
    // The static local is built on the first call and returned by reference, so the per-frame
    // lookup builds no new string.
    static const CRntString s_sName("Look At Target");
    return s_sName;
}

// The first list track equal to the given one, or null.
SLookAtTargetTrack* FindEqual(CRntList<SLookAtTargetTrack>& tracks, const SLookAtTargetTrack& track) {
    // The embedded class track and its listed copy are separate objects, so the copy is found by
    // value. The returned pointer reaches into the list node and is valid only until that node is
    // removed.
    for (auto* pNode = tracks.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        if (pNode->m_value == track) return &pNode->m_value;
    }
    return nullptr;
}

}  // namespace

// ---- Procedural node moves

void CModelUpdaterComponent::AddProceduralMoveNode(CProps& block) {
    SProceduralMoveNode move;
    move.ReadFromProps(block);
    // Moves are updated from head to tail, so with two moves on one node the later addition writes
    // its matrix last.
    m_MoveNodes.PushBack(move);
}

bool CModelUpdaterComponent::ProceduralNodeMove(const CRntString& sEntity, CProps& block) {
    CEntity* pEntity = IEntityRegistry::Get().FindEntity(sEntity);
    CComponent* pUpdater = pEntity != nullptr ? pEntity->GetCachedComponent(E_CACHED_MODEL_UPDATER) : nullptr;
    // The cache hands out a plain CComponent, so its type is checked before the cast.
    if (!CTypedObject::IsA(pUpdater, GetStaticType())) return false;
    static_cast<CModelUpdaterComponent*>(pUpdater)->AddProceduralMoveNode(block);
    return true;
}

void CModelUpdaterComponent::UpdateProceduralMoveNodes(float fElapsed) {
    auto* pNode = m_MoveNodes.GetHead();
    while (pNode != nullptr) {
        // The next node is taken first because an ended move removes its own node from the list.
        auto* pNext = pNode->m_pNext;
        SProceduralMoveNode& move = pNode->m_value;
        // The weight below is asked for the time before this step, so that time is saved before
        // the addition.
        const float fPrevious = move.m_fElapsed;
        move.m_fElapsed += fElapsed;
        // The comparison is strict: with a duration of 1 s, a move at exactly 1 s is still placed
        // and ends on the next step forward. The node goes back to the animation before the
        // removal, because move refers into the list node.
        if (move.m_fElapsed > move.GetDuration()) {
            SetNodeAnimated(move.m_idNode, true);
            m_MoveNodes.RemoveNode(pNode);
            pNode = pNext;
            continue;
        }
        const float fWeight = move.GetWeight(fPrevious);
        // The node must stop following the animation, or the matrix set below would not hold.
        SetNodeAnimated(move.m_idNode, false);
        CAnimationComponent* pAnimation = GetAnimation();
        if (pAnimation != nullptr) {
            CMatrix4x4 m;
            CVector3D vUnused;
            // The start is sampled from the action, not from the node's current matrix, which
            // already holds the previous frame's blend and would make the move build on itself. If
            // the action gives no transform, the blend starts at the origin.
            if (!pAnimation->GetActionNodeTransform(pAnimation->GetCurrentActionName(), move.m_idNode,
                                                    pAnimation->GetTime(), m, vUnused)) {
                m.SetIdentity();
            }
            const CVector3D vFrom = m.GetTranslation();
            // Linear blend from the animated position to the move's target: from x = 2 to x = 10
            // at weight 0.25 gives 2 + 8 * 0.25 = 4.
            const CVector3D vTo(vFrom.x + (move.m_fPosX - vFrom.x) * fWeight,
                                vFrom.y + (move.m_fPosY - vFrom.y) * fWeight,
                                vFrom.z + (move.m_fPosZ - vFrom.z) * fWeight);
            CMatrix4x4 placed;
            // Only the position is blended; the rotation stays the animation's and the scale is 1.
            placed.Compose(vTo, m.GetEulerAngles(), CVector3D(1.0f, 1.0f, 1.0f));
            if (m_pModel != nullptr) m_pModel->SetNodeWorldMatrix(move.m_idNode, placed);
        }
        pNode = pNext;
    }
}

// ---- Look-at tracks

void CModelUpdaterComponent::UpdateCharClassLookAt() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // The class's look-at track needs a model, a class and a playing animation; not every entity has all.
    CAnimationComponent* pAnimation = GetAnimation();
    if (m_pModel == nullptr || m_pOwner->GetCharClass() == nullptr || pAnimation == nullptr ||
        pAnimation->GetCurrentActionName().IsEmpty()) {
        return;
    }
    // The block's address later tells whether the same block is still running; null means that no
    // look-at block covers this frame.
    CProps* pBlock = pAnimation->GetEventParams(LookAtTrackName(), pAnimation->GetCurrentFrame());
    bool bRead = false;
    // A set source means that a class track is in progress, so this frame may continue it, fade it
    // out or replace it.
    if (m_CharClassTrack.m_pSource != nullptr) {
        if (pBlock == m_CharClassTrack.m_pSource) return;
        SLookAtTargetTrack* pListed = FindEqual(m_LookAtTracks, m_CharClassTrack);
        if (pBlock == nullptr) {
            // Only the listed copy fades. The embedded source stays set until UpdateLookAtTracks
            // finishes the fade, so frames without a block keep coming through here.
            if (pListed != nullptr) pListed->m_iState = SLookAtTargetTrack::E_STATE_BLENDING_OUT;
            return;
        }
        // The block read over the embedded track (a block keeps the values it lacks).
        SLookAtTargetTrack fresh = m_CharClassTrack;
        fresh.ReadFromProps(*pBlock);
        // Another block with equal values continues the same track: only the source changes, and a
        // copy that was fading out blends in again from zero.
        if (fresh == m_CharClassTrack) {
            m_CharClassTrack.m_pSource = pBlock;
            if (pListed != nullptr && pListed->m_iState == SLookAtTargetTrack::E_STATE_BLENDING_OUT) {
                pListed->m_iState = SLookAtTargetTrack::E_STATE_BLENDING_IN;
                pListed->m_fBlendInTimer = 0.0f;
                pListed->m_fBlendOutTimer = 0.0f;
            }
        } else {
            // Different values start a new track while the old copy fades out. The copy was looked
            // up earlier because the read below overwrites the embedded values it is matched by.
            if (pListed != nullptr) pListed->m_iState = SLookAtTargetTrack::E_STATE_BLENDING_OUT;
            bRead = true;
        }
    } else {
        // No track at this frame and none before: nothing to follow.
        if (pBlock == nullptr) return;
        bRead = true;
    }
    if (!bRead) return;
    m_CharClassTrack.ReadFromProps(*pBlock);
    m_CharClassTrack.m_fBlendInTimer = 0.0f;
    m_CharClassTrack.m_fBlendOutTimer = 0.0f;
    m_CharClassTrack.m_iState = SLookAtTargetTrack::E_STATE_BLENDING_IN;
    // The list receives a copy, whose timers and state then advance apart from the embedded track.
    // An equal track already listed is not added twice.
    if (m_CharClassTrack.m_pSource != nullptr && FindEqual(m_LookAtTracks, m_CharClassTrack) == nullptr) {
        m_LookAtTracks.PushBack(m_CharClassTrack);
    }
}

CVector3D CModelUpdaterComponent::GetLookAtTarget(const SLookAtTargetTrack& track) const {
    IEntityRegistry& registry = IEntityRegistry::Get();
    // A name that resolves to nothing leaves the origin, so the result is then the offsets alone.
    CVector3D vTarget(0.0f, 0.0f, 0.0f);
    if (track.m_sTarget.Equals("player")) {
        if (CEntity* pPlayer = registry.GetPlayer()) vTarget = pPlayer->GetPosition();
    } else {
        CScenario* pScenario = registry.GetScenario();
        // A landmark takes precedence over an entity of the same name.
        const SLandmark* pPoint = pScenario != nullptr ? pScenario->FindLandmark(track.m_sTarget) : nullptr;
        if (pPoint != nullptr) {
            vTarget = pPoint->m_vPosition;
        } else if (CEntity* pEntity = registry.FindEntity(track.m_sTarget)) {
            vTarget = pEntity->GetPosition();
        }
    }
    // The offsets are added along the fixed axes, so they do not turn with the target.
    return CVector3D(vTarget.x + track.m_fOffsetX, vTarget.y + track.m_fOffsetY, vTarget.z + track.m_fOffsetZ);
}

void CModelUpdaterComponent::UpdateLookAtTracks(float fElapsed) {
    // No model loaded: no node to turn.
    if (m_pModel == nullptr) return;
    // Ended tracks are collected as copies and removed after the walk, since removing a node here
    // would break the step to its successor.
    CRntList<SLookAtTargetTrack> ended;
    for (auto* pNode = m_LookAtTracks.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        SLookAtTargetTrack& track = pNode->m_value;
        float fWeight = 0.0f;
        switch (track.m_iState) {
            case SLookAtTargetTrack::E_STATE_BLENDING_IN:
                track.m_fBlendInTimer += fElapsed;
                // The state changes for the next frame; this frame's weight still comes from the
                // timer and is capped at 1. With a blend-in of 0.5 s, a timer of 0.2 s gives 0.4.
                if (track.m_fBlendInTimer > track.m_fBlendInTime) track.m_iState = SLookAtTargetTrack::E_STATE_FULL;
                // A blend-in of 0 s is at full weight at once.
                fWeight = track.m_fBlendInTime > 0.0f ? track.m_fBlendInTimer / track.m_fBlendInTime : 1.0f;
                if (fWeight > 1.0f) fWeight = 1.0f;
                break;
            case SLookAtTargetTrack::E_STATE_FULL: fWeight = 1.0f; break;
            case SLookAtTargetTrack::E_STATE_BLENDING_OUT:
                track.m_fBlendOutTimer += fElapsed;
                // The fade runs the other way: 0.2 s into a 0.5 s blend-out gives 0.6. Source and
                // state are changed before the copy is taken, so the copy matches the listed track
                // when it is looked up for removal.
                if (track.m_fBlendOutTimer > track.m_fBlendOutTime) {
                    track.m_pSource = nullptr;
                    track.m_iState = SLookAtTargetTrack::E_STATE_ENDED;
                    ended.PushBack(track);
                }
                // A blend-out of 0 s is at weight 0 at once.
                fWeight = track.m_fBlendOutTime > 0.0f ? 1.0f - track.m_fBlendOutTimer / track.m_fBlendOutTime : 0.0f;
                if (fWeight < 0.0f) fWeight = 0.0f;
                break;
            // This continues the loop, so a track in another state sends nothing to the model.
            default: continue;
        }
        // The target is worked out anew on each update, so a moving player or entity is followed.
        // A track that has just ended still passes here with weight 0 before its look-at is
        // cleared.
        m_pModel->SetNodeLookAt(CStrId(track.m_sNode.CStr()), GetLookAtTarget(track), fWeight,
                                track.m_fMinAttenuationAngle, track.m_fMaxAttenuationAngle, track.m_iAngleFront,
                                track.m_iAngleUp);
    }
    for (const SLookAtTargetTrack& track : ended) {
        m_pModel->ClearNodeLookAt(CStrId(track.m_sNode.CStr()));
        for (auto* pNode = m_LookAtTracks.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
            if (pNode->m_value == track) {
                m_LookAtTracks.RemoveNode(pNode);
                // The loop must stop here because pNode has just been removed and cannot be used
                // to step on.
                break;
            }
        }
    }
    // The embedded track ends with its listed copy.
    if (!ended.IsEmpty() && FindEqual(m_LookAtTracks, m_CharClassTrack) == nullptr) {
        for (const SLookAtTargetTrack& track : ended) {
            // Without a source, UpdateCharClassLookAt treats the next block as a new track instead
            // of continuing the finished one.
            if (track == m_CharClassTrack) m_CharClassTrack.m_pSource = nullptr;
        }
    }
}

// ---- Animation events

void CModelUpdaterComponent::OnCallback(int32_t iCallbackId, CProps& params) {
    switch (iCallbackId) {
        case E_EVENT_SHAKE:
            params.GetFloat(CRntString("Time"), m_fShakeTime);
            params.GetFloat(CRntString("Shake"), m_fShakeAmplitude);
            // As in StartShake, the step timer restarts so that the new shake does not inherit
            // part of the old one's step.
            m_fShakeStepTimer = 0.0f;
            break;
        case E_EVENT_HIDE_MESH:
        case E_EVENT_SHOW_MESH: {
            CRntString sGroup;
            if (m_pModel != nullptr && params.GetString(CRntString("Node"), sGroup)) {
                // The two events share this path: 78 shows the group and 77 hides it.
                SetMeshVisible(CStrId(sGroup.CStr()), iCallbackId == E_EVENT_SHOW_MESH);
            }
            break;
        }
        case E_EVENT_VISIBLE: {
            bool bVisible = m_bVisible;
            // This goes through the component, so its own visible flag follows the event.
            if (params.GetBool(CRntString("Visible"), bVisible)) SetVisible(bVisible);
            break;
        }
        case E_EVENT_MATERIAL_COLOUR:
        case E_EVENT_MATERIAL_BLEND:
            if (m_pModel != nullptr) SetMaterialColour(params, iCallbackId == E_EVENT_MATERIAL_BLEND);
            break;
        case E_EVENT_RESET_RENDER:
            if (m_pModel != nullptr) m_pModel->ResetRenderState();
            break;
        case E_EVENT_SCENE_ITEM: {
            bool bEnabled = true;
            params.GetBool(CRntString("Enabled"), bEnabled, false);
            // Unlike the visibility event, this switches only the model item and leaves the
            // component's visible flag alone.
            if (m_pModel != nullptr) m_pModel->SetRenderable(bEnabled);
            break;
        }
        default: break;
    }
}

// The model is used without a check, so callers must make sure there is one, as OnCallback does.
// Both events share the parameter reading; bBlend chooses between setting the colour at once and
// blending to it over time.
void CModelUpdaterComponent::SetMaterialColour(CProps& params, bool bBlend) {
    CRntString sMaterial;
    CRntString sProperty;
    params.GetString(CRntString("MaterialName"), sMaterial);
    params.GetString(CRntString("PropertyName"), sProperty);
    const CStrId material(sMaterial.CStr());
    const CStrId property(sProperty.CStr());
    CColor target(1.0f, 1.0f, 1.0f, 1.0f);
    params.GetFloat(CRntString("ColorR"), target.r);
    params.GetFloat(CRntString("ColorG"), target.g);
    params.GetFloat(CRntString("ColorB"), target.b);
    params.GetFloat(CRntString("ColorA"), target.a);
    if (!bBlend) {
        // Only the blend reads a negative channel as "keep the current value"; here it goes
        // straight to the clamp.
        m_pModel->SetMaterialProperty(material, property, target.GetClamped());
        return;
    }
    float fTime = 0.0f;
    params.GetFloat(CRntString("Time"), fTime);
    // A negative channel keeps the property's current value.
    if (target.r < 0.0f || target.g < 0.0f || target.b < 0.0f || target.a < 0.0f) {
        CColor current;
        // The current colour is fetched only when a channel needs it. A target of (-1, 0.5, 0.5,
        // 1) over a current red of 0.8 becomes (0.8, 0.5, 0.5, 1).
        if (m_pModel->GetMaterialProperty(material, property, current)) {
            if (target.r < 0.0f) target.r = current.r;
            if (target.g < 0.0f) target.g = current.g;
            if (target.b < 0.0f) target.b = current.b;
            if (target.a < 0.0f) target.a = current.a;
        }
    }
    // Clamping comes last because clamping earlier would wipe out the negative values that mark
    // channels to keep.
    m_pModel->BlendMaterialProperty(material, property, target.GetClamped(), fTime);
}
