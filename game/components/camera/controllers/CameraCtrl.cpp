// CCameraCtrl: lifetime, activation, the tick and the periodic update.
#include "game/components/camera/controllers/CameraCtrl.h"

#include <cmath>

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "engine/items/camera/FovConversion.h"
#include "engine/items/camera/ICamera.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/CameraEntityQueries.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/input/IPadObserverRegistry.h"
#include "game/core/types/Props.h"
#include "game/core/types/SVariable.h"

using base::global::CRntString;
using base::math::CVector3D;
using engine::items::camera::ICamera;

// Steers a camera through two sets of values, desired and current, each holding position,
// direction, field of view, roll and focus depth. Activate takes the current set from the camera
// item; from then on Tick lets Update refresh the desired set, either periodically or on each
// tick, and moves the current set towards it by m_fBlendFactor. Entities to be kept in view are
// listed in the component and corrected on the desired values first, then on the blended current
// ones. The component is held weakly, so the steps check for it and fall back to fixed values or
// skip work without it. Subclasses shape the result by overriding UpdateDesired, ApplyCameraTracks
// and the hooks called between the stages.
DEFINE_TYPE(CCameraCtrl) {
    TYPE_VAR(m_bEnabled, 'b', true);
    // A negative percentage means no limit on that axis; Tick leaves the current position
    // uncorrected when both are negative.
    TYPE_VAR(m_fSafeZonePctX, 'f', -1.0f);
    TYPE_VAR(m_fSafeZonePctY, 'f', -1.0f);
    TYPE_VAR(m_bSafeZoneCheckFloor, 'b', false);
    TYPE_VAR(m_fTrackLookAngleX, 'f', 13.0f);
    TYPE_VAR(m_fTrackLookAngleY, 'f', 13.0f);
    TYPE_VAR(m_bIgnoreCameraTracks, 'b', false);
    TYPE_VAR(m_bMaxZoomIn, 'b', false);
    TYPE_VAR(m_bUseBoundingBoxForCameraDist, 'b', true);
}

CCameraCtrl::CCameraCtrl() : m_PadObserver("CCameraCtrl", 0x600000u) {}

// The registry was given the address of m_PadObserver, so it has to be unregistered before the
// member is destroyed.
CCameraCtrl::~CCameraCtrl() {
    RegisterPadObserver(false);
    m_wpComponent.Reset();
    for (auto& wpEnemy : m_awpNearestEnemy) wpEnemy.Reset();
}

// Current and desired values start equal, so a blend before the first update has nothing to move.
// The component is dereferenced right after the assert and must not be null.
void CCameraCtrl::Init(CCameraComponent* pComponent, const CVector3D& vDirection, const CRntString& sName,
                       const CVector3D& vPosition, float fFov, float fRoll, float fDepth) {
    PROJECT_ASSERT(pComponent != nullptr);
    m_wpComponent.Assign(pComponent->GetWeakRefTarget());
    m_sName = sName;
    m_vCurrentPos = m_vDesiredPos = vPosition;
    m_vCurrentDir = m_vDesiredDir = vDirection;
    m_fCurrentFov = m_fDesiredFov = fFov;
    m_fCurrentRoll = m_fDesiredRoll = fRoll;
    m_fCurrentFocusDepth = m_fDesiredFocusDepth = fDepth;
    m_fCachedFov = fFov;
}

CCameraComponent* CCameraCtrl::GetComponent() const { return static_cast<CCameraComponent*>(m_wpComponent.Get()); }

CEntity* CCameraCtrl::GetPlayer() { return IEntityRegistry::Get().GetPlayer(); }

// Falls back to the player when there is no component or it has no target; the result can still be
// null when there is no player.
CEntity* CCameraCtrl::GetTrackEntity() const {
    CCameraComponent* pComponent = GetComponent();
    CEntity* pEntity = pComponent != nullptr ? pComponent->GetTargetEntity() : nullptr;
    return pEntity != nullptr ? pEntity : GetPlayer();
}

// Remembers the last value read, so a field of view is still available after Deactivate has
// dropped the camera item.
float CCameraCtrl::GetCameraFov() {
    if (m_pCamera != nullptr) m_fCachedFov = m_pCamera->GetFov();
    return m_fCachedFov;
}

// The angle is halved before the conversion, and the degrees are turned into radians for the
// tangent. Without a camera item the aspect is 16:9, and an aspect of zero or less is replaced by
// 1.
float CCameraCtrl::GetVerticalHalfTangent(float fFov) {
    const float fAspect = m_pCamera != nullptr ? m_pCamera->GetAspect() : 16.0f / 9.0f;
    const float fVertical =
        engine::items::camera::HorizontalToVerticalFov(fFov * 0.5f, fAspect > 0.0f ? fAspect : 1.0f);
    return std::tan(fVertical * 3.14159265f / 180.0f);
}

// The flag makes repeated calls with the same argument do nothing, so Activate, Deactivate and the
// destructor can call this in any order. Removal also clears the event count, so old events are
// not carried into the next activation.
void CCameraCtrl::RegisterPadObserver(bool bRegister) {
    IPadObserverRegistry* pRegistry = GetPadObserverRegistry();
    if (bRegister && !m_bPadObserverRegistered) {
        if (m_PadObserver.m_iDelay < 1) m_PadObserver.m_iDelay = 1;
        if (pRegistry != nullptr) pRegistry->AddObserver(&m_PadObserver);
        m_bPadObserverRegistered = true;
    } else if (!bRegister && m_bPadObserverRegistered) {
        if (pRegistry != nullptr) pRegistry->RemoveObserver(&m_PadObserver);
        m_bPadObserverRegistered = false;
        m_PadObserver.m_iEventCount = 0;
    }
}

void CCameraCtrl::OnVariableChanged(const SVariable* pVariable) {
    CCameraComponent* pComponent = GetComponent();
    if (pVariable != nullptr && pComponent != nullptr) {
        if (pVariable->m_sName == "m_fSafeZonePctX" || pVariable->m_sName == "m_fSafeZonePctY") {
            pComponent->ResetSafeZoneEntities();
        } else if (pVariable->m_sName == "m_bIgnoreCameraTracks" && m_bIgnoreCameraTracks) {
            // Once tracks are ignored the remembered track parameters are dropped, and the player
            // leaves the safe zone list unless it is the target itself.
            m_pFollowParams = m_pFixedLookAtParams = m_pFollowNodeParams = m_pEntityLookParams = nullptr;
            CEntity* pPlayer = GetPlayer();
            if (pPlayer != nullptr && pComponent->GetTargetEntity() != pPlayer)
                pComponent->RemoveSafeZoneEntity(pPlayer);
        }
    }
    // Forwarded whatever the name, even when nothing above matched.
    if (pComponent != nullptr) pComponent->OnVariableChanged(pVariable);
}

// The roll is not read from the camera item, so m_fCurrentRoll keeps its value; so does the
// direction when the item returns none.
void CCameraCtrl::ReadCurrentFromCamera(ICamera* pCamera) {
    // No camera item yet (the engine had no device): the values stay.
    if (pCamera == nullptr) return;
    pCamera->GetWorldPosition(m_vCurrentPos);
    if (const CVector3D* pDirection = pCamera->GetDirection()) m_vCurrentDir = *pDirection;
    m_fCurrentFov = pCamera->GetFov();
    m_fCurrentFocusDepth = pCamera->GetFocusDistance();
}

void CCameraCtrl::WriteCurrentToCamera(ICamera* pCamera) {
    // No camera item yet (the engine had no device): nothing to write.
    if (pCamera == nullptr) return;
    CCameraComponent* pComponent = GetComponent();
    const float fNear = pComponent != nullptr ? pComponent->m_fDefaultNear : 100.0f;
    const float fFar = pComponent != nullptr ? pComponent->m_fDefaultFar : 60000.0f;
    pCamera->SetProjection(m_fCurrentFov, fNear, fFar);
    pCamera->SetPosition(m_vCurrentPos);
    pCamera->SetDirection(m_vCurrentDir);
    // The focus distance is kept at 1 or more: a depth of 0, as before any focus was set, is
    // written as 1.
    pCamera->SetFocusDistance(m_fCurrentFocusDepth < 1.0f ? 1.0f : m_fCurrentFocusDepth);
    pCamera->Refresh();
}

bool CCameraCtrl::TestEntryInside(SSafeZoneEntity& entry, float fPctX, float fPctY) {
    CEntity* pEntity = entry.m_wpEntity.Get();
    // The entity has died.
    if (pEntity == nullptr) return false;
    // The test works on a copy, so it cannot move the current position. Each axis is tested alone
    // by passing -1 for the other, and both must pass.
    CVector3D vPosition = m_vCurrentPos;
    const bool bX = KeepEntityInSafeZone(false, vPosition, true, entry.m_fDistX, entry.m_fDistY, m_vCurrentDir, 0.0f,
                                         pEntity, fPctX, -1.0f, m_bSafeZoneCheckFloor);
    const bool bY = KeepEntityInSafeZone(false, vPosition, true, entry.m_fDistX, entry.m_fDistY, m_vCurrentDir, 0.0f,
                                         pEntity, -1.0f, fPctY, m_bSafeZoneCheckFloor);
    return bX && bY;
}

void CCameraCtrl::Activate(ICamera* pCamera) {
    m_fTimeActive = 0.0f;
    m_bActive = true;
    m_pCamera = pCamera;
    CCameraComponent* pComponent = GetComponent();
    if (pComponent != nullptr) pComponent->ResetSafeZoneEntities();
    ReadCurrentFromCamera(pCamera);
    // With m_bBlendIn cleared the camera jumps: the values are prepared, copied to current and
    // written out at once. The flag is then set again, so the jump holds for one activation.
    if (!m_bBlendIn) {
        PrepareValues();
        WriteCurrentToCamera(pCamera);
        m_bBlendIn = true;
    } else {
        // When blending in, only the desired values are to change; the current ones are read again
        // so that the blend starts from what the camera shows.
        Update();
        ReadCurrentFromCamera(pCamera);
    }
    float fPctX = -1.0f;
    float fPctY = -1.0f;
    GetSafeZonePct(fPctX, fPctY);
    if (pComponent != nullptr) {
        // The inside flags depend on the current position and direction, so they are worked out
        // only after either branch above has settled those.
        pComponent->ResetSafeZoneEntities();
        for (SSafeZoneEntity& entry : pComponent->GetSafeZoneEntities()) {
            entry.m_bInside = TestEntryInside(entry, fPctX, fPctY);
        }
    }
    PostActivate(0.0f);
    RegisterPadObserver(true);
}

void CCameraCtrl::Deactivate() {
    m_fTimeActive = 0.0f;
    m_bActive = false;
    m_pCamera = nullptr;
    RegisterPadObserver(false);
}

// The base supplies only field of view and roll; position, direction and focus depth keep their
// values unless a subclass sets them.
void CCameraCtrl::UpdateDesired() {
    // A controller activated directly, not made by a camera component, has none: its values stay.
    CCameraComponent* pComponent = GetComponent();
    if (pComponent == nullptr) return;  // see above
    m_fDesiredFov = pComponent->GetDefaultFov();
    m_fDesiredRoll = pComponent->GetDefaultRoll();
}

void CCameraCtrl::Update() {
    // Kept for the flip test at the end, which compares the direction before and after this
    // update.
    const CVector3D vOldPos = m_vDesiredPos;
    const CVector3D vOldDir = m_vDesiredDir;
    UpdateDesired();
    // Must come after UpdateDesired, so that tracks can override its result, and before
    // KeepsSafeZone, which a subclass may base on m_bTrackApplied.
    m_bTrackApplied = m_bIgnoreCameraTracks ? false : ApplyCameraTracks();
    m_PadObserver.m_iEventCount = 0;
    CCameraComponent* pComponent = GetComponent();
    if (KeepsSafeZone() && pComponent != nullptr) {
        float fPctX = -1.0f;
        float fPctY = -1.0f;
        // Called before the entity list is walked, because it may reset that list.
        GetSafeZonePct(fPctX, fPctY);
        m_vDesiredPos = FitSafeZone(m_vDesiredPos, m_vDesiredDir);
        for (SSafeZoneEntity& entry : pComponent->GetSafeZoneEntities()) {
            CEntity* pEntity = entry.m_wpEntity.Get();
            // Only entities still outside are handled here. The two calls share m_vDesiredPos, so
            // the Y pass starts from whatever the X pass left.
            if (entry.m_bInside || pEntity == nullptr) continue;
            KeepEntityInSafeZone(true, m_vDesiredPos, false, entry.m_fDistX, entry.m_fDistY, m_vDesiredDir, 0.0f,
                                 pEntity, fPctX, -1.0f, m_bSafeZoneCheckFloor);
            KeepEntityInSafeZone(true, m_vDesiredPos, false, entry.m_fDistX, entry.m_fDistY, m_vDesiredDir, 0.0f,
                                 pEntity, -1.0f, fPctY, m_bSafeZoneCheckFloor);
        }
        PostUpdate(0.0f);
    }
    // Tracks rule, or no camera component (a controller activated directly), or no change under way.
    if (m_bTrackApplied || pComponent == nullptr || !pComponent->IsParamsChanging()) return;
    CEntity* pTarget = pComponent->GetTargetEntity();
    CVector3D vFacing;
    // No target, or one without a movement, gives no facing to follow.
    if (pTarget == nullptr || !camera::GetMovementFacing(pTarget, vFacing)) return;
    // A dot product of zero or more means the facing is within 90 degrees of the one at the
    // change. For example (1, 0, 0) then and (0.8, 0.6, 0) now gives 0.8, the same facing.
    const bool bSameFacing = vFacing.Dot(pComponent->GetFacingAtChange()) >= 0.0f;
    const bool bFlipped = (vOldDir.x > 0.0f && m_vDesiredDir.x < 0.0f) || (vOldDir.x < 0.0f && m_vDesiredDir.x > 0.0f);
    if (bSameFacing && bFlipped) {
        // The direction changed sides in x though the target did not turn round, so only part of
        // the step is taken. With a blend factor of 0.02, f is 0.1, and a position going from 100
        // to 200 stops at 110. The change stays under way, so the next update is tested again.
        const float f = 5.0f * m_fBlendFactor;
        m_vDesiredPos = vOldPos + (m_vDesiredPos - vOldPos) * f;
        m_vDesiredDir = vOldDir + (m_vDesiredDir - vOldDir) * f;
        return;
    }
    // Reached on the first update without such a flip, or once the target has turned; it ends the
    // damping.
    pComponent->SetParamsChanging(false);
}

void CCameraCtrl::Tick(float fDt) {
    CCameraComponent* pComponent = GetComponent();
    const float fInterp = pComponent != nullptr ? pComponent->GetCurrentInterp() : 1.0f;
    m_fTimeActive += fDt;
    // The default mode scales with the frame time: an interpolation of 3 and a tick of 0.02 s give
    // a factor of 0.06. The other two modes replace it below.
    m_fBlendFactor = fInterp * fDt;
    if (m_iInterpMode == E_INTERP_SMOOTHED) {
        // The factor grows from tick to tick until the next update resets it. With a period of
        // 0.1, an interpolation of 5, an empty accumulator and a tick of 0.02, it becomes 0.9 *
        // 0.02 * 5 = 0.09. It is capped at 1, so the blend cannot overshoot.
        m_fAccumulator = (1.0f - m_fUpdatePeriod) * (m_fAccumulator + fDt) * fInterp;
        if (m_fAccumulator > 1.0f) m_fAccumulator = 1.0f;
        m_fBlendFactor = m_fAccumulator;
    } else if (m_iInterpMode == E_INTERP_IMMEDIATE) {
        m_fBlendFactor = 1.0f;
    }
    // The update timer lives in the component, so without one the desired values are refreshed on
    // each tick, as in immediate mode.
    if (m_iInterpMode == E_INTERP_IMMEDIATE || pComponent == nullptr) {
        Update();
    } else {
        float& fTimer = pComponent->CtrlUpdateTimer();
        fTimer += fDt;
        if (fTimer >= m_fUpdatePeriod) {
            Update();
            if (m_iInterpMode == E_INTERP_SMOOTHED) {
                // Smoothed mode keeps the time beyond the period: with a period of 0.1 and a timer
                // at 0.12, 0.02 is left and also restarts the accumulator. The default mode drops
                // the remainder.
                fTimer -= m_fUpdatePeriod;
                m_fAccumulator = fTimer;
            } else {
                fTimer = 0.0f;
            }
        }
    }
    // Evaluated after Update, which may have changed m_bTrackApplied, and reused below so that
    // both correction stages agree.
    const bool bKeeps = KeepsSafeZone() && pComponent != nullptr;
    float fPctX = -1.0f;
    float fPctY = -1.0f;
    if (bKeeps) {
        GetSafeZonePct(fPctX, fPctY);
        for (SSafeZoneEntity& entry : pComponent->GetSafeZoneEntities()) {
            CEntity* pEntity = entry.m_wpEntity.Get();
            if (entry.m_bInside || pEntity == nullptr) continue;
            KeepEntityInSafeZone(true, m_vDesiredPos, false, entry.m_fDistX, entry.m_fDistY, m_vDesiredDir, fDt,
                                 pEntity, fPctX, -1.0f, m_bSafeZoneCheckFloor);
            KeepEntityInSafeZone(true, m_vDesiredPos, false, entry.m_fDistX, entry.m_fDistY, m_vDesiredDir, fDt,
                                 pEntity, -1.0f, fPctY, m_bSafeZoneCheckFloor);
        }
        PostSafeZoneDesired(fDt);
    }
    const float f = m_fBlendFactor;
    // From 1 upwards the values are copied, since a larger factor would give the old values a
    // negative weight and overshoot. Below that they are mixed: at 0.25, a current 100 and a
    // desired 200 give 125. The direction is mixed per component and not normalised here.
    if (f >= 1.0f) {
        m_vCurrentPos = m_vDesiredPos;
        m_vCurrentDir = m_vDesiredDir;
        m_fCurrentFov = m_fDesiredFov;
        m_fCurrentRoll = m_fDesiredRoll;
        m_fCurrentFocusDepth = m_fDesiredFocusDepth;
    } else {
        m_vCurrentPos = m_vDesiredPos * f + m_vCurrentPos * (1.0f - f);
        m_vCurrentDir = m_vDesiredDir * f + m_vCurrentDir * (1.0f - f);
        m_fCurrentFov = m_fDesiredFov * f + m_fCurrentFov * (1.0f - f);
        m_fCurrentRoll = m_fDesiredRoll * f + m_fCurrentRoll * (1.0f - f);
        m_fCurrentFocusDepth = m_fDesiredFocusDepth * f + m_fCurrentFocusDepth * (1.0f - f);
    }
    if (!bKeeps) return;
    // Blending can put an entity out of view even when the desired values keep it in, so the
    // current position is corrected too.
    PreSafeZoneCurrent(fDt);
    if (fPctX < 0.0f && fPctY < 0.0f) return;
    for (SSafeZoneEntity& entry : pComponent->GetSafeZoneEntities()) {
        CEntity* pEntity = entry.m_wpEntity.Get();
        if (pEntity == nullptr) continue;
        if (!entry.m_bInside) {
            // The flag is renewed before the position is corrected, but this tick still uses the
            // loose limits below; the strict ones apply from the next tick.
            entry.m_bInside = TestEntryInside(entry, fPctX, fPctY);
            // The limit is widened to the entry's own distance, so an entity that is still outside
            // does not make the camera jump. With a limit of 0.3 and a distance of 0.5, 0.5 is
            // used.
            KeepEntityInSafeZone(true, m_vCurrentPos, false, entry.m_fDistX, entry.m_fDistY, m_vCurrentDir, fDt,
                                 pEntity, std::fmax(fPctX, entry.m_fDistX), -1.0f, false);
            KeepEntityInSafeZone(true, m_vCurrentPos, false, entry.m_fDistX, entry.m_fDistY, m_vCurrentDir, fDt,
                                 pEntity, -1.0f, std::fmax(fPctY, entry.m_fDistY), false);
        } else {
            KeepEntityInSafeZone(true, m_vCurrentPos, false, entry.m_fDistX, entry.m_fDistY, m_vCurrentDir, fDt,
                                 pEntity, fPctX, -1.0f, m_bSafeZoneCheckFloor);
            KeepEntityInSafeZone(true, m_vCurrentPos, false, entry.m_fDistX, entry.m_fDistY, m_vCurrentDir, fDt,
                                 pEntity, -1.0f, fPctY, m_bSafeZoneCheckFloor);
        }
    }
}

// Brings the current values to the desired ones without a blend. Offsets are snapped before
// Update, so that it works with their final values.
void CCameraCtrl::PrepareValues() {
    CCameraComponent* pComponent = GetComponent();
    if (pComponent != nullptr) pComponent->SnapOffsets();
    m_fTimeActive = 0.0f;
    Update();
    if (KeepsSafeZone() && pComponent != nullptr) {
        float fPctX = -1.0f;
        float fPctY = -1.0f;
        GetSafeZonePct(fPctX, fPctY);
        if (fPctX >= 0.0f || fPctY >= 0.0f) {
            // Unlike Update, this also corrects entities already marked as inside, as there is no
            // later blend stage to do it.
            for (SSafeZoneEntity& entry : pComponent->GetSafeZoneEntities()) {
                CEntity* pEntity = entry.m_wpEntity.Get();
                if (pEntity == nullptr) continue;
                KeepEntityInSafeZone(true, m_vDesiredPos, false, entry.m_fDistX, entry.m_fDistY, m_vDesiredDir, 0.0f,
                                     pEntity, fPctX, -1.0f, m_bSafeZoneCheckFloor);
                KeepEntityInSafeZone(true, m_vDesiredPos, false, entry.m_fDistX, entry.m_fDistY, m_vDesiredDir, 0.0f,
                                     pEntity, -1.0f, fPctY, m_bSafeZoneCheckFloor);
            }
        }
    }
    // The last point at which a subclass can change the desired values before they are copied to
    // current.
    PostPrepare(0.0f);
    m_vCurrentPos = m_vDesiredPos;
    m_vCurrentDir = m_vDesiredDir;
    m_fCurrentFov = m_fDesiredFov;
    m_fCurrentRoll = m_fDesiredRoll;
    m_fCurrentFocusDepth = m_fDesiredFocusDepth;
}

// Returns -1 for an unknown name, 0 when the parameters cannot be written or read, and 1 on
// success. A failed set leaves the value unchanged.
int32_t CCameraCtrl::OnValueMessage(SComponentMessage& message) {
    CVector3D* pValue = nullptr;
    const CRntString& sName = message.m_sName;
    if (sName == "Pos") pValue = &m_vCurrentPos;
    else if (sName == "Dir") pValue = &m_vCurrentDir;
    else if (sName == "DestPos") pValue = &m_vDesiredPos;
    else if (sName == "DestDir") pValue = &m_vDesiredDir;
    else return -1;
    base::file::CRntFile& params = message.m_Parameters;
    if (message.m_uDirection == E_MESSAGE_QUERY) {
        return params.WriteFormat("o", pValue) == base::file::CRntFile::kObjectRefSize ? 1 : 0;
    }
    const CVector3D* pSource = nullptr;
    if (params.ReadFormatFromStart("o", &pSource) != base::file::CRntFile::kObjectRefSize || pSource == nullptr)
        return 0;
    *pValue = *pSource;
    return 1;
}

// Works in layers, each replacing the one before: the controller's own values, the overrides in
// force, then the player's animation track key. It also changes state and may reset the entity
// list, so call it before walking that list.
void CCameraCtrl::GetSafeZonePct(float& fX, float& fY) {
    fX = m_fSafeZonePctX;
    fY = m_fSafeZonePctY;
    for (int32_t i = 0; i < 4; ++i) {
        if (!m_aSafeZoneOverrides[i].m_bInForce) continue;
        // Even slots set X and odd slots Y; a later slot wins, so slot 2 replaces slot 0 when both
        // are in force.
        if (i % 2 == 0) fX = m_aSafeZoneOverrides[i].m_fPct;
        else fY = m_aSafeZoneOverrides[i].m_fPct;
    }
    CCameraComponent* pComponent = GetComponent();
    CEntity* pPlayer = GetPlayer();
    if (camera::GetAnimation(pPlayer) != nullptr) {
        CProps* pKey = camera::GetTrackKey(pPlayer, "Tweak Safe Zone");
        const bool bHadKey = m_pTweakSafeZoneParams != nullptr;
        m_pTweakSafeZoneParams = pKey;
        // Entities are reset while a key is present and once more when it has just ended. A key
        // without one of the two values leaves that percentage as it was.
        if (pKey != nullptr || bHadKey) {
            if (pComponent != nullptr) pComponent->ResetSafeZoneEntities();
            if (pKey != nullptr) {
                fX = camera::GetFloat(*pKey, "PctX", fX);
                fY = camera::GetFloat(*pKey, "PctY", fY);
            }
        }
    }
    // A tighter zone can leave out entities that counted as inside, so they are reset: going from
    // 0.4 to 0.3 does it, going back does not. A change to -1 also counts as smaller.
    const bool bSmaller = fX < m_fLastPctX || fY < m_fLastPctY;
    m_fLastPctX = fX;
    m_fLastPctY = fY;
    if (bSmaller && pComponent != nullptr) pComponent->ResetSafeZoneEntities();
}
