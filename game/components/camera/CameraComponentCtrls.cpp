// CCameraComponent: the active list, the controllers by name, the listener,
// logic cameras and the focus depth.
#include <cmath>
#include <cstring>

#include "base/keys/GlobalRntStringsMng.h"
#include "base/log/Assert.h"
#include "base/stats/StatsRegistry.h"
#include "engine/items/camera/ICamera.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/CameraCtrl.h"
#include "game/components/camera/controllers/LevelUpCameraCtrl.h"
#include "game/components/camera/controllers/SynchronizedBlockCameraCtrl.h"
#include "game/components/camera/controllers/ZoomCameraCtrl.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/cutscene/Cutscene.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/world/scenario/SLogicCamera.h"
#include "game/world/teams/TeamManager.h"

using base::global::CGlobalRntStringsMng;
using base::global::CRntString;
using base::math::CVector3D;

// Looks up controllers by name in m_Ctrls and keeps those in force in m_Active, sorted by falling
// priority with the one in charge at index 0. ActivateCtrl places a controller in that list and
// hands over Deactivate and Activate when the top changes; the list helpers only move pointers.
// The top's current position and direction supply the view, the sound listener and the placing
// calls. A logic camera first has its settings copied into the component and the controllers, then
// asks for activation by name.
CCameraCtrl* CCameraComponent::GetCtrl(const CRntString& sName) const {
    auto* pElement = m_Ctrls.Find(sName);
    return pElement != nullptr ? pElement->GetValue() : nullptr;
}

// Accepts a controller of szClass or of a class derived from it, by comparing names up the chain
// of parent types. GetCombatCameraCtrl is stricter and compares the controller's own type name
// only.
CCameraCtrl* CCameraComponent::GetCtrlOfClass(const CRntString& sName, const char* szClass) const {
    PROJECT_ASSERT(szClass != nullptr);
    CCameraCtrl* pCtrl = GetCtrl(sName);
    // A name the camera lacks gives none.
    if (pCtrl == nullptr) return nullptr;
    for (const CType* pType = pCtrl->GetType(); pType != nullptr; pType = pType->GetParent()) {
        if (pType->GetName() != nullptr && std::strcmp(pType->GetName(), szClass) == 0) return pCtrl;
    }
    return nullptr;
}

// Matches the exact class name without walking the parents, so a controller of a class derived
// from CCombatCameraCtrl gives null here.
CCameraCtrl* CCameraComponent::GetCombatCameraCtrl(const CRntString& sName) const {
    CCameraCtrl* pCtrl = GetCtrl(sName);
    // A name the camera lacks gives none.
    const CType* pType = pCtrl != nullptr ? pCtrl->GetType() : nullptr;
    if (pType == nullptr || pType->GetName() == nullptr) return nullptr;  // unknown type name
    return std::strcmp(pType->GetName(), "CCombatCameraCtrl") == 0 ? pCtrl : nullptr;
}

// Takes the head of m_Ctrls, the list of all controllers, which need not be the active one; an
// empty list gives null.
CCameraCtrl* CCameraComponent::GetFirstCtrl() const {
    auto* pElement = m_Ctrls.GetHead();
    return pElement != nullptr ? pElement->GetValue() : nullptr;
}

// Writes the current values as well as calling the setters, because GetView and the listener read
// m_vCurrentPos and m_vCurrentDir directly.
void CCameraComponent::PlaceFirstCtrl(const CVector3D& vPosition, const CVector3D& vDirection) {
    // A camera without controllers has nothing to place.
    CCameraCtrl* pCtrl = GetFirstCtrl();
    if (pCtrl == nullptr) return;  // no controller given
    pCtrl->m_vCurrentPos = vPosition;
    pCtrl->m_vCurrentDir = vDirection;
    pCtrl->SetPosition(vPosition);
    pCtrl->SetDirection(vDirection);
}

// Sends the current field of view and planes, not the default ones, to the camera item.
void CCameraComponent::RestoreCameraProjection() {
    // No camera item yet (made when the camera starts).
    if (m_pCameraItem == nullptr) return;
    m_pCameraItem->SetProjection(m_fCurrentFov, m_fCurrentNear, m_fCurrentFar);
    m_pCameraItem->Refresh();
}

// Null means that nothing is active, so callers test the result before use.
CCameraCtrl* CCameraComponent::GetTopCtrl() const { return m_Active.GetCount() > 0 ? m_Active[0] : nullptr; }

// Starts at index 1 to leave out the top and passes over disabled entries: with A on top, B
// disabled and C below, it gives C.
CCameraCtrl* CCameraComponent::GetSecondActiveCtrl() const {
    for (uint32_t i = 1; i < m_Active.GetCount(); ++i) {
        if (!m_Active[i]->IsDisabled()) return m_Active[i];
    }
    return nullptr;
}

// Searches the whole active list, so a controller covered by another one still counts as active.
bool CCameraComponent::IsCtrlActive(const CRntString& sName) const {
    for (CCameraCtrl* pCtrl : m_Active) {
        if (pCtrl->GetName() == sName) return true;
    }
    return false;
}

// The index may be at most the count, where it appends. Entries move from the back to the front so
// that none is overwritten before it is copied: X at index 1 of A, B, C gives A, X, B, C. If the
// list can't grow, nothing is inserted.
void CCameraComponent::InsertActive(uint32_t i, CCameraCtrl* pCtrl) {
    const uint32_t uCount = m_Active.GetCount();
    if (!m_Active.Resize(uCount + 1)) return;
    for (uint32_t j = uCount; j > i; --j) m_Active[j] = m_Active[j - 1];
    m_Active[i] = pCtrl;
}

// Closes the gap and keeps the order of the rest; false means the controller was not listed. It
// does not call Deactivate, so a caller that removes the top must do that itself.
bool CCameraComponent::RemoveActive(CCameraCtrl* pCtrl) {
    const uint32_t uCount = m_Active.GetCount();
    for (uint32_t i = 0; i < uCount; ++i) {
        if (m_Active[i] != pCtrl) continue;
        for (uint32_t j = i + 1; j < uCount; ++j) m_Active[j - 1] = m_Active[j];
        m_Active.Resize(uCount - 1);
        return true;
    }
    return false;
}

// Makes the five current offsets equal to the desired ones at once and ends a running change.
void CCameraComponent::SnapOffsets() {
    for (int32_t i = 0; i < 5; ++i) m_afCurrentOffsets[i] = *DesiredOffset(i);
    m_bParamsChanging = false;
}

// Puts the controller above the first entry whose priority is not higher than its own. Only a
// change at index 0 switches which controller runs; lower down it waits covered. bRawChange asks
// for a jump instead of a blend.
void CCameraComponent::ActivateCtrl(CCameraCtrl* pCtrl, bool bRawChange) {
    PROJECT_ASSERT(pCtrl != nullptr);
    // Blend-in is turned on for every controller first; the chosen one may have it cleared further
    // down.
    for (auto* p = m_Ctrls.GetHead(); p != nullptr; p = p->GetNext()) p->GetValue()->SetBlendIn(true);
    // A controller already on top is neither pushed nor activated again, and the list stays as it
    // is. A raw change writes its values straight to the camera item; otherwise it takes its
    // current values from that item.
    if (GetTopCtrl() == pCtrl) {
        if (bRawChange) {
            SnapOffsets();
            pCtrl->PrepareValues();
            if (m_pCameraItem != nullptr) pCtrl->WriteCurrentToCamera(m_pCameraItem);
        } else if (m_pCameraItem != nullptr) {
            pCtrl->ReadCurrentFromCamera(m_pCameraItem);
        }
        return;
    }
    pCtrl->SetBlendIn(!bRawChange);
    // Removing it first keeps a controller from being listed twice and makes the insert index
    // count only the others.
    RemoveActive(pCtrl);
    if (m_Active.GetCount() == 0) {
        pCtrl->Push();
        pCtrl->Activate(m_pCameraItem);
        InsertActive(0, pCtrl);
        return;
    }
    for (uint32_t i = 0; i < m_Active.GetCount(); ++i) {
        CCameraCtrl* pEntry = m_Active[i];
        // Equal priority does not skip, so the newest goes in front of its equals: with 5, 3, 1
        // active, a new 3 lands at index 1 and gives 5, new 3, 3, 1.
        if (pEntry->GetPriority() > pCtrl->GetPriority()) continue;
        pCtrl->Push();
        InsertActive(i, pCtrl);
        // The old top is deactivated before the new one starts. After the insert it sits at index
        // 1, which is why it is reached through pEntry and not through m_Active[0].
        if (i == 0) {
            pEntry->Deactivate();
            pCtrl->Activate(m_pCameraItem);
            if (pEntry->IsRemovedWhenCovered()) RemoveActive(pEntry);
        }
        return;
    }
    // Reached when every entry has a higher priority: the controller goes last and is not
    // activated.
    InsertActive(m_Active.GetCount(), pCtrl);
}

// An unknown name or a controller with m_bEnabled off leaves the active list unchanged, without
// any sign to the caller.
void CCameraComponent::ActivateCtrlByName(const CRntString& sName, bool bRawChange) {
    CCameraCtrl* pCtrl = GetCtrl(sName);
    if (pCtrl != nullptr && pCtrl->m_bEnabled) ActivateCtrl(pCtrl, bRawChange);
}

void CCameraComponent::ActivateZoom(const CRntString& sEntity, float fDuration, float fDistance,
                                    const CRntString& sNode, float fTimeScale) {
    ActivateCtrlByName(CGlobalRntStringsMng::GetInstance()->m_sZOOM, false);
    // The zoom may be missing, not enabled or below a controller of higher priority, so the top is
    // tested after the activation and the zoom starts only if it really is in charge.
    CCameraCtrl* pTop = GetTopCtrl();
    if (CTypedObject::IsA(pTop, CZoomCameraCtrl::GetStaticType()))
        static_cast<CZoomCameraCtrl*>(pTop)->StartZoom(sEntity, fDuration, fDistance, sNode, fTimeScale);
}

// Takes off entries from the top while they are of the given type and stops at the first other
// one; matching entries further down stay.
void CCameraComponent::DropTopCtrlsOfClass(const CType* pType) {
    PROJECT_ASSERT(pType != nullptr);
    bool bDropped = false;
    while (m_Active.GetCount() > 0 && m_Active[0]->IsA(pType)) {
        CCameraCtrl* pTop = m_Active[0];
        pTop->Deactivate();
        RemoveActive(pTop);
        bDropped = true;
    }
    // The uncovered controller is activated once after the loop, so entries that are about to be
    // dropped too are not started in between. With S, S, D and S dropped, only D is activated.
    if (bDropped && m_Active.GetCount() > 0) m_Active[0]->Activate(m_pCameraItem);
}

// The order matters: a level-up controller lying under a synchronized block one is uncovered by
// the first call and dropped by the second.
void CCameraComponent::DropGrabCoveredCtrls() {
    DropTopCtrlsOfClass(CSynchronizedBlockCameraCtrl::GetStaticType());
    DropTopCtrlsOfClass(CLevelUpCameraCtrl::GetStaticType());
}

// Calls Deactivate on covered entries too, then empties the list, so the camera has no top until
// the next activation.
void CCameraComponent::DeactivateAll() {
    for (CCameraCtrl* pCtrl : m_Active) pCtrl->Deactivate();
    m_Active.Resize(0);
}

// Settles which controller is in charge, brings it up to date and sets its blend-in flag;
// bRawChange true turns the blend off.
void CCameraComponent::SnapActiveCtrl(bool bRawChange) {
    // No active controller: nothing to snap.
    CCameraCtrl* pCtrl = GetTopCtrl();
    if (pCtrl == nullptr) return;  // no controller active
    pCtrl->Update();
    // Tested after Update, so a controller that disables itself there is passed over. The first
    // enabled entry below then takes its part and needs its own Update.
    if (pCtrl->IsDisabled()) {
        pCtrl = nullptr;
        for (uint32_t i = 1; i < m_Active.GetCount() && pCtrl == nullptr; ++i) {
            if (!m_Active[i]->IsDisabled()) pCtrl = m_Active[i];
        }
        // Every active controller is disabled.
        if (pCtrl == nullptr) return;
        pCtrl->Update();
    }
    pCtrl->SetBlendIn(!bRawChange);
}

// Turns blend-in on for all controllers, active or not. SnapActiveCtrl must come after it, as it
// may clear the flag again for the one in charge.
void CCameraComponent::SnapAllCtrls() {
    for (auto* p = m_Ctrls.GetHead(); p != nullptr; p = p->GetNext()) p->GetValue()->SetBlendIn(true);
}

// Changes the top only, and its current position together with it, so the next GetTopCtrlPosition
// already gives the new place.
void CCameraComponent::SetTopCtrlPosition(const CVector3D& vPosition) {
    // No active controller: nothing to place.
    CCameraCtrl* pTop = GetTopCtrl();
    if (pTop == nullptr) return;  // no controller active
    pTop->m_vCurrentPos = vPosition;
    pTop->SetPosition(vPosition);
}

void CCameraComponent::SetTopCtrlDirection(const CVector3D& vDirection) {
    // No active controller: nothing to turn.
    CCameraCtrl* pTop = GetTopCtrl();
    if (pTop == nullptr) return;  // no controller active
    pTop->m_vCurrentDir = vDirection;
    pTop->SetDirection(vDirection);
}

// Without a controller this gives the origin, which is also a valid position; GetView tells the
// two cases apart.
CVector3D CCameraComponent::GetTopCtrlPosition() const {
    CCameraCtrl* pTop = GetTopCtrl();
    return pTop != nullptr ? pTop->m_vCurrentPos : CVector3D(0.0f, 0.0f, 0.0f);
}

CVector3D CCameraComponent::GetTopCtrlDirection() const {
    CCameraCtrl* pTop = GetTopCtrl();
    return pTop != nullptr ? pTop->m_vCurrentDir : CVector3D(0.0f, 0.0f, 0.0f);
}

// On false both outputs keep what the caller had in them.
bool CCameraComponent::GetView(CVector3D& vPosition, CVector3D& vDirection) const {
    // No active controller: no view.
    const CCameraCtrl* pTop = GetTopCtrl();
    if (pTop == nullptr) return false;  // no controller active
    vPosition = pTop->m_vCurrentPos;
    vDirection = pTop->m_vCurrentDir;
    return true;
}

// Gives the free camera only while it is on top; one covered by another controller counts as not
// active.
CCameraCtrl* CCameraComponent::GetActiveFreeCameraCtrl() const {
    CCameraCtrl* pTop = GetTopCtrl();
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    return pTop != nullptr && pTop->GetName() == pKeys->m_sFREECAMERA ? pTop : nullptr;
}

// Mode 1 puts the listener at the camera, mode 2 at the focus point. With the camera at the
// origin, direction (0, 0, 1) and depth 5, mode 1 listens at (0, 0, 0) and looks at (0, 0, 5),
// while mode 2 listens at (0, 0, 5) and looks at (0, 0, 6).
bool CCameraComponent::GetSoundListener(CVector3D& vPosition, CVector3D& vUp, CVector3D& vLookAt) const {
    // No active controller: no listener.
    CCameraCtrl* pTop = GetTopCtrl();
    if (pTop == nullptr) return false;  // no controller active
    // The component's own mode replaces the controller's while the override is on; a mode other
    // than 1 or 2 gives no listener and leaves the outputs untouched.
    const int32_t iMode = m_bListenerOverride ? m_iListenerMode : pTop->GetListenerMode();
    if (iMode != 1 && iMode != 2) return false;
    const CVector3D& vDirection = pTop->m_vCurrentDir;
    const CVector3D vFocus = vDirection * pTop->m_fCurrentFocusDepth;
    if (iMode == 1) {
        vPosition = pTop->m_vCurrentPos;
        vLookAt = vPosition + vFocus;
    } else {
        vPosition = pTop->m_vCurrentPos + vFocus;
        vLookAt = vPosition + vDirection;
    }
    // The first cross product is a sideways vector, the second turns it into an up vector at right
    // angles to the direction: (0, 0, 1) gives (-1, 0, 0) and then (0, 1, 0).
    vUp = vDirection.Cross(CVector3D(0.0f, 1.0f, 0.0f)).Cross(vDirection);
    return true;
}

void CCameraComponent::SetTargetEntityByName(const CRntString& sName) {
    CEntity* pEntity = IEntityRegistry::Get().FindEntity(sName);
    PROJECT_GUARD(pEntity != nullptr, "camera");
    CCameraCtrl* pDynamic = GetCtrl(CGlobalRntStringsMng::GetInstance()->m_sDYNAMIC);
    const CType* pDynamicType = FindType(CRntString("CDynamicCameraCtrl"));
    // Done before the test for an unchanged target, so naming the same entity again still releases
    // a fixed dynamic camera.
    if (pDynamic != nullptr && pDynamicType != nullptr && pDynamic->IsA(pDynamicType))
        pDynamic->SetBoolVariable("bFixed", false);
    // An unchanged target keeps its safe-zone list with all added entities; a new one starts with
    // a list that holds only itself.
    if (m_wpTarget.Get() == pEntity) return;
    m_wpTarget.Assign(pEntity->GetWeakRefTarget());
    m_SafeZone.Clear();
    SSafeZoneEntity entry;
    entry.m_wpEntity.Assign(pEntity->GetWeakRefTarget());
    m_SafeZone.PushBack(entry);
}

// Copies the settings of a logic camera and, with bActivate, tries to make its controller active.
// Without bActivate the values are stored but the active list and m_sLastLogicCamera stay as they
// are.
void CCameraComponent::ActivateRailCamera(const SLogicCamera& camera, bool bRawChange, bool bApplyInterp,
                                          bool bActivate) {
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    const CRntString& sName = camera.m_sController.IsEmpty() ? pKeys->m_sDYNAMIC : camera.m_sController;
    // The rail controller is left to the Lua function, which gets the camera's name; none of the
    // settings below are applied here.
    if (sName == pKeys->m_sRAIL) {
        CallLuaFunctionByName("Scenario.ActivateRailCamera", "sb", camera.m_sName.CStr(), bRawChange);
    } else {
        CCameraCtrl* pCtrl = GetCtrl(sName);
        if (CCameraCtrl::IsCombatCameraCtrl(pCtrl) != nullptr) {
            CTeamManager::GetInstance()->DistributeAttackers();
        }
        CCameraCtrl* pDynamic = GetCtrl(pKeys->m_sDYNAMIC);
        const CType* pDynamicType = FindType(CRntString("CDynamicCameraCtrl"));
        const bool bDynamicClass = pDynamic != nullptr && pDynamicType != nullptr && pDynamic->IsA(pDynamicType);
        // Shared by the fixed and the following branch. The safe-zone measures are reset only when
        // the camera is to be activated.
        auto setCtrlValues = [&]() {
            // The rail names a controller the camera may lack.
            if (pCtrl == nullptr) return;
            pCtrl->m_fSafeZonePctX = camera.m_fSafeZoneX;
            if (bActivate) ResetSafeZoneEntities();
            pCtrl->m_fSafeZonePctY = camera.m_fSafeZoneY;
            if (bActivate) ResetSafeZoneEntities();
            pCtrl->m_fTrackLookAngleX = camera.m_fTrackLookAngleX;
            pCtrl->m_fTrackLookAngleY = camera.m_fTrackLookAngleY;
        };
        CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
        // A fixed camera takes its place from the logic camera and leaves the follow offsets
        // alone. A following one needs the player; without a player only the field of view and the
        // blend values below are taken.
        if (camera.m_bFixed) {
            if (bDynamicClass) pDynamic->SetBoolVariable("bFixed", true);
            if (pCtrl != nullptr) {
                pCtrl->SetPosition(camera.m_vPosition);
                pCtrl->SetDirection(camera.m_vTarget);
            }
            setCtrlValues();
        } else if (pPlayer != nullptr) {
            // Comes first because it also clears bFixed, which an earlier fixed camera may have
            // left on.
            SetTargetEntityByName(pPlayer->GetName());
            m_fDesiredExtraZDist = camera.m_fExtraZDistance;
            m_fDesiredHorizontalPOVOffset = camera.m_fHorizontalPOVOffset;
            m_fDesiredVerticalPOVOffset = camera.m_fVerticalPOVOffset;
            m_fDesiredHorizontalOffset = camera.m_fHorizontalOffset;
            m_fDesiredVerticalOffset = camera.m_fVerticalOffset;
            m_bRelativeToDirection = camera.m_bRelativeToDirection;
            setCtrlValues();
            if (bDynamicClass) pDynamic->SetBoolVariable("bLookDownOnJump", camera.m_bLookDownOnJump);
        }
        m_fDefaultFov = camera.m_fSwitchValue;
        if (bApplyInterp) {
            m_fParamsInterp = camera.m_fParamsBlend;
            m_fDefaultInterp = camera.m_fDefaultBlend;
        }
        if (!bActivate) return;
        // Another controller on top, such as a zoom, is not pushed aside: the settings are kept,
        // but the activation is left out. The rail, the animated and a disabled controller do give
        // way.
        CCameraCtrl* pTop = GetTopCtrl();
        // With no active controller any may take over.
        const bool bMayActivate = pTop == nullptr || pTop->GetName() == camera.m_sController ||
                                  pTop->GetName() == pKeys->m_sRAIL || pTop->GetName() == pKeys->m_sANIMATED ||
                                  pTop->IsDisabled();
        if (bMayActivate) ActivateCtrlByName(camera.m_sController, bRawChange);
    }
    if (bActivate) m_sLastLogicCamera = camera.m_sName;
}

// A fixed depth of 0 or more wins, so a negative value selects the computed one. That uses the
// distance along z only: with 10 between them, mode 1 and value 0.5 give 5, mode 2 and value 4
// give 6, and any other mode gives 10.
float CCameraComponent::ComputeFocusDepth(CEntity* pEntity, const CVector3D& vCameraPos) {
    if (m_fFixedFocusDepth >= 0.0f) return m_fFixedFocusDepth;
    // No entity to focus on (no player yet).
    if (pEntity == nullptr) return 0.0f;
    const float fDistance = std::fabs(pEntity->GetPosition().z - vCameraPos.z);
    float fDepth = fDistance;
    if (m_iFocusDepthMode == 1) fDepth = fDistance * m_fFocusDepthValue;
    else if (m_iFocusDepthMode == 2) fDepth = fDistance - m_fFocusDepthValue;
    if (base::stats::CStatsRegistry* pStats = base::stats::CStatsRegistry::GetInstance()) {
        pStats->SetStat("Depth", m_fFocusDepthValue);
    }
    // Keeps the computed depth at 1 or more: distance 10 less value 12 would be -2 and becomes 1.
    return fDepth < 1.0f ? 1.0f : fDepth;
}

namespace {

// The cutscene the player holds while it plays (or has one queued), else null.
const CCutscene* BusyCutscene() {
    const CCutscenePlayer* pPlayer = CCutscenePlayer::GetInstancePtr();
    return pPlayer != nullptr && pPlayer->IsPlaying() ? pPlayer->GetCurrent() : nullptr;
}

}  // namespace

// While a cutscene is busy the far plane it has saved is taken over; otherwise the default one is
// used.
void CCameraComponent::SaveFarPlane() {
    const CCutscene* pCutscene = BusyCutscene();
    m_fSavedFar = pCutscene != nullptr ? pCutscene->GetSavedFar() : m_fDefaultFar;
}

// Follows the same rule as SaveFarPlane, for the near plane.
void CCameraComponent::SaveNearPlane() {
    const CCutscene* pCutscene = BusyCutscene();
    m_fSavedNear = pCutscene != nullptr ? pCutscene->GetSavedNear() : m_fDefaultNear;
}
