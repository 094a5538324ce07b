// CCameraComponent: lifetime, the frame update and the camera item.
#include "game/components/camera/CameraComponent.h"

#include <cmath>

#include "base/keys/GlobalRntStringsMng.h"
#include "base/mem/Memory.h"
#include "base/stats/StatsRegistry.h"
#include "engine/facade/Engine.h"
#include "engine/items/camera/Camera.h"
#include "game/components/camera/CameraEntityQueries.h"
#include "game/components/camera/controllers/CameraCtrl.h"
#include "game/components/camera/effects/CameraFX_Shake.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/input/IPadObserverRegistry.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/world/teams/TeamManager.h"

using base::global::CGlobalRntStringsMng;
using base::global::CRntString;
using base::math::CVector3D;
using engine::items::camera::ICamera;

// Runs a game camera: one controller on top of a list works out the view, effects alter it, and
// the result goes to the engine's camera item. Init makes that item and the named controllers,
// which the name table owns; the active list only points at them, its head being the one that
// drives. Update does the frame in a fixed order: timers, shared offsets, requests for other
// controllers, choice of the head, blend speed, the head's tick, effects, camera item. The two
// offset arrays, desired and current, share one index order. Without a camera item, or with no
// enabled controller, the frame ends early and the item keeps its last view.
DEFINE_TYPE(CCameraComponent) {
    // These defaults repeat the member initialisers in the header; change both together.
    TYPE_VAR(m_fDesiredExtraZDist, 'f', 0.0f);
    TYPE_VAR(m_fDesiredHorizontalPOVOffset, 'f', 0.0f);
    TYPE_VAR(m_fDesiredVerticalPOVOffset, 'f', 0.0f);
    TYPE_VAR(m_fDesiredHorizontalOffset, 'f', 0.0f);
    TYPE_VAR(m_fDesiredVerticalOffset, 'f', 0.0f);
    TYPE_VAR(m_fParamsInterp, 'f', 1.0f);
    TYPE_VAR(m_fDefaultInterp, 'f', 1.0f);
    TYPE_VAR(m_fCurrentInterp, 'f', 1.0f);
    TYPE_VAR(m_fCurrentInterpChangeSpeed, 'f', -1.0f);
    TYPE_VAR(m_fDefaultNear, 'f', 100.0f);
    TYPE_VAR(m_fDefaultFar, 'f', 60000.0f);
    TYPE_VAR(m_bRelativeToDirection, 'b', true);
}

// The mask holds just the bits ReadEditPad decodes: 16 to 512 add up to 0x3F0, and 0x200000 with
// 0x400000 gives 0x600000. The observer gets no events until SetEditMode registers it.
CCameraComponent::CCameraComponent() : m_PadObserver("CameraComponent", kEditButtonMask) {
    m_PadObserver.m_bActiveWhilePaused = true;
}

// The cached component is checked against the type before the cast, so one of another class gives
// null instead of a wrong pointer.
CCameraComponent* CCameraComponent::Of(const CEntity* pCamera) {
    CComponent* pComponent = pCamera != nullptr ? pCamera->GetCachedComponent(E_CACHED_CAMERA) : nullptr;
    return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CCameraComponent*>(pComponent) : nullptr;
}

// This is the controller's own value, read before the effects of the frame, so a field of view
// changed by an effect does not show here; m_fCurrentFov holds the one last applied.
float CCameraComponent::GetCurrentFov() const {
    const CCameraCtrl* pTop = GetTopCtrl();
    return pTop != nullptr ? pTop->m_fCurrentFov : m_fDefaultFov;
}

// The order matters: the observer leaves the registry first because it is a member of this object,
// and the top controller is deactivated while the camera item and the controllers still exist. The
// active list is emptied before the controllers are deleted, since it points at the same objects.
CCameraComponent::~CCameraComponent() {
    if (m_bPadObserverRegistered) {
        if (IPadObserverRegistry* pRegistry = GetPadObserverRegistry()) pRegistry->RemoveObserver(&m_PadObserver);
        m_bPadObserverRegistered = false;
    }
    if (CCameraCtrl* pTop = GetTopCtrl()) pTop->Deactivate();
    m_Active.Resize(0);
    if (m_pCameraItem != nullptr) {
        // The engine may already be gone at shut-down.
        CEngine* pEngine = CEngine::GetInstancePtr();
        if (pEngine != nullptr) {
            // The item leaves the active slot before it is destroyed, so the engine is not left
            // with a dead camera in slot 0.
            if (pEngine->IsActiveCamera(m_pCameraItem, 0)) pEngine->SetActiveCamera(nullptr, 0);
            pEngine->DestroyItem(m_pCameraItem);
        }
        m_pCameraItem = nullptr;
    }
    for (auto* p = m_Ctrls.GetHead(); p != nullptr; p = p->GetNext()) base::mem::Delete(p->GetValue());
    m_Ctrls.Clear();
    for (const SEffect& effect : m_Effects) ReleaseEffect(effect);
    m_Effects.Clear();
    m_wpTarget.Reset();
    m_wpScript.Reset();
}

// The index must be 0 to 4 and is not checked. The order is that of m_afCurrentOffsets, and
// ReadEditPad uses the same indices as plain numbers, so a reordering must change all three.
float* CCameraComponent::DesiredOffset(int32_t i) {
    float* apOffsets[5] = {&m_fDesiredExtraZDist, &m_fDesiredHorizontalPOVOffset, &m_fDesiredVerticalPOVOffset,
                           &m_fDesiredHorizontalOffset, &m_fDesiredVerticalOffset};
    return apOffsets[i];
}

// The target is held weakly, so once it is gone the player takes its place without any call here.
CEntity* CCameraComponent::GetFacingEntity() const {
    CEntity* pEntity = m_wpTarget.Get();
    if (pEntity == nullptr) pEntity = IEntityRegistry::Get().GetPlayer();
    return pEntity;
}

void CCameraComponent::OnVariableChanged(const SVariable* pVariable) {
    (void)pVariable;
    m_bParamsChanging = true;
    CVector3D vFacing;
    // When no facing can be had, the one kept from the last change stays.
    if (camera::GetMovementFacing(GetFacingEntity(), vFacing)) m_vFacingAtChange = vFacing;
}

// A missing "SCRIPT" component is no failure: the reference is emptied and the result is still
// true.
bool CCameraComponent::BindSiblings() {
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    CComponent* pScript = m_pOwner != nullptr ? m_pOwner->GetComponentByName(pKeys->m_sSCRIPT.CStr()) : nullptr;
    m_wpScript.Assign(pScript != nullptr ? pScript->GetWeakRefTarget() : nullptr);
    return true;
}

// Any call, on or off, cancels a running timed disable; Update also ends its own countdown through
// here.
void CCameraComponent::SetEnabled(bool bEnabled) {
    m_fDisableTimer = -1.0f;
    CComponent::SetEnabled(bEnabled);
}

void CCameraComponent::DebugDraw() {
    if (CCameraCtrl* pTop = GetTopCtrl()) pTop->DebugDraw();
}

void CCameraComponent::ResetCtrls() {
    for (auto* p = m_Ctrls.GetHead(); p != nullptr; p = p->GetNext()) p->GetValue()->Reset();
}

// May be called again: an existing camera item is reused and takes the new projection and view,
// and the defaults are replaced, but controllers already made are neither remade nor told the new
// start values.
void CCameraComponent::Init(float fFov, float fNear, float fFar, const CVector3D& vPosition,
                            const CVector3D& vDirection) {
    CEngine* pEngine = CEngine::GetInstance();
    // Before the engine has a device no camera item is made; the values are kept for later.
    if (m_pCameraItem == nullptr && pEngine->IsReady()) {
        m_pCameraItem = pEngine->CreateCamera();
        if (m_pCameraItem != nullptr) pEngine->SetActiveCamera(m_pCameraItem, 0);
    }
    if (m_pCameraItem != nullptr) {
        m_pCameraItem->SetProjection(fFov, fNear, fFar);
        m_pCameraItem->SetPosition(vPosition);
        m_pCameraItem->SetDirection(vDirection);
        m_pCameraItem->Refresh();
    }
    m_fCurrentFov = m_fDefaultFov = fFov;
    m_fCurrentNear = m_fDefaultNear = fNear;
    m_fCurrentFar = m_fDefaultFar = fFar;
    m_fDefaultRoll = 0.0f;
    if (m_Ctrls.GetCount() == 0) {
        const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
        struct SCtrlClass {
            const CRntString CGlobalRntStringsMng::*pName;
            const char* szClass;
        };
        // The table must have exactly kCtrlCount rows: with fewer, the rest would be zero-filled
        // and the loop below would use a null member pointer.
        static const SCtrlClass s_aCtrls[kCtrlCount] = {
            {&CGlobalRntStringsMng::m_sCOMBAT, "CCombatCameraCtrl"},
            {&CGlobalRntStringsMng::m_sDYNAMIC, "CDynamicCameraCtrl"},
            {&CGlobalRntStringsMng::m_sPUREFOLLOW, "CPureFollowCameraCtrl"},
            {&CGlobalRntStringsMng::m_sRAIL, "CRailCameraCtrl"},
            {&CGlobalRntStringsMng::m_sFREECAMERA, "CFreeCameraCtrl"},
            {&CGlobalRntStringsMng::m_sZOOM, "CZoomCameraCtrl"},
            {&CGlobalRntStringsMng::m_sSYNCRONIZEDBLOCK, "CSynchronizedBlockCameraCtrl"},
            {&CGlobalRntStringsMng::m_sLEVELUP, "CLevelUpCameraCtrl"},
            {&CGlobalRntStringsMng::m_sTOPVIEW, "CTopViewCameraCtrl"},
            {&CGlobalRntStringsMng::m_sANIMATED, "CAnimatedCameraCtrl"},
            {&CGlobalRntStringsMng::m_sANIMATEDBYAXIS, "CAnimatedByAxisCameraCtrl"},
        };
        for (const SCtrlClass& entry : s_aCtrls) {
            CCameraCtrl* pCtrl = CreateCtrl(entry.szClass);
            if (pCtrl == nullptr) continue;  // a class not registered activates nothing
            const CRntString& sName = pKeys->*entry.pName;
            pCtrl->Init(this, vDirection, sName, vPosition, m_fDefaultFov, m_fDefaultRoll, m_fDepth);
            // The table owns the controllers it takes; one it refuses has no other owner and is
            // deleted at once.
            if (m_Ctrls.Insert(sName, pCtrl) == nullptr) base::mem::Delete(pCtrl);
        }
    }
    if (base::stats::CStatsRegistry* pStats = base::stats::CStatsRegistry::GetInstance())
        pStats->SetStat("Depth", m_fDepth);
}

CCameraCtrl* CCameraComponent::CreateCtrl(const char* szClass) const {
    return CreateTypedObjectByName<CCameraCtrl>(CRntString(szClass), base::mem::E_ALLOC_LOGIC);
}

// Example: m_fParamsInterp 100, a frame of 0.02 s and differences of 40 and 10 give a fraction of
// 100 x 0.02 / 40 = 0.05, so the two move by 2 and 0.5. The next frame has 38 and 9.5 left, and
// again they move by 2 and 0.5.
void CCameraComponent::UpdateOffsets(float fDt) {
    float fLargest = 0.0f;
    for (int32_t i = 0; i < 5; ++i)
        fLargest = std::fmax(fLargest, std::fabs(*DesiredOffset(i) - m_afCurrentOffsets[i]));
    // This also keeps the division below from a zero difference. The offsets are not snapped here,
    // so a gap of up to 5 units may remain.
    if (fLargest <= kOffsetTolerance) {
        m_bParamsChanging = false;
        return;
    }
    // The largest moves m_fParamsInterp units a second; each moves by the same fraction
    // of its own difference, so all five arrive in the same frame.
    const float fFraction = m_fParamsInterp * fDt / fLargest;
    for (int32_t i = 0; i < 5; ++i) {
        const float fDifference = *DesiredOffset(i) - m_afCurrentOffsets[i];
        // A long frame could pass the target: a difference of 6 with a step of 10 gives a fraction
        // of 1.67, so from 1 upwards the target itself is taken.
        if (fFraction >= 1.0f) m_afCurrentOffsets[i] = *DesiredOffset(i);
        else m_afCurrentOffsets[i] += fDifference * fFraction;
    }
}

void CCameraComponent::UpdateCombatCheck(float fDt) {
    // The cutscene player is made with the first cutscene; without it none plays.
    CCutscenePlayer* pCutscenes = CCutscenePlayer::GetInstancePtr();
    if (pCutscenes != nullptr && pCutscenes->IsPlaying()) {
        // The timer is kept full while the cutscene plays, so the first look comes a whole period
        // after its end.
        m_fCombatCheckTimer = kCombatCheckPeriod;
        return;
    }
    m_fCombatCheckTimer -= fDt;
    if (m_fCombatCheckTimer > 0.0f) return;
    // Restarted before the tests below, so a look that finds nothing also waits a full period. The
    // timer starts at 0, which makes the first update look at once.
    m_fCombatCheckTimer = kCombatCheckPeriod;
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    if (IsCtrlActive(pKeys->m_sCOMBAT) || !CTeamManager::GetInstance()->IsInCombat()) return;
    CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    if (camera::IsInZoneWithoutCombatCamera(pPlayer)) return;
    ActivateCtrlByName(pKeys->m_sCOMBAT, false);
}

// Each input sets its target 200 units from the current offset, not from the old target. While a
// button is held the target stays ahead and the offset keeps moving at its usual speed; after
// release it runs on to the last target. Example: with a current offset of 50, button 16 asks for
// 250.
void CCameraComponent::ReadEditPad() {
    float fStickX = 0.0f;
    float fStickY = 0.0f;
    for (int32_t i = 0; i < m_PadObserver.m_iEventCount && i < SPadObserverData::kMaxEvents; ++i) {
        const SPadEvent& event = m_PadObserver.m_aEvents[i];
        // The stick values are taken before the test of the event kind, so they count for events
        // of every kind; with several in one frame the last one wins.
        if (event.m_uButton == 0x200000u) fStickX = event.m_fValue;
        if (event.m_uButton == 0x400000u) fStickY = event.m_fValue;
        if (event.m_iKind != E_PAD_EVENT_HELD) continue;
        switch (event.m_uButton) {
            case 16: m_fDesiredHorizontalPOVOffset = m_afCurrentOffsets[1] + 200.0f; break;
            case 32: m_fDesiredHorizontalPOVOffset = m_afCurrentOffsets[1] - 200.0f; break;
            case 64: m_fDesiredVerticalPOVOffset = m_afCurrentOffsets[2] + 200.0f; break;
            case 128: m_fDesiredVerticalPOVOffset = m_afCurrentOffsets[2] - 200.0f; break;
            case 256: m_fDesiredExtraZDist = m_afCurrentOffsets[0] - 200.0f; break;
            case 512: m_fDesiredExtraZDist = m_afCurrentOffsets[0] + 200.0f; break;
            default: break;
        }
    }
    // The events are used up here; kept, they would be applied again in the next frame.
    m_PadObserver.m_iEventCount = 0;
    if (fStickX > 0.5f) m_fDesiredHorizontalOffset = m_afCurrentOffsets[3] + 200.0f;
    else if (fStickX < -0.5f) m_fDesiredHorizontalOffset = m_afCurrentOffsets[3] - 200.0f;
    if (fStickY > 0.5f) m_fDesiredVerticalOffset = m_afCurrentOffsets[4] + 200.0f;
    else if (fStickY < -0.5f) m_fDesiredVerticalOffset = m_afCurrentOffsets[4] - 200.0f;
}

// Example: with A and B disabled and C enabled, A is deactivated, A and B leave the list, C is
// activated and the result is true. An enabled head gets no call at all. B gets no Deactivate, as
// only the first head was on top. The loop ends only because RemoveActive takes the head out each
// time.
bool CCameraComponent::ChooseTopCtrl() {
    bool bRemovedAny = false;
    while (m_Active.GetCount() > 0) {
        CCameraCtrl* pHead = m_Active[0];
        if (!pHead->IsDisabled()) {
            if (bRemovedAny) pHead->Activate(m_pCameraItem);
            return true;
        }
        if (!bRemovedAny) pHead->Deactivate();
        RemoveActive(pHead);
        bRemovedAny = true;
    }
    return false;
}

void CCameraComponent::UpdateInterp(float fDt) {
    CCameraCtrl* pTop = GetTopCtrl();
    // Counts down in every case, so a temporary speed also runs out while a track key or the
    // controller's own speed hides it.
    m_fTemporaryInterpTimer -= fDt;
    CProps* pKey = camera::GetTrackKey(m_wpTarget.Get(), "Interpolate Camera Controller");
    if (pKey != nullptr) {
        m_fCurrentInterp = camera::GetFloat(*pKey, "Interpolation Speed", m_fCurrentInterp);
        // A track key wins over all other speeds and is taken at once, without the easing below.
        return;
    }
    // The first that applies wins: the controller's track speed, its own speed, the temporary
    // speed, the default.
    float fGoal = m_fDefaultInterp;
    if (pTop != nullptr && pTop->GetTrackInterp() > 0.0f) {
        fGoal = pTop->GetTrackInterp();
    } else if (pTop != nullptr && pTop->GetOwnInterp() > 0.0f) {
        fGoal = pTop->GetOwnInterp();
    } else if (m_fTemporaryInterpTimer > 0.0f) {
        fGoal = m_fTemporaryInterp;
    } else {
        m_fTemporaryInterpTimer = 0.0f;
    }
    // A negative change speed jumps to the goal, while 0 freezes the current value. Otherwise a
    // share of the remaining gap is closed: from 1 towards 3 at speed 2 in 0.1 s, the share is 0.2
    // and the result 1.4. The clamp to 1 keeps a long frame from passing the goal.
    if (m_fCurrentInterpChangeSpeed >= 0.0f) {
        float fFraction = m_fCurrentInterpChangeSpeed * fDt;
        fFraction = fFraction < 0.0f ? 0.0f : (fFraction > 1.0f ? 1.0f : fFraction);
        m_fCurrentInterp += (fGoal - m_fCurrentInterp) * fFraction;
    } else {
        m_fCurrentInterp = fGoal;
    }
}

void CCameraComponent::ApplyToCamera(const CVector3D& vPosition, const CVector3D& vDirection, float fFov, float fRoll,
                                     float fFocusDepth) {
    (void)fRoll;  // the camera item has no roll of its own
    // No camera item yet (the engine had no device), or an animation drives it.
    if (m_pCameraItem == nullptr || m_pCameraItem->IsAnimated()) return;
    m_fCurrentFov = fFov;
    // The planes are the default ones, so a change to those reflected members reaches the camera
    // in the next applied frame.
    m_pCameraItem->SetProjection(fFov, m_fDefaultNear, m_fDefaultFar);
    m_pCameraItem->SetPosition(vPosition);
    m_pCameraItem->SetDirection(vDirection);
    m_pCameraItem->SetFocusDistance(fFocusDepth < 1.0f ? 1.0f : fFocusDepth);
    m_pCameraItem->Refresh();
}

void CCameraComponent::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    if (!m_bEnabled) return;
    float fDt = fElapsed;
    // Only a positive timer counts; -1 means none is set. It uses the elapsed time before the
    // slow-motion correction below.
    if (m_fDisableTimer > 0.0f) {
        m_fDisableTimer -= fDt;
        if (m_fDisableTimer <= 0.0f) {
            SetEnabled(false);
            return;
        }
    }
    if (m_bIgnoreSlomo) {
        const float fScale = CGameManager::Get().GetTimeScale();
        // Example: at a time scale of 0.25, an elapsed 0.005 s becomes 0.02 s, so the camera keeps
        // its normal pace in slow motion.
        if (fScale > 0.0f) fDt /= fScale;  // a stopped clock keeps dt as it is
    }
    // No camera item yet: the engine had no device when the camera started.
    if (m_pCameraItem == nullptr) return;
    // The offsets move before the controller ticks, so it sees this frame's values. The edit pad
    // is read later, so its new targets start to act in the next frame.
    UpdateOffsets(fDt);
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    // Asked again in each frame while the request stands. This and the combat check come before
    // the choice of the head, so a controller they bring up can drive this same frame.
    if (m_bFreeCameraRequest) ActivateCtrlByName(pKeys->m_sFREECAMERA, false);
    UpdateCombatCheck(fDt);
    if (m_bEditMode) ReadEditPad();
    if (!ChooseTopCtrl()) return;
    UpdateInterp(fDt);
    // Fetched only now, because ChooseTopCtrl may have changed the head.
    CCameraCtrl* pTop = GetTopCtrl();
    pTop->Tick(fDt);
    // The effects work on these copies, so a shake does not feed back into the controller's own
    // position and direction.
    CVector3D vPosition = pTop->m_vCurrentPos;
    CVector3D vDirection = pTop->m_vCurrentDir;
    float fFov = pTop->m_fCurrentFov;
    float fRoll = pTop->m_fCurrentRoll;
    const float fFocusDepth = pTop->m_fCurrentFocusDepth;
    // The effects in list order; a finished one leaves the list in the same frame.
    for (auto* p = m_Effects.GetHead(); p != nullptr;) {
        // Taken before the effect runs, since its node may leave the list below.
        auto* pNext = p->m_pNext;
        CTypedObject* pObject = p->m_value.m_pEffect;
        if (CTypedObject::IsA(pObject, CCameraFX::GetStaticType())) {
            auto* pEffect = static_cast<CCameraFX*>(pObject);
            pEffect->Update(fDt, m_pCameraItem, vPosition, vDirection, fFov, fRoll);
            if (pEffect->IsFinished()) {
                // Copied because the entry is still needed after its node is removed. An effect
                // the list does not own is told OnRemoved and left to its creator; an owned one is
                // deleted.
                const SEffect effect = p->m_value;
                m_Effects.RemoveNode(p);
                if (!effect.m_bOwned) pEffect->OnRemoved();
                ReleaseEffect(effect);
            }
        }
        p = pNext;
    }
    ApplyToCamera(vPosition, vDirection, fFov, fRoll, fFocusDepth);
}

void CCameraComponent::SetEditMode(bool bEditMode) {
    m_bEditMode = bEditMode;
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    CComponent* pInput = pPlayer != nullptr ? pPlayer->GetComponentByName(pKeys->m_sINPUT.CStr()) : nullptr;
    // The player's input component is off during edit mode, so the pad moves the camera offsets
    // and not the player.
    if (pInput != nullptr) pInput->SetEnabled(!bEditMode);
    IPadObserverRegistry* pRegistry = GetPadObserverRegistry();
    // The flag keeps a repeated switch-on from registering the same observer twice.
    if (bEditMode && !m_bPadObserverRegistered) {
        if (m_PadObserver.m_iDelay < 1) m_PadObserver.m_iDelay = 1;
        if (pRegistry != nullptr) pRegistry->AddObserver(&m_PadObserver);
        m_bPadObserverRegistered = true;
    } else if (!bEditMode) {
        if (m_bPadObserverRegistered && pRegistry != nullptr) pRegistry->RemoveObserver(&m_PadObserver);
        m_bPadObserverRegistered = false;
        // Events not yet read are dropped, so they cannot move the offsets when edit mode starts
        // again.
        m_PadObserver.m_iEventCount = 0;
    }
}

void CCameraComponent::ReleaseEffect(const SEffect& effect) {
    if (effect.m_bOwned) base::mem::Delete(effect.m_pEffect);
}

// An owned effect must be added only once, since each owning entry deletes its object. A null
// effect is ignored, which lets the walks over the list use the pointer unchecked.
void CCameraComponent::AddEffect(CTypedObject* pEffect, bool bOwned) {
    if (pEffect != nullptr) m_Effects.PushBack(SEffect{pEffect, bOwned});
}

// All matches go, not just the first. Unlike the end of an effect in Update, no OnRemoved is sent
// to those the list does not own.
void CCameraComponent::RemoveEffectsById(const CRntString& sId) {
    for (auto* p = m_Effects.GetHead(); p != nullptr;) {
        auto* pNext = p->m_pNext;
        // Letter case aside (the string compare also weighs the case-sensitive hashes).
        if (sId == p->m_value.m_pEffect->GetStringByName("m_sID", "").CStr()) {
            const SEffect effect = p->m_value;
            m_Effects.RemoveNode(p);
            ReleaseEffect(effect);
        }
        p = pNext;
    }
}

void CCameraComponent::RemoveShakes() {
    for (auto* p = m_Effects.GetHead(); p != nullptr;) {
        auto* pNext = p->m_pNext;
        if (CTypedObject::IsA(p->m_value.m_pEffect, CCameraFX_Shake::GetStaticType())) {
            const SEffect effect = p->m_value;
            auto* pShake = static_cast<CCameraFX_Shake*>(effect.m_pEffect);
            m_Effects.RemoveNode(p);
            // Must come before the release, after which an owned shake no longer exists to stop
            // its own vibration.
            pShake->StopVibration();
            if (!effect.m_bOwned) pShake->OnRemoved();
            ReleaseEffect(effect);
        }
        p = pNext;
    }
}
