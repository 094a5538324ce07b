// CCombatCameraCtrl: lifetime, the framing box, the desired camera and the dynamic safe zone.
#include "game/components/camera/controllers/CombatCameraCtrl.h"

#include <cmath>

#include "base/keys/GlobalRntStringsMng.h"
#include "engine/render/camera/RenderCamera.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/CameraEntityQueries.h"
#include "game/components/combat/level/CombatZoneComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/types/Props.h"
#include "game/core/types/SVariable.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/teams/TeamManager.h"
#include "window/FrameTimer.h"

using base::global::CWeakPtr;
using base::math::CVector3D;

// Turns the surroundings of the camera target into a camera pose. UpdateDesired has
// ComputeFramingBox gather target, floor and enemies into one box, and if anything was framed
// ComputeDesired derives distance, sideways shift, position and direction from it. The enemy
// counts and nearest enemies left by the box step feed UpdateDynamicSafeZone, which also runs from
// Update and Tick and so works with the last box built. The wall limits that damp the shift and
// widen the safe zone come from ScanWalls; until a scan finds walls they have no effect. Activate
// and Deactivate clear this shared state through ResetCombatState.
DEFINE_TYPE(CCombatCameraCtrl) {
    // These defaults are repeated in the member initialisers and in Reset, so a changed value has
    // to be changed in all three places.
    TYPE_VAR(m_fMinDist, 'f', 900.0f);
    TYPE_VAR(m_fMaxDist, 'f', 1600.0f);
    TYPE_VAR(m_fBoundingMinExpand, 'f', 200.0f);
    TYPE_VAR(m_fRotationBehaviorPct, 'f', 0.25f);
    TYPE_VAR(m_fRotationBehaviorBothSidesFactor, 'f', 1.0f);
    TYPE_VAR(m_fRotationBehaviorInterp, 'f', 10.0f);
    TYPE_VAR(m_fForceRotationBehavior, 'f', 0.0f);
    TYPE_VAR(m_bDynamicSafeZone, 'b', true);
    TYPE_VAR(m_fDynamicSafeZonePctX, 'f', 0.8f);
    TYPE_VAR(m_bCombatZoneRotationTweakEnabled, 'b', true);
}

namespace {

constexpr float kDegrees = 3.14159265f / 180.0f;

// The "AI" component when it is an AI component.
CAIComponent* AIOf(const CEntity* pEntity) {
    CComponent* pAI =
        pEntity != nullptr ? pEntity->GetComponentOfClass(base::global::CRntString("AI"), "CAIComponent") : nullptr;
    return CTypedObject::IsA(pAI, CAIComponent::GetStaticType()) ? static_cast<CAIComponent*>(pAI) : nullptr;
}

// The movement's "Anim Control" track says the current animation hangs.
bool IsHanging(CEntity* pEntity) {
    if (!camera::HasMovement(pEntity)) return false;
    CProps* pKey = camera::GetTrackKey(pEntity, "Anim Control");
    return pKey != nullptr && camera::GetBool(*pKey, "Is Hanging");
}

// A linear search by pointer. Callers pass a live entity, so a reference whose entity is gone
// cannot match.
bool IsCombatant(const CTeamManager& teams, const CEntity* pEntity) {
    for (const CWeakPtr<CEntity>& held : teams.GetCombatants()) {
        if (held.Get() == pEntity) return true;
    }
    return false;
}

}  // namespace

CCombatCameraCtrl::CCombatCameraCtrl() { m_iPriority = 2; }

CCombatCameraCtrl::~CCombatCameraCtrl() {
    m_ForcedEntities.Clear();
    m_wpForcedRotation.Reset();
    m_wpScannedZone.Reset();
}

bool CCombatCameraCtrl::HasForcedCombatCameraEntity(CEntity* pCamera) {
    CCameraComponent* pComponent = CCameraComponent::Of(pCamera);
    CCameraCtrl* pTop = pComponent != nullptr ? pComponent->GetTopCtrl() : nullptr;
    if (!CTypedObject::IsA(pTop, GetStaticType())) return false;
    // The list may still hold references to dead entities, because they are only dropped when
    // ComputeFramingBox next walks it, so a non-empty list is not proof enough.
    for (const CWeakPtr<CEntity>& held : static_cast<CCombatCameraCtrl*>(pTop)->m_ForcedEntities) {
        if (held.Get() != nullptr) return true;
    }
    return false;
}

// The base runs first so that these three values win over whatever it sets.
void CCombatCameraCtrl::ApplyDefaults() {
    CCameraCtrl::ApplyDefaults();
    m_fSafeZonePctX = 0.2f;
    m_fSafeZonePctY = 0.9f;
    m_bSafeZoneCheckFloor = true;
}

void CCombatCameraCtrl::OnVariableChanged(const SVariable* pVariable) {
    CCameraCtrl::OnVariableChanged(pVariable);
    CCameraComponent* pComponent = GetComponent();
    if (pVariable != nullptr && pComponent != nullptr && pVariable->m_sName == "m_fRotationBehaviorPct")
        pComponent->ResetSafeZoneEntities();
}

// Drops the verdict of an earlier UpdateDesired; left set, it would keep IsDisabled true for a
// controller that has not yet looked for enemies again.
void CCombatCameraCtrl::Push() { m_bNothingToFrame = false; }

// Clears the target shifts but not the eased ones, which Deactivate zeroes itself. ForgetWalls
// also lets go of the scanned zone, so a scan has to follow before walls count again.
void CCombatCameraCtrl::ResetCombatState() {
    m_aSafeZoneOverrides[0].m_bInForce = false;
    m_aSafeZoneOverrides[0].m_fPct = m_fSafeZonePctX;
    m_aiEnemyCount[0] = m_aiEnemyCount[1] = 0;
    m_fTargetLookAtShift = m_fTargetPositionShift = 0.0f;
    m_bNothingToFrame = false;
    ForgetWalls();
}

void CCombatCameraCtrl::Activate(engine::items::camera::ICamera* pCamera) {
    // The reset has to come before the scan, or it would wipe the walls just found. The zero timer
    // makes the first Tick scan once more.
    ResetCombatState();
    ScanWalls();
    m_fRescanTimer = 0.0f;
    CCameraCtrl::Activate(pCamera);
}

void CCombatCameraCtrl::Deactivate() {
    CCameraCtrl::Deactivate();
    ResetCombatState();
    m_fLookAtShift = m_fPositionShift = 0.0f;
}

void CCombatCameraCtrl::Update() {
    // An inactive controller still needs a current zone, because IsDisabled reads that zone's
    // m_bUseCombatCamera. While active, Tick does the scanning on its timer instead.
    if (!m_bActive) ScanWalls();
    CCameraCtrl::Update();
    UpdateDynamicSafeZone();
}

void CCombatCameraCtrl::Tick(float fDt) {
    m_fRescanTimer -= fDt;
    // The scan comes before the safe-zone update so that the update measures against fresh wall
    // limits; the base tick then runs with the override already set.
    if (m_fRescanTimer <= 0.0f) {
        ScanWalls();
        m_fRescanTimer = kRescanPeriod;
    }
    UpdateDynamicSafeZone();
    CCameraCtrl::Tick(fDt);
}

// Being outside a combat zone does not disable the controller; only a live scanned zone that
// refuses the combat camera does.
bool CCombatCameraCtrl::IsDisabled() const {
    if (!m_bEnabled || m_bNothingToFrame) return true;
    const CCombatZoneComponent* pZone = GetScannedZone();
    return pZone != nullptr && !pZone->m_bUseCombatCamera;
}

// Restores tuning values and per-fight state, but keeps the forced entities, the forced rotation
// entity and the scanned zone. The zero timer makes the next Tick rescan the walls whose limits
// are cleared here.
void CCombatCameraCtrl::Reset() {
    m_fMinDist = 900.0f;
    m_fMaxDist = 1600.0f;
    m_fBoundingMinExpand = 200.0f;
    m_fRotationBehaviorPct = 0.25f;
    m_fRotationBehaviorBothSidesFactor = 1.0f;
    m_fRotationBehaviorInterp = 10.0f;
    m_fForceRotationBehavior = 0.0f;
    m_bDynamicSafeZone = true;
    m_fDynamicSafeZonePctX = 0.8f;
    m_bCombatZoneRotationTweakEnabled = true;
    m_fNearEnemyDistance = kNearEnemy;
    m_fFarEnemyDistance = kFarEnemy;
    m_fLeftMargin = m_fRightMargin = kWallMargin;
    m_fLeftRange = m_fRightRange = kWallRange;
    m_fDistance = kStartDistance;
    m_bNothingToFrame = false;
    m_fLookAtShift = m_fTargetLookAtShift = m_fPositionShift = m_fTargetPositionShift = 0.0f;
    m_bLeftWallInView = m_bRightWallInView = true;
    m_bLeftWallFound = m_bRightWallFound = false;
    m_fLeftLimit = m_fRightLimit = 0.0f;
    m_fRescanTimer = 0.0f;
}

void CCombatCameraCtrl::AddForcedEntity(CEntity* pEntity) {
    if (pEntity == nullptr) return;  // no entity given
    // Listing an entity once matters: a second entry would count it twice on its side, and
    // RemoveForcedEntity would release only one of them.
    for (const CWeakPtr<CEntity>& held : m_ForcedEntities) {
        if (held.Get() == pEntity) return;
    }
    m_ForcedEntities.PushBack(CWeakPtr<CEntity>(pEntity->GetWeakRefTarget()));
}

void CCombatCameraCtrl::RemoveForcedEntity(CEntity* pEntity) {
    if (pEntity == nullptr) return;  // no entity given
    for (auto* pNode = m_ForcedEntities.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        if (pNode->m_value.Get() != pEntity) continue;
        m_ForcedEntities.RemoveNode(pNode);
        // Leaves at once, since the loop must not step on from a node that has been removed.
        return;
    }
}

// Has an effect only while the player is the camera target, where ComputeDesired asks it before
// any other rule.
void CCombatCameraCtrl::SetForcedRotationEntity(CEntity* pEntity) {
    m_wpForcedRotation.Assign(pEntity != nullptr ? pEntity->GetWeakRefTarget() : nullptr);
}

void CCombatCameraCtrl::GrowBox(const CVector3D& vPoint) {
    m_vBoxMin =
        CVector3D(std::fmin(m_vBoxMin.x, vPoint.x), std::fmin(m_vBoxMin.y, vPoint.y), std::fmin(m_vBoxMin.z, vPoint.z));
    m_vBoxMax =
        CVector3D(std::fmax(m_vBoxMax.x, vPoint.x), std::fmax(m_vBoxMax.y, vPoint.y), std::fmax(m_vBoxMax.z, vPoint.z));
}

void CCombatCameraCtrl::GrowByAIBox(CAIComponent* pAI) {
    const base::math::CBox box = pAI->GetTargetBounds();
    GrowBox(box.m_vMin);
    GrowBox(box.m_vMax);
}

// A stored distance of 0 means that no enemy has been recorded on the side yet, so the first one
// is taken whatever its distance. ComputeFramingBox sets that state before it counts.
void CCombatCameraCtrl::CountOnSide(int32_t iSide, float fDistance, CEntity* pEntity) {
    ++m_aiEnemyCount[iSide];
    if (m_afNearestEnemyDistance[iSide] == 0.0f || m_afNearestEnemyDistance[iSide] > fDistance) {
        m_afNearestEnemyDistance[iSide] = fDistance;
        m_awpNearestEnemy[iSide].Assign(pEntity->GetWeakRefTarget());
    }
}

// Works in three steps: a padded box around the target, reaching down to the floor; then the team
// manager's candidates; then the forced entities. The early returns report nothing to frame and
// leave the enemy counts of the previous box in place.
bool CCombatCameraCtrl::ComputeFramingBox() {
    CEntity* pPlayer = GetPlayer();
    // Comes before the box is cleared, so a hanging player disables framing while the last box
    // stays readable.
    if (pPlayer != nullptr && IsHanging(pPlayer)) return true;
    m_vBoxMin = m_vBoxMax = CVector3D(0.0f, 0.0f, 0.0f);
    CEntity* pTarget = GetComponent()->GetTargetEntity();
    if (pTarget == nullptr) return true;  // no target at the moment
    CScenario* pScenario = IEntityRegistry::Get().GetScenario();
    // The zone is the one the target stands in, whereas ScanWalls uses the player's. Without a
    // zone no candidate is framed, but forced entities still are.
    CEntity* pZone = pScenario != nullptr ? pScenario->FindCombatZoneAt(pTarget) : nullptr;

    CVector3D vCentre = pTarget->GetPosition();
    vCentre.y += pTarget->GetVerticalOffset();
    const CVector3D vHalf = pTarget->GetDimensions() * 0.5f;
    const CVector3D vExpand(m_fBoundingMinExpand, m_fBoundingMinExpand, m_fBoundingMinExpand);
    // The padding applies on each side: a target 100 wide with an expansion of 200 gives a box 500
    // wide.
    m_vBoxMin = vCentre - vHalf - vExpand;
    m_vBoxMax = vCentre + vHalf + vExpand;
    if (m_bSafeZoneCheckFloor && pScenario != nullptr) {
        // Starts at the centre, so a target without a movement component yields a point that only
        // extends the box if it lies lower than the box already does.
        CVector3D vFloor = vCentre;
        CComponent* pMovement = pTarget->GetCachedComponent(E_CACHED_MOVEMENT);
        if (CTypedObject::IsA(pMovement, CMovementComponent::GetStaticType())) {
            bool bHit = false;
            static_cast<CMovementComponent*>(pMovement)->ProjectToFloor(vFloor, vCentre, kFloorProbe, bHit);
        }
        // Limits how far a target high in the air can stretch the box: a floor farther away than
        // the limit is replaced by a point exactly that far below the centre.
        if ((vFloor - vCentre).Length() > m_fMaxFloorDistance)
            vFloor = CVector3D(vCentre.x, vCentre.y - m_fMaxFloorDistance, vCentre.z);
        vFloor.y -= kFloorMargin;
        GrowBox(vFloor);
    }

    // Both loops below add to these, so they are cleared once before the first.
    for (int32_t iSide = 0; iSide < 2; ++iSide) {
        m_aiEnemyCount[iSide] = 0;
        m_afNearestEnemyDistance[iSide] = 0.0f;
        m_awpNearestEnemy[iSide].Reset();
    }
    bool bFramed = false;
    CTeamManager& teams = *CTeamManager::GetInstance();
    for (const SEntityValue<float>& value : teams.GetCandidates()) {
        CEntity* pEntity = value.m_Entity.Get();
        // Written as a negated comparison, so a candidate exactly at the maximum distance is
        // dropped, as is one whose value is not a number.
        if (pEntity == nullptr || !(teams.GetMaxCombatDistance() > value.m_value)) continue;
        CAIComponent* pAI = AIOf(pEntity);
        if (!IsCombatant(teams, pEntity) || pAI == nullptr || pZone == nullptr) continue;
        if (pAI->GetCombatZoneEntity() != pZone) continue;
        // Set before the member test: an enemy that the test skips still keeps the camera enabled,
        // although it is neither counted nor added to the box.
        bFramed = true;
        int32_t iSide = -1;
        int32_t iLevel = -1;
        float fKept = 0.0f;
        if (teams.FindMember(pEntity, iSide, iLevel, fKept) > 2) continue;
        if (iSide == 0 || iSide == 1) CountOnSide(iSide, value.m_value, pEntity);
        GrowByAIBox(pAI);
    }
    for (auto* pNode = m_ForcedEntities.GetHead(); pNode != nullptr;) {
        // The successor is read first because the node may be removed in this pass.
        auto* pNext = pNode->m_pNext;
        CEntity* pEntity = pNode->m_value.Get();
        if (pEntity == nullptr) {
            m_ForcedEntities.RemoveNode(pNode);
        } else if (CAIComponent* pAI = AIOf(pEntity)) {
            bFramed = true;
            int32_t iSide = -1;
            int32_t iLevel = -1;
            float fValue = 0.0f;
            teams.FindMember(pEntity, iSide, iLevel, fValue);
            if (iSide == 0 || iSide == 1) CountOnSide(iSide, fValue, pEntity);
            GrowByAIBox(pAI);
        }
        pNode = pNext;
    }
    return !bFramed;
}

void CCombatCameraCtrl::UpdateDesired() {
    CCameraCtrl::UpdateDesired();
    // A controller not made by a camera component has nothing to frame: its values stay.
    if (GetComponent() == nullptr) return;
    // Holds until the box step gives its verdict. When that is true, the desired camera keeps what
    // the base has just set.
    m_bNothingToFrame = true;
    m_bNothingToFrame = ComputeFramingBox();
    if (m_bNothingToFrame) return;
    ComputeDesired();
}

// Places the camera on the +z side of the box, looking back at its centre, then moves position and
// look-at point apart along x to favour a side. It relies on the box and counts from the
// ComputeFramingBox call just before.
void CCombatCameraCtrl::ComputeDesired() {
    CCameraComponent* pComponent = GetComponent();
    const CVector3D vCentre = (m_vBoxMin + m_vBoxMax) * 0.5f;
    const float fHalfWidth = (m_vBoxMax.x - m_vBoxMin.x) * 0.5f;
    const float fHalfHeight = (m_vBoxMax.y - m_vBoxMin.y) * 0.5f;
    const float fAspect = engine::render::CRenderCamera::GetScreenAspect();
    const float fTanX = std::tan(kHalfFovX * kDegrees);
    const float fTanY = fAspect > 0.0f ? std::tan(2.0f * std::atan(std::tan(kHalfFovBase * kDegrees) / fAspect)) : 0.0f;
    // A zero tangent or aspect would need an endless distance: the last one stays.
    if (fTanX > 0.0f && fTanY > 0.0f) {
        // The axis that needs more room decides. Half sizes of 500 by 300 at an aspect of 16:9
        // need 500 / 0.414 = 1207 and 300 / 0.227 = about 1324, so the distance is 1324, inside
        // the default 900 to 1600.
        const float fNeeded = std::fmax(fHalfWidth / fTanX, fHalfHeight / fTanY);
        m_fDistance = std::fmin(std::fmax(fNeeded, m_fMinDist), m_fMaxDist);
    }
    const float fD = m_fDistance;
    const float* pOffsets = pComponent->GetCurrentOffsets();
    CVector3D vPosition(vCentre.x + pOffsets[3], vCentre.y + pOffsets[4], vCentre.z + fD);
    CVector3D vLookAt(vCentre.x + pOffsets[1], vCentre.y + pOffsets[2], vCentre.z);

    // The side to favour: 1 right, -1 left, 0 neither.
    CEntity* pPlayer = GetPlayer();
    const bool bBothSides = m_aiEnemyCount[0] > 0 && m_aiEnemyCount[1] > 0;
    int32_t iFavour = 0;
    if (pPlayer != nullptr && pComponent->GetTargetEntity() == pPlayer) {
        const float fPlayerX = pPlayer->GetPosition().x;
        // The rules run from strongest to weakest: forced entity, forced value, the side that has
        // enemies, and the player's facing when both sides have some. With no enemy counted on
        // either side, the right is favoured.
        if (CEntity* pRotation = m_wpForcedRotation.Get()) {
            iFavour = fPlayerX < pRotation->GetPosition().x ? 1 : -1;
        } else if (m_fForceRotationBehavior >= 1.0f) {
            iFavour = 1;
        } else if (m_fForceRotationBehavior <= -1.0f) {
            iFavour = -1;
        } else if (m_aiEnemyCount[0] == 0) {
            iFavour = 1;
        } else if (m_aiEnemyCount[1] == 0) {
            iFavour = -1;
        } else {
            CVector3D vFacing;
            if (camera::GetMovementFacing(pPlayer, vFacing))
                iFavour = vFacing.x > 0.0f ? 1 : (vFacing.x < 0.0f ? -1 : 0);
        }
        float fTweak = 1.0f;
        if (m_bCombatZoneRotationTweakEnabled) {
            // Favouring the right moves the camera left, so it is the left wall that matters, and
            // the reverse for the other side. A player 400 from the wall with a range of 1000
            // keeps 0.4 of the shift; at the wall none is left.
            if (iFavour == 1 && m_bLeftWallFound) {
                const float d = std::fabs(fPlayerX - (m_fLeftLimit + m_fLeftMargin));
                if (m_fLeftRange > d) fTweak = d / m_fLeftRange;
            } else if (iFavour == -1 && m_bRightWallFound) {
                const float d = std::fabs(fPlayerX - (m_fRightLimit - m_fRightMargin));
                if (m_fRightRange > d) fTweak = d / m_fRightRange;
            }
        }
        const float q = m_fRotationBehaviorPct * fD * fTweak;
        // With a share of 0.25 and a distance of 900, q is 225. Enemies on one side give a look-at
        // shift of +225 and a position shift of -225 when favouring the right; on both sides, with
        // a factor of 1, they give 0 and -450. The spread between the two points is 2q either way.
        const float f = bBothSides ? m_fRotationBehaviorBothSidesFactor : 0.0f;
        m_fTargetLookAtShift = static_cast<float>(iFavour) * (1.0f - f) * q;
        m_fTargetPositionShift = -static_cast<float>(iFavour) * (1.0f + f) * q;
    } else {
        m_fTargetLookAtShift = m_fTargetPositionShift = 0.0f;
    }

    float s = 1.0f;
    // The first update after activation has no earlier shift worth easing from, so it snaps. Later
    // a step of 0.02 at an interpolation of 10 closes a fifth of the gap; a product of 1 or more
    // snaps too, so a long frame cannot overshoot.
    if (m_fTimeActive != 0.0f) s = CFrameTimer::GetInstance()->GetStep() * m_fRotationBehaviorInterp;
    if (s < 1.0f) {
        m_fLookAtShift = (1.0f - s) * m_fLookAtShift + s * m_fTargetLookAtShift;
        m_fPositionShift = (1.0f - s) * m_fPositionShift + s * m_fTargetPositionShift;
    } else {
        m_fLookAtShift = m_fTargetLookAtShift;
        m_fPositionShift = m_fTargetPositionShift;
    }
    vPosition.x += m_fPositionShift;
    vLookAt.x += m_fLookAtShift;
    m_vDesiredPos = vPosition;
    const CVector3D vDirection = vLookAt - vPosition;
    // A zero vector has no direction, so the previous one is kept.
    if (vDirection.SquaredLength() > 0.0f) m_vDesiredDir = vDirection.GetNormalized();
    m_fDesiredFocusDepth = ComputeDesiredFocusDepth();
    UpdateDynamicSafeZone();
}

// Sets the horizontal override to the widest of three values: the plain fraction, one for distant
// enemies on a single side, and one for a nearby wall.
void CCombatCameraCtrl::UpdateDynamicSafeZone() {
    CCameraComponent* pComponent = GetComponent();
    CEntity* pTarget = pComponent != nullptr ? pComponent->GetTargetEntity() : nullptr;
    if (!m_bDynamicSafeZone || pTarget == nullptr) return;  // no target
    SSafeZoneOverride& overrideX = m_aSafeZoneOverrides[0];
    // Must be read before the flag is set below, since it decides both the previous value and
    // whether the safe-zone entities are reset.
    const bool bWasInForce = overrideX.m_bInForce;
    const float fPrevious = bWasInForce ? overrideX.m_fPct : m_fSafeZonePctX;
    overrideX.m_bInForce = true;

    const float fTargetX = pTarget->GetPosition().x;
    float c = 0.0f;
    bool bNearWall = false;
    if (m_bLeftWallFound) {
        const float d = std::fabs(fTargetX - (m_fLeftLimit + m_fLeftMargin));
        if (d < m_fLeftRange) {
            c = 1.0f - d / m_fLeftRange;
            bNearWall = true;
        }
    }
    if (m_bRightWallFound) {
        const float d = std::fabs(fTargetX - (m_fRightLimit - m_fRightMargin));
        if (d < m_fRightRange) {
            // With both walls in range the nearer one, relative to its range, decides.
            c = std::fmax(c, 1.0f - d / m_fRightRange);
            bNearWall = true;
        }
    }

    float b = m_fSafeZonePctX;
    if (!(m_aiEnemyCount[0] > 0 && m_aiEnemyCount[1] > 0)) {
        int32_t iLone = -1;
        if (m_aiEnemyCount[0] == 1 && m_awpNearestEnemy[0].Get() != nullptr) iLone = 0;
        else if (m_aiEnemyCount[1] == 1 && m_awpNearestEnemy[1].Get() != nullptr) iLone = 1;
        if (iLone >= 0) {
            // Measured again here because this also runs between box updates, when target and
            // enemy may have moved since the count.
            const float fDistance = (pTarget->GetPosition() - m_awpNearestEnemy[iLone].Get()->GetPosition()).Length();
            m_afNearestEnemyDistance[iLone] = fDistance;
            if (fDistance > m_fFarEnemyDistance) {
                b = std::fmax(m_fSafeZonePctX, m_fDynamicSafeZonePctX);
            } else if (fDistance > m_fNearEnemyDistance && m_fDynamicSafeZonePctX > m_fSafeZonePctX) {
                // Blends linearly between the near and far distance. With fractions 0.2 and 0.8,
                // an enemy at 525 lies halfway between 350 and 700 and gives 0.5.
                b = m_fSafeZonePctX +
                    ((fDistance - m_fNearEnemyDistance) / (m_fFarEnemyDistance - m_fNearEnemyDistance)) *
                        (m_fDynamicSafeZonePctX - m_fSafeZonePctX);
            }
        } else if ((m_aiEnemyCount[0] > 1 && m_awpNearestEnemy[0].Get() != nullptr) ||
                   (m_aiEnemyCount[1] > 1 && m_awpNearestEnemy[1].Get() != nullptr)) {
            b = std::fmax(m_fSafeZonePctX, m_fDynamicSafeZonePctX);
        }
    }
    // Rises from 0.2 at the edge of the range to 0.9 at the wall. A target 300 from it with a
    // range of 1000 has c = 0.7 and gets at least 0.69.
    if (bNearWall) b = std::fmax(b, 0.2f + 0.7f * c);
    overrideX.m_fPct = b;
    // Entities are reset only when the override starts or the zone narrows; a zone that widens or
    // holds still leaves them alone.
    if (!bWasInForce || b < fPrevious) pComponent->ResetSafeZoneEntities();
}
