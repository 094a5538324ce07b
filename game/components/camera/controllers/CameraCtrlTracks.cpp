// CCameraCtrl: the camera tracks of the target's animation and the focus depth.
#include <cmath>

#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/CameraEntityQueries.h"
#include "game/components/camera/controllers/CameraCtrl.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypeRegistry.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Lets camera keys in the followed entity's animation override the desired camera.
// ApplyCameraTracks saves the desired position and direction, then tries five tracks in a fixed
// order, and the first that reports success wins. Each track compares its key's address with a
// stored one to spot a new key, which can reset the safe-zone entities and run a script callback.
// The winning track also leaves an interpolation speed and a flag that KeepsSafeZone reads to
// allow or refuse the fit. The focus depth is computed last, because it uses the depth stored by
// the fixed look-at track.
constexpr float kDegreesToRadians = 3.14159265f / 180.0f;

// The offsets (prefix + "X", "Y", "Z") of a key; x negated when the entity faces left.
CVector3D ReadOffsets(CProps& params, const char* szX, const char* szY, const char* szZ, bool bMirrorX) {
    // A value missing from the key counts as 0, and a null szZ gives z 0. Mirroring turns an X
    // offset of 120 into -120, so one key serves an entity facing either way.
    CVector3D v(camera::GetFloat(params, szX, 0.0f), camera::GetFloat(params, szY, 0.0f),
                szZ != nullptr ? camera::GetFloat(params, szZ, 0.0f) : 0.0f);
    if (bMirrorX) v.x = -v.x;
    return v;
}

// The unit vector from a to b; a itself unchanged when they coincide.
CVector3D UnitToward(const CVector3D& vFrom, const CVector3D& vTo, const CVector3D& vFallback) {
    // Two equal points give no direction to normalise, so the fallback is returned; the tracks
    // pass the present desired direction, which then stays as it is.
    const CVector3D v = vTo - vFrom;
    return v.SquaredLength() > 0.0f ? v.GetNormalized() : vFallback;
}

}  // namespace

// Skips the blend for position and direction only; field of view, roll and focus depth are not
// touched.
void CCameraCtrl::SnapCurrentToDesired() {
    m_vCurrentPos = m_vDesiredPos;
    m_vCurrentDir = m_vDesiredDir;
}

void CCameraCtrl::OnNewTrackKey(CEntity* pEntity, CProps& params, bool bCallback) {
    CCameraComponent* pComponent = GetComponent();
    // The reset comes before the callback, so safe-zone entities that the script adds for this key
    // are not lost to it.
    if (pComponent != nullptr) pComponent->ResetSafeZoneEntities();
    if (!bCallback) return;
    CRntString sCallback;
    if (!camera::GetText(params, "Activation Callback", sCallback) || sCallback.IsEmpty()) return;
    CScriptComponent* pScript = pEntity->GetCachedComponentAs<CScriptComponent>(E_CACHED_SCRIPT);
    // The script function gets the entity's name as its single string argument. It is called only
    // when the entity has a script component.
    if (pScript != nullptr) CallLuaFunctionByNameUnchecked(sCallback.CStr(), "s", pEntity->GetName().CStr());
}

bool CCameraCtrl::ApplyFromPlayerToEntity(CEntity* pEntity, int32_t iFrame, bool bFacesLeft) {
    (void)iFrame;
    CProps* pKey = camera::GetTrackKey(pEntity, "Camera From Player To Entity");
    CCameraComponent* pComponent = GetComponent();
    CEntity* pPlayer = GetPlayer();
    if (pKey == nullptr) {
        // An override in force is the sign that this track was running, so the clean-up happens
        // once after its key ends. The player leaves the safe zone too, unless the player is the
        // entity being followed.
        if (m_aSafeZoneOverrides[2].m_bInForce || m_aSafeZoneOverrides[3].m_bInForce) {
            m_aSafeZoneOverrides[2] = SSafeZoneOverride{};
            m_aSafeZoneOverrides[3] = SSafeZoneOverride{};
            if (pComponent != nullptr && pPlayer != nullptr && pPlayer != pEntity)
                pComponent->RemoveSafeZoneEntity(pPlayer);
        }
        return false;
    }
    const CVector3D vOffset = ReadOffsets(*pKey, "OffsetX", "OffsetY", "OffsetZ", bFacesLeft);
    const CVector3D vView = ReadOffsets(*pKey, "ViewOffsetX", "ViewOffsetY", "ViewOffsetZ", bFacesLeft);
    const CVector3D& vEntity = pEntity->GetPosition();
    m_vDesiredPos = vEntity + vOffset;
    m_vDesiredDir = UnitToward(m_vDesiredPos, vEntity + vView, m_vDesiredDir);
    // m_pFollowParams is shared with ApplyFollowEntity, so this method does not clear it when its
    // own key is missing; ApplyCameraTracks does that once both follow tracks have failed.
    if (pKey != m_pFollowParams) {
        const bool bHadNone = m_pFollowParams == nullptr;
        m_pFollowParams = pKey;
        OnNewTrackKey(pEntity, *pKey, true);
        // Here "Force" snaps on each new key, whereas the entity and node follow tracks snap only
        // if no track was applied before. The player is added after the reset in OnNewTrackKey, so
        // that reset cannot undo the add.
        if (camera::GetBool(*pKey, "Force")) SnapCurrentToDesired();
        if (bHadNone && pComponent != nullptr) pComponent->AddSafeZoneEntity(pPlayer);
    }
    m_aSafeZoneOverrides[2] = SSafeZoneOverride{true, 0.9f};
    m_aSafeZoneOverrides[3] = SSafeZoneOverride{true, 0.9f};
    // Without this flag KeepsSafeZone refuses the fit while a track is applied. The node and fixed
    // look-at tracks leave it false.
    m_bTrackKeepsSafeZone = true;
    m_fTrackInterp = camera::GetFloat(*pKey, "Interpolation Speed", 0.0f);
    return true;
}

bool CCameraCtrl::ApplyFollowEntity(CEntity* pEntity, int32_t iFrame, bool bFacesLeft) {
    (void)iFrame;
    // No follow key at this frame.
    CProps* pKey = camera::GetTrackKey(pEntity, "Camera Follow (Entity Position)");
    if (pKey == nullptr) return false;  // the action may carry no such key
    // No track method here writes m_bTrackApplied, so it still holds the state from before this
    // pass. Moving from one key straight to another therefore does not count as a first frame, and
    // "Force" has no effect then.
    const bool bFirstFrame = !m_bTrackApplied;
    const CVector3D vOffset = ReadOffsets(*pKey, "OffsetX", "OffsetY", "OffsetZ", bFacesLeft);
    const CVector3D vView = ReadOffsets(*pKey, "ViewOffsetX", "ViewOffsetY", "ViewOffsetZ", bFacesLeft);
    const CVector3D& vEntity = pEntity->GetPosition();
    m_vDesiredPos = vEntity + vOffset;
    m_vDesiredDir = UnitToward(m_vDesiredPos, vEntity + vView, m_vDesiredDir);
    if (pKey != m_pFollowParams) {
        m_pFollowParams = pKey;
        OnNewTrackKey(pEntity, *pKey, true);
    }
    if (bFirstFrame && camera::GetBool(*pKey, "Force")) SnapCurrentToDesired();
    m_bTrackKeepsSafeZone = true;
    m_fTrackInterp = camera::GetFloat(*pKey, "Interpolation Speed", 0.0f);
    return true;
}

bool CCameraCtrl::ApplyFollowNode(CEntity* pEntity, int32_t iFrame, bool bFacesLeft) {
    (void)iFrame;
    CProps* pKey = camera::GetTrackKey(pEntity, "Camera Follow Node");
    if (pKey == nullptr) {
        m_pFollowNodeParams = nullptr;
        return false;
    }
    const bool bFirstFrame = !m_bTrackApplied;
    if (pKey != m_pFollowNodeParams) {
        m_pFollowNodeParams = pKey;
        // A new node key resets the safe-zone entities but passes false, so no "Activation
        // Callback" runs for this track.
        OnNewTrackKey(pEntity, *pKey, false);
    }
    m_fTrackInterp = camera::GetFloat(*pKey, "Interpolation Speed", 0.0f);
    CRntString sNode;
    // A key without a node name still wins: it looks down the negative z axis, leaves the desired
    // position alone and skips the "Force" snap.
    if (!camera::GetText(*pKey, "Node Name", sNode)) {
        m_vDesiredDir = CVector3D(0.0f, 0.0f, -1.0f);
        return true;
    }
    CVector3D vNode;
    // If the node is not found, the desired camera stays as it was, yet the method still returns
    // true, so the later tracks are not tried.
    if (camera::GetNodePosition(pEntity, sNode, vNode)) {
        const CVector3D vOffset = ReadOffsets(*pKey, "OffsetX", "OffsetY", nullptr, bFacesLeft);
        m_vDesiredPos.x = vNode.x + vOffset.x;
        m_vDesiredPos.y = vNode.y + vOffset.y;
        float fDistance = 0.0f;
        // Depth is measured from the entity's z, not the node's, so node movement in z does not
        // move the camera. Without "Distance" the desired z is kept.
        if (pKey->GetFloat(CRntString("Distance"), fDistance, false))
            m_vDesiredPos.z = pEntity->GetPosition().z + fDistance;
        CRntString sViewNode;
        // The camera looks at the followed node unless a second node is named and found; the view
        // offsets then shift x and y of whichever was chosen.
        CVector3D vLook = vNode;
        CVector3D vViewNode;
        if (camera::GetText(*pKey, "View Node Name", sViewNode) && !sViewNode.IsEmpty() &&
            camera::GetNodePosition(pEntity, sViewNode, vViewNode)) {
            vLook = vViewNode;
        }
        const CVector3D vView = ReadOffsets(*pKey, "ViewOffsetX", "ViewOffsetY", nullptr, bFacesLeft);
        vLook.x += vView.x;
        vLook.y += vView.y;
        m_vDesiredDir = UnitToward(m_vDesiredPos, vLook, m_vDesiredDir);
    }
    if (bFirstFrame && camera::GetBool(*pKey, "Force")) SnapCurrentToDesired();
    return true;
}

bool CCameraCtrl::ApplyEntityLook(CEntity* pEntity, int32_t iFrame) {
    (void)iFrame;
    CProps* pKey = camera::GetTrackKey(pEntity, "Camera Entity Look");
    if (pKey == nullptr) {
        m_pEntityLookParams = nullptr;
        m_bHasLastLook = false;
        return false;
    }
    CVector3D vLook(camera::GetFloat(*pKey, "OffsetX", 0.0f), camera::GetFloat(*pKey, "OffsetY", 0.0f),
                    camera::GetFloat(*pKey, "OffsetZ", 0.0f));
    // Only the direction of the offsets matters, so no component exceeds 1 and the look angles act
    // as upper limits for the turn.
    if (vLook.SquaredLength() > 0.0f) vLook.Normalize();
    if (pKey != m_pEntityLookParams) {
        // A new key whose look differs by at most 0.05 on each axis counts as the same look and
        // keeps the safe-zone entities. Going from x 0.60 to 0.64 keeps them; 0.60 to 0.70 resets
        // them.
        const bool bSimilar = m_bHasLastLook && std::fabs(vLook.x - m_vLastLook.x) <= 0.05f &&
                              std::fabs(vLook.y - m_vLastLook.y) <= 0.05f &&
                              std::fabs(vLook.z - m_vLastLook.z) <= 0.05f;
        m_pEntityLookParams = pKey;
        CCameraComponent* pComponent = GetComponent();
        if (!bSimilar && pComponent != nullptr) pComponent->ResetSafeZoneEntities();
    }
    m_vLastLook = vLook;
    m_bHasLastLook = true;
    m_fTrackInterp = camera::GetFloat(*pKey, "Interpolation Speed", 0.0f);
    m_vDesiredPos = m_vSavedDesiredPos;
    m_vDesiredDir = m_vSavedDesiredDir;
    // Offsets (3, 0, 4) normalise to (0.6, 0, 0.8); with m_fTrackLookAngleX at 13 the second angle
    // is -7.8 degrees. The z part is used directly as degrees, so it adds at most one.
    const CVector3D vTurn(-vLook.y * m_fTrackLookAngleY * kDegreesToRadians,
                          -vLook.x * m_fTrackLookAngleX * kDegreesToRadians, vLook.z * kDegreesToRadians);
    const CVector3D vTurned = base::math::RotateByEulerAngles(CVector3D(0.0f, 0.0f, 1.0f), vTurn);
    // The turn is first applied to the z axis and then carried into the frame of the saved
    // direction, so it is relative to the view that stood before the tracks ran.
    m_vDesiredDir = base::math::RotateByEulerAngles(vTurned, base::math::DirectionToEulerAngles(m_vSavedDesiredDir));
    m_bTrackKeepsSafeZone = true;
    return true;
}

bool CCameraCtrl::ApplyFixedLookAt(CEntity* pEntity, int32_t iFrame) {
    (void)iFrame;
    CProps* pKey = camera::GetTrackKey(pEntity, "Camera Fixed Look At");
    if (pKey == nullptr) {
        m_pFixedLookAtParams = nullptr;
        m_fFixedLookAtDepth = -1.0f;
        return false;
    }
    if (pKey != m_pFixedLookAtParams) {
        m_pFixedLookAtParams = pKey;
        OnNewTrackKey(pEntity, *pKey, true);
    }
    m_fTrackInterp = camera::GetFloat(*pKey, "Interpolation Speed", 0.0f);
    CRntString sViewEntity;
    CEntity* pViewEntity = nullptr;
    if (camera::GetText(*pKey, "ViewPos", sViewEntity) && !sViewEntity.IsEmpty()) {
        pViewEntity = IEntityRegistry::Get().FindEntity(sViewEntity);
    }
    // A "ViewPos" name that finds no entity falls back to the numeric ViewPos values, which
    // default to the origin.
    const CVector3D vPoint = pViewEntity != nullptr ? pViewEntity->GetPosition()
                                                    : ReadOffsets(*pKey, "ViewPosX", "ViewPosY", "ViewPosZ", false);
    CVector3D vPosition = pEntity->GetPosition();
    // With a view entity, the camera keeps the followed entity's x but takes y and z from the view
    // entity. Followed x 100, view entity (400, 50, 20) and offsets (0, 30, -600) put the camera
    // at (100, 80, -580), looking at (400, 50, 20).
    if (pViewEntity != nullptr) {
        vPosition.y = pViewEntity->GetPosition().y;
        vPosition.z = pViewEntity->GetPosition().z;
    }
    m_vDesiredPos = vPosition + ReadOffsets(*pKey, "OffsetX", "OffsetY", "OffsetZ", false);
    m_vDesiredDir = UnitToward(m_vDesiredPos, vPoint, m_vDesiredDir);
    // ComputeDesiredFocusDepth reads this later in the same pass. The default of -1 never wins
    // there, because the computed depth is at least 1.
    m_fFixedLookAtDepth = camera::GetFloat(*pKey, "Depth", -1.0f);
    return true;
}

bool CCameraCtrl::ApplyCameraTracks() {
    // No target and no player yet: no tracks to follow.
    CEntity* pEntity = GetTrackEntity();
    if (pEntity == nullptr) return false;  // no entity to follow
    const bool bAppliedBefore = m_bTrackApplied;
    // Both values start afresh on each pass, so a track that wants the safe zone or a blend speed
    // must set them again every time.
    m_bTrackKeepsSafeZone = false;
    m_fTrackInterp = 0.0f;
    // Saved before any track writes, since ApplyEntityLook builds its view from these copies.
    m_vSavedDesiredPos = m_vDesiredPos;
    m_vSavedDesiredDir = m_vDesiredDir;
    bool bApplied = false;
    if (!camera::AreCameraTracksForbidden(pEntity)) {
        CVector3D vFacing;
        // A facing x of exactly 0 counts as left, so the offsets are mirrored then as well.
        const bool bFacesLeft = camera::GetMovementFacing(pEntity, vFacing) && vFacing.x <= 0.0f;
        const int32_t iFrame = camera::GetCurrentFrame(pEntity);
        bApplied = ApplyFromPlayerToEntity(pEntity, iFrame, bFacesLeft);
        if (!bApplied) {
            bApplied = ApplyFollowEntity(pEntity, iFrame, bFacesLeft);
            // Cleared only when neither follow track has a key. The next follow key is then seen
            // as new, even if it is the same record as before.
            if (!bApplied) m_pFollowParams = nullptr;
        }
        if (!bApplied) bApplied = ApplyFollowNode(pEntity, iFrame, bFacesLeft);
        if (!bApplied) bApplied = ApplyEntityLook(pEntity, iFrame);
        if (!bApplied) bApplied = ApplyFixedLookAt(pEntity, iFrame);
    }
    if (bApplied) {
        m_fDesiredFocusDepth = ComputeDesiredFocusDepth();
        return true;
    }
    CCameraComponent* pComponent = GetComponent();
    // A controller not made by a camera component has no target either.
    if (bAppliedBefore && (pComponent == nullptr || pComponent->GetTargetEntity() == nullptr)) {
        m_vDesiredPos = m_vSavedDesiredPos;
        m_vDesiredDir = m_vSavedDesiredDir;
    }
    return false;
}

bool CCameraCtrl::KeepsSafeZone() {
    CCameraComponent* pComponent = GetComponent();
    // An inactive controller gives way to an animated camera on top that has its own safe zone
    // switched off. Type and member are looked up by name, so the animated class's header is not
    // needed here.
    if (!m_bActive && pComponent != nullptr) {
        CCameraCtrl* pTop = pComponent->GetTopCtrl();
        const CType* pAnimatedType = FindType(CRntString("CAnimatedCameraCtrl"));
        if (pTop != nullptr && pAnimatedType != nullptr && pTop->IsA(pAnimatedType) &&
            !pTop->GetBoolByName("m_bSafeZone")) {
            return false;
        }
    }
    if (m_bTrackApplied && !m_bTrackKeepsSafeZone) return false;
    // No target and no player yet: nothing to ignore.
    CEntity* pEntity = GetTrackEntity();
    if (pEntity == nullptr) return true;  // no entity to follow
    // The mere presence of this key turns the fit off; none of its values is read.
    return camera::GetTrackKey(pEntity, "Ignore Force Entities In FOV") == nullptr;
}

float CCameraCtrl::ComputeDesiredFocusDepth() {
    CCameraComponent* pComponent = GetComponent();
    float fDepth = 0.0f;
    bool bAny = false;
    if (pComponent != nullptr) {
        for (SSafeZoneEntity& entry : pComponent->GetSafeZoneEntities()) {
            CEntity* pEntity = entry.m_wpEntity.Get();
            if (pEntity == nullptr) continue;
            // Depth is measured from the current camera, not the desired one, so it follows the
            // blend. The nearest living entry wins, and the player is used only when there is
            // none.
            const float fEntry = pComponent->ComputeFocusDepth(pEntity, m_vCurrentPos);
            if (!bAny || fEntry < fDepth) fDepth = fEntry;
            bAny = true;
        }
        if (!bAny) fDepth = pComponent->ComputeFocusDepth(GetPlayer(), m_vCurrentPos);
    }
    if (fDepth < 1.0f) fDepth = 1.0f;
    // The key's "Depth" can only push the focus farther: with a nearest depth of 300, a value of
    // 500 gives 500 and a value of 200 leaves 300.
    if (m_pFixedLookAtParams != nullptr && m_fFixedLookAtDepth > fDepth) fDepth = m_fFixedLookAtDepth;
    return fDepth;
}

CCameraCtrl* CCameraCtrl::IsCombatCameraCtrl(CCameraCtrl* pCtrl) {
    // The type is found by name at run time; an unregistered type gives null, just as a null
    // controller does.
    const CType* pCombatType = FindType(CRntString("CCombatCameraCtrl"));
    return pCtrl != nullptr && pCombatType != nullptr && pCtrl->IsA(pCombatType) ? pCtrl : nullptr;
}
